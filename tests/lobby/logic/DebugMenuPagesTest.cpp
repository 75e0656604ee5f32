#include "lobby/logic/DebugMenuPages.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/imgui/DevGui.h"
#include "engine/platform/SocialSdk.h"
#include "frame/DependancyContainer.h"
#include "lobby/logic/LocalNotificationScheduler.h"
#include "lobby/logic/SocialSdkManager.h"

#include "tests/lobby/logic/LobbyControllersSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

using engine::DevGui;
using MinigameCommons::DebugMenu;
using MinigameCommons::DebugSubMenu;
using Server::test::ArgumentText;
using wnx::test::PumpFor;
using wnx::test::PumpUntil;
using namespace std::chrono_literals;
namespace Model = Lobby::Model::Generated;

// Expected right after "Close" on each page below; the escapes spell the bullet character U+2022.
const std::string Back = "\u2022 \u2022";

// Writes each call as one line of text into a list it does not own, so a test can compare calls
// and their order as strings. The list must outlive it; the fixture declares the list before the
// scheduler that owns this object.
class RecordingNotifications final : public ILocalNotification {
public:
    explicit RecordingNotifications(std::vector<std::string>& calls) : _calls(calls) {}
    void ScheduleNotification(const std::string& message, LocalDateTime date, bool duplicate) override
    {
        // Gives for example "Test message without timeframe at 2026-12-28T10:01:00 (duplicates)".
        _calls.push_back(message + " at " + FormatLocalDateTime(date) + (duplicate ? " (duplicates)" : ""));
    }
    void TryCancelNearestNotification(const std::string& message) override { _calls.push_back("cancel " + message); }
    void CancelAllNotifications() override { _calls.push_back("cancel all"); }

private:
    std::vector<std::string>& _calls;
};

// Counts the requests to end a run. It is a component because the page looks for the run in the
// scene, below the minigame's container.
class ChallengeRunProbe final : public engine::Component, public MinigameCommons::IDebugMinigameRun {
public:
    void TriggerEndChallenge() override { ++triggered; }
    int triggered = 0;
};

// Gives a fixed message and keeps the scores it was asked about. GetMessage is const in the
// interface, hence the mutable list.
class MessagesProbe final : public engine::Component, public MinigameCommons::IDebugReinforcementMessages {
public:
    std::string GetMessage(int score) const override
    {
        scores.push_back(score);
        return "well done";
    }
    mutable std::vector<int> scores;
};

// The pages registered over a lobby scene's root container holding the controllers.
class DebugMenuPagesTest : public test::LobbyControllersFixture {
protected:
    void SetUp() override
    {
        LobbyControllersFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        DevGui::SetDisplaySize({1000.f, 2000.f});
        // Time stands still at 10:00 on 28 December 2026 and the conversion to local time adds no
        // offset, so expected texts are exact and do not depend on the machine's time zone.
        LocalClock clock{[] { return LocalDateTime(std::chrono::sys_days(std::chrono::year(2026) / 12 / 28).time_since_epoch() + 10h); },
                         [](std::chrono::sys_time<std::chrono::microseconds> t) { return LocalDateTime(t.time_since_epoch()); }};
        _notifications = std::make_unique<LocalNotificationScheduler>(
            std::make_unique<RecordingNotifications>(_notificationCalls), std::move(clock));
        // Not bound to the container below: the SocialSdk page works with whichever manager is
        // current, which is why disposing this one is enough to silence its entry.
        _social = std::make_unique<SocialSdkManager>(*_protocol, _challenges.get(), _configuration);
        _container = engine::GameObject::Create("SceneRoot")->AddComponent<MinigameCommons::DependancyContainer>();
        _container->Bind(_challenges.get());
        _container->Bind(_user.get());
        _container->Bind(_time.get());
        _container->Bind(_rewards.get());
        _container->Bind(_notifications.get());
        _menu = DebugMenu::instance();
        _menu->IsBuildMenuAvailable = true;
        // The player holds what the spending entries spend, here and on the server.
        Server().Control("POST", "player", {{"balance", {{"ticket", 3}, {"trainingTicket", 2}}}});
        // Adds to the local balance whatever the start-up reply left there, so tests compare the
        // local counters with a value read beforehand rather than with 3 or 2.
        Model::Reward granted;
        granted.Balance = Model::Balance{};
        granted.Balance->Ticket = 3;
        granted.Balance->TrainingTicket = 2;
        _user->AddReward(granted);
    }
    // The pages go first, since their entries act on the controllers in the container. The social
    // manager was given a pointer to the challenges controller and so has to go before that one.
    // The null checks cover a SetUp that stopped early.
    void DisposeFeatureControllers() override
    {
        _pages.Dispose();
        if (_container)
            _container->Dispose();
        if (_social)
            _social->Dispose();
        _social.reset();
        if (_notifications)
            _notifications->Dispose();
        _notifications.reset();
    }

