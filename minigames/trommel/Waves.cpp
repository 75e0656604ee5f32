#include "minigames/trommel/Waves.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "frame/DependancyContainer.h"
#include "ui/BoostersCollectBar.h"
#include "minigames/trommel/GameManager.h"
#include "minigames/trommel/Stones.h"
#include "server/model/ReactiveBalance.h"
#include "server/model/ReactiveConfiguration.h"
#include "services/AnalyticsAggregator.h"
#include "services/SoundManager.h"

#include <algorithm>
#include <cmath>

namespace TrommelGame {

using Minigames::Framework::Difficulties;
using Minigames::Framework::MinigameDifficultyMilestones;
using Minigames::Framework::MinigameStates;

namespace {
constexpr std::string_view FallingRocksSound = "trommel_falling_rocks";
// glm takes w first, so this is the rotation that turns nothing.
const glm::quat Identity(1.f, 0.f, 0.f, 0.f);
} // namespace

// ---- BezierPath

void BezierPath::Set(std::vector<glm::vec3> points)
{
    // Builds a table of the length travelled up to each sample, so that PointAtFraction can move
    // at even speed. It holds one entry per sample plus a leading 0: two segments give 2 *
    // SamplesPerSegment + 1 entries. An empty path leaves the table empty.
    _points = std::move(points);
    _lengths.clear();
    if (Empty()) return;
    const int segments = static_cast<int>(_points.size() / 4);
    _lengths.reserve(std::size_t(segments * SamplesPerSegment + 1));
    _lengths.push_back(0.f);
    // Carried over from one segment to the next, so a gap between the end of one and the start of
    // the next counts towards the length.
    glm::vec3 previous = _points[0];
    for (int s = 0; s < segments; ++s)
        for (int i = 1; i <= SamplesPerSegment; ++i) {
            const glm::vec3 p = Segment(s, float(i) / float(SamplesPerSegment));
            _lengths.push_back(_lengths.back() + glm::length(p - previous));
            previous = p;
        }
}

// The cubic Bezier formula: t = 0 gives the first point, t = 1 the fourth, and t = 0.5 weighs the
// four by 1/8, 3/8, 3/8 and 1/8.
glm::vec3 BezierPath::Segment(int segment, float t) const
{
    const glm::vec3* p = &_points[std::size_t(segment) * 4];
    const float u = 1.f - t;
    return u * u * u * p[0] + 3.f * u * u * t * p[1] + 3.f * u * t * t * p[2] + t * t * t * p[3];
}

// `fraction` is a share of the path's length, not of the curve parameter. With two samples per
// segment and lengths 0, 1, 3, fraction 0.5 wants length 1.5, which lies a quarter of the way from
// 1 to 3; that gives t = (1 + 0.25) / 2 = 0.625.
glm::vec3 BezierPath::PointAtFraction(float fraction) const
{
    if (Empty()) return glm::vec3(0.f);
    const float total = Length();
    const int samples = static_cast<int>(_lengths.size()) - 1;
    if (total <= 0.f) return _points[0];
    const float want = std::clamp(fraction, 0.f, 1.f) * total;
    // The search skips the leading 0, so the index is at least 1 and the entry before it exists.
    const auto it = std::lower_bound(_lengths.begin() + 1, _lengths.end(), want);
    const int i = std::min(static_cast<int>(it - _lengths.begin()), samples);
    const float a = _lengths[std::size_t(i - 1)], b = _lengths[std::size_t(i)];
    // Samples at the same place have equal lengths; the test avoids a division by zero there.
    const float local = b > a ? (want - a) / (b - a) : 0.f;
    const int segment = (i - 1) / SamplesPerSegment;
    const float t = (float((i - 1) % SamplesPerSegment) + local) / float(SamplesPerSegment);
    return Segment(segment, t);
}

// ---- StoneChunkItem

StoneChunkItem::StoneChunkItem(const StoneChunkItem& other) = default;

void StoneChunkItem::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                          rx::CompositeDisposable* lifetime)
{
    run_._container = MinigameCommons::ContainerHandle(container, lifetime);
}

void StoneChunkItem::Dispose()
{
    run_._disposed = true;
    run_._moving = false;
    run_._stoneDisposable.Dispose();
    run_._itemState.Dispose();
}

