#include "minigames/citysmash/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/DependancyContainer.h"
#include "frame/MainEventHandler.h"
#include "minigames/citysmash/Buildings.h"
#include "minigames/citysmash/LevelManager.h"
#include "minigames/citysmash/PlayerController.h"
#include "minigames/crowd/AudienceController.h"

#include <algorithm>

namespace CitySmash {

using Minigames::Framework::MinigameManager;
using Minigames::Framework::MinigameStates;

namespace {
constexpr float HonkPitch = 0.8f;
constexpr float SecondHonkDelay = 0.3f;

} // namespace

// ---- GameManager

GameManager::GameManager() { SetMinigameName(std::string(MinigameName_CitySmash)); }

GameManager::GameManager(const GameManager& other) : MinigameManager(other), gameData(other.gameData)
{
    SetMinigameName(std::string(MinigameName_CitySmash));
}

void GameManager::Awake()
{
    // Set before the base class wakes, so code reached from there already finds this run.
    Instance = this;
    MinigameManager::Awake();
}

std::vector<MinigameCommons::ServiceRef> GameManager::GetTypes()
{
    // Registered under three types, so code that asks only for the framework's manager, as the
    // score label does, receives this one.
    return {MinigameCommons::ServiceRef::Of<GameManager>(this), MinigameCommons::ServiceRef::Of<MinigameManager>(this),
            MinigameCommons::ServiceRef::Of<Minigames::Framework::IMinigameManager>(this)};
}

PlayerController* GameManager::Player() const { return PlayerController::Instance.Get(); }

void GameManager::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    SetMinigameName(std::string(MinigameName_CitySmash));
    MinigameManager::DependencyInitialize(container, lifetime);
    gameRun_.effectsPool = container->GetService<EffectsPool>();
    DeleteTotalScoreOnFirstLaunch();
}

void GameManager::StartGame()
{
    MinigameManager::StartGame();
    // Delivers the current state at once, so the run starts paused.
    MinigameState()
        .AsObservable()
        .Subscribe([this](MinigameStates state) { OnGameStateChanged(state); })
        .AddTo(SceneContainer().Subscriptions());
    engine::Time::SetTimeScale(1.f);
    if (gameData.audienceController) gameData.audienceController->Clap();
    if (PlayerController* player = Player()) player->StoreMinigameManagerReference(this);
}

void GameManager::OnGameStateChanged(MinigameStates state)
{
    switch (state) {
    case MinigameStates::Active:
    case MinigameStates::Continue:
        OnContinue();
        break;
    case MinigameStates::PlayerDeath:
        // The fireworks are exploded before OnPause stops time.
        ClearBalls();
        OnPause();
        break;
    case MinigameStates::Init:
    case MinigameStates::Rules:
    case MinigameStates::Pause:
    case MinigameStates::Results:
    case MinigameStates::Countdown:
        OnPause();
        break;
    }
}

void GameManager::OnContinue()
{
    if (gameData.touchZone) gameData.touchZone->SetActive(true);
    if (PlayerController* player = Player()) player->StartApproach();
    engine::Time::SetTimeScale(1.f);
    gameRun_.isStruck = false;
}

void GameManager::OnPause()
{
    if (gameData.touchZone) gameData.touchZone->SetActive(false);
    if (PlayerController* player = Player()) {
        player->SetCanSpawnBalls(false);
        player->OnScreenReleased();
    }
    engine::Time::SetTimeScale(0.f);
}

void GameManager::OnContinueGameAccepted()
{
    // The player is reset first, so a state change made by the base class meets a player that is
    // ready.
    if (PlayerController* player = Player()) player->ResetPlayer();
    MinigameManager::OnContinueGameAccepted();
}

void GameManager::OnInvulnerabilityToggle(bool isInvincible, float duration)
{
    // Without an instance the framework's version only sets the flag.
    MinigameManager::OnInvulnerabilityToggle(isInvincible, duration);
}

void GameManager::Dispose()
{
    gameRun_.strikeDelayedCo.Stop();
    gameRun_.ricochetCo.Stop();
    gameRun_.balls.clear();
    gameRun_.buildings.clear();
    MinigameManager::Dispose();
}

// ---- sounds

void GameManager::PlaySoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode, float volume, float pitch)
{
    gameRun_.sounds.Play(bind, mode, volume, pitch);
}

void GameManager::PlayRandomSoundEffect(const std::vector<SoundRegistryBind>& binds, float volume, float pitch)
{
    // An empty list plays nothing; without this test the index below would have no valid value.
    if (binds.empty()) return;
    PlaySoundEffect(binds[std::size_t(engine::Random::Range(0, int(binds.size())))], Audio::PlayModes::Single, volume,
                    pitch);
}

