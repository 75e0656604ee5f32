#include "minigames/tray/Track.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/rx/FrameScheduler.h"
#include "frame/DependancyContainer.h"
#include "minigames/tray/GameManager.h"
#include "minigames/tray/LevelObjects.h"

#include <algorithm>
#include <cmath>

namespace TrayGame {

using Minigames::Framework::MinigameStates;

// ---- BezierSpline

int BezierSpline::Segment(float& t) const
{
    // Neighbouring segments share an end point, so n segments take 3n + 1 points. With 7 points
    // there are 2 segments: t = 0.75 becomes 1.5, which gives segment 1, a local t of 0.5 and
    // first point 3. Callers check Valid() first, because too few points would give no segment and
    // a negative index.
    const int segments = static_cast<int>((_points.size() - 1) / 3);
    t = std::clamp(t, 0.f, 1.f) * static_cast<float>(segments);
    // At t = 1 the scaled value equals the segment count. The cap keeps the last segment and
    // leaves a local t of 1, which is its end point.
    int i = std::min(static_cast<int>(t), segments - 1);
    t -= static_cast<float>(i);
    return i * 3;
}

glm::vec3 BezierSpline::GetPoint(float t) const
{
    // A spline without a full segment collapses to its first point, or to zero when it has no
    // points.
    if (!Valid()) return _points.empty() ? glm::vec3(0.f) : _points.front();
    const int i = Segment(t);
    const float u = 1.f - t;
    const auto p = [this, i](int k) { return _points[static_cast<std::size_t>(i + k)]; };
    return u * u * u * p(0) + 3.f * u * u * t * p(1) + 3.f * u * t * t * p(2) + t * t * t * p(3);
}

// Takes the derivative of the cubic that GetPoint evaluates and scales it to unit length. Callers
// get a unit vector in each case, with +X standing in for an unusable spline.
glm::vec3 BezierSpline::GetDirection(float t) const
{
    if (!Valid()) return {1.f, 0.f, 0.f};
    const int i = Segment(t);
    const float u = 1.f - t;
    const auto p = [this, i](int k) { return _points[static_cast<std::size_t>(i + k)]; };
    const glm::vec3 d = 3.f * u * u * (p(1) - p(0)) + 6.f * u * t * (p(2) - p(1)) + 3.f * t * t * (p(3) - p(2));
    const float length = glm::length(d);
    // The derivative vanishes where control points coincide, and dividing by that length would
    // yield NaN.
    return length > 1e-6f ? d / length : glm::vec3(1.f, 0.f, 0.f);
}

// ---- Chunk

Chunk::Chunk(const Chunk& other) = default;

glm::vec3 Chunk::Position() const { return GetTransform()->Position(); }

void Chunk::DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*)
{
    for (SpawnPointBase* point : GetComponentsInChildren<SpawnPointBase>(false))
        run_._levelObjectSpawnPoints.emplace_back(point);
    for (const auto& ref : run_._levelObjectSpawnPoints)
        if (SpawnPointBase* point = ref.Get()) point->SetLineIndex(LaneOf(point->GetTransform()->Position().z));
    std::stable_sort(
        run_._levelObjectSpawnPoints.begin(), run_._levelObjectSpawnPoints.end(),
        [](const auto& a, const auto& b) { return a->GetTransform()->Position().x < b->GetTransform()->Position().x; });
    run_._spawnedLevelObjects.reserve(run_._levelObjectSpawnPoints.size());
}

void Chunk::OnCreateFromPool()
{
    PoolableObject::OnCreateFromPool();
    run_.triggeredByPlayer = false;
}

void Chunk::SpawnLevelObjects()
{
    for (const auto& ref : run_._levelObjectSpawnPoints) {
        SpawnPointBase* point = ref.Get();
        if (!point) continue;
        LevelObjectBase* object = point->TryToSpawnLevelObject();
        if (!object) continue;
        object->SetChunkOwner(this);
        object->SetLocalPositionX(static_cast<int>(std::floor(point->GetTransform()->LocalPosition().x)));
        object->SwitchVisual();
        run_._spawnedLevelObjects.emplace_back(object);
    }
}