    // The build kind is passed as an option, so one test binary can check both the development and
    // the release menu.
    void Register(bool developmentBuild)
    {
        DebugMenuPages::Options options;
        options.developmentBuild = developmentBuild;
        _pages = DebugMenuPages::Register(*_menu, *_container, options);
    }
    // Opens the menu and presses each name in turn, a frame apart, as a tester would.
    void Press(std::initializer_list<const char*> names)
    {
        // The menu is opened only if closed, and it stays on the page where the last press led. A
        // later call therefore continues from there, and names must be given relative to that
        // page.
        if (!_menu->IsOpened()) {
            DevGui::Press("D");
            Frames(1);
        }
        for (const char* name : names) {
            DevGui::Press(name);
            Frames(1);
            // Checked after each frame, so a missing entry is reported by its own name together
            // with what was on screen, not as a later failure.
            ASSERT_EQ(DevGui::UnmatchedActions(), 0) << name << " is not shown\n" << DevGui::Describe();
        }
    }
    // Needed before pressing a path from the top when an earlier call has left the menu inside a
    // page.
    void BackToRoot()
    {
        _menu->Close();
        Frames(1);
    }
    // Null both for a missing name and for an entry that is not a page. The parent itself must not
    // be null.
    DebugSubMenu* Page(DebugSubMenu* parent, const std::string& name) const
    {
        for (const auto& item : parent->Elements())
            if (item->Name() == name)
                return dynamic_cast<DebugSubMenu*>(item.get());
        return nullptr;
    }
    // Accepts null and then gives an empty list, so a missing page shows up as a failed comparison
    // instead of a crash.
    static std::vector<std::string> Names(const DebugSubMenu* page)
    {
        std::vector<std::string> names;
        if (page)
            for (const auto& item : page->Elements())
                names.push_back(item->Name());
        return names;
    }
    // Asks the server, not the local user. A counter missing from the balance counts as 0.
    int ServerBalance(const char* counter) { return PlayerState()["balance"].value(counter, 0); }

    std::vector<std::string> _notificationCalls;
    std::unique_ptr<LocalNotificationScheduler> _notifications;
    std::unique_ptr<SocialSdkManager> _social;
    MinigameCommons::DependancyContainer* _container = nullptr;
    DebugMenu* _menu = nullptr;
    rx::Disposable _pages;
};

