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
const glm::quat kNoRotation(1.f, 0.f, 0.f, 0.f);
}

void CameraController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                            rx::CompositeDisposable* lifetime)
{
    _container = MinigameCommons::ContainerHandle(container, lifetime);
    _minigameInstance = container->GetService<RollJumpMinigameInstance>();
    _ball = container->GetService<SnakeMovement>();
    instance = this;
}

void CameraController::Start()
{
    instance = this;
    distance = 0.f;
    startY = followRoot ? followRoot->Position().y : 0.f;
    StartCoroutine([](CameraController* self) -> engine::Routine {
        co_await engine::WaitForEndOfFrame();
        if (self->followRoot) self->curPos = self->targetPos = self->followRoot->Position();
        if (self->_ball) self->startOffset = self->curPos - self->_ball->GetTransform()->Position();
        self->isInitialized = true;
    }(this));
}

void CameraController::LateUpdate()
{
    const float dt = engine::Time::DeltaTime();
    UpdateShakes(dt);
    SnakeMovement* ball = _ball.Get();
    if (!isInitialized || !ball || ball->State != BallStates::Alive || !followRoot || IsMoving()) return;
    const glm::vec3 target = ball->GetTransform()->Position() + startOffset + followOffset;
    const int raw = _minigameInstance ? _minigameInstance->curScore : 0;
    const bool above = raw > scoreThreshold;
    const float smooth = !above ? startFollowDamping : (ball->IsInLongJump() ? longJumpFollowDamping : followDamping);
    const float previous = followRoot->Position().y;
    curPos = SmoothDamp(curPos, target, followVelocity, smooth, dt);
    if (above) curPos.y = std::max(curPos.y, previous);
    followRoot->SetPosition({0.f, curPos.y, curPos.z});
    curPos.x = 0.f;
    distance = std::max(distance, followRoot->Position().y - startY);
}

void CameraController::UpdateShakes(float dt)
{
    if (!zoomRoot) return;
    if (!_shake.running && !_shakeEnding.running && !_gameoverShake.running) return;
    zoomRoot->SetLocalPosition(_shake.Advance(dt) + _shakeEnding.Advance(dt) + _gameoverShake.Advance(dt));
}

void CameraController::ApplyShake(bool isLong)
{
    _shake.running = _shakeEnding.running = _gameoverShake.running = false;
    if (zoomRoot) zoomRoot->SetLocalPosition(glm::vec3(0.f));
    if (isLong) {
        _shake.Start(longShakeForce, longShakeTime);
        _shakeEnding.Start(longShakeEndingForce, longShakeEndingTime, longShakeEndingStartDelay);
        if (isPrevLong && !textVFXs.empty() && textVFXOrigin && followRoot) {
            const auto& effect = textVFXs[std::size_t(engine::Random::Range(0, int(textVFXs.size())))];
            if (effect) {
                engine::GameObject* copy =
                    engine::Object::Instantiate(effect.Get(), textVFXOrigin->Position(), kNoRotation);
                copy->GetTransform()->SetParent(followRoot.Get(), true);
                copy->SetActive(true);
            }
        }
    } else {
        _shake.Start(shakeForce, shakeTime);
    }
    isPrevLong = isLong;
}

void CameraController::ApplyGameoverShake()
{
    _gameoverShake.Start(gameoverShakeForce, gameoverShakeTime);
    if (fallVFX) fallVFX->Play();
}

void CameraController::GoToPosition(const glm::vec3& targetPosition, std::function<void()> onComplete)
{
    _followCo.Stop();
    _followCo = StartCoroutine(MoveRoutine(targetPosition, std::move(onComplete)));
}

void CameraController::OffsetPosition(const glm::vec3& deltaPosition, std::function<void()> onComplete)
{
    followVelocity = glm::vec3(0.f);
    GoToPosition((followRoot ? followRoot->Position() : glm::vec3(0.f)) + deltaPosition, std::move(onComplete));
}

