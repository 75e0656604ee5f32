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

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, which a signed char gives for bytes above 127.
std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void Show(const engine::Ref<engine::GameObject>& go, bool shown)
{
    // A reference that yields null is skipped, so callers can pass views that the scene leaves
    // unset.
    if (engine::GameObject* g = go.Get()) g->SetActive(shown);
}

using Flags = LeadersPartLeaderboardTabSwitcher::ETAB_SELECTION;
// True when the two sets share a bit: for a set of 3, FRIENDS gives 3 & 1 = 1. NONE has no bits,
// so asking for it gives false.
constexpr bool Has(Flags set, Flags bit) { return (static_cast<int>(set) & static_cast<int>(bit)) != 0; }

} // namespace

// ChallengeTab ------------------------------------------------------------------------------------

void ChallengeTab::Init(std::string_view pChallengeType, std::function<void(const std::string&)> pOnClick,
                        LeadersPartLeaderboardTabSwitcher* pTabSwitcher)
{
    data.challengeType = Lower(pChallengeType);
    const std::string text =
        TextProvider::GetLeadboardNameFromChallenge(StringExtentions::Capitalize(data.challengeType));
    if (engine::Text* t = data.activeText.Get()) t->SetText(text);
    if (engine::Text* t = data.inactiveText.Get()) t->SetText(text);
    if (ChallengeTabFtueEventContainer* steps = data.challengeFtueEventContainer.Get())
        steps->InitChallengeTabFtueInfo(data.challengeType);
    run_.tabSwitcher = pTabSwitcher;
    if (engine::Button* button = data.button.Get())
        button->OnClick().AddListener([onClick = std::move(pOnClick), type = data.challengeType] {
            if (onClick) onClick(type);
        });
}

void ChallengeTab::SetActive(const std::optional<std::string>& pSelectedChallenge)
{
    if (!pSelectedChallenge) return;
    const bool active = Lower(*pSelectedChallenge) == data.challengeType;
    Show(data.activeView, active);
    Show(data.inactiveView, !active);
}

void ChallengeTab::SetActive()
{
    if (LeadersPartLeaderboardTabSwitcher* switcher = run_.tabSwitcher.Get())
        switcher->OnTabSelectedForUnityEvent(this);
}

void ChallengeTab::OnDestroy()
{
    if (engine::Button* button = data.button.Get()) button->OnClick().RemoveAllListeners();
    run_.tabSwitcher = nullptr;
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
    run_.serverTimeController = container ? container->GetService<Server::ServerTimeController>() : nullptr;
    const std::string description = TextProvider::Translate(data.timeLeftDescriptionID);
    for (const ChallengeTimer& timer : data.challengeTimers) {
        timer.SetTimeDescription(description);
        timer.SetActive(false);
    }
    // The tab switcher may have handed over its challenge before the clock was here.
    if (run_.selectedChallengeController && !data.challengeTimers.empty()) {
        data.challengeTimers[static_cast<std::size_t>(run_.currentTimerIndex)].SetActive(true);
        RefreshTimer();
    }
}

void LeaderboardTimer::SetTimerController(Logic::ChallengeController* controller)
{
    if (data.challengeTimers.empty()) return;
    run_.selectedChallengeController = controller;
    run_.timerDisposable.Dispose();
    data.challengeTimers[static_cast<std::size_t>(run_.currentTimerIndex)].SetActive(false);
    run_.currentTimerIndex = 0;
    data.challengeTimers[0].SetActive(true);
    RefreshTimer();
    engine::Ref<LeaderboardTimer> self(this);
    run_.timerDisposable = rx::Interval(1.0).Subscribe([self](std::int64_t) {
        if (LeaderboardTimer* timer = self.Get()) timer->RefreshTimer();
    });
}