TEST_F(DebugMenuPagesTest, AReleaseBuildOffersNoEntryThatSubmitsScoresOrChangesTheBalance)
{
    struct Case {
        const char* page;
        std::vector<std::string> development;
        std::vector<std::string> release;
    };
    const Case cases[] = {
        {"Challenges",
         {"Close", Back, "Refresh Leaderboard", "Spent training ticket", "Trigger Challenge End",
          "Submit points in TrayGame", "Submit points in TrommelGame"},
         {"Close", Back, "Refresh Leaderboard"}},
        {"LocalNotifications",
         {"Close", Back, "Add Test Notification In 1min", "Add Test Notification In 1min With Timeframe",
          "Cancel All Notifications"},
         {"Close", Back, "Add Test Notification In 1min", "Add Test Notification In 1min With Timeframe",
          "Cancel All Notifications"}},
        {"Player Reinforcement",
         {"Close", Back, "Test Message", "FriendID", "Get Friend Name"},
         {"Close", Back, "Test Message", "FriendID", "Get Friend Name"}},
        {"SocialSdk", {"Close", Back, "ProcessReferral", "FriendID", "Get Friend Name"}, {"Close", Back, "FriendID", "Get Friend Name"}},
        {"TrayGame", {"Close", Back, "Launch as Challenge", "Launch as Training"}, {"Close", Back}},
        {"TrommelGame", {"Close", Back, "Launch as Challenge", "Launch as Training"}, {"Close", Back}},
    };
    for (const bool development : {true, false}) {
        SCOPED_TRACE(development ? "development build" : "release build");
        Register(development);
        EXPECT_EQ(Names(_menu->Root()), (std::vector<std::string>{"Challenges", "LocalNotifications",
                                                                  "Player Reinforcement", "SocialSdk", "TrayGame",
                                                                  "TrommelGame"}));
        for (const Case& c : cases)
            EXPECT_EQ(Names(Page(_menu->Root(), c.page)), development ? c.development : c.release) << c.page;
        _pages.Dispose();
        EXPECT_TRUE(_menu->Root()->Elements().empty()) << "the pages go with their registration";
    }
    const DebugSubMenu* submit = nullptr;
    Register(true);
    submit = Page(Page(_menu->Root(), "Challenges"), "Submit points in TrayGame");
    std::vector<std::string> expected{"Close", Back};
    for (const int points : {1, 3, 9, 27, 81, 243, 729, 2187})
        expected.push_back("Submit " + std::to_string(points) + " points");
    EXPECT_EQ(Names(submit), expected);
}

TEST_F(DebugMenuPagesTest, TheChallengesEntriesRefreshSpendAndSubmitOnTheServer)
{
    Register(true);
    // Leaderboards were already requested while the fixture was set up, so the press is judged by
    // the increase over this count.
    const std::size_t boards = LeaderboardRequests();
    Press({"Challenges", "Refresh Leaderboard"});
    EXPECT_TRUE(PumpUntil([&] { return LeaderboardRequests() >= boards + static_cast<std::size_t>(_challenges->ChallengeControllers().Count()); }))
        << "one board per challenge";

    // Both sides are checked: the server goes from 2 training tickets to 1, and the local counter
    // falls by one from its value here.
    const int trainingTickets = _user->User.Balance.TrainingTicket().Value();
    Press({"Spent training ticket"});
    ASSERT_TRUE(PumpUntil([&] { return ServerBalance("trainingTicket") == 1; }));
    EXPECT_TRUE(PumpUntil([&] { return _user->User.Balance.TrainingTicket().Value() == trainingTickets - 1; }));

    // The menu is still on the Challenges page, so the path begins at the submit page. The entry
    // first spends a ticket, 3 to 2 on the server, and then sends the score with the hash gained
    // from it.
    Press({"Submit points in TrayGame", "Submit 27 points"});
    ASSERT_TRUE(PumpUntil([&] { return !Received("updateRecord").empty(); })) << "the score reaches the server";
    EXPECT_EQ(ServerBalance("ticket"), 2) << "one ticket spent for the run";
    const Server::test::ReceivedRequest score = ReceivedOnce("updateRecord");
    EXPECT_EQ(ArgumentText(score.Root(), "minigameKey"), "TrayGame");
    // ArgumentText gives "<absent>" when an argument was not sent, so this asks for a hash without
    // knowing its value.
    EXPECT_NE(ArgumentText(score.Root(), "hash"), "<absent>");
}

