#include "minigames/targethit/TargetHitRun.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/MainEventHandler.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/targethit/Knife.h"
#include "minigames/targethit/KnifeWaves.h"
#include "minigames/targethit/TargetModel.h"

#include <algorithm>
#include <memory>

namespace TargetHit {

using Minigames::Framework::MinigameStates;

namespace {

float Draw(const glm::vec2& range) { return engine::Random::Range(range.x, range.y); }

// Returns a pointer into the pool, or null for an empty pool, so it is good only while the pool is
// left unchanged.
const SoundRegistryBind* Pick(const std::vector<SoundRegistryBind>& pool)
{
    if (pool.empty()) return nullptr;
    return &pool[std::size_t(engine::Random::Range(0, int(pool.size())))];
}

void Spawn(const engine::GameObject* original, const glm::vec3& at)
{
    if (engine::GameObject* copy = engine::Object::Instantiate(original, at, glm::quat(1.f, 0.f, 0.f, 0.f)))
        copy->SetActive(true);
}

} // namespace

// ---- the framework's slots

void TargetHitMinigameInstance::OnInvulnerabilityToggle(bool isOn, float)
{
    if (MagnetController* magnet = instanceData.magnetController.Get()) magnet->SetActive(isOn);
}

void TargetHitMinigameInstance::OnPauseGame()
{
    // Stops the play objects but leaves the clock and the run's flags as they are.
    if (GameController* run = GameController::instance.Get()) run->DisablePlay();
}

void TargetHitMinigameInstance::OnContinueGame()
{
    if (GameController* run = GameController::instance.Get()) run->OnContinueGame();
}

// ---- the controller

GameController::RunState& GameController::Shared()
{
    return engine::EngineContext::Get<RunState>();
}

void GameController::Awake()
{
    instance = this;
    if (!data.targetMovementObject)
        data.targetMovementObject = engine::Object::FindObjectOfType<Target::Movement>(true);
    run_.falls.reserve(4);
}

void GameController::OnDestroy()
{
    // An instance that has since replaced this one is left in place.
    if (instance.Get() == this) instance = nullptr;
}

void GameController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                          rx::CompositeDisposable* lifetime)
{
    run_.minigameInstance = container->GetService<TargetHitMinigameInstance>();
    if (!run_.minigameInstance) return;
    auto firstActive = std::make_shared<bool>(false);
    run_.minigameInstance->MinigameState()
        .Subscribe([this, firstActive](MinigameStates state) {
            if (state != MinigameStates::Active || *firstActive) return;
            *firstActive = true;
            InitializeGame();
            OnPlay();
        })
        .AddTo(*lifetime);
}

void GameController::Dispose()
{
    run_.falls.clear();
    if (ThrowController* throws = ThrowController::instance.Get()) throws->Dispose();
}

void GameController::Start()
{
    if (data.archerTargetRoot) run_.targetInitialPosition = data.archerTargetRoot->Position();
    InitializeGame();
}

void GameController::Update()
{
    if (run_.falls.empty()) return;
    const float dt = engine::Time::DeltaTime();
    for (std::size_t i = 0; i < run_.falls.size();) {
        PartFall& fall = run_.falls[i];
        fall.clock += dt;
        engine::GameObject* visual = fall.visual.Get();
        if (visual && fall.clock < PartFallTime)
            visual->GetTransform()->SetPosition(
                glm::mix(fall.from, fall.from - glm::vec3(0.f, PartFallDistance, 0.f), fall.clock / PartFallTime));
        if (fall.clock >= PartFallTime || !visual) {
            if (visual) visual->SetActive(false);
            if (fall.zoneParent) fall.zoneParent->SetActive(false);
            run_.falls.erase(run_.falls.begin() + std::ptrdiff_t(i));
            continue;
        }
        ++i;
    }
}

bool GameController::IsInvulnerable() const
{
    const TargetHitMinigameInstance* run = run_.minigameInstance.Get();
    return run && run->MinigameManagerRef() && run->MinigameManagerRef()->IsInvulnerabilityActive().Value();
}

void GameController::SetPlayEnabled(bool on)
{
    if (Target::Movement* movement = data.targetMovementObject.Get()) movement->SetEnabled(on);
    if (GameModel* model = GameModel::Instance()) model->SetEnabled(on);
    if (ThrowController* throws = ThrowController::instance.Get()) throws->SetEnabled(on);
    if (TargetHitContestantController* goose = data.contestantController.Get()) goose->SetGameEnd(!on);
}