void LeaderboardTimer::RefreshTimer()
{
    Logic::ChallengeController* controller = run_.selectedChallengeController;
    if (!controller || !run_.serverTimeController || data.challengeTimers.empty()) return;
    const auto remaining = controller->EndTime().Value() - run_.serverTimeController->Now();
    const int duration = controller->Challenge() ? controller->Challenge()->Duration().Value() : 0;
    const float minutes = static_cast<float>(std::chrono::duration<double, std::ratio<60>>(remaining).count());
    const float fraction = duration != 0 ? minutes / static_cast<float>(duration) : 0.f;
    if (data.challengeTimers[static_cast<std::size_t>(run_.currentTimerIndex)].thresholdPercentage() > fraction) {
        data.challengeTimers[static_cast<std::size_t>(run_.currentTimerIndex)].SetActive(false);
        run_.currentTimerIndex = (run_.currentTimerIndex + 1) % static_cast<int>(data.challengeTimers.size());
        data.challengeTimers[static_cast<std::size_t>(run_.currentTimerIndex)].SetActive(true);
    }
    data.challengeTimers[static_cast<std::size_t>(run_.currentTimerIndex)].SetTimeText(
        TextProvider::ConvertTime(std::chrono::duration_cast<TimeSpan>(remaining)));
}

// LeadersPartLeaderboardTabSwitcher ---------------------------------------------------------------

void LeadersPartLeaderboardTabSwitcher::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                             rx::CompositeDisposable*)
{
    run_.challengesController = container ? container->GetService<Logic::ChallengesController>() : nullptr;
    run_.soundManager = container ? container->GetService<Audio::SoundManager>() : nullptr;
    run_.analyticsAdapter = container ? container->GetService<Analytics::AnalyticsAggregator>() : nullptr;
    ChallengeTab* prototype = data.challengeTabTemplate.Get();
    if (prototype) prototype->GetGameObject()->SetActive(false);
    if (run_.challengesController) {
        const std::vector<std::string> types = run_.challengesController->ChallengeTypes().Items();
        auto* dependencies = dynamic_cast<MinigameCommons::DependancyContainer*>(container);
        engine::Ref<LeadersPartLeaderboardTabSwitcher> self(this);
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (i == 0) run_.selectedChallenge = types[i];
            if (!prototype) continue;
            engine::GameObject* copy = dependencies ? dependencies->Instantiate(prototype->GetGameObject())
                                                    : engine::Object::Instantiate(prototype->GetGameObject());
            auto* tab = copy ? copy->GetComponent<ChallengeTab>() : nullptr;
            if (!tab) continue;
            copy->SetName("Tab_" + types[i]);
            tab->Init(types[i], [self](const std::string& type) {
                if (LeadersPartLeaderboardTabSwitcher* switcher = self.Get()) switcher->OnTabSelected(type);
            }, this);
            copy->GetTransform()->SetParent(data.tabGroup.Get(), false);
            copy->GetTransform()->SetLocalPosition(glm::vec3(0.f));
            copy->GetTransform()->SetLocalScale(glm::vec3(1.f));
            copy->SetActive(true);
            run_.challengeTabs.emplace_back(tab);
        }
    }
    if (engine::Button* friends = data.friendsButton.Get())
        run_.friendsListener = friends->OnClick().AddListener([this] { OnTabSelected(ETAB_SELECTION::FRIENDS); });
    if (engine::Button* winners = data.winnersButton.Get())
        run_.winnersListener = winners->OnClick().AddListener([this] { OnTabSelected(ETAB_SELECTION::WINNERS); });
    run_.selectedChallengeController =
        run_.challengesController
            ? run_.challengesController->GetChallengeController(std::string_view(run_.selectedChallenge))
            : nullptr;
    RefreshTabs();
}

void LeadersPartLeaderboardTabSwitcher::Dispose()
{
    if (engine::Button* friends = data.friendsButton.Get()) friends->OnClick().RemoveListener(run_.friendsListener);
    if (engine::Button* winners = data.winnersButton.Get()) winners->OnClick().RemoveListener(run_.winnersListener);
    run_.leaderboardDisposable.Dispose();
    for (const auto& tab : run_.challengeTabs)
        if (ChallengeTab* t = tab.Get()) engine::Object::Destroy(t);
    run_.challengeTabs.clear();
}

void LeadersPartLeaderboardTabSwitcher::OnTabSelected(const std::string& challengeType)
{
    run_.selectedChallenge = challengeType;
    OnTabSelected();
}

void LeadersPartLeaderboardTabSwitcher::OnTabSelectedForUnityEvent(ChallengeTab* tab)
{
    if (!tab) return;
    OnTabSelected(tab->data.challengeType);
}

