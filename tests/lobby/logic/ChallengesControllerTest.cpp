/*
 * Checks how ChallengesController turns a list of challenges into one controller per usable
 * challenge and how scores, new periods and gold rewards pass through it. The first test covers
 * the locally stored best score and needs no server; the others talk to the test server and judge
 * both the controller's state and the requests the server recorded. A test moves the clock to its
 * starting time first, then calls Build, then waits for the first leaderboards, because the first
 * periods are worked out from the clock at that point and the first requests would otherwise blur
 * later counts. Waits pump frames until a condition holds; the absence of a request is shown by
 * pumping for a fixed time.
 */
#include "lobby/logic/ChallengesController.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "lobby/logic/InboxController.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/ScheduledGamesController.h"
#include "lobby/logic/TimersController.h"

#include "tests/lobby/logic/ChallengeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

namespace Model = Lobby::Model::Generated;
using Model::DateTime;
using Server::test::ArgumentText;
using Server::test::ReceivedRequest;
using wnx::test::Json;
using wnx::test::PumpUntil;
using namespace std::chrono_literals;

DateTime At(const char* text) { return DateTime::Parse(text).value(); }

// A plain test without the fixture: the local score functions are static and work on stored
// preferences alone, with neither login nor server.
TEST(LocalBestScoreTest, OnlyAHigherScoreReplacesTheStoredBest)
{
    // The scope has to be open before the first read, since the next check expects 0 for a game
    // without a stored score.
    engine::ScopedPrefsFolder prefs;
    EXPECT_EQ(ChallengesController::GetLocalScore("TrayGame"), 0);
    const struct {
        int points;
        // Run in sequence against one stored value: 25 beats the initial 0, 10 leaves 25, 30
        // replaces it, -5 leaves 30, and an equal 30 changes nothing.
        int best;
    } steps[] = {{25, 25}, {10, 25}, {30, 30}, {-5, 30}, {30, 30}};
    for (const auto& step : steps) {
        ChallengesController::SubmitLocalScore("TrayGame", step.points);
        EXPECT_EQ(ChallengesController::GetLocalScore("TrayGame"), step.best) << step.points;
    }
    EXPECT_EQ(ChallengesController::GetLocalScore("DropDown"), 0) << "each game keeps its own";
    // Pins the key under which the best is stored, the game name followed by "_HighestScore". With
    // another key, scores already stored under this one would no longer be found.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TrayGame_HighestScore"), 30);
}

// The challenges controller as the server context builds it, after the user, timers, reward
// and inbox controllers, from the start-up reply; the server clock is the fixture's.
class ChallengesControllerTest : public test::ChallengeFixture {
protected:
    // Creates only the timers controller, which the reward controller needs. The rest waits for
    // Build, so a test can first set the clock, change the challenges or read the start-up reply
    // again.
    void SetUp() override
    {
        ChallengeFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // checked again here; without a reply and connection there is nothing to build from.
        if (IsSkipped() || HasFatalFailure())
            return;
        _timers = std::make_unique<TimersController>(*_protocol, _configuration,
                                                     _initial.Timers.value_or(std::vector<Model::Timer>()),
                                                     *_connection, *_time, *_analytics);
    }
    // The fixture calls this before it disposes the user controller and shuts down the connection,
    // both of which these controllers refer to.
    void DisposeControllers() override
    {
        // Users go before what they use: the schedule holds the challenges controller, that one
        // holds the inbox and rewards, the inbox holds the rewards, and the rewards hold the
        // timers. Entries are null where a test built no schedule or SetUp stopped early.
        for (rx::IDisposable* controller : std::initializer_list<rx::IDisposable*>{
                 _schedule.get(), _controller.get(), _inbox.get(), _rewards.get(), _timers.get()})
            if (controller)
                controller->Dispose();
        // Between disposal and destruction a few frames run, so callbacks still under way meet
        // disposed objects that exist rather than freed memory.
        wnx::test::PumpFor(20ms);
        _schedule.reset();
        _controller.reset();
        _inbox.reset();
        _rewards.reset();
        _timers.reset();
    }

