#include "minigames/tray/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/DependancyContainer.h"
#include "minigames/tray/Track.h"
#include "minigames/tray/Train.h"
#include "services/AnalyticsAggregator.h"
#include "services/SoundManager.h"

#include <cmath>

namespace TrayGame {

using Minigames::Framework::MinigameManager;
using Minigames::Framework::MinigameModificators;
using Minigames::Framework::MinigameStates;

namespace {
constexpr std::string_view LifeLostSound = "minigame_life_lost";
// Without an asset the train has nothing to run on; a run still starts and ends.
const TrayGameConfig& EmptyConfig()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const TrayGameConfig empty{};
    return empty;
}
} // namespace

// ---- GameTimeScoresEmitter

glm::vec3 GameTimeScoresEmitter::GetEmitWorldPosition() const { return GetTransform()->Position(); }

void GameTimeScoresEmitter::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                 rx::CompositeDisposable* lifetime)
{
    run_._gameManager = container->GetService<GameManager>();
    run_._chunkGenerator = container->GetService<ChunkGenerator>();
    if (run_._gameManager)
        run_._gameManager->MinigameState()
            .AsObservable()
            .Subscribe([this](MinigameStates s) { run_._isEmissionEnabled = s == MinigameStates::Active; })
            .AddTo(*lifetime);
    if (run_._chunkGenerator)
        run_._chunkGenerator->ScoreMultipler()
            .AsObservable()
            .Subscribe([this](float m) { run_._milestoneScoreMultiplier = m; })
            .AddTo(*lifetime);
}

void GameTimeScoresEmitter::Update()
{
    if (!run_._isEmissionEnabled || !run_._gameManager) return;
    run_._scoreAccumulativePart += engine::Time::DeltaTime() * run_._milestoneScoreMultiplier;
    if (run_._scoreAccumulativePart < 1.f) return;
    const float whole = std::floor(run_._scoreAccumulativePart);
    run_._scoreAccumulativePart -= whole;
    run_._gameManager->AddScores(static_cast<int>(whole), this);
}

// ---- GameManager

GameManager::GameManager() { SetMinigameName(std::string(MinigameName_TrayGame)); }

GameManager::GameManager(const GameManager& other) : MinigameManager(other), gameData(other.gameData)
{
    SetMinigameName(std::string(MinigameName_TrayGame));
}

// The same object is offered under its own class, its base class and the interface, so callers can
// ask for whichever they know.
std::vector<MinigameCommons::ServiceRef> GameManager::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<GameManager>(this), MinigameCommons::ServiceRef::Of<MinigameManager>(this),
            MinigameCommons::ServiceRef::Of<Minigames::Framework::IMinigameManager>(this)};
}

const TrayGameConfig& GameManager::LocalGameConfig() const
{
    return gameData.localGameConfig ? gameData.localGameConfig->Config : EmptyConfig();
}

void GameManager::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    MinigameManager::DependencyInitialize(container, lifetime);
    AttemptsLeft().AsObservable().Pairwise()
        .Subscribe([this](const rx::Pair<int>& p) { OnAttemptFailed(p.Current, p.Previous); })
        .AddTo(*lifetime);
    run_._chunkGenerator = container->GetService<ChunkGenerator>();

    engine::GameObject* emitterObject = engine::GameObject::Create("GameTimeScoresEmitter");
    run_._gameTimeScoresEmitter = emitterObject->AddComponent<GameTimeScoresEmitter>();
    if (SceneContainer()) SceneContainer()->Appropriate(emitterObject);

    DeleteTotalScoreOnFirstLaunch();
}

void GameManager::StartGame()
{
    MinigameManager::StartGame();
    if (run_._chunkGenerator) run_._chunkGenerator->SetAllowSpawn(true);
    engine::Time::SetTimeScale(1.f);
    CreatePlayer();
}

void GameManager::CreatePlayer()
{
    const glm::vec3 at = gameData.startPoint ? gameData.startPoint->Position() : glm::vec3(0.f);
    if (PlayerController* train = SpawnPlayer(at)) train->CreateInitialItems();
}

PlayerController* GameManager::SpawnPlayer(const glm::vec3& spawnPosition)
{
    PlayerController* original = gameData.playerPrefab.Get();
    if (!original || !SceneContainer()) return nullptr;
    engine::GameObject* copy = SceneContainer()->Instantiate(original->GetGameObject(), GetTransform(), spawnPosition,
                                                             glm::quat(1.f, 0.f, 0.f, 0.f));
    PlayerController* train = copy ? copy->GetComponent<PlayerController>() : nullptr;
    if (!train) return nullptr;
    run_._playerDisposable.Clear();
    train->IsDead()
        .AsObservable()
        .Subscribe([this](bool dead) {
            if (dead) OnPlayerDeath();
        })
        .AddTo(run_._playerDisposable);
    train->PlayerItemsCount()
        .AsObservable()
        .Subscribe([this](int count) { SetScoreMultiplier(count); })
        .AddTo(run_._playerDisposable);
    train->IsDead().SetValue(false);
    train->IsPaused().SetValue(false);
    run_._playerController.SetValue(train);
    return train;
}

void GameManager::OnPlayerDeath()
{
    PlayerController* train = run_._playerController.Value();
    if (!train) return;
    run_._playerPosition = train->GetTransform()->Position();
    run_._playerDisposable.Clear();
    run_._playerController.SetValue(nullptr);
    if (SceneContainer()) SceneContainer()->Destroy(train->GetGameObject());
}

glm::vec3 GameManager::PlayerPosition()
{
    if (PlayerController* train = run_._playerController.Value())
        run_._playerPosition = train->GetTransform()->Position();
    return run_._playerPosition;
}

