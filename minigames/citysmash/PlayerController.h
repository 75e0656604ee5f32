#pragma once
// CitySmash's shooter: the goose with its firework launcher, which fires while the player holds
// the screen and moves between its shooting pose and its starting pose; the fireworks, which
// bounce off walls with a random deflection, home in on the nearest building every few wall
// bounces and burst after a set number of contacts; each firework's drawn look; and the goose's
// lowered and raised stance.

#include "engine/anim/Animator.h"
#include "engine/anim/Gradient.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collision.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "frame/ObjectPools.h"
#include "minigames/citysmash/CitySmashSettings.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace engine {
class Rigidbody;
}
namespace Minigames::Framework {
class MinigameManager;
}

namespace CitySmash {

class GameManager;
class BallBehaviour;

struct PlayerPositions {
    glm::vec3 Position{0.f};
    // Euler degrees.
    glm::vec3 Angle{0.f};
};

// A position and Euler rotation eased from where they stood to a target over a duration of game
// time, advanced by its owner's frame.
struct PoseTween {
    glm::vec3 fromPosition{0.f}, toPosition{0.f};
    glm::vec3 fromAngles{0.f}, toAngles{0.f};
    float duration = 0.f, elapsed = 0.f;
    bool position = false, rotation = false;

    bool Running() const { return position || rotation; }
    // Writes the pose after `dt` more seconds; the last step lands on the targets.
    void Advance(engine::Transform& transform, float dt);
};

class PlayerController : public engine::Component {
public:
    static inline engine::Ref<PlayerController> Instance;
    static const int IsShootingId, GameOverId, HitId, RoundCompleteId, ShootSpeedId;

    struct Data {
        // The impulse, the time between two fireworks (set again at Start from the shooting
        // clip, when there is one), the poses and their timings, as the game's settings give them.
        CitySmashPlayerSettings settings;
        engine::Ref<SimpleTemplatesPool> ballPrefab;
        engine::Ref<engine::Animator> gooseAnimator, bazookaAnimator;
        // The launcher's object gives the direction fireworks leave in (the player's own without it).
        engine::Ref<engine::GameObject> spawnPosObject;
        float shootSpeed = 1.f;
        // Optional: its length over the shooting speed is the time between two fireworks.
        float animClipShootLength = 0.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("settings", &Data::settings), JsonMember("shootSpeed", &Data::shootSpeed),
                                   JsonMember("animClipShootLength", &Data::animClipShootLength));
        }
    };
    Data data;

    PlayerController() = default;
    PlayerController(const PlayerController& other) = default;

    void Awake() override;
    void Start() override;
    void Update() override;

    void OnScreenPressed();
    void OnScreenReleased();
    engine::Routine SpawnBalls();
    void ActivatePlayer(bool isDeactiveBooster);
    void DeactivatePlayer(bool isDeactiveBooster);
    void Damaged();
    void GameOverAnim();
    void ResetPlayer();
    void MovePlayer();
    engine::Routine MovePlayerCorr();
    void StartApproach();
    void MovePlayerUp(bool isVictory);
    void OnNextLevel();
    engine::Routine OnDelayDueToTimescale(float duration, std::function<void()> onComplete);
    void StoreMinigameManagerReference(Minigames::Framework::MinigameManager* manager);

    PlayerPositions PlayerPosition() const { return {data.settings.shootingPosition, data.settings.shootingAngle}; }
    float PlatformChangeTime() const { return data.settings.platformChangeTime; }
    float GooseAppearTime() const { return data.settings.gooseAppearTime; }
    float BallImpulse() const { return data.settings.ballImpulse; }
    bool CanSpawnBalls() const { return run_.canSpawnBalls; }
    void SetCanSpawnBalls(bool can) { run_.canSpawnBalls = can; }
    bool IsPressing() const { return run_.isPressing; }
    bool IsFiring() const { return run_.spawnBallsCorr.IsRunning(); }
    const glm::vec3& SpawnPos() const { return run_.spawnPos; }
    float BallSpawnDelay() const { return data.settings.ballSpawnDelay; }
    int FireworksFired() const { return run_.fired; }
    float StartingYPos() const { return run_.playerStartingYPos; }

private:
    void SetBoth(int id, bool value);
    void TriggerBoth(int id);
    void FireOne();

    struct Run {
        glm::vec3 spawnPos{0.f};
        engine::RoutineHandle spawnBallsCorr;
        bool canSpawnBalls = false;
        engine::Ref<BallBehaviour> lastBall;
        bool isPressing = false;
        float playerStartingYPos = 0.f;
        float playerStartingXAngle = 0.f;
        engine::Ref<Minigames::Framework::MinigameManager> minigameManager;
        engine::Ref<GameManager> gameManager;
        PoseTween tween;
        int fired = 0;
    };
    engine::Fresh<Run> run_;
};

// The launcher's aiming sway, part of its idle animation: its yaw swings `amplitude` degrees to
// each side of its rest over `period` seconds of game time.
class LauncherSway : public engine::Component {
public:
    struct Data {
        float amplitude = 35.f;
        float period = 2.3f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("amplitude", &Data::amplitude), JsonMember("period", &Data::period));
        }
    };
    Data data;

    void Start() override { run_.rest = GetTransform()->LocalEulerAngles(); }
    void Update() override;

