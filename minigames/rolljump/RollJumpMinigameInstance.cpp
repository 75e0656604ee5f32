#include "minigames/rolljump/RollJumpMinigameInstance.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/MainEventHandler.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/rolljump/CameraController.h"
#include "minigames/rolljump/PlatformController.h"
#include "minigames/rolljump/SnakeMovement.h"

#include <limits>
#include <memory>

namespace RollJumpGame {

using Minigames::Framework::MinigameStates;

namespace {
// Below this height of the camera controller's object a start generates the column afresh and a
// respawn rebuilds the world from the origin.
constexpr float kLowStartHeight = 50.f;

bool CameraLow()
{
    CameraController* camera = CameraController::instance.Get();
    return camera && camera->GetTransform()->Position().y < kLowStartHeight;
}
} // namespace

void RollJumpMinigameInstance::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                    rx::CompositeDisposable* lifetime)
{
    MinigameInstance::DependencyInitialize(container, lifetime);
    _ball = container->GetService<SnakeMovement>();
    if (scoreText) scoreText->GetGameObject()->SetActive(false);
}

void RollJumpMinigameInstance::Start()
{
    _attemptsOver = false;
    curScore = 0;
    InitGame();
}

void RollJumpMinigameInstance::HideAllHud()
{
    for (auto* hud : {&titleHUD, &gameHUD, &reviveHUD, &gameoverHUD, &tutorialHUD, &shopHUD, &shopEnvHUD})
        if (*hud) (*hud)->SetActive(false);
}

void RollJumpMinigameInstance::InitGame()
{
    if (_ball) _ball->DisableBall();
    isFirstTouchOccured = false;
    isGameOver = false;
    bestScore = engine::PlayerPrefs::GetInt(BEST_SCORE, 0);
    HideAllHud();
}

void RollJumpMinigameInstance::OnMinigameStateHasChanged(MinigameStates state)
{
    switch (state) {
    case MinigameStates::Active:
        if (_attemptsOver) {
            HideAllHud();
            if (_ball) _ball->DisableBall();
        } else {
            OnPlayStart();
        }
        break;
    case MinigameStates::Pause:
        OnPauseGame();
        break;
    case MinigameStates::PlayerDeath:
        if (_ball) _ball->SetBallDeadState();
        break;
    case MinigameStates::Countdown:
        if (MinigameManagerRef() && MinigameManagerRef()->PreviousMinigameState() == MinigameStates::Pause) break;
        _attemptsOver = false;
        if (isGameOver) {
            isGameOver = false;
            DelayedRespawn(0.f, false);
        }
        isGameOver = false;
        break;
    default:
        break;
    }
}

void RollJumpMinigameInstance::OnPauseGame() { engine::Time::SetTimeScale(0.f); }

void RollJumpMinigameInstance::OnContinueGame()
{
    _attemptsOver = false;
    DelayedRespawn(1.f, true);
}

void RollJumpMinigameInstance::StartBall(bool useRocket)
{
    if (!_ball) return;
    _ball->SetBallAliveState();
    _ball->StartGame(useRocket);
    _ball->EnableBall();
}

void RollJumpMinigameInstance::OnPlayStart()
{
    const bool shopOpen = (shopHUD && shopHUD->ActiveSelf()) || (shopEnvHUD && shopEnvHUD->ActiveSelf());
    if (isGameOver || isFirstTouchOccured || shopOpen) {
        engine::Time::SetTimeScale(1.f);
        if (titleHUD) titleHUD->SetActive(true);
        StartBall(false);
        return;
    }
    isFirstTouchOccured = true;
    if (gameHUD) gameHUD->SetActive(true);
    if (titleHUD) titleHUD->SetActive(false);
    if (PresetsController* presets = PresetsController::instance.Get()) presets->StartGeneration();
    if (CameraLow()) {
        if (PlatformGenerator* generator = PlatformGenerator::instance.Get()) generator->StartGeneration();
        StartBall(false);
    } else {
        StartBall(restartWithBooster);
    }
    if (_audienceMaster) {
        _audienceMaster->Clap();
        _audienceMaster->CheerBoost(true);
    }
}

