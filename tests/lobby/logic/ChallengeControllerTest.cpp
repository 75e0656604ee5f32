#include "lobby/logic/ChallengeController.h"

#include "tests/lobby/logic/ChallengeTestSupport.h"

#include "frame/MainEventHandler.h"
#include "frame/MessageEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

namespace Model = Lobby::Model::Generated;
using Model::DateTime;
using Model::LeaderboardUser;
using Server::test::ArgumentText;
using Server::test::ReceivedRequest;
using wnx::test::Json;
using wnx::test::PumpUntil;
using namespace std::chrono_literals;

// ---- The leaderboard change check, on lists written by hand.

LeaderboardUser Row(int id, int position, std::optional<std::string> nickname = std::nullopt)
{
    // Leaving the nickname out gives a name made from the id, such as player7. An empty string
    // counts as given and stays empty, which the default nickname case relies on.
    LeaderboardUser row;
    row.Id = id;
    row.Position = position;
    row.Nickname = nickname ? nickname : std::optional<std::string>("player" + std::to_string(id));
    return row;
}

// One pair of lists and the notification expected from it. A missing list is passed as a null
// pointer, which is not the same as an empty list. With a message type but no nickname, the name
// only has to be non-empty.
struct ChangeCase {
    const char* name;
    std::optional<std::vector<LeaderboardUser>> previous;
    std::optional<std::vector<LeaderboardUser>> current;
    const char* messageType; // null: no notification
    const char* nickname;
};

TEST(LeaderboardChangeTest, AtMostOneNotificationPerCheck)
{
    using V = std::vector<LeaderboardUser>;
    // A change of leader comes before a newcomer: in "a new leader" player 7 also enters at second
    // place, yet the one notification names player 2. Without an earlier leader there is no leader
    // change to report, so with only player 2 known before, player 4 at position 1 is passed over
    // and player 5 at position 3 is named. Moves within the top three make no notification.
    const ChangeCase cases[] = {
        {"no previous list", std::nullopt, V{Row(1, 1), Row(2, 2)}, nullptr, nullptr},
        {"no current list", V{Row(1, 1)}, std::nullopt, nullptr, nullptr},
        {"same leader, same top", V{Row(1, 1), Row(2, 2), Row(3, 3), Row(4, 4)},
         V{Row(1, 1), Row(3, 2), Row(2, 3), Row(5, 4)}, nullptr, nullptr},
        {"a new leader", V{Row(1, 1), Row(2, 2)}, V{Row(2, 1), Row(7, 2)}, "ChallengeLeaderChanged{CurrentMinigame}",
         "player2"},
        {"same leader, a newcomer in second place", V{Row(1, 1), Row(2, 2), Row(3, 3)},
         V{Row(1, 1), Row(8, 2), Row(9, 3)}, "PlayerEnteredTop3InDailyChallenge", "player8"},
        {"same leader, a newcomer in third place", V{Row(1, 1), Row(2, 2), Row(3, 3)},
         V{Row(1, 1), Row(2, 2), Row(9, 3)}, "PlayerEnteredTop3InDailyChallenge", "player9"},
        {"the old leader dropping to second is no newcomer", V{Row(1, 1), Row(2, 2)}, V{Row(1, 2), Row(2, 1)},
         "ChallengeLeaderChanged{CurrentMinigame}", "player2"},
        {"no leader before: only the top rows count", V{Row(2, 2)}, V{Row(4, 1), Row(2, 2), Row(5, 3)},
         "PlayerEnteredTop3InDailyChallenge", "player5"},
        {"several rows at position 1: the last is the leader", V{Row(1, 1), Row(2, 1)}, V{Row(2, 1), Row(1, 1)},
         "ChallengeLeaderChanged{CurrentMinigame}", "player1"},
        {"fourth place is not the top", V{Row(1, 1), Row(2, 2), Row(3, 3)}, V{Row(1, 1), Row(2, 2), Row(3, 3), Row(9, 4)},
         nullptr, nullptr},
        {"an empty nickname gives the default one", V{Row(1, 1)}, V{Row(6, 1, std::string())},
         "ChallengeLeaderChanged{CurrentMinigame}", nullptr},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The optionals own the lists for the length of the check, which gets plain pointers to
        // them.
        std::optional<ChallengeController::LeaderboardList> previous, current;
        if (c.previous)
            previous.emplace(*c.previous);
        if (c.current)
            current.emplace(*c.current);
        const ChallengeController::NotificationPointer made = ChallengeController::LeaderboardChangeNotification(
            previous ? &*previous : nullptr, current ? &*current : nullptr, "weekly");
        if (!c.messageType) {
            EXPECT_FALSE(made);
            continue;
        }
        ASSERT_TRUE(made);
        EXPECT_EQ(made->MessageType, c.messageType);
        EXPECT_EQ(made->ChallengeType, "weekly");
        // Stops the test here if the argument is missing, because at() would throw.
        ASSERT_EQ(made->Args.count("USERNAME1"), 1u);
        if (c.nickname)
            EXPECT_EQ(made->Args.at("USERNAME1"), c.nickname);
        else
            EXPECT_FALSE(made->Args.at("USERNAME1").empty());
    }
}

