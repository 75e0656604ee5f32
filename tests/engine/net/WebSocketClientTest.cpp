#include "engine/net/WebSocketClient.h"

#include "tests/engine/net/LoopbackListener.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

namespace engine::net {
namespace {

using namespace std::chrono_literals;
using test::LoopbackListener;
using test::PumpUntil;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// A WebSocket server whose behaviour follows the path: "/echo" answers every text frame with
// itself ("close-me" makes it close with 4000 "bye"), "/greet" speaks first, "/mute" never reads
// (so never answers a ping), "/drop" cuts the TCP connection right after the upgrade, "/reject"
// answers 403 instead of upgrading.
class TestWebSocketServer {
public:
    TestWebSocketServer()
        : _listener([this](int fd) { Serve(fd); })
    {
    }

    std::string Url(const std::string& pathAndQuery) const { return _listener.Origin("ws") + pathAndQuery; }

    // What the clients were seen to do, summed over all connections to this server and kept in
    // order of arrival.
    struct Seen {
        std::vector<std::string> Targets;
        std::vector<std::string> Messages;
        std::vector<std::string> Closes; // "code reason" of close frames the clients sent
        int Pings = 0;
    };
    // Returns a copy made under the lock, because connection threads may still be adding to _seen.
    Seen Snapshot()
    {
        std::lock_guard lock(_mutex);
        return _seen;
    }
    int Accepted() const { return _listener.Accepted(); }

private:
    void Serve(int fd)
    {
        // Never run: every operation below is synchronous and blocks the thread that the listener
        // gave this connection.
        asio::io_context io;
        tcp::socket socket(io);
        boost::system::error_code ec;
        // The socket closes its descriptor and the listener closes fd, so each needs its own. They
        // share one connection, so the listener's shutdown() on fd also wakes a read blocked on
        // the duplicate.
        socket.assign(tcp::v4(), ::dup(fd), ec);
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::read(socket, buffer, request, ec);
        if (ec)
            return;
        const std::string target(request.target());
        // Recorded before the upgrade is answered, so a client that has opened can count on its
        // target being in the list. Rejected requests are listed as well.
        Record([&](Seen& seen) { seen.Targets.push_back(target); });
        // "/echo?n=1" gives "/echo". Without a "?" find() returns npos and substr() keeps the
        // whole target.
        const std::string path = target.substr(0, target.find('?'));

        if (path == "/reject") {
            http::response<http::string_body> response{http::status::forbidden, request.version()};
            response.body() = "no";
            response.prepare_payload();
            http::write(socket, response, ec);
            return;
        }
        // Only borrows the socket, so the socket must be declared first and outlive it.
        websocket::stream<tcp::socket&> ws(socket);
        // Beast invokes this from within read calls, so pings are counted only while the loop
        // below is reading. On "/mute", which never reads, none are counted or answered.
        ws.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::ping)
                Record([](Seen& seen) { ++seen.Pings; });
        });
        ws.accept(request, ec);
        if (ec)
            return;
        if (path == "/drop")
            return; // the socket closes without a close frame
        // Holds the connection open without reading. Stop() wakes the wait early, so destroying
        // the server does not have to sit out the five seconds.
        if (path == "/mute")
            return _listener.WaitForStop(5s);
        if (path == "/greet") {
            ws.write(asio::buffer(std::string("first")), ec);
            ws.write(asio::buffer(std::string("second")), ec);
        }
        while (true) {
            beast::flat_buffer message;
            ws.read(message, ec);
            // The read reports "closed" once a close frame has been exchanged, and only then does
            // reason() hold the client's code and text, for example "1000 done". Other errors,
            // such as a cut connection, end the loop unrecorded.
            if (ec == websocket::error::closed) {
                const auto& reason = ws.reason();
                const std::string text = std::to_string(reason.code) + " " + std::string(reason.reason.data(), reason.reason.size());
                Record([&](Seen& seen) { seen.Closes.push_back(text); });
                return;
            }
            if (ec)
                return;
            const std::string text = beast::buffers_to_string(message.data());
            // Recorded before the echo is written, so a client that has its echo back can rely on
            // the message being in the list.
            Record([&](Seen& seen) { seen.Messages.push_back(text); });
            // Noted in Messages like any other text but answered with a close frame instead of an
            // echo. Codes from 4000 to 4999 are left to applications.
            if (text == "close-me") {
                ws.close(websocket::close_reason(websocket::close_code(4000), "bye"), ec);
                return;
            }
            // Echoes with the kind of frame that came in, so text is returned as text.
            ws.text(ws.got_text());
            ws.write(asio::buffer(text), ec);
            if (ec)
                return;
        }
    }

    // The one way connection threads alter _seen. The change runs with the mutex held, so it must
    // not call Record() or Snapshot() itself: the mutex is not recursive and the thread would
    // block on itself.
    template <class Change>
    void Record(Change change)
    {
        std::lock_guard lock(_mutex);
        change(_seen);
    }

    std::mutex _mutex;
    Seen _seen;
    LoopbackListener _listener; // last: its threads use the members above
};