TEST_F(DebugMenuPagesTest, WithoutTicketsOrOutsideAMinigameTheEntriesDoNothing)
{
    Register(true);
    // Takes back exactly what the local user holds. The server still has its 3 and 2 tickets, so
    // it is the local balance that must stop the entries.
    Model::Reward spent;
    spent.Balance = Model::Balance{};
    spent.Balance->Ticket = _user->User.Balance.Ticket().Value();
    spent.Balance->TrainingTicket = _user->User.Balance.TrainingTicket().Value();
    _user->TakeBackReward(spent);
    ASSERT_EQ(_user->User.Balance.Ticket().Value(), 0);
    Press({"Challenges", "Spent training ticket", "Trigger Challenge End", "Submit points in TrommelGame",
           "Submit 1 points"});
    // Requests would leave over the next frames, so the menu gets time to send one before their
    // absence is checked.
    PumpFor(200ms);
    EXPECT_TRUE(Received("reduceBalance").empty());
    EXPECT_TRUE(Received("updateRecord").empty());

    // A second container with the run below it forms the minigame's scene. The pages were
    // registered before it existed, so the entry has to look for the run when pressed.
    auto* ui = engine::GameObject::Create("UI");
    ui->AddComponent<MinigameCommons::DependancyContainer>();
    auto* run = engine::GameObject::Create("Manager", ui->GetTransform())->AddComponent<ChallengeRunProbe>();
    BackToRoot();
    Press({"Challenges", "Trigger Challenge End"});
    EXPECT_EQ(run->triggered, 1) << "the run manager of the minigame container ends the run";
}

// Uses the release menu, which offers these entries too. Each press makes one call at once, so
// three presses give three lines without waiting for frames.
TEST_F(DebugMenuPagesTest, TheNotificationEntriesScheduleAMinuteAheadAndCancel)
{
    Register(false);
    Press({"LocalNotifications", "Add Test Notification In 1min", "Add Test Notification In 1min With Timeframe",
           "Cancel All Notifications"});
    ASSERT_EQ(_notificationCalls.size(), 3u);
    EXPECT_EQ(_notificationCalls[0], "Test message without timeframe at 2026-12-28T10:01:00 (duplicates)");
    // Only the start of the date is fixed, because the timeframe may move the notification to
    // another hour or to the next day; the plain entry above is checked to the second.
    EXPECT_TRUE(_notificationCalls[1].starts_with("Test message with timeframe at 2026-12-2")) << _notificationCalls[1];
    EXPECT_TRUE(_notificationCalls[1].ends_with("(duplicates)"));
    EXPECT_EQ(_notificationCalls[2], "cancel all");
}

TEST_F(DebugMenuPagesTest, TheReinforcementPageAsksForAMessageAndAFriendNameOnlyForANumber)
{
    const int other = OtherPlayer("debug-friend");
    Register(false);
    Press({"Player Reinforcement"});
    Press({"Test Message"}); // no reinforcement messages outside a minigame: nothing happens
    // Added after registration and after a press without effect, so the page must search for the
    // messages at each press.
    auto* messages = engine::GameObject::Create("Messages")->AddComponent<MessagesProbe>();
    Press({"Test Message"});
    ASSERT_EQ(messages->scores.size(), 1u);
    // The score differs from press to press, so only its range is checked, 0 to 2499.
    EXPECT_GE(messages->scores[0], 0);
    EXPECT_LT(messages->scores[0], 2500);

    // Text is put into the field first and a frame passes before the press, so that the page has
    // taken over the new text.
    DevGui::SetText("FriendID", "abc");
    Frames(1);
    Press({"Get Friend Name"});
    PumpFor(100ms);
    EXPECT_TRUE(Received("friendships").empty()) << "letters ask for id -1, which needs no request";
    DevGui::SetText("FriendID", std::to_string(other));
    Frames(1);
    Press({"Get Friend Name"});
    EXPECT_TRUE(PumpUntil([&] { return Received("friendships").size() == 1; })) << "the friend is looked up";

    const struct {
        const char* text;
        int id;
    } parses[] = {{"42", 42}, {"-7", -7}, {"", -1}, {"12a", -1}, {" 3", -1}, {"99999999999", -1}};
    // The whole text must be a number that fits an int. A minus sign is accepted, while an empty
    // text, a trailing letter, a leading space and 99999999999, above the limit of 2147483647, all
    // give -1.
    for (const auto& p : parses) EXPECT_EQ(DebugMenuPages::ParseFriendId(p.text), p.id) << p.text;
}