void Chunk::TryToTrigger(const glm::vec3& playerPos)
{
    if (run_.triggeredByPlayer || playerPos.x - Position().x < -data.playerTriggerDistance) return;
    run_.triggeredByPlayer = true;
    for (const auto& ref : run_._spawnedLevelObjects)
        if (LevelObjectBase* object = ref.Get()) object->TriggerActivity();
}

void Chunk::StopLevelObjects()
{
    for (const auto& ref : run_._spawnedLevelObjects)
        if (LevelObjectBase* object = ref.Get()) object->Stop();
}

void Chunk::OnReturnToPool()
{
    run_._spawnedLevelObjects.clear();
    for (const auto& ref : run_._levelObjectSpawnPoints)
        if (SpawnPointBase* point = ref.Get()) point->DeSpawnLevelObjects();
    if (Environment* env = run_.environment.Get()) env->ReturnToPool();
    run_.environment = nullptr;
    if (Chunk* next = run_.NextChunk.Get()) next->run_.PrevChunk = nullptr;
    run_.NextChunk = nullptr;
    run_.PrevChunk = nullptr;
    run_.triggeredByPlayer = false;
    PoolableObject::OnReturnToPool();
}

void Chunk::FollowOn(Chunk* previous)
{
    run_.PrevChunk = previous;
    if (previous) previous->run_.NextChunk = this;
}

void Chunk::GetSplineData(int splineIndex, float positionX, glm::vec3& position, glm::vec3& lookDir) const
{
    const glm::vec3 origin = Position();
    const float t =
        data.endLocalPosition.x != 0.f ? std::clamp((positionX - origin.x) / data.endLocalPosition.x, 0.f, 1.f) : 0.f;
    if (splineIndex >= 0 && splineIndex < static_cast<int>(data._splines.size())) {
        const BezierSpline& spline = data._splines[static_cast<std::size_t>(splineIndex)];
        position = origin + spline.GetPoint(t);
        lookDir = spline.GetDirection(t);
        return;
    }
    glm::vec3 offset(0.f);
    if (LinesCount() > 1) offset.z = splineIndex > 0 ? 20.f : -20.f;
    const glm::vec3 end = EndWorldPosition();
    position = origin + (end - origin) * t + offset;
    const glm::vec3 d = end - origin;
    lookDir = glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec3(1.f, 0.f, 0.f);
}

// ---- pools

SimpleTemplatesPool* TemplatePools::MakePool(engine::Transform* under, MinigameCommons::DependancyContainer* container,
                                             const std::string& objectName, PoolableObject* poolTemplate)
{
    engine::GameObject* go = engine::GameObject::Create(objectName);
    go->GetTransform()->SetParent(under, false);
    go->GetTransform()->SetLocalPosition(glm::vec3(0.f));
    auto* pool = go->AddComponent<SimpleTemplatesPool>();
    pool->data.Template = poolTemplate;
    pool->data.ForceObjectsStayActive = true;
    pool->data.DoNotChangeParent = true;
    if (container) container->Appropriate(go);
    return pool;
}

void ChunkPool::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                     rx::CompositeDisposable* lifetime)
{
    run_._container = MinigameCommons::ContainerHandle(container, lifetime);
    run_._chunkGenerator = container->GetService<ChunkGenerator>();
    run_.IsInitialized = true;
}

std::vector<MinigameCommons::ServiceRef> ChunkPool::GetTypes() { return {MinigameCommons::ServiceRef::Of<ChunkPool>(this)}; }

Chunk* ChunkPool::SpawnChunk(std::string_view chunkName, const glm::vec3& spawnPos)
{
    SimpleTemplatesPool* pool = nullptr;
    if (auto it = Pools().find(chunkName); it != Pools().end()) pool = it->second.Get();
    if (!pool) {
        Chunk* found = nullptr;
        for (const auto& t : run_._templates)
            if (t && t->GetGameObject()->Name() == chunkName) {
                found = t.Get();
                break;
            }
        if (!found) return nullptr;
        pool =
            MakePool(GetTransform(), run_._container.Container(), "Chunk_" + std::string(chunkName) + "_Pool", found);
        Pools()[std::string(chunkName)] = pool;
    }
    return dynamic_cast<Chunk*>(pool->SpawnObject(spawnPos, true));
}

