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
class ChunkGenerator;

// A chain of cubic Bezier segments (3n + 1 points) answering a point and a direction for a
// parameter from 0 to 1, spread evenly over the segments.
class BezierSpline {
public:
    BezierSpline() = default;
    explicit BezierSpline(std::vector<glm::vec3> points) : _points(std::move(points)) {}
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
    EnvironmentTypes environmentType = EnvironmentTypes::Green;

    Environment() = default;
    Environment(const Environment& other) = default;
    void DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*) override {}
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
};

class Chunk : public PoolableObject, public MinigameCommons::IDependency {
public:
    ChunkTypes chunkType = ChunkTypes::Single;
    ChunkDifficulty difficulty = ChunkDifficulty::Easy;
    glm::vec3 endLocalPosition{0.f};
    float playerTriggerDistance = 64.f;
    std::vector<std::string> environmentsNames;
    std::vector<BezierSpline> _splines;
    int _linesCount = 1;

    Chunk() = default;
    Chunk(const Chunk& other);

    ChunkTypes ChunkType() const { return chunkType; }
    ChunkDifficulty Difficulty() const { return difficulty; }
    const std::vector<std::string>& EnvironmentsNames() const { return environmentsNames; }
    glm::vec3 EndLocalPosition() const { return endLocalPosition; }
    float Size() const { return endLocalPosition.x; }
    glm::vec3 Position() const;
    glm::vec3 EndWorldPosition() const { return Position() + endLocalPosition; }
    int LinesCount() const { return _splines.empty() ? _linesCount : static_cast<int>(_splines.size()); }
    // The lane of a world z in this chunk.
    int LaneOf(float worldZ) const { return LinesCount() > 1 && worldZ > 15.f ? 1 : 0; }
    engine::Fresh<engine::Ref<Chunk>> NextChunk;
    engine::Fresh<engine::Ref<Chunk>> PrevChunk;
    const std::vector<engine::Ref<LevelObjectBase>>& SpawnedLevelObjects() const { return _spawnedLevelObjects; }
    const std::vector<engine::Ref<SpawnPointBase>>& SpawnPoints() const { return _levelObjectSpawnPoints; }
    Environment* GetEnvironment() const { return environment.Get(); }
    void SetEnvironment(Environment* env) { environment = env; }
    bool TriggeredByPlayer() const { return triggeredByPlayer; }

    void TryToTrigger(const glm::vec3& playerPos);
    void SpawnLevelObjects();
    void StopLevelObjects();
    void GetSplineData(int splineIndex, float positionX, glm::vec3& position, glm::vec3& lookDir) const;

    void OnCreateFromPool() override;
    void OnReturnToPool() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    engine::Fresh<std::vector<engine::Ref<SpawnPointBase>>> _levelObjectSpawnPoints;
    engine::Fresh<std::vector<engine::Ref<LevelObjectBase>>> _spawnedLevelObjects;
    engine::Fresh<bool> triggeredByPlayer;
    engine::Fresh<engine::Ref<Environment>> environment;
};

// Pools keyed by template name, each a pool object of its own under this component.
class TemplatePools {
protected:
    SimpleTemplatesPool* MakePool(engine::Transform* under, MinigameCommons::DependancyContainer* container,
                                  const std::string& objectName, PoolableObject* poolTemplate);
    engine::Fresh<std::map<std::string, engine::Ref<SimpleTemplatesPool>, std::less<>>> _pools;
};

class ChunkPool : public ExtendedComponent, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider,
                  private TemplatePools {
public:
    ChunkPool() = default;
    ChunkPool(const ChunkPool& other) = default;

    engine::Fresh<bool> IsInitialized;
    void SetTemplates(std::vector<engine::Ref<Chunk>> templates) { _templates = std::move(templates); }
    Chunk* SpawnChunk(std::string_view chunkName, const glm::vec3& spawnPos);
    int PoolCount() const { return static_cast<int>(_pools.size()); }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

private:
    engine::Fresh<std::vector<engine::Ref<Chunk>>> _templates;
    engine::Fresh<MinigameCommons::ContainerHandle> _container;
    engine::Fresh<ChunkGenerator*> _chunkGenerator;
};