void GameController::EnablePlay() { SetPlayEnabled(true); }
void GameController::DisablePlay() { SetPlayEnabled(false); }

void GameController::InitializeGame()
{
    DisablePlay();
    run_.isFirstTouchOccured = false;
    Shared().isGameStart = false;
    Shared().isGameOver = false;
    // The framework leaves the clock stopped at the run's start and after its continue prompt.
    engine::Time::SetTimeScale(1.f);
    run_.multiplyMode = 0;
    run_.curTime = 0.f;
    if (data.contestantController) data.contestantController->SetGameEnd(false);
    if (data.audienceMaster) data.audienceMaster->Clap();
}

std::optional<float> GameController::RampedTimeScale() const
{
    const GameModel* model = GameModel::Instance();
    if (!data.isTimeScaleEnabled || Shared().isGameOver || !model || model->ActiveParts() <= 2) return std::nullopt;
    const float lo = data.timeScaleThresholds.x, hi = data.timeScaleThresholds.y;
    if (run_.curTime < lo - 0.01f || run_.curTime > hi + 0.01f) return std::nullopt;
    const float t = hi > lo ? std::clamp((run_.curTime - lo) / (hi - lo), 0.f, 1.f) : 1.f;
    return data.timeScaleRange.x + (data.timeScaleRange.y - data.timeScaleRange.x) * t;
}

void GameController::FixedUpdate()
{
    if (const std::optional<float> scale = RampedTimeScale()) engine::Time::SetTimeScale(*scale);
}

void GameController::OnPlay()
{
    if (run_.isFirstTouchOccured) return;
    run_.isFirstTouchOccured = true;
    Shared().isGameStart = true;
    EnablePlay();
    if (data.chefController) data.chefController->Throw(true, false, 1.f);
}

void GameController::OnContinueGame()
{
    run_.playedCount = INITIAL_AMOUNT_OF_TRIES;
    engine::PlayerPrefs::SetInt(PlayedCountKey, run_.playedCount);
    InitializeGame();
    if (run_.resetPlayer) {
        if (data.archerTargetRoot) data.archerTargetRoot->SetPosition(run_.targetInitialPosition);
        run_.falls.clear();
        if (GameModel* model = GameModel::Instance()) model->ResetTubesAndColliders();
        run_.resetPlayer = false;
    }
    OnPlay();
}

void GameController::OnScore(int score, const glm::vec3& pos)
{
    run_.multiplyMode = std::min(run_.multiplyMode, data.maxMultiplyMode);
    TargetHitMinigameInstance* run = run_.minigameInstance.Get();
    if (run) run->OnAddScore(score + run_.multiplyMode, nullptr);
    Shared().OnScored.Invoke(score);

    const auto match = std::find_if(data.scoreVFXinfos.begin(), data.scoreVFXinfos.end(),
                                    [score](const ScoreVFXInfo& info) { return info.score == score; });
    if (match != data.scoreVFXinfos.end()) {
        const int multiplier = run && run->MinigameManagerRef() ? run->MinigameManagerRef()->ScoreMultiplier().Value() : 1;
        const std::size_t index = std::size_t(match - data.scoreVFXinfos.begin());
        if (multiplier < 2) Spawn(match->vfx.Get(), pos);
        else if (index < data.doubleScoreVFXinfos.size())
            Spawn(data.doubleScoreVFXinfos[index].vfx.Get(), pos);
    }
    for (int i = 0; i < run_.multiplyMode; ++i) {
        const float d = Draw(data.multiplyModeRadius);
        const float dx = engine::Random::Value() > 0.5f ? d : -d;
        const float dz = engine::Random::Value() > 0.5f ? d : -d;
        StartCoroutine(DelayedSpawn(Draw(data.multiplyModeDelay), pos + glm::vec3(dx, 0.f, dz)));
    }
}

engine::Routine GameController::DelayedSpawn(float delay, glm::vec3 at)
{
    co_await engine::WaitForSeconds(delay);
    Spawn(data.multiplyModePrefab.Get(), at);
}