void EnvironmentPool::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(c, lifetime);
    for (const auto& t : data.templates) {
        if (!t) continue;
        const std::string& name = t->GetGameObject()->Name();
        if (Pools().contains(name)) continue;
        Pools()[name] = MakePool(GetTransform(), run_.container.Container(), name + "_Pool", t.Get());
        run_._types[name] = t->data.environmentType;
    }
    run_._matches.reserve(8);
}

std::vector<MinigameCommons::ServiceRef> EnvironmentPool::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<EnvironmentPool>(this)};
}

EnvironmentTypes EnvironmentPool::GetEnvironmentType(std::string_view envName) const
{
    auto it = run_._types.find(envName);
    return it == run_._types.end() ? EnvironmentTypes::Green : it->second;
}

Environment* EnvironmentPool::SpanwEnvironment(EnvironmentTypes envTypeToSpawn, const std::vector<std::string>& envNames,
                                               const glm::vec3& spawnPos)
{
    if (envNames.empty()) return nullptr;
    run_._matches.clear();
    for (std::size_t i = 0; i < envNames.size(); ++i)
        if (GetEnvironmentType(envNames[i]) == envTypeToSpawn) run_._matches.push_back(static_cast<int>(i));
    if (run_._matches.empty()) return nullptr;
    const int pick =
        run_._matches[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(run_._matches.size())))];
    return SpanwEnvironment(envNames[static_cast<std::size_t>(pick)], spawnPos);
}

Environment* EnvironmentPool::SpanwEnvironment(std::string_view envName, const glm::vec3& spawnPos)
{
    auto it = Pools().find(envName);
    SimpleTemplatesPool* pool = it == Pools().end() ? nullptr : it->second.Get();
    return pool ? dynamic_cast<Environment*>(pool->SpawnObject(spawnPos, true)) : nullptr;
}

void EnvironmentPool::Dispose()
{
    for (auto& [name, ref] : Pools())
        if (SimpleTemplatesPool* pool = ref.Get(); pool && run_.container)
            run_.container->Destroy(pool->GetGameObject());
    Pools().clear();
}

void LevelObjectsPool::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(c, lifetime);
    for (const auto& t : data.templates) {
        if (!t) continue;
        const std::string& name = t->GetGameObject()->Name();
        // Names are unique; a repeated one is refused.
        if (Pools().contains(name)) continue;
        Pools()[name] = MakePool(GetTransform(), run_.container.Container(), "LevelObject_" + name + "_Pool", t.Get());
    }
}

std::vector<MinigameCommons::ServiceRef> LevelObjectsPool::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<LevelObjectsPool>(this)};
}

LevelObjectBase* LevelObjectsPool::SpawnLevelObject(std::string_view levelObjectName, const glm::vec3& spawnPos)
{
    auto it = Pools().find(levelObjectName);
    SimpleTemplatesPool* pool = it == Pools().end() ? nullptr : it->second.Get();
    return pool ? dynamic_cast<LevelObjectBase*>(pool->SpawnObject(spawnPos, true)) : nullptr;
}

// ---- visual switchers

void VisualParts::SetActive(bool active) const
{
    for (const auto& part : Parts)
        if (engine::GameObject* go = part.Get()) go->SetActive(active);
}

void RandomVisualSwitcher::Switch()
{
    if (randomData._visualVariants.empty()) return;
    const int k = engine::Random::Range(0, static_cast<int>(randomData._visualVariants.size()));
    for (std::size_t i = 0; i < randomData._visualVariants.size(); ++i)
        randomData._visualVariants[i].SetActive(static_cast<int>(i) == k);
}

void ChunkLineVisualSwitcher::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_._chunkGenerator = container->GetService<ChunkGenerator>();
    run_._matchedVariants.reserve(chunkLineData._visualVariants.size());
}

