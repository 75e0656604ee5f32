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

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::GameObject> _activeView;
    engine::Ref<engine::GameObject> _inactiveView;
    engine::Ref<engine::Text> _activeText;
    engine::Ref<engine::Text> _inactiveText;
    // The tab's tutorial steps, when it has some: their keys follow the tab's type.
    engine::Ref<ChallengeTabFtueEventContainer> _challengeFtueEventContainer;
    // Lower case.
    std::string challengeType;

    void Init(std::string_view pChallengeType, std::function<void(const std::string&)> pOnClick,
              LeadersPartLeaderboardTabSwitcher* pTabSwitcher);
    // Active exactly when the selected type, in lower case, is this tab's; nothing for none.
    void SetActive(const std::optional<std::string>& pSelectedChallenge);
    // For the editor's bindings: hands this tab to the switcher.
    void SetActive();
    void OnDestroy() override;

private:
    engine::Ref<LeadersPartLeaderboardTabSwitcher> _tabSwitcher;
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

    std::string _timeLeftDescriptionID = "challenge_time_description";
    std::vector<ChallengeTimer> _challengeTimers;

    LeaderboardTimer() = default;
    LeaderboardTimer(const LeaderboardTimer& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { _timerDisposable.Dispose(); }

    void SetTimerController(Logic::ChallengeController* controller);
    void RefreshTimer();
    int CurrentTimerIndex() const { return _currentTimerIndex; }

private:
    engine::Fresh<rx::Disposable> _timerDisposable;
    engine::Fresh<const Server::ServerTimeController*> _serverTimeController;
    engine::Fresh<Logic::ChallengeController*> _selectedChallengeController;
    engine::Fresh<int> _currentTimerIndex;
};

class LeadersPartLeaderboardTabSwitcher : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    // Used as a set of flags.
    enum class ETAB_SELECTION : std::int32_t { NONE = 0, FRIENDS = 1, WINNERS = 2 };

    engine::Ref<engine::Transform> _tabGroup;
    engine::Ref<LeaderboardTimer> _leaderboardTimer;
    engine::Ref<ChallengeTab> _challengeTabTemplate;
    engine::Ref<engine::Button> _winnersButton;
    engine::Ref<engine::GameObject> _winnersActiveView;
    engine::Ref<engine::GameObject> _winnersInactiveView;
    engine::Ref<engine::Button> _friendsButton;
    engine::Ref<engine::GameObject> _friendsActiveView;
    engine::Ref<engine::GameObject> _friendsInactiveView;
    engine::Ref<LeaderboardScrollController> _leaderboardScrollController;

    LeadersPartLeaderboardTabSwitcher() = default;
    LeadersPartLeaderboardTabSwitcher(const LeadersPartLeaderboardTabSwitcher& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    ETAB_SELECTION TabSelection() const { return _tabSelection; }
    const std::string& SelectedChallenge() const { return _selectedChallenge; }
    const std::vector<engine::Ref<ChallengeTab>>& ChallengeTabs() const { return _challengeTabs; }

    void OnTabSelected(const std::string& challengeType);
    void OnTabSelectedForUnityEvent(ChallengeTab* tab);
    void OnTabSelected(ETAB_SELECTION flags);
    void OnTabSelected();
    void RefreshTabs();
    void RefreshLeaderboard();

private:
    engine::Fresh<Logic::ChallengesController*> _challengesController;
    engine::Fresh<std::string> _selectedChallenge;
    engine::Fresh<ETAB_SELECTION, ETAB_SELECTION::NONE> _tabSelection;
    engine::Fresh<Audio::SoundManager*> _soundManager;
    engine::Fresh<Logic::ChallengeController*> _selectedChallengeController;
    engine::Fresh<Analytics::AnalyticsAggregator*> _analyticsAdapter;
    engine::Fresh<std::vector<engine::Ref<ChallengeTab>>> _challengeTabs;
    engine::Fresh<rx::Disposable> _leaderboardDisposable;
    engine::Fresh<engine::Button::ButtonClickedEvent::Id> _friendsListener;
    engine::Fresh<engine::Button::ButtonClickedEvent::Id> _winnersListener;
};

class MainViewLeadersPart : public Shell::MainUIViewPart {
public:
    engine::Ref<LeadersPartLeaderboardTabSwitcher> tabSwitcher;

    MainViewLeadersPart() = default;
    MainViewLeadersPart(const MainViewLeadersPart& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void OnAppeared() override;

private:
    engine::Fresh<Analytics::AnalyticsAggregator*> _analyticsAdapter;
};

// "leaderboard_opened" with the type shown and whether the friends filter alone is on.
void SendLeaderboardOpened(Analytics::AnalyticsAggregator* analytics, const LeadersPartLeaderboardTabSwitcher& switcher);

} // namespace Lobby::Screens