// ---- A controller on a live connection.

class ChallengeControllerTest : public test::ChallengeFixture {
protected:
    // Disposes first, then gives work that is still queued 20 ms to run while the object exists,
    // and only then destroys it.
    void DisposeControllers() override
    {
        if (_controller)
            _controller->Dispose();
        wnx::test::PumpFor(20ms);
        _controller.reset();
    }

    // Replaces the controller of an earlier call, so a reference returned before is no longer
    // valid afterwards.
    ChallengeController& Build(const Model::Challenge& challenge)
    {
        _controller = std::make_unique<ChallengeController>(*_protocol, _configuration, challenge, *_time, nullptr, *_user);
        return *_controller;
    }
    ChallengeController& BuildAndAwaitBoard(const Model::Challenge& challenge)
    {
        ChallengeController& controller = Build(challenge);
        // Uses EXPECT because ASSERT returns without a value, which a function returning a
        // reference cannot do.
        EXPECT_TRUE(PumpUntil([&] { return controller.CurrentLeaderboard().Value() != nullptr; }))
            << "the first leaderboard never came";
        return controller;
    }
    std::vector<ReceivedRequest> BoardRequests() { return Received("challenge"); }

    std::unique_ptr<ChallengeController> _controller;
};

TEST_F(ChallengeControllerTest, TheFirstLeaderboardIsTheCurrentPeriodsWithItsSectors)
{
    const Model::Challenge& daily = ChallengeOfType("daily");
    ChallengeController& controller = BuildAndAwaitBoard(daily);

    const std::string key = ServerKey(daily, Now());
    EXPECT_EQ(controller.PeriodKey().Value(), key);
    // The key is the formatted start and end joined by a slash, so the three published values must
    // describe the same period.
    EXPECT_EQ(ChallengeController::FormatPeriodTime(controller.StartTime().Value()) + "/"
                  + ChallengeController::FormatPeriodTime(controller.EndTime().Value()),
              key);
    EXPECT_EQ(controller.GetDaysCount(), 1);

    // The challenge id is an argument of the root field, while the period, the enter time and the
    // sectors belong to the leaderboard field nested in it.
    const ReceivedRequest request = ReceivedOnce("challenge");
    EXPECT_EQ(ArgumentText(request.Root(), "id"), std::to_string(daily.Id));
    const GraphQlSyntax::Field* leaderboard = LeaderboardField(request);
    ASSERT_NE(leaderboard, nullptr);
    EXPECT_EQ(ArgumentText(*leaderboard, "periodKey"), key);
    EXPECT_EQ(leaderboard->Argument("minigameKey"), nullptr);
    EXPECT_EQ(leaderboard->Argument("previousPeriodAt"), nullptr) << "no enter time yet";
    const GraphQlSyntax::Value* sectors = leaderboard->Argument("sectors");
    ASSERT_NE(sectors, nullptr);
    // The seed's two daily milestones, then the player's sector.
    ASSERT_EQ(sectors->list.size(), 3u);
    // Reports a missing member as "<absent>", so that it can be told apart from one sent with
    // empty text.
    const auto member = [](const GraphQlSyntax::Value& sector, const char* name) {
        const GraphQlSyntax::Value* value = sector.Member(name);
        return value ? value->text : std::string("<absent>");
    };
    EXPECT_EQ(member(sectors->list[0], "type"), "BOUND");
    EXPECT_EQ(member(sectors->list[0], "label"), "daily_top_3");
    EXPECT_EQ(member(sectors->list[0], "value"), "1");
    EXPECT_EQ(member(sectors->list[0], "down"), "3");
    EXPECT_EQ(member(sectors->list[0], "up"), "0");
    EXPECT_EQ(member(sectors->list[0], "valueType"), "POSITION");
    // The second milestone starts where the first one stops: the top 3 covers 1 to 3, so the top
    // 10 is sent as 4 to 10.
    EXPECT_EQ(member(sectors->list[1], "label"), "daily_top_10");
    EXPECT_EQ(member(sectors->list[1], "value"), "4");
    EXPECT_EQ(member(sectors->list[1], "down"), "10");
    EXPECT_EQ(member(sectors->list[2], "type"), "CURRENT");
    EXPECT_EQ(member(sectors->list[2], "label"), "current-user");
    // The player's own sector carries no position, only how far it reaches: 25 rows up and 25
    // down.
    EXPECT_EQ(member(sectors->list[2], "value"), "<absent>");
    EXPECT_EQ(member(sectors->list[2], "up"), "25");
    EXPECT_EQ(member(sectors->list[2], "down"), "25");

    // The seed's standing players, and no row of this player yet.
    ASSERT_EQ(controller.CurrentLeaderboard().Value()->List.size(), 3u);
    EXPECT_EQ(controller.CurrentLeaderboard().Value()->List[0].Id, 900001);
    EXPECT_FALSE(controller.CurrentUserRecord().Value());
    EXPECT_FALSE(controller.LastOnlineNotification()) << "the first board after start-up makes none";
}

