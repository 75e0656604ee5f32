#include "lobby/screens/LeadersPart.h"

#include "engine/core/GameObject.h"
#include "engine/rx/FrameScheduler.h"
#include "frame/DependancyContainer.h"
#include "lobby/logic/ChallengeController.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/screens/CallToActionFtue.h"
#include "lobby/screens/LeaderboardScrollController.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "services/SoundManager.h"
#include "services/StringHelper.h"
#include "services/TextProvider.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace Lobby::Screens {
namespace {

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void Show(const engine::Ref<engine::GameObject>& go, bool shown)
{
    if (engine::GameObject* g = go.Get()) g->SetActive(shown);
}

using Flags = LeadersPartLeaderboardTabSwitcher::ETAB_SELECTION;
constexpr bool Has(Flags set, Flags bit) { return (static_cast<int>(set) & static_cast<int>(bit)) != 0; }

} // namespace

// ChallengeTab ------------------------------------------------------------------------------------

void ChallengeTab::Init(std::string_view pChallengeType, std::function<void(const std::string&)> pOnClick,
                        LeadersPartLeaderboardTabSwitcher* pTabSwitcher)
{
    challengeType = Lower(pChallengeType);
    const std::string text = TextProvider::GetLeadboardNameFromChallenge(StringExtentions::Capitalize(challengeType));
    if (engine::Text* t = _activeText.Get()) t->SetText(text);
    if (engine::Text* t = _inactiveText.Get()) t->SetText(text);
    if (ChallengeTabFtueEventContainer* steps = _challengeFtueEventContainer.Get()) steps->InitChallengeTabFtueInfo(challengeType);
    _tabSwitcher = pTabSwitcher;
    if (engine::Button* button = _button.Get())
        button->OnClick().AddListener([onClick = std::move(pOnClick), type = challengeType] {
            if (onClick) onClick(type);
        });
}

void ChallengeTab::SetActive(const std::optional<std::string>& pSelectedChallenge)
{
    if (!pSelectedChallenge) return;
    const bool active = Lower(*pSelectedChallenge) == challengeType;
    Show(_activeView, active);
    Show(_inactiveView, !active);
}

void ChallengeTab::SetActive()
{
    if (LeadersPartLeaderboardTabSwitcher* switcher = _tabSwitcher.Get()) switcher->OnTabSelectedForUnityEvent(this);
}

void ChallengeTab::OnDestroy()
{
    if (engine::Button* button = _button.Get()) button->OnClick().RemoveAllListeners();
    _tabSwitcher = nullptr;
}

// LeaderboardTimer --------------------------------------------------------------------------------

void LeaderboardTimer::ChallengeTimer::SetActive(bool active) const { Show(_timerContainer, active); }

void LeaderboardTimer::ChallengeTimer::SetTimeText(std::string text) const
{
    if (engine::Text* t = _timeCounter.Get()) t->SetText(std::move(text));
}

void LeaderboardTimer::ChallengeTimer::SetTimeDescription(std::string text) const
{
    if (engine::Text* t = _timeDescription.Get()) t->SetText(std::move(text));
}

void LeaderboardTimer::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    _serverTimeController = container ? container->GetService<Server::ServerTimeController>() : nullptr;
    const std::string description = TextProvider::Translate(_timeLeftDescriptionID);
    for (const ChallengeTimer& timer : _challengeTimers) {
        timer.SetTimeDescription(description);
        timer.SetActive(false);
    }
    // The tab switcher may have handed over its challenge before the clock was here.
    if (_selectedChallengeController && !_challengeTimers.empty()) {
        _challengeTimers[static_cast<std::size_t>(_currentTimerIndex)].SetActive(true);
        RefreshTimer();
    }
}

void LeaderboardTimer::SetTimerController(Logic::ChallengeController* controller)
{
    if (_challengeTimers.empty()) return;
    _selectedChallengeController = controller;
    _timerDisposable.Dispose();
    _challengeTimers[static_cast<std::size_t>(_currentTimerIndex)].SetActive(false);
    _currentTimerIndex = 0;
    _challengeTimers[0].SetActive(true);
    RefreshTimer();
    engine::Ref<LeaderboardTimer> self(this);
    _timerDisposable = rx::Interval(1.0).Subscribe([self](std::int64_t) {
        if (LeaderboardTimer* timer = self.Get()) timer->RefreshTimer();
    });
}

