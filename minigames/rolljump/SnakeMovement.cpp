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

glm::vec2 NormalizedToScreen(glm::vec2 screen)
{
    return {screen.x / float(std::max(1, engine::Screen::Width())), screen.y / float(std::max(1, engine::Screen::Height()))};
}
} // namespace

SnakeMovement::SnakeMovement(const SnakeMovement& other) = default;

void SnakeMovement::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    _minigameInstance = container->GetService<RollJumpMinigameInstance>();
}

void SnakeMovement::Dispose() { _touches->Clear(); }

std::vector<MinigameCommons::ServiceRef> SnakeMovement::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<SnakeMovement>(this)};
}

void SnakeMovement::Start()
{
    _mainCameraRef = engine::Camera::Main();
    State = BallStates::Alive;
    engine::Application::SetTargetFrameRate(60);
    isInGravity = true;
    bounceTween.running = false;
    curLongJumpTime = -1.f;
    curVelocity = glm::vec3(0.f);
    curPos = targetPos = CachedTransform()->Position();
    targetPosVel = glm::vec3(0.f);
    scaledGravity = gravity;
    engine::TouchGestures::OnTouchStart()
        .Subscribe([self = engine::Ref<SnakeMovement>(this)](const engine::GestureTouch& touch) {
            if (self) self->OnTouchStart(touch.position);
        })
        .AddTo(_touches);
    engine::TouchGestures::OnTouchDown()
        .Subscribe([self = engine::Ref<SnakeMovement>(this)](const engine::GestureTouch& touch) {
            if (self) self->OnTouchHeld(touch.position, touch.deltaPosition);
        })
        .AddTo(_touches);
    if (flyingPlatform)
        if (auto* pad = flyingPlatform->GetGameObject()->GetComponent<PlatformController>()) pad->SetBallReference(this);
}

void SnakeMovement::OnTouchStart(glm::vec2 screenPosition)
{
    _touchEndPosition = _normalizedPos.Held();
    _touchStartPosition = NormalizedToScreen(screenPosition);
}

void SnakeMovement::OnTouchHeld(glm::vec2 screenPosition, glm::vec2 deltaPosition)
{
    if (std::abs(NormalizedToScreen(deltaPosition).x) < 0.001f) return;
    if (!_mainCameraRef) _mainCameraRef = engine::Camera::Main();
    if (!_mainCameraRef) {
        engine::Log::Error("Main Camera is null.");
        return;
    }
    const glm::vec2 n = _touchEndPosition + 1.2f * (NormalizedToScreen(screenPosition) - _touchStartPosition);
    _normalizedPos = n;
    // The anchor follows the finger past the edges, so that moving back acts at once.
    if (n.x > 0.98f) _touchEndPosition.x -= n.x - 0.95f;
    else if (n.x < 0.02f) _touchEndPosition.x -= n.x - 0.05f;
    const float depth = -_mainCameraRef->GetTransform()->Position().z;
    targetPos.x = _mainCameraRef->ViewportToWorldPoint({n.x, n.y, depth}).x;
}

void SnakeMovement::Update()
{
    RollJumpMinigameInstance* run = _minigameInstance.Get();
    if (!run || !run->IsPlaying()) return;
    const float dt = engine::Time::DeltaTime();
    engine::Transform* transform = CachedTransform();
    const glm::vec3 position = transform->Position();

    if (_playerAnimator) _playerAnimator->SetFloat(kYVelocity, curVelocity.y);
    if (playerTransform) {
        const float unscaled = engine::Time::UnscaledDeltaTime();
        const float yaw = unscaled > 0.f ? -0.7f * (targetPos.x - position.x) / unscaled : 0.f;
        playerTransform->SetLocalRotation(engine::QuatFromEuler({0.f, yaw, 0.f}));
    }
    CameraController* camera = CameraController::instance.Get();
    if (!_atStart && State == BallStates::Alive && curVelocity.y < 1.f && camera && camera->followRoot &&
        camera->followRoot->Position().y - position.y > FallOutDistance) {
        State = BallStates::Dead;
        run->OnGameOver();
        return;
    }

    curVelocity += scaledGravity * dt;
    if (!isInGravity && curVelocity.y < 0.f) {
        lowGravityTime = engine::Time::TimeSinceStart();
        scaledGravity = glm::vec3(0.f);
        isInGravity = true;
    } else if (engine::Time::TimeSinceStart() - lowGravityTime > ApexHangSeconds) {
        scaledGravity = gravity;
    }

    if (curLongJumpTime > 0.f) {
        curVelocity.y = longJumpForce;
        curLongJumpTime -= dt;
        if (curLongJumpTime < 0.001f) {
            isInGravity = false;
            curLongJumpTime = -1.f;
            curVelocity.y = bounceForce;
            if (scalePart) {
                _scaleBackFrom = _restScale.Held();
                _scaleBackLeft = longJumpScaleTransition;
            }
            run->RocketMode(false);
            for (PlatformController* platform : PlatformController::All()) platform->ApplyFade(false);
            if (longJumpTrail) longJumpTrail->Stop();
            if (longJumpEndingVFX) engine::Object::Instantiate(longJumpEndingVFX.Get(), position, glm::quat(1.f, 0.f, 0.f, 0.f));
        } else {
            // Scoring may create platforms (their successors): the list is walked by index.
            const auto& all = PlatformController::All();
            for (std::size_t i = 0; i < all.size(); ++i) {
                PlatformController* platform = all[i];
                if (platform->GetTransform()->Position().y - longJumpScoreThreshold < position.y) platform->OnScore(false);
            }
        }
    }

    if (useHyroscope) {
        targetPos.x += engine::Input::Acceleration().x * dt * hyroscopeSensitive;
        targetPos.x = std::clamp(targetPos.x, hyroscopeBounds.x, hyroscopeBounds.y);
    }
    distance = std::max({0.f, distance.Held(), position.y - startYPos});

    targetPos.y += curVelocity.y * dt;
    curPos.x = SmoothDamp(position.x, targetPos.x, targetPosVel.x, posDamping, dt);
    curPos.z = SmoothDamp(position.z, targetPos.z, targetPosVel.z, posDamping, dt);
    curPos.y = targetPos.y;
    transform->SetPosition(curPos);

    UpdateLookScale(dt);
    UpdateFades(dt);
}

