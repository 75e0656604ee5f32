#pragma once
// The ball: a body falling under the scene's gravity that bounces off whatever it touches with a
// fixed velocity, scores every platform it falls past, smashes a platform after falling past
// three without a bounce, loses an attempt on a danger segment and then blinks invincible, and
// falls through everything in meteor mode. Beside it the pickups standing on platforms.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collision.h"
#include "frame/Dependency.h"
#include "frame/ObjectPools.h"
#include "minigames/framework/MinigameContract.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {
class Animator;
class Collider;
class Material;
class Mesh;
class MeshFilter;
class ParticleSystem;
class Renderer;
class Rigidbody;
class Transform;
} // namespace engine

namespace DropDownGame {

class DropDownMinigameInstance;
class DropDownPlatform;
class ProtoSimpleScoring;
struct DropDownScoreTable;

// Physics layers the game tests by number.
constexpr int DangerLayer = 12;
constexpr int MeteorPickupLayer = 15;
constexpr int PointsPickupLayer = 16;

class DropDownBall : public engine::Component,
                     public MinigameCommons::IDependency,
                     public MinigameCommons::ITypeProvider,
                     public Minigames::Framework::IMinigameScoresEmitter,
                     public engine::ICollisionHandler {
public:
    static constexpr float BounceWindow = 0.2f;
    static constexpr float DamageFreezeDelay = 0.075f;

    engine::Ref<engine::Rigidbody> m_rigidBody;
    engine::Ref<DropDownMinigameInstance> m_gameManager;
    engine::Ref<ProtoSimpleScoring> m_scoreManager;
    std::shared_ptr<const DropDownScoreTable> m_scoreTable;
    int m_platformScore = 0;
    glm::vec3 m_maxVelocity{0.f, 12.f, 0.f};
    bool m_bouncing = false;
    int m_smashCounter = 0;
    bool m_smashModeOn = false;
    int m_smashThreshold = 3;
    int m_meteorCounter = 0;
    bool m_meteorModeOn = false;
    int m_meteorPowerupThreshold = 10;
    int m_meteorPickupThreshold = 10;
    int m_meteorThreshold = 0;
    glm::vec3 m_meteorStr{0.f, -10.f, 0.f}, m_meteorPos{0.f};
    bool m_invincibilityOn = false;
    float m_invincibilityDuration = 3.f;
    float m_blinkDuration = 0.1f;
    engine::Ref<engine::GameObject> skeleton;
    engine::Ref<engine::ParticleSystem> m_smashParticle;
    engine::Ref<engine::GameObject> m_destroyParticle;
    engine::Ref<engine::GameObject> m_scoreBoostParticle;
    engine::Ref<PoolableEffect> m_bounceParticle;
    engine::Ref<engine::GameObject> m_damageParticle;
    engine::Ref<engine::ParticleSystem> m_meteorParticle;
    engine::Ref<engine::Material> m_baseMat;
    engine::Ref<engine::Renderer> m_renderer;
    engine::Ref<engine::Material> m_damageMat;
    glm::vec3 _positionBeforeDeath{0.f};
    engine::Ref<engine::Animator> m_animator;
    engine::Ref<engine::Rigidbody> m_rotationRigidbody;
    glm::vec3 m_targetRot{0.f};
    glm::vec3 m_rotationMin{-1.f}, m_rotationMax{1.f};
    float m_torqueMod = 2.f;
    float m_torqueModFall = 180.f;
    float m_baseAngularDrag = 1.f;
    float m_angularDragMod = 0.9f;
    engine::Ref<engine::Transform> _transformRoot;
    engine::Ref<engine::Collider> _ballCollider;
    bool _isMeteorModeFromBoosterUse = false;
    int ballLayer = 0, platformLayer = 0;

    bool Paused() const { return _paused; }
    void SetPaused(bool paused) { _paused = paused; }

    // IDependency, ITypeProvider
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

    // IMinigameScoresEmitter
    bool IsMultiplierNeeded() const override { return false; }
    glm::vec3 GetEmitWorldPosition() const override;
    std::string GetEmitterType() const override { return "player"; }

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override { Dispose(); }
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;

    void OnPlatformClear(DropDownPlatform* platform);
    void Bounce(engine::Transform* parentHit);
    void BounceReset();
    void SmashMode();
    void SmashReset();
    void DragUpdate();
    void MeteorPickup(bool usedFromBooster);
    void MeteorPowerup();
    void MeteorMode(float particleScale);
    void MeteorReset();
    void Strike();
    // The end event of the damage animation; every respawn calls it too.
    void DamageAnimComplete();
    void StartInvincibility();
    void StopInvincibility() { m_invincibilityOn = false; }
    void DestroyBall();
    void RespawnBall();
    void ScoreBoost(bool boostOn);
    void ScoreUpdate();
    void StrikeUpdate();

    // The bounce window's layer switch is still in force.
    bool CollisionWindowOpen() const { return _collisionRoutine.IsRunning(); }

private:
    // The routines run on the instance, so that hiding the ball (a pause, its destruction) does
    // not stop them; only Dispose does.
    engine::Component* RoutineHost();
    engine::Routine DetectCollision(float delayCheck);
    engine::Routine DamageBounce(float waitTime);
    engine::Routine Invincibility(float waitTime);
    engine::Routine Blink(float waitTime);
    void SetRendererShown(bool shown);

    bool _paused = false;
    // The strike's throw, given at the next physics step, as impulses are, so that
    // the bounce of the same contact does not overwrite it.
    glm::vec3 _pendingImpulse{0.f};
    // Reads null once the scene's pool is gone.
    engine::Ref<EffectsPool> _effectsPool;
    engine::RoutineHandle _collisionRoutine, _damageRoutine, _invincibilityRoutine, _blinkRoutine;
};

// The ball's look: it rides on the ball and takes the turn of the ball's spin body, which the
// physics holds where it was made.
class DropDownSpinLook : public engine::Component {
public:
    engine::Ref<engine::Transform> spin;
    void LateUpdate() override;
};

class DropDownPickupObject : public engine::Component {
public:
    enum class m_pickupType { Points = 0, Powerup = 1 };
    enum class m_scoreType { None = 0, Small = 1, Large = 2 };

    m_pickupType pickupType = m_pickupType::Points;
    engine::Ref<PoolableEffect> m_collectedVFX;
    engine::Ref<engine::GameObject> m_meshObject;
    bool m_collected = false;
    std::shared_ptr<const DropDownScoreTable> m_scoreTable;
    m_scoreType scoreType = m_scoreType::Small;
    int m_pickupScore = 0;
    std::vector<engine::Ref<engine::Mesh>> _altMeshes;
    engine::Ref<engine::MeshFilter> _baseMesh;
    float _sfxPickupVolume = 0.6f;

    void Start() override;
    void OnEnable() override;
    void Collected(DropDownBall* pBall, EffectsPool* pEffectsPool);

private:
    engine::Collider* OwnCollider() const;
};

} // namespace DropDownGame
