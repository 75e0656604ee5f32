#pragma once
// The Tray track: pooled chunks laid end to end ahead of the train and taken away behind it, the
// scenery pieces that dress them, the pools of chunks, scenery and level objects, the switchers
// that choose a level object's look when it is placed, and the generator that decides what comes
// next from the difficulty milestone of the run's play time.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "frame/ObjectPools.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/tray/LevelObjects.h"
#include "minigames/tray/TraySettings.h"
#include "server/model/JsonValue.h"

#include <glm/glm.hpp>

#include <map>
#include <string>
#include <vector>

namespace MinigameCommons {
class DependancyContainer;
}

namespace TrayGame {

class GameManager;
class LevelObjectBase;
class SpawnPointBase;
// Named ahead because the definitions refer to each other: ChunkPool and ChunkLineVisualSwitcher
// hold a pointer to the generator, while the generator holds a Ref to ChunkPool.
class ChunkGenerator;

// A chain of cubic Bezier segments (3n + 1 points) answering a point and a direction for a
// parameter from 0 to 1, spread evenly over the segments.
class BezierSpline {
public:
    BezierSpline() = default;
    explicit BezierSpline(std::vector<glm::vec3> points) : _points(std::move(points)) {}
    // Four points make one cubic segment, and each further segment shares its first point with the
    // end of the one before, so 7 points make two. A default-built spline has no points and fails
    // this test, so check it before asking for a point or direction.
    bool Valid() const { return _points.size() >= 4; }
    glm::vec3 GetPoint(float t) const;
    glm::vec3 GetDirection(float t) const;
    const std::vector<glm::vec3>& Points() const { return _points; }

private:
    int Segment(float& t) const;
    std::vector<glm::vec3> _points;
};

class Environment : public PoolableObject, public MinigameCommons::IDependency {
public:
    struct Data {
        EnvironmentTypes environmentType = EnvironmentTypes::Green;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("environmentType", &Data::environmentType));
        }
    };
    Data data;

    Environment() = default;
    // Declaring any constructor suppresses the implicit default one, which is why the default and
    // copy constructors are declared as a pair here and in the classes below.
    Environment(const Environment& other) = default;
    void DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*) override {}
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
};

class Chunk : public PoolableObject, public MinigameCommons::IDependency {
public:
    struct Data {
        ChunkTypes chunkType = ChunkTypes::Single;
        ChunkDifficulty difficulty = ChunkDifficulty::Easy;
        glm::vec3 endLocalPosition{0.f};
        float playerTriggerDistance = 64.f;
        std::vector<std::string> environmentsNames;
        std::vector<BezierSpline> _splines;
        int _linesCount = 1;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("endLocalPosition", &Data::endLocalPosition),
                                   JsonMember("playerTriggerDistance", &Data::playerTriggerDistance),
                                   JsonMember("environmentsNames", &Data::environmentsNames),
                                   JsonMember("linesCount", &Data::_linesCount));
        }
    };
    Data data;

    Chunk() = default;
    // Not defaulted, unlike the copy constructors of the neighbouring classes. A field added to
    // Chunk is not copied automatically by a hand-written copy constructor, so its definition has
    // to be kept in step with the field list.
    Chunk(const Chunk& other);

    ChunkTypes ChunkType() const { return data.chunkType; }
    ChunkDifficulty Difficulty() const { return data.difficulty; }
    const std::vector<std::string>& EnvironmentsNames() const { return data.environmentsNames; }
    glm::vec3 EndLocalPosition() const { return data.endLocalPosition; }
    float Size() const { return data.endLocalPosition.x; }
    glm::vec3 Position() const;
    glm::vec3 EndWorldPosition() const { return Position() + data.endLocalPosition; }
    int LinesCount() const { return data._splines.empty() ? data._linesCount : static_cast<int>(data._splines.size()); }
    // The lane of a world z in this chunk.
    int LaneOf(float worldZ) const { return LinesCount() > 1 && worldZ > 15.f ? 1 : 0; }
    Chunk* NextChunk() const { return run_.NextChunk.Get(); }
    Chunk* PrevChunk() const { return run_.PrevChunk.Get(); }
    // Lays this chunk on the track right after `previous` (null: the first).
    void FollowOn(Chunk* previous);
    const std::vector<engine::Ref<LevelObjectBase>>& SpawnedLevelObjects() const { return run_._spawnedLevelObjects; }
    const std::vector<engine::Ref<SpawnPointBase>>& SpawnPoints() const { return run_._levelObjectSpawnPoints; }
    Environment* GetEnvironment() const { return run_.environment.Get(); }
    void SetEnvironment(Environment* env) { run_.environment = env; }
    bool TriggeredByPlayer() const { return run_.triggeredByPlayer; }

    void TryToTrigger(const glm::vec3& playerPos);
    void SpawnLevelObjects();
    void StopLevelObjects();
    // The answer comes back through position and lookDir, and no return value reports a failure,
    // so give both a usable value before the call.
    void GetSplineData(int splineIndex, float positionX, glm::vec3& position, glm::vec3& lookDir) const;

    void OnCreateFromPool() override;
    void OnReturnToPool() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    struct Run {
        engine::Ref<Chunk> NextChunk{};
        engine::Ref<Chunk> PrevChunk{};
        std::vector<engine::Ref<SpawnPointBase>> _levelObjectSpawnPoints{};
        std::vector<engine::Ref<LevelObjectBase>> _spawnedLevelObjects{};
        bool triggeredByPlayer{};
        engine::Ref<Environment> environment{};
    };
    engine::Fresh<Run> run_;
};