void LeaderboardTimer::RefreshTimer()
{
    Logic::ChallengeController* controller = _selectedChallengeController;
    if (!controller || !_serverTimeController || _challengeTimers.empty()) return;
    const auto remaining = controller->EndTime().Value() - _serverTimeController->Now();
    const int duration = controller->Challenge() ? controller->Challenge()->Duration().Value() : 0;
    const float minutes = static_cast<float>(std::chrono::duration<double, std::ratio<60>>(remaining).count());
    const float fraction = duration != 0 ? minutes / static_cast<float>(duration) : 0.f;
    if (_challengeTimers[static_cast<std::size_t>(_currentTimerIndex)].thresholdPercentage() > fraction) {
        _challengeTimers[static_cast<std::size_t>(_currentTimerIndex)].SetActive(false);
        _currentTimerIndex = (_currentTimerIndex + 1) % static_cast<int>(_challengeTimers.size());
        _challengeTimers[static_cast<std::size_t>(_currentTimerIndex)].SetActive(true);
    }
    _challengeTimers[static_cast<std::size_t>(_currentTimerIndex)].SetTimeText(
        TextProvider::ConvertTime(std::chrono::duration_cast<TimeSpan>(remaining)));
}

// LeadersPartLeaderboardTabSwitcher ---------------------------------------------------------------

void LeadersPartLeaderboardTabSwitcher::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                             rx::CompositeDisposable*)
{
    _challengesController = container ? container->GetService<Logic::ChallengesController>() : nullptr;
    _soundManager = container ? container->GetService<Audio::SoundManager>() : nullptr;
    _analyticsAdapter = container ? container->GetService<Analytics::AnalyticsAggregator>() : nullptr;
    ChallengeTab* prototype = _challengeTabTemplate.Get();
    if (prototype) prototype->GetGameObject()->SetActive(false);
    if (_challengesController) {
        const std::vector<std::string> types = _challengesController->ChallengeTypes().Items();
        auto* dependencies = dynamic_cast<MinigameCommons::DependancyContainer*>(container);
        engine::Ref<LeadersPartLeaderboardTabSwitcher> self(this);
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (i == 0) _selectedChallenge = types[i];
            if (!prototype) continue;
            engine::GameObject* copy = dependencies ? dependencies->Instantiate(prototype->GetGameObject())
                                                    : engine::Object::Instantiate(prototype->GetGameObject());
            auto* tab = copy ? copy->GetComponent<ChallengeTab>() : nullptr;
            if (!tab) continue;
            copy->SetName("Tab_" + types[i]);
            tab->Init(types[i], [self](const std::string& type) {
                if (LeadersPartLeaderboardTabSwitcher* switcher = self.Get()) switcher->OnTabSelected(type);
            }, this);
            copy->GetTransform()->SetParent(_tabGroup.Get(), false);
            copy->GetTransform()->SetLocalPosition(glm::vec3(0.f));
            copy->GetTransform()->SetLocalScale(glm::vec3(1.f));
            copy->SetActive(true);
            _challengeTabs.emplace_back(tab);
        }
    }
    if (engine::Button* friends = _friendsButton.Get())
        _friendsListener = friends->OnClick().AddListener([this] { OnTabSelected(ETAB_SELECTION::FRIENDS); });
    if (engine::Button* winners = _winnersButton.Get())
        _winnersListener = winners->OnClick().AddListener([this] { OnTabSelected(ETAB_SELECTION::WINNERS); });
    _selectedChallengeController =
        _challengesController ? _challengesController->GetChallengeController(std::string_view(_selectedChallenge)) : nullptr;
    RefreshTabs();
}

void LeadersPartLeaderboardTabSwitcher::Dispose()
{
    if (engine::Button* friends = _friendsButton.Get()) friends->OnClick().RemoveListener(_friendsListener);
    if (engine::Button* winners = _winnersButton.Get()) winners->OnClick().RemoveListener(_winnersListener);
    _leaderboardDisposable.Dispose();
    for (const auto& tab : _challengeTabs)
        if (ChallengeTab* t = tab.Get()) engine::Object::Destroy(t);
    _challengeTabs.clear();
}

