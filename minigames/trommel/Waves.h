#pragma once
// Waves of stones. A wave (`StoneChunk`) holds one `StoneChunkItem` per stone; each item waits
// for its trigger time on the wave's clock, then makes a flight path and a stone and leads the
// stone along it. The generator throws one wave at a time: a queued boss wave first, otherwise
// one picked by a difficulty rolled from the time played; it rests between waves, speeds ordinary
// waves up as the run goes on, and raises the progress level when a boss wave ends.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/rx/ReactiveProperty.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/framework/PlayerReinforcement.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace MinigameCommons {
class DependancyContainer;
}
namespace Analytics {
class AnalyticsAggregator;
}
namespace Audio {
class SoundManager;
}
namespace Lobby::Model::Generated {
class ConfigurationReactive;
}
class IUserBalanceSource;

namespace TrommelGame {

class GameManager;
class StoneBase;
class StoneChunk;

// Cubic Bezier segments of four points each (world positions), walked by the share of length.
class BezierPath {
public:
    void Set(std::vector<glm::vec3> points);
    glm::vec3 PointAtFraction(float fraction) const;
    float Length() const { return _lengths.empty() ? 0.f : _lengths.back(); }
    bool Empty() const { return _points.size() < 4; }

private:
    static constexpr int SamplesPerSegment = 16;
    glm::vec3 Segment(int segment, float t) const;
    std::vector<glm::vec3> _points;
    // Arc length at each sample, from 0 at the start.
    std::vector<float> _lengths;
};

// A flight path object: its local points, four per segment.
class StonePath : public engine::Component {
public:
    std::vector<glm::vec3> points;
};

struct SplineRotation {
    float Left = 0.f;
    float Right = 0.f;
};

class StoneChunkItem : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    enum class States { NotStarted = 0, Moving = 1, Completed = 2 };

    engine::Ref<engine::GameObject> pathPrefab;
    std::vector<engine::Ref<engine::GameObject>> pathPrefabs;
    engine::Ref<engine::GameObject> modelPrefab;
    float triggerTime = 0.f;
    float moveTime = 6.f;
    bool bonusReplacementDenided = false;
    SplineRotation randomSplineRotation;
    bool UseSplineRandomRotation = false;
    bool UseSplineRandomSelection = false;

    StoneChunkItem() = default;
    StoneChunkItem(const StoneChunkItem& other);

    void Update() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    rx::ReadOnlyReactiveProperty<States> ItemState() const { return _itemState; }
    float TriggerTime() const { return triggerTime; }
    float MoveTime() const { return moveTime; }
    float TimingsScale() const { return timingsScale; }
    void SetTimingsScale(float scale) { timingsScale = scale; }
    const glm::vec3& MoveTargetPosition() const { return _moveTargetPosition; }
    StoneBase* GetStoneInstance() const { return stoneInstance.Get(); }
    bool TryToTrigger(float chunkTime);
    void Run();
    engine::GameObject* ChosePathPrefab() const;
    bool IsObsoletePaths() const { return static_cast<bool>(pathPrefab); }

private:
    void OnStoneCracked();

    engine::Fresh<rx::ReactiveProperty<States>, States::NotStarted> _itemState;
    engine::Fresh<glm::vec3> _moveTargetPosition;
    engine::Fresh<bool> _moving;
    engine::Fresh<rx::CompositeDisposable> _stoneDisposable;
    engine::Fresh<engine::Ref<engine::GameObject>> pathObject;
    engine::Fresh<engine::Ref<engine::GameObject>> stoneObject;
    engine::Fresh<engine::Ref<StoneBase>> stoneInstance;
    engine::Fresh<MinigameCommons::ContainerHandle> _container;
    engine::Fresh<Audio::SoundManager*> _soundManager;
    engine::Fresh<float> _moveTimeElapsed;
    engine::Fresh<float> _scaledMoveTime;
    engine::Fresh<BezierPath> _bezierPath;
    engine::Fresh<float, engine::Real(1.f)> timingsScale;
    engine::Fresh<bool> _disposed;
};

class ChunkGenerator;

class StoneChunk : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    enum class States { Alive = 0, Cleared = 1 };
    static constexpr float DurationAdditionalTime = 0.2f;

    int difficultyLevel = 0;
    float inverseChance = 0.f;
    bool isBoss = false;
    engine::Ref<engine::GameObject> apearParticlesPrefab;

    StoneChunk() = default;
    StoneChunk(const StoneChunk& other);

    void Update() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { _state.Dispose(); }

    const std::vector<engine::Ref<StoneChunkItem>>& Items() const { return items; }
    bool IsBoss() const { return isBoss; }
    int DifficultyLevel() const { return difficultyLevel; }
    float DurationTime() const { return durationTime; }
    float TimeElapsed() const { return timeElpased; }
    int AliveItemsCount() const { return aliveItemsCount; }
    rx::ReadOnlyReactiveProperty<States> State() const { return _state; }
    int StonesTotal() const { return static_cast<int>(items.size()); }
    void Inverse();
    // The stones of Moving items that exist and are still solid, in item order.
    std::vector<StoneBase*> GetAliveStones() const;