void ChunkLineVisualSwitcher::Switch()
{
    run_._matchedVariants.clear();
    const glm::vec3 position = GetTransform()->Position();
    // The owner's chunk is the one being laid; the track does not list it yet.
    const Chunk* chunk = data.LevelObjectOwner ? data.LevelObjectOwner->ChunkOwner() : nullptr;
    if (!chunk && run_._chunkGenerator) chunk = run_._chunkGenerator->GetChunkOnPositionX(position.x);
    const int lanes = chunk ? chunk->LinesCount() : 1;
    const int lane = chunk && lanes > 1 && position.z > 15.f ? 1 : 0;
    for (std::size_t i = 0; i < chunkLineData._visualVariants.size(); ++i) {
        const auto& v = chunkLineData._visualVariants[i];
        if (v.ChunkLinesCount == lanes && std::find(v.ValidOnLines.begin(), v.ValidOnLines.end(), lane) != v.ValidOnLines.end())
            run_._matchedVariants.push_back(static_cast<int>(i));
    }
    for (const auto& v : chunkLineData._visualVariants) v.SetActive(false);
    if (run_._matchedVariants.empty()) {
        if (!chunkLineData._visualVariants.empty()) chunkLineData._visualVariants.front().SetActive(true);
        return;
    }
    const int pick = run_._matchedVariants[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(run_._matchedVariants.size())))];
    chunkLineData._visualVariants[static_cast<std::size_t>(pick)].SetActive(true);
}

void ModificatorsBasedVisualSwitcher::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                           rx::CompositeDisposable*)
{
    run_._gameManager = container->GetService<GameManager>();
}

void ModificatorsBasedVisualSwitcher::Switch()
{
    run_._switchIndex = -1;
    for (std::size_t i = 0; i < modificatorsData._visualPartsModificators.size() && run_._gameManager; ++i)
        for (auto m : modificatorsData._visualPartsModificators[i].Modificators)
            if (run_._gameManager->HasModificator(m)) {
                run_._switchIndex = static_cast<int>(i);
                break;
            }
    UpdateVisual();
}

void ModificatorsBasedVisualSwitcher::SetVisible(bool isVisible)
{
    run_._isVisible = isVisible;
    UpdateVisual();
}

void ModificatorsBasedVisualSwitcher::UpdateVisual()
{
    for (std::size_t i = 0; i < modificatorsData._visualPartsModificators.size(); ++i)
        modificatorsData._visualPartsModificators[i].SetActive(run_._isVisible &&
                                                               static_cast<int>(i) == run_._switchIndex);
}

// ---- ChunkGenerator

ChunkDifficulty ChunkGenerator::DifficultyForDraw(const std::vector<ChunkDifficultyData>& data, int r)
{
    if (data.empty()) return ChunkDifficulty::Easy;
    int total = 0;
    for (const ChunkDifficultyData& entry : data) {
        total += entry.Weight;
        if (total >= r) return entry.Difficulty;
    }
    return data.front().Difficulty;
}

ChunkDifficulty ChunkGenerator::GetRandomDifficultyFromChunkDifficultyDatas(const std::vector<ChunkDifficultyData>& data)
{
    if (data.empty()) return ChunkDifficulty::Easy;
    int w = 0;
    for (const ChunkDifficultyData& entry : data) w += std::max(0, entry.Weight);
    // The upper bound is exclusive, so w + 1 makes w itself a possible draw.
    return DifficultyForDraw(data, engine::Random::Range(0, w + 1));
}

