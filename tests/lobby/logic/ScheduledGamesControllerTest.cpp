/*
 * Checks how a list of daily games is filtered by age, altered by override entries, cleared and
 * fetched again, and how long failed fetches wait. The first three tests call static functions
 * with plain values. The others go through a fixture whose Build puts a controller on the test
 * connection, with a server clock started at a chosen time. From there a test feeds the period
 * signal or injects a key, pumps frames until the answer shows in the controller's list, and
 * compares that list with the requests the server received. Controllers must be disposed before
 * their clock and connection go, which TearDown does for the last one built.
 */
#include "lobby/logic/ScheduledGamesController.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/rx/Subject.h"
#include "server/model/RecordsConfiguration.h"
#include "server/protocol/ServerTimeController.h"

#include "tests/server/protocol/ProtocolTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

using Model::Generated::DateTime;
using Model::Generated::ScheduledGame;
using wnx::test::Json;
using wnx::test::PumpUntil;
using namespace std::chrono_literals;

DateTime At(const char* text) { return DateTime::Parse(text).value(); }

// Builds a schedule entry whose minigame has the same id as the day itself, so a test that needs
// to tell the two ids apart has to bring in another minigame, as the override tests do.
ScheduledGame Game(int id, std::string name, std::optional<DateTime> date)
{
    ScheduledGame game;
    game.Id = id;
    game.Minigame.emplace();
    game.Minigame->Id = id;
    // The key is taken from the name before the next line moves the name away; in the other order
    // it could come out as just "Key".
    game.Minigame->Key = name + "Key";
    game.Minigame->Name = std::move(name);
    game.Minigame->Enabled = true;
    game.ScheduledDate = date;
    return game;
}

// Gives the same key rule as Game, but as the JSON text that an override entry carries, so
// "Override0" gets the key "Override0Key".
std::string MinigameJson(int id, const std::string& name)
{
    return Json{{"description", "override"}, {"enabled", true}, {"id", id}, {"key", name + "Key"}, {"name", name}}.dump();
}

// The limit is inclusive: against a shifted time of 03:00 on the 10th, 03:00:00 on the 9th is
// dropped and 03:00:01 is kept.
TEST(ScheduledGamesAgeTest, DaysWellInThePastAreDropped)
{
    // Server time 2024-05-10 10:00 is 03:00 once shifted by -7 hours.
    const DateTime now = At("2024-05-10T10:00:00Z");
    struct Case {
        const char* date;
        bool dropped;
    };
    const Case cases[] = {
        {"2024-05-09T00:00:00Z", true},  // 27 hours older
        {"2024-05-09T04:00:00Z", false}, // 23 hours older
        {"2024-05-10T05:00:00Z", false}, // later than the shifted time
        {"2024-05-09T03:00:00Z", true},  // exactly one day older
        {"2024-05-09T03:00:01Z", false}, // a second short of a day
        {"2024-04-01T00:00:00Z", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScheduledGamesController::IsOutdated(At(c.date), now), c.dropped) << c.date;
    // With no date there is no age to measure, so the game can't become outdated however late the
    // clock is.
    EXPECT_FALSE(ScheduledGamesController::IsOutdated(std::nullopt, now)) << "a game without a date remains";
}

// The delay is 2 to the power of the attempts plus the jitter, limited to 120. Six attempts give
// 64, while seven would give 128 and are cut to 120.
TEST(ScheduledGamesAgeTest, RetryDelaysDoubleUpToTheirCap)
{
    const double expected[] = {1, 2, 4, 8, 16, 32, 64, 120, 120, 120};
    for (int attempts = 0; attempts < 10; ++attempts)
        EXPECT_DOUBLE_EQ(ScheduledGamesController::RetryDelaySeconds(attempts, 0), expected[attempts]) << attempts;
    EXPECT_DOUBLE_EQ(ScheduledGamesController::RetryDelaySeconds(3, 0.99), 8.99);
    // Just below the cap the jitter still counts in full, 64 + 0.99. One attempt later the cap
    // applies to the sum, so jitter can't lift the delay above 120.
    EXPECT_DOUBLE_EQ(ScheduledGamesController::RetryDelaySeconds(6, 0.99), 64.99);
    EXPECT_DOUBLE_EQ(ScheduledGamesController::RetryDelaySeconds(7, 0.5), 120);
    // Two to the power of 100000 is far beyond a double, so the cap has to hold for huge counts as
    // well.
    EXPECT_DOUBLE_EQ(ScheduledGamesController::RetryDelaySeconds(100000, 0.5), 120) << "a long run stays at the cap";
}

TEST(ScheduledGamesAgeTest, OverrideEntriesAreReadAsMinigamesOnly)
{
    const DateTime date = At("2024-05-10T00:00:00Z");
    // The entry's own id 5 differs from the day's id 12 on purpose: the day keeps the id and date
    // passed in, and only the minigame is read from the text.
    const std::optional<ScheduledGame> game = ScheduledGamesController::OverrideGame(12, date, MinigameJson(5, "DunkMaster"));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Id, 12);
    EXPECT_EQ(game->ScheduledDate, date);
    ASSERT_TRUE(game->Minigame);
    EXPECT_EQ(game->Minigame->Name, "DunkMaster");
    EXPECT_EQ(game->Minigame->Id, 5);

    // Text that would change the day's own members if it were pasted into the day's JSON.
    for (const char* bad : {R"({"name": "X"}, "id": 999, "scheduledDate": "2030-01-01")", "not json", "[1, 2]", "null",
                            R"("DunkMaster")", R"({"id": "five"})", ""}) {
        // Each text must give no game at all instead of a partly filled one, including valid JSON
        // that is not an object and an object whose id has the wrong type.
        EXPECT_FALSE(ScheduledGamesController::OverrideGame(12, date, bad)) << bad;
    }
}