class EnvironmentPool : public ExtendedComponent, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider,
                        private TemplatePools {
public:
    std::vector<engine::Ref<Environment>> templates;

    EnvironmentPool() = default;
    EnvironmentPool(const EnvironmentPool& other) = default;

    Environment* SpanwEnvironment(EnvironmentTypes envTypeToSpawn, const std::vector<std::string>& envNames,
                                  const glm::vec3& spawnPos);
    Environment* SpanwEnvironment(std::string_view envName, const glm::vec3& spawnPos);
    EnvironmentTypes GetEnvironmentType(std::string_view envName) const;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

private:
    engine::Fresh<MinigameCommons::ContainerHandle> container;
    engine::Fresh<std::map<std::string, EnvironmentTypes, std::less<>>> _types;
    engine::Fresh<std::vector<int>> _matches;
};

class LevelObjectsPool : public ExtendedComponent, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider,
                         private TemplatePools {
public:
    std::vector<engine::Ref<LevelObjectBase>> templates;

    LevelObjectsPool() = default;
    LevelObjectsPool(const LevelObjectsPool& other) = default;

    LevelObjectBase* SpawnLevelObject(std::string_view levelObjectName, const glm::vec3& spawnPos);

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

private:
    engine::Fresh<MinigameCommons::ContainerHandle> container;
};

// ---- the looks of a placed level object

struct VisualParts {
    std::vector<engine::Ref<engine::GameObject>> Parts;
    void SetActive(bool active) const;
};
struct VisualPartsChunkLine : VisualParts {
    int ChunkLinesCount = 1;
    std::vector<int> ValidOnLines;
};
struct VisualPartsModificators : VisualParts {
    std::vector<Minigames::Framework::MinigameModificators> Modificators;
};

class LevelObjectVisualSwitcher : public engine::Component, public MinigameCommons::IDependency {
public:
    engine::Ref<LevelObjectBase> LevelObjectOwner;

    virtual void Switch() {}
    virtual void SetVisible(bool /*isVisible*/) {}
    void DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*) override {}
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
};

class RandomVisualSwitcher : public LevelObjectVisualSwitcher {
public:
    std::vector<VisualParts> _visualVariants;
    void Switch() override;
};

class ChunkLineVisualSwitcher : public LevelObjectVisualSwitcher {
public:
    std::vector<VisualPartsChunkLine> _visualVariants;

    ChunkLineVisualSwitcher() = default;
    ChunkLineVisualSwitcher(const ChunkLineVisualSwitcher& other) = default;
    void Switch() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;

private:
    engine::Fresh<std::vector<int>> _matchedVariants;
    engine::Fresh<ChunkGenerator*> _chunkGenerator;
};

class ModificatorsBasedVisualSwitcher : public LevelObjectVisualSwitcher {
public:
    std::vector<VisualPartsModificators> _visualPartsModificators;

    ModificatorsBasedVisualSwitcher() = default;
    ModificatorsBasedVisualSwitcher(const ModificatorsBasedVisualSwitcher& other) = default;
    void Switch() override;
    void SetVisible(bool isVisible) override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    int SwitchIndex() const { return _switchIndex; }

private:
    void UpdateVisual();
    engine::Fresh<bool> _isVisible;
    engine::Fresh<int, -1> _switchIndex;
    engine::Fresh<GameManager*> _gameManager;
};

// ---- the generator

class ChunkGenerator : public ExtendedComponent, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider {
public:
    struct ChunkGenData {
        engine::Ref<Chunk> Template;
        ChunkTypes ChunkType = ChunkTypes::Single;
        ChunkDifficulty Difficulty = ChunkDifficulty::Easy;
        std::string ChunkName;
    };

    static constexpr double SpawnPeriod = 0.6;
    static constexpr double ClearPeriod = 0.91;
    static constexpr double RulePeriod = 1.0;

    std::vector<engine::Ref<Chunk>> chunkTemplates;
    engine::Ref<ChunkPool> chunkPool;
    engine::Ref<EnvironmentPool> environmentPool;
    engine::Ref<LevelObjectsPool> levelObjectsPool;

    ChunkGenerator() = default;
    ChunkGenerator(const ChunkGenerator& other) = default;