    // The start-up reply read again, so rewards granted since are in it.
    void ReadStartUpAgain()
    {
        // Takes over rewards and inbox messages alone. The user, the challenges and the clock's
        // origin stay those of the first reply, because the user controller and the clock were
        // already built from them. Call it before Build, which hands the two lists to the
        // controllers.
        auto start = _protocol->PerformInitialRequest();
        std::optional<Server::ServerProtocol::InitialRequest> reply = Await(start);
        ASSERT_TRUE(reply && reply->Challenges);
        _initial.Rewards = reply->Rewards;
        _initial.InboxMessages = reply->InboxMessages;
    }
    // Without an argument the challenges come from the start-up reply; a list replaces them
    // entirely, so a test can choose order, duplicates and disabled entries.
    ChallengesController& Build(std::optional<std::vector<Model::Challenge>> challenges = std::nullopt)
    {
        // The order is forced by the constructors: the inbox takes the reward controller by
        // reference, and the challenges controller takes both.
        _rewards = std::make_unique<RewardController>(*_protocol, *_connection, _configuration, *_user, *_timers,
                                                      _initial.Rewards.value_or(std::vector<Model::Reward>()),
                                                      *_analytics, nullptr);
        _inbox = std::make_unique<InboxController>(*_protocol, _configuration,
                                                   _initial.InboxMessages.value_or(std::vector<Model::InboxMessage>()),
                                                   *_rewards);
        _controller = std::make_unique<ChallengesController>(*_protocol, _configuration,
                                                             challenges.value_or(*_initial.Challenges), *_time, *_rewards,
                                                             *_user, *_inbox);
        return *_controller;
    }
    // Hands out a copy, so a test may change duration, offset or id without touching the start-up
    // reply that ChallengeOfType searches.
    Model::Challenge Challenge(const std::string& type, bool enabled = true) const
    {
        Model::Challenge copy = ChallengeOfType(type);
        copy.Enabled = enabled;
        return copy;
    }
    static std::vector<std::string> Types(const ChallengesController& controller)
    {
        std::vector<std::string> types;
        for (const std::string& type : controller.ChallengeTypes())
            types.push_back(type);
        return types;
    }
    // True once every controller has its first current leaderboard. It is also true at once when
    // there are no controllers, so it says nothing about how many were created.
    bool BoardsArrived(const ChallengesController& controller)
    {
        for (const auto& entry : controller.ChallengeControllers())
            if (!entry.Value->CurrentLeaderboard().Value())
                return false;
        return true;
    }

    // Members are destroyed in reverse order, so this scope, declared first, outlasts the
    // controllers below it; those stand in the order in which they are built.
    engine::ScopedPrefsFolder _prefs;
    std::unique_ptr<TimersController> _timers;
    std::unique_ptr<RewardController> _rewards;
    std::unique_ptr<InboxController> _inbox;
    std::unique_ptr<ChallengesController> _controller;
    std::unique_ptr<ScheduledGamesController> _schedule;
};

// The list is passed as monthly, daily, weekly, so an order that merely followed the input would
// fail here.
TEST_F(ChallengesControllerTest, EnabledChallengesGetControllersInOrderOfDuration)
{
    ChallengesController& controller = Build(std::vector<Model::Challenge>{Challenge("monthly"), Challenge("daily"), Challenge("weekly")});
    EXPECT_EQ(Types(controller), (std::vector<std::string>{"daily", "weekly", "monthly"}));
    ASSERT_EQ(controller.ChallengeControllers().Count(), 3);
    EXPECT_EQ(controller.ChallengeControllers().Entries()[0].Key, "daily");
    ASSERT_TRUE(controller.GetChallengeController("monthly"));
    // 28 days: the monthly period is four whole weeks, not a calendar month.
    EXPECT_EQ(controller.GetChallengeController("monthly")->GetDaysCount(), 28);
    // The bool overload chooses between the daily challenge and the first other one in order of
    // duration, which is weekly here because it is shorter than monthly.
    EXPECT_EQ(controller.GetChallengeController(true), controller.GetChallengeController("daily"));
    EXPECT_EQ(controller.GetChallengeController(false), controller.GetChallengeController("weekly"))
        << "the first non-daily one";
    // The cast selects the lookup by text. A pointer converts to bool before it converts to a
    // string class, so without an overload for const char* this null would mean false and find the
    // weekly controller, and "monthly" above would mean true and find the daily one.
    EXPECT_EQ(controller.GetChallengeController(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(controller.GetChallengeController("yearly"), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return BoardsArrived(controller); }));
    EXPECT_EQ(Received("challenge").size(), 3u) << "one first leaderboard each";
}

