#pragma once
// DunkMaster's ball character and what it meets: the floating drag control, running, the
// springboard's throw, the air steering, baskets and the swoosh streak, the rim and the
// backboard; the springboard; and the loose balls that the character pushes and the walls bounce.

#include "engine/anim/Animator.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/rx/Disposable.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/dunkmaster/DunkMasterRun.h"
#include "minigames/dunkmaster/DunkMasterSettings.h"
#include "services/SoundRegistry.h"

#include <glm/glm.hpp>

#include <array>
#include <tuple>
#include <vector>

namespace engine {
class ParticleSystem;
class Renderer;
class Rigidbody;
class SphereCollider;
} // namespace engine

namespace DunkMaster {

class TailPartController;

// The layers the character and the balls test, looked up once per scene.
struct CourtLayers {
    int player = -1, ball = -1, hoop = -1, hoopShield = -1, hoopScore = -1;
    int floor = 0, wall = -1;
    static CourtLayers Lookup();
};

// A basket's points for a swoosh streak of `streak` (0: the rim was touched).
int BasketValue(int streak, int pointsPerBasket, int swooshAdditivePoints, int maximumPointsNoRim);

class PlayerController : public ExtendedComponent,
                         public MinigameCommons::IDependency,
                         public engine::ICollisionHandler {
public:
    static constexpr bool CopyStartsFresh = true;
    static inline engine::Ref<PlayerController> instance;
    static constexpr std::string_view BackboardTargetName = "BackboardTarget";
    static constexpr std::string_view PreScoreTriggerName = "PreScoreTrigger";
    static constexpr std::string_view ScoreTriggerName = "ScoreTrigger";

    enum class State { S_Pickup = 0, S_Score = 1 };

    struct Data {
        bool isPlayer = true;
        // The run, the throw and the air steering, as the game's settings give them (the
        // marker's distance in it is the marker's).
        DunkMasterSettings::Player settings;
        engine::Ref<engine::Animator> playerAnimatorController;
        engine::Ref<engine::SphereCollider> sphereCollider;
        // The part that turns to face the running direction (the body itself never turns).
        engine::Ref<engine::Transform> lookRoot;
        // The streak effects for a streak of 1, 2 and 3 or more.
        std::array<engine::Ref<engine::ParticleSystem>, 3> perfectsVFXs;
        float sfxRunningVolume = 0.85f, sfxRunningPitch = 1.f;
        SoundRegistryBind soundBallBounce, soundBallRun, soundBallFire01, soundBallFire02, soundBallFire03,
            soundScoreSwoosh, soundScoreNormal, soundHoopRim, soundHoopBackboard, soundSpringBoardBounce;

        // The tail, emote and pickup members of the scene's optional players.
        engine::Ref<engine::Renderer> playerRenderer;
        glm::vec2 maxTailRanges{5.f, 10.f};
        // An object template carrying a UI text, shown at the character's screen point.
        engine::Ref<engine::GameObject> scoreTextPrefab;
        // Set by the scene (the settings files hold no colours).
        engine::Color scoreGotColor = engine::Color::White(), scoreLostColor = engine::Color::White();
        std::vector<engine::Ref<TailPartController>> parts;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("isPlayer", &Data::isPlayer), JsonMember("settings", &Data::settings),
                                   JsonMember("sfxRunningVolume", &Data::sfxRunningVolume),
                                   JsonMember("sfxRunningPitch", &Data::sfxRunningPitch),
                                   JsonMember("maxTailRanges", &Data::maxTailRanges));
        }
    };
    Data data;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // The drag control's three handlers (screen pixels).
    void OnTouchStart(glm::vec2 position);
    void OnTouchHeld(glm::vec2 position);
    void OnTouchUp();

    void UpdateInput();
    void UpdateMovement();
    void UpdateAnimation();
    void PlayFootstepSound();
    // The springboard's throw.
    void OnJump();

    float DirectionAngle() const { return run_.directionAngle; }
    void SetDirectionAngle(float degrees) { run_.directionAngle = degrees; }
    engine::Rigidbody* Body() { return run_.playerRigidbody.Get(); }
    bool IsJumping() const { return run_.isJumping; }
    // Puts the character in the air or on the ground without a throw or a landing, for a
    // scripted set-up; nothing else about the throw changes.
    void SetJumping(bool jumping) { run_.isJumping = jumping; }
    // The anchor of the drag control and the direction it gives (smoothed: MoveDirection).
    glm::vec2 StartTouch() const { return run_.startTouch; }
    glm::vec3 TargetMoveDirection() const { return run_.targetMoveDirection; }
    glm::vec3 MoveDirection() const { return run_.moveDirection; }
    // The swooshes in a row; the throw's ground direction times the run speed.
    int HoopPerfectsCount() const { return run_.hoopPerfectsCount; }
    glm::vec3 JumpVelocity() const { return run_.jumpVel; }
    bool HasBeenScored() const { return run_.isHasBeenScored; }
    State CurrentState() const { return run_.state; }
    bool IsEmoteActive() const { return run_.isEmoteActive; }
    // The basket value of the current streak.
    int CurrentBasketValue() const;

    void SwitchToState(State newState);
    void CreateScoreText(int score);
    void PlayAddPartAnimation();
    engine::Routine HideEmote();