    // ---- the pure rules
    // The first entry whose running weight reaches a draw from 0..W inclusive; Easy for none.
    static ChunkDifficulty GetRandomDifficultyFromChunkDifficultyDatas(const std::vector<ChunkDifficultyData>& data);
    static ChunkDifficulty DifficultyForDraw(const std::vector<ChunkDifficultyData>& data, int r);
    struct MilestoneAt {
        int index = 0;
        float progress = 0.f;
        int milestone = -1; // the record; -1 when the values stay as they were
    };
    // t = the sum of all durations leaves the values unchanged (milestone -1).
    static MilestoneAt CalculateMilestone(const std::vector<ChunkGeneratorMilestone>& milestones, int t);

    bool AllowSpawn() const { return _allowSpawn; }
    void SetAllowSpawn(bool allow);
    engine::Fresh<bool> IsInitialized;
    const std::vector<engine::Ref<Chunk>>& SpawnedChunks() const { return spawnedChunks; }
    rx::ReadOnlyReactiveProperty<float> ScoreMultipler() const { return _scoreMultipler; }
    rx::ReadOnlyReactiveProperty<int> MilestoneIndex() const { return milestoneIndex; }
    rx::ReadOnlyReactiveProperty<float> CurrentMilestoneProgress() const { return currentMilestoneProgress; }
    const ChunkGeneratorMilestone* CurrentMilestone() const { return currentMilestone.Value(); }
    EnvironmentTypes CurrentEnvironmentType() const { return environmentType.Value(); }
    float BonusSpawnChance() const { return bonusSpawnChance; }
    float BonusSpawnChanceSpeed() const { return bonusSpawnChanceSpeed; }
    int SpawnedChunksTotalCount() const { return spawnedChunksTotalCount; }
    const std::vector<ChunkSpawnRule>& SpawnRules() const { return spawnRules; }
    const std::vector<ChunkGenData>& GenData() const { return _chunkGenData; }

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
    const ChunkGenData* GetRandomChunkName(ChunkDifficulty difficulty, std::initializer_list<ChunkTypes> alowedChunkTypes);
    Chunk* SpawnChunk(std::string_view name);

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { _spawnIterationDisposables->Clear(); }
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

    engine::Fresh<std::vector<ChunkGeneratorMilestone>> generatorMilestones;
    engine::Fresh<std::vector<ChunkSpawnRule>> spawnRules;
    engine::Fresh<MinigameCommons::ContainerHandle> _container;
    engine::Fresh<rx::CompositeDisposable> _spawnIterationDisposables;
    engine::Fresh<std::vector<const ChunkGenData*>> _randomChunkGenData;
    engine::Fresh<std::vector<ChunkDifficultyData>> _chunkDifficultyDatas;
    engine::Fresh<std::vector<ChunkGenData>> _chunkGenData;
    engine::Fresh<std::vector<engine::Ref<Chunk>>> spawnedChunks;
    engine::Fresh<rx::ReactiveProperty<float>, engine::Real(1.f)> _scoreMultipler;
    engine::Fresh<int> spawnedChunksTotalCount;
    engine::Fresh<rx::ReactiveProperty<const ChunkGeneratorMilestone*>> currentMilestone;
    engine::Fresh<rx::ReactiveProperty<int>> milestoneIndex;
    engine::Fresh<rx::ReactiveProperty<float>> currentMilestoneProgress;
    engine::Fresh<rx::ReactiveProperty<EnvironmentTypes>, EnvironmentTypes::Green> environmentType;
    engine::Fresh<GameManager*> gameManager;
    engine::Fresh<bool> _allowSpawn;
    engine::Fresh<float, engine::Real(500.f)> spawnDist;
    engine::Fresh<float, engine::Real(90.f)> clearDist;
    engine::Fresh<float> bonusSpawnChance;
    engine::Fresh<float> bonusSpawnChanceSpeed;
    engine::Fresh<int> milestonesDurationSum;
    engine::Fresh<float, engine::Real(3.f)> bonusSpawnPauseTime;
    engine::Fresh<float> bonusSpawnPauseTimeElpased;
    engine::Fresh<std::map<int, int>> bousSpawned;
    engine::Fresh<int, 10> environmentTypeChangePeriodSec;
    engine::Fresh<bool> _configured;
};

} // namespace TrayGame
