// The lobby's ticker over the real challenge controllers of a logged-in player of the local test
// server, on a server clock the test moves: its cycle (a first message after 5 s, then one every
// 10 to 25 s), its silence on the Shop part, its quick hide on a tap, and the order in which the
// leaderboard changes, the ending challenges and the invite reminder take their turn.

#include "tests/lobby/logic/ChallengeTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/DependancyContainer.h"
#include "lobby/logic/ChallengeController.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/InboxController.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/ScheduledGamesController.h"
#include "lobby/logic/TimersController.h"
#include "lobby/screens/OnlineNotificationsView.h"
#include "lobby/screens/TutorialScreens.h"
#include "lobby/shell/LobbyScene.h"
#include "lobby/shell/MainUIView.h"
#include "services/LocalizationManager.h"
#include "services/SessionTracker.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Lobby::Screens {
namespace {

using engine::UiTestDriver;
using Shell::PartTypes;
using wnx::test::FramesIn;
using wnx::test::Json;

// A message type is looked up with "OnlineMessage_" in front of it, and {USERNAME1} is filled from
// the record's Args entry of that name.
constexpr std::string_view kTerms = R"(Key,Type,Desc,English
OnlineMessage_PlayerEnteredTop3InDailyChallenge,Text,,{USERNAME1} is in the daily top 3
OnlineMessage_notifications_daily_tournament_ending_top_position,Text,,The daily ends soon and you are on top
OnlineMessage_notifications_weekly_tournament_ending_top_position,Text,,The weekly ends soon and you are on top
OnlineMessage_notifications_invite_friend_reminder,Text,,Invite your friends
)";
// The message is the label the tests read; the banner is the object they tap.
const std::string kMessage = "SceneRoot/Canvas/OnlineNotifications/Content/Message";
const std::string kBanner = "SceneRoot/Canvas/OnlineNotifications/Content/Banner";

class OnlineNotificationsTest : public Logic::test::ChallengeFixture {
protected:
    void SetUp() override
    {
        ChallengeFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        engine::UiFactory::CreateEventSystem();
        engine::Random::InitState(33);
    }
    void DisposeControllers() override
    {
        if (_container) _container->Dispose();
        for (rx::IDisposable* controller :
             std::initializer_list<rx::IDisposable*>{_schedule.get(), _challenges.get(), _inbox.get(), _rewards.get(), _timers.get()})
            if (controller) controller->Dispose();
        _schedule.reset();
        _challenges.reset();
        _inbox.reset();
        _rewards.reset();
        _timers.reset();
    }

    // `withChallenges` false: a scene whose challenges controller is missing.
    void Open(bool withChallenges = true)
    {
        if (Localization::LocalizationManager::Sources().empty()) Localization::LocalizationManager::UpdateSources();
        ASSERT_EQ(Localization::LocalizationManager::Sources().front()->ImportCsv("", kTerms,
                                                                                  Localization::ImportMode::Merge, ','),
                  "");
        Localization::LocalizationManager::LocalizeAll();
        _timers = std::make_unique<Logic::TimersController>(
            *_protocol, _configuration, _initial.Timers.value_or(std::vector<Model::Generated::Timer>()), *_connection, *_time,
            *_analytics);
        _rewards = std::make_unique<Logic::RewardController>(
            *_protocol, *_connection, _configuration, *_user, *_timers,
            _initial.Rewards.value_or(std::vector<Model::Generated::Reward>()), *_analytics, nullptr);
        _inbox = std::make_unique<Logic::InboxController>(
            *_protocol, _configuration, _initial.InboxMessages.value_or(std::vector<Model::Generated::InboxMessage>()),
            *_rewards);
        _challenges = std::make_unique<Logic::ChallengesController>(*_protocol, _configuration, *_initial.Challenges,
                                                                    *_time, *_rewards, *_user, *_inbox);
        _schedule = std::make_unique<Logic::ScheduledGamesController>(
            *_protocol, _configuration, _initial.ScheduledGames.value_or(std::vector<Model::Generated::ScheduledGame>()), *_time,
            *_challenges, std::nullopt);
        _daily = _challenges->GetChallengeController("daily");
        _weekly = _challenges->GetChallengeController("weekly");
        ASSERT_TRUE(_daily && _weekly);

        auto* root = engine::GameObject::Create("SceneRoot");
        _container = root->AddComponent<MinigameCommons::DependancyContainer>();
        if (withChallenges) _container->Bind<Logic::ChallengesController>(_challenges.get());
        _container->Bind<Logic::UserController>(_user.get());
        _container->Bind<Logic::ScheduledGamesController>(_schedule.get());
        _container->Bind<Server::ServerTimeController>(_time.get());
        _container->Bind<Analytics::AnalyticsAggregator>(_analytics.get());
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        canvas->GetTransform()->SetParent(root->GetTransform(), false);
        auto* main = engine::UiFactory::CreateRect(canvas->GetTransform(), "MainView", {1080.f, 1920.f});
        _view = main->GetGameObject()->AddComponent<Shell::MainUIView>();
        for (PartTypes type : {PartTypes::Shop, PartTypes::Game}) {
            auto* part = engine::UiFactory::CreateRect(main, std::string(Shell::PartTypeName(type)), {1080.f, 1920.f});
            part->GetGameObject()->AddComponent<Shell::MainUIViewPart>()->partData.partType = type;
        }
        Shell::LobbyLayout layout;
        layout.canvas = canvas->GetTransform();
        _ticker = TutorialScreens::BuildOnlineNotifications(layout);
        _container->Load();
        _container->Appropriate(root);
        _container->DependancyStart();
        _view->SetInitialPart(PartTypes::Game, "start");
    }