void SnakeMovement::UpdateLookScale(float dt)
{
    if (!scalePart) return;
    if (_scaleBackLeft > 0.f) {
        _scaleBackLeft -= dt;
        const float t = longJumpScaleTransition > 0.f ? 1.f - std::max(0.f, _scaleBackLeft.Held()) / longJumpScaleTransition : 1.f;
        _restScale = glm::mix(_scaleBackFrom.Held(), glm::vec3(1.f), t);
    } else if (!IsInLongJump()) {
        _restScale = glm::vec3(1.f);
    }
    glm::vec3 scale = _restScale;
    if (bounceTween.running) scale += bounceTween.Advance(dt);
    scalePart->SetLocalScale(scale);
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
    glowRenderAlpha = _glowFade.Advance(dt);
    highlightRenderAlpha = _highlightFade.Advance(dt);
    startEndhlRenderAlpha = std::max(_startEndFade1.Advance(dt), _startEndFade2.Advance(dt));
}

void SnakeMovement::OnBounce(bool pIsLong, bool pRevive)
{
    BounceTween(pIsLong, _longBounceDuration);
    RollJumpMinigameInstance* run = _minigameInstance.Get();
    if (curVelocity.y < 0.f || pRevive) {
        curVelocity.y = bounceForce;
        if (_playerAnimator) _playerAnimator->SetTrigger(kJump);
        if (run) {
            run->PlaySoundEffect(run->_normalBounce, Audio::PlayModes::Single, _sfxVolumeAdjust,
                                 engine::Random::Range(_minPitch, _maxPitch));
            if (engine::Random::Value() <= _chirpFrequency && !run->_soundBirdJump.empty()) {
                const auto& chirp = run->_soundBirdJump[std::size_t(engine::Random::Range(0, int(run->_soundBirdJump.size())))];
                run->PlaySoundEffect(chirp, Audio::PlayModes::Single, _sfxBirdJumpVolume, 0.1f);
            }
        }
    }
    if (pIsLong) {
        RocketSkill(false);
        if (run) run->PlaySoundEffect(run->_boosterBounce, Audio::PlayModes::Single, 1.f, 1.f);
    }
    if (pRevive) {
        CameraController* camera = CameraController::instance.Get();
        if (camera && camera->followRoot) {
            targetPos.y = camera->followRoot->Position().y;
            glm::vec3 p = CachedTransform()->Position();
            p.y = targetPos.y;
            CachedTransform()->SetPosition(p);
        }
    }
}

void SnakeMovement::BounceTween(bool pIsLong, float longJumpDuration)
{
    if (bounceTween.running) return;
    bounceTween.Start(pIsLong ? _longPunchForce.Held() : _normalPunchForce.Held(), pIsLong ? longJumpDuration : _bounceDuration.Held(),
                      pIsLong ? 10 : 7);
}

void SnakeMovement::RocketSkill(bool)
{
    curLongJumpTime = longJumpTime;
    _scaleBackLeft = 0.f;
    _restScale = longJumpScale;
    if (scalePart) scalePart->SetLocalScale(longJumpScale);
    RollJumpMinigameInstance* run = _minigameInstance.Get();
    if (run) run->RocketMode(true);
    if (_playerAnimator) _playerAnimator->SetTrigger(kBoostedJump);
    if (run) run->PlaySoundEffect(run->_blaster, Audio::PlayModes::Single, 1.f, 1.f);
    if (longJumpTrail) longJumpTrail->Play();
    if (run) run->PlaySoundEffect(run->_soundBirdBoost, Audio::PlayModes::Single, _sfxBirdJumpVolume, 1.f);
    _glowFade = {0.f, glowAlpha, glowTime, 0.f, true};
    _highlightFade = {0.f, highlightAlpha, highlightTime, 0.f, true};
    if (hasStartEndHighlight) {
        _startEndFade1 = {startEndhlDelay1, startEndhlAlpha1, startEndhlTime1, 0.f, true};
        _startEndFade2 = {startEndhlDelay2, startEndhlAlpha2, startEndhlTime2, 0.f, true};
    }
}

