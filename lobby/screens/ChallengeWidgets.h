/*
 * Declares views that share little state and meet through arguments, callbacks and container
 * services. ChallengeView turns each gold reward into an arguments object, and
 * ChallengeWinnerRewardPopup takes the challenge type from it. ChallengeInfoBar clones
 * RealGoldPopup, which in turn clones RealGoldEnvironment and waits for its delayed callback
 * before showing its interface. ChallengeTermsPopup is fetched from the container instead, so the
 * info bar and the settings popup can open the same instance. The public references are inputs
 * wired from outside, while the private members hold services and run-time state.
 */
#pragma once
// The small challenge views of the lobby: the winner's e-mail claim of a real-gold prize (shown
// for each challenge that holds one), the prize presentation a tap on an info bar opens, the
// info bar of the Game part's banner with the time left in its challenge, and the terms popup.

#include "engine/anim/Animator.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "lobby/screens/SettingsPopup.h"
#include "ui/GUIPopup.h"
#include "ui/GUIQueuePopup.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class PartsGestureSwitcher;
class UIManager;
namespace Analytics {
class AnalyticsAggregator;
}
namespace Lobby::Logic {
class ChallengeController;
class ChallengesController;
class UserController;
} // namespace Lobby::Logic
namespace Lobby::Server {
class ServerTimeController;
}
namespace Lobby::Shell {
class MainUIViewPartsSwitcher;
}

namespace Lobby::Screens {

// Asks the popup stack for the winner popup of every challenge that holds a gold reward.
class ChallengeView : public engine::Component, public MinigameCommons::IDependency {
public:
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    // Nothing to release: the reward subscription belongs to the lifetime passed at
    // initialisation.
    void Dispose() override {}
};

class ChallengeWinnerRewardPopupArgs : public PopupArgs {
public:
    explicit ChallengeWinnerRewardPopupArgs(std::string type) : Type(std::move(type)) {}
    // May be empty when the reward's controller has no challenge or no type.
    std::string Type;
};

// Claim form for one prize. Initialisation attaches the listeners, ShowPopup sets the arguments
// and permits one claim, and OnSendClick submits and starts the close; Dispose detaches the
// listeners.
class ChallengeWinnerRewardPopup : public GUIQueuePopup {
public:
    static constexpr std::string_view WinSound = "tournament_win";

    engine::Ref<engine::InputField> _mailField;
    engine::Ref<engine::InputField> _confirmMailField;
    engine::Ref<engine::GameObject> _mailSuccessIndicator;
    engine::Ref<engine::GameObject> _mailFailIndicator;
    engine::Ref<engine::GameObject> _confirmSuccessIndicator;
    engine::Ref<engine::GameObject> _confirmFailIndicator;
    engine::Ref<engine::Button> _sendButton;
    // Stands in for the send button while the addresses don't pass the check.
    engine::Ref<engine::GameObject> _fakeSendButton;
    engine::Ref<engine::Text> _winnerText;

    ChallengeWinnerRewardPopup() = default;
    ChallengeWinnerRewardPopup(const ChallengeWinnerRewardPopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    using GUIQueuePopup::ShowPopup;
    void ShowPopup(std::shared_ptr<PopupArgs> popupArgs) override;

    // Offers sending only for one valid address typed twice alike; answers whether it does.
    bool CheckData();
    // Checks the fields again instead of relying on the button having been hidden.
    void OnSendClick();
    // Sends the address and closes the popup, as soon as the popup stack takes a close.
    void SubmitEmail(const std::string& email, const std::string& type);
    const std::shared_ptr<ChallengeWinnerRewardPopupArgs>& CastedArgs() const { return _castedArgs; }

private:
    // Does nothing when the listeners are already in the requested state.
    void Listen(bool on);
    engine::Routine CloseWhenStackIsFree();

    engine::Fresh<Logic::ChallengesController*> _challengesController;
    // Null until a showing with the right kind of arguments; without it no claim is sent.
    engine::Fresh<std::shared_ptr<ChallengeWinnerRewardPopupArgs>> _castedArgs;
    engine::Fresh<Logic::UserController*> _userController;
    engine::Fresh<UIManager*> _uiManagerService;
    engine::Fresh<bool> _listening;
    // True from the submission until the next ShowPopup, which covers the time the popup waits to
    // close.
    engine::Fresh<bool> _sent;
};

// The day's, week's or month's prize.
class RealGoldEnvironment : public engine::Component {
public:
    // Despite its wording the parameter carries the flag of any type, not just of the daily one.
    static constexpr std::string_view DailyFlagParameter = "DailyFlag";
    static constexpr float ShowUiDelay = 0.05f;