// Writes every callback of a client as one line, so a test can compare the whole sequence.
struct EventLog {
    std::vector<std::string> Lines;
    std::vector<WebSocketError> Errors;

    // Replaces the client's four callbacks with ones that hold this log's address, so the log must
    // stay in place for as long as the client is polled.
    void Attach(WebSocketClient& client)
    {
        client.OnOpen = [this] { Lines.push_back("open"); };
        client.OnMessage = [this](std::string_view text) { Lines.push_back("message " + std::string(text)); };
        client.OnError = [this](const WebSocketError& error) {
            Errors.push_back(error);
            Lines.push_back(std::string("error ") + ToString(error.Code));
        };
        client.OnClose = [this](int code, std::string_view reason) {
            // Code 1006 stands for an end without a close frame, so its reason is left out of the
            // line. Other codes keep the separating space even when the reason is empty, giving
            // "close 1000 ".
            Lines.push_back("close " + std::to_string(code) + (code == 1006 ? "" : " " + std::string(reason)));
        };
    }
    bool Has(const std::string& line) const { return std::find(Lines.begin(), Lines.end(), line) != Lines.end(); }
    bool Closed() const
    {
        return std::any_of(Lines.begin(), Lines.end(), [](const std::string& l) { return l.starts_with("close"); });
    }
};

// Short limits, so that a failure ends within PumpUntil's five seconds. Tests about pings or
// time-outs override single fields.
WebSocketOptions Quick()
{
    WebSocketOptions options;
    options.ConnectTimeout = 2s;
    options.PingInterval = 0ms;
    options.IdleTimeout = 0ms;
    options.CloseTimeout = 1s;
    return options;
}

TEST(WebSocketClient, OpensWithTheExactAddressAndEchoesText)
{
    TestWebSocketServer server;
    const std::string query = "/echo/websocket?access_key=a%2Bb%3D%3D&vsn=1.0.0";
    WebSocketClient client(server.Url(query), Quick());
    EventLog log;
    log.Attach(client);
    EXPECT_EQ(client.State(), WebSocketState::Closed);
    ASSERT_TRUE(client.Connect());
    EXPECT_EQ(client.State(), WebSocketState::Connecting);
    EXPECT_FALSE(client.Connect()) << "a second Connect while connecting is ignored";

    ASSERT_TRUE(PumpUntil(client, [&] { return client.State() == WebSocketState::Open; }));
    EXPECT_TRUE(client.Send("hello"));
    EXPECT_TRUE(client.Send(R"({"topic":"phoenix","event":"heartbeat","payload":{},"ref":"1"})"));
    // Three lines are the open and the two echoes.
    ASSERT_TRUE(PumpUntil(client, [&] { return log.Lines.size() == 3; }));
    EXPECT_EQ(log.Lines, (std::vector<std::string>{
                             "open", "message hello",
                             R"(message {"topic":"phoenix","event":"heartbeat","payload":{},"ref":"1"})"}));
    // The server must receive the target byte for byte, with the percent escapes neither decoded
    // nor encoded again.
    EXPECT_EQ(server.Snapshot().Targets, std::vector<std::string>{query});
    EXPECT_EQ(client.RedactedUrl().find("a%2B"), std::string::npos);

    client.Close(1000, "done");
    // Close() only starts the closing handshake. The state becomes Closed and OnClose fires during
    // a later Poll.
    EXPECT_EQ(client.State(), WebSocketState::Closing);
    EXPECT_FALSE(client.Send("late")) << "nothing is accepted once closing";
    ASSERT_TRUE(PumpUntil(client, [&] { return log.Closed(); }));
    EXPECT_EQ(log.Lines.back(), "close 1000 ") << "what the server's close frame carried: the code, no reason";
    EXPECT_EQ(client.State(), WebSocketState::Closed);
    EXPECT_TRUE(log.Errors.empty());
    // The server's thread notes the close frame in its own time, possibly after the client has
    // already reported the close, so this has to be waited for.
    ASSERT_TRUE(PumpUntil(client, [&] { return !server.Snapshot().Closes.empty(); }));
    EXPECT_EQ(server.Snapshot().Closes, std::vector<std::string>{"1000 done"});
}