private:
    void OnItemState();

    engine::Fresh<std::vector<engine::Ref<StoneChunkItem>>> items;
    engine::Fresh<float> durationTime;
    engine::Fresh<float, engine::Real(-0.2f)> timeElpased;
    engine::Fresh<int> aliveItemsCount;
    engine::Fresh<rx::ReactiveProperty<States>, States::Alive> _state;
    engine::Fresh<GameManager*> gameManager;
    engine::Fresh<ChunkGenerator*> generator;
};

class ChunkGenerator : public ExtendedComponent, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider {
public:
    enum class States { None = 0, Init = 1, Spawn = 2, Game = 3, Despawn = 4, Rest = 5 };
    static constexpr std::string_view BossDefeatEvent = "trommel_boss_defeat";

    Minigames::Framework::MinigameDifficultyMilestones GeneratorMilestones;
    engine::AnimationCurve endlessmovingTimeScaleCurve = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
    std::vector<engine::Ref<StoneChunk>> chunkPool;
    std::vector<engine::Ref<StoneChunk>> bossesChunkPool;
    float _pauseTime = 2.f;
    float _restTime = 1.f;

    ChunkGenerator() = default;
    ChunkGenerator(const ChunkGenerator& other);

    void Update() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override
    {
        return {MinigameCommons::ServiceRef::Of<ChunkGenerator>(this)};
    }

    void BeginSpawn();
    void AddBossChunk();
    void PauseGeneration() { _curPauseTime = _pauseTime; }
    bool IsPaused() const { return _curPauseTime > 0.f; }
    float CurrentPauseTime() const { return _curPauseTime; }
    void Rest() { SetState(States::Rest); }

    // The wave in play; empty from the moment a cleared wave is destroyed until the next spawns.
    rx::ReadOnlyReactiveProperty<StoneChunk*> CurrentChunk() const { return _currentChunk; }
    // The name of the wave last spawned, empty before the first.
    const std::string& LastChunkName() const { return _lastChunkName; }
    rx::ReadOnlyReactiveProperty<float> ChunksTimeScale() const { return _chunksTimeScale; }
    rx::ReadOnlyReactiveProperty<States> State() const { return _state; }
    int CurrentMilestoneIndex() const { return _currentMilestoneIndex; }
    int NextBossDifficulty() const { return _nextBossDifficulty; }
    const std::vector<StoneChunk*>& PredefinedSequence() const { return _predefinedSequence; }
    int GenerationTimeTotal() const { return _generationTimeTotal; }
    // The template the pool gives for a rolled difficulty: a random one of the highest level at
    // or below it that has any; null when none has.
    StoneChunk* PickChunk(Minigames::Framework::Difficulties rolled) const;

private:
    void SetState(States state);
    void SpawnNextChunk();
    void OnChunkCleared(StoneChunk* chunk);
    int BonusCount() const;

    engine::Fresh<rx::ReactiveProperty<StoneChunk*>> _currentChunk;
    engine::Fresh<std::string> _lastChunkName;
    engine::Fresh<std::vector<StoneChunk*>> _predefinedSequence;
    engine::Fresh<rx::ReactiveProperty<float>> _chunksTimeScale;
    engine::Fresh<rx::CompositeDisposable> _currentChunkDisposable;
    engine::Fresh<int> _currentMilestoneIndex;
    engine::Fresh<rx::ReactiveProperty<States>, States::None> _state;
    engine::Fresh<MinigameCommons::ContainerHandle> _container;
    engine::Fresh<GameManager*> _gameManager;
    engine::Fresh<Lobby::Model::Generated::ConfigurationReactive*> _configuration;
    engine::Fresh<IUserBalanceSource*> _userController;
    engine::Fresh<Analytics::AnalyticsAggregator*> _analyticsAdapter;
    engine::Fresh<int> _nextBossDifficulty;
    engine::Fresh<int> _generationTimeTotal;
    engine::Fresh<float, engine::Real(-1.f)> _curPauseTime;
    engine::Fresh<float, engine::Real(-1.f)> _restLeft;
    engine::Fresh<bool> _disposed;
};

} // namespace TrommelGame