// A schedule controller on a live connection; the period signal is the test's own subject, fed
// as the challenges controller feeds it, and the server clock runs on the frames' real time.
class ScheduledGamesControllerTest : public Server::test::ProtocolTest {
protected:
    // The test's subscriptions end first, so disposing the controller can't call back into a
    // test's locals. The controller goes before the base class takes down the connection it was
    // built on. Some tests have already disposed it, so Dispose has to bear a second call.
    void TearDown() override
    {
        _subscriptions.Dispose();
        if (_controller)
            _controller->Dispose();
        _controller.reset();
        ProtocolTest::TearDown();
    }

    // The returned reference lasts until the next Build or TearDown. A second Build replaces the
    // clock before the controller, so a test that builds again disposes the earlier controller
    // first.
    ScheduledGamesController& Build(std::vector<ScheduledGame> games, std::optional<Server::ScheduleOverrideInfo> info,
                                    DateTime now)
    {
        // The clock reads whole microseconds: a real time of 1.5 seconds becomes 1500000. Time
        // thus moves on with the frames from the given start.
        _time = std::make_unique<Server::ServerTimeController>(
            now, [] { return static_cast<std::int64_t>(engine::Time::RealtimeSinceStartup() * 1e6); });
        _controller = std::make_unique<ScheduledGamesController>(*_protocol, _configuration, games, *_time,
                                                                 _periodStarts.AsObservable(), std::move(info));
        return *_controller;
    }

    // The ids come in list order, because the tests check the order of the days as well as which
    // ones remain.
    static std::vector<int> Ids(const ScheduledGamesController& controller)
    {
        std::vector<int> ids;
        for (const auto& game : controller.ScheduledGames())
            ids.push_back(game->Id().Value());
        return ids;
    }
    static std::vector<std::string> Names(const ScheduledGamesController& controller)
    {
        std::vector<std::string> names;
        // A missing name becomes a visible placeholder, so the result keeps one entry for each
        // game and positions still match those of Ids.
        for (const auto& game : controller.ScheduledGames())
            names.push_back(game->Minigame.Name().Value().value_or("<none>"));
        return names;
    }
    // Counts over the whole test, not since the last call, so a test that expects one more request
    // notes the count beforehand.
    std::size_t ScheduleRequests() { return Received("scheduledGames").size(); }

