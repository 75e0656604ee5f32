#pragma once
// The two jets that only make water visuals: pooled drops that run along a trailing stream like
// the particle jet's, and water objects thrown on ballistic arcs. Neither damages nor pushes a
// stone; the nozzle's jet damage skips both.

#include "engine/core/Fresh.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "frame/ContainerHandle.h"
#include "frame/ObjectPools.h"
#include "minigames/trommel/Nozzle.h"
#include "minigames/trommel/TimedEffects.h"
#include "server/model/JsonValue.h"

#include <tuple>
#include <vector>

namespace TrommelGame {

class JetAlignedDrop;

class JetAligned : public JetBase {
public:
    struct Data {
        float lenght = 40.f;
        int pointCount = 40;
        float dropLen = 1.f;
        float speed = 20.f;
        float dropSpeed = 20.f;
        engine::Ref<JetAlignedDrop> waterDropPoolPrefab;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("lenght", &Data::lenght), JsonMember("pointCount", &Data::pointCount),
                                   JsonMember("dropLen", &Data::dropLen), JsonMember("speed", &Data::speed),
                                   JsonMember("dropSpeed", &Data::dropSpeed));
        }
    };
    Data data;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnNozzleChanged(NozzleBase* nozzle) override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;

    // Position (0, 0, 0) and direction +z beyond the stream's end.
    SplineData GetPosByLen(float len) const;
    // Takes the drops `dt` more seconds owe from the pool; returns how many.
    int SpawnDrop(float dt);
    float TimeBuffer() const { return timeBuffer; }
    SimpleTemplatesPool* Pool() const { return _pool.Get(); }

private:
    JetTail _tail;
    glm::vec3 trommelCenter{0.f};
    float nozzleWorkingRadius = 0.f;
    float timeBuffer = 0.f;
    engine::Ref<SimpleTemplatesPool> _pool;
    engine::Ref<JetAlignedDrop> lastSpawned;
};

class JetAlignedDrop : public PoolableObject, public MinigameCommons::IDependency, public engine::ICollisionHandler {
public:
    struct Data {
        float damage = 2.f;
        float lifeTime = 3.f;
        float particleSpawnChance = 1.f;
        engine::Ref<engine::GameObject> collisionParticlePrefab;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("damage", &Data::damage), JsonMember("lifeTime", &Data::lifeTime),
                                   JsonMember("particleSpawnChance", &Data::particleSpawnChance));
        }
    };
    Data data;

    JetAlignedDrop() = default;
    JetAlignedDrop(const JetAlignedDrop& other) = default;

    void Update() override;
    void LateUpdate() override;
    void OnCreateFromPool() override;
    void OnReturnToPool() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

    float PathMoved() const { return run_.pathMoved; }
    int Splashes() const { return run_._splashes; }

private:
    struct Run {
        MinigameCommons::ContainerHandle container{};
        float pathMoved{};
        float timeElpased{};
        int _splashes{};
    };
    engine::Fresh<Run> run_;
};

// A water object, one of `spawnObjects` drawn at random, made through the container at `start` and
// thrown to land by `target` after `flyTime`; removed through the container after twice that.
// Null when none could be made.
engine::GameObject* ThrowWater(MinigameCommons::DependancyContainer* container,
                               const std::vector<engine::Ref<engine::GameObject>>& spawnObjects, const glm::vec3& start,
                               const glm::vec3& target, float flyTime, TimedEffects& thrown);

// Throws one of its water objects every `spawnDelay` so that it lands `farDistance` ahead along
// +z after `flyTime`, and removes it after twice that.
class JetDefault : public JetBase {
public:
    struct Data {
        glm::vec3 forcePoint{0.f};
        float farDistance = 20.f;
        float nextSpawnTime = 0.f;
        float spawnDelay = 0.05f;
        float flyTime = 0.3f;
        std::vector<engine::Ref<engine::GameObject>> spawnObjects;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("forcePoint", &Data::forcePoint),
                                   JsonMember("farDistance", &Data::farDistance),
                                   JsonMember("nextSpawnTime", &Data::nextSpawnTime),
                                   JsonMember("spawnDelay", &Data::spawnDelay), JsonMember("flyTime", &Data::flyTime));
        }
    };
    Data data;

    void Spawn() override;
    void LateUpdate() override { _thrown.Advance(engine::Time::DeltaTime()); }
    int Thrown() const { return _thrown.Count(); }

private:
    TimedEffects _thrown;
};

} // namespace TrommelGame