// Finds the milestone for second t, its running index and the progress through it. With durations
// 30 and 60, t = 45 lies in milestone 1 with progress 1 - 45 / 60 = 0.25. An empty list returns
// the default result, which UpdateMilestoneParams ignores through its check for a negative
// milestone.
ChunkGenerator::MilestoneAt ChunkGenerator::CalculateMilestone(const std::vector<ChunkGeneratorMilestone>& milestones, int t)
{
    MilestoneAt at;
    if (milestones.empty()) return at;
    int sum = 0;
    for (const auto& m : milestones) sum += m.DurationSeconds;
    // Past the end the last milestone repeats while the index keeps rising. With durations 30 and
    // 60, t = 160 is 70 seconds over: milestone 1, index 2 + 70 / 60 = 3, progress 10 / 60. The
    // rising index gives each repeat its own bonus count in bousSpawned.
    if (t > sum) {
        const int last = milestones.back().DurationSeconds;
        const int o = t - sum;
        at.milestone = static_cast<int>(milestones.size()) - 1;
        at.index = static_cast<int>(milestones.size()) + (last > 0 ? o / last : 0);
        at.progress = last > 0 ? std::clamp(static_cast<float>(o % last) / static_cast<float>(last), 0.f, 1.f) : 1.f;
        return at;
    }
    int end = 0;
    for (std::size_t i = 0; i < milestones.size(); ++i) {
        end += milestones[i].DurationSeconds;
        if (end > t) {
            // This is the first end beyond t, so for t of zero or more the entry has a positive
            // duration and the division below is defined.
            const float d = static_cast<float>(milestones[i].DurationSeconds);
            at.milestone = static_cast<int>(i);
            at.index = static_cast<int>(i);
            at.progress = 1.f - std::min(1.f, std::max(0.f, static_cast<float>(end - t)) / d);
            return at;
        }
    }
    return at;
}

std::vector<MinigameCommons::ServiceRef> ChunkGenerator::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<ChunkGenerator>(this)};
}

void ChunkGenerator::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_._container = MinigameCommons::ContainerHandle(container, lifetime);
    run_.gameManager = container->GetService<GameManager>();
    if (ChunkPool* pool = data.chunkPool.Get()) pool->SetTemplates(data.chunkTemplates);
    run_._randomChunkGenData.reserve(80);
    run_._chunkDifficultyDatas.reserve(10);
    run_._chunkGenData.reserve(20);
    run_.spawnedChunks.reserve(32);
    if (run_.gameManager)
        run_.gameManager->GameTimeSecondsElapsed()
            .AsObservable()
            .Subscribe([this](int t) { OnGameTimeElpasedUpdated(t); })
            .AddTo(*lifetime);
    run_.currentMilestone.AsObservable()
        .Subscribe([this](const ChunkGeneratorMilestone* m) { OnMilestoneChanged(m); })
        .AddTo(*lifetime);
    for (const auto& t : data.chunkTemplates) {
        ChunkGenData gen;
        gen.Template = t;
        if (t) {
            gen.ChunkType = t->ChunkType();
            gen.Difficulty = t->Difficulty();
            gen.ChunkName = t->GetGameObject()->Name();
        }
        run_._chunkGenData.push_back(std::move(gen));
    }
    if (run_.gameManager) ApplyGameConfig(run_.gameManager->LocalGameConfig());
    run_.IsInitialized = true;
}

void ChunkGenerator::ApplyGameConfig(const TrayGameConfig& cfg)
{
    run_.generatorMilestones = cfg.ChunkGeneratorSettings.GeneratorMilestones;
    run_.spawnRules = cfg.ChunkGeneratorSettings.SpawnRules;
    for (std::size_t i = 0; i < run_.spawnRules.size(); ++i)
        if (run_.gameManager && !run_._container.LifetimeEnded())
            run_.gameManager->GameTimeSecondsElapsed()
                .AsObservable()
                .Subscribe([this, i](int t) { run_.spawnRules[i].condition.OnGameTimeChanged(t); })
                .AddTo(run_._container.Subscriptions());
    run_._configured = true;
    UpdateParams(0);
    run_.spawnDist = cfg.ChunkGeneratorSettings.ChunkSpawnDistance;
    run_.clearDist = cfg.ChunkGeneratorSettings.ChunkClearDistance;
}

void ChunkGenerator::OnGameTimeElpasedUpdated(int gameTimeSeconds)
{
    if (run_._configured) UpdateParams(gameTimeSeconds);
}

void ChunkGenerator::UpdateParams(int t)
{
    run_.milestonesDurationSum = 0;
    for (const auto& m : run_.generatorMilestones) run_.milestonesDurationSum += m.DurationSeconds;
    UpdateMilestoneParams(t);
    ProcessBonusSpawnChanceSpeed();
    if (data.environmentTypeChangePeriodSec > 0 && t % data.environmentTypeChangePeriodSec == 0)
        ChangeEnvironmentType();
}

