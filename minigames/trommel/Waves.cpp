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
const glm::quat Identity(1.f, 0.f, 0.f, 0.f);
} // namespace

// ---- BezierPath

void BezierPath::Set(std::vector<glm::vec3> points)
{
    _points = std::move(points);
    _lengths.clear();
    if (Empty()) return;
    const int segments = static_cast<int>(_points.size() / 4);
    _lengths.reserve(std::size_t(segments * SamplesPerSegment + 1));
    _lengths.push_back(0.f);
    glm::vec3 previous = _points[0];
    for (int s = 0; s < segments; ++s)
        for (int i = 1; i <= SamplesPerSegment; ++i) {
            const glm::vec3 p = Segment(s, float(i) / float(SamplesPerSegment));
            _lengths.push_back(_lengths.back() + glm::length(p - previous));
            previous = p;
        }
}

glm::vec3 BezierPath::Segment(int segment, float t) const
{
    const glm::vec3* p = &_points[std::size_t(segment) * 4];
    const float u = 1.f - t;
    return u * u * u * p[0] + 3.f * u * u * t * p[1] + 3.f * u * t * t * p[2] + t * t * t * p[3];
}

glm::vec3 BezierPath::PointAtFraction(float fraction) const
{
    if (Empty()) return glm::vec3(0.f);
    const float total = Length();
    const int samples = static_cast<int>(_lengths.size()) - 1;
    if (total <= 0.f) return _points[0];
    const float want = std::clamp(fraction, 0.f, 1.f) * total;
    const auto it = std::lower_bound(_lengths.begin() + 1, _lengths.end(), want);
    const int i = std::min(static_cast<int>(it - _lengths.begin()), samples);
    const float a = _lengths[std::size_t(i - 1)], b = _lengths[std::size_t(i)];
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
    _container = MinigameCommons::ContainerHandle(container, lifetime);
    _soundManager = container->GetService<Audio::SoundManager>();
}

void StoneChunkItem::Dispose()
{
    _disposed = true;
    _moving = false;
    _stoneDisposable->Dispose();
    _itemState.Dispose();
}

bool StoneChunkItem::TryToTrigger(float chunkTime)
{
    // The wave's clock runs on behind the loading screen; a stone launched then would be made
    // through the container that is gone.
    if (_disposed) return false;
    if (_itemState.Value() != States::NotStarted || chunkTime < triggerTime * timingsScale) return false;
    if (_soundManager)
        _soundManager->PlaySound(FallingRocksSound, Audio::PlayModes::OnlyOne, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
    Run();
    return true;
}

engine::GameObject* StoneChunkItem::ChosePathPrefab() const
{
    if (UseSplineRandomSelection && !pathPrefabs.empty())
        return pathPrefabs[std::size_t(engine::Random::Range(0, static_cast<int>(pathPrefabs.size())))].Get();
    return pathPrefab.Get();
}

void StoneChunkItem::Run()
{
    engine::GameObject* pathTemplate = ChosePathPrefab();
    glm::quat turn = Identity;
    if (UseSplineRandomRotation) {
        const float angle = engine::Random::Range(-randomSplineRotation.Left, randomSplineRotation.Right);
        turn = glm::angleAxis(glm::radians(angle), glm::vec3(0.f, 0.f, 1.f));
    }
    if (_container && pathTemplate) {
        engine::GameObject* path = _container->Instantiate(pathTemplate, GetTransform(), glm::vec3(0.f), Identity);
        if (path) {
            path->GetTransform()->SetPositionAndRotation(GetTransform()->Position(), turn);
            pathObject = path;
            std::vector<glm::vec3> points;
            if (const auto* shape = path->GetComponent<StonePath>()) {
                points.reserve(shape->points.size());
                for (const glm::vec3& p : shape->points) points.push_back(path->GetTransform()->TransformPoint(p));
            }
            _bezierPath.Set(std::move(points));
        }
    }
    const glm::vec3 start = _bezierPath.Empty() ? GetTransform()->Position() : _bezierPath.PointAtFraction(0.f);
    _moveTargetPosition = start;
    engine::GameObject* stone = _container && modelPrefab ? _container->Instantiate(modelPrefab.Get(), nullptr, start, Identity) : nullptr;
    stoneObject = stone;
    _scaledMoveTime = moveTime * timingsScale;
    _moveTimeElapsed = 0.f;
    _moving = true;
    if (StoneBase* instance = stone ? stone->GetComponent<StoneBase>() : nullptr) {
        stoneInstance = instance;
        instance->TimingsScale(timingsScale);
        instance->Setup(this, _scaledMoveTime);
        instance->StoneState().AsObservable()
            .Where([](StoneBase::State s) { return s == StoneBase::State::Cracked; })
            .Subscribe([this](StoneBase::State) { OnStoneCracked(); })
            .AddTo(_stoneDisposable);
    }
    _itemState.SetValue(States::Moving);
}

void StoneChunkItem::Update()
{
    if (!_moving) return;
    const float fraction = _scaledMoveTime > 0.f ? std::clamp(_moveTimeElapsed / _scaledMoveTime, 0.f, 1.f) : 1.f;
    _moveTargetPosition = _bezierPath.PointAtFraction(fraction);
    _moveTimeElapsed += engine::Time::DeltaTime();
}

void StoneChunkItem::OnStoneCracked()
{
    _moving = false;
    if (_container) {
        if (engine::GameObject* stone = stoneObject.Get()) _container->Destroy(stone);
        if (engine::GameObject* path = pathObject.Get()) _container->Destroy(path);
    }
    _itemState.SetValue(States::Completed);
}

// ---- StoneChunk

StoneChunk::StoneChunk(const StoneChunk& other) = default;

void StoneChunk::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    gameManager = container->GetService<GameManager>();
    generator = container->GetService<ChunkGenerator>();
    items.clear();
    for (StoneChunkItem* item : GetGameObject()->GetComponentsInChildren<StoneChunkItem>(true)) items.emplace_back(item);
    aliveItemsCount = static_cast<int>(items.size());
    const float scale = generator ? generator->ChunksTimeScale().Value() : 1.f;
    durationTime = 0.f;
    for (const auto& ref : items) {
        StoneChunkItem* item = ref.Get();
        if (!isBoss) item->SetTimingsScale(scale);
        // The launch window is measured on the clock the launches are: in scaled time, so a
        // factor above 1 cannot leave a stone unlaunched and its wave uncleared.
        durationTime = std::max(durationTime.Held(), (item->triggerTime + item->moveTime) * item->TimingsScale());
        item->UseSplineRandomRotation = true;
        item->UseSplineRandomSelection = true;
    }
    durationTime += DurationAdditionalTime;
    // A wave without stones has nothing to wait for.
    if (items.empty()) {
        _state.SetValue(States::Cleared);
        return;
    }
    for (const auto& ref : items) ref->ItemState().AsObservable().Skip(1).Subscribe([this](StoneChunkItem::States) { OnItemState(); }).AddTo(*lifetime);
    if (apearParticlesPrefab) {
        engine::GameObject* particles = engine::Object::Instantiate(apearParticlesPrefab.Get(), GetTransform(), false);
        particles->GetTransform()->SetPositionAndRotation(glm::vec3(0.f), Identity);
    }
}