void GameManager::PauseGame(bool isPaused)
{
    MinigameManager::PauseGame(isPaused);
    PlayerController* train = run_._playerController.Value();
    if (!train) return;
    if (isPaused) {
        train->IsPaused().SetValue(true);
        return;
    }
    if (SceneContainer().LifetimeEnded()) return;
    run_._unpauseWait.Clear();
    MinigameState()
        .AsObservable()
        .Where([](MinigameStates s) { return s == MinigameStates::Active; })
        .Take(1)
        .Subscribe([this](MinigameStates) {
            if (PlayerController* t = run_._playerController.Value()) t->IsPaused().SetValue(false);
        })
        .AddTo(run_._unpauseWait);
}

void GameManager::OnContinueGameAccepted()
{
    MinigameManager::OnContinueGameAccepted();
    // The pair holds the train and then arms the wait in PauseGame, which releases it once the
    // state is Active.
    PauseGame(true);
    PauseGame(false);
}

void GameManager::FinishGame()
{
    if (MinigameState().Value() == MinigameStates::Results) return;
    if (PlayerController* train = run_._playerController.Value(); train && !train->IsDead().Value()) {
        run_._playerPosition = train->GetTransform()->Position();
        train->RemoveAllItems();
    }
    if (run_._chunkGenerator) {
        run_._chunkGenerator->SetAllowSpawn(false);
        run_._chunkGenerator->StopLevelObjects();
    }
    SetGameDataParam("DISTANCE", static_cast<int>(std::trunc(run_._playerPosition.x)));
    RemoveModificator(MinigameModificators::Immortality, this);
    MinigameManager::FinishGame();
}

void GameManager::Dispose()
{
    if (run_._trayDisposed) return;
    run_._trayDisposed = true;
    run_._unpauseWait.Dispose();
    run_._playerDisposable.Dispose();
    if (GameTimeScoresEmitter* emitter = run_._gameTimeScoresEmitter.Get(); emitter && SceneContainer())
        SceneContainer()->Destroy(emitter->GetGameObject());
    if (PlayerController* train = run_._playerController.Value()) train->Dispose();
    MinigameManager::Dispose();
}

void GameManager::PlayerJump()
{
    if (PlayerController* train = run_._playerController.Value()) train->TryToJump();
}

PlayerItem* GameManager::AddItemToPlayer(PlayerLine* line)
{
    IncreaseGameDataParam("COLLECTNUGGETS", 1);
    PlayerController* train = run_._playerController.Value();
    return train ? train->CreatePlayerItem(line) : nullptr;
}

void GameManager::AddPlayerItems(int count)
{
    if (PlayerController* train = run_._playerController.Value()) train->AddPlayerItems(count);
    IncreaseGameDataParam("COLLECTNUGGETS", count);
}

bool GameManager::HasModificator(MinigameModificators modificator) const
{
    return Modificators().ContainsKey(modificator);
}

bool GameManager::IsPlayerHasShield() const
{
    return HasModificator(MinigameModificators::Shield) || HasModificator(MinigameModificators::Shield2);
}

bool GameManager::ShouldBreakObstacle(const PlayerItem* playerItem) const
{
    const bool head = playerItem && playerItem->IsHead();
    // False only for a head hit on the last attempt without a shield. With one attempt left an
    // unshielded head gives false; with two left, or for a null item, the result is true.
    return !(head && AttemptsLeft().Value() <= 1 && !IsPlayerHasShield());
}

void GameManager::KillPlayerItem(PlayerItem* playerItem, const void*)
{
    if (!playerItem || HasModificator(MinigameModificators::Immortality) || IsPlayerHasShield()) return;
    if (playerItem->IsHead() && AttemptsLeft().Value() >= 1) PlayerCollisionInvulnerabilityEnable(true);
    if (PlayerController* train = run_._playerController.Value()) train->RemovePlayerItem(playerItem);
}

void GameManager::PlayerCollisionInvulnerabilityEnable(bool enable)
{
    if (!enable) {
        RemoveModificator(MinigameModificators::Immortality, this);
        return;
    }
    AddModificator(MinigameModificators::Immortality, static_cast<const void*>(this));
    run_._collisionInvulnerabilityCoroutine.Stop();
    run_._collisionInvulnerabilityCoroutine = StartCoroutine(CollisionInvulnerabilityRoutine());
}

engine::Routine GameManager::CollisionInvulnerabilityRoutine()
{
    co_await engine::WaitForSeconds(gameData.collisionInvulnerabilityTimer);
    RemoveModificator(MinigameModificators::Immortality, this);
}

void GameManager::OnAttemptFailed(int attemptsCurrent, int attemptsPrev)
{
    if (attemptsCurrent >= attemptsPrev) return;
    const Chunk* chunk = nullptr;
    if (PlayerController* train = run_._playerController.Value(); train && run_._chunkGenerator)
        chunk = run_._chunkGenerator->GetChunkOnPositionX(train->PositionX());
    // Asked of the scene each time: a service pointer kept past its container dangles.
    if (Audio::SoundManager* sounds = SceneContainer().Get<Audio::SoundManager>())
        sounds->PlaySound(LifeLostSound, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
    if (Analytics::AnalyticsAggregator* analytics = SceneContainer().Get<Analytics::AnalyticsAggregator>())
        analytics->GetEvent(ChunkFailEvent)
            .AddParam("chunkname", chunk ? chunk->GetGameObject()->Name() : std::string("null"))
            .AddParam("minigame_time", MinigameTimeSinceStarted())
            .AddParam("life_count", attemptsCurrent)
            .Send();
}

} // namespace TrayGame
