#include "minigames/trommel/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/DependancyContainer.h"
#include "minigames/trommel/Nozzle.h"
#include "minigames/trommel/Stones.h"
#include "minigames/trommel/Waves.h"
#include "services/AnalyticsAggregator.h"
#include "services/SoundManager.h"

#include <algorithm>

namespace TrommelGame {

using Minigames::Framework::MinigameManager;
using Minigames::Framework::MinigameStates;

namespace {
constexpr std::string_view RotationSound = "trommel_rotation";
constexpr std::string_view PressureSound = "trommel_water_pressure";
constexpr std::string_view IdleSound = "trommel_water_idle";
constexpr std::string_view LifeLostSound = "minigame_life_lost";
} // namespace

GameManager::GameManager() { SetMinigameName(std::string(MinigameName_TrommelGame)); }

GameManager::GameManager(const GameManager& other)
    : MinigameManager(other), engine::ICollisionHandler(other), gameData(other.gameData)
{
    SetMinigameName(std::string(MinigameName_TrommelGame));
}

std::vector<MinigameCommons::ServiceRef> GameManager::GetTypes()
{
    // Registered under its own type as well as the framework's, because the jets ask the container
    // for GameManager directly.
    return {MinigameCommons::ServiceRef::Of<GameManager>(this), MinigameCommons::ServiceRef::Of<MinigameManager>(this),
            MinigameCommons::ServiceRef::Of<Minigames::Framework::IMinigameManager>(this)};
}

void GameManager::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    MinigameManager::DependencyInitialize(container, lifetime);
    MinigameState().AsObservable().Subscribe([this](MinigameStates s) { StateChanged(s); }).AddTo(*lifetime);
    gameRun_.chunkGenerator = container->GetService<ChunkGenerator>();
    AttemptsLeft().AsObservable().Pairwise()
        .Subscribe([this](const rx::Pair<int>& p) { OnAttemptsChanged(float(p.Previous), float(p.Current)); })
        .AddTo(*lifetime);
    Score().AsObservable().Pairwise()
        .Subscribe([this](const rx::Pair<int>& p) { OnScoreChanged(p.Current - p.Previous); })
        .AddTo(*lifetime);
    ProgressLevelTokensMax.SetValue(gameData.pointsPerProgressLevel);
    ProgressLevelTokens.AsObservable()
        .Subscribe([this](int tokens) {
            if (tokens != gameData.pointsPerProgressLevel) return;
            if (ChunkGenerator* generator = gameRun_.chunkGenerator.Get()) generator->AddBossChunk();
        })
        .AddTo(*lifetime);
    DeleteTotalScoreOnFirstLaunch();
}

void GameManager::StartGame()
{
    MinigameManager::StartGame();
    ProgressLevel.SetValue(1);
    gameRun_.prevNozzlePos = 0.5f;
}

void GameManager::StateChanged(MinigameStates state)
{
    if (state == MinigameStates::Active) {
        engine::Time::SetTimeScale(1.f);
        if (ChunkGenerator* generator = gameRun_.chunkGenerator.Get()) generator->BeginSpawn();
        CreateNozzle(NozzleType::Default);
        SetWaterSteramEnabled(true);
        Play(RotationSound, Audio::PlayModes::Loop);
    } else {
        engine::Time::SetTimeScale(0.f);
    }
    UpdateSoundObjects(state);
}

void GameManager::UpdateSoundObjects(MinigameStates state)
{
    const bool active = state == MinigameStates::Active;
    if (engine::GameObject* go = gameData.waterStreamSoundObject.Get()) go->SetActive(active && WaterSteramEnabled());
    if (engine::GameObject* go = gameData.trommelRotationSoundObject.Get()) go->SetActive(active);
    if (engine::GameObject* go = gameData.waterIdleSoundObject.Get()) go->SetActive(active);
}

