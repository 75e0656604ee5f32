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
#include "frame/Dependency.h"
#include "frame/MBTweenAnimation.h"
#include "ui/GUIPopup.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/popups/LobbyRoads.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Button> _quickShowButton;
    engine::Ref<engine::Text> _currentScoreText;
    engine::Ref<engine::Text> _bestScoreText;
    float _scoreAnimTime = 1.f;
    engine::Ref<engine::Button> _seeResultsButton;
    engine::Ref<engine::Button> _playAgainButton;
    engine::Ref<engine::GameObject> _raycastBlocker;

    ResultPopupBase() = default;
    ResultPopupBase(const ResultPopupBase& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    void OnResultChanged(const std::shared_ptr<const Framework::IMinigameResult>& result);
    void OnCloseClicked();
    void OnPlayAgainButtonClick();
    virtual void OnQuickShowButtonClicked() = 0;

    int CurrentScore() const { return _currentScore; }
    int BestScore() const { return _bestScore; }

protected:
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

    engine::Fresh<MinigameCommons::GameFlowController*> _gameFlowController;
    engine::Fresh<Audio::SoundManager*> _soundManager;
    engine::Fresh<Framework::IMinigameManager*> _minigameManager;
    engine::Fresh<Analytics::AnalyticsAggregator*> _analyticsAdapter;
    engine::Fresh<IMinigameLobbyRoad*> _lobbyRoad;
    engine::Fresh<IMinigamePlayAgainRoad*> _playAgainRoad;
    engine::Fresh<int> _currentScore;
    engine::Fresh<int> _bestScore;
    engine::Fresh<engine::RoutineHandle> _scoreAnimCorrDisposable;

private:
    engine::Fresh<GameFlowLobbyRoad> _gameFlowRoad;
    // The result held when the run entered Results; the final one is published after it.
    engine::Fresh<std::shared_ptr<const Framework::IMinigameResult>> _resultAtFinish;
    engine::Fresh<bool> _sawFinish;
    engine::Fresh<bool> _shownOnce;
    engine::Fresh<bool> _left;
};

class ChallengeResultPopup : public ResultPopupBase {
public:
    engine::Ref<engine::Text> _weeklyScoreText;
    engine::Ref<MBTweenAnimation> _buttonsShowAnimation;
    engine::Ref<engine::Text> _positiveReinforsmentLabel;

    ChallengeResultPopup() = default;
    ChallengeResultPopup(const ChallengeResultPopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void ShowPopup() override;
    using GUIPopup::ShowPopup;
    void OnQuickShowButtonClicked() override;
    int WeeklyTotalScore() const { return _weeklyTotalScore; }

protected:
    Framework::MinigameMode Mode() const override { return Framework::MinigameMode::Challenge; }
    std::string_view TokenName() const override { return "ticket"; }
    IntMovingPointsReceptacle* TokenCounter() const override { return _ticketsCountBehaviour; }
    void TakeResult(const Framework::IMinigameResult& result) override;

private:
    engine::Routine ScoreCount();

    engine::Fresh<IntMovingPointsReceptacle*> _ticketsCountBehaviour;
    engine::Fresh<Framework::PlayerReinforcementMessageManager*> _reinforcementMessageManager;
    engine::Fresh<int> _weeklyTotalScore;
};

class TrainingChallengeResultPopup : public ResultPopupBase {
public:
    struct RouletteViewSettings {
        engine::Ref<MBTweenAnimation> Anim;
        engine::Ref<engine::Text> HintLabel;
    };

    engine::Ref<engine::Button> _goToRouletteButton;
    engine::Ref<MBTweenAnimation> _confirmButtonShowAnimation;
    engine::Ref<MBTweenAnimation> _moveScoreAnimation;
    RouletteViewSettings _adsRouletteViewSettings;
    RouletteViewSettings _premiumRouletteViewSettings;

    TrainingChallengeResultPopup() = default;
    TrainingChallengeResultPopup(const TrainingChallengeResultPopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    void ShowPopup() override;
    using GUIPopup::ShowPopup;
    void OnQuickShowButtonClicked() override;
    void OnGoToRouletteClick();
    void ResultsShowPopupAfterFtue() {}
    const RouletteViewSettings* CurrentSettings() const { return _currentSettings; }

protected:
    Framework::MinigameMode Mode() const override { return Framework::MinigameMode::Training; }
    std::string_view TokenName() const override { return "training"; }
    IntMovingPointsReceptacle* TokenCounter() const override { return _trainingTicketsCountBehaviour; }

private:
    engine::Routine ScoreCount();
    const Framework::TrainingTicketHash* LaunchHash() const;

    engine::Fresh<const RouletteViewSettings*> _currentSettings;
    engine::Fresh<IntMovingPointsReceptacle*> _trainingTicketsCountBehaviour;
    engine::Fresh<Framework::MinigameLaunchArgs*> _launchArgs;
};

} // namespace Minigames::Popups