// Five challenges go in and one controller comes out: the zero duration, the missing start point,
// the disabled weekly and the second daily are each turned away for their own reason.
TEST_F(ChallengesControllerTest, DisabledAndPeriodlessChallengesGetNoController)
{
    Model::Challenge zero = Challenge("weekly");
    zero.Duration = 0;
    Model::Challenge noStart = Challenge("monthly");
    noStart.StartPoint.reset();
    Model::Challenge secondDaily = Challenge("daily");
    secondDaily.Id = 77;
    ChallengesController& controller = Build(std::vector<Model::Challenge>{Challenge("daily"), zero, noStart,
                                                                          Challenge("weekly", false), secondDaily});
    EXPECT_EQ(Types(controller), (std::vector<std::string>{"daily"}));
    EXPECT_TRUE(Logged("has no start point or no positive duration; it gets no controller"));
    EXPECT_TRUE(Logged("is a second \"daily\" challenge"));
    EXPECT_EQ(controller.GetChallengeController(false), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return BoardsArrived(controller); }));
    // Gives a wrongly created controller time to show itself: with no period length its period
    // would end again at once and each end would ask for another leaderboard.
    AdvanceClock(5);
    wnx::test::PumpFor(100ms);
    const std::vector<ReceivedRequest> boards = Received("challenge");
    ASSERT_EQ(boards.size(), 1u) << "no request flood from a challenge without periods";
    // The one request carries the id of the first daily challenge, not 77, so the earlier of two
    // challenges with the same type wins.
    EXPECT_EQ(ArgumentText(boards[0].Root(), "id"), std::to_string(ChallengeOfType("daily").Id));
}

// Follows a score from launch mode to server and back: the mode picks the daily controller, the
// hash of the spent ticket goes with the mutation, and the server's answer becomes the current
// user record.
TEST_F(ChallengesControllerTest, AChallengeRunScoresInTheDailyChallenge)
{
    ChallengesController& controller = Build();
    ASSERT_TRUE(PumpUntil([&] { return BoardsArrived(controller); }));
    const auto [hash, period] = SpendTicket();
    ASSERT_FALSE(hash.empty());
    controller.SubmitScore({ScoreLaunchArgs::LaunchMode::Challenge, hash}, "TrayGame", 2500);
    ChallengeController* daily = controller.GetChallengeController("daily");
    ASSERT_TRUE(PumpUntil([&] { return daily->CurrentUserRecord().Value() != nullptr; }));
    EXPECT_EQ(daily->CurrentUserRecord().Value()->TotalPoints, 2500);
    const ReceivedRequest request = ReceivedOnce("updateRecord");
    EXPECT_EQ(ArgumentText(request.Root(), "hash"), hash);
    // The score must name the period the controller is in, or it would count for another period's
    // leaderboard.
    EXPECT_EQ(PeriodKeyOf(request), daily->PeriodKey().Value());
    EXPECT_FALSE(controller.GetChallengeController("weekly")->CurrentUserRecord().Value());
}

