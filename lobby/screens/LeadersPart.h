#pragma once
// The lobby's Leaders part: one tab per enabled challenge type and a friends filter in its
// header, the selected challenge's board fed to the leaderboard list, and the time left in that
// challenge shown in one of several looks as the period runs out.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "lobby/screens/CallToActionFtue.h"
#include "lobby/shell/MainUIView.h"
#include "server/model/JsonValue.h"

#include <cstdint>
#include <functional>
#include <optional>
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
namespace Lobby::Logic {
class ChallengeController;
class ChallengesController;
} // namespace Lobby::Logic
namespace Lobby::Server {
class ServerTimeController;
}

namespace Lobby::Screens {

class LeaderboardScrollController;
class LeadersPartLeaderboardTabSwitcher;

// One tab of the Leaders part's header.
class ChallengeTab : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::Button> button;
        engine::Ref<engine::GameObject> activeView;
        engine::Ref<engine::GameObject> inactiveView;
        engine::Ref<engine::Text> activeText;
        engine::Ref<engine::Text> inactiveText;
        // The tab's tutorial steps, when it has some: their keys follow the tab's type.
        engine::Ref<ChallengeTabFtueEventContainer> challengeFtueEventContainer;
        // Lower case.
        std::string challengeType;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("challengeType", &Data::challengeType));
        }
    };
    Data data;

    void Init(std::string_view pChallengeType, std::function<void(const std::string&)> pOnClick,
              LeadersPartLeaderboardTabSwitcher* pTabSwitcher);
    // Active exactly when the selected type, in lower case, is this tab's; nothing for none.
    void SetActive(const std::optional<std::string>& pSelectedChallenge);
    // For the editor's bindings: hands this tab to the switcher.
    void SetActive();
    void OnDestroy() override;

private:
    struct Run {
        engine::Ref<LeadersPartLeaderboardTabSwitcher> tabSwitcher{};
    };
    engine::Fresh<Run> run_;
};

// The time left in the selected challenge, in the look whose threshold the period has not yet
// gone below.
class LeaderboardTimer : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct ChallengeTimer {
        engine::Ref<engine::Text> _timeCounter;
        engine::Ref<engine::Text> _timeDescription;
        engine::Ref<engine::GameObject> _timerContainer;
        // The fraction of the period left below which this look gives way to the next.
        float _thresholdPercentage = 0.f;

        void SetActive(bool active) const;
        void SetTimeText(std::string text) const;
        void SetTimeDescription(std::string text) const;
        float thresholdPercentage() const { return _thresholdPercentage; }
    };

    struct Data {
        std::string timeLeftDescriptionID = "challenge_time_description";
        std::vector<ChallengeTimer> challengeTimers;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("timeLeftDescriptionID", &Data::timeLeftDescriptionID));
        }
    };
    Data data;

    LeaderboardTimer() = default;
    LeaderboardTimer(const LeaderboardTimer& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { run_.timerDisposable.Dispose(); }

    void SetTimerController(Logic::ChallengeController* controller);
    void RefreshTimer();
    int CurrentTimerIndex() const { return run_.currentTimerIndex; }

private:
    struct Run {
        rx::Disposable timerDisposable{};
        const Server::ServerTimeController* serverTimeController{};
        Logic::ChallengeController* selectedChallengeController{};
        int currentTimerIndex{};
    };
    engine::Fresh<Run> run_;
};

class LeadersPartLeaderboardTabSwitcher : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    // Used as a set of flags.
    enum class ETAB_SELECTION : std::int32_t { NONE = 0, FRIENDS = 1, WINNERS = 2 };

    struct Data {
        engine::Ref<engine::Transform> tabGroup;
        engine::Ref<LeaderboardTimer> leaderboardTimer;
        engine::Ref<ChallengeTab> challengeTabTemplate;
        engine::Ref<engine::Button> winnersButton;
        engine::Ref<engine::GameObject> winnersActiveView;
        engine::Ref<engine::GameObject> winnersInactiveView;
        engine::Ref<engine::Button> friendsButton;
        engine::Ref<engine::GameObject> friendsActiveView;
        engine::Ref<engine::GameObject> friendsInactiveView;
        engine::Ref<LeaderboardScrollController> leaderboardScrollController;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    LeadersPartLeaderboardTabSwitcher() = default;
    LeadersPartLeaderboardTabSwitcher(const LeadersPartLeaderboardTabSwitcher& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    ETAB_SELECTION TabSelection() const { return run_.tabSelection; }
    const std::string& SelectedChallenge() const { return run_.selectedChallenge; }
    const std::vector<engine::Ref<ChallengeTab>>& ChallengeTabs() const { return run_.challengeTabs; }

    void OnTabSelected(const std::string& challengeType);
    void OnTabSelectedForUnityEvent(ChallengeTab* tab);
    void OnTabSelected(ETAB_SELECTION flags);
    void OnTabSelected();
    void RefreshTabs();
    void RefreshLeaderboard();

private:
    struct Run {
        Logic::ChallengesController* challengesController{};
        std::string selectedChallenge{};
        ETAB_SELECTION tabSelection{ETAB_SELECTION::NONE};
        Audio::SoundManager* soundManager{};
        Logic::ChallengeController* selectedChallengeController{};
        Analytics::AnalyticsAggregator* analyticsAdapter{};
        std::vector<engine::Ref<ChallengeTab>> challengeTabs{};
        rx::Disposable leaderboardDisposable{};
        engine::Button::ButtonClickedEvent::Id friendsListener{};
        engine::Button::ButtonClickedEvent::Id winnersListener{};
    };
    engine::Fresh<Run> run_;
};

class MainViewLeadersPart : public Shell::MainUIViewPart {
public:
    struct Data {
        engine::Ref<LeadersPartLeaderboardTabSwitcher> tabSwitcher;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data leadersData;

    MainViewLeadersPart() = default;
    MainViewLeadersPart(const MainViewLeadersPart& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void OnAppeared() override;

private:
    struct Run {
        Analytics::AnalyticsAggregator* analyticsAdapter{};
    };
    engine::Fresh<Run> leadersRun_;
};

// "leaderboard_opened" with the type shown and whether the friends filter alone is on.
void SendLeaderboardOpened(Analytics::AnalyticsAggregator* analytics, const LeadersPartLeaderboardTabSwitcher& switcher);

} // namespace Lobby::Screens
