#include "minigames/rolljump/CameraController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "minigames/rolljump/RollJumpMinigameInstance.h"
#include "minigames/rolljump/SnakeMovement.h"

#include <algorithm>
#include <cmath>

namespace RollJumpGame {

namespace {
// glm's constructor takes w first, so this is the identity rotation.
const glm::quat kNoRotation(1.f, 0.f, 0.f, 0.f);
}

void CameraController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                            rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    run_.minigameInstance = container->GetService<RollJumpMinigameInstance>();
    run_.ball = container->GetService<SnakeMovement>();
    instance = this;
}

void CameraController::Start()
{
    instance = this;
    run_.distance = 0.f;
    run_.startY = data.followRoot ? data.followRoot->Position().y : 0.f;
    StartCoroutine([](CameraController* self) -> engine::Routine {
        co_await engine::WaitForEndOfFrame();
        if (self->data.followRoot) self->run_.curPos = self->run_.targetPos = self->data.followRoot->Position();
        if (self->run_.ball) self->run_.startOffset = self->run_.curPos - self->run_.ball->GetTransform()->Position();
        self->run_.isInitialized = true;
    }(this));
}

void CameraController::LateUpdate()
{
    const float dt = engine::Time::DeltaTime();
    UpdateShakes(dt);
    SnakeMovement* ball = run_.ball.Get();
    if (!run_.isInitialized || !ball || ball->State() != BallStates::Alive || !data.followRoot || IsMoving()) return;
    const glm::vec3 target = ball->GetTransform()->Position() + run_.startOffset + run_.followOffset;
    const int raw = run_.minigameInstance ? run_.minigameInstance->CurScore() : 0;
    const bool above = raw > data.settings.scoreThreshold;
    const float smooth =
        !above ? data.startFollowDamping : (ball->IsInLongJump() ? data.longJumpFollowDamping : data.followDamping);
    const float previous = data.followRoot->Position().y;
    run_.curPos = SmoothDamp(run_.curPos, target, run_.followVelocity, smooth, dt);
    if (above) run_.curPos.y = std::max(run_.curPos.y, previous);
    data.followRoot->SetPosition({0.f, run_.curPos.y, run_.curPos.z});
    run_.curPos.x = 0.f;
    run_.distance = std::max(run_.distance, data.followRoot->Position().y - run_.startY);
}

void CameraController::UpdateShakes(float dt)
{
    if (!data.zoomRoot) return;
    if (!run_.shake.running && !run_.shakeEnding.running && !run_.gameoverShake.running) return;
    data.zoomRoot->SetLocalPosition(run_.shake.Advance(dt) + run_.shakeEnding.Advance(dt) +
                                    run_.gameoverShake.Advance(dt));
}

void CameraController::ApplyShake(bool isLong)
{
    run_.shake.running = run_.shakeEnding.running = run_.gameoverShake.running = false;
    if (data.zoomRoot) data.zoomRoot->SetLocalPosition(glm::vec3(0.f));
    if (isLong) {
        run_.shake.Start(data.settings.longShakeForce, data.longShakeTime);
        run_.shakeEnding.Start(data.settings.longShakeEndingForce, data.longShakeEndingTime,
                               data.longShakeEndingStartDelay);
        if (run_.isPrevLong && !data.textVFXs.empty() && data.textVFXOrigin && data.followRoot) {
            const auto& effect = data.textVFXs[std::size_t(engine::Random::Range(0, int(data.textVFXs.size())))];
            if (effect) {
                engine::GameObject* copy =
                    engine::Object::Instantiate(effect.Get(), data.textVFXOrigin->Position(), kNoRotation);
                copy->GetTransform()->SetParent(data.followRoot.Get(), true);
                copy->SetActive(true);
            }
        }
    } else {
        run_.shake.Start(data.settings.shakeForce, data.shakeTime);
    }
    run_.isPrevLong = isLong;
}

void CameraController::ApplyGameoverShake()
{
    run_.gameoverShake.Start(data.settings.gameoverShakeForce, data.gameoverShakeTime);
    if (data.fallVFX) data.fallVFX->Play();
}

void CameraController::GoToPosition(const glm::vec3& targetPosition, std::function<void()> onComplete)
{
    run_.followCo.Stop();
    run_.followCo = StartCoroutine(MoveRoutine(targetPosition, std::move(onComplete)));
}

void CameraController::OffsetPosition(const glm::vec3& deltaPosition, std::function<void()> onComplete)
{
    run_.followVelocity = glm::vec3(0.f);
    GoToPosition((data.followRoot ? data.followRoot->Position() : glm::vec3(0.f)) + deltaPosition,
                 std::move(onComplete));
}