TEST_F(ChallengesControllerTest, ATrainingRunScoresInTheWeeklyChallenge)
{
    ChallengesController& controller = Build();
    ASSERT_TRUE(PumpUntil([&] { return BoardsArrived(controller); }));
    // The ticket is put on the server first, because spending it there is what yields the hash the
    // score needs.
    Server().Control("POST", "player", {{"balance", {{"trainingTicket", 1}}}});
    auto spend = _user->SpentTrainingTicket();
    const auto training = Await(spend);
    ASSERT_TRUE(training && !training->Hash.empty());
    // The same call as for a challenge run; the launch mode alone sends this score to the weekly
    // controller.
    controller.SubmitScore({ScoreLaunchArgs::LaunchMode::Training, training->Hash}, "DropDown", 700);
    ChallengeController* weekly = controller.GetChallengeController("weekly");
    ASSERT_TRUE(PumpUntil([&] { return weekly->CurrentUserRecord().Value() != nullptr; }));
    EXPECT_EQ(weekly->CurrentUserRecord().Value()->TotalPoints, 700);
    EXPECT_EQ(PeriodKeyOf(ReceivedOnce("updateRecord")), weekly->PeriodKey().Value());
}

TEST_F(ChallengesControllerTest, TrainingWithoutAWeeklyChallengeSubmitsNothing)
{
    ChallengesController& controller = Build(std::vector<Model::Challenge>{Challenge("daily"), Challenge("weekly", false)});
    ASSERT_TRUE(PumpUntil([&] { return BoardsArrived(controller); }));
    // The hash can be any text, since the score is turned away before a request is made.
    controller.SubmitScore({ScoreLaunchArgs::LaunchMode::Training, std::string("any-hash")}, "DropDown", 700);
    wnx::test::PumpFor(200ms);
    EXPECT_TRUE(Received("updateRecord").empty());
    EXPECT_TRUE(Logged("no weekly challenge takes the score"));
}

// The start of a daily period has two side effects besides its announcement, and both are checked
// over one midnight: the inbox is processed again and training hashes of other periods are
// forgotten.
TEST_F(ChallengesControllerTest, ANewDailyPeriodProcessesTheInboxAndDropsOldTrainingHashes)
{
    // A Wednesday, two seconds before the daily end; the weekly challenge ends on Mondays.
    SetServerNow(At("2024-05-08T23:59:58Z"));
    ChallengesController& controller = Build();
    std::vector<std::string> starts;
    controller.OnChallengePeriodStarts().Subscribe([&](const std::string& type) { starts.push_back(type); }).AddTo(_subscriptions);
    // Waiting for exactly one inbox request settles the first period, so that the second one
    // further down can come only from the new day.
    ASSERT_TRUE(PumpUntil([&] { return BoardsArrived(controller) && Received("processInboxMessages").size() == 1; }))
        << "the first daily key processes the inbox";
    EXPECT_TRUE(starts.empty()) << "keys set before the subscription are not replayed";

    Server().Control("POST", "player", {{"balance", {{"trainingTicket", 1}}}});
    // The hash belongs to the day on the server's own clock, which SetServerNow does not move. It
    // therefore matches neither of the 2024 periods, yet it stays until a new daily key triggers
    // the clean-up.
    auto spend = _user->SpentTrainingTicket();
    ASSERT_TRUE(Await(spend));
    ASSERT_EQ(_user->TrainingTicketHashes().Count(), 1) << "a hash of the server's own day";

    // 23:59:58 plus 3 seconds is 00:00:01 on 9 May, just inside the next daily period.
    AdvanceClock(3);
    ASSERT_TRUE(PumpUntil([&] { return Received("processInboxMessages").size() == 2; }));
    EXPECT_EQ(starts, (std::vector<std::string>{"daily"}));
    EXPECT_EQ(controller.GetChallengeController("daily")->PeriodKey().Value(), "2024-05-09 00:00/2024-05-10 00:00");
    EXPECT_EQ(_user->TrainingTicketHashes().Count(), 0) << "the hash of another period is dropped";
}