bool StoneChunkItem::TryToTrigger(float chunkTime)
{
    // The wave's clock runs on behind the loading screen; a stone launched then would be made
    // through the container that is gone.
    if (run_._disposed) return false;
    if (run_._itemState.Value() != States::NotStarted || chunkTime < data.triggerTime * run_.timingsScale) return false;
    // Asked of the scene each time: a service pointer kept past its container dangles.
    if (Audio::SoundManager* sound = run_._container.Get<Audio::SoundManager>())
        sound->PlaySound(FallingRocksSound, Audio::PlayModes::OnlyOne, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
    Launch();
    return true;
}

engine::GameObject* StoneChunkItem::ChosePathPrefab() const
{
    if (data.UseSplineRandomSelection && !data.pathPrefabs.empty())
        return data.pathPrefabs[std::size_t(engine::Random::Range(0, static_cast<int>(data.pathPrefabs.size())))].Get();
    return data.pathPrefab.Get();
}

void StoneChunkItem::Launch()
{
    engine::GameObject* pathTemplate = ChosePathPrefab();
    glm::quat turn = Identity;
    if (data.UseSplineRandomRotation) {
        const float angle = engine::Random::Range(-data.randomSplineRotation.Left, data.randomSplineRotation.Right);
        turn = glm::angleAxis(glm::radians(angle), glm::vec3(0.f, 0.f, 1.f));
    }
    if (run_._container && pathTemplate) {
        engine::GameObject* path = run_._container->Instantiate(pathTemplate, GetTransform(), glm::vec3(0.f), Identity);
        if (path) {
            path->GetTransform()->SetPositionAndRotation(GetTransform()->Position(), turn);
            run_.pathObject = path;
            std::vector<glm::vec3> points;
            if (const auto* shape = path->GetComponent<StonePath>()) {
                points.reserve(shape->data.points.size());
                for (const glm::vec3& p : shape->data.points) points.push_back(path->GetTransform()->TransformPoint(p));
            }
            run_._bezierPath.Set(std::move(points));
        }
    }
    const glm::vec3 start =
        run_._bezierPath.Empty() ? GetTransform()->Position() : run_._bezierPath.PointAtFraction(0.f);
    run_._moveTargetPosition = start;
    engine::GameObject* stone = run_._container && data.modelPrefab
                                    ? run_._container->Instantiate(data.modelPrefab.Get(), nullptr, start, Identity)
                                    : nullptr;
    run_.stoneObject = stone;
    run_._scaledMoveTime = data.moveTime * run_.timingsScale;
    run_._moveTimeElapsed = 0.f;
    run_._moving = true;
    if (StoneBase* instance = stone ? stone->GetComponent<StoneBase>() : nullptr) {
        run_.stoneInstance = instance;
        instance->TimingsScale(run_.timingsScale);
        instance->Setup(this, run_._scaledMoveTime);
        instance->StoneState()
            .AsObservable()
            .Where([](StoneBase::State s) { return s == StoneBase::State::Cracked; })
            .Subscribe([this](StoneBase::State) { OnStoneCracked(); })
            .AddTo(run_._stoneDisposable);
    }
    run_._itemState.SetValue(States::Moving);
}

void StoneChunkItem::Update()
{
    if (!run_._moving) return;
    const float fraction =
        run_._scaledMoveTime > 0.f ? std::clamp(run_._moveTimeElapsed / run_._scaledMoveTime, 0.f, 1.f) : 1.f;
    run_._moveTargetPosition = run_._bezierPath.PointAtFraction(fraction);
    run_._moveTimeElapsed += engine::Time::DeltaTime();
}

void StoneChunkItem::OnStoneCracked()
{
    run_._moving = false;
    if (run_._container) {
        if (engine::GameObject* stone = run_.stoneObject.Get()) run_._container->Destroy(stone);
        if (engine::GameObject* path = run_.pathObject.Get()) run_._container->Destroy(path);
    }
    run_._itemState.SetValue(States::Completed);
}

// ---- StoneChunk

StoneChunk::StoneChunk(const StoneChunk& other) = default;

void StoneChunk::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_.gameManager = container->GetService<GameManager>();
    run_.generator = container->GetService<ChunkGenerator>();
    run_.items.clear();
    for (StoneChunkItem* item : GetGameObject()->GetComponentsInChildren<StoneChunkItem>(true))
        run_.items.emplace_back(item);
    run_.aliveItemsCount = static_cast<int>(run_.items.size());
    const float scale = run_.generator ? run_.generator->ChunksTimeScale().Value() : 1.f;
    run_.durationTime = 0.f;
    for (const auto& ref : run_.items) {
        StoneChunkItem* item = ref.Get();
        if (!data.isBoss) item->SetTimingsScale(scale);
        // The launch window is measured on the clock the launches are: in scaled time, so a
        // factor above 1 cannot leave a stone unlaunched and its wave uncleared.
        run_.durationTime =
            std::max(run_.durationTime, (item->data.triggerTime + item->data.moveTime) * item->TimingsScale());
        item->data.UseSplineRandomRotation = true;
        item->data.UseSplineRandomSelection = true;
    }
    run_.durationTime += DurationAdditionalTime;
    // A wave without stones has nothing to wait for.
    if (run_.items.empty()) {
        run_._state.SetValue(States::Cleared);
        return;
    }
    for (const auto& ref : run_.items)
        ref->ItemState()
            .AsObservable()
            .Skip(1)
            .Subscribe([this](StoneChunkItem::States) { OnItemState(); })
            .AddTo(*lifetime);
    if (data.apearParticlesPrefab) {
        engine::GameObject* particles =
            engine::Object::Instantiate(data.apearParticlesPrefab.Get(), GetTransform(), false);
        particles->GetTransform()->SetPositionAndRotation(glm::vec3(0.f), Identity);
    }
}