TEST(WebSocketClient, QueuedWritesGoOutInOrderAlsoWhenQueuedBeforeOpening)
{
    TestWebSocketServer server;
    WebSocketClient client(server.Url("/echo"), Quick());
    EventLog log;
    log.Attach(client);
    ASSERT_TRUE(client.Connect());
    std::vector<std::string> expected{"open"};
    std::vector<std::string> sent;
    for (int i = 0; i < 50; ++i) {
        // The length grows with i, from "early 0" alone up to 49 * 97 = 4753 extra characters, so
        // frames of very different sizes must still keep their order.
        sent.push_back("early " + std::to_string(i) + std::string(std::size_t(i) * 97, 'x'));
        ASSERT_TRUE(client.Send(sent.back()));
    }
    // Nothing has polled the client yet, so all fifty frames are still waiting.
    EXPECT_EQ(client.QueuedFrames(), 50u);
    ASSERT_TRUE(PumpUntil(client, [&] { return client.State() == WebSocketState::Open; }));
    for (int i = 0; i < 50; ++i) {
        sent.push_back("late " + std::to_string(i));
        ASSERT_TRUE(client.Send(sent.back()));
    }
    for (const std::string& text : sent)
        expected.push_back("message " + text);
    // The total is 1 + 50 + 50 = 101 lines: the open, the early messages and the late ones.
    ASSERT_TRUE(PumpUntil(client, [&] { return log.Lines.size() >= expected.size(); }));
    EXPECT_EQ(log.Lines, expected);
    EXPECT_EQ(server.Snapshot().Messages, sent);
    EXPECT_EQ(client.QueuedFrames(), 0u);
}

TEST(WebSocketClient, EveryWayOfEndingIsReportedOnce)
{
    TestWebSocketServer server;
    {
        WebSocketClient client(server.Url("/greet"), Quick());
        EventLog log;
        log.Attach(client);
        client.Connect();
        ASSERT_TRUE(PumpUntil(client, [&] { return log.Lines.size() == 3; }));
        client.Send("close-me");
        ASSERT_TRUE(PumpUntil(client, [&] { return log.Closed(); }));
        for (int i = 0; i < 20; ++i)
            client.Poll();
        EXPECT_EQ(log.Lines, (std::vector<std::string>{"open", "message first", "message second", "close 4000 bye"}));
        EXPECT_EQ(client.State(), WebSocketState::Closed);
    }
    {
        WebSocketClient client(server.Url("/drop"), Quick());
        EventLog log;
        log.Attach(client);
        client.Connect();
        ASSERT_TRUE(PumpUntil(client, [&] { return log.Closed(); }));
        for (int i = 0; i < 20; ++i)
            client.Poll();
        EXPECT_EQ(log.Lines, (std::vector<std::string>{"open", "error ConnectionLost", "close 1006"}));
    }
    {
        WebSocketOptions small = Quick();
        small.MaxMessageBytes = 1000;
        WebSocketClient client(server.Url("/echo"), small);
        EventLog log;
        log.Attach(client);
        client.Connect();
        client.Send(std::string(999, 'a'));
        client.Send(std::string(1001, 'b')); // its echo is too large to take
        ASSERT_TRUE(PumpUntil(client, [&] { return log.Closed(); }));
        EXPECT_EQ(log.Lines, (std::vector<std::string>{"open", "message " + std::string(999, 'a'),
                                                       "error MessageTooLarge", "close 1006"}));
    }
    {
        WebSocketClient client(server.Url("/reject"), Quick());
        EventLog log;
        log.Attach(client);
        client.Connect();
        ASSERT_TRUE(PumpUntil(client, [&] { return log.Closed(); }));
        EXPECT_EQ(log.Lines, (std::vector<std::string>{"error HandshakeFailed", "close 1006"}));
        EXPECT_NE(log.Errors[0].Message.find("403"), std::string::npos) << log.Errors[0].Message;
        EXPECT_EQ(DeclinedUpgradeStatus(log.Errors[0].Message), 403) << "the owner reads the status back";
    }
    for (const auto& [message, status] : std::vector<std::pair<std::string, int>>{
             {"", 0}, {"ConnectionLost", 0}, {std::string(kUpgradeDeclinedText), 0},
             {std::string(kUpgradeDeclinedText) + "x", 0}, {std::string(kUpgradeDeclinedText) + "99", 0},
             {"ws://h/***: " + std::string(kUpgradeDeclinedText) + "401", 401}})
        EXPECT_EQ(DeclinedUpgradeStatus(message), status) << message;
}

