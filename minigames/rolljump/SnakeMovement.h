#pragma once
// RollJump's ball (a bird look on a scene object): falls under its own gravity, is thrown up by
// platforms, follows the player's drag (or tilt) sideways, holds the rocket long jump, the
// fall-out test and the respawn placement.

#include "engine/core/Fresh.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/rx/Disposable.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/rolljump/RollJumpMotion.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace RollJumpGame {

class RollJumpMinigameInstance;
class PlatformController;
class SnakeBody;

enum class BallStates { Pause = 0, Alive = 1, Dead = 2, Respawning = 3 };

class SnakeMovement : public ExtendedComponent,
                      public MinigameCommons::IDependency,
                      public MinigameCommons::ITypeProvider {
public:
    static constexpr float FallOutDistance = 9.f;
    static constexpr float ApexHangSeconds = 0.5f;

    float bounceForce = 10.f;
    float bounceOnStart = 5.f;
    float longJumpForce = 10.f;
    float longJumpTime = 3.f;
    glm::vec3 longJumpScale{1.f};
    float longJumpScaleTransition = 0.3f;
    glm::vec3 gravity{0.f, -9.87f, 0.f};
    float posDamping = 0.1f;
    float longJumpScoreThreshold = 3.f;
    engine::Fresh<float, engine::Real(1.f)> glowAlpha;
    engine::Fresh<float, engine::Real(0.25f)> glowTime;
    engine::Fresh<float, engine::Real(0.35f)> highlightAlpha;
    engine::Fresh<float, engine::Real(0.25f)> highlightTime;
    engine::Fresh<float, engine::Real(0.25f)> startEndhlDelay1;
    engine::Fresh<float, engine::Real(0.35f)> startEndhlAlpha1;
    engine::Fresh<float, engine::Real(0.25f)> startEndhlTime1;
    engine::Fresh<float, engine::Real(0.25f)> startEndhlDelay2;
    engine::Fresh<float, engine::Real(0.35f)> startEndhlAlpha2;
    engine::Fresh<float, engine::Real(0.25f)> startEndhlTime2;
    bool useHyroscope = false;
    float hyroscopeSensitive = 0.3f;
    glm::vec2 hyroscopeBounds{-4.f, 4.f};
    engine::Fresh<glm::vec3, engine::Real(-0.3f), engine::Real(1.f), engine::Real(0.f)> _longPunchForce;
    engine::Fresh<glm::vec3, engine::Real(0.3f), engine::Real(-0.5f), engine::Real(0.f)> _normalPunchForce;
    engine::Fresh<float, engine::Real(0.5f)> _bounceDuration;
    engine::Fresh<float, engine::Real(1.2f)> _longBounceDuration;
    engine::Fresh<float, engine::Real(1.f)> _sfxVolumeAdjust;
    engine::Fresh<float, engine::Real(0.25f)> _sfxBirdJumpVolume;
    engine::Fresh<float, engine::Real(0.7f)> _minPitch;
    engine::Fresh<float, engine::Real(1.3f)> _maxPitch;
    engine::Fresh<float, engine::Real(0.3f)> _chirpFrequency;

    // The look's template and the scene's pieces of the rocket.
    engine::Ref<engine::GameObject> playerPrefab;
    engine::Ref<engine::Transform> scalePart;
    // The rocket's glow, highlight and start/end highlight sprites: headless keeps their alphas.
    engine::Fresh<bool, true> hasStartEndHighlight;
    engine::Fresh<float> glowRenderAlpha;
    engine::Fresh<float> highlightRenderAlpha;
    engine::Fresh<float> startEndhlRenderAlpha;
    engine::Ref<engine::ParticleSystem> longJumpTrail;
    engine::Ref<engine::GameObject> longJumpEndingVFX;
    engine::Ref<engine::Transform> flyingPlatform;
    // The looks the shop offers, by item index; empty: playerPrefab for every item.
    std::vector<engine::Ref<engine::GameObject>> skinPrefabs;

    engine::Fresh<BallStates, BallStates::Alive> State;
    engine::Fresh<float> distance;
    engine::Fresh<float, engine::Real(-1.f)> curLongJumpTime;
    engine::Fresh<std::vector<engine::Ref<SnakeBody>>> bodyParts;

    SnakeMovement() = default;
    // Scene values only; the copy's run state starts fresh.
    SnakeMovement(const SnakeMovement& other);

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

    void Start() override;
    void Update() override;

    void StartGame(bool useRocket);
    void EnableBall();
    void DisableBall();
    void RespawnBall(float lowestBalloonHeight);
    void OnBounce(bool pIsLong, bool pRevive);
    void BounceTween(bool pIsLong, float longJumpDuration);
    void RocketSkill(bool isUsedFromBoosterPowerup);
    void SetSkin(int pId, bool pOnStart);
    bool IsInLongJump() const { return curLongJumpTime > 0.f; }
    bool IsPunching() const { return bounceTween.running; }
    void ReviveBall(bool useRocket);
    void SetBallDeadState() { State = BallStates::Dead; }
    void SetBallAliveState() { State = BallStates::Alive; }
    void Started() { _atStart = false; }
    void PauseBall() {}
    void UseRocketFromInvulnerabilityBooster(bool isOn, float boostDuration);

    // Drag steering, as the touch-gesture input raises it (public for scripted players).
    void OnTouchStart(glm::vec2 screenPosition);
    void OnTouchHeld(glm::vec2 screenPosition, glm::vec2 deltaPosition);

    glm::vec3 Velocity() const { return curVelocity; }
    void SetVelocity(const glm::vec3& v) { curVelocity = v; }
    glm::vec3 TargetPosition() const { return targetPos; }
    bool AtStart() const { return _atStart; }
    glm::vec2 NormalizedPos() const { return _normalizedPos; }
    glm::vec2 TouchEndPosition() const { return _touchEndPosition; }
    engine::Transform* PlayerTransform() const { return playerTransform.Get(); }
    RollJumpMinigameInstance* Run() const { return _minigameInstance.Get(); }

private:
    void UpdateLookScale(float dt);
    void UpdateFades(float dt);

    // Up to alpha over `time` after `delay`, then back to 0 over `time`.
    struct Fade {
        float delay = 0.f, alpha = 0.f, time = 0.f, elapsed = 0.f;
        bool running = false;
        float Advance(float dt);
    };
    engine::Fresh<Fade> _glowFade, _highlightFade, _startEndFade1, _startEndFade2;

    engine::Fresh<bool, true> _atStart;
    engine::Fresh<bool, true> isInGravity;
    engine::Fresh<glm::vec3> curVelocity;
    engine::Fresh<glm::vec3> curPos;
    engine::Fresh<glm::vec3> targetPos;
    engine::Fresh<glm::vec3> targetPosVel;
    engine::Fresh<glm::vec3> scaledGravity;
    engine::Fresh<double> lowGravityTime;
    engine::Fresh<float> startYPos;
    engine::Fresh<Punch> bounceTween;
    // Scale back to rest after a long jump.
    engine::Fresh<float> _scaleBackLeft;
    engine::Fresh<glm::vec3, engine::Real(1.f)> _scaleBackFrom;
    // The look's scale without the punch: the punch swings about it and ends on it.
    engine::Fresh<glm::vec3, engine::Real(1.f)> _restScale;
    engine::Fresh<engine::Ref<engine::GameObject>> curSkin;
    engine::Fresh<engine::Ref<engine::Transform>> playerTransform;
    engine::Fresh<engine::Ref<engine::Animator>> _playerAnimator;
    engine::Fresh<glm::vec2, engine::Real(0.5f), engine::Real(0.f)> _normalizedPos;
    engine::Fresh<glm::vec2, engine::Real(0.f), engine::Real(0.f)> _touchStartPosition;
    engine::Fresh<glm::vec2, engine::Real(0.5f), engine::Real(0.f)> _touchEndPosition;
    engine::Fresh<engine::Ref<engine::Camera>> _mainCameraRef;
    engine::Fresh<engine::Ref<RollJumpMinigameInstance>> _minigameInstance;
    engine::Fresh<rx::CompositeDisposable> _touches;
};

// A trailing body part: follows the head (or the part before it) with damped smoothing.
class SnakeBody : public engine::Component {
public:
    float overTime = 0.5f;
    float maxDistance = 1.8f;
    engine::Ref<engine::GameObject> destroyVFX;
    int index = 0;

    void Start() override;
    void Update() override;
    void DestroyPart(const std::function<void()>& endCallback);
    void RefreshPart(int newID) { index = newID; }
    void ApplyBounce(float delay);

private:
    engine::Ref<engine::Transform> _head;
    glm::vec3 _velocity{0.f};
    float _smoothTime = 0.5f;
    float _growLeft = 0.f, _growDelay = 0.f;
    float _bounceDelay = 0.f;
    Punch _bounce;
};

} // namespace RollJumpGame