void LeadersPartLeaderboardTabSwitcher::OnTabSelected(const std::string& challengeType)
{
    _selectedChallenge = challengeType;
    OnTabSelected();
}

void LeadersPartLeaderboardTabSwitcher::OnTabSelectedForUnityEvent(ChallengeTab* tab)
{
    if (!tab) return;
    OnTabSelected(tab->challengeType);
}

void LeadersPartLeaderboardTabSwitcher::OnTabSelected(ETAB_SELECTION flags)
{
    const int a = static_cast<int>(flags), b = static_cast<int>(_tabSelection.Held());
    _tabSelection = static_cast<ETAB_SELECTION>((a & b) != 0 ? (a ^ b) : (a | b));
    OnTabSelected();
}

void LeadersPartLeaderboardTabSwitcher::OnTabSelected()
{
    _selectedChallengeController =
        _challengesController ? _challengesController->GetChallengeController(std::string_view(_selectedChallenge)) : nullptr;
    RefreshTabs();
    if (_soundManager) _soundManager->PlaySound(Audio::AudioConfig::SoundTypes::TabSwitch);
    SendLeaderboardOpened(_analyticsAdapter, *this);
}

void LeadersPartLeaderboardTabSwitcher::RefreshTabs()
{
    if (engine::Button* winners = _winnersButton.Get()) winners->GetGameObject()->SetActive(false);
    const std::optional<std::string> selected(_selectedChallenge);
    for (const auto& tab : _challengeTabs)
        if (ChallengeTab* t = tab.Get()) t->SetActive(selected);
    const bool friends = Has(_tabSelection, ETAB_SELECTION::FRIENDS);
    const bool winners = Has(_tabSelection, ETAB_SELECTION::WINNERS);
    Show(_friendsActiveView, friends);
    Show(_friendsInactiveView, !friends);
    Show(_winnersActiveView, winners);
    Show(_winnersInactiveView, !winners);
    if (LeaderboardTimer* timer = _leaderboardTimer.Get()) timer->SetTimerController(_selectedChallengeController);
    RefreshLeaderboard();
}

void LeadersPartLeaderboardTabSwitcher::RefreshLeaderboard()
{
    _leaderboardDisposable.Dispose();
    _leaderboardDisposable = rx::Disposable{};
    if (!_challengesController) return;
    Logic::ChallengeController* controller = _selectedChallengeController;
    const bool friends = Has(_tabSelection, ETAB_SELECTION::FRIENDS);
    if (friends)
        _challengesController->RefreshLeaderboard(_selectedChallenge);
    else
        _challengesController->TryToRequestCurrentPeriodLeaderboard(_selectedChallenge);
    if (!controller) return;
    engine::Ref<LeaderboardScrollController> list = _leaderboardScrollController;
    auto show = [list, controller](const Logic::ChallengeController::LeaderboardPointer& board) {
        LeaderboardScrollController* target = list.Get();
        if (!target) return;
        target->ClearBoard();
        if (board) target->SetData(board->List, controller);
    };
    _leaderboardDisposable = (friends ? controller->FriendsLeaderboard() : controller->CurrentLeaderboard()).Subscribe(show);
}

// MainViewLeadersPart -----------------------------------------------------------------------------

void SendLeaderboardOpened(Analytics::AnalyticsAggregator* analytics, const LeadersPartLeaderboardTabSwitcher& switcher)
{
    if (!analytics) return;
    analytics->GetEvent("leaderboard_opened")
        .AddParam("leaderboard_type_opened", switcher.SelectedChallenge())
        .AddParam("leaderboard_friend_filter", switcher.TabSelection() == Flags::FRIENDS)
        .Send();
}

void MainViewLeadersPart::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    Shell::MainUIViewPart::DependencyInitialize(container, lifetime);
    _analyticsAdapter = container ? container->GetService<Analytics::AnalyticsAggregator>() : nullptr;
}

void MainViewLeadersPart::OnAppeared()
{
    Shell::MainUIViewPart::OnAppeared();
    if (LeadersPartLeaderboardTabSwitcher* switcher = tabSwitcher.Get()) SendLeaderboardOpened(_analyticsAdapter, *switcher);
}

} // namespace Lobby::Screens