void LeadersPartLeaderboardTabSwitcher::OnTabSelected(ETAB_SELECTION flags)
{
    const int a = static_cast<int>(flags), b = static_cast<int>(run_.tabSelection);
    run_.tabSelection = static_cast<ETAB_SELECTION>((a & b) != 0 ? (a ^ b) : (a | b));
    OnTabSelected();
}

void LeadersPartLeaderboardTabSwitcher::OnTabSelected()
{
    run_.selectedChallengeController =
        run_.challengesController
            ? run_.challengesController->GetChallengeController(std::string_view(run_.selectedChallenge))
            : nullptr;
    RefreshTabs();
    if (run_.soundManager) run_.soundManager->PlaySound(Audio::AudioConfig::SoundTypes::TabSwitch);
    SendLeaderboardOpened(run_.analyticsAdapter, *this);
}

void LeadersPartLeaderboardTabSwitcher::RefreshTabs()
{
    if (engine::Button* winners = data.winnersButton.Get()) winners->GetGameObject()->SetActive(false);
    const std::optional<std::string> selected(run_.selectedChallenge);
    for (const auto& tab : run_.challengeTabs)
        if (ChallengeTab* t = tab.Get()) t->SetActive(selected);
    const bool friends = Has(run_.tabSelection, ETAB_SELECTION::FRIENDS);
    const bool winners = Has(run_.tabSelection, ETAB_SELECTION::WINNERS);
    Show(data.friendsActiveView, friends);
    Show(data.friendsInactiveView, !friends);
    Show(data.winnersActiveView, winners);
    Show(data.winnersInactiveView, !winners);
    if (LeaderboardTimer* timer = data.leaderboardTimer.Get())
        timer->SetTimerController(run_.selectedChallengeController);
    RefreshLeaderboard();
}

void LeadersPartLeaderboardTabSwitcher::RefreshLeaderboard()
{
    run_.leaderboardDisposable.Dispose();
    run_.leaderboardDisposable = rx::Disposable{};
    if (!run_.challengesController) return;
    Logic::ChallengeController* controller = run_.selectedChallengeController;
    const bool friends = Has(run_.tabSelection, ETAB_SELECTION::FRIENDS);
    if (friends)
        run_.challengesController->RefreshLeaderboard(run_.selectedChallenge);
    else
        run_.challengesController->TryToRequestCurrentPeriodLeaderboard(run_.selectedChallenge);
    if (!controller) return;
    engine::Ref<LeaderboardScrollController> list = data.leaderboardScrollController;
    auto show = [list, controller](const Logic::ChallengeController::LeaderboardPointer& board) {
        LeaderboardScrollController* target = list.Get();
        if (!target) return;
        target->ClearBoard();
        if (board) target->SetData(board->List, controller);
    };
    run_.leaderboardDisposable =
        (friends ? controller->FriendsLeaderboard() : controller->CurrentLeaderboard()).Subscribe(show);
}

// MainViewLeadersPart -----------------------------------------------------------------------------

void SendLeaderboardOpened(Analytics::AnalyticsAggregator* analytics, const LeadersPartLeaderboardTabSwitcher& switcher)
{
    if (!analytics) return;
    // The filter is compared as a whole, not by bit: a selection of 3, friends with winners, is
    // reported as false.
    analytics->GetEvent("leaderboard_opened")
        .AddParam("leaderboard_type_opened", switcher.SelectedChallenge())
        .AddParam("leaderboard_friend_filter", switcher.TabSelection() == Flags::FRIENDS)
        .Send();
}

void MainViewLeadersPart::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    Shell::MainUIViewPart::DependencyInitialize(container, lifetime);
    leadersRun_.analyticsAdapter = container ? container->GetService<Analytics::AnalyticsAggregator>() : nullptr;
}

void MainViewLeadersPart::OnAppeared()
{
    Shell::MainUIViewPart::OnAppeared();
    if (LeadersPartLeaderboardTabSwitcher* switcher = leadersData.tabSwitcher.Get())
        SendLeaderboardOpened(leadersRun_.analyticsAdapter, *switcher);
}

} // namespace Lobby::Screens
