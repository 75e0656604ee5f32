#include "minigames/rolljump/SnakeMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/TouchGestures.h"
#include "engine/render/Screen.h"
#include "engine/core/Application.h"
#include "minigames/rolljump/CameraController.h"
#include "minigames/rolljump/PlatformController.h"
#include "minigames/rolljump/RollJumpMinigameInstance.h"

#include <algorithm>
#include <cmath>

namespace RollJumpGame {

namespace {
const int kYVelocity = engine::Animator::StringToHash("yVelocity");
const int kJump = engine::Animator::StringToHash("jump");
const int kBoostedJump = engine::Animator::StringToHash("boostedJump");

// Maps pixels to a 0 to 1 share of the screen, for positions and for deltas: 540 on a 1080 wide
// screen gives 0.5. The floor of 1 avoids dividing by zero.
glm::vec2 NormalizedToScreen(glm::vec2 screen)
{
    return {screen.x / float(std::max(1, engine::Screen::Width())), screen.y / float(std::max(1, engine::Screen::Height()))};
}
} // namespace

SnakeMovement::SnakeMovement(const SnakeMovement& other) = default;

void SnakeMovement::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_.minigameInstance = container->GetService<RollJumpMinigameInstance>();
}

void SnakeMovement::Dispose()
{
    run_.touches.Clear();
}

std::vector<MinigameCommons::ServiceRef> SnakeMovement::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<SnakeMovement>(this)};
}

void SnakeMovement::Start()
{
    run_.mainCameraRef = engine::Camera::Main();
    run_.state = BallStates::Alive;
    engine::Application::SetTargetFrameRate(60);
    run_.isInGravity = true;
    run_.bounceTween.running = false;
    run_.curLongJumpTime = -1.f;
    run_.curVelocity = glm::vec3(0.f);
    run_.curPos = run_.targetPos = CachedTransform()->Position();
    run_.targetPosVel = glm::vec3(0.f);
    run_.scaledGravity = data.gravity;
    engine::TouchGestures::OnTouchStart()
        .Subscribe([self = engine::Ref<SnakeMovement>(this)](const engine::GestureTouch& touch) {
            if (self) self->OnTouchStart(touch.position);
        })
        .AddTo(run_.touches);
    engine::TouchGestures::OnTouchDown()
        .Subscribe([self = engine::Ref<SnakeMovement>(this)](const engine::GestureTouch& touch) {
            if (self) self->OnTouchHeld(touch.position, touch.deltaPosition);
        })
        .AddTo(run_.touches);
    if (data.flyingPlatform)
        if (auto* pad = data.flyingPlatform->GetGameObject()->GetComponent<PlatformController>())
            pad->SetBallReference(this);
}

void SnakeMovement::OnTouchStart(glm::vec2 screenPosition)
{
    run_.touchEndPosition = run_.normalizedPos;
    run_.touchStartPosition = NormalizedToScreen(screenPosition);
}

void SnakeMovement::OnTouchHeld(glm::vec2 screenPosition, glm::vec2 deltaPosition)
{
    if (std::abs(NormalizedToScreen(deltaPosition).x) < 0.001f) return;
    if (!run_.mainCameraRef) run_.mainCameraRef = engine::Camera::Main();
    if (!run_.mainCameraRef) {
        engine::Log::Error("Main Camera is null.");
        return;
    }
    const glm::vec2 n = run_.touchEndPosition + 1.2f * (NormalizedToScreen(screenPosition) - run_.touchStartPosition);
    run_.normalizedPos = n;
    // The anchor follows the finger past the edges, so that moving back acts at once.
    if (n.x > 0.98f)
        run_.touchEndPosition.x -= n.x - 0.95f;
    else if (n.x < 0.02f)
        run_.touchEndPosition.x -= n.x - 0.05f;
    const float depth = -run_.mainCameraRef->GetTransform()->Position().z;
    run_.targetPos.x = run_.mainCameraRef->ViewportToWorldPoint({n.x, n.y, depth}).x;
}

