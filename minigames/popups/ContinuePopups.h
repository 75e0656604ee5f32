#pragma once
// The continue offer of each run mode, shown when the last attempt is lost while the challenge
// clock still runs: the score counts up, then ten seconds count down; continue spends one token
// of the mode (a ticket, a training ticket) on the game server and the run goes on only when the
// server answered the spend with a valid single-use hash. Closing, the time running out or a
// refused spend finish the run. Without a ticket the challenge offer sells "ContinueTicket" and
// continues by itself once the purchase's goods have been claimed. Each showing answers the run
// once, however often its buttons are pressed.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "minigames/framework/MinigameContract.h"
#include "server/model/JsonValue.h"
#include "ui/GUIPopup.h"

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Analytics {
class AnalyticsAggregator;
}
namespace Audio {
class SoundManager;
}
namespace MinigameCommons {
class DependancyContainer;
}
namespace Lobby::Logic {
class StoreController;
class UserController;
} // namespace Lobby::Logic
namespace Lobby::Screens {
class StoreItemView;
}
class IntMovingPointsReceptacle;

namespace Minigames::Popups {

class IContinuePopup {
public:
    virtual ~IContinuePopup() = default;
    virtual bool UserHasTicket() = 0;
};

class ContinuePopup : public GUIPopup, public MinigameCommons::IDependency, public IContinuePopup {
public:
    static constexpr std::string_view CountingSound = "trommel_result_score_counting";
    static constexpr std::string_view WinJingle = "minigame_win_jingle";
    static constexpr std::string_view CountdownTick = "farm_gold_count";

    // Beside GUIPopup's own data.
    struct Data {
        engine::Ref<engine::Button> closeButton;
        engine::Ref<engine::Button> quickShowButton;
        engine::Ref<engine::Text> currentScoreText;
        engine::Ref<engine::Text> bestScoreText;
        engine::Ref<engine::Text> continueCountdownText;
        int countdownTimer = 10;
        float scoreAnimTime = 1.f;
        engine::Ref<engine::Button> continueButton;
        engine::Ref<engine::GameObject> raycastBlocker;
        engine::Ref<MBTweenAnimation> confirmButtonShowAnimation;
        engine::Ref<MBTweenAnimation> moveScoreAnimation;
        engine::Ref<MBTweenAnimation> moveContinueAnimation;
        float musicFadeOutTimeOnContinue = 0.2f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("countdownTimer", &Data::countdownTimer),
                                   JsonMember("scoreAnimTime", &Data::scoreAnimTime),
                                   JsonMember("musicFadeOutTimeOnContinue", &Data::musicFadeOutTimeOnContinue));
        }
    };
    Data data;

    ContinuePopup() = default;
    ContinuePopup(const ContinuePopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    void ShowPopup() override;
    using GUIPopup::ShowPopup;
    void HidePopup() override;

    void OnContinueButtonClick();
    virtual void OnCloseClicked();
    void OnQuickShowButtonClicked();
    void TogglePauseTimer(bool isPaused) { run_.isTimerPause = isPaused; }
    void ToggleButtonClicks(bool isActivated);
    bool UserHasTicket() override;

    int CurrentCountDownTimeLeft() const { return run_.currentCountDownTimeLeft; }
    bool IsTimerPaused() const { return run_.isTimerPause; }
    int AppearedCount() const { return run_.continueAppearedCountThisSession; }
    // The spend is on its way to the server.
    bool IsSpending() const { return run_.spending; }

protected:
    virtual Framework::MinigameMode Mode() const = 0;
    virtual IntMovingPointsReceptacle* TokenCounter() const = 0;
    virtual void OnAdditionalApplyFinalStateImmediately() = 0;
    virtual void OnAdditionalShown() = 0;
    virtual void DependancyInitializeAdditional(MinigameCommons::DependancyContainer* container,
                                                rx::CompositeDisposable* lifetime) = 0;
    virtual void OnContinueClickedNoTickets() = 0;
    virtual void OnContinueClickedTicketsSpendFailed() { OnCloseClicked(); }
    virtual void OnContinueClickedTicketsSpendSuccess();

    void OnShown() override;
    // The appearance at a death of the popup's own mode.
    void OnPlayerDeath();
    void SubscribeToDeaths(rx::CompositeDisposable& lifetime);
    void Continue();
    engine::Task<bool> OnConsumeTicketToContinue();
    void StopRoutines();
    void StartScoreCount();
    void SendEvent(std::string_view name, bool withRunParameters);
    // True once per showing: the run hears one answer.
    bool TakeAnswer();

    // Asked of the scene each time: the popup plays on behind the loading screen after the
    // scene's container (and what it served) has gone, and then finds none of them.
    Audio::SoundManager* Sounds() const;
    Framework::IMinigameManager* MinigameManager() const;
    Lobby::Logic::UserController* Users() const;

    // The showing's state, shared with the mode's popups below, which set the offer's flags.
    struct Run {
        MinigameCommons::ContainerHandle scene;
        int currentScore = 0;
        int bestScore = 0;
        bool isTimerPause = false;
        bool hasTickets = false;
        bool timerOutOfTime = false;
        bool continueClicked = false;
        int currentCountDownTimeLeft = 0;
        int continueAppearedCountThisSession = 0;
        std::string tokenTypeStringParam;
        int tokenCount = 0;
        engine::RoutineHandle scoreAnimCorrDisposable;
        engine::RoutineHandle continueAnimCorrDisposable;
        std::vector<engine::Ref<engine::Button>> allButtons;
        bool allButtonsCollected = false;
        bool answered = false;
        bool spending = false;
        bool lastSpendResult = false;
    };
    engine::Fresh<Run> run_;

private:
    engine::Routine ScoreCount();
    engine::Routine Countdown();
    engine::Task<> ContinueAsync();
    const std::vector<engine::Ref<engine::Button>>& AllButtons();
};