void ChunkGenerator::UpdateMilestoneParams(int t)
{
    const MilestoneAt at = CalculateMilestone(run_.generatorMilestones, t);
    if (at.milestone < 0) return;
    run_.currentMilestone.SetValue(&run_.generatorMilestones[static_cast<std::size_t>(at.milestone)]);
    run_.milestoneIndex.SetValue(at.index);
    run_.currentMilestoneProgress.SetValue(at.progress);
}

void ChunkGenerator::OnMilestoneChanged(const ChunkGeneratorMilestone* milestone)
{
    if (milestone) run_._scoreMultipler.SetValue(milestone->ScoreMultipler);
}

void ChunkGenerator::ProcessBonusSpawnChanceSpeed()
{
    const ChunkGeneratorMilestone* m = run_.currentMilestone.Value();
    if (!m || m->DurationSeconds <= 0) return;
    auto it = run_.bousSpawned.find(run_.milestoneIndex.Value());
    const int k = it == run_.bousSpawned.end() ? 0 : it->second;
    run_.bonusSpawnChanceSpeed = static_cast<float>(m->BonusesCount - k) / static_cast<float>(m->DurationSeconds);
}

void ChunkGenerator::ProcessBonusSpawnChance()
{
    if (!run_.gameManager || run_.gameManager->MinigameState().Value() != MinigameStates::Active) return;
    const float dt = engine::Time::DeltaTime();
    run_.bonusSpawnPauseTimeElpased += dt;
    run_.bonusSpawnChance = std::clamp(run_.bonusSpawnChance + run_.bonusSpawnChanceSpeed * dt, 0.f, 1.f);
}

void ChunkGenerator::ResetBonusSpawnChance()
{
    run_.bonusSpawnChance = 0.f;
    ++run_.bousSpawned[run_.milestoneIndex.Value()];
}

bool ChunkGenerator::AllowBonusSpawn()
{
    const float r = engine::Random::Value();
    if (run_.bonusSpawnPauseTimeElpased < data.bonusSpawnPauseTime || run_.bonusSpawnChance <= r) return false;
    run_.bonusSpawnPauseTimeElpased = 0.f;
    ResetBonusSpawnChance();
    return true;
}

void ChunkGenerator::ChangeEnvironmentType()
{
    const auto drawn = static_cast<EnvironmentTypes>(engine::Random::Range(0, 3));
    if (drawn == run_.environmentType.Value()) return;
    if (!run_.spawnedChunks.empty())
        SpawnEnvironmentTransitionChunk(TransitionEnvitomentType(run_.environmentType.Value(), drawn));
    run_.environmentType.SetValue(drawn);
}

void ChunkGenerator::SpawnEnvironmentTransitionChunk(EnvironmentTypes envType)
{
    ChunkTypes type = ChunkTypes::EnviromentSingleTransition;
    if (!run_.spawnedChunks.empty())
        if (const Chunk* last = run_.spawnedChunks.back().Get()) {
            const ChunkTypes p = last->ChunkType();
            if (p == ChunkTypes::SingleToDouble || p == ChunkTypes::Double || p == ChunkTypes::EnviromentDoubleTransition)
                type = ChunkTypes::EnviromentDoubleTransition;
        }
    const ChunkGenData* data = GetRandomChunkName(ChunkDifficulty::None, {type});
    if (!data || data->ChunkName.empty()) return;
    if (Chunk* chunk = SpawnChunk(data->ChunkName)) SpawnEnvironment(chunk, envType);
}

void ChunkGenerator::SpawnEnvironment(Chunk* chunk, EnvironmentTypes envType)
{
    EnvironmentPool* pool = data.environmentPool.Get();
    if (!chunk || !pool) return;
    chunk->SetEnvironment(pool->SpanwEnvironment(envType, chunk->EnvironmentsNames(), chunk->Position()));
}