void StoneChunk::OnItemState()
{
    for (const auto& ref : run_.items)
        if (StoneChunkItem* item = ref.Get(); item && item->ItemState().Value() != StoneChunkItem::States::Completed) return;
    run_._state.SetValue(States::Cleared);
}

void StoneChunk::Inverse()
{
    if (data.inverseChance <= 0.f || engine::Random::Value() > data.inverseChance) return;
    float last = 0.f;
    for (const auto& ref : run_.items) last = std::max(last, ref->data.triggerTime);
    for (const auto& ref : run_.items) ref->data.triggerTime = std::abs(last - ref->data.triggerTime);
}

void StoneChunk::Update()
{
    if (!run_.generator || run_.generator->CurrentPauseTime() > 0.f) return;
    run_.timeElpased += engine::Time::DeltaTime();
    if (run_.durationTime <= run_.timeElpased) return;
    for (const auto& ref : run_.items)
        if (StoneChunkItem* item = ref.Get()) item->TryToTrigger(run_.timeElpased);
}

std::vector<StoneBase*> StoneChunk::GetAliveStones() const
{
    std::vector<StoneBase*> stones;
    for (const auto& ref : run_.items) {
        const StoneChunkItem* item = ref.Get();
        if (!item || item->ItemState().Value() != StoneChunkItem::States::Moving) continue;
        StoneBase* stone = item->GetStoneInstance();
        if (stone && stone->IsSolid()) stones.push_back(stone);
    }
    return stones;
}

// ---- ChunkGenerator

ChunkGenerator::ChunkGenerator(const ChunkGenerator& other) = default;

void ChunkGenerator::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                          rx::CompositeDisposable* lifetime)
{
    run_._container = MinigameCommons::ContainerHandle(container, lifetime);
    run_._gameManager = container->GetService<GameManager>();
    run_._generationTimeTotal =
        MinigameDifficultyMilestones::CalculateMilestonesDurationSum(data.settings.milestones.Milestones);
    SetState(States::Init);
}

void ChunkGenerator::Dispose()
{
    if (run_._disposed) return;
    run_._disposed = true;
    run_._currentChunkDisposable.Dispose();
    run_._currentChunk.Dispose();
    run_._chunksTimeScale.Dispose();
    run_._state.Dispose();
}

void ChunkGenerator::BeginSpawn()
{
    if (run_._state.Value() == States::Init) SetState(States::Spawn);
}

void ChunkGenerator::SetState(States state)
{
    run_._state.SetValue(state);
    switch (state) {
    case States::Spawn:
        SpawnNextChunk();
        // An empty wave clears while it is spawned and has already sent the generator to rest.
        if (run_._state.Value() == States::Spawn) SetState(States::Game);
        break;
    case States::Despawn:
        run_._currentChunkDisposable.Clear();
        SetState(States::Rest);
        break;
    case States::Rest:
        run_._restLeft = data.settings.restTime;
        break;
    default:
        break;
    }
}

void ChunkGenerator::Update()
{
    // The scene outlives its container by the frames of the loading screen: a rest ending then
    // would spawn a wave from services that are gone.
    if (run_._disposed) return;
    const float dt = engine::Time::DeltaTime();
    run_._curPauseTime -= dt;
    if (run_._state.Value() == States::Rest && run_._restLeft >= 0.f) {
        run_._restLeft -= dt;
        if (run_._restLeft <= 0.f) {
            run_._restLeft = -1.f;
            SetState(States::Spawn);
        }
    }
}

StoneChunk* ChunkGenerator::PickChunk(Difficulties rolled) const
{
    StoneChunk* pick = nullptr;
    std::vector<StoneChunk*> level;
    for (int l = 0; l <= static_cast<int>(rolled); ++l) {
        level.clear();
        for (const auto& ref : data.chunkPool)
            if (StoneChunk* chunk = ref.Get(); chunk && chunk->data.difficultyLevel == l) level.push_back(chunk);
        if (!level.empty()) pick = level[std::size_t(engine::Random::Range(0, static_cast<int>(level.size())))];
    }
    return pick;
}

