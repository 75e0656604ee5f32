#pragma once
// The stones a wave throws: bodies pulled toward their item's moving target and pushed out from
// the drum's axis, damaged and pushed by the water, broken when their health runs out, when they
// have flown twice their flight time or when they reach the missed-stone trigger; their views,
// which follow the share of health left; and the camera's punch shake.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/rx/ReactiveProperty.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/trommel/TimedEffects.h"
#include "server/model/JsonValue.h"

#include <glm/glm.hpp>

#include <span>
#include <tuple>
#include <vector>

namespace engine {
class Rigidbody;
class SphereCollider;
}
namespace MinigameCommons {
class DependancyContainer;
}
namespace Audio {
class SoundManager;
}

namespace TrommelGame {

class GameManager;
class StoneChunkItem;
class StoneView;
class CameraController;

enum class BonusTypes { None = 0, TimeSlow = 1, ForceWave = 2, DoubleStream = 3, DoubleScore = 4 };
enum class BonusActivationType { Automatic = 0, Manual = 1 };

class StoneBase : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        bool randomBreakSound = true;
        int healthMax = 100;
        bool canFailGame = false;
        float maxForceDist = 0.5f;
        float maxForceAmount = 2.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("randomBreakSound", &Data::randomBreakSound), JsonMember("healthMax", &Data::healthMax),
                JsonMember("canFailGame", &Data::canFailGame), JsonMember("maxForceDist", &Data::maxForceDist),
                JsonMember("maxForceAmount", &Data::maxForceAmount));
        }
    };
    Data data;

    enum class State { Solid = 0, Cracked = 1 };
    static constexpr float OutwardForce = 100.f;

    StoneBase() = default;
    // Copies the template's values; state, health and owner belong to each stone.
    StoneBase(const StoneBase& other);

    // Every enabled stone of the scene, in the order they were enabled.
    static std::span<StoneBase* const> All();

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { run_._state.Dispose(); }

    void Destruction(float damage, bool byPlayer);
    void DropAffection(const glm::vec3& dir, float sideForce, float backForce);
    // Ends the stone once; a second call changes nothing.
    void BreakStone(bool byPlayer);
    // Ends the stone without a break: no sound, no score, no counter; its item still completes.
    void Discard();
    void TimingsScale(float scale);
    void Setup(StoneChunkItem* chunkOwner, float moveTime);

    rx::ReadOnlyReactiveProperty<State> StoneState() const { return run_._state; }
    bool IsSolid() const { return run_._state.Value() == State::Solid; }
    bool CanFailGame() const { return data.canFailGame; }
    float HealthCurrent() const { return run_.healthCurrent; }
    int HealthMax() const { return data.healthMax; }
    float MoveTime() const { return run_.moveTime; }
    float LifeTimeElapsed() const { return run_.lifeTimeElpased; }
    bool BrokenByPlayer() const { return run_._brokenByPlayer; }
    engine::Rigidbody* Body() const { return run_.rigidBody.Get(); }
    StoneView* ActiveView() const;

protected:
    virtual void OnCleaned(bool /*byPlayer*/) {}

private:
    void OnStateChanged(State state);

protected:
    struct Run {
        engine::Ref<GameManager> gameManager{};
        MinigameCommons::ContainerHandle container{};
        engine::Ref<StoneChunkItem> _chunkOwner{};
        bool _hasOwner{};
        engine::Ref<engine::Rigidbody> rigidBody{};
        engine::Ref<engine::SphereCollider> sphereCollider{};
        std::vector<engine::Ref<StoneView>> stoneViews{};
        int stoneViewIndex{};
        rx::ReactiveProperty<State> _state{State::Solid};
        float healthCurrent{100.f};
        float moveTime{};
        float lifeTimeElpased{};
        bool _brokenByPlayer{};
        bool _discarded{};
        bool _ended{};
    };
    engine::Fresh<Run> run_;
};

class StoneCommon : public StoneBase, public Minigames::Framework::IMinigameScoresEmitter {
public:
    struct Data {
        int scoreAmount = 1;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("scoreAmount", &Data::scoreAmount));
        }
    };
    Data commonData;

    bool IsMultiplierNeeded() const override { return true; }
    glm::vec3 GetEmitWorldPosition() const override;
    std::string GetEmitterType() const override { return "stone"; }