void GameController::OnMiss()
{
    if (ThrowController* throws = ThrowController::instance.Get()) throws->DestroyAllThrowed(false, 0.f);
    GameModel* model = GameModel::Instance();
    // With no ring part left there is none to lose.
    TargetZoneController* lost = nullptr;
    if (model && model->ActiveParts() > 0 && model->ActiveParts() <= int(model->Parts().size())) {
        lost = model->Parts()[std::size_t(model->ActiveParts() - 1)].Get();
        model->RemovePart();
    }
    PlaySoundEffect(data.soundUmbrellaBreak, Audio::PlayModes::Single, 1.f, 1.f);
    PlaySoundEffect(data.soundGooseHit, Audio::PlayModes::Single, 1.f, 1.f);
    if (const SoundRegistryBind* hurt = Pick(data.soundGooseHurts))
        PlaySoundEffect(*hurt, Audio::PlayModes::Single, 1.f, data.sfxGoosePitch);
    const int left = model ? model->ActiveParts() : 0;
    if (left <= 2) engine::Time::SetTimeScale(1.f);
    engine::GameObject* visual = lost ? lost->RenderPart() : nullptr;
    if (visual) {
        if (engine::Transform* holder = visual->GetTransform()->Parent())
            for (ThrowObjectController* knife : holder->GetGameObject()->GetComponentsInChildren<ThrowObjectController>(true))
                engine::Object::Destroy(knife->GetGameObject());
    }
    if (left <= 0) {
        ++run_.playedCount;
        engine::PlayerPrefs::SetInt(PlayedCountKey, run_.playedCount);
        engine::PlayerPrefs::SetInt(CoinsKey, run_.curCoins);
        Shared().isGameOver = true;
        if (data.chefController) data.chefController->Throw(false, false, 1.f);
        if (data.contestantController) data.contestantController->SetGameEnd(true);
        DisablePlay();
    }
    if (visual) {
        engine::Transform* zoneParent = lost->GetTransform()->Parent();
        run_.falls.push_back(
            {visual, zoneParent ? zoneParent->GetGameObject() : nullptr, visual->GetTransform()->Position(), 0.f});
    }
    if (TargetHitMinigameInstance* run = run_.minigameInstance.Get()) {
        run->OnAttemptFailed();
        if (run->MinigameManagerRef() && run->MinigameManagerRef()->AttemptsLeft().Value() <= 0)
            run_.resetPlayer = true;
    }
    if (data.audienceMaster) data.audienceMaster->Sad();
    SoundEffectDelayCorr(data.chefChuckleDelay, data.soundChefChuckle, Audio::PlayModes::Single, 1.f, 1.f);
}

void GameController::ChefThrowUpdate(bool challengeWave, float speedMod)
{
    if (!challengeWave) {
        if (data.chefController) data.chefController->Throw(true, false, 1.f);
        return;
    }
    if (data.chefController) data.chefController->Throw(true, true, speedMod);
    if (const SoundRegistryBind* grumble = Pick(data.soundChefGrumbles))
        PlaySoundEffect(*grumble, Audio::PlayModes::Single, 1.f, 1.f);
}

void GameController::GooseHonk(float delayMod)
{
    if (data.soundGooseHonks.empty()) return;
    const SoundRegistryBind* first = Pick(data.soundGooseHonks);
    const SoundRegistryBind* second = Pick(data.soundGooseHonks);
    SoundEffectDelayCorr(delayMod, *first, Audio::PlayModes::Single, 0.8f, data.sfxGoosePitch);
    SoundEffectDelayCorr(delayMod + 0.5f, *second, Audio::PlayModes::Single, 0.8f, data.sfxGoosePitch);
}

void GameController::PlaySoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode, float volume, float pitch)
{
    run_.sounds.Play(bind, mode, volume, pitch);
}

void GameController::StopSoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode)
{
    run_.sounds.Stop(bind, mode);
}

void GameController::SoundEffectDelayCorr(float delay, const SoundRegistryBind& bind, Audio::PlayModes mode, float volume,
                                          float pitch)
{
    // An empty binding is dropped here, before a coroutine is started for it.
    if (bind.IsEmpty()) return;
    StartCoroutine(DelayedSound(delay, bind, mode, volume, pitch));
}

// The binding is copied into the coroutine, since the caller's reference may be gone by the time
// the wait ends.
engine::Routine GameController::DelayedSound(float delay, SoundRegistryBind bind, Audio::PlayModes mode, float volume,
                                             float pitch)
{
    co_await engine::WaitForSeconds(delay);
    PlaySoundEffect(bind, mode, volume, pitch);
}

// ---- the score label

void TargetHitScoreLabel::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                               rx::CompositeDisposable* lifetime)
{
    auto* run = container->GetService<TargetHitMinigameInstance>();
    if (!run) return;
    run->Score()
        .Subscribe([label = data.scoresLabel](int score) {
            if (label) label->SetText(std::to_string(score));
        })
        .AddTo(*lifetime);
}

} // namespace TargetHit
