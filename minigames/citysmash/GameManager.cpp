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

GameManager::GameManager(const GameManager& other)
    : MinigameManager(other), _touchZone(other._touchZone), _gameOverDelay(other._gameOverDelay),
      _platformClearedDelay(other._platformClearedDelay), _levelCompleteDelay(other._levelCompleteDelay),
      _strikeDelay(other._strikeDelay), _pointsPerBlockDestroyed(other._pointsPerBlockDestroyed),
      BlockFallTimer(other.BlockFallTimer), _maxPlatformNum(other._maxPlatformNum), _timeScaleMod(other._timeScaleMod),
      _ricochetDelay(other._ricochetDelay), _featherBurst(other._featherBurst),
      _audienceController(other._audienceController), _soundBreak(other._soundBreak), _soundBounces(other._soundBounces),
      _soundMascotExplosions(other._soundMascotExplosions), _soundMascotLaughs(other._soundMascotLaughs),
      _soundFireworkShot(other._soundFireworkShot), _soundFireworkTrails(other._soundFireworkTrails),
      _soundfireworkExplosions(other._soundfireworkExplosions), _soundGooseHit(other._soundGooseHit),
      _soundGooseHurts(other._soundGooseHurts), _soundGooseHonks(other._soundGooseHonks),
      _soundPlatAppear(other._soundPlatAppear), _soundPlatDisappear(other._soundPlatDisappear)
{
    SetMinigameName(std::string(MinigameName_CitySmash));
}

void GameManager::Awake()
{
    Instance = this;
    MinigameManager::Awake();
}

std::vector<MinigameCommons::ServiceRef> GameManager::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<GameManager>(this), MinigameCommons::ServiceRef::Of<MinigameManager>(this),
            MinigameCommons::ServiceRef::Of<Minigames::Framework::IMinigameManager>(this)};
}

PlayerController* GameManager::Player() const { return PlayerController::Instance.Get(); }

void GameManager::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    SetMinigameName(std::string(MinigameName_CitySmash));
    MinigameManager::DependencyInitialize(container, lifetime);
    _effectsPool = container->GetService<EffectsPool>();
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
    if (_audienceController) _audienceController->Clap();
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
    if (_touchZone) _touchZone->SetActive(true);
    if (PlayerController* player = Player()) player->StartApproach();
    engine::Time::SetTimeScale(1.f);
    _isStruck = false;
}

void GameManager::OnPause()
{
    if (_touchZone) _touchZone->SetActive(false);
    if (PlayerController* player = Player()) {
        player->SetCanSpawnBalls(false);
        player->OnScreenReleased();
    }
    engine::Time::SetTimeScale(0.f);
}

void GameManager::OnContinueGameAccepted()
{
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
    strikeDelayedCo.Stop();
    ricochetCo.Stop();
    _balls.clear();
    Buildings.clear();
    MinigameManager::Dispose();
}

// ---- sounds

void GameManager::PlaySoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode, float volume, float pitch)
{
    _sounds.Play(bind, mode, volume, pitch);
}

void GameManager::PlayRandomSoundEffect(const std::vector<SoundRegistryBind>& binds, float volume, float pitch)
{
    if (binds.empty()) return;
    PlaySoundEffect(binds[std::size_t(engine::Random::Range(0, int(binds.size())))], Audio::PlayModes::Single, volume,
                    pitch);
}

void GameManager::StopSoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode) { _sounds.Stop(bind, mode); }

engine::Routine GameManager::SoundEffectDelayCorr(float delay, SoundRegistryBind bind, Audio::PlayModes mode,
                                                  float volume, float pitch)
{
    co_await engine::WaitForSeconds(delay);
    PlaySoundEffect(bind, mode, volume, pitch);
}

// ---- fireworks

void GameManager::AddBall(BallBehaviour* ball)
{
    if (ball) _balls.emplace_back(ball);
}

void GameManager::RemoveBall(BallBehaviour* ball)
{
    auto it = std::find_if(_balls.begin(), _balls.end(), [ball](const auto& b) { return b.Get() == ball; });
    if (it != _balls.end()) _balls.erase(it);
}

void GameManager::ClearBalls()
{
    BallBehaviour* strike = _strikeBall.Get();
    for (const auto& ref : _balls) {
        BallBehaviour* ball = ref.Get();
        if (ball && ball->Exists() && ball != strike) ball->ForceExplode();
    }
    _balls.clear();
}

// ---- the strike

void GameManager::Ricochet()
{
    if (IsInvulnerabilityActive().Value()) return;
    ricochetCo.Stop();
    ricochetCo = StartCoroutine(RicochetCorr());
}

engine::Routine GameManager::RicochetCorr()
{
    engine::Time::SetTimeScale(_timeScaleMod);
    co_await engine::WaitForSeconds(_ricochetDelay);
    engine::Time::SetTimeScale(1.f);
}

