#pragma once
// RollJump's ball (a bird look on a scene object): falls under its own gravity, is thrown up by
// platforms, follows the player's drag (or tilt) sideways, holds the rocket long jump, the
// fall-out test and the respawn placement.

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/rx/Disposable.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/framework/SettingsFile.h"
#include "minigames/rolljump/RollJumpMotion.h"

#include <glm/glm.hpp>

#include <functional>
#include <tuple>
#include <vector>

namespace RollJumpGame {

class RollJumpMinigameInstance;
class PlatformController;
// Needed ahead of its definition because bodyParts, inside SnakeMovement, already names the type.
class SnakeBody;

// Pause is 0, the value a zero-initialised state would hold, so State below has to name Alive as
// its start.
enum class BallStates { Pause = 0, Alive = 1, Dead = 2, Respawning = 3 };

class SnakeMovement : public ExtendedComponent,
                      public MinigameCommons::IDependency,
                      public MinigameCommons::ITypeProvider {
public:
    static constexpr float FallOutDistance = 9.f;
    static constexpr float ApexHangSeconds = 0.5f;

    struct Data {
        float bounceForce = 10.f;
        float bounceOnStart = 5.f;
        float longJumpForce = 10.f;
        float longJumpTime = 3.f;
        glm::vec3 longJumpScale{1.f};
        float longJumpScaleTransition = 0.3f;
        glm::vec3 gravity{0.f, -9.87f, 0.f};
        float posDamping = 0.1f;
        float longJumpScoreThreshold = 3.f;
        // The rocket's glow, highlight and start/end highlight fades.
        float glowAlpha = 1.f;
        float glowTime = 0.25f;
        float highlightAlpha = 0.35f;
        float highlightTime = 0.25f;
        float startEndhlDelay1 = 0.25f;
        float startEndhlAlpha1 = 0.35f;
        float startEndhlTime1 = 0.25f;
        float startEndhlDelay2 = 0.25f;
        float startEndhlAlpha2 = 0.35f;
        float startEndhlTime2 = 0.25f;
        bool hasStartEndHighlight = true;
        bool useHyroscope = false;
        float hyroscopeSensitive = 0.3f;
        glm::vec2 hyroscopeBounds{-4.f, 4.f};
        glm::vec3 longPunchForce{-0.3f, 1.f, 0.f};
        glm::vec3 normalPunchForce{0.3f, -0.5f, 0.f};
        float bounceDuration = 0.5f;
        float longBounceDuration = 1.2f;
        float sfxVolumeAdjust = 1.f;
        float sfxBirdJumpVolume = 0.25f;
        float minPitch = 0.7f;
        float maxPitch = 1.3f;
        float chirpFrequency = 0.3f;

        // The look's template and the scene's pieces of the rocket; scalePart follows the skin.
        engine::Ref<engine::GameObject> playerPrefab;
        engine::Ref<engine::Transform> scalePart;
        engine::Ref<engine::ParticleSystem> longJumpTrail;
        engine::Ref<engine::GameObject> longJumpEndingVFX;
        engine::Ref<engine::Transform> flyingPlatform;
        // The looks the shop offers, by item index; empty: playerPrefab for every item.
        std::vector<engine::Ref<engine::GameObject>> skinPrefabs;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("bounceForce", &Data::bounceForce), JsonMember("bounceOnStart", &Data::bounceOnStart),
                JsonMember("longJumpForce", &Data::longJumpForce), JsonMember("longJumpTime", &Data::longJumpTime),
                JsonMember("longJumpScale", &Data::longJumpScale),
                JsonMember("longJumpScaleTransition", &Data::longJumpScaleTransition),
                JsonMember("gravity", &Data::gravity), JsonMember("posDamping", &Data::posDamping),
                JsonMember("longJumpScoreThreshold", &Data::longJumpScoreThreshold),
                JsonMember("glowAlpha", &Data::glowAlpha), JsonMember("glowTime", &Data::glowTime),
                JsonMember("highlightAlpha", &Data::highlightAlpha), JsonMember("highlightTime", &Data::highlightTime),
                JsonMember("startEndhlDelay1", &Data::startEndhlDelay1),
                JsonMember("startEndhlAlpha1", &Data::startEndhlAlpha1),
                JsonMember("startEndhlTime1", &Data::startEndhlTime1),
                JsonMember("startEndhlDelay2", &Data::startEndhlDelay2),
                JsonMember("startEndhlAlpha2", &Data::startEndhlAlpha2),
                JsonMember("startEndhlTime2", &Data::startEndhlTime2),
                JsonMember("hasStartEndHighlight", &Data::hasStartEndHighlight),
                JsonMember("useHyroscope", &Data::useHyroscope),
                JsonMember("hyroscopeSensitive", &Data::hyroscopeSensitive),
                JsonMember("hyroscopeBounds", &Data::hyroscopeBounds),
                JsonMember("longPunchForce", &Data::longPunchForce),
                JsonMember("normalPunchForce", &Data::normalPunchForce),
                JsonMember("bounceDuration", &Data::bounceDuration),
                JsonMember("longBounceDuration", &Data::longBounceDuration),
                JsonMember("sfxVolumeAdjust", &Data::sfxVolumeAdjust),
                JsonMember("sfxBirdJumpVolume", &Data::sfxBirdJumpVolume), JsonMember("minPitch", &Data::minPitch),
                JsonMember("maxPitch", &Data::maxPitch), JsonMember("chirpFrequency", &Data::chirpFrequency));
        }
    };
    Data data;

    // Has to be spelled out, because declaring the copy constructor below removes the implicit
    // default one.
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
    bool IsInLongJump() const { return run_.curLongJumpTime > 0.f; }
    bool IsPunching() const { return run_.bounceTween.running; }
    void ReviveBall(bool useRocket);
    void SetBallDeadState() { run_.state = BallStates::Dead; }
    void SetBallAliveState() { run_.state = BallStates::Alive; }
    void Started() { run_.atStart = false; }
    void PauseBall() {}
    void UseRocketFromInvulnerabilityBooster(bool isOn, float boostDuration);

    // Drag steering, as the touch-gesture input raises it (public for scripted players).
    void OnTouchStart(glm::vec2 screenPosition);
    void OnTouchHeld(glm::vec2 screenPosition, glm::vec2 deltaPosition);

    BallStates State() const { return run_.state; }
    // The highest climb above the start of this run.
    float Distance() const { return run_.distance; }
    glm::vec3 Velocity() const { return run_.curVelocity; }
    void SetVelocity(const glm::vec3& v) { run_.curVelocity = v; }
    glm::vec3 TargetPosition() const { return run_.targetPos; }
    bool AtStart() const { return run_.atStart; }
    glm::vec2 NormalizedPos() const { return run_.normalizedPos; }
    glm::vec2 TouchEndPosition() const { return run_.touchEndPosition; }
    engine::Transform* PlayerTransform() const { return run_.playerTransform.Get(); }
    RollJumpMinigameInstance* Instance() const { return run_.minigameInstance.Get(); }
    // The glow, highlight and start/end highlight sprites' alphas: headless keeps them here.
    const std::vector<engine::Ref<SnakeBody>>& BodyParts() const { return run_.bodyParts; }
    float GlowRenderAlpha() const { return run_.glowRenderAlpha; }
    float HighlightRenderAlpha() const { return run_.highlightRenderAlpha; }
    float StartEndRenderAlpha() const { return run_.startEndhlRenderAlpha; }

