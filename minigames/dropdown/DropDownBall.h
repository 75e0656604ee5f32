#pragma once
// The ball: a body falling under the scene's gravity that bounces off whatever it touches with a
// fixed velocity, scores every platform it falls past, smashes a platform after falling past
// three without a bounce, loses an attempt on a danger segment and then blinks invincible, and
// falls through everything in meteor mode. Beside it the pickups standing on platforms.

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collision.h"
#include "frame/Dependency.h"
#include "frame/ObjectPools.h"
#include "minigames/dropdown/DropDownSettings.h"
#include "minigames/framework/MinigameContract.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <string_view>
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

    struct Data {
        engine::Ref<engine::Rigidbody> m_rigidBody;
        engine::Ref<DropDownMinigameInstance> m_gameManager;
        engine::Ref<ProtoSimpleScoring> m_scoreManager;
        std::shared_ptr<const DropDownScoreTable> m_scoreTable;
        // The bounce speed, the meteor's throw and the spin's ranges and drags, as the game's
        // settings give them.
        DropDownSettings::Ball settings;
        int m_smashThreshold = 3;
        int m_meteorPowerupThreshold = 10;
        int m_meteorPickupThreshold = 10;
        glm::vec3 m_meteorPos{0.f};
        float m_invincibilityDuration = 3.f;
        float m_blinkDuration = 0.1f;
        float m_torqueMod = 2.f;
        float m_torqueModFall = 180.f;
        engine::Ref<engine::GameObject> skeleton;
        engine::Ref<engine::ParticleSystem> m_smashParticle;
        engine::Ref<engine::GameObject> m_destroyParticle;
        engine::Ref<engine::GameObject> m_scoreBoostParticle;
        engine::Ref<PoolableEffect> m_bounceParticle;
        engine::Ref<engine::GameObject> m_damageParticle;
        engine::Ref<engine::ParticleSystem> m_meteorParticle;
        engine::Ref<engine::Renderer> m_renderer;
        engine::Ref<engine::Material> m_damageMat;
        engine::Ref<engine::Animator> m_animator;
        engine::Ref<engine::Rigidbody> m_rotationRigidbody;
        engine::Ref<engine::Transform> transformRoot;
        engine::Ref<engine::Collider> ballCollider;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("settings", &Data::settings), JsonMember("smashThreshold", &Data::m_smashThreshold),
                JsonMember("meteorPowerupThreshold", &Data::m_meteorPowerupThreshold),
                JsonMember("meteorPickupThreshold", &Data::m_meteorPickupThreshold),
                JsonMember("meteorPos", &Data::m_meteorPos),
                JsonMember("invincibilityDuration", &Data::m_invincibilityDuration),
                JsonMember("blinkDuration", &Data::m_blinkDuration), JsonMember("torqueMod", &Data::m_torqueMod),
                JsonMember("torqueModFall", &Data::m_torqueModFall));
        }
    };
    Data data;

    bool Paused() const { return run_.paused; }
    void SetPaused(bool paused) { run_.paused = paused; }
    bool InvincibilityOn() const { return run_.m_invincibilityOn; }
    bool SmashModeOn() const { return run_.m_smashModeOn; }
    bool MeteorModeOn() const { return run_.m_meteorModeOn; }
    bool MeteorFromBooster() const { return run_.isMeteorModeFromBoosterUse; }
    bool Bouncing() const { return run_.m_bouncing; }
    glm::vec3 TargetRotation() const { return run_.m_targetRot; }
    glm::vec3 PositionBeforeDeath() const { return run_.positionBeforeDeath; }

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
    void StopInvincibility() { run_.m_invincibilityOn = false; }
    void DestroyBall();
    void RespawnBall();
    void ScoreBoost(bool boostOn);
    void ScoreUpdate();
    void StrikeUpdate();

    // The bounce window's layer switch is still in force.
    bool CollisionWindowOpen() const { return run_.collisionRoutine.IsRunning(); }

private:
    // The routines run on the instance, so that hiding the ball (a pause, its destruction) does
    // not stop them; only Dispose does.
    engine::Component* RoutineHost();
    engine::Routine DetectCollision(float delayCheck);
    engine::Routine DamageBounce(float waitTime);
    engine::Routine Invincibility(float waitTime);
    engine::Routine Blink(float waitTime);
    void SetRendererShown(bool shown);

    struct Run {
        bool paused = false;
        int m_platformScore = 0;
        bool m_bouncing = false;
        int m_smashCounter = 0;
        bool m_smashModeOn = false;
        int m_meteorCounter = 0;
        bool m_meteorModeOn = false;
        int m_meteorThreshold = 0;
        bool m_invincibilityOn = false;
        bool isMeteorModeFromBoosterUse = false;
        // The renderer's own material, put back once a strike's look is over.
        engine::Ref<engine::Material> m_baseMat;
        glm::vec3 positionBeforeDeath{0.f};
        glm::vec3 m_targetRot{0.f};
        int ballLayer = 0, platformLayer = 0;
        // The strike's throw, given at the next physics step, as impulses are, so that
        // the bounce of the same contact does not overwrite it.
        glm::vec3 pendingImpulse{0.f};
        // Reads null once the scene's pool is gone.
        engine::Ref<EffectsPool> effectsPool;
        engine::RoutineHandle collisionRoutine, damageRoutine, invincibilityRoutine, blinkRoutine;
    };
    engine::Fresh<Run> run_;
};

// The ball's look: it rides on the ball and takes the turn of the ball's spin body, which the
// physics holds where it was made.
class DropDownSpinLook : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::Transform> spin;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void LateUpdate() override;
};

class DropDownPickupObject : public engine::Component {
public:
    enum class m_pickupType { Points = 0, Powerup = 1 };
    enum class m_scoreType { None = 0, Small = 1, Large = 2 };

    struct Data {
        m_pickupType pickupType = m_pickupType::Points;
        engine::Ref<PoolableEffect> m_collectedVFX;
        engine::Ref<engine::GameObject> m_meshObject;
        std::shared_ptr<const DropDownScoreTable> m_scoreTable;
        m_scoreType scoreType = m_scoreType::Small;
        std::vector<engine::Ref<engine::Mesh>> altMeshes;
        engine::Ref<engine::MeshFilter> baseMesh;
        float sfxPickupVolume = 0.6f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("pickupType", &Data::pickupType),
                                   JsonMember("scoreType", &Data::scoreType),
                                   JsonMember("sfxPickupVolume", &Data::sfxPickupVolume));
        }
    };
    Data data;

    bool IsCollected() const { return run_.m_collected; }
    int PickupScore() const { return run_.m_pickupScore; }

    void Start() override;
    void OnEnable() override;
    void Collected(DropDownBall* pBall, EffectsPool* pEffectsPool);

private:
    engine::Collider* OwnCollider() const;

    struct Run {
        bool m_collected = false;
        int m_pickupScore = 0;
    };
    engine::Fresh<Run> run_;
};

} // namespace DropDownGame

// Written by name, as the settings' pickups are.
template <>
struct Minigames::Framework::SettingsEnumNames<DropDownGame::DropDownPickupObject::m_pickupType> {
    static constexpr std::array<std::string_view, 2> Names{"Points", "Powerup"};
};
template <>
struct Minigames::Framework::SettingsEnumNames<DropDownGame::DropDownPickupObject::m_scoreType> {
    static constexpr std::array<std::string_view, 3> Names{"None", "Small", "Large"};
};