void ChunkGenerator::SetAllowSpawn(bool allow)
{
    run_._allowSpawn = allow;
    run_._spawnIterationDisposables.Clear();
    if (!allow) return;
    SpawnChunksIteration();
    rx::Interval(SpawnPeriod)
        .Subscribe([this](std::int64_t) { SpawnChunksIteration(); })
        .AddTo(run_._spawnIterationDisposables);
    rx::Interval(ClearPeriod)
        .Subscribe([this](std::int64_t) { ClearIteration(); })
        .AddTo(run_._spawnIterationDisposables);
    rx::Interval(RulePeriod)
        .Subscribe([this](std::int64_t) { SpawnByRuleIteration(); })
        .AddTo(run_._spawnIterationDisposables);
}

glm::vec3 ChunkGenerator::SpawnPosition() const
{
    if (run_.spawnedChunks.empty()) return glm::vec3(0.f);
    const Chunk* last = run_.spawnedChunks.back().Get();
    return last ? last->EndWorldPosition() : glm::vec3(0.f);
}

void ChunkGenerator::SpawnChunksIteration()
{
    const float trainX = run_.gameManager ? run_.gameManager->PlayerPosition().x : 0.f;
    if (SpawnPosition().x - trainX <= run_.spawnDist) SpawnChunk();
}

const ChunkGenerator::ChunkGenData* ChunkGenerator::GetRandomChunkName(ChunkDifficulty difficulty,
                                                                       std::initializer_list<ChunkTypes> alowedChunkTypes)
{
    run_._randomChunkGenData.clear();
    for (const ChunkGenData& gen : run_._chunkGenData) {
        const bool allowed =
            std::find(alowedChunkTypes.begin(), alowedChunkTypes.end(), gen.ChunkType) != alowedChunkTypes.end();
        if (allowed && (gen.Difficulty == difficulty || gen.ChunkType == ChunkTypes::GameStart))
            run_._randomChunkGenData.push_back(&gen);
    }
    if (run_._randomChunkGenData.empty() && !run_._chunkGenData.empty())
        run_._randomChunkGenData.push_back(&run_._chunkGenData.back());
    if (run_._randomChunkGenData.empty()) return nullptr;
    return run_._randomChunkGenData[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(run_._randomChunkGenData.size())))];
}

void ChunkGenerator::SpawnChunk()
{
    const bool first = run_.spawnedChunksTotalCount == 0;
    run_._chunkDifficultyDatas.clear();
    if (const ChunkGeneratorMilestone* m = run_.currentMilestone.Value())
        run_._chunkDifficultyDatas.insert(run_._chunkDifficultyDatas.end(), m->DifficultyData.begin(),
                                          m->DifficultyData.end());
    const ChunkDifficulty difficulty = GetRandomDifficultyFromChunkDifficultyDatas(run_._chunkDifficultyDatas);
    const ChunkGenData* c = first ? GetRandomChunkName(difficulty, {ChunkTypes::GameStart})
                                  : GetRandomChunkName(difficulty, {ChunkTypes::Single, ChunkTypes::Double});
    if (!c) return;
    ChunkTypes p = ChunkTypes::Single;
    if (!run_.spawnedChunks.empty())
        if (const Chunk* last = run_.spawnedChunks.back().Get()) p = last->ChunkType();
    if (!first) {
        const ChunkTypes ct = c->ChunkType;
        if ((p == ChunkTypes::Single || p == ChunkTypes::EnviromentSingleTransition) && ct == ChunkTypes::Double) {
            if (const ChunkGenData* join = GetRandomChunkName(ChunkDifficulty::None, {ChunkTypes::SingleToDouble}))
                SpawnChunk(join->ChunkName);
        } else if ((p == ChunkTypes::Double || p == ChunkTypes::EnviromentDoubleTransition) && ct == ChunkTypes::Single) {
            if (const ChunkGenData* join = GetRandomChunkName(ChunkDifficulty::None, {ChunkTypes::DoubleToSingle}))
                SpawnChunk(join->ChunkName);
        }
    }
    if (!c->ChunkName.empty()) SpawnChunk(c->ChunkName);
}

