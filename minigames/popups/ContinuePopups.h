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
#include "ui/GUIPopup.h"

#include <string>
#include <string_view>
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

    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::Button> _quickShowButton;
    engine::Ref<engine::Text> _currentScoreText;
    engine::Ref<engine::Text> _bestScoreText;
    engine::Ref<engine::Text> _continueCountdownText;
    int _countdownTimer = 10;
    float _scoreAnimTime = 1.f;
    engine::Ref<engine::Button> _continueButton;
    engine::Ref<engine::GameObject> _raycastBlocker;
    engine::Ref<MBTweenAnimation> _confirmButtonShowAnimation;
    engine::Ref<MBTweenAnimation> _moveScoreAnimation;
    engine::Ref<MBTweenAnimation> _moveContinueAnimation;
    float _musicFadeOutTimeOnContinue = 0.2f;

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
    void TogglePauseTimer(bool isPaused) { _isTimerPause = isPaused; }
    void ToggleButtonClicks(bool isActivated);
    bool UserHasTicket() override;

    int CurrentCountDownTimeLeft() const { return _currentCountDownTimeLeft; }
    bool IsTimerPaused() const { return _isTimerPause; }
    int AppearedCount() const { return _continueAppearedCountThisSession; }
    // The spend is on its way to the server.
    bool IsSpending() const { return _spending; }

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

    engine::Fresh<Audio::SoundManager*> _soundManager;
    engine::Fresh<Lobby::Logic::UserController*> _userController;
    engine::Fresh<Framework::IMinigameManager*> _minigameManager;
    engine::Fresh<Analytics::AnalyticsAggregator*> _analyticsAdapter;
    engine::Fresh<int> _currentScore;
    engine::Fresh<int> _bestScore;
    engine::Fresh<bool> _isTimerPause;
    engine::Fresh<bool> _hasTickets;
    engine::Fresh<bool> _timerOutOfTime;
    engine::Fresh<bool> _continueClicked;
    engine::Fresh<int> _currentCountDownTimeLeft;
    engine::Fresh<int> _continueAppearedCountThisSession;
    engine::Fresh<std::string> tokenTypeStringParam;
    engine::Fresh<int> tokenCount;

private:
    engine::Routine ScoreCount();
    engine::Routine Countdown();
    engine::Task<> ContinueAsync();
    const std::vector<engine::Ref<engine::Button>>& AllButtons();

    engine::Fresh<engine::RoutineHandle> _scoreAnimCorrDisposable;
    engine::Fresh<engine::RoutineHandle> _continueAnimCorrDisposable;
    engine::Fresh<std::vector<engine::Ref<engine::Button>>> _allButtons;
    engine::Fresh<bool> _allButtonsCollected;
    engine::Fresh<bool> _answered;
    engine::Fresh<bool> _spending;
    engine::Fresh<bool> _lastSpendResult;
};

class ChallengeContinuePopup : public ContinuePopup {
public:
    static constexpr std::string_view ContinueTicketName = "ContinueTicket";

    float _delayTimeAfterBuyTicket = 0.5f;
    engine::Ref<Lobby::Screens::StoreItemView> _purchaseButton;
    engine::Ref<MBTweenAnimation> _purchaseButtonAnimation;

    ChallengeContinuePopup() = default;
    ChallengeContinuePopup(const ChallengeContinuePopup& other) = default;

    void ShowPopup() override;
    using GUIPopup::ShowPopup;
    void HidePopup() override;
    bool PurchaseButtonClicked() const { return _purchaseButtonClicked; }

protected:
    Framework::MinigameMode Mode() const override { return Framework::MinigameMode::Challenge; }
    IntMovingPointsReceptacle* TokenCounter() const override { return _challengeTicketsCountBehaviour; }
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

    engine::Fresh<Lobby::Logic::StoreController*> _storeController;
    engine::Fresh<IntMovingPointsReceptacle*> _challengeTicketsCountBehaviour;
    engine::Fresh<bool> _purchaseButtonClicked;
    engine::Fresh<bool> _purchaseButtonFilled;
    engine::Fresh<MinigameCommons::ContainerHandle> _lifetime;
};

class TrainingContinuePopup : public ContinuePopup {
public:
    engine::Ref<MBTweenScale> _continueButtonPulsationScaleAnim;
    engine::Ref<engine::Text> _continueButtonTextLabel;
    engine::Color _continueButtonGreyedOutColor{0.5f, 0.5f, 0.5f, 1.f};
    engine::Color _continueTextGreyedOutColor{0.7f, 0.7f, 0.7f, 1.f};
    engine::Ref<engine::GameObject> _continueBoosterParticlesContainer;
    engine::Ref<MBTweenAnimation> _showNotEnoughTicketsAnimation;
    engine::Ref<engine::Text> _showNotEnoughTicketsText;

    TrainingContinuePopup() = default;
    TrainingContinuePopup(const TrainingContinuePopup& other) = default;

    void ShowPopup() override;
    using GUIPopup::ShowPopup;
    void HidePopup() override;
    void SetContinueButtonBasedOnHasTicket(bool hasTicket);

protected:
    Framework::MinigameMode Mode() const override { return Framework::MinigameMode::Training; }
    IntMovingPointsReceptacle* TokenCounter() const override { return _trainingTicketsCountBehaviour; }
    void OnAdditionalApplyFinalStateImmediately() override {}
    void OnAdditionalShown() override {}
    void DependancyInitializeAdditional(MinigameCommons::DependancyContainer* container,
                                        rx::CompositeDisposable* lifetime) override;
    void OnContinueClickedNoTickets() override;

private:
    engine::Fresh<IntMovingPointsReceptacle*> _trainingTicketsCountBehaviour;
};

} // namespace Minigames::Popups