engine::Routine CameraController::MoveRoutine(glm::vec3 target, std::function<void()> onComplete)
{
    if (!followRoot) co_return;
    glm::vec3 pos(0.f, followRoot->Position().y, followRoot->Position().z);
    targetPos = {target.x, target.y, pos.z};
    for (float elapsed = 0.f; elapsed < MoveSmoothSeconds; elapsed += engine::Time::DeltaTime()) {
        pos = SmoothDamp(pos, targetPos, followVelocity, MoveSmoothTime, engine::Time::DeltaTime());
        if (followRoot) followRoot->SetPosition(pos);
        co_await engine::WaitForNextFrame();
    }
    const glm::vec3 reached = pos;
    for (float elapsed = 0.f; pos.y != targetPos.y;) {
        elapsed += engine::Time::DeltaTime();
        pos = glm::mix(reached, targetPos, std::min(1.f, 4.f * elapsed));
        if (followRoot) followRoot->SetPosition(pos);
        if (pos.y == targetPos.y) break;
        co_await engine::WaitForNextFrame();
    }
    if (onComplete) onComplete();
    distance = 0.f;
    if (followRoot) {
        curPos = followRoot->Position();
        startY = curPos.y;
    }
}

// ---- backdrop

void GradientBackgroundController::Update()
{
    CameraController* camera = CameraController::instance.Get();
    const float d = camera ? camera->distance : 0.f;
    const float v = gradientViewHeight, a = heightLimits.x, b = heightLimits.y;
    float top = d + v, bottom = d;
    if (d + v > b) {
        top = b;
        bottom = b - v;
    }
    const float range = b - a;
    if (range == 0.f) return;
    _Color = colorGradient.Evaluate(bottom / range);
    _Color2 = colorGradient.Evaluate(top / range);
    const float count = static_cast<float>(skyBands.size());
    for (std::size_t i = 0; i < skyBands.size(); ++i)
        skyBands[i]->SetColorValue(engine::Color(glm::mix(_Color, _Color2, (static_cast<float>(i) + 0.5f) / count)));
}

void VerticalParallaxController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                      rx::CompositeDisposable*)
{
    _minigameInstance = container->GetService<RollJumpMinigameInstance>();
    _ball = container->GetService<SnakeMovement>();
}

void VerticalParallaxController::Update()
{
    if (!_minigameInstance || !_minigameInstance->IsPlaying() || !_ball) return;
    const float span = distancesRange.y - distancesRange.x;
    const float t = span != 0.f ? std::clamp((_ball->distance - distancesRange.x) / span, 0.f, 1.f) : 0.f;
    glm::vec3 p = GetTransform()->Position();
    p.y = glm::mix(parallaxBounds.x, parallaxBounds.y, t);
    GetTransform()->SetPosition(p);
}

void RollJumpFollowCameraDamp::Start()
{
    if (!mainCamera)
        if (engine::Camera* camera = engine::Camera::Main()) mainCamera = camera->GetTransform();
    cameraInitialY = mainCamera ? mainCamera->Position().y : 0.f;
    initialPos = GetTransform()->Position();
}

void RollJumpFollowCameraDamp::Update()
{
    if (!mainCamera) return;
    GetTransform()->SetPosition(initialPos + glm::vec3(0.f, damp * (mainCamera->Position().y - cameraInitialY), 0.f));
}

void RollJumpBGColorOverHeight::Start() { cam = GetComponent<engine::Camera>(); }

void RollJumpBGColorOverHeight::Update()
{
    if (!cam) return;
    const float span = finalHeight - startHeight;
    const float t = span != 0.f ? (GetTransform()->Position().y - startHeight) / span : 1.f;
    cam->SetBackgroundColor(engine::Color::Lerp(startColor, finalColor, t));
}

void EnvironmentController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                 rx::CompositeDisposable* lifetime)
{
    _container = MinigameCommons::ContainerHandle(container, lifetime);
    _minigameInstance = container->GetService<RollJumpMinigameInstance>();
    instance = this;
}

void EnvironmentController::SetEnv(int envID)
{
    if (curEnvGO) {
        if (envID == curEnv) return;
        engine::Object::Destroy(curEnvGO.Get());
    } else if (envID == curEnv) {
        return;
    }
    curEnv = envID;
    if (envID < 0 || std::size_t(envID) >= envPrefabs.size() || !envPrefabs[std::size_t(envID)]) return;
    engine::GameObject* copy = engine::Object::Instantiate(envPrefabs[std::size_t(envID)].Get(), glm::vec3(0.f), kNoRotation);
    copy->SetActive(true);
    curEnvGO = copy;
    if (_minigameInstance) {
        _minigameInstance->gradientToSpace = copy->GetTransform()->Find("MoveWithCamera");
    }
}

} // namespace RollJumpGame