void SnakeMovement::Update()
{
    RollJumpMinigameInstance* run = run_.minigameInstance.Get();
    if (!run || !run->IsPlaying()) return;
    const float dt = engine::Time::DeltaTime();
    engine::Transform* transform = CachedTransform();
    const glm::vec3 position = transform->Position();

    if (run_.playerAnimator) run_.playerAnimator->SetFloat(kYVelocity, run_.curVelocity.y);
    if (run_.playerTransform) {
        const float unscaled = engine::Time::UnscaledDeltaTime();
        const float yaw = unscaled > 0.f ? -0.7f * (run_.targetPos.x - position.x) / unscaled : 0.f;
        run_.playerTransform->SetLocalRotation(engine::QuatFromEuler({0.f, yaw, 0.f}));
    }
    CameraController* camera = CameraController::instance.Get();
    if (!run_.atStart && run_.state == BallStates::Alive && run_.curVelocity.y < 1.f && camera &&
        camera->data.followRoot && camera->data.followRoot->Position().y - position.y > FallOutDistance) {
        run_.state = BallStates::Dead;
        run->OnGameOver();
        return;
    }

    run_.curVelocity += run_.scaledGravity * dt;
    if (!run_.isInGravity && run_.curVelocity.y < 0.f) {
        run_.lowGravityTime = engine::Time::TimeSinceStart();
        run_.scaledGravity = glm::vec3(0.f);
        run_.isInGravity = true;
    } else if (engine::Time::TimeSinceStart() - run_.lowGravityTime > ApexHangSeconds) {
        run_.scaledGravity = data.gravity;
    }

    if (run_.curLongJumpTime > 0.f) {
        run_.curVelocity.y = data.longJumpForce;
        run_.curLongJumpTime -= dt;
        if (run_.curLongJumpTime < 0.001f) {
            run_.isInGravity = false;
            run_.curLongJumpTime = -1.f;
            run_.curVelocity.y = data.bounceForce;
            if (data.scalePart) {
                run_.scaleBackFrom = run_.restScale;
                run_.scaleBackLeft = data.longJumpScaleTransition;
            }
            run->RocketMode(false);
            for (PlatformController* platform : PlatformController::All()) platform->ApplyFade(false);
            if (data.longJumpTrail) data.longJumpTrail->Stop();
            if (data.longJumpEndingVFX)
                engine::Object::Instantiate(data.longJumpEndingVFX.Get(), position, glm::quat(1.f, 0.f, 0.f, 0.f));
        } else {
            // Scoring may create platforms (their successors): the list is walked by index.
            const auto& all = PlatformController::All();
            for (std::size_t i = 0; i < all.size(); ++i) {
                PlatformController* platform = all[i];
                if (platform->GetTransform()->Position().y - data.longJumpScoreThreshold < position.y)
                    platform->OnScore(false);
            }
        }
    }

    if (data.useHyroscope) {
        run_.targetPos.x += engine::Input::Acceleration().x * dt * data.hyroscopeSensitive;
        run_.targetPos.x = std::clamp(run_.targetPos.x, data.hyroscopeBounds.x, data.hyroscopeBounds.y);
    }
    run_.distance = std::max({0.f, run_.distance, position.y - run_.startYPos});

    run_.targetPos.y += run_.curVelocity.y * dt;
    run_.curPos.x = SmoothDamp(position.x, run_.targetPos.x, run_.targetPosVel.x, data.posDamping, dt);
    run_.curPos.z = SmoothDamp(position.z, run_.targetPos.z, run_.targetPosVel.z, data.posDamping, dt);
    run_.curPos.y = run_.targetPos.y;
    transform->SetPosition(run_.curPos);

    UpdateLookScale(dt);
    UpdateFades(dt);
}

void SnakeMovement::UpdateLookScale(float dt)
{
    if (!data.scalePart) return;
    if (run_.scaleBackLeft > 0.f) {
        run_.scaleBackLeft -= dt;
        const float t = data.longJumpScaleTransition > 0.f
                            ? 1.f - std::max(0.f, run_.scaleBackLeft) / data.longJumpScaleTransition
                            : 1.f;
        run_.restScale = glm::mix(run_.scaleBackFrom, glm::vec3(1.f), t);
    } else if (!IsInLongJump()) {
        run_.restScale = glm::vec3(1.f);
    }
    glm::vec3 scale = run_.restScale;
    if (run_.bounceTween.running) scale += run_.bounceTween.Advance(dt);
    data.scalePart->SetLocalScale(scale);
}

float SnakeMovement::Fade::Advance(float dt)
{
    if (!running) return 0.f;
    elapsed += dt;
    const float t = elapsed - delay;
    if (t < 0.f) return 0.f;
    if (time <= 0.f || t >= 2.f * time) {
        running = false;
        return 0.f;
    }
    return t < time ? alpha * t / time : alpha * (2.f - t / time);
}

void SnakeMovement::UpdateFades(float dt)
{
    run_.glowRenderAlpha = run_.glowFade.Advance(dt);
    run_.highlightRenderAlpha = run_.highlightFade.Advance(dt);
    run_.startEndhlRenderAlpha = std::max(run_.startEndFade1.Advance(dt), run_.startEndFade2.Advance(dt));
}