    Model::Generated::Configuration _configuration;
    rx::Subject<std::string> _periodStarts;
    rx::CompositeDisposable _subscriptions;
    std::unique_ptr<Server::ServerTimeController> _time;
    std::unique_ptr<ScheduledGamesController> _controller;
};

TEST_F(ScheduledGamesControllerTest, TheStartUpScheduleKeepsRecentDaysInServerOrder)
{
    // The shifted time is 03:00 on the 10th. "Old" is 27 hours behind it and goes, "Yesterday" is
    // 23 hours behind and stays.
    ScheduledGamesController& controller = Build({Game(1, "Old", At("2024-05-09T00:00:00Z")),
                                                  Game(2, "Yesterday", At("2024-05-09T04:00:00Z")),
                                                  Game(3, "Today", At("2024-05-10T05:00:00Z")), Game(4, "Undated", std::nullopt)},
                                                 std::nullopt, At("2024-05-10T10:00:00Z"));
    EXPECT_EQ(Ids(controller), (std::vector<int>{2, 3, 4}));
    // The current game is the first one left in the list, even when a later entry carries today's
    // date.
    EXPECT_EQ(controller.CurrentMinigameName(), "Yesterday");
    ASSERT_TRUE(controller.GetByID(3));
    EXPECT_EQ(controller.GetByID(3)->Minigame.Name().Value(), "Today");
    EXPECT_FALSE(controller.GetByID(1)) << "a dropped day is not found";
    EXPECT_FALSE(controller.GetByID(99));
}

TEST_F(ScheduledGamesControllerTest, AnEmptyScheduleHasNoCurrentMinigame)
{
    ScheduledGamesController& controller = Build({}, std::nullopt, At("2024-05-10T10:00:00Z"));
    EXPECT_EQ(controller.CurrentMinigameName(), "");
    // Id 0 is what a default-made entry might carry, so this also shows that no such entry is
    // found in an empty list.
    EXPECT_FALSE(controller.GetByID(0));
}

TEST_F(ScheduledGamesControllerTest, AnOverrideOfFiveEntriesReplacesThreeGamesAndAppendsTwo)
{
    Server::ScheduleOverrideInfo info;
    info.UseOverride = true;
    for (int i = 0; i < 5; ++i)
        info.GameOverrides.push_back(MinigameJson(100 + i, "Override" + std::to_string(i)));
    // Entries are matched to days by position. The first three replace the minigames of days 10 to
    // 12, and the other two have no day of their own.
    ScheduledGamesController& controller = Build(
        {Game(10, "A", At("2024-05-10T00:00:00Z")), Game(11, "B", At("2024-05-11T00:00:00Z")),
         Game(12, "C", At("2024-05-12T00:00:00Z"))},
        info, At("2024-05-10T10:00:00Z"));
    // An appended day takes the last server day's id plus one and its date plus one day. Both
    // extras count from the same last day, 12 on 12 May, so both become 13 on 13 May.
    EXPECT_EQ(Ids(controller), (std::vector<int>{10, 11, 12, 13, 13}));
    EXPECT_EQ(Names(controller),
              (std::vector<std::string>{"Override0", "Override1", "Override2", "Override3", "Override4"}));
    const auto& games = controller.ScheduledGames();
    EXPECT_EQ(games[0]->ScheduledDate().Value(), At("2024-05-10T00:00:00Z")) << "the day keeps its date";
    EXPECT_EQ(games[2]->ScheduledDate().Value(), At("2024-05-12T00:00:00Z"));
    EXPECT_EQ(games[3]->ScheduledDate().Value(), At("2024-05-13T00:00:00Z"));
    EXPECT_EQ(games[4]->ScheduledDate().Value(), At("2024-05-13T00:00:00Z"));
    // The minigame's id comes from the override while the day around it keeps id 10.
    EXPECT_EQ(games[0]->Minigame.Id().Value(), 100);
    ASSERT_TRUE(controller.GetByID(13));
    EXPECT_EQ(controller.GetByID(13)->Minigame.Name().Value(), "Override3") << "the first of two with one id";
    EXPECT_EQ(controller.CurrentMinigameName(), "Override0");
}

