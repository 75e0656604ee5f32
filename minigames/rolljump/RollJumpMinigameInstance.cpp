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

// Returns false when there is no camera controller, so a true result also tells the caller that
// the instance can be dereferenced.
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
    instanceRun_.ball = container->GetService<SnakeMovement>();
    if (instanceData.scoreText) instanceData.scoreText->GetGameObject()->SetActive(false);
}

void RollJumpMinigameInstance::Start()
{
    instanceRun_.attemptsOver = false;
    instanceRun_.curScore = 0;
    InitGame();
}

void RollJumpMinigameInstance::HideAllHud()
{
    Data& d = instanceData;
    for (auto* hud : {&d.titleHUD, &d.gameHUD, &d.reviveHUD, &d.gameoverHUD, &d.tutorialHUD, &d.shopHUD, &d.shopEnvHUD})
        if (*hud) (*hud)->SetActive(false);
}

void RollJumpMinigameInstance::InitGame()
{
    if (instanceRun_.ball) instanceRun_.ball->DisableBall();
    instanceRun_.isFirstTouchOccured = false;
    instanceRun_.isGameOver = false;
    instanceRun_.bestScore = engine::PlayerPrefs::GetInt(BEST_SCORE, 0);
    HideAllHud();
}

void RollJumpMinigameInstance::OnMinigameStateHasChanged(MinigameStates state)
{
    switch (state) {
    case MinigameStates::Active:
        if (instanceRun_.attemptsOver) {
            HideAllHud();
            if (instanceRun_.ball) instanceRun_.ball->DisableBall();
        } else {
            OnPlayStart();
        }
        break;
    case MinigameStates::Pause:
        OnPauseGame();
        break;
    case MinigameStates::PlayerDeath:
        if (instanceRun_.ball) instanceRun_.ball->SetBallDeadState();
        break;
    case MinigameStates::Countdown:
        if (MinigameManagerRef() && MinigameManagerRef()->PreviousMinigameState() == MinigameStates::Pause) break;
        instanceRun_.attemptsOver = false;
        if (instanceRun_.isGameOver) {
            instanceRun_.isGameOver = false;
            DelayedRespawn(0.f, false);
        }
        instanceRun_.isGameOver = false;
        break;
    default:
        break;
    }
}

void RollJumpMinigameInstance::OnPauseGame() { engine::Time::SetTimeScale(0.f); }

void RollJumpMinigameInstance::OnContinueGame()
{
    instanceRun_.attemptsOver = false;
    DelayedRespawn(1.f, true);
}

void RollJumpMinigameInstance::StartBall(bool useRocket)
{
    if (!instanceRun_.ball) return;
    instanceRun_.ball->SetBallAliveState();
    instanceRun_.ball->StartGame(useRocket);
    instanceRun_.ball->EnableBall();
}

void RollJumpMinigameInstance::OnPlayStart()
{
    const bool shopOpen = (instanceData.shopHUD && instanceData.shopHUD->ActiveSelf()) ||
                          (instanceData.shopEnvHUD && instanceData.shopEnvHUD->ActiveSelf());
    if (instanceRun_.isGameOver || instanceRun_.isFirstTouchOccured || shopOpen) {
        engine::Time::SetTimeScale(1.f);
        if (instanceData.titleHUD) instanceData.titleHUD->SetActive(true);
        StartBall(false);
        return;
    }
    instanceRun_.isFirstTouchOccured = true;
    if (instanceData.gameHUD) instanceData.gameHUD->SetActive(true);
    if (instanceData.titleHUD) instanceData.titleHUD->SetActive(false);
    if (PresetsController* presets = PresetsController::instance.Get()) presets->StartGeneration();
    if (CameraLow()) {
        if (PlatformGenerator* generator = PlatformGenerator::instance.Get()) generator->StartGeneration();
        StartBall(false);
    } else {
        StartBall(instanceRun_.restartWithBooster);
    }
    if (instanceData.audienceMaster) {
        instanceData.audienceMaster->Clap();
        instanceData.audienceMaster->CheerBoost(true);
    }
}

void RollJumpMinigameInstance::OnGameOver()
{
    instanceRun_.isGameOver = true;
    instanceRun_.restartWithBooster = true;
    if (instanceData.gameHUD) instanceData.gameHUD->SetActive(false);
    OnAttemptFailed();
    instanceRun_.attemptsLeft = MinigameManagerRef() ? MinigameManagerRef()->AttemptsLeft().Value() : 0;
    if (instanceRun_.attemptsLeft > 0) {
        PlaySoundEffect(instanceData.miss, Audio::PlayModes::Single, 1.f, 1.f);
        if (CameraController* camera = CameraController::instance.Get()) camera->ApplyGameoverShake();
        for (auto& t : instanceData.readySteadyGo)
            if (t) t->SetLocalScale(glm::vec3(0.f));
        DelayedRespawn(instanceData.respawningDelay, true);
    } else {
        PlaySoundEffect(instanceData.gameover, Audio::PlayModes::Single, 1.f, 1.f);
        instanceRun_.attemptsOver = true;
    }
}