// Pools keyed by template name, each a pool object of its own under this component.
class TemplatePools {
protected:
    using PoolMap = std::map<std::string, engine::Ref<SimpleTemplatesPool>, std::less<>>;
    SimpleTemplatesPool* MakePool(engine::Transform* under, MinigameCommons::DependancyContainer* container,
                                  const std::string& objectName, PoolableObject* poolTemplate);
    PoolMap& Pools() { return run_.pools; }
    const PoolMap& Pools() const { return run_.pools; }

private:
    // A copy makes pools of its own.
    struct Run {
        PoolMap pools;
    };
    engine::Fresh<Run> run_;
};

class ChunkPool : public ExtendedComponent, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider,
                  private TemplatePools {
public:
    ChunkPool() = default;
    ChunkPool(const ChunkPool& other) = default;

    void SetTemplates(std::vector<engine::Ref<Chunk>> templates) { run_._templates = std::move(templates); }
    Chunk* SpawnChunk(std::string_view chunkName, const glm::vec3& spawnPos);
    bool Initialized() const { return run_.IsInitialized; }
    int PoolCount() const { return static_cast<int>(Pools().size()); }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

private:
    struct Run {
        bool IsInitialized{};
        std::vector<engine::Ref<Chunk>> _templates{};
        MinigameCommons::ContainerHandle _container{};
        engine::Ref<ChunkGenerator> _chunkGenerator;
    };
    engine::Fresh<Run> run_;
};

class EnvironmentPool : public ExtendedComponent, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider,
                        private TemplatePools {
public:
    struct Data {
        std::vector<engine::Ref<Environment>> templates;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    EnvironmentPool() = default;
    EnvironmentPool(const EnvironmentPool& other) = default;

    // This overload starts from a wanted type and a list of candidate names, while the one below
    // takes the exact name. They differ in the number of arguments, so the compiler cannot confuse
    // them.
    Environment* SpanwEnvironment(EnvironmentTypes envTypeToSpawn, const std::vector<std::string>& envNames,
                                  const glm::vec3& spawnPos);
    Environment* SpanwEnvironment(std::string_view envName, const glm::vec3& spawnPos);
    EnvironmentTypes GetEnvironmentType(std::string_view envName) const;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

private:
    struct Run {
        MinigameCommons::ContainerHandle container{};
        std::map<std::string, EnvironmentTypes, std::less<>> _types{};
        std::vector<int> _matches{};
    };
    engine::Fresh<Run> run_;
};

class LevelObjectsPool : public ExtendedComponent, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider,
                         private TemplatePools {
public:
    struct Data {
        std::vector<engine::Ref<LevelObjectBase>> templates;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    LevelObjectsPool() = default;
    LevelObjectsPool(const LevelObjectsPool& other) = default;

    LevelObjectBase* SpawnLevelObject(std::string_view levelObjectName, const glm::vec3& spawnPos);

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

private:
    struct Run {
        MinigameCommons::ContainerHandle container{};
    };
    engine::Fresh<Run> run_;
};

// ---- the looks of a placed level object

struct VisualParts {
    std::vector<engine::Ref<engine::GameObject>> Parts;
    // Being const, it cannot alter the Parts list itself, only the objects that the handles refer
    // to.
    void SetActive(bool active) const;
};
// Adds selection data to the inherited Parts. The switchers keep vectors of the derived record
// itself, so nothing is sliced off; copying an element into a plain VisualParts would lose the
// added fields.
struct VisualPartsChunkLine : VisualParts {
    int ChunkLinesCount = 1;
    std::vector<int> ValidOnLines;
};
struct VisualPartsModificators : VisualParts {
    std::vector<Minigames::Framework::MinigameModificators> Modificators;
};

class LevelObjectVisualSwitcher : public engine::Component, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<LevelObjectBase> LevelObjectOwner;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    virtual void Switch() {}
    virtual void SetVisible(bool /*isVisible*/) {}
    void DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*) override {}
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
};