// A weekly change has to be seen without a daily one, so the two ends are set three hours apart.
TEST_F(ChallengesControllerTest, ANewWeeklyPeriodOnlyAnnouncesItself)
{
    // The weekly challenge in a zone three hours ahead ends on Sunday at 21:00, the daily at midnight.
    Model::Challenge weekly = Challenge("weekly");
    weekly.UtcOffset = 3;
    // Two seconds before the weekly end: advancing by 3 gives 21:00:01, while the daily period
    // still has almost three hours to run.
    SetServerNow(At("2024-05-12T20:59:58Z"));
    ChallengesController& controller = Build(std::vector<Model::Challenge>{Challenge("daily"), weekly});
    std::vector<std::string> starts;
    controller.OnChallengePeriodStarts().Subscribe([&](const std::string& type) { starts.push_back(type); }).AddTo(_subscriptions);
    ASSERT_TRUE(PumpUntil([&] { return BoardsArrived(controller) && Received("processInboxMessages").size() == 1; }));
    AdvanceClock(3);
    ASSERT_TRUE(PumpUntil([&] { return starts.size() == 1; }));
    EXPECT_EQ(starts, (std::vector<std::string>{"weekly"}));
    // The key is written in UTC, so the zone's Monday midnight appears as Sunday 21:00.
    EXPECT_EQ(controller.GetChallengeController("weekly")->PeriodKey().Value(), "2024-05-12 21:00/2024-05-19 21:00");
    wnx::test::PumpFor(100ms);
    EXPECT_EQ(Received("processInboxMessages").size(), 1u) << "only a daily period processes the inbox";
}

// A schedule controller listens to the challenges controller and asks for new games when a daily
// period starts, but not for the period already running when it is built.
TEST_F(ChallengesControllerTest, TheScheduleRefreshesEachDailyPeriod)
{
    // Daily periods of one minute, so two of them end within the test without a jump in time
    // that the connection would take for a stuck request.
    Model::Challenge daily = Challenge("daily");
    daily.Duration = 1;
    SetServerNow(At("2024-05-08T23:59:58Z"));
    ChallengesController& controller = Build(std::vector<Model::Challenge>{daily, Challenge("weekly")});
    _schedule = std::make_unique<ScheduledGamesController>(*_protocol, _configuration,
                                                           _initial.ScheduledGames.value_or(std::vector<Model::ScheduledGame>()),
                                                           *_time, controller, std::nullopt);
    // Checked before each jump of the clock: a request still running or queued would seem to have
    // waited the whole 20 seconds.
    const auto idle = [&] { return !_connection->IsRequestRunning() && _connection->QueuedCount() == 0; };
    ASSERT_TRUE(PumpUntil([&] { return BoardsArrived(controller) && idle(); }));
    EXPECT_TRUE(Received("scheduledGames").empty());
    // 23:59:58 plus 3 seconds is 00:00:01, the period from 00:00 to 00:01. Three steps of 20
    // seconds then reach 00:01:01, one second into the next period, which gives the second
    // refresh.
    AdvanceClock(3);
    // A recorded request does not mean its answer has been applied, so the wait also asks for a
    // filled list.
    ASSERT_TRUE(PumpUntil([&] { return Received("scheduledGames").size() == 1 && !_schedule->ScheduledGames().IsEmpty(); }));
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(PumpUntil(idle));
        AdvanceClock(20);
    }
    ASSERT_TRUE(PumpUntil([&] { return Received("scheduledGames").size() == 2 && !_schedule->ScheduledGames().IsEmpty(); }));
    EXPECT_EQ(controller.GetChallengeController("daily")->PeriodKey().Value(), "2024-05-09 00:01/2024-05-09 00:02");
    EXPECT_EQ(_schedule->ScheduledGames().Count(), 7);
}