void SnakeMovement::StartGame(bool useRocket)
{
    engine::Time::SetTimeScale(1.f);
    if (curVelocity.y <= 0.f) curVelocity.y = bounceOnStart;
    startYPos = CachedTransform()->Position().y;
    if (useRocket) RocketSkill(false);
    _atStart = false;
}

void SnakeMovement::RespawnBall(float lowestBalloonHeight)
{
    State = BallStates::Respawning;
    DisableBall();
    _atStart = true;
    const glm::vec3 position(0.f, lowestBalloonHeight, 0.f);
    CachedTransform()->SetPosition(position);
    if (flyingPlatform) {
        glm::vec3 pad = flyingPlatform->Position();
        pad.y = lowestBalloonHeight - 2.f;
        pad.x = 0.f;
        flyingPlatform->SetPosition(pad);
        if (auto* platform = flyingPlatform->GetGameObject()->GetComponent<PlatformController>())
            if (MoveTween* tween = platform->moveTween.Get()) tween->holdStill = true;
    }
    _normalizedPos = {0.5f, 0.f};
    curPos = targetPos = position;
}

void SnakeMovement::EnableBall()
{
    if (scalePart) scalePart->GetGameObject()->SetActive(true);
    if (RollJumpMinigameInstance* run = _minigameInstance.Get())
        if (run->MinigameManagerRef()) run->MinigameManagerRef()->ToggleIsBoosterInteractable(true);
}

void SnakeMovement::DisableBall()
{
    if (scalePart) scalePart->GetGameObject()->SetActive(false);
}

void SnakeMovement::ReviveBall(bool useRocket)
{
    State = BallStates::Alive;
    StartGame(useRocket);
    EnableBall();
}

void SnakeMovement::UseRocketFromInvulnerabilityBooster(bool, float boostDuration)
{
    BounceTween(true, boostDuration);
    RocketSkill(false);
}

void SnakeMovement::SetSkin(int pId, bool pOnStart)
{
    engine::GameObject* prefab = playerPrefab.Get();
    if (pId >= 0 && std::size_t(pId) < skinPrefabs.size() && skinPrefabs[std::size_t(pId)])
        prefab = skinPrefabs[std::size_t(pId)].Get();
    if (!prefab) return;
    if (curSkin) engine::Object::Destroy(curSkin.Get());
    engine::GameObject* look = engine::Object::Instantiate(prefab, CachedTransform(), false);
    look->SetActive(true);
    look->GetTransform()->SetLocalPositionAndRotation(glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
    curSkin = look;
    playerTransform = look->GetTransform();
    scalePart = look->GetTransform();
    _playerAnimator = look->GetComponentInChildren<engine::Animator>(true);
    look->SetActive(false);
    if (!bounceTween.running && !pOnStart) bounceTween.Start(_normalPunchForce, 0.5f, 7);
}

void SnakeBody::Start()
{
    if (engine::GameObject* player = engine::GameObject::FindWithTag("Player")) {
        _head = player->GetTransform();
        index = 0;
        if (auto* ball = player->GetComponent<SnakeMovement>())
            for (std::size_t i = 0; i < ball->bodyParts.size(); ++i)
                if (ball->bodyParts[i].Get() == this) index = int(i);
    }
    GetTransform()->SetLocalScale(glm::vec3(0.f));
    _growDelay = 0.2f;
    _growLeft = 0.3f;
    _smoothTime = overTime;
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
    if (glm::length(toward) <= maxDistance) _smoothTime = overTime;
    if (_bounceDelay > 0.f) {
        _bounceDelay -= dt;
    } else if (_bounce.running) {
        GetTransform()->SetLocalScale(glm::vec3(1.f) + _bounce.Advance(dt));
    }
}

void SnakeBody::DestroyPart(const std::function<void()>& endCallback)
{
    if (endCallback) endCallback();
    if (destroyVFX) engine::Object::Instantiate(destroyVFX.Get(), GetTransform()->Position(), glm::quat(1.f, 0.f, 0.f, 0.f));
    engine::Object::Destroy(GetGameObject());
}

void SnakeBody::ApplyBounce(float delay)
{
    if (_bounce.running) return;
    _bounceDelay = delay;
    _bounce.Start(glm::vec3(0.45f), 0.2f, 9);
}

} // namespace RollJumpGame