TEST(WebSocketClient, ConnectTimeOutWhenTheServerNeverAnswers)
{
    LoopbackListener silent([](int) {}, false); // the TCP connect succeeds, the upgrade never does
    WebSocketOptions options = Quick();
    options.ConnectTimeout = 150ms;
    WebSocketClient client("ws://127.0.0.1:" + std::to_string(silent.Port()) + "/websocket?access_key=s3cr3t", options);
    EventLog log;
    log.Attach(client);
    const auto started = std::chrono::steady_clock::now();
    client.Connect();
    ASSERT_TRUE(PumpUntil(client, [&] { return log.Closed(); }));
    // Far above the 150 ms time-out to allow for a slow machine, yet low enough to show that it
    // was this time-out that ended the attempt.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(log.Lines, (std::vector<std::string>{"error TimedOut", "close 1006"}));
    // The error message quotes the address, so the query value must be masked in it while the key
    // stays readable.
    EXPECT_EQ(log.Errors[0].Message.find("s3cr3t"), std::string::npos) << log.Errors[0].Message;
    EXPECT_NE(log.Errors[0].Message.find("access_key=***"), std::string::npos) << log.Errors[0].Message;
    EXPECT_EQ(client.State(), WebSocketState::Closed);
}

TEST(WebSocketClient, PingsKeepTheConnectionAliveAndSilenceClosesIt)
{
    TestWebSocketServer server;
    WebSocketOptions options = Quick();
    options.PingInterval = 20ms;
    options.IdleTimeout = 150ms;

    // The echo server answers pings: the pongs alone keep the connection open well past the
    // idle time-out.
    WebSocketClient lively(server.Url("/echo"), options);
    EventLog livelyLog;
    livelyLog.Attach(lively);
    lively.Connect();
    // Fifteen pongs at one ping per 20 ms take about 300 ms, twice the idle time-out of 150 ms. An
    // open client at that point shows that pongs count as activity.
    ASSERT_TRUE(PumpUntil(lively, [&] { return lively.PongsReceived() >= 15; }));
    EXPECT_EQ(lively.State(), WebSocketState::Open);
    EXPECT_EQ(livelyLog.Lines, std::vector<std::string>{"open"});
    // A pong answers a ping the server has already read, so the server's count cannot be behind
    // the client's.
    EXPECT_GE(server.Snapshot().Pings, 15);

    // This one never reads, so no pong comes back.
    WebSocketClient muted(server.Url("/mute"), options);
    EventLog mutedLog;
    mutedLog.Attach(muted);
    muted.Connect();
    ASSERT_TRUE(PumpUntil(muted, [&] { return mutedLog.Closed(); }));
    EXPECT_EQ(mutedLog.Lines, (std::vector<std::string>{"open", "error TimedOut", "close 1006"}));
    EXPECT_EQ(muted.PongsReceived(), 0u);
}

