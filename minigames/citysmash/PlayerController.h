#pragma once
// CitySmash's shooter: the goose with its firework launcher, which fires while the player holds
// the screen and moves between its shooting pose and its starting pose; the fireworks, which
// bounce off walls with a random deflection, home in on the nearest building every few wall
// bounces and burst after a set number of contacts; each firework's drawn look; and the goose's
// lowered and raised stance.

#include "engine/core/Fresh.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Gradient.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collision.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "frame/ObjectPools.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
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

    // Scene settings.
    float _ballImpulse = 14.f;
    float _ballSpawnDelay = 0.3f;
    engine::Ref<SimpleTemplatesPool> _ballPrefab;
    float _lastBallSpeedIncrease = 1.15f;
    PlayerPositions _playerPosition;
    float _platformChangeTime = 1.f;
    float _gooseAppearTime = 1.f;
    float _gooseAppearDelay = 0.4f;
    // The launcher's object gives the direction fireworks leave in (the player's own without it).
    engine::Ref<engine::Animator> _gooseAnimator, _bazookaAnimator;
    engine::Ref<engine::GameObject> _spawnPosObject;
    float _shootSpeed = 1.f;
    // Optional: its length over the shooting speed is the time between two fireworks.
    float _animClipShootLength = 0.f;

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
    void StoreMinigameManagerReference(Minigames::Framework::MinigameManager* manager) { _minigameManager = manager; }

    const PlayerPositions& PlayerPosition() const { return _playerPosition; }
    float PlatformChangeTime() const { return _platformChangeTime; }
    float GooseAppearTime() const { return _gooseAppearTime; }
    float BallImpulse() const { return _ballImpulse; }
    bool CanSpawnBalls() const { return _canSpawnBalls; }
    void SetCanSpawnBalls(bool can) { _canSpawnBalls = can; }
    bool IsPressing() const { return _isPressing; }
    bool IsFiring() const { return _spawnBallsCorr.IsRunning(); }
    const glm::vec3& SpawnPos() const { return _spawnPos; }
    float BallSpawnDelay() const { return _ballSpawnDelay; }
    int FireworksFired() const { return _fired; }
    float StartingYPos() const { return _playerStartingYPos; }

private:
    void SetBoth(int id, bool value);
    void TriggerBoth(int id);
    void FireOne();

    glm::vec3 _spawnPos{0.f};
    engine::RoutineHandle _spawnBallsCorr;
    bool _canSpawnBalls = false;
    engine::Ref<BallBehaviour> _lastBall;
    bool _isPressing = false;
    float _playerStartingYPos = 0.f;
    float _playerStartingXAngle = 0.f;
    Minigames::Framework::MinigameManager* _minigameManager = nullptr;
    engine::Ref<GameManager> _gameManager;
    PoseTween _tween;
    int _fired = 0;
};

// The launcher's aiming sway, part of its idle animation: its yaw swings `amplitude` degrees to
// each side of its rest over `period` seconds of game time.
class LauncherSway : public engine::Component {
public:
    float amplitude = 35.f;
    float period = 2.3f;

    void Start() override { _rest = GetTransform()->LocalEulerAngles(); }
    void Update() override;

private:
    glm::vec3 _rest{0.f};
    float _time = 0.f;
};

class GooseController : public engine::Component {
public:
    static inline engine::Ref<GooseController> Instance;
    static const int _animIdleLowered;

    engine::Ref<engine::Animator> _gooseAnimator, _rocketAnimator;

    void Awake() override { Instance = this; }
    void Start() override;

    void DeactivateBeam();
    void ActivateBeam();
    engine::Routine ResetGooseCorr();
    void ResetGoose();
    bool IsLowered() const { return _lowered; }

private:
    float _transitionTime = 1.f;
    bool _lowered = false;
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

    int _maxNumberOfBounces = 8;
    float _additionalAngleOnBounce = 20.f;
    engine::Ref<PoolableEffect> _bounceVfxPrefab;
    bool _autoAimAtBuildings = true;
    int _numberOfBouncesForAutoAim = 4;
    engine::Ref<engine::MeshRenderer> _meshRenderer;
    engine::Ref<engine::ParticleSystem> _trailParticle;
    engine::Ref<PoolableEffect> ballDestroyVfxPrefab;
    engine::Ref<engine::Rigidbody> _rb;
    float _sfxTrailVolume = 0.15f;

    BallBehaviour() = default;
    BallBehaviour(const BallBehaviour& other);

    void Awake() override;
    void Update() override;
    void OnCreateFromPool() override;
    void OnReturnToPool() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerExit(engine::Collider* other) override;

    engine::Rigidbody* Rb() const { return _rb.Get(); }
    void StrikeRicochet();
    void ForceExplode();
    // The burst: trail stopped, mesh hidden, still; gone a second later.
    void Destroy();
    void DestroySelf();

    bool Exists() const { return _exists; }
    bool HasBurst() const { return _burst; }
    int BounceCount() const { return _bounceCount; }
    int AutoAimBounceCount() const { return _autoAimBounceCount; }
    engine::Transform* NearestBuilding() const { return _nearestBuilding.Get(); }
    // Turns the velocity as a wall bounce does: homing, else the random deflection about the
    // vertical for the contact's normal.
    void WallBounce(const glm::vec3& normal);
    void Deflect(const glm::vec3& normal);
    bool Home();

private:
    void FaceVelocity();
    void PlayEffect(PoolableEffect* effect, const glm::vec3& at) const;

    engine::Fresh<int> _bounceCount;
    engine::Fresh<int> _autoAimBounceCount;
    engine::Fresh<engine::Ref<engine::Transform>> _nearestBuilding;
    engine::Fresh<engine::Ref<GameManager>> _gameManager;
    engine::Fresh<engine::Ref<FireWorkConstructor>> _constructor;
    engine::Fresh<engine::Ref<PoolableEffect>> _templateDestroyVfx;
    engine::Fresh<int, 8> _spawnLayer;
    engine::Fresh<bool> _exists;
    engine::Fresh<bool> _burst;
    engine::Fresh<float> _destroyTimeLeft;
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
    engine::Ref<engine::MeshFilter> _targetMesh;
    engine::Ref<engine::GameObject> _targetVFX;
    engine::Ref<engine::ParticleSystem> _targetPS;
    std::vector<FireWorkType> _fireworkTypes;
    engine::Ref<BallBehaviour> _ball;

    // Draws a type for a new firework: launch effect, mesh, trail colours and burst effect.
    void Construct();
    int LastType() const { return _lastType; }
    const engine::Gradient* ChosenGradient() const { return _gradient; }

private:
    const engine::Gradient* _gradient = nullptr;
    int _lastType = -1;
};

} // namespace CitySmash
