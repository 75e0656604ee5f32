// The connection against a server that misbehaves: lost replies of mutations, server errors
// with the socket open, time spent away, deep frames, channels that never join, many bad
// members in one reply, and server text that tries to begin log lines of its own.

#include "server/connection/NetworkConnection.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "server/connection/ConnectionLog.h"
#include "server/connection/PhoenixSocket.h"
#include "server/connection/SharedHttpClient.h"
#include "server/connection/WebSocketAdapter.h"
#include "tests/server/connection/ConnectionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Lobby::Server {
namespace {

using namespace Lobby::Server::test;
using wnx::test::Advance;
using wnx::test::PumpFor;
using wnx::test::PumpUntil;
using JsonResult = HttpTransport::Result<Model::JsonValue>;

// The fixture adds one mutation that changes something countable and a way to read the count from
// the server itself. A test can so compare what the connection reports with what the server really
// applied.
class HardeningTest : public ConnectionTest {
protected:
    HardeningTest() : ConnectionTest("hardening-device") {}

    static engine::Task<JsonResult> SpendOneTicket(NetworkConnection& connection)
    {
        Model::BalanceParams ticket;
        ticket.Ticket = 1;
        Model::RootMutationTypeQueryBuilder builder;
        builder.WithReduceBalance(ticket);
        return connection.PerformTypedMutation<Model::JsonValue>(builder, {});
    }
    std::int64_t Tickets()
    {
        // The reply is kept in a named variable because the loop walks a reference into it; a
        // temporary would be gone before the first player is looked at.
        const Json reply = Server().Control("GET", "players");
        for (const Json& player : reply["players"]) {
            if (player["id"] == _playerId)
                return player["balance"].value("ticket", std::int64_t{-1});
        }
        // ADD_FAILURE is used since an ASSERT macro cannot leave a function that returns a value.
        // The -1 also stands for a player without a ticket entry, and the caller's check for more
        // than 0 tickets stops on both.
        ADD_FAILURE() << "the player is unknown to the server";
        return -1;
    }
};

// The balance tells a resend apart from a single send. With 5 tickets before, one send leaves 4,
// while three tries of an operation that runs each time would leave 2.
TEST_F(HardeningTest, AMutationWhoseReplyWasLostIsAppliedOnce)
{
    auto connection = ConnectAndWaitForOpen();
    // Each reply is spoiled after the operation ran, as when a reply is lost on the way.
    for (const char* mode : {"malformedJson", "truncated", "http500", "graphqlErrors"}) {
        SCOPED_TRACE(mode);
        // A mode asks for three faults and a mutation sent once uses up one, so the reset drops
        // the two left over. It also makes the request count and the balance of this round start
        // afresh.
        Server().Control("POST", "reset", {});
        const std::int64_t before = Tickets();
        ASSERT_GT(before, 0);
        Server().Control("POST", "fail", {{"mode", mode}, {"match", "reduceBalance"}, {"execute", true}, {"count", 3}});
        _errors.clear();
        const JsonResult spent = Answer(SpendOneTicket(*connection));
        EXPECT_TRUE(spent.Error);
        EXPECT_EQ(Requests(), 1u) << "sent once";
        EXPECT_EQ(Tickets(), before - 1) << "applied once";
        ASSERT_FALSE(_errors.empty()) << "the failure is still reported";
        EXPECT_EQ(_errors.back(), -1);
    }

    // A query changes nothing: it keeps its three tries.
    Server().Control("POST", "reset", {});
    // Two spoiled replies and a good third one use exactly the three tries: the query succeeds and
    // the server has seen three requests.
    Server().Control("POST", "fail", {{"mode", "malformedJson"}, {"count", 2}});
    const TimeResult time = Answer(Query(*connection));
    EXPECT_FALSE(time.Error);
    EXPECT_EQ(Requests(), 3u);
}

// The task's bool is about sending, not about success. False means that nothing can have reached
// the server, the one situation in which sending a mutation a second time cannot apply it twice.
TEST_F(HardeningTest, TheTransportTellsWhetherARequestWentOut)
{
    // Port 1 on loopback refuses: no connection, so nothing of the request can have arrived.
    const std::vector<engine::net::HttpHeader> headers{{"Content-Type", "application/json; charset=utf-8"},
                                                       {"Authorization", _key}};
    Model::BalanceParams ticket;
    ticket.Ticket = 1;
    Model::RootMutationTypeQueryBuilder builder;
    builder.WithReduceBalance(ticket);
    const std::string mutation = builder.Build(Model::Formatting::Indented, 2);
    const struct {
        const char* name;
        std::string uri;
        bool cancelled;
        bool wentOut;
    } cases[] = {
        {"refused connection", "http://127.0.0.1:1/api", false, false},
        {"cancelled before sending", Server().Origin() + "/api", true, false},
        {"a reply", Server().Origin() + "/api", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTransport transport(c.uri, headers);
        engine::CancellationTokenSource source;
        // The token is cancelled before the request starts, so the reachable server address in
        // this case plays no part in the result.
        if (c.cancelled)
            source.Cancel();
        auto reader = std::make_shared<ReplyReader<Model::JsonValue>>();
        engine::Task<bool> request = transport.PerformRequestInto(HttpTransport::RequestType::Mutation, mutation,
                                                                  source.Token(), "reduceBalance", reader);
        ASSERT_TRUE(PumpUntil([&] { return request.IsCompleted(); }));
        // Refusal and cancellation also finish the task normally. They are told by its result and
        // not by a failed task, so Result() can be read in each of the three cases.
        ASSERT_TRUE(request.IsCompletedSuccessfully());
        EXPECT_EQ(request.Result(), c.wentOut);
    }
}

TEST_F(HardeningTest, AServerErrorWithTheSocketOpenEndsWithConnectedAgain)
{
    auto connection = ConnectAndWaitForOpen();
    // The socket attempts are counted before the error, so that the comparison at the end shows
    // whether a second socket was opened.
    const std::size_t attempts = Server().Log("socket-attempts").size();
    // Three faults cover the three tries of a query. With fewer, a later try would succeed and no
    // error would get as far as the reconnect logic.
    Server().Control("POST", "fail", {{"mode", "graphqlErrors"}, {"count", 3}, {"code", 401}});
    const TimeResult failed = Answer(Query(*connection));
    EXPECT_TRUE(failed.Error);
    ASSERT_GE(_services.Count(false), 1) << "the reconnect was asked for";
    EXPECT_TRUE(PumpUntil([&] { return !_services.connectionEvents.empty() && _services.connectionEvents.back(); }))
        << "the reconnecting state ends: the socket can serve requests";
    EXPECT_EQ(_services.Count(true), 2) << "once when it opened, once after the error";

    // Nothing more is owed: the reconnect attempt leaves the open socket alone and says nothing.
    const std::size_t events = _services.connectionEvents.size();
    // Advancing by the delay the connection chose makes the reconnect attempt due. The real 50 ms
    // after it give a wrongly opened socket or a late event time to show up in the counts.
    Advance(connection->LastReconnectDelay());
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(_services.connectionEvents.size(), events);
    EXPECT_EQ(Server().Log("socket-attempts").size(), attempts);
    const TimeResult later = Answer(Query(*connection));
    EXPECT_FALSE(later.Error);
}

// Two ways of being away: the game's own pause seen by a frame, and the application leaving
// and coming back with no frame in between (a suspended app).
struct Away {
    const char* name;
    // Plain function pointers are enough because the lambdas capture nothing: the services come in
    // as an argument, and the focus is set through a static function. What leave changes lasts
    // until back is called, so the two belong together.
    void (*leave)(RecordingServices&);
    void (*back)(RecordingServices&);
};
// The tests compare the name "application away" to decide when the 40 seconds pass. Renaming that
// entry would skip its absence without any test failing, so the name and the comparisons must
// change together.
const Away kAways[] = {
    {"paused game", [](RecordingServices& s) { s.paused = true; }, [](RecordingServices& s) { s.paused = false; }},
    {"application away", [](RecordingServices&) { engine::Application::SetFocus(false); },
     [](RecordingServices&) { engine::Application::SetFocus(true); }},
};

// The limit is 30 seconds of presence. The steps add up to 10 + 0.001 + 19 = 29.001 seconds
// without the absence, still below it, and the last 1.5 seconds bring them to 30.501.
TEST_F(HardeningTest, TheStuckRequestRuleDoesNotCountTimeAway)
{
    for (const Away& away : kAways) {
        SCOPED_TRACE(away.name);
        Server().Control("POST", "reset", {});
        auto connection = ConnectAndWaitForOpen();
        int stuck = 0;
        connection->SetCancellationCallback([&] { ++stuck; });
        // The reply is held back for a minute of real time, far longer than the test runs, so only
        // the rule under test can end the wait.
        Server().Control("POST", "delay", {{"ms", 60000}});
        engine::Task<TimeResult> slow = Query(*connection);
        // The clock may move only once the request is in flight; otherwise the first 10 seconds
        // could pass with nothing to count them against.
        ASSERT_TRUE(PumpUntil([&] { return connection->IsRequestRunning(); }));
        Advance(10.0);
        away.leave(_services);
        if (_services.paused)
            Advance(40.0); // frames while paused
        away.back(_services);
        if (std::string_view(away.name) == "application away")
            Advance(40.0); // the first frame after coming back carries the whole absence
        // One short frame follows the return. If the absence were counted, the request would be 50
        // seconds old by now and the callback would already have run.
        engine::Engine::Step(0.001f, 0.001);
        EXPECT_EQ(stuck, 0) << "40 s away do not count";
        Advance(19.0);
        EXPECT_EQ(stuck, 0);
        Advance(1.5);
        EXPECT_EQ(stuck, 1) << "30 s present do";
        // Disposing ends the request that is still held back. Waiting for its task keeps it from
        // reaching into the next round, which resets the server and connects anew.
        connection->Dispose();
        EXPECT_TRUE(PumpUntil([&] { return slow.IsCompleted(); }));
    }
}

TEST_F(HardeningTest, TheConnectingSocketRuleDoesNotCountTimeAway)
{
    for (const Away& away : kAways) {
        SCOPED_TRACE(away.name);
        Server().Control("POST", "reset", {});
        // The stalled server keeps the socket in its connecting state, which is why this test uses
        // Connect() and does not wait for an opening that cannot come.
        Server().Control("POST", "stall-sockets", {{"holdMs", 60000}});
        _errors.clear();
        auto connection = Connect();
        PumpFor(std::chrono::milliseconds(100));
        ASSERT_EQ(connection->Socket()->SocketState(), SocketState::Connecting);
        Advance(10.0);
        away.leave(_services);
        if (_services.paused)
            Advance(40.0);
        away.back(_services);
        if (std::string_view(away.name) == "application away")
            Advance(40.0);
        engine::Engine::Step(0.001f, 0.001);
        EXPECT_EQ(connection->Socket()->SocketState(), SocketState::Connecting) << "40 s away do not count";
        // One -1 has been reported by this point and nothing else. Comparing the whole list also
        // catches a time-out that came too early or a report made twice.
        EXPECT_EQ(_errors, std::vector<std::int64_t>{-1});
        // The time present is now 10 + 0.001 + 20.5 = 30.501 seconds, just over the limit, so 408
        // and a further -1 are added in this order.
        Advance(20.5);
        EXPECT_EQ(_errors, (std::vector<std::int64_t>{-1, 408, -1})) << "30 s present do";
        connection->Dispose();
    }
}

TEST_F(HardeningTest, ServerTextCannotBeginALogLineOfItsOwn)
{
    if (!ConnectionLog::IsEnabled())
        GTEST_SKIP() << "this build writes no connection log";
    auto connection = ConnectAndWaitForOpen();
    Server().Control("POST", "fail",
                     {{"mode", "graphqlErrors"},
                      {"count", 3},
                      {"code", 500},
                      {"message", "bad\nERROR forged line\r\x1b[2J\xC2\x85tail\xE2\x80\xA8"}});
    _lines.clear();
    const TimeResult failed = Answer(Query(*connection));
    EXPECT_TRUE(failed.Error);
    // The error's details (the attempts tried again name the message too, escaped the same way).
    const auto forged = std::find_if(_lines.begin(), _lines.end(), [](const std::string& line) {
        return line.rfind("Error:", 0) == 0 && line.find("forged") != std::string::npos;
    });
    ASSERT_NE(forged, _lines.end());
    EXPECT_EQ(*forged, "Error:  bad\\nERROR forged line\\r\\x1B[2J\\u0085tail\\u2028:(500)");
    for (const std::string& line : _lines) {
        EXPECT_FALSE(std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            << line;
    }
}

TEST(HardeningLog, EscapesEveryControlCharacterAndKeepsTheRest)
{
    if (!ConnectionLog::IsEnabled())
        GTEST_SKIP() << "this build writes no connection log";
    std::vector<std::string> lines;
    engine::Log::SetSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    // The string with a NUL needs its length of 7, or it would end after "nul". The blank after
    // \x7f is needed too, because the b of "bell" would be read as another hex digit. A lone \xC2
    // at the end has no second byte and must pass through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text, quotes \" and \\ stay", "plain text, quotes \" and \\ stay"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f bell\x07", "del\\x7F bell\\x07"},
        {"next line \xC2\x85 and \xC2\x9F", "next line \\u0085 and \\u009F"},
        {"separators \xE2\x80\xA8\xE2\x80\xA9", "separators \\u2028\\u2029"},
        {"text \xC3\xA9\xE2\x82\xAC stays", "text \xC3\xA9\xE2\x82\xAC stays"},
        {"cut \xC2", "cut \xC2"},
    };
    for (const auto& [in, out] : cases) {
        lines.clear();
        ConnectionLog::Warning(in);
        // Error takes a second argument, and the comparison with the same expected text shows that
        // it does not appear in the line.
        ConnectionLog::Error(in, "secret");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], out);
        EXPECT_EQ(lines[1], out);
    }
    // The sink writes into a local vector by reference, so it is taken out before that vector goes
    // out of scope.
    engine::Log::SetSink({});
}