void RollJumpMinigameInstance::OnGameOver()
{
    isGameOver = true;
    restartWithBooster = true;
    if (gameHUD) gameHUD->SetActive(false);
    OnAttemptFailed();
    attemptsLeft = MinigameManagerRef() ? MinigameManagerRef()->AttemptsLeft().Value() : 0;
    if (attemptsLeft > 0) {
        PlaySoundEffect(_miss, Audio::PlayModes::Single, 1.f, 1.f);
        if (CameraController* camera = CameraController::instance.Get()) camera->ApplyGameoverShake();
        for (auto& t : readySteadyGo)
            if (t) t->SetLocalScale(glm::vec3(0.f));
        DelayedRespawn(_respawningDelay, true);
    } else {
        PlaySoundEffect(_gameover, Audio::PlayModes::Single, 1.f, 1.f);
        _attemptsOver = true;
    }
}

void RollJumpMinigameInstance::OnAttemptFailed()
{
    MinigameInstance::OnAttemptFailed();
    if (_audienceMaster) _audienceMaster->Sad();
    PlaySoundEffect(_miss, Audio::PlayModes::Single, 1.f, 1.f);
    if (MinigameManagerRef()) MinigameManagerRef()->ToggleIsBoosterInteractable(false);
}

void RollJumpMinigameInstance::DelayedRespawn(float pTimer, bool changeState)
{
    _respawnCo.Stop();
    _respawnCo = StartCoroutine(RespawnRoutine(pTimer, changeState));
}

engine::Routine RollJumpMinigameInstance::RespawnRoutine(float pTimer, bool changeState)
{
    co_await engine::WaitForSeconds(pTimer);
    HideAllHud();
    PlatformGenerator* generator = PlatformGenerator::instance.Get();
    if (generator) spawnPosition = generator->GetLowestBalloonHeight(spawnPosition + 5.f);
    CameraController* camera = CameraController::instance.Get();
    auto complete = [self = engine::Ref<RollJumpMinigameInstance>(this), changeState] {
        if (self) self->CompleteRespawn(changeState);
    };
    if (CameraLow()) {
        if (_ball) _ball->RespawnBall(0.f);
        if (generator) generator->ClearInstances();
        camera->GoBackToOrigin(complete);
    } else {
        // No platform above the limit would put the ball out of the world: it comes back where
        // the camera stands instead.
        if (!(spawnPosition < std::numeric_limits<float>::max()))
            spawnPosition = camera && camera->data.followRoot ? camera->data.followRoot->Position().y : 0.f;
        if (_ball) _ball->RespawnBall(spawnPosition);
        if (camera) camera->OffsetPosition(glm::vec3(0.f), complete);
        else complete();
    }
}

void RollJumpMinigameInstance::CompleteRespawn(bool changeState)
{
    isGameOver = false;
    InitGame();
    // After a continue the respawn was asked without a play start while the run already went
    // Active: play starts here too, or the HUD and the ball would stay hidden.
    const bool active = MinigameManagerRef() && MinigameManagerRef()->MinigameState().Value() == MinigameStates::Active;
    if (changeState || active) OnPlayStart();
}

void RollJumpMinigameInstance::OnAddScore(int amount, Minigames::Framework::IMinigameScoresEmitter* emitter)
{
    MinigameInstance::OnAddScore(amount, emitter);
    curScore += amount;
    if (curScore > gradientToSpaceScoreThreshold && gradientToSpace) {
        CameraController* camera = CameraController::instance.Get();
        if (camera && camera->data.followRoot && gradientToSpace->Parent() != camera->data.followRoot.Get())
            gradientToSpace->SetParent(camera->data.followRoot.Get(), true);
    }
}

void RollJumpMinigameInstance::OnInvulnerabilityToggle(bool isOn, float duration)
{
    if (!isOn || !_ball) return;
    _ball->BounceTween(true, duration);
    _ball->RocketSkill(false);
}

void RollJumpMinigameInstance::RocketMode(bool state)
{
    if (CameraController* camera = CameraController::instance.Get())
        camera->OffsetTargetPosition(state ? CameraController::RocketFollowOffset : glm::vec3(0.f));
}

void RollJumpMinigameInstance::PlaySoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode, float volume, float pitch)
{
    _sounds.Play(bind, mode, volume, pitch);
}

void RollJumpScoreLabel::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                              rx::CompositeDisposable* lifetime)
{
    auto* run = container->GetService<RollJumpMinigameInstance>();
    if (!run) return;
    run->Score()
        .Subscribe([label = scoresLabel](int score) {
            if (label) label->SetText(std::to_string(score));
        })
        .AddTo(*lifetime);
}

} // namespace RollJumpGame