void SnakeMovement::OnBounce(bool pIsLong, bool pRevive)
{
    BounceTween(pIsLong, data.longBounceDuration);
    RollJumpMinigameInstance* run = run_.minigameInstance.Get();
    if (run_.curVelocity.y < 0.f || pRevive) {
        run_.curVelocity.y = data.bounceForce;
        if (run_.playerAnimator) run_.playerAnimator->SetTrigger(kJump);
        if (run) {
            run->PlaySoundEffect(run->instanceData.normalBounce, Audio::PlayModes::Single, data.sfxVolumeAdjust,
                                 engine::Random::Range(data.minPitch, data.maxPitch));
            if (engine::Random::Value() <= data.chirpFrequency && !run->instanceData.soundBirdJump.empty()) {
                const auto& chirp = run->instanceData.soundBirdJump[std::size_t(
                    engine::Random::Range(0, int(run->instanceData.soundBirdJump.size())))];
                run->PlaySoundEffect(chirp, Audio::PlayModes::Single, data.sfxBirdJumpVolume, 0.1f);
            }
        }
    }
    if (pIsLong) {
        RocketSkill(false);
        if (run) run->PlaySoundEffect(run->instanceData.boosterBounce, Audio::PlayModes::Single, 1.f, 1.f);
    }
    if (pRevive) {
        CameraController* camera = CameraController::instance.Get();
        if (camera && camera->data.followRoot) {
            run_.targetPos.y = camera->data.followRoot->Position().y;
            glm::vec3 p = CachedTransform()->Position();
            p.y = run_.targetPos.y;
            CachedTransform()->SetPosition(p);
        }
    }
}

void SnakeMovement::BounceTween(bool pIsLong, float longJumpDuration)
{
    if (run_.bounceTween.running) return;
    run_.bounceTween.Start(pIsLong ? data.longPunchForce : data.normalPunchForce,
                           pIsLong ? longJumpDuration : data.bounceDuration, pIsLong ? 10 : 7);
}

void SnakeMovement::RocketSkill(bool)
{
    run_.curLongJumpTime = data.longJumpTime;
    run_.scaleBackLeft = 0.f;
    run_.restScale = data.longJumpScale;
    if (data.scalePart) data.scalePart->SetLocalScale(data.longJumpScale);
    RollJumpMinigameInstance* run = run_.minigameInstance.Get();
    if (run) run->RocketMode(true);
    if (run_.playerAnimator) run_.playerAnimator->SetTrigger(kBoostedJump);
    if (run) run->PlaySoundEffect(run->instanceData.blaster, Audio::PlayModes::Single, 1.f, 1.f);
    if (data.longJumpTrail) data.longJumpTrail->Play();
    if (run)
        run->PlaySoundEffect(run->instanceData.soundBirdBoost, Audio::PlayModes::Single, data.sfxBirdJumpVolume, 1.f);
    run_.glowFade = {0.f, data.glowAlpha, data.glowTime, 0.f, true};
    run_.highlightFade = {0.f, data.highlightAlpha, data.highlightTime, 0.f, true};
    if (data.hasStartEndHighlight) {
        run_.startEndFade1 = {data.startEndhlDelay1, data.startEndhlAlpha1, data.startEndhlTime1, 0.f, true};
        run_.startEndFade2 = {data.startEndhlDelay2, data.startEndhlAlpha2, data.startEndhlTime2, 0.f, true};
    }
}

void SnakeMovement::StartGame(bool useRocket)
{
    engine::Time::SetTimeScale(1.f);
    if (run_.curVelocity.y <= 0.f) run_.curVelocity.y = data.bounceOnStart;
    run_.startYPos = CachedTransform()->Position().y;
    if (useRocket) RocketSkill(false);
    run_.atStart = false;
}

void SnakeMovement::RespawnBall(float lowestBalloonHeight)
{
    run_.state = BallStates::Respawning;
    DisableBall();
    run_.atStart = true;
    const glm::vec3 position(0.f, lowestBalloonHeight, 0.f);
    CachedTransform()->SetPosition(position);
    if (data.flyingPlatform) {
        glm::vec3 pad = data.flyingPlatform->Position();
        pad.y = lowestBalloonHeight - 2.f;
        pad.x = 0.f;
        data.flyingPlatform->SetPosition(pad);
        if (auto* platform = data.flyingPlatform->GetGameObject()->GetComponent<PlatformController>())
            if (MoveTween* tween = platform->data.moveTween.Get()) tween->SetHoldStill(true);
    }
    run_.normalizedPos = {0.5f, 0.f};
    run_.curPos = run_.targetPos = position;
}