void GameManager::OnStrike()
{
    if (IsInvulnerabilityActive().Value() || _isStruck) return;
    _isStruck = true;
    if (_audienceController) _audienceController->Sad();
    AttemptFailed();
    if (!_soundfireworkExplosions.empty()) PlayRandomSoundEffect(_soundfireworkExplosions);
    if (!_soundGooseHurts.empty()) PlayRandomSoundEffect(_soundGooseHurts, 1.f, HonkPitch);
    if (_featherBurst) _featherBurst->Play(false);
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
    strikeDelayedCo.Stop();
    strikeDelayedCo = StartCoroutine(StrikeDelayedCorr());
}

engine::Routine GameManager::StrikeDelayedCorr()
{
    if (LevelManager* level = LevelManager::Instance.Get()) level->PlayerHitPlatformTrigger();
    co_await engine::WaitForSeconds(_strikeDelay);
    _isStruck = false;
    if (PlayerController* player = Player()) player->SetCanSpawnBalls(true);
    if (GooseController* goose = GooseController::Instance.Get()) goose->ActivateBeam();
}

// ---- buildings, platforms and levels

void GameManager::CheckBuildingsLeft(engine::GameObject* building)
{
    auto it = std::find_if(Buildings.begin(), Buildings.end(), [building](const auto& b) { return b.Get() == building; });
    if (it != Buildings.end()) Buildings.erase(it);
    if (building) engine::Object::Destroy(building);
    if (Buildings.empty()) OnPlatformCleared();
}

void GameManager::ClearObjects()
{
    if (PlayerController* player = Player()) player->DeactivatePlayer(true);
    ClearBalls();
    Buildings.clear();
}

void GameManager::PlayHonks()
{
    if (_soundGooseHonks.empty()) return;
    PlayRandomSoundEffect(_soundGooseHonks, 1.f, HonkPitch);
    const auto& second = _soundGooseHonks[std::size_t(engine::Random::Range(0, int(_soundGooseHonks.size())))];
    StartCoroutine(SoundEffectDelayCorr(SecondHonkDelay, second, Audio::PlayModes::Single, 1.f, HonkPitch));
}

void GameManager::OnPlatformCleared()
{
    if (_isInTransition || _isGameOver) return;
    _isInTransition = true;
    ClearObjects();
    if (LevelManager* level = LevelManager::Instance.Get()) level->DeactivatePlatform(CurrentPlatformIndex);
    if (GooseController* goose = GooseController::Instance.Get()) goose->DeactivateBeam();
    PlayHonks();
    ++CurrentPlatformIndex;
    if (_audienceController) _audienceController->CheerBoost(true);
    ToggleIsBoosterInteractable(false);
    StartCoroutine(PlatformClearedCorr(CurrentPlatformIndex >= _maxPlatformNum));
}

engine::Routine GameManager::PlatformClearedCorr(bool levelComplete)
{
    if (!levelComplete) {
        co_await engine::WaitForSeconds(_platformClearedDelayTotal);
        if (PlayerController* player = Player()) player->StartApproach();
        _isInTransition = false;
        co_return;
    }
    co_await engine::WaitForSeconds(_levelCompleteDelayTotal);
    if (LevelManager* level = LevelManager::Instance.Get()) level->IncreaseLevelIndex();
    if (PlayerController* player = Player()) player->MovePlayerUp(true);
    CurrentPlatformIndex = 0;
    _isInTransition = false;
}

void GameManager::OnGameOver()
{
    if (_isGameOver || _isInTransition || IsInvulnerabilityActive().Value()) return;
    _isGameOver = true;
    ClearObjects();
    if (GooseController* goose = GooseController::Instance.Get()) goose->DeactivateBeam();
    CurrentPlatformIndex = 0;
    StartCoroutine(GameOverCorr());
}

engine::Routine GameManager::GameOverCorr()
{
    co_await engine::WaitForSeconds(_gameOverDelay);
    if (PlayerController* player = Player()) player->MovePlayerUp(false);
    _isStruck = false;
}

void GameManager::SetMoveDelay(float forestAppearTimer)
{
    SetTransitionDelays(_platformClearedDelay + forestAppearTimer, _levelCompleteDelay + forestAppearTimer);
}

void GameManager::SetTransitionDelays(float platformClearedTotal, float levelCompleteTotal)
{
    _platformClearedDelayTotal = platformClearedTotal;
    _levelCompleteDelayTotal = levelCompleteTotal;
}

// ---- DeathZone

void DeathZone::OnCollisionEnter(const engine::Collision& collision)
{
    BallBehaviour* ball = collision.gameObject ? collision.gameObject->GetComponent<BallBehaviour>() : nullptr;
    if (!ball || !ball->Exists()) return;
    GameManager* run = GameManager::Instance.Get();
    if (PlayerController* player = PlayerController::Instance.Get()) player->Damaged();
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
