#pragma once
// Trommel's booster actors on the framework's actor: a doubled score that marks each broken stone,
// the double nozzle swapped in and back, a force wave that damages and pushes the near stones and
// pauses the waves, and the framework's time slow with five times the jets' damage.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "frame/ContainerHandle.h"
#include "minigames/framework/MinigameBoosterActors.h"
#include "minigames/framework/MinigameBoosterContract.h"
#include "minigames/trommel/GameManager.h"
#include "minigames/trommel/TimedEffects.h"
#include "server/model/JsonValue.h"

#include <tuple>
#include <vector>

namespace TrommelGame {

class ChunkGenerator;
class StoneBase;

// The swap of the nozzle for another kind, shared by the double-stream actor and bonus: the water
// off, after `waterTurnOffTime` the change effect at the jets, after `particleSpawnOffsetTime` more
// the new nozzle. Advanced in its owner's frame, in game time.
class NozzleSwap {
public:
    void Start(GameManager* gameManager, NozzleType type, float waterTurnOffTime);
    // Once the owner's container is gone, `container` is null and nothing more happens.
    void Advance(float dt, GameManager* gameManager, float particleSpawnOffsetTime, engine::GameObject* changeEffect,
                 MinigameCommons::DependancyContainer* container, TimedEffects& effects);
    bool IsSwapping() const { return _stage != Stage::Idle; }

private:
    enum class Stage { Idle, WaterOff, Effect };
    Stage _stage = Stage::Idle;
    float _left = 0.f;
    NozzleType _type = NozzleType::Default;
};

// The force wave's hit on one stone: pushed along +z, damaged, and a crack effect when it cracked.
void ForceWaveHit(StoneBase& stone, float damage, engine::GameObject* crackVFX, TimedEffects& effects);

class DoubleScoreBoosterActor : public Minigames::Framework::MinigameBoosterActor {
public:
    struct Data {
        int multipler = 1;
        engine::Ref<engine::GameObject> _stoneCleanupParticlePrefab;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("multipler", &Data::multipler));
        }
    };
    Data scoreData;

    DoubleScoreBoosterActor() = default;
    DoubleScoreBoosterActor(const DoubleScoreBoosterActor& other) = default;

    void StateActive() override;
    void StateCooldown() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    void Update() override;
    void OnStoneCleanup(const glm::vec3& worldPos);
    int EffectsAlive() const { return run_._delayed.Count(); }

private:
    struct Run {
        MinigameCommons::ContainerHandle _container{};
        TimedEffects _delayed{};
        rx::CompositeDisposable _activeStateDisposable{};
        engine::Ref<GameManager> _gameManager{};
    };
    engine::Fresh<Run> run_;
};

class DoubleSteramBoosterActor : public Minigames::Framework::MinigameBoosterActor {
public:
    struct Data {
        float particleSpawnOffsetTime = 0.12f;
        float waterTurnOffTime = 0.7f;
        engine::Ref<engine::GameObject> nozzleChngingParticlePrefab;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("particleSpawnOffsetTime", &Data::particleSpawnOffsetTime),
                                   JsonMember("waterTurnOffTime", &Data::waterTurnOffTime));
        }
    };
    Data streamData;

    DoubleSteramBoosterActor() = default;
    DoubleSteramBoosterActor(const DoubleSteramBoosterActor& other) = default;

    void StateActive() override;
    void StateCooldown() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override
    {
        run_._disposed = true;
        MinigameBoosterActor::Dispose();
    }
    void Update() override;
    bool IsSwapping() const { return run_._swap.IsSwapping(); }

private:
    struct Run {
        engine::Ref<GameManager> gameManager{};
        MinigameCommons::ContainerHandle _container{};
        TimedEffects _effects{};
        NozzleSwap _swap{};
        bool _disposed{};
    };
    engine::Fresh<Run> run_;
};

class ForceWaveBoosterActor : public Minigames::Framework::MinigameBoosterActor {
public:
    struct Data {
        float damage = 500.f;
        engine::Ref<engine::GameObject> crackVFX;
        engine::Ref<engine::GameObject> waveParticles;
        float _distance = 35.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("damage", &Data::damage), JsonMember("distance", &Data::_distance));
        }
    };
    Data waveData;

    ForceWaveBoosterActor() = default;
    ForceWaveBoosterActor(const ForceWaveBoosterActor& other) = default;

    void StateActive() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override { MinigameBoosterActor::Dispose(); }
    void Update() override;
    int StonesListed() const { return static_cast<int>(run_._stoneBases.size()); }

private:
    void WaveCheck();
    struct Run {
        engine::Ref<ChunkGenerator> _generator{};
        MinigameCommons::ContainerHandle _container{};
        std::vector<engine::Ref<StoneBase>> _stoneBases{};
        TimedEffects _effects{};
    };
    engine::Fresh<Run> run_;
};

class TimeSlowBoosterActor : public Minigames::Framework::MinigameTimeSlowBooster {
public:
    struct Data {
        float damageMultipler = 5.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("damageMultipler", &Data::damageMultipler));
        }
    };
    Data slowData;

    TimeSlowBoosterActor() = default;
    TimeSlowBoosterActor(const TimeSlowBoosterActor& other) = default;

    void StateActive() override;
    void ActiveStateUpdate() override;
    void StateCooldown() override;
    // The framework's cut of active boosters at a lost attempt leaves the slow running.
    void ForceChangeActiveStateToCooldown() override {}
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    float SavedDamage() const { return run_.savedDamage; }

private:
    void RaiseDamage();
    struct Run {
        float savedDamage{};
        bool _saved{};
        engine::Ref<GameManager> gameManager{};
    };
    engine::Fresh<Run> run_;
};

} // namespace TrommelGame