// Frames ------------------------------------------------------------------------------------------

std::string Nested(std::size_t depth, std::string_view inner = "1")
{
    // The inner text adds no level of its own: Nested(3) gives [[[1]]], which is three levels
    // deep.
    std::string text(depth, '[');
    text += inner;
    text.append(depth, ']');
    return text;
}

std::string NestedObjects(std::size_t depth)
{
    std::string text;
    // The loop opens depth - 1 objects and the innermost is the empty one, so depth 3 gives
    // {"a":{"a":{}}}. The depth must be at least 1, because depth - 1 would wrap around for 0.
    for (std::size_t i = 1; i < depth; ++i)
        text += "{\"a\":";
    text += "{}";
    text.append(depth - 1, '}');
    return text;
}

std::string Frame(std::string_view payload)
{
    // The payload is pasted in as it is, without escaping, so the caller decides whether the frame
    // is well formed.
    return R"({"topic":"t","event":"e","payload":)" + std::string(payload) + "}";
}

TEST(HardeningFrames, FramesNestedTooDeeplyAreRefused)
{
    // The frame object itself is one level, its payload object another.
    const std::size_t limit = Phoenix::MaxFrameDepth;
    // With the two outer objects, limit - 2 arrays reach the limit exactly and limit - 1 go one
    // beyond. NestedObjects is the payload itself, so only the frame adds a level to it. Brackets
    // inside a string are text and no levels, even after an escaped quote, which does not end the
    // string.
    const struct {
        const char* name;
        std::string text;
        bool decodes;
    } cases[] = {
        {"at the limit", Frame("{\"a\":" + Nested(limit - 2) + "}"), true},
        {"one level deeper", Frame("{\"a\":" + Nested(limit - 1) + "}"), false},
        {"objects count too", Frame(NestedObjects(limit)), false},
        {"objects at the limit", Frame(NestedObjects(limit - 1)), true},
        {"far deeper", Frame("{\"a\":" + Nested(100000) + "}"), false},
        {"brackets in a string", Frame("{\"a\":\"" + std::string(5000, '[') + "\"}"), true},
        {"escaped quote in a string", Frame("{\"a\":\"\\\"" + std::string(5000, '[') + "\"}"), true},
        {"16 MB of brackets", std::string(16u << 20, '['), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto message = Phoenix::Decode(c.text);
        EXPECT_EQ(message.has_value(), c.decodes);
        if (message && c.decodes) {
            EXPECT_EQ(message->Topic, "t");
            EXPECT_TRUE(message->Payload.is_object());
        }
    }
}

TEST(HardeningFrames, AChannelThatNeverJoinsHoldsABoundedNumberOfPushes)
{
    WebSocketFactory factory;
    Phoenix::SocketSettings settings;
    settings.MaxBufferedPushes = 4;
    // The clock stands still, so no answer in this test can come from a time-out.
    settings.Clock = [] { return 0.0; };
    Phoenix::Socket socket("ws://127.0.0.1:1/socket/websocket", factory, settings);
    Phoenix::Channel& channel = socket.MakeChannel("room");
    // The join is asked for but the socket is never told to connect here, so no reply to it can
    // arrive and each push has to wait or be refused.
    channel.Join();
    std::vector<std::string> answers;
    for (int i = 0; i < 7; ++i) {
        // The number is captured by value because a push that is held keeps its callback beyond
        // this turn of the loop. Pushes 0 to 3 fill the buffer in silence; 4, 5 and 6 are answered
        // at once, inside Push.
        channel.Push("p" + std::to_string(i), Phoenix::JsonValue::object(),
                     [&, i](std::string_view status, const Phoenix::JsonValue& response) {
                         answers.push_back(std::to_string(i) + " " + std::string(status) + " " + response.dump());
                     });
    }
    EXPECT_EQ(channel.BufferedPushCount(), 4u);
    EXPECT_EQ(answers, (std::vector<std::string>{"4 error {\"reason\":\"buffer full\"}", "5 error {\"reason\":\"buffer full\"}",
                                                 "6 error {\"reason\":\"buffer full\"}"}));
    // A push without a callback has nobody to tell about the full buffer. It must be dropped
    // without calling the empty function, and the count stays at 4.
    channel.Push("no callback", Phoenix::JsonValue::object());
    EXPECT_EQ(channel.BufferedPushCount(), 4u);
}

// Replies with many bad members ------------------------------------------------------------------

struct Item {
    // The default is -1 because the replies number their items from 0, so a skipped id cannot be
    // mistaken for one that was read.
    int Id = -1;
    std::string Name;
    // The counter is shared by all items and outlives the test, so a test sets it to 0 before
    // reading. The reader calls AfterRead when it has filled an item.
    static inline int Reads = 0;
    void AfterRead() { ++Reads; }
    static constexpr auto JsonFields()
    {
        return std::tuple{Model::JsonMember("id", &Item::Id), Model::JsonMember("name", &Item::Name)};
    }
};

struct Bag {
    std::vector<Item> Items;
    // As an optional, a count that was skipped stays empty and differs from a count of 0.
    std::optional<int> Count;
    static constexpr auto JsonFields()
    {
        return std::tuple{Model::JsonMember("items", &Bag::Items), Model::JsonMember("count", &Bag::Count)};
    }
};

std::string BagReply(int items, int bad)
{
    std::string text = R"({"data":{"bag":{"count":"many","items":[)";
    for (int i = 0; i < items; ++i) {
        if (i)
            text += ',';
        // Both branches stop inside the name string, and the next line adds the number and closes
        // it. BagReply(2, 1) has the items {"id":"x","name":"n0"} and {"id":1,"name":"n1"}.
        text += i < bad ? R"({"id":"x","name":"n)" : R"({"id":)" + std::to_string(i) + R"(,"name":"n)";
        text += std::to_string(i) + "\"}";
    }
    return text + "]}}}";
}

TEST(HardeningReplies, ManyBadMembersAreSkippedInOnePass)
{
    std::vector<std::string> lines;
    engine::Log::SetSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    // "count" is bad too: with 31 bad items that makes the 32 members that may be skipped.
    const HttpTransport::Response response{BagReply(40, 31), 200};
    Item::Reads = 0;
    ReplyReader<Bag> reader;
    reader.Read(&response, false, "bag");
    const HttpTransport::Result<Bag> result = reader.Take();
    ASSERT_FALSE(result.Error);
    ASSERT_TRUE(result.Value);
    EXPECT_FALSE(result.Value->Count);
    ASSERT_EQ(result.Value->Items.size(), 40u);
    EXPECT_EQ(result.Value->Items[0].Id, -1) << "kept its default";
    EXPECT_EQ(result.Value->Items[0].Name, "n0") << "the rest of the item is read";
    EXPECT_EQ(result.Value->Items[39].Id, 39);
    // A reader that started over after each bad member would fill the early items again and again
    // and count far more than 40.
    EXPECT_EQ(Item::Reads, 40) << "every item is read once, however many members are bad";
    if (ConnectionLog::IsEnabled()) {
        const auto skipped = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            // rfind with position 0 looks only at the start of the line, which makes it a test for
            // the prefix.
            return line.rfind("HttpTransport: skipped a member of \"bag\": ", 0) == 0;
        });
        EXPECT_EQ(skipped, 32);
        // Items 0 to 30 are the bad ones, so index 30 is the last that must be named. The path
        // leads to the member and not just to its item.
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "HttpTransport: skipped a member of \"bag\": items[30].id: expected a 32-bit integer, got a string"),
                  lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "HttpTransport: skipped a member of \"bag\": count: expected a 32-bit integer, got a string"),
                  lines.end());
    }

    // One bad member more is too many.
    const HttpTransport::Response tooMany{BagReply(40, 32), 200};
    ReplyReader<Bag> failing;
    failing.Read(&tooMany, false, "bag");
    EXPECT_TRUE(failing.Summary().Error);
    // The code 200 is also what a good reply carries, so only the Error flag tells that this one
    // was given up.
    EXPECT_EQ(failing.Summary().ErrorCode, 200);
    engine::Log::SetSink({});
}

} // namespace
} // namespace Lobby::Server