private:
    bool Playing() const;
    void SetStreakEffects(int streak);
    void OnBasket();

    struct Run {
        glm::vec3 moveDirection{0.f};
        glm::vec3 targetMoveDirection{0.f};
        bool isJumping = false;
        glm::vec2 startTouch{0.f};
        float directionAngle = 0.f;
        bool justTouched = false;
        bool isHoopTouched = false;
        int hoopPerfectsCount = 0;
        glm::vec3 jumpVel{0.f};
        glm::vec3 lastLookingVector{0.f, 0.f, 1.f};
        bool isHasBeenScored = false, isBackboardTargetHit = false, isOverHoop = false;
        bool isRunning = false;
        State state = State::S_Pickup;
        int maxTailThreshold = 0;
        bool isEmoteActive = false;
        bool addPartTween = false;
        engine::Ref<engine::Rigidbody> playerRigidbody;
        engine::Ref<GameController> gameManager;
        CourtLayers layers;
        rx::CompositeDisposable touches;
        Punch addPartPunch;
        glm::vec3 rendererRestScale{1.f};
        glm::vec3 velocityDirection{0.f};
    };
    engine::Fresh<Run> run_;
    static const int BlendId, JumpingId, VelYId;
};

// The springboard: a player entering it is thrown, a body on the floor layer is tossed up.
class ThrowTriggerController : public engine::Component, public engine::ICollisionHandler {
public:
    static constexpr bool CopyStartsFresh = true;
    // Scene pieces only: nothing here is read from a file.
    struct Data {
        // The springboard's bounce, punched on each throw.
        engine::Ref<engine::Transform> tweenAnimation;
        engine::Ref<engine::Animator> springboardAnimator;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    int Throws() const { return run_.throws; }

private:
    struct Run {
        CourtLayers layers;
        Punch bounce;
        glm::vec3 restScale{1.f};
        int throws = 0;
    };
    engine::Fresh<Run> run_;
    static const int BounceId;
};

// A loose ball: pushed by the character, bounced up by the walls.
class BallController : public engine::Component, public engine::ICollisionHandler {
public:
    static constexpr bool CopyStartsFresh = true;
    struct Data {
        // The wall's bounce, as the game's settings give it.
        DunkMasterSettings::Balls settings;
        engine::Ref<engine::Renderer> renderer;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("settings", &Data::settings));
        }
    };
    Data data;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void PlayBounceAnimation(float force, float duration);
    bool IsBouncing() const { return run_.bounceTween.running; }
    // False while its bounce plays: the character cannot push it then.
    bool IsValidForAffecting() const { return run_.isValidForAffecting; }
    engine::Rigidbody* Body() const;

private:
    struct Run {
        bool isValidForAffecting = true;
        Punch bounceTween;
        CourtLayers layers;
        glm::vec3 restScale{1.f};
    };
    engine::Fresh<Run> run_;
};

} // namespace DunkMaster