void SnakeMovement::EnableBall()
{
    if (data.scalePart) data.scalePart->GetGameObject()->SetActive(true);
    if (RollJumpMinigameInstance* run = run_.minigameInstance.Get())
        if (run->MinigameManagerRef()) run->MinigameManagerRef()->ToggleIsBoosterInteractable(true);
}

void SnakeMovement::DisableBall()
{
    if (data.scalePart) data.scalePart->GetGameObject()->SetActive(false);
}

void SnakeMovement::ReviveBall(bool useRocket)
{
    run_.state = BallStates::Alive;
    StartGame(useRocket);
    EnableBall();
}

// boostDuration sets the length of the scale punch; the flight itself lasts longJumpTime.
void SnakeMovement::UseRocketFromInvulnerabilityBooster(bool, float boostDuration)
{
    BounceTween(true, boostDuration);
    RocketSkill(false);
}

void SnakeMovement::SetSkin(int pId, bool pOnStart)
{
    engine::GameObject* prefab = data.playerPrefab.Get();
    if (pId >= 0 && std::size_t(pId) < data.skinPrefabs.size() && data.skinPrefabs[std::size_t(pId)])
        prefab = data.skinPrefabs[std::size_t(pId)].Get();
    if (!prefab) return;
    if (run_.curSkin) engine::Object::Destroy(run_.curSkin.Get());
    engine::GameObject* look = engine::Object::Instantiate(prefab, CachedTransform(), false);
    look->SetActive(true);
    look->GetTransform()->SetLocalPositionAndRotation(glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
    run_.curSkin = look;
    run_.playerTransform = look->GetTransform();
    data.scalePart = look->GetTransform();
    run_.playerAnimator = look->GetComponentInChildren<engine::Animator>(true);
    look->SetActive(false);
    if (!run_.bounceTween.running && !pOnStart) run_.bounceTween.Start(data.normalPunchForce, 0.5f, 7);
}

void SnakeBody::Start()
{
    if (engine::GameObject* player = engine::GameObject::FindWithTag("Player")) {
        _head = player->GetTransform();
        index = 0;
        if (auto* ball = player->GetComponent<SnakeMovement>())
            for (std::size_t i = 0; i < ball->BodyParts().size(); ++i)
                if (ball->BodyParts()[i].Get() == this) index = int(i);
    }
    GetTransform()->SetLocalScale(glm::vec3(0.f));
    _growDelay = 0.2f;
    _growLeft = 0.3f;
    _smoothTime = data.overTime;
}

void SnakeBody::Update()
{
    const float dt = engine::Time::DeltaTime();
    if (_growLeft > 0.f) {
        if (_growDelay > 0.f) _growDelay -= dt;
        else {
            _growLeft -= dt;
            GetTransform()->SetLocalScale(glm::vec3(1.f - std::max(0.f, _growLeft) / 0.3f));
        }
    }
    if (!_head) return;
    const glm::vec3 target = _head->Position();
    const glm::vec3 position = SmoothDamp(GetTransform()->Position(), target, _velocity, _smoothTime, dt);
    GetTransform()->SetPosition(position);
    const glm::vec3 toward = target - position;
    if (glm::length(toward) > 0.0001f) {
        const float angle = glm::degrees(std::atan2(-toward.x, toward.y));
        GetTransform()->SetEulerAngles({0.f, 0.f, angle});
    }
    if (glm::length(toward) <= data.maxDistance) _smoothTime = data.overTime;
    if (_bounceDelay > 0.f) {
        _bounceDelay -= dt;
    } else if (_bounce.running) {
        GetTransform()->SetLocalScale(glm::vec3(1.f) + _bounce.Advance(dt));
    }
}

void SnakeBody::DestroyPart(const std::function<void()>& endCallback)
{
    if (endCallback) endCallback();
    if (data.destroyVFX)
        engine::Object::Instantiate(data.destroyVFX.Get(), GetTransform()->Position(), glm::quat(1.f, 0.f, 0.f, 0.f));
    engine::Object::Destroy(GetGameObject());
}

// The punch counts as running from this call on, even while the delay is pending, so further calls
// are ignored until it has finished.
void SnakeBody::ApplyBounce(float delay)
{
    if (_bounce.running) return;
    _bounceDelay = delay;
    _bounce.Start(glm::vec3(0.45f), 0.2f, 9);
}

} // namespace RollJumpGame