// The entry sends a smart link with fixed arguments, as if the player had opened one, and the
// server answers with a reward of one ticket, one spin and one training ticket.
TEST_F(DebugMenuPagesTest, TheTestReferralIsASmartLinkWhoseRewardTheServerGrants)
{
    Register(true);
    Press({"SocialSdk", "ProcessReferral"});
    ASSERT_TRUE(PumpUntil([&] { return !Received("useSmartLink").empty(); }));
    const Server::test::ReceivedRequest link = ReceivedOnce("useSmartLink");
    EXPECT_EQ(ArgumentText(link.Root(), "uniqKey"), "giftprobe37x");
    EXPECT_EQ(ArgumentText(link.Root(), "channelId"), "email");
    EXPECT_EQ(ArgumentText(link.Root(), "maxUses"), "-1");
    // The reward is read from the server's state, so this shows that the link was accepted there
    // and not just sent.
    ASSERT_TRUE(PumpUntil([&] { return PlayerState()["rewards"].size() > 0; }));
    const auto reward = PlayerState()["rewards"].back();
    EXPECT_EQ(reward["source"], "smart_link");
    for (const char* counter : {"ticket", "spin", "trainingTicket"}) EXPECT_EQ(reward["balance"][counter], 1) << counter;

    // The entry stays on the page after the manager is gone, but pressing it adds no second
    // request. TearDown disposes the manager again, so Dispose has to allow repeated calls.
    _social->Dispose();
    BackToRoot();
    Press({"SocialSdk", "ProcessReferral"});
    PumpFor(100ms);
    EXPECT_EQ(Received("useSmartLink").size(), 1u) << "nothing without a current social SDK manager";
}

// The installer is the scene's way to get the pages: it sits below the root and decides from its
// container whether this is a lobby.
TEST_F(DebugMenuPagesTest, TheInstallerRegistersOnlyOverAContainerWithTheChallengesController)
{
    for (const bool holdsChallenges : {true, false}) {
        SCOPED_TRACE(holdsChallenges ? "lobby scene" : "other scene");
        auto* root = engine::GameObject::Create("LobbyRoot");
        auto* container = root->AddComponent<MinigameCommons::DependancyContainer>();
        if (holdsChallenges)
            container->Bind(_challenges.get());
        auto* installer = engine::GameObject::Create("DebugPages", root->GetTransform())->AddComponent<DebugMenuPagesInstaller>();
        // The container takes in the installer's object first and then starts it. Registration
        // happens in that start, so the challenges controller has to be bound before.
        container->Appropriate(installer->GetGameObject());
        container->DependancyStart();
        EXPECT_EQ(installer->IsRegistered(), holdsChallenges);
        EXPECT_EQ(_menu->Root()->Elements().empty(), !holdsChallenges);
        // Ends the scene as a scene change would. The frame after Destroy lets the removal take
        // effect, and the menu must be empty before the next round registers.
        container->Dispose();
        engine::Object::Destroy(root);
        Frames(1);
        EXPECT_TRUE(_menu->Root()->Elements().empty()) << "the pages go with the scene";
    }
}

} // namespace
} // namespace Lobby::Logic
