/*
 * Runs a NetworkConnection against a test server that is told over Control() to stall, refuse,
 * delay, fail or cut. A test sets its fault first, then connects or queries, because the fault has
 * to be waiting when the traffic arrives. Engine time is moved with Advance, while PumpFor and
 * PumpUntil keep frames running until real network traffic has taken effect. Outcomes are read
 * from three places: the Result of a query, the codes published into _errors, and the connected or
 * disconnected flags in _services.connectionEvents. In _errors, -1 stands for the no-error state,
 * so a failure shows up as its code followed by another -1.
 */
#include "server/connection/NetworkConnection.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "server/connection/ConnectionLog.h"
#include "server/connection/SharedHttpClient.h"
#include "tests/server/connection/ConnectionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Lobby::Server {
namespace {

using namespace Lobby::Server::test;
using wnx::test::Advance;
using wnx::test::PumpFor;
using wnx::test::PumpUntil;
using Result = TimeResult;

// The state the tests share (_services, _settings, _info, _errors, _errorLines, _lifetime) is
// inherited. Changes to _settings and _info are made before Connect(), so that the new connection
// starts with them.
class NetworkConnectionTest : public ConnectionTest {
protected:
    NetworkConnectionTest() : ConnectionTest("queue-device") {}

    // Matches a whole logged line, not a part of one. A line that contains a measured time needs
    // its own search, as in the 408 test.
    bool Logged(std::string_view line) const
    {
        return std::find(_errorLines.begin(), _errorLines.end(), line) != _errorLines.end();
    }
};

// Two conditions hold a request back, one after the other: first the socket must be open, then the
// game must not be paused. The test lifts them separately and checks after each that nothing has
// reached the server.
TEST_F(NetworkConnectionTest, RequestsWaitForAnOpenSocketAndAnUnpausedGame)
{
    // The first upgrade is held and then dropped: the socket is connecting, then closed.
    Server().Control("POST", "stall-sockets", {{"holdMs", 300}});
    auto connection = Connect();
    engine::Task<Result> first = Query(*connection);
    engine::Task<Result> second = Query(*connection);
    ASSERT_TRUE(PumpUntil([&] { return connection->IsReconnectScheduled(); }));
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_EQ(connection->QueuedCount(), 0u) << "waiting for the socket, not yet queued";
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(_services.connectionEvents.front(), false);

    // The pause begins only after the reconnect was scheduled, so the socket still opens. From
    // here on the pause is the one thing holding the requests back.
    _services.paused = true;
    Advance(connection->LastReconnectDelay());
    ASSERT_TRUE(PumpUntil([&] { return connection->IsWebsocketConnected(); })) << "the attempt was scheduled before the pause";
    PumpFor(std::chrono::milliseconds(150));
    EXPECT_FALSE(first.IsCompleted()) << "nothing runs while the game is paused";
    EXPECT_EQ(Requests(), 0u);

    _services.paused = false;
    const Result a = Answer(first);
    const Result b = Answer(second);
    EXPECT_FALSE(a.Error);
    EXPECT_TRUE(a.Value);
    EXPECT_FALSE(b.Error);
    EXPECT_EQ(Requests(), 2u);
    EXPECT_EQ(_services.connectionEvents.back(), true);
    // The two requests were only delayed, so no failure was published: the single -1 is the
    // initial state.
    EXPECT_EQ(_errors, std::vector<std::int64_t>{-1});
}

// Steps the engine by hand instead of using PumpUntil, because both limits have to be checked
// after each single frame.
TEST_F(NetworkConnectionTest, RunsOneRequestAtATimeAndStartsAtMostOnePerFrame)
{
    auto connection = ConnectAndWaitForOpen();
    auto client = SharedHttpClient::Get();
    std::vector<engine::Task<Result>> tasks;
    for (int i = 0; i < 4; ++i)
        tasks.push_back(Query(*connection));
    EXPECT_EQ(connection->QueuedCount(), 4u) << "the socket is open: queued at once";
    EXPECT_FALSE(connection->IsRequestRunning());

    std::size_t queued = connection->QueuedCount();
    // A limit in real time, so that a request that never completes fails the test instead of
    // hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::all_of(tasks.begin(), tasks.end(), [](const auto& t) { return t.IsCompleted(); })) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        engine::Engine::Step(0.001f, 0.001);
        EXPECT_LE(client->PendingCount(), 1u);
        // The 1 is added on the left because the counts are unsigned and a subtraction could wrap.
        // Going from 4 to 3 gives 3 + 1 >= 4 and passes; going from 4 to 2 gives 2 + 1 >= 4 and
        // fails.
        EXPECT_GE(connection->QueuedCount() + 1, queued) << "at most one started per frame";
        queued = connection->QueuedCount();
        // Frames advance engine time by a millisecond each, but the replies come over a real
        // connection and need some real time to arrive.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (const auto& task : tasks)
        EXPECT_FALSE(task.Result().Error);
    EXPECT_EQ(Requests(), 4u);
}

// Covers both sides of the limit of three tries: with two injected failures the third try
// succeeds, with three the query fails. Failed tries that are followed by a success are not
// published.
TEST_F(NetworkConnectionTest, TriesThreeTimesThenReportsTheNetworkError)
{
    auto connection = ConnectAndWaitForOpen();

    Server().Control("POST", "fail", {{"mode", "http500"}, {"count", 2}});
    const Result recovered = Answer(Query(*connection));
    EXPECT_FALSE(recovered.Error) << "the third try succeeded";
    EXPECT_EQ(Requests(), 3u);
    EXPECT_EQ(_errors, std::vector<std::int64_t>{-1});

    // Starts the request count again, so that the three tries below are not added to the three
    // above. _errors belongs to the test and keeps its first -1.
    Server().Control("POST", "reset", {});
    Server().Control("POST", "fail", {{"mode", "http500"}, {"count", 3}, {"code", 503}});
    const Result failed = Answer(Query(*connection));
    EXPECT_TRUE(failed.Error);
    // The 503 travels in ErrorCode, while Errors stays empty because the reply carried no list of
    // GraphQL errors. That difference decides what is published: 0 here, the server's own code in
    // the next test.
    EXPECT_FALSE(failed.Errors);
    EXPECT_EQ(failed.ErrorCode, 503);
    EXPECT_EQ(Requests(), 3u);
    // A failure without a server code: reported as 0, reset at once, and no reconnect.
    EXPECT_EQ(_errors, (std::vector<std::int64_t>{-1, 0, -1}));
    EXPECT_EQ(_services.Count(false), 0);
    EXPECT_FALSE(connection->IsReconnectScheduled());
    EXPECT_EQ(connection->NetworkError().Value(), HttpTransport::Error::NoError());
}

// The counterpart of the plain HTTP failure: when the reply lists GraphQL errors, the code of the
// error is published and a reconnect is requested, even though the socket itself is healthy.
TEST_F(NetworkConnectionTest, AServerErrorCodeIsLoggedResetAndRequestsAReconnect)
{
    auto connection = ConnectAndWaitForOpen();
    // A count of 3 uses up all the tries of one query. With 2 the last try would succeed and
    // nothing would be reported.
    Server().Control("POST", "fail", {{"mode", "graphqlErrors"}, {"count", 3}, {"code", 401}, {"message", "who are you"}});
    const Result failed = Answer(Query(*connection));
    EXPECT_TRUE(failed.Error);
    ASSERT_TRUE(failed.Errors);
    EXPECT_EQ(failed.Errors->back().Code, 401);
    EXPECT_EQ(Requests(), 3u);
    EXPECT_EQ(_errors, (std::vector<std::int64_t>{-1, 401, -1}));
    EXPECT_EQ(connection->NetworkError().Value(), HttpTransport::Error::NoError());
    EXPECT_GE(_services.Count(false), 1) << "the reconnect was asked for (the open socket then reports connected again)";
    EXPECT_TRUE(connection->IsReconnectScheduled());
    EXPECT_EQ(connection->Socket()->SocketState(), SocketState::Open) << "an open socket stays open";
    // The log lines exist only while ConnectionLog is enabled, so they are checked only then.
    if (ConnectionLog::IsEnabled()) {
        EXPECT_TRUE(Logged("HandleNetworkError: "));
        for (const char* line : {"****Error Details******", "Error:  who are you:(401)", "      Details:", "      code:injected",
                                 "*****End Error Details*****"})
            EXPECT_TRUE(Logged(line)) << line;
    }
    // The scheduled attempt finds the socket open and leaves it alone.
    const std::size_t attempts = Server().Log("socket-attempts").size();
    // Makes the scheduled attempt due. The pumping after it gives an unwanted new socket the time
    // to show up in the server's log of attempts.
    Advance(connection->LastReconnectDelay());
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(connection->IsWebsocketConnected());
    EXPECT_EQ(Server().Log("socket-attempts").size(), attempts);
}

// Each failing reply holds two errors, 500 first and 401 last. Both stay in Errors in that order,
// but only the 401 reaches _errors.
TEST_F(NetworkConnectionTest, OfSeveralErrorsInTheLastReplyTheLastOneIsReported)
{
    auto connection = ConnectAndWaitForOpen();
    Server().Control("POST", "fail", {{"mode", "graphqlErrors"}, {"count", 3}, {"firstCode", 500}, {"code", 401}});
    const Result failed = Answer(Query(*connection));
    ASSERT_TRUE(failed.Errors);
    ASSERT_EQ(failed.Errors->size(), 2u);
    EXPECT_EQ(failed.Errors->front().Code, 500);
    EXPECT_EQ(_errors, (std::vector<std::int64_t>{-1, 401, -1}));
}

// The callback is how the connection tells its owner that a request is stuck; here it cancels the
// token that the requests share. That aborts the running transfer, and a later request with the
// same token is answered without being sent.
TEST_F(NetworkConnectionTest, AStuckRequestCancelsTheSharedTokenAndLaterJobsEndAtOnce)
{
    auto connection = ConnectAndWaitForOpen();
    engine::CancellationTokenSource context;
    int stuck = 0;
    connection->SetCancellationCallback([&] {
        ++stuck;
        context.Cancel();
    });
    Server().Control("POST", "delay", {{"ms", 20000}});
    engine::Task<Result> slow = Query(*connection, context.Token());
    // The request must be running before time is moved, so that the whole 29 s and the last second
    // count towards its 30 s.
    ASSERT_TRUE(PumpUntil([&] { return connection->IsRequestRunning(); }));
    Advance(29.0);
    EXPECT_EQ(stuck, 0);
    Advance(1.0);
    EXPECT_EQ(stuck, 1);
    const Result cancelled = Answer(slow);
    EXPECT_TRUE(cancelled.Error);
    EXPECT_FALSE(cancelled.Errors);
    // A cancelled request carries no server code, so its result and the published error both show
    // 0.
    EXPECT_EQ(cancelled.ErrorCode, 0);
    EXPECT_EQ(SharedHttpClient::Get()->PendingCount(), 0u) << "the transfer was aborted";
    EXPECT_EQ(_errors, (std::vector<std::int64_t>{-1, 0, -1}));

    // The token stays cancelled, so this query ends with an error right away although the
    // connection is still usable.
    engine::Task<Result> later = Query(*connection, context.Token());
    const Result early = Answer(later);
    EXPECT_TRUE(early.Error);
    EXPECT_EQ(early.ErrorCode, 0);
    EXPECT_EQ(SharedHttpClient::Get()->PendingCount(), 0u) << "nothing was sent";
}

// If the callback does not cancel, the request keeps running and the thirty seconds are counted
// again from the report, not reported anew in each later frame.
TEST_F(NetworkConnectionTest, AStuckRequestThatRunsOnIsReportedAgainOnlyAfterAnotherThirtySeconds)
{
    auto connection = ConnectAndWaitForOpen();
    int stuck = 0;
    connection->SetCancellationCallback([&] { ++stuck; }); // does not cancel anything
    // The 20 s pass in the server's real time, whereas Advance moves engine time. That is how the
    // request can be 60 s old for the connection and still be unanswered.
    Server().Control("POST", "delay", {{"ms", 20000}});
    engine::Task<Result> slow = Query(*connection);
    ASSERT_TRUE(PumpUntil([&] { return connection->IsRequestRunning(); }));
    Advance(30.0);
    ASSERT_EQ(stuck, 1);
    // 116 frames of 0.25 s make 29 s, which puts the clock at 59 s, one second short of the second
    // report.
    for (int frame = 0; frame < 116; ++frame)
        Advance(0.25);
    EXPECT_EQ(stuck, 1) << "29 s of frames after the report";
    // A little over the second: the clock is a sum of frame times, rounded at every frame.
    Advance(1.01);
    EXPECT_EQ(stuck, 2);
    EXPECT_TRUE(connection->IsRequestRunning());
    // Ends the request that is still held, so the test does not have to wait for the server's
    // delay.
    connection->Dispose();
    EXPECT_TRUE(Answer(slow).Error);
}

// A socket that neither opens nor fails would keep requests waiting, so 30 s of connecting counts
// as a failure with code 408. The socket is dropped and the usual reconnect is scheduled.
TEST_F(NetworkConnectionTest, ASocketConnectingForThirtySecondsGives408AndIsReplaced)
{
    Server().Control("POST", "stall-sockets", {{"holdMs", 60000}});
    auto connection = Connect();
    // Gives the upgrade time to reach the server, so that the socket is really connecting when the
    // clock starts to move.
    PumpFor(std::chrono::milliseconds(100));
    ASSERT_EQ(connection->Socket()->SocketState(), SocketState::Connecting);
    Advance(29.0);
    EXPECT_TRUE(_services.connectionEvents.empty());
    Advance(1.0);
    EXPECT_EQ(connection->Socket()->SocketState(), SocketState::Closed) << "dropped";
    EXPECT_EQ(_services.connectionEvents, std::vector<bool>{false});
    EXPECT_TRUE(connection->IsReconnectScheduled());
    if (ConnectionLog::IsEnabled()) {
        // The message contains the measured seconds, which may have decimals after the 30.
        // Therefore only the beginning and the closing code are compared.
        EXPECT_TRUE(std::any_of(_errorLines.begin(), _errorLines.end(), [](const std::string& line) {
            return line.rfind("Error:  Websocket took too long to connect, reconnecting: 30", 0) == 0
                && line.find("s:(408)") != std::string::npos;
        }));
    }
    Advance(connection->LastReconnectDelay());
    // The server held just the first upgrade, so the replacement socket can open.
    ASSERT_TRUE(PumpUntil([&] { return connection->IsWebsocketConnected(); }));
    EXPECT_EQ(_services.connectionEvents.back(), true);
    // Every subscriber hears the error, then its reset.
    EXPECT_EQ(_errors, (std::vector<std::int64_t>{-1, 408, -1}));
}

// Nine refusals walk through the whole series: the delay doubles from 1 to 64, the next value
// would be 128 and is cut to 120, and the ninth stays there.
TEST_F(NetworkConnectionTest, ReconnectsWithADoublingDelayCappedAtTwoMinutes)
{
    Server().Control("POST", "refuse-sockets", {{"count", 9}, {"status", 503}});
    auto connection = Connect();
    std::vector<double> delays;
    for (int attempt = 0; attempt < 9; ++attempt) {
        ASSERT_TRUE(PumpUntil([&] { return connection->IsReconnectScheduled(); })) << attempt;
        delays.push_back(connection->LastReconnectDelay());
        EXPECT_EQ(connection->ReconnectAttempts(), attempt + 1);
        // One attempt at a time however many closed frames pass.
        for (int frame = 0; frame < 5; ++frame)
            engine::Engine::Step(0.f, 0.0);
        EXPECT_EQ(connection->ReconnectAttempts(), attempt + 1);
        // The frame that scheduled it may count towards the delay (at most one pump frame).
        Advance(delays.back() * 0.9);
        EXPECT_TRUE(connection->IsReconnectScheduled());
        // Goes just past the rest of the delay. For a delay of 2 s the two steps are 1.8 s and
        // 0.21 s, 2.01 s together, so rounding cannot leave the attempt undone.
        Advance(delays.back() * 0.1 + 0.01);
        EXPECT_FALSE(connection->IsReconnectScheduled()) << "the attempt ran";
    }
    EXPECT_EQ(delays, (std::vector<double>{1, 2, 4, 8, 16, 32, 64, 120, 120}));
    ASSERT_TRUE(PumpUntil([&] { return connection->IsWebsocketConnected(); }));
    PumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(connection->ReconnectAttempts(), 0) << "counted afresh once open";
    // Nine refused attempts and the tenth, which was accepted.
    EXPECT_EQ(Server().Log("socket-attempts").size(), 10u);
    EXPECT_GE(_services.Count(false), 9);
    EXPECT_EQ(_services.connectionEvents.back(), true);

    // The fraction of a second comes from the random source.
    NetworkConnection::Settings settings;
    // The whole numbers above need a fixed source that yields 0. Fresh settings have no source
    // set, and then the engine's random stream is used.
    EXPECT_FALSE(settings.RandomHundredths) << "random by default";
}

// The hundredths are added after the doubling and are not doubled themselves: 50 gives 1 + 0.5 =
// 1.5 and then 2 + 0.5 = 2.5, where doubling the sum would give 3.
TEST_F(NetworkConnectionTest, TheRandomHundredthsAreAddedToEachReconnectDelay)
{
    const struct {
        int hundredths;
        double first;
        double second;
    } cases[] = {{50, 1.5, 2.5}, {99, 1.99, 2.99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hundredths);
        // Each case needs a server without leftovers from the previous one, and the refusals are
        // set again after the reset because it comes first.
        Server().Control("POST", "reset", {});
        Server().Control("POST", "refuse-sockets", {{"count", 2}, {"status", 503}});
        _settings.RandomHundredths = [&c] { return c.hundredths; };
        auto connection = Connect();
        std::vector<double> delays;
        for (int attempt = 0; attempt < 2; ++attempt) {
            ASSERT_TRUE(PumpUntil([&] { return connection->IsReconnectScheduled(); })) << attempt;
            delays.push_back(connection->LastReconnectDelay());
            Advance(delays.back() + 0.01);
        }
        EXPECT_NEAR(delays[0], c.first, 1e-9);
        EXPECT_NEAR(delays[1], c.second, 1e-9);
    }
}

// Draws the expected number, then seeds again with the same value so that the connection draws it
// once more. Nothing else may draw from the stream between the second seeding and the scheduling.
// A draw of 37, for example, would give a delay of 1.37 s.
TEST_F(NetworkConnectionTest, WithoutARandomSourceTheHundredthsComeFromTheEnginesSeededStream)
{
    engine::Random::InitState(43);
    const int expected = engine::Random::Range(0, 100);
    Server().Control("POST", "refuse-sockets", {{"count", 1}, {"status", 503}});
    _settings.RandomHundredths = nullptr;
    engine::Random::InitState(43);
    auto connection = Connect();
    ASSERT_TRUE(PumpUntil([&] { return connection->IsReconnectScheduled(); }));
    EXPECT_NEAR(connection->LastReconnectDelay(), 1.0 + expected / 100.0, 1e-9);
}

// Follows two subscriptions and three rewards across a dropped socket: one reward before the cut,
// one during it and one after it. Each must arrive once and in order, and the subscriptions must
// be registered on the new socket without the caller subscribing again.
TEST_F(NetworkConnectionTest, AfterTheServerClosesEverySocketSubscriptionsComeBackAndNothingIsLost)
{
    auto connection = ConnectAndWaitForOpen();
    std::vector<std::string> sources;
    connection->Subscribe(NewRewardSubscription())
        .Subscribe([&](const INetworkConnection::SocketEvent& e) {
            // An event without a reward or source is recorded as "?", so it spoils the comparison
            // at the end instead of dereferencing something empty.
            sources.push_back(e.Reward && e.Reward->Source ? *e.Reward->Source : "?");
        })
        .AddTo(_lifetime);
    connection->Subscribe(LaunchTimerSubscription()).Subscribe([](const INetworkConnection::SocketEvent&) {}).AddTo(_lifetime);
    auto fields = [&] { return OpenSocketFields(Server()); };
    // One inner list per open socket: the expected value means exactly one socket carrying both
    // fields. Waiting for it keeps the reward from being granted before the server knows the
    // subscription.
    ASSERT_TRUE(PumpUntil([&] { return fields() == std::vector<std::vector<std::string>>{{"newReward", "launchTimer"}}; }));
    Server().Control("POST", "reward", {{"source", "manual"}, {"balance", {{"ticket", 1}}}});
    ASSERT_TRUE(PumpUntil([&] { return sources.size() == 1; }));
    // The acknowledgement must reach the server before the cut, or the reward is rightly sent again.
    const auto allAcknowledged = [&] {
        const Json reply = Server().Control("GET", "players");
        for (const Json& player : reply["players"])
            if (!player["unconfirmedEvents"].empty())
                return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil(allAcknowledged));

    EXPECT_EQ(Server().Control("POST", "close-sockets", {{"mode", "drop"}})["closed"], 1);
    ASSERT_TRUE(PumpUntil([&] { return connection->IsReconnectScheduled(); }));
    EXPECT_EQ(connection->LastReconnectDelay(), 1.0);
    EXPECT_EQ(_services.connectionEvents.back(), false);
    // Granted while the socket is down: held by the server until acknowledged.
    Server().Control("POST", "reward", {{"source", "daily_gold"}, {"balance", {{"spin", 1}}}});
    Advance(1.0);
    ASSERT_TRUE(PumpUntil([&] { return fields() == std::vector<std::vector<std::string>>{{"newReward", "launchTimer"}}; }));
    // Waits for at least two, not exactly two, so that a reward delivered twice ends the wait and
    // is then caught by the comparison of sources.
    ASSERT_TRUE(PumpUntil([&] { return sources.size() >= 2; }));
    Server().Control("POST", "reward", {{"source", "ftue"}, {"balance", {{"ticket", 2}}}});
    ASSERT_TRUE(PumpUntil([&] { return sources.size() >= 3; }));
    EXPECT_EQ(sources, (std::vector<std::string>{"manual", "daily_gold", "ftue"}));
    EXPECT_EQ(_services.connectionEvents.back(), true);
    EXPECT_TRUE(PumpUntil(allAcknowledged)) << "every event was acknowledged";
}

// Of the three queries one is running and the others wait behind it; a fourth is made after
// disposal. All of them must get a result with an error and code 0, since a caller left without an
// answer would wait forever.
TEST_F(NetworkConnectionTest, DisposalAnswersEveryWaitingQueuedAndRunningRequest)
{
    auto connection = ConnectAndWaitForOpen();
    Server().Control("POST", "delay", {{"ms", 20000}});
    std::vector<engine::Task<Result>> tasks;
    for (int i = 0; i < 3; ++i)
        tasks.push_back(Query(*connection));
    ASSERT_TRUE(PumpUntil([&] { return connection->IsRequestRunning(); }));
    bool completed = false;
    connection->NetworkError().Subscribe([](const HttpTransport::Error&) {}, [&] { completed = true; }).AddTo(_lifetime);
    connection->Dispose();
    // Checked without pumping a frame: the error stream completes within Dispose itself.
    EXPECT_TRUE(completed);
    tasks.push_back(Query(*connection));
    for (const auto& task : tasks) {
        const Result result = Answer(task);
        EXPECT_TRUE(result.Error);
        EXPECT_EQ(result.ErrorCode, 0);
    }
    EXPECT_EQ(connection->QueuedCount(), 0u);
    EXPECT_EQ(SharedHttpClient::Get()->PendingCount(), 0u);
    EXPECT_TRUE(PumpUntil([&] { return OpenSocketFields(Server()).empty(); }));
}

// With no address there is no socket to wait for, so a query fails with code 0 and never reaches
// the server. A subscription behaves differently: it neither delivers nor ends.
TEST_F(NetworkConnectionTest, WithoutASocketAddressRequestsFailInsteadOfWaitingForever)
{
    _info.WebSocketUrl.clear();
    auto connection = Connect();
    EXPECT_EQ(connection->Socket(), nullptr);
    const Result result = Answer(Query(*connection));
    EXPECT_TRUE(result.Error);
    EXPECT_EQ(result.ErrorCode, 0);
    EXPECT_EQ(Requests(), 0u);
    bool ended = false;
    connection->Subscribe(NewRewardSubscription())
        .Subscribe([](const INetworkConnection::SocketEvent&) {}, [&] { ended = true; })
        .AddTo(_lifetime);
    EXPECT_FALSE(ended) << "a stream that stays silent";
}

// Mixes faults that overlap and checks only what must hold whatever the timing: each query is
// answered, the queue is empty, the error is reset and both rewards arrive.
TEST_F(NetworkConnectionTest, AFaultRunEndsWithEveryCallerAnsweredAndTheQueueEmpty)
{
    _settings.MaxReconnectDelay = 0.05;
    // Short limits keep the run brief. A reply delayed by 1000 ms runs past this time-out, one
    // delayed by 200 ms does not, so the table contains both kinds.
    _settings.RequestTimeout = std::chrono::milliseconds(400);
    auto connection = ConnectAndWaitForOpen();
    std::vector<std::string> sources;
    connection->Subscribe(NewRewardSubscription())
        .Subscribe([&](const INetworkConnection::SocketEvent& e) { sources.push_back(e.Reward ? *e.Reward->Source : "?"); })
        .AddTo(_lifetime);

    struct Step {
        const char* route;
        Json body;
    };
    const Step faults[] = {
        {"fail", {{"mode", "http500"}, {"count", 4}, {"code", 502}}},
        {"reward", {{"source", "manual"}, {"balance", {{"ticket", 1}}}}},
        {"fail", {{"mode", "malformedJson"}, {"count", 3}}},
        {"close-sockets", {{"mode", "drop"}}},
        {"delay", {{"ms", 1000}, {"count", 2}}},
        {"fail", {{"mode", "truncated"}, {"count", 2}}},
        {"refuse-sockets", {{"count", 2}}},
        {"close-sockets", {{"mode", "close"}, {"code", 4000}}},
        {"reward", {{"source", "ftue"}, {"balance", {{"spin", 1}}}}},
        {"fail", {{"mode", "graphqlErrors"}, {"count", 3}, {"code", 500}}},
        {"delay", {{"ms", 200}, {"count", 5}}},
    };
    std::vector<engine::Task<Result>> tasks;
    // Eleven steps with three queries each make 33 tasks. The 60 ms of pumping is shorter than
    // many of the faults last, so the next step usually begins while the previous one is still
    // having an effect.
    for (const Step& step : faults) {
        Server().Control("POST", step.route, step.body);
        for (int i = 0; i < 3; ++i)
            tasks.push_back(Query(*connection));
        PumpFor(std::chrono::milliseconds(60));
    }
    const bool allAnswered = PumpUntil(
        [&] { return std::all_of(tasks.begin(), tasks.end(), [](const auto& t) { return t.IsCompleted(); }); },
        std::chrono::seconds(30));
    ASSERT_TRUE(allAnswered);
    int succeeded = 0;
    for (const auto& task : tasks) {
        // Failures are delivered inside the Result; the task itself must not end by exception or
        // cancellation.
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        succeeded += !task.Result().Error;
    }
    // How many queries succeed depends on which of them meet a fault, so only a lower bound can be
    // checked.
    EXPECT_GT(succeeded, 0);
    EXPECT_EQ(connection->QueuedCount(), 0u);
    EXPECT_FALSE(connection->IsRequestRunning());
    EXPECT_EQ(connection->NetworkError().Value(), HttpTransport::Error::NoError());

    // The connection is whole again: subscriptions, events and requests all work.
    Server().Control("DELETE", "faults");
    // Two rewards were granted during the run, with sockets cut in between. Exactly two entries
    // means that none was lost or delivered twice.
    ASSERT_TRUE(PumpUntil([&] { return connection->IsWebsocketConnected() && sources.size() == 2; }, std::chrono::seconds(15)));
    EXPECT_EQ(sources, (std::vector<std::string>{"manual", "ftue"}));
    EXPECT_FALSE(Answer(Query(*connection)).Error);
}

} // namespace
} // namespace Lobby::Server