// The three blocks share one fixture, so the first two dispose their controller before the next
// Build replaces the clock beneath it.
TEST_F(ScheduledGamesControllerTest, OverridesThatDoNotApply)
{
    // Against the shifted time, 03:00 on 10 May, game 20 is 51 hours old and is dropped, while
    // game 21 is 3 hours old and stays.
    const std::vector<ScheduledGame> games = {Game(20, "A", At("2024-05-08T00:00:00Z")),
                                              Game(21, "B", At("2024-05-10T00:00:00Z"))};
    {
        SCOPED_TRACE("UseOverride false");
        Server::ScheduleOverrideInfo off;
        off.GameOverrides = {MinigameJson(1, "X"), MinigameJson(2, "Y"), MinigameJson(3, "Z")};
        ScheduledGamesController& controller = Build(games, off, At("2024-05-10T10:00:00Z"));
        EXPECT_EQ(Names(controller), (std::vector<std::string>{"B"}));
        controller.Dispose();
    }
    {
        SCOPED_TRACE("a dropped day's entry is used by no other day; a bad entry keeps the server's game");
        Server::ScheduleOverrideInfo on;
        on.UseOverride = true;
        // Positions count from the server's full list: "X" belongs to the dropped game 20. Were
        // they counted after the filter, game 21 would wrongly become "X".
        on.GameOverrides = {MinigameJson(1, "X"), "{broken", R"({"name": "Z"}, "id": 7)"};
        ScheduledGamesController& controller = Build(games, on, At("2024-05-10T10:00:00Z"));
        EXPECT_EQ(Names(controller), (std::vector<std::string>{"B"})) << "the bad third entry appends nothing";
        EXPECT_EQ(Ids(controller), (std::vector<int>{21}));
        controller.Dispose();
    }
    {
        SCOPED_TRACE("nothing is appended to an empty schedule");
        Server::ScheduleOverrideInfo on;
        on.UseOverride = true;
        on.GameOverrides = {MinigameJson(1, "X")};
        ScheduledGamesController& controller = Build({}, on, At("2024-05-10T10:00:00Z"));
        // Appended days get their id and date from the last server day, and here there is none to
        // count from.
        EXPECT_TRUE(controller.ScheduledGames().IsEmpty());
    }
}

TEST_F(ScheduledGamesControllerTest, ANewDailyPeriodRefreshesTheScheduleFromTheServer)
{
    // Game and clock share the real current time, so the game lies seven hours after the shifted
    // time and is kept at the start.
    const DateTime now = DateTime::FromUnixSeconds(std::time(nullptr));
    ScheduledGamesController& controller = Build({Game(1, "Start", now)}, std::nullopt, now);
    // Records the size of each published list. The result 0, 7 shows that subscribing does not
    // replay the starting list of one game; the 0 is the clearing.
    std::vector<int> published;
    controller.OnListUpdated()
        .Subscribe([&](const ScheduledGamesController::ScheduledGameCollection* list) { published.push_back(list->Count()); })
        .AddTo(_subscriptions);

    _periodStarts.OnNext("weekly");
    _periodStarts.OnNext("monthly");
    // A request sent by mistake needs time to arrive, otherwise the count of zero would prove
    // nothing.
    wnx::test::PumpFor(100ms);
    EXPECT_EQ(ScheduleRequests(), 0u) << "only a daily period refreshes";
    EXPECT_EQ(controller.CurrentMinigameName(), "Start");

    _periodStarts.OnNext("daily");
    // No frame has run since the signal, so the list must be cleared within the signal itself and
    // not when the answer comes.
    EXPECT_TRUE(controller.ScheduledGames().IsEmpty()) << "cleared while the server answers";
    EXPECT_EQ(controller.CurrentMinigameName(), "");
    ASSERT_TRUE(PumpUntil([&] { return controller.ScheduledGames().Count() == 7; }));
    const Server::test::ReceivedRequest request = ReceivedOnce("scheduledGames");
    EXPECT_EQ(Server::test::ArgumentText(request.Root(), "limit"), "7");
    EXPECT_EQ(published, (std::vector<int>{0, 7}));
    // The server's seed names today's game by the day number.
    const Json days = request.Reply["data"]["scheduledGames"];
    // The expected name is taken from the recorded reply, so the test holds on whatever day it
    // runs.
    EXPECT_EQ(controller.CurrentMinigameName(), days[0]["minigame"]["name"].get<std::string>());
    EXPECT_EQ(controller.ReconnectAttempts(), 0);
}

