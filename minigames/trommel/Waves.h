#pragma once
// Waves of stones. A wave (`StoneChunk`) holds one `StoneChunkItem` per stone; each item waits
// for its trigger time on the wave's clock, then makes a flight path and a stone and leads the
// stone along it. The generator throws one wave at a time: a queued boss wave first, otherwise
// one picked by a difficulty rolled from the time played; it rests between waves, speeds ordinary
// waves up as the run goes on, and raises the progress level when a boss wave ends.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Object.h"
#include "engine/rx/ReactiveProperty.h"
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

    rx::ReactiveProperty<States> _itemState{States::NotStarted};
    glm::vec3 _moveTargetPosition{0.f};
    bool _moving = false;
    rx::CompositeDisposable _stoneDisposable;
    engine::Ref<engine::GameObject> pathObject;
    engine::Ref<engine::GameObject> stoneObject;
    engine::Ref<StoneBase> stoneInstance;
    MinigameCommons::DependancyContainer* _container = nullptr;
    Audio::SoundManager* _soundManager = nullptr;
    float _moveTimeElapsed = 0.f;
    float _scaledMoveTime = 0.f;
    BezierPath _bezierPath;
    float timingsScale = 1.f;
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

    std::vector<engine::Ref<StoneChunkItem>> items;
    float durationTime = 0.f;
    float timeElpased = -0.2f;
    int aliveItemsCount = 0;
    rx::ReactiveProperty<States> _state{States::Alive};
    GameManager* gameManager = nullptr;
    ChunkGenerator* generator = nullptr;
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

    rx::ReactiveProperty<StoneChunk*> _currentChunk{nullptr};
    std::string _lastChunkName;
    std::vector<StoneChunk*> _predefinedSequence;
    rx::ReactiveProperty<float> _chunksTimeScale{0.f};
    rx::CompositeDisposable _currentChunkDisposable;
    int _currentMilestoneIndex = 0;
    rx::ReactiveProperty<States> _state{States::None};
    MinigameCommons::DependancyContainer* _container = nullptr;
    GameManager* _gameManager = nullptr;
    Lobby::Model::Generated::ConfigurationReactive* _configuration = nullptr;
    IUserBalanceSource* _userController = nullptr;
    Analytics::AnalyticsAggregator* _analyticsAdapter = nullptr;
    int _nextBossDifficulty = 0;
    int _generationTimeTotal = 0;
    float _curPauseTime = -1.f;
    float _restLeft = -1.f;
    bool _disposed = false;
};

} // namespace TrommelGame
