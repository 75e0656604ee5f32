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
#include "minigames/trommel/TrommelSettings.h"
#include "server/model/JsonValue.h"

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
    struct Data {
        std::vector<glm::vec3> points;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("points", &Data::points));
        }
    };
    Data data;
};

struct SplineRotation {
    float Left = 0.f;
    float Right = 0.f;
};

class StoneChunkItem : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::GameObject> pathPrefab;
        std::vector<engine::Ref<engine::GameObject>> pathPrefabs;
        engine::Ref<engine::GameObject> modelPrefab;
        float triggerTime = 0.f;
        float moveTime = 6.f;
        bool bonusReplacementDenided = false;
        SplineRotation randomSplineRotation;
        bool UseSplineRandomRotation = false;
        bool UseSplineRandomSelection = false;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("triggerTime", &Data::triggerTime),
                                   JsonMember("moveTime", &Data::moveTime),
                                   JsonMember("bonusReplacementDenided", &Data::bonusReplacementDenided),
                                   JsonMember("UseSplineRandomRotation", &Data::UseSplineRandomRotation),
                                   JsonMember("UseSplineRandomSelection", &Data::UseSplineRandomSelection));
        }
    };
    Data data;

    enum class States { NotStarted = 0, Moving = 1, Completed = 2 };

    StoneChunkItem() = default;
    StoneChunkItem(const StoneChunkItem& other);

    void Update() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    rx::ReadOnlyReactiveProperty<States> ItemState() const { return run_._itemState; }
    float TriggerTime() const { return data.triggerTime; }
    float MoveTime() const { return data.moveTime; }
    float TimingsScale() const { return run_.timingsScale; }
    void SetTimingsScale(float scale) { run_.timingsScale = scale; }
    const glm::vec3& MoveTargetPosition() const { return run_._moveTargetPosition; }
    StoneBase* GetStoneInstance() const { return run_.stoneInstance.Get(); }
    bool TryToTrigger(float chunkTime);
    // Sends the item's stone down its path.
    void Launch();
    engine::GameObject* ChosePathPrefab() const;
    bool IsObsoletePaths() const { return static_cast<bool>(data.pathPrefab); }

private:
    void OnStoneCracked();
    struct Run {
        rx::ReactiveProperty<States> _itemState{States::NotStarted};
        glm::vec3 _moveTargetPosition{};
        bool _moving{};
        rx::CompositeDisposable _stoneDisposable{};
        engine::Ref<engine::GameObject> pathObject{};
        engine::Ref<engine::GameObject> stoneObject{};
        engine::Ref<StoneBase> stoneInstance{};
        MinigameCommons::ContainerHandle _container{};
        float _moveTimeElapsed{};
        float _scaledMoveTime{};
        BezierPath _bezierPath{};
        float timingsScale{1.f};
        bool _disposed{};
    };
    engine::Fresh<Run> run_;
};

class ChunkGenerator;

class StoneChunk : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        int difficultyLevel = 0;
        float inverseChance = 0.f;
        bool isBoss = false;
        engine::Ref<engine::GameObject> apearParticlesPrefab;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("difficultyLevel", &Data::difficultyLevel),
                                   JsonMember("inverseChance", &Data::inverseChance),
                                   JsonMember("isBoss", &Data::isBoss));
        }
    };
    Data data;

    enum class States { Alive = 0, Cleared = 1 };
    static constexpr float DurationAdditionalTime = 0.2f;

    StoneChunk() = default;
    StoneChunk(const StoneChunk& other);

    void Update() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { run_._state.Dispose(); }

    const std::vector<engine::Ref<StoneChunkItem>>& Items() const { return run_.items; }
    bool IsBoss() const { return data.isBoss; }
    int DifficultyLevel() const { return data.difficultyLevel; }
    float DurationTime() const { return run_.durationTime; }
    float TimeElapsed() const { return run_.timeElpased; }
    int AliveItemsCount() const { return run_.aliveItemsCount; }
    rx::ReadOnlyReactiveProperty<States> State() const { return run_._state; }
    int StonesTotal() const { return static_cast<int>(run_.items.size()); }
    void Inverse();
    // The stones of Moving items that exist and are still solid, in item order.
    std::vector<StoneBase*> GetAliveStones() const;

private:
    void OnItemState();
    struct Run {
        std::vector<engine::Ref<StoneChunkItem>> items{};
        float durationTime{};
        float timeElpased{-0.2f};
        int aliveItemsCount{};
        rx::ReactiveProperty<States> _state{States::Alive};
        engine::Ref<GameManager> gameManager{};
        engine::Ref<ChunkGenerator> generator{};
    };
    engine::Fresh<Run> run_;
};

class ChunkGenerator : public ExtendedComponent, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider {
public:
    struct Data {
        // The settings' part as read: milestones, time-scale curve, pauses (its pools name the
        // templates the builder wires below).
        GeneratorData settings;
        std::vector<engine::Ref<StoneChunk>> chunkPool;
        std::vector<engine::Ref<StoneChunk>> bossesChunkPool;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("settings", &Data::settings));
        }
    };
    Data data;

    enum class States { None = 0, Init = 1, Spawn = 2, Game = 3, Despawn = 4, Rest = 5 };
    static constexpr std::string_view BossDefeatEvent = "trommel_boss_defeat";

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
    void PauseGeneration() { run_._curPauseTime = data.settings.pauseTime; }
    bool IsPaused() const { return run_._curPauseTime > 0.f; }
    float CurrentPauseTime() const { return run_._curPauseTime; }
    void Rest() { SetState(States::Rest); }

    // The wave in play; empty from the moment a cleared wave is destroyed until the next spawns.
    rx::ReadOnlyReactiveProperty<StoneChunk*> CurrentChunk() const { return run_._currentChunk; }
    // The name of the wave last spawned, empty before the first.
    const std::string& LastChunkName() const { return run_._lastChunkName; }
    rx::ReadOnlyReactiveProperty<float> ChunksTimeScale() const { return run_._chunksTimeScale; }
    rx::ReadOnlyReactiveProperty<States> State() const { return run_._state; }
    int CurrentMilestoneIndex() const { return run_._currentMilestoneIndex; }
    int NextBossDifficulty() const { return run_._nextBossDifficulty; }
    const std::vector<StoneChunk*>& PredefinedSequence() const { return run_._predefinedSequence; }
    int GenerationTimeTotal() const { return run_._generationTimeTotal; }
    // The template the pool gives for a rolled difficulty: a random one of the highest level at
    // or below it that has any; null when none has.
    StoneChunk* PickChunk(Minigames::Framework::Difficulties rolled) const;

private:
    void SetState(States state);
    void SpawnNextChunk();
    void OnChunkCleared(StoneChunk* chunk);
    int BonusCount() const;
    struct Run {
        rx::ReactiveProperty<StoneChunk*> _currentChunk{};
        std::string _lastChunkName{};
        std::vector<StoneChunk*> _predefinedSequence{};
        rx::ReactiveProperty<float> _chunksTimeScale{};
        rx::CompositeDisposable _currentChunkDisposable{};
        int _currentMilestoneIndex{};
        rx::ReactiveProperty<States> _state{States::None};
        MinigameCommons::ContainerHandle _container{};
        engine::Ref<GameManager> _gameManager{};
        int _nextBossDifficulty{};
        int _generationTimeTotal{};
        float _curPauseTime{-1.f};
        float _restLeft{-1.f};
        bool _disposed{};
    };
    engine::Fresh<Run> run_;
};

} // namespace TrommelGame