void StoneChunk::OnItemState()
{
    for (const auto& ref : items)
        if (StoneChunkItem* item = ref.Get(); item && item->ItemState().Value() != StoneChunkItem::States::Completed) return;
    _state.SetValue(States::Cleared);
}

void StoneChunk::Inverse()
{
    if (inverseChance <= 0.f || engine::Random::Value() > inverseChance) return;
    float last = 0.f;
    for (const auto& ref : items) last = std::max(last, ref->triggerTime);
    for (const auto& ref : items) ref->triggerTime = std::abs(last - ref->triggerTime);
}

void StoneChunk::Update()
{
    if (!generator || generator->CurrentPauseTime() > 0.f) return;
    timeElpased += engine::Time::DeltaTime();
    if (durationTime <= timeElpased) return;
    for (const auto& ref : items)
        if (StoneChunkItem* item = ref.Get()) item->TryToTrigger(timeElpased);
}

std::vector<StoneBase*> StoneChunk::GetAliveStones() const
{
    std::vector<StoneBase*> stones;
    for (const auto& ref : items) {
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
    _container = MinigameCommons::ContainerHandle(container, lifetime);
    _gameManager = container->GetService<GameManager>();
    _configuration = container->GetService<Lobby::Model::Generated::ConfigurationReactive>();
    _userController = container->GetService<IUserBalanceSource>();
    _analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
    _generationTimeTotal = MinigameDifficultyMilestones::CalculateMilestonesDurationSum(GeneratorMilestones.Milestones);
    SetState(States::Init);
}

void ChunkGenerator::Dispose()
{
    if (_disposed) return;
    _disposed = true;
    _currentChunkDisposable->Dispose();
    _currentChunk.Dispose();
    _chunksTimeScale.Dispose();
    _state.Dispose();
}

void ChunkGenerator::BeginSpawn()
{
    if (_state.Value() == States::Init) SetState(States::Spawn);
}

void ChunkGenerator::SetState(States state)
{
    _state.SetValue(state);
    switch (state) {
    case States::Spawn:
        SpawnNextChunk();
        // An empty wave clears while it is spawned and has already sent the generator to rest.
        if (_state.Value() == States::Spawn) SetState(States::Game);
        break;
    case States::Despawn:
        _currentChunkDisposable->Clear();
        SetState(States::Rest);
        break;
    case States::Rest:
        _restLeft = _restTime;
        break;
    default:
        break;
    }
}

void ChunkGenerator::Update()
{
    // The scene outlives its container by the frames of the loading screen: a rest ending then
    // would spawn a wave from services that are gone.
    if (_disposed) return;
    const float dt = engine::Time::DeltaTime();
    _curPauseTime -= dt;
    if (_state.Value() == States::Rest && _restLeft >= 0.f) {
        _restLeft -= dt;
        if (_restLeft <= 0.f) {
            _restLeft = -1.f;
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
        for (const auto& ref : chunkPool)
            if (StoneChunk* chunk = ref.Get(); chunk && chunk->difficultyLevel == l) level.push_back(chunk);
        if (!level.empty()) pick = level[std::size_t(engine::Random::Range(0, static_cast<int>(level.size())))];
    }
    return pick;
}

void ChunkGenerator::SpawnNextChunk()
{
    StoneChunk* chosen = nullptr;
    if (!_predefinedSequence.empty()) {
        chosen = _predefinedSequence.front();
        _predefinedSequence.erase(_predefinedSequence.begin());
    } else {
        const int played = _gameManager ? _gameManager->GameTimeSecondsElapsed().Value() : 0;
        const Difficulties rolled = MinigameDifficultyMilestones::RollDifficulty(GeneratorMilestones.Milestones, played, _currentMilestoneIndex);
        chosen = PickChunk(rolled);
    }
    const int played = _gameManager ? _gameManager->GameTimeSecondsElapsed().Value() : 0;
    const float progress = _generationTimeTotal > 0 ? std::clamp(float(played) / float(_generationTimeTotal), 0.f, 1.f) : 1.f;
    _chunksTimeScale.SetValue(endlessmovingTimeScaleCurve.Evaluate(progress));
    _currentChunkDisposable->Clear();
    if (!chosen || !_container) return;
    engine::GameObject* copy = _container->Instantiate(chosen->GetGameObject(), GetTransform(), glm::vec3(0.f), Identity);
    StoneChunk* chunk = copy ? copy->GetComponent<StoneChunk>() : nullptr;
    if (!chunk) return;
    chunk->Inverse();
    _lastChunkName = copy->Name();
    _currentChunk.SetValue(chunk);
    chunk->State().AsObservable()
        .Where([](StoneChunk::States s) { return s == StoneChunk::States::Cleared; })
        .Take(1)
        .Subscribe([this, chunk](StoneChunk::States) { OnChunkCleared(chunk); })
        .AddTo(_currentChunkDisposable);
}

void ChunkGenerator::AddBossChunk()
{
    std::vector<StoneChunk*> candidates;
    for (const auto& ref : bossesChunkPool)
        if (StoneChunk* c = ref.Get(); c && c->difficultyLevel == _nextBossDifficulty) candidates.push_back(c);
    if (candidates.empty()) {
        int highest = -1;
        for (const auto& ref : bossesChunkPool)
            if (const StoneChunk* c = ref.Get()) highest = std::max(highest, c->difficultyLevel);
        for (const auto& ref : bossesChunkPool)
            if (StoneChunk* c = ref.Get(); c && c->difficultyLevel == highest) candidates.push_back(c);
    }
    // Without boss waves the tokens stay full and play goes on with ordinary waves.
    if (candidates.empty()) return;
    StoneChunk* pick = candidates[std::size_t(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    ++_nextBossDifficulty;
    _predefinedSequence.insert(_predefinedSequence.begin(), pick);
}

int ChunkGenerator::BonusCount() const
{
    if (!_configuration || !_userController) return 0;
    Lobby::Model::Generated::BalanceReactive* balance = _userController->UserBalance();
    if (!balance) return 0;
    int count = 0;
    const std::string_view game = Minigames::Framework::MinigameManager::MinigameName_TrommelGame;
    for (const Lobby::Model::Generated::Booster& definition : _configuration->Boosters()) {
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
        if (_gameManager) _gameManager->ProgressLevelUp();
        if (_analyticsAdapter)
            _analyticsAdapter->GetEvent(BossDefeatEvent)
                .AddParam("boss_name", chunk->GetGameObject()->Name())
                .AddParam("minigame_time", _gameManager ? _gameManager->MinigameTimeSinceStarted() : 0)
                .AddParam("life_count", _gameManager ? _gameManager->AttemptsLeft().Value() : 0)
                .AddParam("bonus_count", BonusCount())
                .Send();
    }
    if (_container) _container->Destroy(chunk->GetGameObject());
    // Nothing may reach the wave once it is gone.
    if (_currentChunk.Value() == chunk) _currentChunk.SetValue(nullptr);
    if (!_gameManager || _gameManager->MinigameState().Value() != MinigameStates::Results) SetState(States::Despawn);
}

} // namespace TrommelGame
