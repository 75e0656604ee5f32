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
    static const TrayGameConfig empty{};
    return empty;
}
} // namespace

// ---- GameTimeScoresEmitter

glm::vec3 GameTimeScoresEmitter::GetEmitWorldPosition() const { return GetTransform()->Position(); }

void GameTimeScoresEmitter::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                 rx::CompositeDisposable* lifetime)
{
    _gameManager = container->GetService<GameManager>();
    _chunkGenerator = container->GetService<ChunkGenerator>();
    if (_gameManager)
        _gameManager->MinigameState().AsObservable()
            .Subscribe([this](MinigameStates s) { _isEmissionEnabled = s == MinigameStates::Active; })
            .AddTo(*lifetime);
    if (_chunkGenerator)
        _chunkGenerator->ScoreMultipler().AsObservable()
            .Subscribe([this](float m) { _milestoneScoreMultiplier = m; })
            .AddTo(*lifetime);
}

void GameTimeScoresEmitter::Update()
{
    if (!_isEmissionEnabled || !_gameManager) return;
    _scoreAccumulativePart += engine::Time::DeltaTime() * _milestoneScoreMultiplier;
    if (_scoreAccumulativePart < 1.f) return;
    const float whole = std::floor(_scoreAccumulativePart);
    _scoreAccumulativePart -= whole;
    _gameManager->AddScores(static_cast<int>(whole), this);
}

// ---- GameManager

GameManager::GameManager() { SetMinigameName(std::string(MinigameName_TrayGame)); }

GameManager::GameManager(const GameManager& other)
    : MinigameManager(other), playerPrefab(other.playerPrefab), startPoint(other.startPoint),
      _collisionInvulnerabilityTimer(other._collisionInvulnerabilityTimer), localGameConfig(other.localGameConfig)
{
    SetMinigameName(std::string(MinigameName_TrayGame));
}

std::vector<MinigameCommons::ServiceRef> GameManager::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<GameManager>(this), MinigameCommons::ServiceRef::Of<MinigameManager>(this),
            MinigameCommons::ServiceRef::Of<Minigames::Framework::IMinigameManager>(this)};
}

const TrayGameConfig& GameManager::LocalGameConfig() const
{
    return localGameConfig ? localGameConfig->Config : EmptyConfig();
}

void GameManager::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    MinigameManager::DependencyInitialize(container, lifetime);
    _analytics = container->GetService<Analytics::AnalyticsAggregator>();
    _sound = container->GetService<Audio::SoundManager>();
    AttemptsLeft().AsObservable().Pairwise()
        .Subscribe([this](const rx::Pair<int>& p) { OnAttemptFailed(p.Current, p.Previous); })
        .AddTo(*lifetime);
    _chunkGenerator = container->GetService<ChunkGenerator>();

    engine::GameObject* emitterObject = engine::GameObject::Create("GameTimeScoresEmitter");
    _gameTimeScoresEmitter = emitterObject->AddComponent<GameTimeScoresEmitter>();
    if (SceneContainer()) SceneContainer()->Appropriate(emitterObject);

    DeleteTotalScoreOnFirstLaunch();
}

void GameManager::StartGame()
{
    MinigameManager::StartGame();
    if (_chunkGenerator) _chunkGenerator->SetAllowSpawn(true);
    engine::Time::SetTimeScale(1.f);
    CreatePlayer();
}

void GameManager::CreatePlayer()
{
    const glm::vec3 at = startPoint ? startPoint->Position() : glm::vec3(0.f);
    if (PlayerController* train = SpawnPlayer(at)) train->CreateInitialItems();
}

PlayerController* GameManager::SpawnPlayer(const glm::vec3& spawnPosition)
{
    PlayerController* original = playerPrefab.Get();
    if (!original || !SceneContainer()) return nullptr;
    engine::GameObject* copy = SceneContainer()->Instantiate(original->GetGameObject(), GetTransform(), spawnPosition,
                                                             glm::quat(1.f, 0.f, 0.f, 0.f));
    PlayerController* train = copy ? copy->GetComponent<PlayerController>() : nullptr;
    if (!train) return nullptr;
    _playerDisposable.Clear();
    train->IsDead()
        .AsObservable()
        .Subscribe([this](bool dead) {
            if (dead) OnPlayerDeath();
        })
        .AddTo(_playerDisposable);
    train->PlayerItemsCount().AsObservable()
        .Subscribe([this](int count) { SetScoreMultiplier(count); })
        .AddTo(_playerDisposable);
    train->IsDead().SetValue(false);
    train->IsPaused().SetValue(false);
    _playerController.SetValue(train);
    return train;
}

void GameManager::OnPlayerDeath()
{
    PlayerController* train = _playerController.Value();
    if (!train) return;
    _playerPosition = train->GetTransform()->Position();
    _playerDisposable.Clear();
    _playerController.SetValue(nullptr);
    if (SceneContainer()) SceneContainer()->Destroy(train->GetGameObject());
}