class RandomVisualSwitcher : public LevelObjectVisualSwitcher {
public:
    struct Data {
        std::vector<VisualParts> _visualVariants;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data randomData;

    void Switch() override;
};

class ChunkLineVisualSwitcher : public LevelObjectVisualSwitcher {
public:
    struct Data {
        std::vector<VisualPartsChunkLine> _visualVariants;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data chunkLineData;

    ChunkLineVisualSwitcher() = default;
    ChunkLineVisualSwitcher(const ChunkLineVisualSwitcher& other) = default;
    void Switch() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;

private:
    struct Run {
        std::vector<int> _matchedVariants{};
        engine::Ref<ChunkGenerator> _chunkGenerator;
    };
    engine::Fresh<Run> run_;
};

class ModificatorsBasedVisualSwitcher : public LevelObjectVisualSwitcher {
public:
    struct Data {
        std::vector<VisualPartsModificators> _visualPartsModificators;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data modificatorsData;

    ModificatorsBasedVisualSwitcher() = default;
    ModificatorsBasedVisualSwitcher(const ModificatorsBasedVisualSwitcher& other) = default;
    void Switch() override;
    void SetVisible(bool isVisible) override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    int SwitchIndex() const { return run_._switchIndex; }

private:
    void UpdateVisual();
    struct Run {
        bool _isVisible{};
        int _switchIndex{-1};
        engine::Ref<GameManager> _gameManager;
    };
    engine::Fresh<Run> run_;
};

// ---- the generator

class ChunkGenerator : public ExtendedComponent, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider {
public:
    struct Data {
        std::vector<engine::Ref<Chunk>> chunkTemplates;
        engine::Ref<ChunkPool> chunkPool;
        engine::Ref<EnvironmentPool> environmentPool;
        engine::Ref<LevelObjectsPool> levelObjectsPool;
        float bonusSpawnPauseTime = 3.f;
        int environmentTypeChangePeriodSec = 10;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("bonusSpawnPauseTime", &Data::bonusSpawnPauseTime),
                                   JsonMember("environmentTypeChangePeriodSec", &Data::environmentTypeChangePeriodSec));
        }
    };
    Data data;

    // Keeps the type, difficulty and name beside the template handle, so records can be filtered
    // without resolving the handle. If a template's own values change later, its record has to be
    // rebuilt.
    struct ChunkGenData {
        engine::Ref<Chunk> Template;
        ChunkTypes ChunkType = ChunkTypes::Single;
        ChunkDifficulty Difficulty = ChunkDifficulty::Easy;
        std::string ChunkName;
    };

    static constexpr double SpawnPeriod = 0.6;
    static constexpr double ClearPeriod = 0.91;
    static constexpr double RulePeriod = 1.0;

    ChunkGenerator() = default;
    ChunkGenerator(const ChunkGenerator& other) = default;

    // ---- the pure rules
    // The first entry whose running weight reaches a draw from 0..W inclusive; Easy for none.
    static ChunkDifficulty GetRandomDifficultyFromChunkDifficultyDatas(const std::vector<ChunkDifficultyData>& data);
    // Takes the draw as an argument, so a given r can be checked without randomness. By the rule
    // above, weights 3 and 1 make W = 4: draws 0 to 3 pick the first entry and draw 4 the second.
    static ChunkDifficulty DifficultyForDraw(const std::vector<ChunkDifficultyData>& data, int r);
    // Test milestone for -1 before using it as an index. With durations of 10 and 20, t = 30
    // equals their sum and so gives -1.
    struct MilestoneAt {
        int index = 0;
        float progress = 0.f;
        int milestone = -1; // the record; -1 when the values stay as they were
    };
    // t = the sum of all durations leaves the values unchanged (milestone -1).
    static MilestoneAt CalculateMilestone(const std::vector<ChunkGeneratorMilestone>& milestones, int t);

