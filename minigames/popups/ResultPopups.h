#pragma once
// The result popup of each run mode: shown once per scene, for the run's final result, over the
// frozen scene. It counts the run's score up against the best (a challenge run also against the
// weekly total), and sends the player back to the lobby's Game part, into another run
// through the spend-and-launch road, or (training) to the wheel of the run's training ticket.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/MBTweenAnimation.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/popups/LobbyRoads.h"
#include "server/model/JsonValue.h"
#include "ui/GUIPopup.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace Analytics {
class AnalyticsAggregator;
}
namespace Audio {
class SoundManager;
}
class IntMovingPointsReceptacle;

namespace Minigames::Framework {
class PlayerReinforcementMessageManager;
}

namespace Minigames::Popups {

// What both result popups share: the wiring, the final-result filter, the buttons that follow
// the challenge clock and the roads out. A press that leaves the scene acts once.
class ResultPopupBase : public GUIPopup, public MinigameCommons::IDependency {
public:
    static constexpr std::string_view CountingSound = "trommel_result_score_counting";
    static constexpr std::string_view WinJingle = "minigame_win_jingle";

    // Beside GUIPopup's own data.
    struct Data {
        engine::Ref<engine::Button> closeButton;
        engine::Ref<engine::Button> quickShowButton;
        engine::Ref<engine::Text> currentScoreText;
        engine::Ref<engine::Text> bestScoreText;
        float scoreAnimTime = 1.f;
        engine::Ref<engine::Button> seeResultsButton;
        engine::Ref<engine::Button> playAgainButton;
        engine::Ref<engine::GameObject> raycastBlocker;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("scoreAnimTime", &Data::scoreAnimTime));
        }
    };
    Data data;

    ResultPopupBase() = default;
    ResultPopupBase(const ResultPopupBase& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    void OnResultChanged(const std::shared_ptr<const Framework::IMinigameResult>& result);
    void OnCloseClicked();
    void OnPlayAgainButtonClick();
    virtual void OnQuickShowButtonClicked() = 0;

    int CurrentScore() const { return run_.currentScore; }
    int BestScore() const { return run_.bestScore; }

protected:
    // Asked of the scene each time: the popup plays on behind the loading screen after the
    // scene's container (and what it served) has gone, and then finds none of them.
    Audio::SoundManager* Sounds() const;
    Framework::IMinigameManager* MinigameManager() const;
    Framework::MinigameLaunchArgs* LaunchArgs() const;
    int ScheduledGameId() const;

    virtual Framework::MinigameMode Mode() const = 0;
    virtual std::string_view TokenName() const = 0;
    virtual IntMovingPointsReceptacle* TokenCounter() const = 0;
    virtual void TakeResult(const Framework::IMinigameResult& result);
    void OnShown() override;

    void SetLabel(const engine::Ref<engine::Text>& label, int value) const;
    void SetQuickShowVisible(bool visible) const;
    void StopScoreCount();
    // The rate-the-app prompt's custom counter after a beaten best; the prompt has none here.
    void RaiseRateCounter() {}
    // The x2 road's event carries "roulette_type" always, empty when the run had no wheel.
    void SendResultEvent(std::string_view name, std::optional<std::string_view> rouletteType = std::nullopt);
    void PostFirstGame(Ftue::FtueAnalyticsEvent::AnalyticsEvent kind);
    // Once a press leaves (or spends), the other buttons do nothing.
    bool TakeLeave();
    void Leave(std::vector<MinigameCommons::SceneParameter> parameters);

    // The showing's state, shared with the mode's popups below.
    struct Run {
        MinigameCommons::ContainerHandle scene;
        int currentScore = 0;
        int bestScore = 0;
        engine::RoutineHandle scoreAnimCorrDisposable;
        // The result held when the run entered Results; the final one is published after it.
        std::shared_ptr<const Framework::IMinigameResult> resultAtFinish;
        bool sawFinish = false;
        bool shownOnce = false;
        bool left = false;
    };
    engine::Fresh<Run> run_;
};

class ChallengeResultPopup : public ResultPopupBase {
public:
    // Not `data`: that name is ResultPopupBase's.
    struct ChallengeData {
        engine::Ref<engine::Text> weeklyScoreText;
        engine::Ref<MBTweenAnimation> buttonsShowAnimation;
        engine::Ref<engine::Text> positiveReinforsmentLabel;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    ChallengeData challengeData;

    ChallengeResultPopup() = default;
    ChallengeResultPopup(const ChallengeResultPopup& other) = default;

    void ShowPopup() override;
    using GUIPopup::ShowPopup;
    void OnQuickShowButtonClicked() override;
    int WeeklyTotalScore() const { return challengeRun_.weeklyTotalScore; }

protected:
    Framework::MinigameMode Mode() const override { return Framework::MinigameMode::Challenge; }
    std::string_view TokenName() const override { return "ticket"; }
    IntMovingPointsReceptacle* TokenCounter() const override;
    void TakeResult(const Framework::IMinigameResult& result) override;

private:
    engine::Routine ScoreCount();

    struct ChallengeRun {
        int weeklyTotalScore = 0;
    };
    engine::Fresh<ChallengeRun> challengeRun_;
};

class TrainingChallengeResultPopup : public ResultPopupBase {
public:
    struct RouletteViewSettings {
        engine::Ref<MBTweenAnimation> Anim;
        engine::Ref<engine::Text> HintLabel;
    };

    // Not `data`: that name is ResultPopupBase's.
    struct TrainingData {
        engine::Ref<engine::Button> goToRouletteButton;
        engine::Ref<MBTweenAnimation> confirmButtonShowAnimation;
        engine::Ref<MBTweenAnimation> moveScoreAnimation;
        RouletteViewSettings adsRouletteViewSettings;
        RouletteViewSettings premiumRouletteViewSettings;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    TrainingData trainingData;

    TrainingChallengeResultPopup() = default;
    TrainingChallengeResultPopup(const TrainingChallengeResultPopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    void ShowPopup() override;
    using GUIPopup::ShowPopup;
    void OnQuickShowButtonClicked() override;
    void OnGoToRouletteClick();
    void ResultsShowPopupAfterFtue() {}
    const RouletteViewSettings* CurrentSettings() const { return trainingRun_.currentSettings; }

protected:
    Framework::MinigameMode Mode() const override { return Framework::MinigameMode::Training; }
    std::string_view TokenName() const override { return "training"; }
    IntMovingPointsReceptacle* TokenCounter() const override;

private:
    engine::Routine ScoreCount();
    const Framework::TrainingTicketHash* LaunchHash() const;

    struct TrainingRun {
        const RouletteViewSettings* currentSettings = nullptr;
    };
    engine::Fresh<TrainingRun> trainingRun_;
};

} // namespace Minigames::Popups
