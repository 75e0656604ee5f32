#pragma once
// DropDown's run: a ball bouncing down an endless turning tower of pillars. The instance is what
// the plain minigame manager drives; it chooses each next pillar, shows the score pop-ups and
// sends the game's sounds on the event bus. Beside it: the score counter that forwards points to
// the run, the editor's score table, the score label and the HUD.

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

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace DropDownGame {

class DropDownBall;
class DropDownCameraController;
class DropDownPillarConstructor;
class DropDownPlayerController;
class DropDownPooler;
class ProtoSimpleScoring;

// The editor's score table (assets/DropDown/Settings.json, "scoreTable"). The pillar template
// lists are the scene's objects named there.
struct DropDownScoreTable {
    int scorePlatformBreak = 10;
    int scoreCoinCollectSmall = 5;
    int scoreCoinCollectLarge = 25;
    // Score to exceed for each difficulty rank (index = rank), with the rank's pillar template.
    std::vector<int> difficultyThresholds;
    std::vector<engine::Ref<engine::GameObject>> difficultyPillars;
    int bonusStartThreshold = 250;
    float bonusThresholdMultiplier = 1.f;
    int bonusBaseIncrement = 250;
    std::vector<engine::Ref<engine::GameObject>> bonusPillars;
};

// Nearest integer, halves to the even neighbour.
int RoundHalfToEven(float value);
// The bonus level after one more bonus pillar: `base` scaled by `mod` above `level`, rounded.
int RaisedBonusLevel(float mod, int base, int level);

class DropDownMinigameInstance : public Minigames::Framework::MinigameInstance {
public:
    static constexpr std::string_view Name = "DropDown";
    // The scene's one instance, set when it is created.
    static inline engine::Ref<DropDownMinigameInstance> instance;

    struct Data {
        engine::Ref<DropDownBall> m_ballObject;
        engine::Ref<DropDownPlayerController> m_controlObject;
        engine::Ref<ProtoSimpleScoring> m_scoreManager;
        engine::Ref<engine::GameObject> m_endGameCanvas, m_startGameCanvas, m_scoreCanvas, m_powerupCanvas;
        engine::Ref<DropDownCameraController> m_cameraController;
        engine::Ref<DropDownPooler> m_pooler;
        float m_endWait = 2.f;
        std::shared_ptr<const DropDownScoreTable> m_scoreTable;
        // An object template carrying a FloatingText.
        engine::Ref<engine::GameObject> scoreTextPrefab;
        std::vector<SoundRegistryBind> soundBounces, soundElectricStrikes, soundPlatBreaks;
        SoundRegistryBind soundExplode, soundCollect, soundPlatSmash, soundPowerupUnique;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("endWait", &Data::m_endWait));
        }
    };
    Data instanceData;

    void Awake() override { instance = this; }
    void OnDestroy() override;

    std::string MinigameName() const override { return std::string(Name); }
    void OnStartGame() override;
    void OnFinishGame() override;
    void OnInvulnerabilityToggle(bool isOn, float duration) override;
    void OnPauseGame() override;
    void OnResumeGame() override;
    void OnContinueGame() override;
    void OnAddScore(int amount, Minigames::Framework::IMinigameScoresEmitter* emitter) override;
    void OnAttemptFailed() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;

    // The tower's pools and its first pillar; the start canvas. Runs once, when the container
    // adopts the instance, so that all of it stands before the run's start shows the play canvases.
    void FirstFrame();

    DropDownPillarConstructor* CreateNextPillar(const glm::vec3& spawnPos);
    void IncreaseBonusThreshold();
    void ShowScore(int score);
    void PlaySoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode, float volume, float pitch);
    void StopSoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode);
    // One member of `binds` drawn uniformly, played once; nothing for an empty list.
    void PlayRandomSound(const std::vector<SoundRegistryBind>& binds, float volume);
    engine::Routine EndWait(float waitTime);
    void EndDelayActions();

    // The score the last pillar choice read, the rank it chose, and the score above which the
    // next pillar is a bonus one.
    int CurrentScore() const { return instanceRun_.m_currentScore; }
    int CurrentDifficulty() const { return instanceRun_.m_currentDifficulty; }
    int NextBonusLevel() const { return instanceRun_.m_nextBonusLevel; }
    // For scripted set-ups: keeps the bonus pillars away, or brings them near.
    void SetNextBonusLevel(int level) { instanceRun_.m_nextBonusLevel = level; }

private:
    struct Run {
        int m_currentScore = 0;
        int m_nextBonusLevel = 0;
        float m_nextBonusMod = 0.f;
        int m_nextBonusBase = 0;
        int m_currentDifficulty = 0;
        Audio::SoundSender sounds;
        bool firstFrameDone = false;
    };
    engine::Fresh<Run> instanceRun_;
};

// Counts the score the pillar choice reads, and forwards every score to the run.
class ProtoSimpleScoring : public engine::Component, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::Text> m_scoreTextObject, m_strikeTextObject;
        std::string m_scoreHeader = "SCORE: ";
        std::string m_strikeHeader = "STRIKE: ";
        int m_maxStrike = 0;
        // The object carrying the instance.
        engine::Ref<engine::GameObject> m_gameManager;
        engine::Ref<engine::Text> m_resultsScoreText;
        float m_powerupBoostModifier = 2.f;
        float m_powerupBoostLength = 6.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("scoreHeader", &Data::m_scoreHeader),
                                   JsonMember("strikeHeader", &Data::m_strikeHeader),
                                   JsonMember("maxStrike", &Data::m_maxStrike),
                                   JsonMember("powerupBoostModifier", &Data::m_powerupBoostModifier),
                                   JsonMember("powerupBoostLength", &Data::m_powerupBoostLength));
        }
    };
    Data data;

    int CurrentScore() const { return run_.m_currentScore; }
    bool PowerupBoostOn() const { return run_.m_powerupBoostOn; }
    // For scripted set-ups: the score the pillar choice reads, without a run score behind it.
    void SetCurrentScore(int score) { run_.m_currentScore = score; }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void Start() override;

    void ScoreInc(int pScoreIncrement, Minigames::Framework::IMinigameScoresEmitter* pEmitter);
    void StrikeInc();
    void PowerupScoreBoost();
    void ScoreUpdate();
    void StrikeUpdate();

private:
    engine::Routine BoostTimer();

    struct Run {
        std::string m_scoreText, m_strikeText;
        int m_currentScore = 0;
        int m_currentStrike = 0;
        bool m_isScoreValid = false, m_isStrikeValid = false;
        bool m_powerupBoostOn = false;
        engine::Ref<DropDownMinigameInstance> gameManager;
    };
    engine::Fresh<Run> run_;
};

// Writes the run's score (multiplier included) into its label.
class DropDownScoreLabel : public engine::Component, public MinigameCommons::IDependency {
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

class DropDownHUD : public Minigames::Framework::MinigameHUD {};

} // namespace DropDownGame
