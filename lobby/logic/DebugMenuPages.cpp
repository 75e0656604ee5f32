#include "lobby/logic/DebugMenuPages.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "lobby/logic/ChallengeController.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/LocalNotificationScheduler.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/SocialSdkManager.h"
#include "lobby/logic/UserController.h"
#include "server/model/BalanceParams.h"
#include "server/protocol/ServerTimeController.h"

#include <charconv>
#include <chrono>
#include <memory>
#include <utility>

namespace Lobby::Logic {

using MinigameCommons::DebugMenu;
using MinigameCommons::DebugSubMenu;
using MinigameCommons::IDependencyContainer;
using MinigameCommons::TextFieldItem;

namespace {
// The submission points: the powers of 3 below 3000.
constexpr std::int32_t SubmitPointSteps[] = {1, 3, 9, 27, 81, 243, 729, 2187};

// Adds one button per step. The lambda copies the name and the points, since the argument and the
// loop variable are gone by the time a button is pressed.
void AddSubmitPage(DebugMenu& menu, DebugSubMenu& parent, IDependencyContainer& container, const std::string& minigame)
{
    DebugSubMenu* page = parent.Add(std::make_unique<DebugSubMenu>(&menu, "Submit points in " + minigame));
    for (const std::int32_t points : SubmitPointSteps)
        page->AddButton("Submit " + std::to_string(points) + " points", [&container, minigame, points] {
            DebugMenuPages::SubmitPoints(container, minigame, points).Forget();
        });
}

// The button keeps a raw pointer to the field, so the field has to stay on the page as long as the
// button does. The text is read at the press: "42" asks for friend 42, "abc" asks for -1.
void AddFriendNameEntries(DebugMenu& menu, DebugSubMenu& page, IDependencyContainer& container)
{
    TextFieldItem* field = page.Add(std::make_unique<TextFieldItem>(&menu, std::string(DebugMenuPages::FriendIdFieldName)));
    page.AddButton("Get Friend Name", [&container, field] {
        if (RewardController* rewards = container.GetService<RewardController>())
            rewards->GetFriendName(DebugMenuPages::ParseFriendId(field->Text())).Forget();
    });
}

// A guaranteed match that is neither a first match nor a reinstall, carrying one ticket, one spin
// and one training ticket as JSON. The first-match-link flag appears twice, as a bool and as a
// text parameter, and the two have to agree.
SocialSdkManager::ReferralData TestReferral()
{
    SocialSdkManager::ReferralData data;
    data.Token = std::string(DebugMenuPages::TestReferralToken);
    data.ReferrerChannelId = "email";
    data.IsFirstMatch = false;
    data.IsGuaranteedMatch = true;
    data.IsReinstall = false;
    data.IsFirstMatchLink = false;
    data.ReferralLinkParams = {{"first_match_link", "false"},
                               {std::string(SocialSdkManager::SmartLink_ReferralParamKey_Reward),
                                R"({"ticket":1,"spin":1,"trainingTicket":1})"}};
    return data;
}
} // namespace

// from_chars skips no leading blanks and takes no plus sign, and the check of `end` refuses
// trailing characters. So "42" gives 42, while "42x", " 42", "+42", an empty text and a number too
// large for int give -1.
int DebugMenuPages::ParseFriendId(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : -1;
}

// The name and the points are taken by value so that they survive the suspension below. The
// container is read before it, but the challenges controller found there is used after it and has
// to live until the ticket is spent.
engine::Task<> DebugMenuPages::SubmitPoints(IDependencyContainer& container, std::string minigameName,
                                            std::int32_t points)
{
    ChallengesController* challenges = container.GetService<ChallengesController>();
    UserController* user = container.GetService<UserController>();
    const Server::ServerTimeController* time = container.GetService<Server::ServerTimeController>();
    // The user controller carries a server clock too, which stands in when the container holds
    // none of its own.
    if (!time && user) time = &user->ServerTime();
    if (!challenges || !user || !time) co_return;
    // Tested before anything is changed: without a ticket neither the enter time nor the balance
    // is touched.
    if (user->User.Balance.Ticket().Value() <= 0) co_return;
    // At a server time of 12:00:00 the run is recorded as entered at 11:59:00, so the score does
    // not seem to come in the instant the game was opened.
    challenges->SaveEnterMinigameTime(time->Now() - Model::Generated::DateTime::Duration(std::chrono::minutes(1)));
    engine::Task<std::shared_ptr<UserController::RewardHash>> spend = user->SpentTicket();
    const std::shared_ptr<UserController::RewardHash> hash = co_await spend;
    // The score is sent with the hash of the spent ticket, so without a hash the submission ends
    // here. The enter time saved above stays as it is.
    if (!hash) co_return;
    ScoreLaunchArgs launchArgs;
    launchArgs.Mode = ScoreLaunchArgs::LaunchMode::Challenge;
    launchArgs.TicketHash = hash->Hash;
    challenges->SubmitScore(std::move(launchArgs), std::move(minigameName), points);
}

// Outside development the page ends after the leaderboard refresh: the buttons that spend, end a
// run or submit scores are not created at all, rather than created and refused at the press.
DebugSubMenu* DebugMenuPages::BuildTournaments(DebugMenu& menu, DebugSubMenu& parent, IDependencyContainer& container,
                                               bool developmentBuild)
{
    DebugSubMenu* page = parent.Add(std::make_unique<DebugSubMenu>(&menu, "Challenges"));
    page->AddButton("Refresh Leaderboard", [&container] {
        ChallengesController* challenges = container.GetService<ChallengesController>();
        if (!challenges) return;
        for (const auto& entry : challenges->ChallengeControllers())
            if (entry.Value) entry.Value->TryToRequestCurrentPeriodLeaderboard(true);
    });
    if (!developmentBuild) return page;
    page->AddButton("Spent training ticket", [&container] {
        UserController* user = container.GetService<UserController>();
        if (!user || user->User.Balance.TrainingTicket().Value() < 1) return;
        Model::Generated::BalanceParams spend;
        spend.TrainingTicket = 1;
        user->ReduceBalance(std::move(spend)).Forget();
    });
    // The running minigame is reached through the menu's static access, not through the container,
    // so this lambda captures nothing.
    page->AddButton("Trigger Challenge End", [] {
        if (MinigameCommons::IDebugMinigameRun* run = DebugMenu::MinigameRun()) run->TriggerEndChallenge();
    });
    AddSubmitPage(menu, *page, container, "TrayGame");
    AddSubmitPage(menu, *page, container, "TrommelGame");
    return page;
}

DebugSubMenu* DebugMenuPages::LocalNotificationDebug(DebugMenu& menu, DebugSubMenu& parent,
                                                     IDependencyContainer& container)
{
    DebugSubMenu* page = parent.Add(std::make_unique<DebugSubMenu>(&menu, "LocalNotifications"));
    // Worked out at the press from the scheduler's own clock, not when the page is built: presses
    // at 10:00 and 10:05 aim at 10:01 and 10:06.
    const auto inAMinute = [](const LocalNotificationScheduler& scheduler) {
        return scheduler.Clock().Now() + std::chrono::minutes(1);
    };
    page->AddButton("Add Test Notification In 1min", [&container, inAMinute] {
        if (auto* scheduler = container.GetService<LocalNotificationScheduler>())
            scheduler->ScheduleNotification("Test message without timeframe", inAMinute(*scheduler), true);
    });
    page->AddButton("Add Test Notification In 1min With Timeframe", [&container, inAMinute] {
        if (auto* scheduler = container.GetService<LocalNotificationScheduler>())
            scheduler->ScheduleNotificationWithTimeFit("Test message with timeframe", inAMinute(*scheduler), true, 1);
    });
    page->AddButton("Cancel All Notifications", [&container] {
        if (auto* scheduler = container.GetService<LocalNotificationScheduler>()) scheduler->CancelAllNotifications();
    });
    return page;
}

DebugSubMenu* DebugMenuPages::PlayerReinforcementMenu(DebugMenu& menu, DebugSubMenu& parent,
                                                      IDependencyContainer& container)
{
    DebugSubMenu* page = parent.Add(std::make_unique<DebugSubMenu>(&menu, "Player Reinforcement"));
    page->AddButton("Test Message", [] {
        // The message is discarded; the button serves to run the lookup with a random number.
        if (const MinigameCommons::IDebugReinforcementMessages* messages = DebugMenu::ReinforcementMessages())
            static_cast<void>(messages->GetMessage(engine::Random::Range(0, 2500)));
    });
    AddFriendNameEntries(menu, *page, container);
    return page;
}

DebugSubMenu* DebugMenuPages::SocialSdkMenu(DebugMenu& menu, DebugSubMenu& parent, IDependencyContainer& container,
                                            bool developmentBuild)
{
    DebugSubMenu* page = parent.Add(std::make_unique<DebugSubMenu>(&menu, "SocialSdk"));
    // The test referral carries a reward: a balance change.
    if (developmentBuild)
        page->AddButton("ProcessReferral", [] {
            if (SocialSdkManager* manager = SocialSdkManager::Instance())
                manager->ProcessReferral(TestReferral()).Forget();
        });
    AddFriendNameEntries(menu, *page, container);
    return page;
}

rx::Disposable DebugMenuPages::Register(DebugMenu& menu, IDependencyContainer& container, Options options)
{
    DebugSubMenu& root = *menu.Root();
    // The braced list is evaluated from left to right, which fixes the order in which the pages
    // are added.
    std::vector<const MinigameCommons::DebugMenuItem*> added{
        BuildTournaments(menu, root, container, options.developmentBuild),
        LocalNotificationDebug(menu, root, container),
        PlayerReinforcementMenu(menu, root, container),
        SocialSdkMenu(menu, root, container, options.developmentBuild),
    };
    for (const std::string& minigame : options.minigameNames)
        added.push_back(menu.CreateDebugSubMenu(root, minigame, options.developmentBuild));
    // The menu is held through a reference that can turn empty, as it may be destroyed before the
    // answer is disposed. The page pointers are then left alone.
    return rx::Disposable::Create([menu = engine::Ref<DebugMenu>(&menu), added = std::move(added)] {
        if (!menu) return;
        for (const MinigameCommons::DebugMenuItem* page : added) menu->RemovePage(page);
    });
}

void DebugMenuPagesInstaller::DependencyInitialize(IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
}

void DebugMenuPagesInstaller::Dispose()
{
    run_.pages.Dispose();
    run_.registered = false;
}

void DebugMenuPagesInstaller::DependancyStart()
{
    if (run_.registered || !run_.container || !run_.container->GetService<ChallengesController>()) return;
    run_.pages = DebugMenuPages::Register(*DebugMenu::instance(), *run_.container.Container(), data.options);
    run_.registered = true;
}

} // namespace Lobby::Logic