    // Time passes in frames of fixed length and not by the real clock, so limits such as 4.9 s
    // fall at the same frame on each run.
    static void Run(double seconds) { engine::Engine::RunFrames(FramesIn(seconds), wnx::test::kFrameTime); }
    static bool Showing() { return UiTestDriver::IsShown(kMessage); }
    // Runs until a message shows; the text it shows, or "" when none came within `seconds`.
    static std::string NextMessage(double seconds)
    {
        if (!wnx::test::RunUntil(Showing, FramesIn(seconds), "a message")) return {};
        return UiTestDriver::LabelText(kMessage);
    }
    // Builds the record a challenge controller holds after a leaderboard change. The key goes in
    // without the "OnlineMessage_" prefix of the terms.
    static std::shared_ptr<const Model::OnlineNotification> Change(const std::string& key, const std::string& name)
    {
        auto record = std::make_shared<Model::OnlineNotification>();
        record->MessageType = key;
        record->Args = {{"USERNAME1", name}};
        return record;
    }

    // Declared in the order of dependence. Members are destroyed in reverse, so even without
    // DisposeControllers the schedule would go before the challenges it refers to.
    std::unique_ptr<Logic::TimersController> _timers;
    std::unique_ptr<Logic::RewardController> _rewards;
    std::unique_ptr<Logic::InboxController> _inbox;
    std::unique_ptr<Logic::ChallengesController> _challenges;
    std::unique_ptr<Logic::ScheduledGamesController> _schedule;
    Logic::ChallengeController* _daily = nullptr;
    Logic::ChallengeController* _weekly = nullptr;
    MinigameCommons::DependancyContainer* _container = nullptr;
    Shell::MainUIView* _view = nullptr;
    OnlineNotificationsView* _ticker = nullptr;
    engine::UiTestDriver _driver;
};

TEST_F(OnlineNotificationsTest, LeaderboardChangesComeFirstDailyBeforeWeeklyEachShownOnce)
{
    Open();
    ASSERT_FALSE(_schedule->ScheduledGames().IsEmpty()) << "the seed schedules today's game";
    const std::string today = _schedule->ScheduledGames()[0]->Minigame.Name().Value().value_or("");
    ASSERT_FALSE(today.empty());
    const std::string leaderTerm = "OnlineMessage_ChallengeLeaderChanged" + today + ",Text,,{USERNAME1} leads the "
                                 + today + " challenge\n";
    ASSERT_EQ(Localization::LocalizationManager::Sources().front()->ImportCsv(
                  "", "Key,Type,Desc,English\n" + leaderTerm, Localization::ImportMode::Merge, ','),
              "");
    Localization::LocalizationManager::LocalizeAll();
    EXPECT_EQ(_ticker->PreProcessMessageType("ChallengeLeaderChanged{CurrentMinigame}"), "ChallengeLeaderChanged" + today);
    _weekly->SetLastOnlineNotification(Change("PlayerEnteredTop3InDailyChallenge", "Wendy"));
    _daily->SetLastOnlineNotification(Change("ChallengeLeaderChanged{CurrentMinigame}", "Dora"));
    Run(4.9);
    EXPECT_FALSE(Showing()) << "the first message waits 5 s";
    // "{CurrentMinigame}" is today's game of the schedule.
    EXPECT_EQ(NextMessage(1.0), "Dora leads the " + today + " challenge");
    EXPECT_EQ(_daily->LastOnlineNotification(), nullptr) << "taken";
    ASSERT_TRUE(wnx::test::RunUntil([] { return !Showing(); }, FramesIn(3.0), "the message to go"));
    EXPECT_EQ(NextMessage(26.0), "Wendy is in the daily top 3");
    EXPECT_EQ(Analytics::SessionTracker::OnlineNotificationCount(), 2);
    ASSERT_TRUE(wnx::test::RunUntil([] { return !Showing(); }, FramesIn(3.0), "the message to go"));
    EXPECT_EQ(NextMessage(26.0), "") << "nothing else is due for a new player";
}