void GameManager::StopSoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode)
{
    gameRun_.sounds.Stop(bind, mode);
}

// The bind is taken by value because the routine outlives the call that started it, and the
// caller's list may change during the wait.
engine::Routine GameManager::SoundEffectDelayCorr(float delay, SoundRegistryBind bind, Audio::PlayModes mode,
                                                  float volume, float pitch)
{
    co_await engine::WaitForSeconds(delay);
    PlaySoundEffect(bind, mode, volume, pitch);
}

// ---- fireworks

void GameManager::AddBall(BallBehaviour* ball)
{
    if (ball) gameRun_.balls.emplace_back(ball);
}

void GameManager::RemoveBall(BallBehaviour* ball)
{
    auto it =
        std::find_if(gameRun_.balls.begin(), gameRun_.balls.end(), [ball](const auto& b) { return b.Get() == ball; });
    if (it != gameRun_.balls.end()) gameRun_.balls.erase(it);
}

void GameManager::ClearBalls()
{
    BallBehaviour* strike = gameRun_.strikeBall.Get();
    for (const auto& ref : gameRun_.balls) {
        BallBehaviour* ball = ref.Get();
        if (ball && ball->Exists() && ball != strike) ball->ForceExplode();
    }
    gameRun_.balls.clear();
}

// ---- the strike

void GameManager::Ricochet()
{
    if (IsInvulnerabilityActive().Value()) return;
    gameRun_.ricochetCo.Stop();
    gameRun_.ricochetCo = StartCoroutine(RicochetCorr());
}

engine::Routine GameManager::RicochetCorr()
{
    engine::Time::SetTimeScale(gameData.settings.timeScaleMod);
    co_await engine::WaitForSeconds(gameData.settings.ricochetDelay);
    engine::Time::SetTimeScale(1.f);
}

void GameManager::OnStrike()
{
    if (IsInvulnerabilityActive().Value() || gameRun_.isStruck) return;
    gameRun_.isStruck = true;
    if (gameData.audienceController) gameData.audienceController->Sad();
    AttemptFailed();
    if (!gameData.soundFireworkExplosions.empty()) PlayRandomSoundEffect(gameData.soundFireworkExplosions);
    if (!gameData.soundGooseHurts.empty()) PlayRandomSoundEffect(gameData.soundGooseHurts, 1.f, HonkPitch);
    if (gameData.featherBurst) gameData.featherBurst->Play(false);
}

void GameManager::AttemptFailed()
{
    if (!CanFailAttempt()) return;
    ResetActiveBoostersOnDeath();
    AttemptsLeftProperty().SetValue(AttemptsLeft().Value() - 1);
    PlayerController* player = Player();
    if (player) {
        player->SetCanSpawnBalls(false);
        player->OnScreenReleased();
    }
    if (GooseController* goose = GooseController::Instance.Get()) goose->DeactivateBeam();
    if (AttemptsLeft().Value() <= 0 && GameTimeSecondsLeft().Value() >= 1) {
        if (player) player->GameOverAnim();
        ContinueGamePrompt();
        return;
    }
    ClearBalls();
    gameRun_.strikeDelayedCo.Stop();
    gameRun_.strikeDelayedCo = StartCoroutine(StrikeDelayedCorr());
}

engine::Routine GameManager::StrikeDelayedCorr()
{
    if (LevelManager* level = LevelManager::Instance.Get()) level->PlayerHitPlatformTrigger();
    co_await engine::WaitForSeconds(gameData.settings.strikeDelay);
    gameRun_.isStruck = false;
    if (PlayerController* player = Player()) player->SetCanSpawnBalls(true);
    if (GooseController* goose = GooseController::Instance.Get()) goose->ActivateBeam();
}

// ---- buildings, platforms and levels

void GameManager::CheckBuildingsLeft(engine::GameObject* building)
{
    auto it = std::find_if(gameRun_.buildings.begin(), gameRun_.buildings.end(),
                           [building](const auto& b) { return b.Get() == building; });
    if (it != gameRun_.buildings.end()) gameRun_.buildings.erase(it);
    if (building) engine::Object::Destroy(building);
    if (gameRun_.buildings.empty()) OnPlatformCleared();
}

void GameManager::ClearObjects()
{
    if (PlayerController* player = Player()) player->DeactivatePlayer(true);
    ClearBalls();
    gameRun_.buildings.clear();
}

void GameManager::PlayHonks()
{
    if (gameData.soundGooseHonks.empty()) return;
    PlayRandomSoundEffect(gameData.soundGooseHonks, 1.f, HonkPitch);
    const auto& second =
        gameData.soundGooseHonks[std::size_t(engine::Random::Range(0, int(gameData.soundGooseHonks.size())))];
    StartCoroutine(SoundEffectDelayCorr(SecondHonkDelay, second, Audio::PlayModes::Single, 1.f, HonkPitch));
}