private:
    void UpdateLookScale(float dt);
    void UpdateFades(float dt);

    // Up to alpha over `time` after `delay`, then back to 0 over `time`.
    struct Fade {
        float delay = 0.f, alpha = 0.f, time = 0.f, elapsed = 0.f;
        bool running = false;
        float Advance(float dt);
    };

    struct Run {
        BallStates state = BallStates::Alive;
        float distance = 0.f;
        float curLongJumpTime = -1.f;
        std::vector<engine::Ref<SnakeBody>> bodyParts;
        float glowRenderAlpha = 0.f;
        float highlightRenderAlpha = 0.f;
        float startEndhlRenderAlpha = 0.f;
        Fade glowFade, highlightFade, startEndFade1, startEndFade2;
        bool atStart = true;
        bool isInGravity = true;
        glm::vec3 curVelocity{0.f};
        glm::vec3 curPos{0.f};
        glm::vec3 targetPos{0.f};
        glm::vec3 targetPosVel{0.f};
        glm::vec3 scaledGravity{0.f};
        double lowGravityTime = 0.0;
        float startYPos = 0.f;
        Punch bounceTween;
        // Scale back to rest after a long jump.
        float scaleBackLeft = 0.f;
        glm::vec3 scaleBackFrom{1.f};
        // The look's scale without the punch: the punch swings about it and ends on it.
        glm::vec3 restScale{1.f};
        engine::Ref<engine::GameObject> curSkin;
        engine::Ref<engine::Transform> playerTransform;
        engine::Ref<engine::Animator> playerAnimator;
        glm::vec2 normalizedPos{0.5f, 0.f};
        glm::vec2 touchStartPosition{0.f, 0.f};
        glm::vec2 touchEndPosition{0.5f, 0.f};
        engine::Ref<engine::Camera> mainCameraRef;
        engine::Ref<RollJumpMinigameInstance> minigameInstance;
        rx::CompositeDisposable touches;
    };
    engine::Fresh<Run> run_;
};

// A trailing body part: follows the head (or the part before it) with damped smoothing.
class SnakeBody : public engine::Component {
public:
    struct Data {
        float overTime = 0.5f;
        float maxDistance = 1.8f;
        engine::Ref<engine::GameObject> destroyVFX;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("overTime", &Data::overTime),
                                   JsonMember("maxDistance", &Data::maxDistance));
        }
    };
    Data data;
    int index = 0;

    void Start() override;
    void Update() override;
    // The callback comes by const reference, so calling it after this method has returned takes a
    // copy of it.
    void DestroyPart(const std::function<void()>& endCallback);
    // Only the index changes here. The transform being followed stays the same until something
    // else sets it.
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