TEST_F(ChallengeControllerTest, AScoreWithItsHashAndSectorsLandsOnThePeriodsBoard)
{
    const Model::Challenge& daily = ChallengeOfType("daily");
    ChallengeController& controller = BuildAndAwaitBoard(daily);
    // The hash comes from a ticket that is spent for one period, and it must reach the server
    // together with the score for that same period.
    const auto [hash, ticketPeriod] = SpendTicket();
    ASSERT_FALSE(hash.empty());
    // Entering 30 s ago is under the one minute limit, so the time sent below is 30 + 60 = 90 s
    // old.
    controller.SaveEnterMinigameTime(Now() - 30s);

    // Records whether each published board is null. Subscribing delivers the present board first,
    // then comes the clearing on submit and then the reply, which gives false, true, false.
    std::vector<bool> nulls;
    controller.CurrentLeaderboard()
        .Subscribe([&](const ChallengeController::LeaderboardPointer& list) { nulls.push_back(list == nullptr); })
        .AddTo(_subscriptions);
    auto submit = controller.SubmitScore({ScoreLaunchArgs::LaunchMode::Challenge, hash}, "TrayGame", 5000);
    // Checked before the await, as the board is cleared within the SubmitScore call itself.
    EXPECT_EQ(controller.CurrentLeaderboard().Value(), nullptr) << "cleared while the score is sent";
    EXPECT_TRUE(Await(submit));

    const ReceivedRequest request = ReceivedOnce("updateRecord");
    EXPECT_EQ(ArgumentText(request.Root(), "hash"), hash);
    EXPECT_EQ(ArgumentText(request.Root(), "minigameKey"), "TrayGame");
    EXPECT_EQ(PeriodKeyOf(request), controller.PeriodKey().Value());
    EXPECT_EQ(PeriodKeyOf(request), ticketPeriod) << "the ticket's period is the board's";
    const GraphQlSyntax::Field* leaderboard = LeaderboardField(request);
    ASSERT_NE(leaderboard, nullptr);
    // Guards the dereference on the next line. The score request carries the same three sectors as
    // a plain board request, because its reply is shown as the new board.
    ASSERT_NE(leaderboard->Argument("sectors"), nullptr);
    EXPECT_EQ(leaderboard->Argument("sectors")->list.size(), 3u);
    ASSERT_NE(leaderboard->Argument("previousPeriodAt"), nullptr);
    EXPECT_EQ(DateTime::Parse(ArgumentText(*leaderboard, "previousPeriodAt")), Now() - 90s)
        << "an enter time under a minute old goes one minute earlier";

    // The reply's rows: the player leads with the score.
    ASSERT_TRUE(controller.CurrentLeaderboard().Value());
    const ChallengeController::UserRecordPointer me = controller.CurrentUserRecord().Value();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->Id, _playerId);
    EXPECT_EQ(me->TotalPoints, 5000);
    EXPECT_EQ(me->Position, 1);
    // The change is measured from the board shown before the submit, not from the null in between.
    // Against null there would be no notification.
    ASSERT_TRUE(controller.LastOnlineNotification()) << "the player took the lead from the seed's leader";
    EXPECT_EQ(controller.LastOnlineNotification()->MessageType, "ChallengeLeaderChanged{CurrentMinigame}");
    EXPECT_EQ(controller.LastOnlineNotification()->ChallengeType, "daily");
    // Reset here so that the check after the next board cannot be met by a leftover notification.
    controller.ResetOnlineNotification();
    EXPECT_FALSE(controller.LastOnlineNotification());
    EXPECT_EQ(nulls, (std::vector<bool>{false, true, false}));

    // Asked for again, the period's board still holds the score.
    controller.TryToRequestCurrentPeriodLeaderboard(true);
    // Both conditions are needed: the count shows that the request reached the server, and the
    // board shows that a reply has been taken.
    ASSERT_TRUE(PumpUntil([&] { return BoardRequests().size() == 2 && controller.CurrentLeaderboard().Value(); }));
    ASSERT_TRUE(controller.CurrentUserRecord().Value());
    EXPECT_EQ(controller.CurrentUserRecord().Value()->TotalPoints, 5000);
    EXPECT_FALSE(controller.LastOnlineNotification()) << "the same leader and top make none";
}