private:
    struct Run {
        glm::vec3 rest{0.f};
        float time = 0.f;
    };
    engine::Fresh<Run> run_;
};

class GooseController : public engine::Component {
public:
    static inline engine::Ref<GooseController> Instance;
    static const int _animIdleLowered;

    struct Data {
        engine::Ref<engine::Animator> gooseAnimator, rocketAnimator;
        float transitionTime = 1.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("transitionTime", &Data::transitionTime));
        }
    };
    Data data;

    void Awake() override { Instance = this; }
    void Start() override;

    void DeactivateBeam();
    void ActivateBeam();
    engine::Routine ResetGooseCorr();
    void ResetGoose();
    bool IsLowered() const { return run_.lowered; }

private:
    struct Run {
        bool lowered = false;
    };
    engine::Fresh<Run> run_;
};

class FireWorkConstructor;

// A firework: a pooled body that bounces and bursts. "Exists" is the time between its spawn and
// its return to the pool.
class BallBehaviour : public PoolableObject, public engine::ICollisionHandler {
public:
    static constexpr int OutOfSpawnLayer = 9;
    static constexpr int WallsLayer = 10;
    static constexpr int BurstLayer = 15;
    static constexpr glm::vec3 ParkingPlace{0.f, -50.f, 0.f};

    struct Data {
        int maxNumberOfBounces = 8;
        float additionalAngleOnBounce = 20.f;
        engine::Ref<PoolableEffect> bounceVfxPrefab;
        bool autoAimAtBuildings = true;
        int numberOfBouncesForAutoAim = 4;
        // Found on the object at Awake when the builder left them empty.
        engine::Ref<engine::MeshRenderer> meshRenderer;
        engine::Ref<engine::ParticleSystem> trailParticle;
        engine::Ref<PoolableEffect> ballDestroyVfxPrefab;
        engine::Ref<engine::Rigidbody> rb;
        float sfxTrailVolume = 0.15f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("maxNumberOfBounces", &Data::maxNumberOfBounces),
                                   JsonMember("additionalAngleOnBounce", &Data::additionalAngleOnBounce),
                                   JsonMember("autoAimAtBuildings", &Data::autoAimAtBuildings),
                                   JsonMember("numberOfBouncesForAutoAim", &Data::numberOfBouncesForAutoAim),
                                   JsonMember("sfxTrailVolume", &Data::sfxTrailVolume));
        }
    };
    Data data;

    BallBehaviour() = default;
    BallBehaviour(const BallBehaviour& other);

    void Awake() override;
    void Update() override;
    void OnCreateFromPool() override;
    void OnReturnToPool() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerExit(engine::Collider* other) override;

    engine::Rigidbody* Rb() const { return data.rb.Get(); }
    void StrikeRicochet();
    void ForceExplode();
    // The burst: trail stopped, mesh hidden, still; gone a second later.
    void Destroy();
    void DestroySelf();

    bool Exists() const { return run_.exists; }
    bool HasBurst() const { return run_.burst; }
    int BounceCount() const { return run_.bounceCount; }
    int AutoAimBounceCount() const { return run_.autoAimBounceCount; }
    engine::Transform* NearestBuilding() const { return run_.nearestBuilding.Get(); }
    // Turns the velocity as a wall bounce does: homing, else the random deflection about the
    // vertical for the contact's normal.
    void WallBounce(const glm::vec3& normal);
    void Deflect(const glm::vec3& normal);
    bool Home();

private:
    void FaceVelocity();
    void PlayEffect(PoolableEffect* effect, const glm::vec3& at) const;

    struct Run {
        int bounceCount = 0;
        int autoAimBounceCount = 0;
        engine::Ref<engine::Transform> nearestBuilding;
        engine::Ref<GameManager> gameManager;
        engine::Ref<FireWorkConstructor> constructor;
        engine::Ref<PoolableEffect> templateDestroyVfx;
        int spawnLayer = 8;
        bool exists = false;
        bool burst = false;
        float destroyTimeLeft = 0.f;
    };
    engine::Fresh<Run> run_;
};

// One firework look: its mesh, the trail's colour over lifetime and its two effects.
struct FireWorkType {
    engine::Ref<engine::Mesh> fireworkMesh;
    std::optional<engine::Gradient> fireworkGradient;
    engine::Ref<PoolableEffect> fireworkExplosionVFXPrefab;
    engine::Ref<PoolableEffect> fireworkLaunchVFXPrefab;
};

class FireWorkConstructor : public engine::Component {
public:
    // Scene pieces and looks only: nothing here is read from a file.
    struct Data {
        engine::Ref<engine::MeshFilter> targetMesh;
        engine::Ref<engine::GameObject> targetVFX;
        engine::Ref<engine::ParticleSystem> targetPS;
        std::vector<FireWorkType> fireworkTypes;
        engine::Ref<BallBehaviour> ball;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    // Draws a type for a new firework: launch effect, mesh, trail colours and burst effect.
    void Construct();
    int LastType() const { return run_.lastType; }
    const engine::Gradient* ChosenGradient() const { return run_.gradient; }

private:
    struct Run {
        const engine::Gradient* gradient = nullptr;
        int lastType = -1;
    };
    engine::Fresh<Run> run_;
};

} // namespace CitySmash