void RollJumpMinigameInstance::OnAttemptFailed()
{
    MinigameInstance::OnAttemptFailed();
    if (instanceData.audienceMaster) instanceData.audienceMaster->Sad();
    PlaySoundEffect(instanceData.miss, Audio::PlayModes::Single, 1.f, 1.f);
    if (MinigameManagerRef()) MinigameManagerRef()->ToggleIsBoosterInteractable(false);
}

void RollJumpMinigameInstance::DelayedRespawn(float pTimer, bool changeState)
{
    instanceRun_.respawnCo.Stop();
    instanceRun_.respawnCo = StartCoroutine(RespawnRoutine(pTimer, changeState));
}

engine::Routine RollJumpMinigameInstance::RespawnRoutine(float pTimer, bool changeState)
{
    co_await engine::WaitForSeconds(pTimer);
    HideAllHud();
    PlatformGenerator* generator = PlatformGenerator::instance.Get();
    if (generator) instanceRun_.spawnPosition = generator->GetLowestBalloonHeight(instanceRun_.spawnPosition + 5.f);
    CameraController* camera = CameraController::instance.Get();
    auto complete = [self = engine::Ref<RollJumpMinigameInstance>(this), changeState] {
        if (self) self->CompleteRespawn(changeState);
    };
    if (CameraLow()) {
        if (instanceRun_.ball) instanceRun_.ball->RespawnBall(0.f);
        if (generator) generator->ClearInstances();
        camera->GoBackToOrigin(complete);
    } else {
        // No platform above the limit would put the ball out of the world: it comes back where
        // the camera stands instead.
        if (!(instanceRun_.spawnPosition < std::numeric_limits<float>::max()))
            instanceRun_.spawnPosition =
                camera && camera->data.followRoot ? camera->data.followRoot->Position().y : 0.f;
        if (instanceRun_.ball) instanceRun_.ball->RespawnBall(instanceRun_.spawnPosition);
        if (camera) camera->OffsetPosition(glm::vec3(0.f), complete);
        else complete();
    }
}

void RollJumpMinigameInstance::CompleteRespawn(bool changeState)
{
    instanceRun_.isGameOver = false;
    InitGame();
    // After a continue the respawn was asked without a play start while the run already went
    // Active: play starts here too, or the HUD and the ball would stay hidden.
    const bool active = MinigameManagerRef() && MinigameManagerRef()->MinigameState().Value() == MinigameStates::Active;
    if (changeState || active) OnPlayStart();
}

void RollJumpMinigameInstance::OnAddScore(int amount, Minigames::Framework::IMinigameScoresEmitter* emitter)
{
    MinigameInstance::OnAddScore(amount, emitter);
    instanceRun_.curScore += amount;
    if (instanceRun_.curScore > instanceData.gradientToSpaceScoreThreshold && instanceData.gradientToSpace) {
        CameraController* camera = CameraController::instance.Get();
        if (camera && camera->data.followRoot &&
            instanceData.gradientToSpace->Parent() != camera->data.followRoot.Get())
            instanceData.gradientToSpace->SetParent(camera->data.followRoot.Get(), true);
    }
}

void RollJumpMinigameInstance::OnInvulnerabilityToggle(bool isOn, float duration)
{
    if (!isOn || !instanceRun_.ball) return;
    instanceRun_.ball->BounceTween(true, duration);
    instanceRun_.ball->RocketSkill(false);
}

void RollJumpMinigameInstance::RocketMode(bool state)
{
    if (CameraController* camera = CameraController::instance.Get())
        camera->OffsetTargetPosition(state ? CameraController::RocketFollowOffset : glm::vec3(0.f));
}

void RollJumpMinigameInstance::PlaySoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode, float volume, float pitch)
{
    instanceRun_.sounds.Play(bind, mode, volume, pitch);
}

void RollJumpScoreLabel::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                              rx::CompositeDisposable* lifetime)
{
    auto* run = container->GetService<RollJumpMinigameInstance>();
    if (!run) return;
    run->Score()
        .Subscribe([label = data.scoresLabel](int score) {
            if (label) label->SetText(std::to_string(score));
        })
        .AddTo(*lifetime);
}

} // namespace RollJumpGame