TEST(WebSocketClient, RefusedAddressesReportWithoutConnecting)
{
    struct Case {
        const char* Url;
        const char* Line;
    };
    // Plain ws is refused as insecure for hosts other than loopback, even for a private address
    // such as 10.1.2.3. A wrong scheme, a space or unparsable text is invalid instead.
    for (const Case& c : {
             Case{"ws://example.com/websocket?access_key=s3cr3t", "error InsecureUrl"},
             {"ws://10.1.2.3:4000/websocket", "error InsecureUrl"},
             {"http://127.0.0.1/websocket", "error InvalidUrl"},
             {"ws://127.0.0.1/web socket", "error InvalidUrl"},
             {"not an address", "error InvalidUrl"},
         }) {
        WebSocketClient client(c.Url, Quick());
        EventLog log;
        log.Attach(client);
        // Connect() accepts even an unusable address. The refusal comes through the callbacks on
        // the next Poll, so callers handle every failure in one place.
        ASSERT_TRUE(client.Connect());
        client.Poll();
        EXPECT_EQ(log.Lines, (std::vector<std::string>{c.Line, "close 1006"})) << c.Url;
        EXPECT_EQ(log.Errors.at(0).Message.find("s3cr3t"), std::string::npos);
        EXPECT_EQ(client.State(), WebSocketState::Closed);
    }
    TestWebSocketServer server;
    WebSocketOptions injected = Quick();
    // The line break in the value would start a second header in the upgrade request, so the
    // client must refuse it before connecting; the server's count of accepted connections stays at
    // zero.
    injected.Headers = {{"X-Evil", "a\r\nHost: elsewhere"}};
    WebSocketClient client(server.Url("/echo"), injected);
    EventLog log;
    log.Attach(client);
    client.Connect();
    client.Poll();
    EXPECT_EQ(log.Lines, (std::vector<std::string>{"error InvalidUrl", "close 1006"}));
    EXPECT_EQ(server.Accepted(), 0);
}

// The first open sends "close-me", the server closes, and OnClose connects again. The second open
// sends "again", whose echo destroys the client. That makes two opens and one close, so destroying
// an open client must not call OnClose.
TEST(WebSocketClient, ReconnectsFromOnCloseAndSurvivesBeingDestroyedInACallback)
{
    TestWebSocketServer server;
    auto client = std::make_unique<WebSocketClient>(server.Url("/echo?n=1"), Quick());
    int opens = 0;
    int closes = 0;
    client->OnOpen = [&] {
        ++opens;
        client->Send(opens == 1 ? "close-me" : "again");
    };
    client->OnClose = [&](int, std::string_view) {
        ++closes;
        EXPECT_TRUE(client->Connect());
    };
    client->OnMessage = [&](std::string_view text) {
        EXPECT_EQ(text, "again");
        // Leaves a frame queued at the moment of destruction. The reset comes last because it also
        // destroys this callback, which the client owns; nothing captured may be used after it.
        client->Send("unsent");
        client.reset(); // the client goes away inside its own Poll
    };
    client->Connect();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // PumpUntil would keep a reference to a client that disappears halfway, so this loop tests the
    // pointer before each Poll.
    while (client && std::chrono::steady_clock::now() < deadline) {
        client->Poll();
        std::this_thread::sleep_for(500us);
    }
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(server.Snapshot().Targets, (std::vector<std::string>{"/echo?n=1", "/echo?n=1"}));
}

// Giving up is not an error: the only line is a close with the code and reason passed to Close(),
// and no open comes before it.
TEST(WebSocketClient, CloseWhileConnectingGivesUp)
{
    // Nobody accepts here, so the upgrade stays unanswered and the client is still connecting when
    // Close() is called.
    LoopbackListener silent([](int) {}, false);
    WebSocketClient client("ws://127.0.0.1:" + std::to_string(silent.Port()) + "/", Quick());
    EventLog log;
    log.Attach(client);
    client.Connect();
    client.Poll();
    client.Close(4001, "never mind");
    ASSERT_TRUE(PumpUntil(client, [&] { return log.Closed(); }));
    EXPECT_EQ(log.Lines, std::vector<std::string>{"close 4001 never mind"});
    EXPECT_EQ(client.State(), WebSocketState::Closed);
}

} // namespace
} // namespace engine::net