glm::vec3 GameManager::PlayerPosition()
{
    if (PlayerController* train = _playerController.Value()) _playerPosition = train->GetTransform()->Position();
    return _playerPosition;
}

void GameManager::PauseGame(bool isPaused)
{
    MinigameManager::PauseGame(isPaused);
    PlayerController* train = _playerController.Value();
    if (!train) return;
    if (isPaused) {
        train->IsPaused().SetValue(true);
        return;
    }
    if (SceneContainer().LifetimeEnded()) return;
    _unpauseWait.Clear();
    MinigameState()
        .AsObservable()
        .Where([](MinigameStates s) { return s == MinigameStates::Active; })
        .Take(1)
        .Subscribe([this](MinigameStates) {
            if (PlayerController* t = _playerController.Value()) t->IsPaused().SetValue(false);
        })
        .AddTo(_unpauseWait);
}

void GameManager::OnContinueGameAccepted()
{
    MinigameManager::OnContinueGameAccepted();
    PauseGame(true);
    PauseGame(false);
}

void GameManager::FinishGame()
{
    if (MinigameState().Value() == MinigameStates::Results) return;
    if (PlayerController* train = _playerController.Value(); train && !train->IsDead().Value()) {
        _playerPosition = train->GetTransform()->Position();
        train->RemoveAllItems();
    }
    if (_chunkGenerator) {
        _chunkGenerator->SetAllowSpawn(false);
        _chunkGenerator->StopLevelObjects();
    }
    SetGameDataParam("DISTANCE", static_cast<int>(std::trunc(_playerPosition.x)));
    RemoveModificator(MinigameModificators::Immortality, this);
    MinigameManager::FinishGame();
}

void GameManager::Dispose()
{
    if (_trayDisposed) return;
    _trayDisposed = true;
    _unpauseWait.Dispose();
    _playerDisposable.Dispose();
    if (GameTimeScoresEmitter* emitter = _gameTimeScoresEmitter.Get(); emitter && SceneContainer())
        SceneContainer()->Destroy(emitter->GetGameObject());
    if (PlayerController* train = _playerController.Value()) train->Dispose();
    MinigameManager::Dispose();
}

void GameManager::PlayerJump()
{
    if (PlayerController* train = _playerController.Value()) train->TryToJump();
}

PlayerItem* GameManager::AddItemToPlayer(PlayerLine* line)
{
    IncreaseGameDataParam("COLLECTNUGGETS", 1);
    PlayerController* train = _playerController.Value();
    return train ? train->CreatePlayerItem(line) : nullptr;
}

void GameManager::AddPlayerItems(int count)
{
    if (PlayerController* train = _playerController.Value()) train->AddPlayerItems(count);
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
    return !(head && AttemptsLeft().Value() <= 1 && !IsPlayerHasShield());
}

void GameManager::KillPlayerItem(PlayerItem* playerItem, const void*)
{
    if (!playerItem || HasModificator(MinigameModificators::Immortality) || IsPlayerHasShield()) return;
    if (playerItem->IsHead() && AttemptsLeft().Value() >= 1) PlayerCollisionInvulnerabilityEnable(true);
    if (PlayerController* train = _playerController.Value()) train->RemovePlayerItem(playerItem);
}

void GameManager::PlayerCollisionInvulnerabilityEnable(bool enable)
{
    if (!enable) {
        RemoveModificator(MinigameModificators::Immortality, this);
        return;
    }
    AddModificator(MinigameModificators::Immortality, static_cast<const void*>(this));
    _collisionInvulnerabilityCoroutine.Stop();
    _collisionInvulnerabilityCoroutine = StartCoroutine(CollisionInvulnerabilityRoutine());
}

engine::Routine GameManager::CollisionInvulnerabilityRoutine()
{
    co_await engine::WaitForSeconds(_collisionInvulnerabilityTimer);
    RemoveModificator(MinigameModificators::Immortality, this);
}

void GameManager::OnAttemptFailed(int attemptsCurrent, int attemptsPrev)
{
    if (attemptsCurrent >= attemptsPrev) return;
    const Chunk* chunk = nullptr;
    if (PlayerController* train = _playerController.Value(); train && _chunkGenerator)
        chunk = _chunkGenerator->GetChunkOnPositionX(train->PositionX());
    if (_sound) _sound->PlaySound(LifeLostSound, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
    if (_analytics)
        _analytics->GetEvent(ChunkFailEvent)
            .AddParam("chunkname", chunk ? chunk->GetGameObject()->Name() : std::string("null"))
            .AddParam("minigame_time", MinigameTimeSinceStarted())
            .AddParam("life_count", attemptsCurrent)
            .Send();
}

} // namespace TrayGame