Chunk* ChunkGenerator::SpawnChunk(std::string_view name)
{
    ChunkPool* pool = data.chunkPool.Get();
    if (!pool || name.empty()) return nullptr;
    Chunk* chunk = pool->SpawnChunk(name, SpawnPosition());
    if (!chunk) return nullptr;
    const ChunkTypes type = chunk->ChunkType();
    if (type != ChunkTypes::EnviromentSingleTransition && type != ChunkTypes::EnviromentDoubleTransition)
        SpawnEnvironment(chunk, run_.environmentType.Value());
    chunk->SpawnLevelObjects();
    run_.spawnedChunks.emplace_back(chunk);
    OnSpawnedChunkAdded(chunk);
    return chunk;
}

void ChunkGenerator::OnSpawnedChunkAdded(Chunk* chunk)
{
    ++run_.spawnedChunksTotalCount;
    if (run_.spawnedChunks.size() < 2) return;
    Chunk* previous = run_.spawnedChunks[run_.spawnedChunks.size() - 2].Get();
    chunk->FollowOn(previous);
}

void ChunkGenerator::SpawnByRuleIteration()
{
    for (ChunkSpawnRule& rule : run_.spawnRules) {
        if (!rule.condition.CanBeConsumed()) continue;
        const ChunkDifficulty difficulty = GetRandomDifficultyFromChunkDifficultyDatas(rule.difficultyData);
        const ChunkGenData* data = GetRandomChunkName(difficulty, {ChunkTypes::Single});
        rule.condition.Consume();
        if (data) SpawnChunk(data->ChunkName);
    }
}

void ChunkGenerator::ClearIteration()
{
    if (run_.spawnedChunks.empty()) return;
    Chunk* oldest = run_.spawnedChunks.front().Get();
    const float trainX = run_.gameManager ? run_.gameManager->PlayerPosition().x : 0.f;
    if (oldest && trainX - oldest->Position().x - oldest->EndLocalPosition().x < run_.clearDist) return;
    run_.spawnedChunks.erase(run_.spawnedChunks.begin());
    if (oldest) oldest->ReturnToPool();
}

LevelObjectBase* ChunkGenerator::SpawnLevelObject(std::string_view levelObjectName, const glm::vec3& worldPos)
{
    LevelObjectsPool* pool = data.levelObjectsPool.Get();
    return pool ? pool->SpawnLevelObject(levelObjectName, worldPos) : nullptr;
}

void ChunkGenerator::StopLevelObjects()
{
    for (const auto& ref : run_.spawnedChunks)
        if (Chunk* chunk = ref.Get()) chunk->StopLevelObjects();
}

Chunk* ChunkGenerator::GetChunkOnPositionX(float positionX) const
{
    Chunk* found = nullptr;
    for (const auto& ref : run_.spawnedChunks) {
        Chunk* chunk = ref.Get();
        if (!chunk) continue;
        if (chunk->Position().x > positionX) break;
        found = chunk;
    }
    return found;
}

void ChunkGenerator::Update()
{
    ChunkPool* pool = data.chunkPool.Get();
    if (!run_.IsInitialized || !run_._allowSpawn || !pool || !pool->Initialized()) return;
    ProcessBonusSpawnChance();
    Trigger();
}

void ChunkGenerator::Trigger()
{
    const glm::vec3 playerPos = run_.gameManager ? run_.gameManager->PlayerPosition() : glm::vec3(0.f);
    for (const auto& ref : run_.spawnedChunks)
        if (Chunk* chunk = ref.Get()) chunk->TryToTrigger(playerPos);
    TryToPassLevelObjects(playerPos);
}

void ChunkGenerator::TryToPassLevelObjects(const glm::vec3& playerPos)
{
    for (const auto& ref : run_.spawnedChunks) {
        const Chunk* chunk = ref.Get();
        if (!chunk) continue;
        for (const auto& objectRef : chunk->SpawnedLevelObjects()) {
            LevelObjectBase* object = objectRef.Get();
            if (!object || !object->HasObstacles() || object->IsPassedByPlayer()) continue;
            if (playerPos.x > object->GetTransform()->Position().x) {
                object->MarkPassedByPlayer();
                if (run_.gameManager) run_.gameManager->IncreaseGameDataParam("OBSTACLECOUNT", 1);
            }
        }
    }
}

} // namespace TrayGame