    bool AllowSpawn() const { return run_._allowSpawn; }
    void SetAllowSpawn(bool allow);
    const std::vector<engine::Ref<Chunk>>& SpawnedChunks() const { return run_.spawnedChunks; }
    rx::ReadOnlyReactiveProperty<float> ScoreMultipler() const { return run_._scoreMultipler; }
    rx::ReadOnlyReactiveProperty<int> MilestoneIndex() const { return run_.milestoneIndex; }
    rx::ReadOnlyReactiveProperty<float> CurrentMilestoneProgress() const { return run_.currentMilestoneProgress; }
    const ChunkGeneratorMilestone* CurrentMilestone() const { return run_.currentMilestone.Value(); }
    EnvironmentTypes CurrentEnvironmentType() const { return run_.environmentType.Value(); }
    float BonusSpawnChance() const { return run_.bonusSpawnChance; }
    float BonusSpawnChanceSpeed() const { return run_.bonusSpawnChanceSpeed; }
    int SpawnedChunksTotalCount() const { return run_.spawnedChunksTotalCount; }
    const std::vector<ChunkSpawnRule>& SpawnRules() const { return run_.spawnRules; }
    const std::vector<ChunkGenData>& GenData() const { return run_._chunkGenData; }

    bool AllowBonusSpawn();
    LevelObjectBase* SpawnLevelObject(std::string_view levelObjectName, const glm::vec3& worldPos);
    void StopLevelObjects();
    Chunk* GetChunkOnPositionX(float positionX) const;

    // The timer ticks, public so that tests can drive them one by one.
    void SpawnChunksIteration();
    void ClearIteration();
    void SpawnByRuleIteration();
    void UpdateParams(int t);
    void ChangeEnvironmentType();
    // Returns a pointer to a record, not a copy. The array behind the initializer list lasts only
    // for the calling expression, so the list must not be stored for later.
    const ChunkGenData* GetRandomChunkName(ChunkDifficulty difficulty, std::initializer_list<ChunkTypes> alowedChunkTypes);
    Chunk* SpawnChunk(std::string_view name);

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { run_._spawnIterationDisposables.Clear(); }
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;
    void Update() override;

private:
    void ApplyGameConfig(const TrayGameConfig& cfg);
    void OnGameTimeElpasedUpdated(int gameTimeSeconds);
    void UpdateMilestoneParams(int t);
    void OnMilestoneChanged(const ChunkGeneratorMilestone* milestone);
    void ProcessBonusSpawnChanceSpeed();
    void ProcessBonusSpawnChance();
    void ResetBonusSpawnChance();
    void SpawnChunk();
    void SpawnEnvironmentTransitionChunk(EnvironmentTypes envType);
    void SpawnEnvironment(Chunk* chunk, EnvironmentTypes envType);
    void OnSpawnedChunkAdded(Chunk* chunk);
    glm::vec3 SpawnPosition() const;
    void Trigger();
    void TryToPassLevelObjects(const glm::vec3& playerPos);
    struct Run {
        bool IsInitialized{};
        std::vector<ChunkGeneratorMilestone> generatorMilestones{};
        std::vector<ChunkSpawnRule> spawnRules{};
        MinigameCommons::ContainerHandle _container{};
        rx::CompositeDisposable _spawnIterationDisposables{};
        std::vector<const ChunkGenData*> _randomChunkGenData{};
        std::vector<ChunkDifficultyData> _chunkDifficultyDatas{};
        std::vector<ChunkGenData> _chunkGenData{};
        std::vector<engine::Ref<Chunk>> spawnedChunks{};
        rx::ReactiveProperty<float> _scoreMultipler{1.f};
        int spawnedChunksTotalCount{};
        rx::ReactiveProperty<const ChunkGeneratorMilestone*> currentMilestone{};
        rx::ReactiveProperty<int> milestoneIndex{};
        rx::ReactiveProperty<float> currentMilestoneProgress{};
        rx::ReactiveProperty<EnvironmentTypes> environmentType{EnvironmentTypes::Green};
        engine::Ref<GameManager> gameManager;
        bool _allowSpawn{};
        float spawnDist{500.f};
        float clearDist{90.f};
        float bonusSpawnChance{};
        float bonusSpawnChanceSpeed{};
        int milestonesDurationSum{};
        float bonusSpawnPauseTimeElpased{};
        std::map<int, int> bousSpawned{};
        bool _configured{};
    };
    engine::Fresh<Run> run_;
};

} // namespace TrayGame