engine::Routine CameraController::MoveRoutine(glm::vec3 target, std::function<void()> onComplete)
{
    if (!data.followRoot) co_return;
    glm::vec3 pos(0.f, data.followRoot->Position().y, data.followRoot->Position().z);
    run_.targetPos = {target.x, target.y, pos.z};
    for (float elapsed = 0.f; elapsed < MoveSmoothSeconds; elapsed += engine::Time::DeltaTime()) {
        pos = SmoothDamp(pos, run_.targetPos, run_.followVelocity, MoveSmoothTime, engine::Time::DeltaTime());
        if (data.followRoot) data.followRoot->SetPosition(pos);
        co_await engine::WaitForNextFrame();
    }
    const glm::vec3 reached = pos;
    for (float elapsed = 0.f; pos.y != run_.targetPos.y;) {
        elapsed += engine::Time::DeltaTime();
        pos = glm::mix(reached, run_.targetPos, std::min(1.f, 4.f * elapsed));
        if (data.followRoot) data.followRoot->SetPosition(pos);
        if (pos.y == run_.targetPos.y) break;
        co_await engine::WaitForNextFrame();
    }
    if (onComplete) onComplete();
    run_.distance = 0.f;
    if (data.followRoot) {
        run_.curPos = data.followRoot->Position();
        run_.startY = run_.curPos.y;
    }
}

// ---- backdrop

void GradientBackgroundController::Update()
{
    CameraController* camera = CameraController::instance.Get();
    const float d = camera ? camera->Distance() : 0.f;
    const float v = data.gradientViewHeight, a = data.heightLimits.x, b = data.heightLimits.y;
    float top = d + v, bottom = d;
    if (d + v > b) {
        top = b;
        bottom = b - v;
    }
    const float range = b - a;
    if (range == 0.f) return;
    run_.bottomColor = data.colorGradient.Evaluate(bottom / range);
    run_.topColor = data.colorGradient.Evaluate(top / range);
    const float count = static_cast<float>(data.skyBands.size());
    for (std::size_t i = 0; i < data.skyBands.size(); ++i)
        data.skyBands[i]->SetColorValue(
            engine::Color(glm::mix(run_.bottomColor, run_.topColor, (static_cast<float>(i) + 0.5f) / count)));
}

void VerticalParallaxController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                      rx::CompositeDisposable*)
{
    run_.minigameInstance = container->GetService<RollJumpMinigameInstance>();
    run_.ball = container->GetService<SnakeMovement>();
}

void VerticalParallaxController::Update()
{
    if (!run_.minigameInstance || !run_.minigameInstance->IsPlaying() || !run_.ball) return;
    const float span = data.distancesRange.y - data.distancesRange.x;
    const float t = span != 0.f ? std::clamp((run_.ball->Distance() - data.distancesRange.x) / span, 0.f, 1.f) : 0.f;
    glm::vec3 p = GetTransform()->Position();
    p.y = glm::mix(data.parallaxBounds.x, data.parallaxBounds.y, t);
    GetTransform()->SetPosition(p);
}

void RollJumpFollowCameraDamp::Start()
{
    if (!data.mainCamera)
        if (engine::Camera* camera = engine::Camera::Main()) data.mainCamera = camera->GetTransform();
    run_.cameraInitialY = data.mainCamera ? data.mainCamera->Position().y : 0.f;
    run_.initialPos = GetTransform()->Position();
}

void RollJumpFollowCameraDamp::Update()
{
    if (!data.mainCamera) return;
    GetTransform()->SetPosition(run_.initialPos +
                                glm::vec3(0.f, data.damp * (data.mainCamera->Position().y - run_.cameraInitialY), 0.f));
}

void RollJumpBGColorOverHeight::Start()
{
    run_.cam = GetComponent<engine::Camera>();
}

void RollJumpBGColorOverHeight::Update()
{
    if (!run_.cam) return;
    const float span = data.finalHeight - data.startHeight;
    const float t = span != 0.f ? (GetTransform()->Position().y - data.startHeight) / span : 1.f;
    run_.cam->SetBackgroundColor(engine::Color::Lerp(data.startColor, data.finalColor, t));
}

void EnvironmentController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                 rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    run_.minigameInstance = container->GetService<RollJumpMinigameInstance>();
    instance = this;
}

void EnvironmentController::SetEnv(int envID)
{
    if (run_.curEnvGO) {
        if (envID == run_.curEnv) return;
        engine::Object::Destroy(run_.curEnvGO.Get());
    } else if (envID == run_.curEnv) {
        return;
    }
    run_.curEnv = envID;
    if (envID < 0 || std::size_t(envID) >= data.envPrefabs.size() || !data.envPrefabs[std::size_t(envID)]) return;
    engine::GameObject* copy =
        engine::Object::Instantiate(data.envPrefabs[std::size_t(envID)].Get(), glm::vec3(0.f), kNoRotation);
    copy->SetActive(true);
    run_.curEnvGO = copy;
    if (run_.minigameInstance) {
        run_.minigameInstance->instanceData.gradientToSpace = copy->GetTransform()->Find("MoveWithCamera");
    }
}

} // namespace RollJumpGame