// The message is set while Shop is active and must survive the silence: it is held back, not
// dropped, and comes out after the return to Game.
TEST_F(OnlineNotificationsTest, TheShopPartSilencesItAndLeavingItDelaysTheNextMessage)
{
    Open();
    _view->SetActivePart(PartTypes::Shop, "tab");
    _daily->SetLastOnlineNotification(Change("PlayerEnteredTop3InDailyChallenge", "Sam"));
    // 8 s is well past the first wait of 5 s, so the silence is due to the part and not to the
    // cycle.
    Run(8.0);
    EXPECT_FALSE(Showing());
    _view->SetActivePart(PartTypes::Game, "tab");
    Run(0.9);
    // The label has never been filled in this test, so an empty text shows that no message was
    // even prepared during the 0.9 s.
    EXPECT_EQ(UiTestDriver::LabelText(kMessage), "") << "a second passes after the Shop";
    EXPECT_EQ(NextMessage(1.0), "Sam is in the daily top 3");
    // Back to the Shop while it shows: it goes at once.
    _view->SetActivePart(PartTypes::Shop, "tab");
    // Half a second is shorter than the 3 s the tests allow a message to leave by itself, so only
    // the quick hide can meet it.
    ASSERT_TRUE(wnx::test::RunUntil([] { return !Showing(); }, FramesIn(0.5), "the quick hide"));
}

TEST_F(OnlineNotificationsTest, ATapHidesTheMessageAtOnce)
{
    Open();
    _daily->SetLastOnlineNotification(Change("PlayerEnteredTop3InDailyChallenge", "Tia"));
    // 6 s covers the first wait of 5 s with a second to spare.
    ASSERT_EQ(NextMessage(6.0), "Tia is in the daily top 3");
    ASSERT_TRUE(_driver.Click(kBanner)) << _driver.LastFailure();
    EXPECT_TRUE(wnx::test::RunUntil([] { return !Showing(); }, FramesIn(0.5), "the quick hide"));
}

// Asks ChooseMessage directly and moves only the server clock, so the choice is tested at three
// moments without running the ticker's cycle.
TEST_F(OnlineNotificationsTest, TheEndingMessageIsDueInTheLastHoursOfThePeriodByTheServerClock)
{
    Open();
    // The player has 500 points against the rival's 900 and so stands second, which is high enough
    // for the top position message.
    Server().Control("POST", "leaderboard",
                     {{"type", "daily"},
                      {"rows", Json::array({{{"id", 9001}, {"nickname", "Rival"}, {"totalPoints", 900}},
                                            {{"id", _playerId}, {"nickname", "Me"}, {"totalPoints", 500}}})}});
    _challenges->TryToRequestCurrentPeriodLeaderboard("daily");
    // The record is null until the reply to the request above has been handled, and the choice of
    // message depends on the player's place in it.
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return _daily->CurrentUserRecord().Value() != nullptr; }));
    ASSERT_EQ(_daily->CurrentUserRecord().Value()->Position, 2);
    // The new board's own leader change is not what this test looks at.
    _daily->ResetOnlineNotification();
    _weekly->ResetOnlineNotification();
    const auto end = _daily->EndTime().Value();
    // Three hours before the end is still too early, and 90 minutes is inside the span; the limit
    // lies somewhere between the two.
    SetServerNow(end - std::chrono::hours(3));
    EXPECT_EQ(_ticker->ChooseMessage(), nullptr) << "three hours before the end";
    SetServerNow(end - std::chrono::minutes(90));
    const auto due = _ticker->ChooseMessage();
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->MessageType, "notifications_daily_tournament_ending_top_position");
    EXPECT_EQ(due->ChallengeType, "daily");
    SetServerNow(end + std::chrono::minutes(1));
    const auto after = _ticker->ChooseMessage();
    // Another message may be due once the period is over, so the check only rules out this one and
    // does not ask for null.
    EXPECT_TRUE(!after || after->MessageType != "notifications_daily_tournament_ending_top_position")
        << "a period that has ended is not ending";
}

TEST_F(OnlineNotificationsTest, AMissingChallengesControllerSkipsItsMessagesAndKeepsTheTickerAlive)
{
    Open(false);
    _daily->SetLastOnlineNotification(Change("PlayerEnteredTop3InDailyChallenge", "Ned"));
    // 8 s passes the first wait of 5 s, so the ticker has had its turn and found nothing. The
    // direct call below shows that choosing still returns without the controller.
    EXPECT_EQ(NextMessage(8.0), "");
    EXPECT_EQ(_ticker->ChooseMessage(), nullptr);
    EXPECT_NE(_daily->LastOnlineNotification(), nullptr) << "not taken by a ticker that does not know it";
}

TEST_F(OnlineNotificationsTest, TheMessageTextFillsItsPlaceholders)
{
    Open();
    // The record is made by hand and passed to GetMessageText, which works from the type and
    // arguments alone, with no challenge or cycle involved.
    Model::OnlineNotification record;
    record.MessageType = "PlayerEnteredTop3InDailyChallenge";
    record.Args = {{"USERNAME1", "Ada"}};
    EXPECT_EQ(_ticker->GetMessageText(&record), "Ada is in the daily top 3");
    // A null record gives an empty text, so a caller can pass on the result of a choice that found
    // nothing.
    EXPECT_EQ(_ticker->GetMessageText(nullptr), "");
    // A type without a marker comes back unchanged.
    EXPECT_EQ(_ticker->PreProcessMessageType("PlayerEnteredTop3InDailyChallenge"), "PlayerEnteredTop3InDailyChallenge");
}

} // namespace
} // namespace Lobby::Screens