class ChallengeContinuePopup : public ContinuePopup {
public:
    static constexpr std::string_view ContinueTicketName = "ContinueTicket";

    // Not `data`: that name is ContinuePopup's.
    struct ChallengeData {
        float delayTimeAfterBuyTicket = 0.5f;
        engine::Ref<Lobby::Screens::StoreItemView> purchaseButton;
        engine::Ref<MBTweenAnimation> purchaseButtonAnimation;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("delayTimeAfterBuyTicket", &ChallengeData::delayTimeAfterBuyTicket));
        }
    };
    ChallengeData challengeData;

    ChallengeContinuePopup() = default;
    ChallengeContinuePopup(const ChallengeContinuePopup& other) = default;

    void ShowPopup() override;
    using GUIPopup::ShowPopup;
    void HidePopup() override;
    bool PurchaseButtonClicked() const { return challengeRun_.purchaseButtonClicked; }

protected:
    Framework::MinigameMode Mode() const override { return Framework::MinigameMode::Challenge; }
    IntMovingPointsReceptacle* TokenCounter() const override;
    void OnAdditionalApplyFinalStateImmediately() override;
    void OnAdditionalShown() override {}
    void DependancyInitializeAdditional(MinigameCommons::DependancyContainer* container,
                                        rx::CompositeDisposable* lifetime) override;
    void OnContinueClickedNoTickets() override;

private:
    // The tile sells the first purchasable "ContinueTicket"; the store may become ready after
    // the scene started, so an empty tile is filled when the road opens.
    void PopulatePurchaseButton();
    void OnClaimDone();

    Lobby::Logic::StoreController* Store() const;

    struct ChallengeRun {
        bool purchaseButtonClicked = false;
        bool purchaseButtonFilled = false;
    };
    engine::Fresh<ChallengeRun> challengeRun_;
};

class TrainingContinuePopup : public ContinuePopup {
public:
    // Not `data`: that name is ContinuePopup's.
    struct TrainingData {
        engine::Ref<MBTweenScale> continueButtonPulsationScaleAnim;
        engine::Ref<engine::Text> continueButtonTextLabel;
        engine::Color continueButtonGreyedOutColor{0.5f, 0.5f, 0.5f, 1.f};
        engine::Color continueTextGreyedOutColor{0.7f, 0.7f, 0.7f, 1.f};
        engine::Ref<engine::GameObject> continueBoosterParticlesContainer;
        engine::Ref<MBTweenAnimation> showNotEnoughTicketsAnimation;
        engine::Ref<engine::Text> showNotEnoughTicketsText;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    TrainingData trainingData;

    TrainingContinuePopup() = default;
    TrainingContinuePopup(const TrainingContinuePopup& other) = default;

    void ShowPopup() override;
    using GUIPopup::ShowPopup;
    void HidePopup() override;
    void SetContinueButtonBasedOnHasTicket(bool hasTicket);

protected:
    Framework::MinigameMode Mode() const override { return Framework::MinigameMode::Training; }
    IntMovingPointsReceptacle* TokenCounter() const override;
    void OnAdditionalApplyFinalStateImmediately() override {}
    void OnAdditionalShown() override {}
    void DependancyInitializeAdditional(MinigameCommons::DependancyContainer* container,
                                        rx::CompositeDisposable* lifetime) override;
    void OnContinueClickedNoTickets() override;
};

} // namespace Minigames::Popups