protected:
    void OnCleaned(bool byPlayer) override;
};

class StoneBossCommon : public StoneBase, public Minigames::Framework::IMinigameScoresEmitter {
public:
    struct Data {
        int scoresAmount = 5;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("scoresAmount", &Data::scoresAmount));
        }
    };
    Data bossData;

    bool IsMultiplierNeeded() const override { return true; }
    glm::vec3 GetEmitWorldPosition() const override;
    std::string GetEmitterType() const override { return "stone"; }

protected:
    void OnCleaned(bool byPlayer) override;
};

// The damage a bomb deals at distance r: the full damage at the rim, none at the centre.
float BombDamageAt(float healthDamage, float r, float radius);

class StoneBomb : public StoneBase {
public:
    struct Data {
        int healthDamage = 300;
        float explosionForce = 500.f;
        float explosionRadius = 7.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("healthDamage", &Data::healthDamage),
                                   JsonMember("explosionForce", &Data::explosionForce),
                                   JsonMember("explosionRadius", &Data::explosionRadius));
        }
    };
    Data bombData;

protected:
    void OnCleaned(bool byPlayer) override;
};

// Grants nothing: it breaks, counts and sounds like any stone.
class StoneBonus : public StoneBase {
public:
    struct Data {
        BonusTypes bonusType = BonusTypes::None;
        BonusActivationType bonusActivationType = BonusActivationType::Automatic;
    };
    Data bonusData;
};

// The trigger at the drum's bottom: a stone reaching it breaks, and a red one costs an attempt.
class MissedStoneDestroyer : public ExtendedComponent, public MinigameCommons::IDependency, public engine::ICollisionHandler {
public:
    void OnTriggerEnter(engine::Collider* other) override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override {}
    void Dispose() override {}

private:
    struct Run {
        engine::Ref<Minigames::Framework::IMinigameManager> miniGameManager{};
        engine::Ref<CameraController> cameraController{};
    };
    engine::Fresh<Run> run_;
};

// ---- views

class StoneView : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::GameObject> hullRoot;
        engine::Ref<engine::GameObject> deathDebrisRoot;
        // Destruction progress (0 ... 1) over the condition (1 full ... 0 broken).
        engine::AnimationCurve solidityOverTime = engine::AnimationCurve::Linear(0.f, 1.f, 1.f, 0.f);
    };
    Data data;

    void Awake() override { AfterAwake(); }
    void Update() override;

    virtual void AfterAwake() {}
    virtual void ConditionChanged(float /*percent*/) {}
    virtual float GetCondition() const { return curCondition; }
    // Stores and reports a lower condition; a higher one is ignored.
    void SetCondition(float percent);
    void StoreCondition(float percent) { curCondition = percent; }
    // Destroys the object through the container after that many seconds of game time.
    void DestroyDelay(engine::GameObject* object, float seconds);

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

protected:
    void ReleaseCore(const std::vector<engine::Ref<engine::GameObject>>& core, float force);

    float curCondition = 1.f;
    TimedEffects _timed;
    struct Run {
        MinigameCommons::ContainerHandle container{};
    };
    engine::Fresh<Run> run_;
};

class StoneDebrisView : public StoneView {
public:
    struct Data {
        float destructionForce = 2.f;
        float destructionTorque = 1.f;
        float coreExplosionForce = 100.f;
        bool shakeOnDebris = false;
        bool shakeOnDeath = false;
        float debrisCamShakeDist = 0.5f;
        float debrisCamShakeTime = 0.5f;
        float deathCamShakeDist = 0.5f;
        float deathCamShakeTime = 0.5f;
        // Particles made at condition 0 and for each shed piece, and those that go with the stone and
        // outlive it; each optional.
        engine::Ref<engine::GameObject> deathParticlePrefab;
        engine::Ref<engine::GameObject> debrisParticlePrefab;
        engine::Ref<engine::GameObject> lifeTimeParticles;
        engine::Ref<engine::GameObject> deathParticlesBonuses;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("destructionForce", &Data::destructionForce),
                                   JsonMember("destructionTorque", &Data::destructionTorque),
                                   JsonMember("coreExplosionForce", &Data::coreExplosionForce),
                                   JsonMember("shakeOnDebris", &Data::shakeOnDebris),
                                   JsonMember("shakeOnDeath", &Data::shakeOnDeath),
                                   JsonMember("debrisCamShakeDist", &Data::debrisCamShakeDist),
                                   JsonMember("debrisCamShakeTime", &Data::debrisCamShakeTime),
                                   JsonMember("deathCamShakeDist", &Data::deathCamShakeDist),
                                   JsonMember("deathCamShakeTime", &Data::deathCamShakeTime));
        }
    };
    Data debrisData;

    static constexpr float ParticlesLifeTime = 5.f;

    void AfterAwake() override;
    void ConditionChanged(float percent) override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    int HullAttached() const { return int(hullDebris.size()); }
    int DeathDebrisTotal() const { return deathDebrisTotal; }
    int HullTotal() const { return hullDebrisTotal; }
    void Shake(float dist, float time);