    engine::Ref<engine::GameObject> _dailyPrize;
    engine::Ref<engine::GameObject> _weeklyPrize;
    engine::Ref<engine::GameObject> _monthlyPrize;
    engine::Ref<engine::Animator> _animator;
    // Replaced by each PopulateReward; may be empty, in which case the delay ends without effect.
    std::function<void()> onShowUIAction;

    RealGoldEnvironment() = default;
    RealGoldEnvironment(const RealGoldEnvironment& other) = default;

    void Awake() override;
    // Expects the prizes hidden by Awake and adds one to them, so each instance is meant for a
    // single type.
    void PopulateReward(std::string_view challengeType, std::function<void()> onShowUI);
    void OnShowUI();
    // The flag the animator got: 1 daily, 2 weekly, 3 monthly, 0 another type.
    int Flag() const { return _flag; }

private:
    // Kept so that a new PopulateReward can cancel the callback still pending.
    engine::Fresh<rx::Disposable> _timer;
    engine::Fresh<int> _flag;
};

// Prize presentation that lives for one showing: it is cloned from a template, spawns its
// environment in ShowPopup and destroys both when hidden. Pointers to it must not be kept past
// that.
class RealGoldPopup : public GUIPopup {
public:
    engine::Ref<engine::GameObject> _environmentTemplate;
    engine::Ref<MBTweenAnimationAbstract> _showUiAnim;
    engine::Ref<engine::Text> _goldCountLabel;

    RealGoldPopup() = default;
    RealGoldPopup(const RealGoldPopup& other) = default;

    using GUIPopup::ShowPopup;
    // onClose runs once, at the start of hiding, and gets the popup while it still exists; it is
    // the place to release whatever the caller keyed by that pointer.
    void ShowPopup(std::string_view challengeType, std::function<void(RealGoldPopup*)> onClose);
    void OnShowUi();
    engine::GameObject* EnvironmentInstance() const { return _environmentInstance.Get(); }

protected:
    void OnHided() override;

private:
    engine::Fresh<engine::Ref<engine::GameObject>> _environmentInstance;
    // Empty again after hiding, so it can't fire twice.
    std::function<void(RealGoldPopup*)> _onClose;
};

class ChallengeTermsPopup : public GUIPopup,
                            public MinigameCommons::IDependency,
                            public MinigameCommons::ITypeProvider,
                            public IChallengeTermsPopup {
public:
    engine::Ref<engine::Text> _termsAndConditionsText;

    ChallengeTermsPopup() = default;
    ChallengeTermsPopup(const ChallengeTermsPopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    // Also bound as what the settings popup opens.
    std::vector<MinigameCommons::ServiceRef> GetTypes() override
    {
        // One object under two service types. The cast matters because the interface is a separate
        // base whose address can differ from that of the popup itself.
        return {MinigameCommons::ServiceRef::Of(this),
                MinigameCommons::ServiceRef::Of(static_cast<IChallengeTermsPopup*>(this))};
    }

    using GUIPopup::ShowPopup;
    void ShowPopup() override;
    // Takes the same path as the info bar's button, so the gesture lock and the closing event
    // apply here too.
    void ShowTerms() override { ShowPopup(); }

protected:
    void OnHided() override;

private:
    engine::Fresh<PartsGestureSwitcher*> _partsGestureSwitcher;
    engine::Fresh<Analytics::AnalyticsAggregator*> _analyticsAggregator;
};

// One page of the Game part's banner.
class ChallengeInfoBar : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    // The type whose click also switches the lobby to the Shop part.
    static constexpr std::string_view StoreType = "store";
    static constexpr double RefreshSeconds = 0.5;

    // Chooses the controller for the timer, the prize in the popup and the analytics parameter, so
    // it has to be set before DependencyInitialize.
    std::string _challengeType = "daily";
    engine::Ref<engine::Text> _timerText;
    engine::Ref<RealGoldPopup> _realGoldPopupTemplate;

    ChallengeInfoBar() = default;
    ChallengeInfoBar(const ChallengeInfoBar& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

    // Leaves the label untouched when either controller or the label itself is absent.
    void UpdateTimerLabel(const Server::ServerTimeController* serverTimeController,
                          const Logic::ChallengeController* challengeController);
    void ProcessClick();
    void OnInfoButtonClick();
    RealGoldPopup* ShownGoldPopup() const { return _shownGoldPopup.Get(); }

private:
    engine::Fresh<Analytics::AnalyticsAggregator*> _analyticsAdapter;
    engine::Fresh<ChallengeTermsPopup*> _challengeTermsPopup;
    engine::Fresh<PartsGestureSwitcher*> _partsGestureSwitcher;
    engine::Fresh<Shell::MainUIViewPartsSwitcher*> _partsSwitcher;
    // Held through a reference since the popup destroys itself on hiding, without telling the bar
    // to clear this.
    engine::Fresh<engine::Ref<RealGoldPopup>> _shownGoldPopup;
};

} // namespace Lobby::Screens