TEST_F(ScheduledGamesControllerTest, KeyRRefreshesTheSchedule)
{
    const DateTime now = DateTime::FromUnixSeconds(std::time(nullptr));
    ScheduledGamesController& controller = Build({Game(1, "Start", now)}, std::nullopt, now);
    engine::Input::Inject(engine::InputEvent::KeyDown(engine::KeyCode::R));
    ASSERT_TRUE(PumpUntil([&] { return controller.ScheduledGames().Count() == 7; }));
    EXPECT_EQ(ScheduleRequests(), 1u);
    // The key is released before it is pressed again, so the second press is a new one and the
    // missing request can only be due to the disposal.
    engine::Input::Inject(engine::InputEvent::KeyUp(engine::KeyCode::R));
    wnx::test::PumpFor(20ms);
    controller.Dispose();
    engine::Input::Inject(engine::InputEvent::KeyDown(engine::KeyCode::R));
    wnx::test::PumpFor(100ms);
    EXPECT_EQ(ScheduleRequests(), 1u) << "a disposed controller hears no key";
}

TEST_F(ScheduledGamesControllerTest, FailedRefreshesWaitLongerEachTime)
{
    // A fixed seed makes the jitter of the retries the same in every run.
    engine::Random::InitState(7);
    // An answer without games counts as a failed refresh, which is how the attempts rise here
    // while the connection itself keeps working.
    Server().Control("POST", "schedule", {{"games", Json::array()}});
    const DateTime now = DateTime::FromUnixSeconds(std::time(nullptr));
    ScheduledGamesController& controller = Build({Game(1, "Start", now)}, std::nullopt, now);
    _periodStarts.OnNext("daily");
    ASSERT_TRUE(PumpUntil([&] { return controller.ReconnectAttempts() == 1; }));
    // Each retry comes after 2^n seconds plus less than one second of jitter.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        SCOPED_TRACE(attempt);
        // Attempt 1 waits from 1 to just under 2 seconds: at 0.95 nothing may have been sent, and
        // 1.1 later, at 2.05, the request is due. Attempt 5 has a base of 16, so the two looks
        // come at 15.95 and 17.05.
        const double base = ScheduledGamesController::RetryDelaySeconds(attempt - 1, 0);
        const std::size_t before = ScheduleRequests();
        wnx::test::Advance(base - 0.05);
        wnx::test::PumpFor(20ms);
        EXPECT_EQ(ScheduleRequests(), before) << "too early";
        // The switch comes after the early check and before the clock passes the delay, so exactly
        // the fifth retry meets a full schedule.
        if (attempt == 5) // the last retry finds the schedule again
            Server().Control("POST", "schedule", {{"games", nullptr}});
        wnx::test::Advance(1.1);
        ASSERT_TRUE(PumpUntil([&] { return ScheduleRequests() == before + 1; }));
        // The next delay starts once this failure has been counted, so the clock must not be
        // advanced before that.
        if (attempt < 5) {
            ASSERT_TRUE(PumpUntil([&] { return controller.ReconnectAttempts() == attempt + 1; }));
        }
    }
    ASSERT_TRUE(PumpUntil([&] { return controller.ScheduledGames().Count() == 7; }));
    EXPECT_EQ(controller.ReconnectAttempts(), 5) << "never reset";
    // Because the count stays at 5 after the success, the next failure would wait at least 2 to
    // the power of 5, or 32 seconds.
    EXPECT_GE(ScheduledGamesController::RetryDelaySeconds(controller.ReconnectAttempts(), 0), 32);
}

} // namespace
} // namespace Lobby::Logic
