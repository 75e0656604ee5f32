#pragma once
// Trommel's booster actors on the framework's actor: a doubled score that marks each broken stone,
// the double nozzle swapped in and back, a force wave that damages and pushes the near stones and
// pauses the waves, and the framework's time slow with five times the jets' damage.

#include "engine/core/Object.h"
#include "minigames/framework/MinigameBoosterActors.h"
#include "minigames/framework/MinigameBoosterContract.h"
#include "minigames/trommel/GameManager.h"
#include "minigames/trommel/TimedEffects.h"

#include <vector>

namespace TrommelGame {

class ChunkGenerator;
class StoneBase;

class DoubleScoreBoosterActor : public Minigames::Framework::MinigameBoosterActor {
public:
    int multipler = 1;
    engine::Ref<engine::GameObject> _stoneCleanupParticlePrefab;

    DoubleScoreBoosterActor() = default;
    DoubleScoreBoosterActor(const DoubleScoreBoosterActor& other)
        : MinigameBoosterActor(other), multipler(other.multipler), _stoneCleanupParticlePrefab(other._stoneCleanupParticlePrefab)
    {
    }

    void StateActive() override;
    void StateCooldown() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    void Update() override;
    void OnStoneCleanup(const glm::vec3& worldPos);
    int EffectsAlive() const { return _delayed.Count(); }

private:
    MinigameCommons::DependancyContainer* _container = nullptr;
    TimedEffects _delayed;
    rx::CompositeDisposable _activeStateDisposable;
    GameManager* _gameManager = nullptr;
};

class DoubleSteramBoosterActor : public Minigames::Framework::MinigameBoosterActor {
public:
    float particleSpawnOffsetTime = 0.12f;
    float waterTurnOffTime = 0.7f;
    engine::Ref<engine::GameObject> nozzleChngingParticlePrefab;

    DoubleSteramBoosterActor() = default;
    DoubleSteramBoosterActor(const DoubleSteramBoosterActor& other)
        : MinigameBoosterActor(other), particleSpawnOffsetTime(other.particleSpawnOffsetTime),
          waterTurnOffTime(other.waterTurnOffTime), nozzleChngingParticlePrefab(other.nozzleChngingParticlePrefab)
    {
    }

    void StateActive() override;
    void StateCooldown() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Update() override;
    bool IsSwapping() const { return _stage != Stage::Idle; }

private:
    enum class Stage { Idle, WaterOff, Effect };
    void StartSwap(NozzleType type);

    GameManager* gameManager = nullptr;
    MinigameCommons::DependancyContainer* _container = nullptr;
    TimedEffects _effects;
    Stage _stage = Stage::Idle;
    float _left = 0.f;
    NozzleType _type = NozzleType::Default;
};

class ForceWaveBoosterActor : public Minigames::Framework::MinigameBoosterActor {
public:
    float damage = 500.f;
    engine::Ref<engine::GameObject> crackVFX;
    engine::Ref<engine::GameObject> waveParticles;
    float _distance = 35.f;

    ForceWaveBoosterActor() = default;
    ForceWaveBoosterActor(const ForceWaveBoosterActor& other)
        : MinigameBoosterActor(other), damage(other.damage), crackVFX(other.crackVFX), waveParticles(other.waveParticles),
          _distance(other._distance)
    {
    }

    void StateActive() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override { MinigameBoosterActor::Dispose(); }
    void Update() override;
    int StonesListed() const { return static_cast<int>(_stoneBases.size()); }

private:
    void WaveCheck();

    ChunkGenerator* _generator = nullptr;
    MinigameCommons::DependancyContainer* _container = nullptr;
    std::vector<engine::Ref<StoneBase>> _stoneBases;
    TimedEffects _effects;
};

class TimeSlowBoosterActor : public Minigames::Framework::MinigameTimeSlowBooster {
public:
    float damageMultipler = 5.f;

    TimeSlowBoosterActor() = default;
    TimeSlowBoosterActor(const TimeSlowBoosterActor& other)
        : MinigameTimeSlowBooster(other), damageMultipler(other.damageMultipler)
    {
    }

    void StateActive() override;
    void ActiveStateUpdate() override;
    void StateCooldown() override;
    // The framework's cut of active boosters at a lost attempt leaves the slow running.
    void ForceChangeActiveStateToCooldown() override {}
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    float SavedDamage() const { return savedDamage; }

private:
    void RaiseDamage();

    float savedDamage = 0.f;
    bool _saved = false;
    GameManager* gameManager = nullptr;
};

} // namespace TrommelGame
