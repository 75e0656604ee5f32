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
#include "server/model/JsonValue.h"
#include "ui/GUIPopup.h"
#include "ui/GUIQueuePopup.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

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
    void Dispose() override {}
};

class ChallengeWinnerRewardPopupArgs : public PopupArgs {
public:
    explicit ChallengeWinnerRewardPopupArgs(std::string type) : Type(std::move(type)) {}
    // May be empty when the reward's controller has no challenge or no type.
    std::string Type;
};

class ChallengeWinnerRewardPopup : public GUIQueuePopup {
public:
    static constexpr std::string_view WinSound = "tournament_win";

    struct Data {
        engine::Ref<engine::InputField> mailField;
        engine::Ref<engine::InputField> confirmMailField;
        engine::Ref<engine::GameObject> mailSuccessIndicator;
        engine::Ref<engine::GameObject> mailFailIndicator;
        engine::Ref<engine::GameObject> confirmSuccessIndicator;
        engine::Ref<engine::GameObject> confirmFailIndicator;
        engine::Ref<engine::Button> sendButton;
        engine::Ref<engine::GameObject> fakeSendButton;
        engine::Ref<engine::Text> winnerText;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data winnerData;

    ChallengeWinnerRewardPopup() = default;
    ChallengeWinnerRewardPopup(const ChallengeWinnerRewardPopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    using GUIQueuePopup::ShowPopup;
    void ShowPopup(std::shared_ptr<PopupArgs> popupArgs) override;

    // Offers sending only for one valid address typed twice alike; answers whether it does.
    bool CheckData();
    void OnSendClick();
    // Sends the address and closes the popup, as soon as the popup stack takes a close.
    void SubmitEmail(const std::string& email, const std::string& type);
    const std::shared_ptr<ChallengeWinnerRewardPopupArgs>& CastedArgs() const { return winnerRun_.castedArgs; }

private:
    // Does nothing when the listeners are already in the requested state.
    void Listen(bool on);
    engine::Routine CloseWhenStackIsFree();

    struct Run {
        Logic::ChallengesController* challengesController{};
        std::shared_ptr<ChallengeWinnerRewardPopupArgs> castedArgs{};
        Logic::UserController* userController{};
        UIManager* uiManagerService{};
        bool listening{};
        bool sent{};
    };
    engine::Fresh<Run> winnerRun_;
};

// The day's, week's or month's prize.
class RealGoldEnvironment : public engine::Component {
public:
    // Despite its wording the parameter carries the flag of any type, not just of the daily one.
    static constexpr std::string_view DailyFlagParameter = "DailyFlag";
    static constexpr float ShowUiDelay = 0.05f;

    struct Data {
        engine::Ref<engine::GameObject> dailyPrize;
        engine::Ref<engine::GameObject> weeklyPrize;
        engine::Ref<engine::GameObject> monthlyPrize;
        engine::Ref<engine::Animator> animator;
        std::function<void()> onShowUIAction;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    RealGoldEnvironment() = default;
    RealGoldEnvironment(const RealGoldEnvironment& other) = default;

    void Awake() override;
    void PopulateReward(std::string_view challengeType, std::function<void()> onShowUI);
    void OnShowUI();
    // The flag the animator got: 1 daily, 2 weekly, 3 monthly, 0 another type.
    int Flag() const { return run_.flag; }

private:
    struct Run {
        rx::Disposable timer{};
        int flag{};
    };
    engine::Fresh<Run> run_;
};

class RealGoldPopup : public GUIPopup {
public:
    struct Data {
        engine::Ref<engine::GameObject> environmentTemplate;
        engine::Ref<MBTweenAnimationAbstract> showUiAnim;
        engine::Ref<engine::Text> goldCountLabel;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data goldData;

    RealGoldPopup() = default;
    RealGoldPopup(const RealGoldPopup& other) = default;

    using GUIPopup::ShowPopup;
    void ShowPopup(std::string_view challengeType, std::function<void(RealGoldPopup*)> onClose);
    void OnShowUi();
    engine::GameObject* EnvironmentInstance() const { return goldRun_.environmentInstance.Get(); }

protected:
    void OnHided() override;

private:
    struct Run {
        engine::Ref<engine::GameObject> environmentInstance{};
        std::function<void(RealGoldPopup*)> onClose{};
    };
    engine::Fresh<Run> goldRun_;
};

class ChallengeTermsPopup : public GUIPopup,
                            public MinigameCommons::IDependency,
                            public MinigameCommons::ITypeProvider,
                            public IChallengeTermsPopup {
public:
    struct Data {
        engine::Ref<engine::Text> termsAndConditionsText;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data termsData;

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
    struct Run {
        PartsGestureSwitcher* partsGestureSwitcher{};
        Analytics::AnalyticsAggregator* analyticsAggregator{};
    };
    engine::Fresh<Run> termsRun_;
};

// One page of the Game part's banner.
class ChallengeInfoBar : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    // The type whose click also switches the lobby to the Shop part.
    static constexpr std::string_view StoreType = "store";
    static constexpr double RefreshSeconds = 0.5;

    struct Data {
        std::string challengeType = "daily";
        engine::Ref<engine::Text> timerText;
        engine::Ref<RealGoldPopup> realGoldPopupTemplate;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("challengeType", &Data::challengeType));
        }
    };
    Data data;

    ChallengeInfoBar() = default;
    ChallengeInfoBar(const ChallengeInfoBar& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

    void UpdateTimerLabel(const Server::ServerTimeController* serverTimeController,
                          const Logic::ChallengeController* challengeController);
    void ProcessClick();
    void OnInfoButtonClick();
    RealGoldPopup* ShownGoldPopup() const { return run_.shownGoldPopup.Get(); }

private:
    struct Run {
        Analytics::AnalyticsAggregator* analyticsAdapter{};
        ChallengeTermsPopup* challengeTermsPopup{};
        PartsGestureSwitcher* partsGestureSwitcher{};
        Shell::MainUIViewPartsSwitcher* partsSwitcher{};
        engine::Ref<RealGoldPopup> shownGoldPopup{};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Screens
