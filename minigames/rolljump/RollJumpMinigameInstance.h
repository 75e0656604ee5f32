#pragma once
// RollJump's run: a bird bouncing up balloon platforms. The instance switches the HUD objects,
// starts and respawns the ball, the generator and the camera, turns the invulnerability booster
// into a rocket jump, sends the game's sounds on the event bus and tells the crowd what happened.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "minigames/framework/MinigameInstance.h"
#include "minigames/framework/MinigameViews.h"
#include "server/model/JsonValue.h"
#include "services/AudioEvents.h"
#include "services/SoundRegistry.h"
#include "services/SoundSender.h"

#include <functional>
#include <string_view>
#include <tuple>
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

    struct Data {
        engine::Ref<engine::GameObject> titleHUD, gameHUD, reviveHUD, gameoverHUD, tutorialHUD, shopHUD, shopEnvHUD;
        engine::Ref<engine::Text> scoreText;
        float respawningDelay = 1.f;
        // The sky piece that starts riding with the camera past the score threshold; the
        // environment sets it when it swaps its backdrop.
        engine::Ref<engine::Transform> gradientToSpace;
        int gradientToSpaceScoreThreshold = 10;
        std::vector<engine::Ref<engine::Transform>> readySteadyGo;
        engine::Ref<Minigames::Crowd::AudienceMasterController> audienceMaster;
        SoundRegistryBind normalBounce, boosterBounce;
        std::vector<SoundRegistryBind> soundBirdJump;
        SoundRegistryBind soundBirdBoost, blaster, miss, gameover;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("respawningDelay", &Data::respawningDelay),
                                   JsonMember("gradientToSpaceScoreThreshold", &Data::gradientToSpaceScoreThreshold));
        }
    };
    Data instanceData;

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

    SnakeMovement* Ball() const { return instanceRun_.ball.Get(); }
    // Play runs (the ball, the generators and the parallax move) while the game HUD shows.
    bool IsPlaying() const { return instanceData.gameHUD && instanceData.gameHUD->ActiveSelf(); }
    bool IsRespawning() const { return instanceRun_.respawnCo.IsRunning(); }
    int CurScore() const { return instanceRun_.curScore; }
    int BestScore() const { return instanceRun_.bestScore; }
    bool IsGameOver() const { return instanceRun_.isGameOver; }
    bool IsFirstTouchOccured() const { return instanceRun_.isFirstTouchOccured; }
    bool RestartWithBooster() const { return instanceRun_.restartWithBooster; }
    bool AttemptsOver() const { return instanceRun_.attemptsOver; }
    // For scripted set-ups: the run's own count, without the manager's score behind it.
    void SetCurScore(int score) { instanceRun_.curScore = score; }

private:
    void HideAllHud();
    void StartBall(bool useRocket);
    engine::Routine RespawnRoutine(float pTimer, bool changeState);
    void CompleteRespawn(bool changeState);

    struct Run {
        bool isGameOver = false;
        int curScore = 0;
        bool isFirstTouchOccured = false;
        int bestScore = 0;
        int attemptsLeft = 0;
        bool attemptsOver = false;
        bool restartWithBooster = false;
        float spawnPosition = 0.f;
        Audio::SoundSender sounds;
        engine::Ref<SnakeMovement> ball;
        engine::RoutineHandle respawnCo;
    };
    engine::Fresh<Run> instanceRun_;
};

// The in-run HUD: the framework's, with its pause button.
class RollJumpHUD : public Minigames::Framework::MinigameHUD {};

// Writes the run's score (multiplier included) into its label.
class RollJumpScoreLabel : public engine::Component, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::Text> scoresLabel;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
};

} // namespace RollJumpGame