TEST_F(ChallengesControllerTest, EnterTimesGoToEveryChallenge)
{
    ChallengesController& controller = Build();
    ASSERT_TRUE(PumpUntil([&] { return BoardsArrived(controller); }));
    // The fixture's clock stands still unless moved, so this time and the one compared with the
    // request below are the same instant.
    controller.SaveEnterMinigameTime(Now() - 2min);
    controller.TryToRequestCurrentPeriodLeaderboard("weekly");
    controller.TryToRequestCurrentPeriodLeaderboard("yearly");
    // Three requests in total: the first leaderboards of the two enabled challenges, daily and
    // weekly, plus the weekly one asked for here. The unknown "yearly" is ignored.
    ASSERT_TRUE(PumpUntil([&] { return Received("challenge").size() == 3; }));
    // Kept in a local because the leaderboard field taken from it points into the request.
    const ReceivedRequest board = Received("challenge").back();
    const GraphQlSyntax::Field* leaderboard = LeaderboardField(board);
    ASSERT_NE(leaderboard, nullptr);
    EXPECT_EQ(ArgumentText(board.Root(), "id"), std::to_string(ChallengeOfType("weekly").Id));
    // The saved enter time comes back as the weekly request's previousPeriodAt, although
    // SaveEnterMinigameTime names no challenge.
    EXPECT_EQ(DateTime::Parse(ArgumentText(*leaderboard, "previousPeriodAt")), Now() - 2min);

    controller.RefreshLeaderboard("daily");
    ChallengeController* daily = controller.GetChallengeController("daily");
    ASSERT_TRUE(PumpUntil([&] { return daily->FriendsLeaderboard().Value() != nullptr; }));
    EXPECT_EQ(Received("challenge").size(), 4u);
}

// Gold rewards are matched to a challenge by their source, "daily_gold" or "weekly_gold", and stay
// open until the server has accepted an e-mail address; only then is the reward collected.
TEST_F(ChallengesControllerTest, GoldRewardsAreCollectedOnceTheEmailIsTaken)
{
    Server().Control("POST", "reward", {{"source", "daily_gold"}, {"balance", {{"ticket", 3}}}});
    ReadStartUpAgain();
    ChallengesController& controller = Build();
    ChallengeController* daily = controller.GetChallengeController("daily");
    ChallengeController* weekly = controller.GetChallengeController("weekly");
    std::vector<ChallengeController*> seen;
    // Unlike period starts, gold rewards are replayed: a subscriber is given those already open at
    // once, within Subscribe, so no frame has to pass before the check.
    controller.ObserveGoldRewards().Subscribe([&](ChallengeController* c) { seen.push_back(c); }).AddTo(_subscriptions);
    EXPECT_EQ(seen, (std::vector<ChallengeController*>{daily})) << "the start-up reply's gold reward";

    // This reward is granted while the controller runs and reaches it without another start-up
    // read.
    Server().Control("POST", "reward", {{"source", "weekly_gold"}, {"balance", {{"ticket", 1}}}});
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1], weekly);
    std::vector<ChallengeController*> late;
    controller.ObserveGoldRewards().Subscribe([&](ChallengeController* c) { late.push_back(c); }).AddTo(_subscriptions);
    EXPECT_EQ(late, (std::vector<ChallengeController*>{daily, weekly}));

    // A refused e-mail keeps the reward.
    Server().Control("POST", "fail", {{"mode", "graphqlErrors"}, {"match", "updateUser"}, {"count", 1}});
    auto refused = controller.SubmitEmailAsync("winner@example.org", "daily");
    EXPECT_FALSE(Await(refused));
    EXPECT_TRUE(controller.GoldReward(daily));
    EXPECT_TRUE(Received("collectReward").empty());

    // Read before the submission, because afterwards the controller no longer holds the reward.
    const int rewardId = controller.GoldReward(daily)->Id;
    // The failure set up above was for one request, so the same call now succeeds. Collecting
    // follows the accepted address, and the weekly reward stays open.
    auto taken = controller.SubmitEmailAsync("winner@example.org", "daily");
    EXPECT_TRUE(Await(taken));
    EXPECT_FALSE(controller.GoldReward(daily));
    EXPECT_TRUE(controller.GoldReward(weekly));
    EXPECT_EQ(PlayerState()["email"], "winner@example.org");
    const ReceivedRequest collect = ReceivedOnce("collectReward");
    EXPECT_EQ(ArgumentText(collect.Root(), "id"), std::to_string(rewardId));

    auto none = controller.SubmitEmailAsync("winner@example.org", "monthly");
    EXPECT_FALSE(Await(none)) << "no such challenge";
}

} // namespace
} // namespace Lobby::Logic
