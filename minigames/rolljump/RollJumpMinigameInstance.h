#pragma once
// RollJump's run: a bird bouncing up balloon platforms. The instance switches the HUD objects,
// starts and respawns the ball, the generator and the camera, turns the invulnerability booster
// into a rocket jump, sends the game's sounds on the event bus and tells the crowd what happened.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "minigames/framework/MinigameInstance.h"
#include "minigames/framework/MinigameViews.h"
#include "services/AudioEvents.h"
#include "services/SoundRegistry.h"
#include "services/SoundSender.h"

#include <functional>
#include <string_view>
#include <vector>

namespace Minigames::Crowd {
class AudienceMasterController;
}

namespace RollJumpGame {

class SnakeMovement;

class RollJumpMinigameInstance : public Minigames::Framework::MinigameInstance {
public:
    static constexpr std::string_view BEST_SCORE = "BestScore";
    static constexpr std::string_view Name = "RollJump";

    engine::Ref<engine::GameObject> titleHUD, gameHUD, reviveHUD, gameoverHUD, tutorialHUD, shopHUD, shopEnvHUD;
    engine::Ref<engine::Text> scoreText;
    float _respawningDelay = 1.f;
    engine::Ref<engine::Transform> gradientToSpace;
    int gradientToSpaceScoreThreshold = 10;
    std::vector<engine::Ref<engine::Transform>> readySteadyGo;
    bool isGameOver = false;
    int curScore = 0;
    bool isFirstTouchOccured = false;
    int bestScore = 0;
    int attemptsLeft = 0;
    bool _attemptsOver = false;
    bool restartWithBooster = false;
    engine::Ref<Minigames::Crowd::AudienceMasterController> _audienceMaster;
    SoundRegistryBind _normalBounce, _boosterBounce;
    std::vector<SoundRegistryBind> _soundBirdJump;
    SoundRegistryBind _soundBirdBoost, _blaster, _miss, _gameover;
    float spawnPosition = 0.f;

    std::string MinigameName() const override { return std::string(Name); }
    void OnStartGame() override {}
    void OnFinishGame() override {}
    void OnInvulnerabilityToggle(bool isOn, float duration) override;
    void OnPauseGame() override;
    void OnContinueGame() override;
    void OnMinigameStateHasChanged(Minigames::Framework::MinigameStates state) override;
    void OnAddScore(int amount, Minigames::Framework::IMinigameScoresEmitter* emitter) override;
    void OnAttemptFailed() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;

    void Start() override;

    void InitGame();
    void OnPlayStart();
    void OnStateActive() { OnPlayStart(); }
    void OnGameOver();
    void DelayedRespawn(float pTimer, bool changeState);
    void RocketMode(bool state);
    void PlaySoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode, float volume, float pitch);

    SnakeMovement* Ball() const { return _ball.Get(); }
    // Play runs (the ball, the generators and the parallax move) while the game HUD shows.
    bool IsPlaying() const { return gameHUD && gameHUD->ActiveSelf(); }
    bool IsRespawning() const { return _respawnCo.IsRunning(); }

private:
    Audio::SoundSender _sounds;
    void HideAllHud();
    void StartBall(bool useRocket);
    engine::Routine RespawnRoutine(float pTimer, bool changeState);
    void CompleteRespawn(bool changeState);

    engine::Ref<SnakeMovement> _ball;
    engine::RoutineHandle _respawnCo;
};

// The in-run HUD: the framework's, with its pause button.
class RollJumpHUD : public Minigames::Framework::MinigameHUD {};

// Writes the run's score (multiplier included) into its label.
class RollJumpScoreLabel : public engine::Component, public MinigameCommons::IDependency {
public:
    engine::Ref<engine::Text> scoresLabel;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
};

} // namespace RollJumpGame