void GameManager::OnPlatformCleared()
{
    if (gameRun_.isInTransition || gameRun_.isGameOver) return;
    gameRun_.isInTransition = true;
    ClearObjects();
    if (LevelManager* level = LevelManager::Instance.Get()) level->DeactivatePlatform(gameRun_.currentPlatformIndex);
    if (GooseController* goose = GooseController::Instance.Get()) goose->DeactivateBeam();
    PlayHonks();
    ++gameRun_.currentPlatformIndex;
    if (gameData.audienceController) gameData.audienceController->CheerBoost(true);
    ToggleIsBoosterInteractable(false);
    StartCoroutine(PlatformClearedCorr(gameRun_.currentPlatformIndex >= gameData.settings.maxPlatformNum));
}

engine::Routine GameManager::PlatformClearedCorr(bool levelComplete)
{
    if (!levelComplete) {
        co_await engine::WaitForSeconds(gameRun_.platformClearedDelayTotal);
        if (PlayerController* player = Player()) player->StartApproach();
        gameRun_.isInTransition = false;
        co_return;
    }
    co_await engine::WaitForSeconds(gameRun_.levelCompleteDelayTotal);
    if (LevelManager* level = LevelManager::Instance.Get()) level->IncreaseLevelIndex();
    if (PlayerController* player = Player()) player->MovePlayerUp(true);
    gameRun_.currentPlatformIndex = 0;
    gameRun_.isInTransition = false;
}

void GameManager::OnGameOver()
{
    if (gameRun_.isGameOver || gameRun_.isInTransition || IsInvulnerabilityActive().Value()) return;
    gameRun_.isGameOver = true;
    ClearObjects();
    if (GooseController* goose = GooseController::Instance.Get()) goose->DeactivateBeam();
    gameRun_.currentPlatformIndex = 0;
    StartCoroutine(GameOverCorr());
}

engine::Routine GameManager::GameOverCorr()
{
    co_await engine::WaitForSeconds(gameData.settings.gameOverDelay);
    if (PlayerController* player = Player()) player->MovePlayerUp(false);
    gameRun_.isStruck = false;
}

void GameManager::SetMoveDelay(float forestAppearTimer)
{
    SetTransitionDelays(gameData.settings.platformClearedDelay + forestAppearTimer,
                        gameData.settings.levelCompleteDelay + forestAppearTimer);
}

void GameManager::SetTransitionDelays(float platformClearedTotal, float levelCompleteTotal)
{
    gameRun_.platformClearedDelayTotal = platformClearedTotal;
    gameRun_.levelCompleteDelayTotal = levelCompleteTotal;
}

// ---- DeathZone

void DeathZone::OnCollisionEnter(const engine::Collision& collision)
{
    BallBehaviour* ball = collision.gameObject ? collision.gameObject->GetComponent<BallBehaviour>() : nullptr;
    // Other colliders, and fireworks that no longer exist, cost nothing.
    if (!ball || !ball->Exists()) return;
    GameManager* run = GameManager::Instance.Get();
    if (PlayerController* player = PlayerController::Instance.Get()) player->Damaged();
    // Has to be set before OnStrike, whose ClearBalls spares this firework. While the player is
    // invulnerable the firework still bounces off and Damaged is still called, but Ricochet and
    // OnStrike return at once.
    if (run) run->SetStrikeBall(ball);
    ball->StrikeRicochet();
    if (!run) return;
    run->Ricochet();
    run->OnStrike();
}

// ---- TouchZone

void TouchZone::OnEnable()
{
    // A finger held while the zone was off presses nothing: only a new touch does.
    run_.pressed = false;
}

void TouchZone::Update()
{
    bool began = false, held = false;
    for (const engine::Touch& touch : engine::Input::Touches()) {
        if (touch.phase == engine::TouchPhase::Began) began = true;
        if (touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled) held = true;
    }
    PlayerController* player = PlayerController::Instance.Get();
    if (began && !run_.pressed && player) {
        run_.pressed = true;
        player->OnScreenPressed();
    }
    if (!held) {
        if (run_.pressed && player) player->OnScreenReleased();
        run_.pressed = false;
    }
}

// ---- CitySmashScoreLabel

void CitySmashScoreLabel::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                               rx::CompositeDisposable* lifetime)
{
    run_.minigameInstance = container->GetService<MinigameManager>();
    MinigameManager* manager = run_.minigameInstance.Get();
    if (!manager) return;
    manager->Score()
        .AsObservable()
        .Subscribe([label = data.scoresLabel](int score) {
            if (label) label->SetText(std::to_string(score));
        })
        .AddTo(*lifetime);
}

} // namespace CitySmash