void GameManager::CreateNozzle(NozzleType nozzleType)
{
    gameRun_.prevNozzlePos = 0.5f;
    if (NozzleBase* old = gameRun_.nozzle.Value()) {
        gameRun_.prevNozzlePos = NozzleBase::GetPosPercent();
        if (SceneContainer()) SceneContainer()->Destroy(old->GetGameObject());
        gameRun_.nozzle.SetValue(nullptr);
    }
    const auto index = static_cast<std::size_t>(nozzleType);
    engine::GameObject* prefab = index < gameData.nozzlePrefabs.size() ? gameData.nozzlePrefabs[index].Get() : nullptr;
    if (!prefab || !SceneContainer()) return;
    const glm::vec3 at = gameData.nozzleSpawnPoint ? gameData.nozzleSpawnPoint->Position() : glm::vec3(0.f);
    engine::GameObject* copy =
        SceneContainer()->Instantiate(prefab, GetTransform(), glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
    if (!copy) return;
    copy->GetTransform()->SetPosition(at);
    NozzleBase* nozzle = copy->GetComponent<NozzleBase>();
    gameRun_.nozzle.SetValue(nozzle);
    if (nozzle) nozzle->PosPercent(gameRun_.prevNozzlePos);
}

bool GameManager::WaterSteramEnabled() const
{
    NozzleBase* nozzle = gameRun_.nozzle.Value();
    return nozzle && nozzle->JetEnabled();
}

void GameManager::SetWaterSteramEnabled(bool enabled)
{
    NozzleBase* nozzle = gameRun_.nozzle.Value();
    if (!nozzle) return;
    nozzle->SetJetEnabled(enabled);
    if (enabled) Play(PressureSound, Audio::PlayModes::Loop);
    else Stop(PressureSound);
}

void GameManager::OnScoreChanged(int delta)
{
    const int tokens = ProgressLevelTokens.Value();
    if (tokens >= gameData.pointsPerProgressLevel) return;
    delta = std::clamp(delta, 0, gameData.pointsPerProgressLevel - tokens);
    if (delta > 0) ProgressLevelTokens.SetValue(tokens + delta);
}

void GameManager::ProgressLevelUp()
{
    ProgressLevelTokens.SetValue(0);
    ProgressLevel.SetValue(ProgressLevel.Value() + 1);
}

void GameManager::OnAttemptsChanged(float previous, float current)
{
    if (current >= previous) return;
    Play(LifeLostSound, Audio::PlayModes::Single);
    // Asked of the scene each time: a service pointer kept past its container dangles.
    if (Analytics::AnalyticsAggregator* analytics = SceneContainer().Get<Analytics::AnalyticsAggregator>()) {
        ChunkGenerator* generator = gameRun_.chunkGenerator.Get();
        const std::string chunk = generator ? generator->LastChunkName() : std::string();
        analytics->GetEvent(ChunkFailEvent)
            .AddParam("chunkname", chunk.empty() ? std::string("null") : chunk)
            .AddParam("minigame_time", MinigameTimeSinceStarted())
            .AddParam("life_count", current)
            .Send();
    }
    if (current <= 0.f) {
        Stop(PressureSound);
        Stop(RotationSound);
        Stop(IdleSound);
    }
}

void GameManager::FinishGame()
{
    // A second call once the results are showing would restart the idle loop and finish the run
    // again.
    if (MinigameState().Value() == MinigameStates::Results) return;
    SetWaterSteramEnabled(false);
    // Repeated here because SetWaterSteramEnabled stops this sound only when a nozzle exists.
    Stop(PressureSound);
    Stop(RotationSound);
    Play(IdleSound, Audio::PlayModes::Loop);
    MinigameManager::FinishGame();
}

void GameManager::OnTriggerEnter(engine::Collider* other)
{
    if (!other) return;
    if (auto* stone = other->GetGameObject()->GetComponent<StoneCommon>()) stone->Discard();
}

void GameManager::Dispose()
{
    if (gameRun_.trommelDisposed) return;
    gameRun_.trommelDisposed = true;
    gameRun_.nozzle.Dispose();
    ProgressLevel.Dispose();
    ProgressLevelTokens.Dispose();
    ProgressLevelTokensMax.Dispose();
    if (Audio::SoundManager* sound = soundManager()) sound->StopAll();
    MinigameManager::Dispose();
}

void GameManager::Play(std::string_view clip, Audio::PlayModes mode)
{
    if (Audio::SoundManager* sound = soundManager())
        sound->PlaySound(clip, mode, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
}

void GameManager::Stop(std::string_view clip)
{
    if (Audio::SoundManager* sound = soundManager()) sound->StopSound(clip);
}

} // namespace TrommelGame