void ChunkGenerator::SpawnNextChunk()
{
    StoneChunk* chosen = nullptr;
    if (!run_._predefinedSequence.empty()) {
        chosen = run_._predefinedSequence.front();
        run_._predefinedSequence.erase(run_._predefinedSequence.begin());
    } else {
        const int played = run_._gameManager ? run_._gameManager->GameTimeSecondsElapsed().Value() : 0;
        const Difficulties rolled = MinigameDifficultyMilestones::RollDifficulty(data.settings.milestones.Milestones,
                                                                                 played, run_._currentMilestoneIndex);
        chosen = PickChunk(rolled);
    }
    const int played = run_._gameManager ? run_._gameManager->GameTimeSecondsElapsed().Value() : 0;
    const float progress =
        run_._generationTimeTotal > 0 ? std::clamp(float(played) / float(run_._generationTimeTotal), 0.f, 1.f) : 1.f;
    run_._chunksTimeScale.SetValue(data.settings.endlessmovingTimeScaleCurve.Evaluate(progress));
    run_._currentChunkDisposable.Clear();
    if (!chosen || !run_._container) return;
    engine::GameObject* copy =
        run_._container->Instantiate(chosen->GetGameObject(), GetTransform(), glm::vec3(0.f), Identity);
    StoneChunk* chunk = copy ? copy->GetComponent<StoneChunk>() : nullptr;
    if (!chunk) return;
    chunk->Inverse();
    run_._lastChunkName = copy->Name();
    run_._currentChunk.SetValue(chunk);
    chunk->State()
        .AsObservable()
        .Where([](StoneChunk::States s) { return s == StoneChunk::States::Cleared; })
        .Take(1)
        .Subscribe([this, chunk](StoneChunk::States) { OnChunkCleared(chunk); })
        .AddTo(run_._currentChunkDisposable);
}

void ChunkGenerator::AddBossChunk()
{
    std::vector<StoneChunk*> candidates;
    for (const auto& ref : data.bossesChunkPool)
        if (StoneChunk* c = ref.Get(); c && c->data.difficultyLevel == run_._nextBossDifficulty)
            candidates.push_back(c);
    if (candidates.empty()) {
        int highest = -1;
        for (const auto& ref : data.bossesChunkPool)
            if (const StoneChunk* c = ref.Get()) highest = std::max(highest, c->data.difficultyLevel);
        for (const auto& ref : data.bossesChunkPool)
            if (StoneChunk* c = ref.Get(); c && c->data.difficultyLevel == highest) candidates.push_back(c);
    }
    // Without boss waves the tokens stay full and play goes on with ordinary waves.
    if (candidates.empty()) return;
    StoneChunk* pick = candidates[std::size_t(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    ++run_._nextBossDifficulty;
    run_._predefinedSequence.insert(run_._predefinedSequence.begin(), pick);
}

int ChunkGenerator::BonusCount() const
{
    // Asked of the scene each time: a service pointer kept past its container dangles.
    auto* configuration = run_._container.Get<Lobby::Model::Generated::ConfigurationReactive>();
    auto* balances = run_._container.Get<IUserBalanceSource>();
    if (!configuration || !balances) return 0;
    Lobby::Model::Generated::BalanceReactive* balance = balances->UserBalance();
    if (!balance) return 0;
    int count = 0;
    const std::string_view game = Minigames::Framework::MinigameManager::MinigameName_TrommelGame;
    for (const Lobby::Model::Generated::Booster& definition : configuration->Boosters()) {
        if (definition.Tier != 0 || definition.MinigameKey.value_or(std::string()) != game) continue;
        const std::string name = definition.BoosterName.value_or(std::string());
        // A booster the balance does not count adds nothing.
        if (rx::ReactiveProperty<int>* counter = balance->GetBoosterCount(game, name)) count += counter->Value();
    }
    return count;
}

void ChunkGenerator::OnChunkCleared(StoneChunk* chunk)
{
    if (chunk->IsBoss()) {
        if (run_._gameManager) run_._gameManager->ProgressLevelUp();
        if (auto* analytics = run_._container.Get<Analytics::AnalyticsAggregator>())
            analytics->GetEvent(BossDefeatEvent)
                .AddParam("boss_name", chunk->GetGameObject()->Name())
                .AddParam("minigame_time", run_._gameManager ? run_._gameManager->MinigameTimeSinceStarted() : 0)
                .AddParam("life_count", run_._gameManager ? run_._gameManager->AttemptsLeft().Value() : 0)
                .AddParam("bonus_count", BonusCount())
                .Send();
    }
    if (run_._container) run_._container->Destroy(chunk->GetGameObject());
    // Nothing may reach the wave once it is gone.
    if (run_._currentChunk.Value() == chunk) run_._currentChunk.SetValue(nullptr);
    if (!run_._gameManager || run_._gameManager->MinigameState().Value() != MinigameStates::Results)
        SetState(States::Despawn);
}

} // namespace TrommelGame