// A score that does not reach the board is told to the player in a message box, whatever
// stopped it: no key, a key the server does not hold, or a failed request. A score that lands
// shows none.
TEST_F(ChallengeControllerTest, AScoreTheServerDidNotTakeIsToldToThePlayer)
{
    struct Case {
        const char* name;
        std::function<void(ChallengeControllerTest&)> spoil;
        bool told;
    };
    const Case cases[] = {
        {"sent", [](ChallengeControllerTest&) {}, false},
        {"no score key", [](ChallengeControllerTest&) { ::unsetenv("WNX_SCORE_KEY"); }, true},
        {"another key",
         [](ChallengeControllerTest&) { ::setenv("WNX_SCORE_KEY", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", 1); }, true},
        {"a failed request",
         [](ChallengeControllerTest& t) {
             t.Server().Control("POST", "fail", {{"mode", "nullMember"}, {"match", "updateRecord"}, {"count", 1}});
         },
         true},
    };
    const Model::Challenge& daily = ChallengeOfType("daily");
    ChallengeController& controller = BuildAndAwaitBoard(daily);
    std::vector<std::string> shown;
    MainEventHandler::EventStream<MessageEvent>()
        .Subscribe([&](const std::shared_ptr<MessageEvent>& e) {
            if (e && e->MessageType() == MessageBoxType::Simple && !e->buttonLabels.empty()) shown.push_back(e->text);
        })
        .AddTo(_subscriptions);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        UseServerScoreKey();
        const auto ticket = SpendTicket();
        ASSERT_FALSE(ticket.first.empty());
        c.spoil(*this);
        auto submit = controller.SubmitScore({ScoreLaunchArgs::LaunchMode::Challenge, ticket.first}, "TrayGame", 300);
        Await(submit);
        EXPECT_EQ(shown, c.told ? std::vector<std::string>{">Error_ScoreNotSent<"} : std::vector<std::string>{});
        Server().Control("POST", "reset", {});
    }
}

TEST_F(ChallengeControllerTest, APeriodEndRefreshesTheBoard)
{
    const Model::Challenge& daily = ChallengeOfType("daily");
    // Two seconds before a daily end on the client's clock.
    const std::optional<ChallengePeriod> period =
        ChallengeController::ComputePeriod(Now(), daily.StartPoint, daily.Duration, daily.UtcOffset);
    // The period must exist before its end is used, and the clock must be set before the
    // controller is built, since the controller computes its first period then.
    ASSERT_TRUE(period);
    SetServerNow(period->EndTime - 2s);
    ChallengeController& controller = BuildAndAwaitBoard(daily);
    EXPECT_EQ(controller.PeriodKey().Value(), period->Key);
    std::vector<std::string> keys;
    // Subscribing delivers the current key at once, which is why the old key heads the expected
    // list.
    controller.PeriodKey().Subscribe([&](const std::string& key) { keys.push_back(key); }).AddTo(_subscriptions);

    // One of the two seconds is used up here, so the period still runs. The 1.5 s further down
    // bring the clock to half a second past the end.
    AdvanceClock(1.0);
    wnx::test::PumpFor(50ms);
    EXPECT_EQ(BoardRequests().size(), 1u) << "the period runs on";
    AdvanceClock(1.5);
    ASSERT_TRUE(PumpUntil([&] { return BoardRequests().size() == 2 && controller.CurrentLeaderboard().Value(); }));
    // The end belongs to the next period, so the server's key for that very instant is the new
    // one.
    const std::string next = ServerKey(daily, period->EndTime);
    EXPECT_NE(next, period->Key);
    EXPECT_EQ(controller.PeriodKey().Value(), next);
    // The periods join without a gap: the new one starts exactly where the old one ended.
    EXPECT_EQ(controller.StartTime().Value(), period->EndTime);
    EXPECT_EQ(PeriodKeyOf(BoardRequests().back()), next);
    EXPECT_EQ(keys, (std::vector<std::string>{period->Key, next}));
    EXPECT_FALSE(controller.CurrentUserRecord().Value()) << "a new period starts without the player";

    // The next end is a day away: nothing more falls due.
    AdvanceClock(600);
    wnx::test::PumpFor(50ms);
    EXPECT_EQ(BoardRequests().size(), 2u);
}

TEST_F(ChallengeControllerTest, AStaleBoardIsAskedForJustOverFiveMinutes)
{
    ChallengeController& controller = BuildAndAwaitBoard(ChallengeOfType("weekly"));
    EXPECT_EQ(controller.GetDaysCount(), 7);
    ASSERT_EQ(BoardRequests().size(), 1u);
    // Without force a board is requested only when it is stale, so this call right after the reply
    // sends nothing.
    controller.TryToRequestCurrentPeriodLeaderboard(false);
    AdvanceClock(300); // exactly five minutes after the reply
    controller.TryToRequestCurrentPeriodLeaderboard(false);
    wnx::test::PumpFor(50ms);
    EXPECT_EQ(BoardRequests().size(), 1u) << "not stale at exactly five minutes";
    // The limit is strict: 300 s is still fresh, and one microsecond more makes the board stale.
    _clockMicros += 1;
    controller.TryToRequestCurrentPeriodLeaderboard(false);
    ASSERT_TRUE(PumpUntil([&] { return BoardRequests().size() == 2 && controller.CurrentLeaderboard().Value(); }));
    // The new reply restarts the five minutes, so the same call sends nothing again.
    controller.TryToRequestCurrentPeriodLeaderboard(false);
    wnx::test::PumpFor(50ms);
    EXPECT_EQ(BoardRequests().size(), 2u) << "fresh again";
}

TEST_F(ChallengeControllerTest, EnterTimesAndTheFriendsBoard)
{
    ChallengeController& controller = BuildAndAwaitBoard(ChallengeOfType("daily"));
    // An enter time younger than a minute is sent a further minute back: 30 s becomes 90 s and 59
    // s becomes 119 s. From 60 s on it is sent unchanged, so the exact minute is the edge between
    // the two.
    const struct {
        const char* name;
        std::chrono::seconds age;
        std::chrono::seconds sentAge; // how old the sent time is
    } cases[] = {{"30 s old", 30s, 90s}, {"59 s old", 59s, 119s}, {"exactly a minute old", 60s, 60s}, {"2 minutes old", 120s, 120s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DateTime entered = Now() - c.age;
        controller.SaveEnterMinigameTime(entered);
        // Counted anew in each round, because a round adds two requests: the player's board and
        // the friends board.
        const std::size_t before = BoardRequests().size();
        // Forced, as the board of the round before is still fresh and would otherwise not be asked
        // for.
        controller.TryToRequestCurrentPeriodLeaderboard(true);
        ASSERT_TRUE(PumpUntil([&] { return BoardRequests().size() == before + 1 && controller.CurrentLeaderboard().Value(); }));
        // Copied into a local because BoardRequests returns a temporary vector and the field is
        // read after this statement.
        const ReceivedRequest board = BoardRequests().back();
        const GraphQlSyntax::Field* leaderboard = LeaderboardField(board);
        ASSERT_NE(leaderboard, nullptr);
        EXPECT_EQ(DateTime::Parse(ArgumentText(*leaderboard, "previousPeriodAt")), Now() - c.sentAge);

        // The friends board sends the time as stored, with the one friends sector.
        controller.RequestCurrentPeriodFriendsLeaderboard();
        EXPECT_EQ(controller.FriendsLeaderboard().Value(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return BoardRequests().size() == before + 2 && controller.FriendsLeaderboard().Value(); }));
        const ReceivedRequest friendsBoard = BoardRequests().back();
        const GraphQlSyntax::Field* friends = LeaderboardField(friendsBoard);
        ASSERT_NE(friends, nullptr);
        EXPECT_EQ(DateTime::Parse(ArgumentText(*friends, "previousPeriodAt")), entered);
        ASSERT_NE(friends->Argument("sectors"), nullptr);
        ASSERT_EQ(friends->Argument("sectors")->list.size(), 1u);
        const GraphQlSyntax::Value& sector = friends->Argument("sectors")->list[0];
        // Checks the number of members as well as the type, so that a bound or label sent by
        // mistake would be noticed.
        ASSERT_EQ(sector.object.size(), 1u) << "only the type is set";
        EXPECT_EQ(sector.Member("type")->text, "FRIENDS");
    }
}

TEST_F(ChallengeControllerTest, AnEarlierRequestAnsweringLateNeverReplacesTheBoardOfALaterOne)
{
    ChallengeController& controller = BuildAndAwaitBoard(ChallengeOfType("daily"));
    // Read before the rows are changed, as it is the leader that the later notification is
    // measured against.
    const int seedLeader = controller.CurrentLeaderboard().Value()->List.at(0).Id;
    std::vector<int> shownLeaders, shownFriends;
    // Makes an observer that notes the leader's id for each board it is given. The nulls from
    // clearing are skipped, and an empty board is noted as 0 so that it still leaves a trace.
    const auto record = [](std::vector<int>& shown) {
        return [&shown](const ChallengeController::LeaderboardPointer& list) {
            if (list)
                shown.push_back(list->List.empty() ? 0 : list->List.front().Id);
        };
    };
    _subscriptions.Add(controller.CurrentLeaderboard().Subscribe(record(shownLeaders)));
    _subscriptions.Add(controller.FriendsLeaderboard().Subscribe(record(shownFriends)));
    // Sets the rows of both boards at once, so the same helper serves both rounds. Different ids
    // for leader and friend show which board a reply came from.
    const auto seed = [&](int leader, int friendId) {
        Server().Control("POST", "leaderboard-rows",
                         {{"type", "daily"},
                          {"rows", Json::array({{{"id", leader}, {"nickname", "Newcomer"}, {"position", 1}, {"totalPoints", 9}}})},
                          {"friendsRows", Json::array({{{"id", friendId}, {"nickname", "Pal"}, {"position", 1}, {"totalPoints", 3}}})}});
    };
    const struct {
        const char* name;
        std::vector<int>* shown;
        std::function<void()> request;
    } cases[] = {
        {"the current board", &shownLeaders, [&] { controller.TryToRequestCurrentPeriodLeaderboard(true); }},
        {"the friends board", &shownFriends, [&] { controller.RequestCurrentPeriodFriendsLeaderboard(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seed(4141, 4242);
        // Drops the board delivered on subscribing and those of an earlier round, leaving only
        // what the two requests below bring.
        c.shown->clear();
        // The first request waits 800 ms before it is run; the one sent after it is answered at
        // once, and then the board changes, so the late reply carries a board of its own.
        Server().Control("POST", "delay", {{"ms", 800}, {"match", "challenge"}});
        const std::size_t before = BoardRequests().size();
        c.request();
        // The delay leaves the server's list of faults once a request has taken it. Sending the
        // second request earlier could let that one take the delay and turn the order round.
        ASSERT_TRUE(PumpUntil([&] { return Server().Control("GET", "faults")["faults"].empty(); }))
            << "the first request never reached the server";
        c.request();
        // The second request has been answered when a board is shown, so the rows can now change
        // without affecting its reply.
        ASSERT_TRUE(PumpUntil([&] { return !c.shown->empty(); }));
        seed(5151, 5252);
        ASSERT_TRUE(PumpUntil([&] { return BoardRequests().size() == before + 2; }));
        // Gives the late reply time to reach the client. If it were accepted, the leaders shown
        // would be 4141 and then 5151 instead of 4141 alone.
        wnx::test::PumpFor(100ms);
        if (c.shown == &shownFriends) {
            EXPECT_EQ(shownFriends, std::vector<int>{4242}) << "the earlier request's reply is dropped";
            continue;
        }
        EXPECT_EQ(shownLeaders, std::vector<int>{4141}) << "the earlier request's reply is dropped";
        // The change is measured from the board the player saw before the first of the two.
        ASSERT_NE(seedLeader, 4141);
        ASSERT_TRUE(controller.LastOnlineNotification());
        EXPECT_EQ(controller.LastOnlineNotification()->MessageType, "ChallengeLeaderChanged{CurrentMinigame}");
        EXPECT_EQ(controller.LastOnlineNotification()->Args.at("USERNAME1"), "Newcomer");
    }
}

TEST_F(ChallengeControllerTest, AFailedRequestLeavesTheBoardEmptyAndIsStamped)
{
    // Set before the controller is built, because the request sent on construction must already
    // meet the failure.
    Server().Control("POST", "fail", {{"mode", "nullMember"}, {"match", "challenge"}, {"count", 5}});
    ChallengeController& controller = Build(ChallengeOfType("daily"));
    ASSERT_TRUE(PumpUntil([&] { return Logged("no leaderboard came for challenge"); }));
    EXPECT_EQ(controller.CurrentLeaderboard().Value(), nullptr);
    EXPECT_EQ(controller.CurrentUserRecord().Value(), nullptr);
    // The count is read here rather than taken to be one, so the check concerns only requests sent
    // after the failure.
    const std::size_t sent = BoardRequests().size();
    // An unforced call right after the failure must stay quiet. If the failed reply left no time
    // stamp, the board would count as stale and be requested again.
    controller.TryToRequestCurrentPeriodLeaderboard(false);
    wnx::test::PumpFor(50ms);
    EXPECT_EQ(BoardRequests().size(), sent) << "the failed reply still counts as received";
}

TEST_F(ChallengeControllerTest, AReplyAfterDisposeChangesNothing)
{
    Server().Control("POST", "delay", {{"ms", 300}, {"match", "challenge"}});
    ChallengeController& controller = Build(ChallengeOfType("daily"));
    // Lets the request go out, so that the disposal falls between the request and its reply. The
    // 600 ms afterwards outlast what remains of the 300 ms delay.
    wnx::test::PumpFor(100ms);
    controller.Dispose();
    wnx::test::PumpFor(600ms);
    EXPECT_TRUE(controller.CurrentLeaderboard().Value() == nullptr);
}

TEST_F(ChallengeControllerTest, AChallengeWithoutPeriodsRequestsNothing)
{
    // Either defect alone must be enough to leave the challenge without periods, so each round
    // breaks one field and keeps the other.
    for (const bool noStart : {true, false}) {
        SCOPED_TRACE(noStart ? "no start point" : "duration 0");
        // A copy, so that the second round starts from the unbroken record.
        Model::Challenge broken = ChallengeOfType("daily");
        if (noStart)
            broken.StartPoint.reset();
        else
            broken.Duration = 0;
        // Cleared so that the message of the first round cannot satisfy the check in the second.
        _log.clear();
        ChallengeController& controller = Build(broken);
        EXPECT_TRUE(Logged("has no start point or no positive duration"));
        EXPECT_EQ(controller.PeriodKey().Value(), "");
        wnx::test::PumpFor(100ms);
        // Moves the clock as well as pumping, since a timer set for a missing period would become
        // due on the clock.
        AdvanceClock(10);
        wnx::test::PumpFor(50ms);
        EXPECT_TRUE(BoardRequests().empty()) << "no timer falls due in a loop";
        // Ends the controller while its challenge, which lives for one round, still exists.
        controller.Dispose();
        _controller.reset();
    }
}

} // namespace
} // namespace Lobby::Logic