private:
    // A copy of `prefab` at `at`, through the container when there is one (a broken core among
    // its parts destroys its pieces through it), removed after ParticlesLifeTime.
    void MakeParticles(const engine::GameObject* prefab, const glm::vec3& at);

    int hullDebrisTotal = 0;
    int deathDebrisTotal = 0;
    std::vector<engine::Ref<engine::GameObject>> hullDebris;
    std::vector<engine::Ref<engine::GameObject>> deathDebris;
    engine::Ref<CameraController> camCtrl{};
};

class StoneScalableView : public StoneView {
public:
    struct Data {
        float deltaScale = 0.5f;
        float coreExplosionForce = 100.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("deltaScale", &Data::deltaScale),
                                   JsonMember("coreExplosionForce", &Data::coreExplosionForce));
        }
    };
    Data scalableData;

    void AfterAwake() override;
    void ConditionChanged(float percent) override;
    float HullScale() const;

private:
    engine::Ref<engine::Transform> transformToScale;
    float initialScale = 1.f;
    float targetScale = 1.f;
    std::vector<engine::Ref<engine::GameObject>> deathDebris;
};

// A broken core: pieces with rigid bodies that scatter on its first frame and are removed one by
// one within its lifetime.
class StoneBreakedCore : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        float lifeTime = 2.f;
        float force = 10.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("lifeTime", &Data::lifeTime), JsonMember("force", &Data::force));
        }
    };
    Data data;

    StoneBreakedCore() = default;
    // The copy finds its own pieces.
    StoneBreakedCore(const StoneBreakedCore& other) : ExtendedComponent(other), data(other.data) {}

    void Awake() override;
    void Start() override;
    void Update() override { _timed.Advance(engine::Time::DeltaTime()); }
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    int Bodies() const { return static_cast<int>(rigidBodies.size()); }
    int Waiting() const { return _timed.Count(); }

private:
    std::vector<engine::Ref<engine::Rigidbody>> rigidBodies;
    TimedEffects _timed;
    struct Run {
        MinigameCommons::ContainerHandle container{};
    };
    engine::Fresh<Run> run_;
};

// ---- camera

// A punch of the camera's position that goes out and comes back with a decaying overshoot.
class CameraController : public ExtendedComponent, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider {
public:
    struct Data {
        float shakeDistDefault = 0.1f;
        float shakeTimeDefault = 0.5f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("shakeDistDefault", &Data::shakeDistDefault),
                                   JsonMember("shakeTimeDefault", &Data::shakeTimeDefault));
        }
    };
    Data data;

    void Start() override;
    void Update() override;
    void Shake(float dist, float time);
    void Shake() { Shake(data.shakeDistDefault, data.shakeTimeDefault); }
    bool IsShaking() const { return _elapsed < _duration; }
    int ShakeCount() const { return _shakes; }

    void DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*) override {}
    void StopAllRoutines() override {}
    void Dispose() override {}
    std::vector<MinigameCommons::ServiceRef> GetTypes() override
    {
        return {MinigameCommons::ServiceRef::Of<CameraController>(this)};
    }

private:
    glm::vec3 originPos{0.f};
    glm::vec3 _punch{0.f};
    float _duration = 0.f;
    float _elapsed = 0.f;
    int _shakes = 0;
};

} // namespace TrommelGame
