/*
 * Drives a WebSocketConnection against a local test server and compares both ends: what the
 * connection reports and what the server logged. Subscribe registers a field and returns its
 * stream, the documents go out once the socket has joined, and a pushed event is acknowledged
 * before it reaches the stream's subscribers. The fixture logs in first, because a connection is
 * built with an access key. Socket progress is awaited with PumpUntil, so checks made before the
 * first pump see the state a call left behind at once. Several tests reset the server's logs
 * midway so that later counts start from zero.
 */
#include "server/connection/WebSocketConnection.h"

#include "engine/core/Log.h"
#include "server/connection/ConnectionLog.h"
#include "tests/server/connection/ConnectionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Lobby::Server {
namespace {

using namespace Lobby::Server::test;
using wnx::test::PumpUntil;

class WebSocketConnectionTest : public wnx::test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // A skip or fatal failure in the base SetUp ends just that function, not this one, so it
        // has to be checked before the server is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Login also fills in the player id, which later directs hand-made frames to this player's
        // socket.
        _key = Server().Login("socket-device", &_playerId);
    }

    // The send hook is attached after the constructor has begun connecting; the first frames
    // follow once the test pumps. The hook captures the fixture, so the connection must not
    // outlive it; tests keep it in a local variable.
    std::unique_ptr<WebSocketConnection> Connect()
    {
        auto connection =
            std::make_unique<WebSocketConnection>(Server().SocketBase(), _key, _services.Services());
        connection->OnSend = [this](std::string_view text) { _order.push_back("sent " + std::string(text)); };
        return connection;
    }

    // Waits until the server's only open socket has subscribed exactly `fields`.
    bool WaitForFields(const std::vector<std::string>& fields)
    {
        // The comparison includes the order of the fields. While a replaced socket is still listed
        // the count is two, and the wait goes on.
        return PumpUntil([&] {
            const auto sockets = OpenSocketFields(Server());
            return sockets.size() == 1 && sockets[0] == fields;
        });
    }

    std::string _key;
    int _playerId = 0;
    RecordingServices _services;
    // Sent frames and deliveries go into one list, which makes their relative order checkable.
    std::vector<std::string> _order;
};

TEST_F(WebSocketConnectionTest, JoinsSubscribesAndAcknowledgesAPushedRewardBeforeDeliveringIt)
{
    auto connection = Connect();
    // Nothing has been pumped yet, so the socket cannot have opened.
    EXPECT_EQ(connection->SocketState(), SocketState::Connecting);
    // Subscribed before the socket ever opened: sent right after the first join.
    std::vector<WebSocketConnection::SocketEvent> events;
    // Declared after the connection and the event list, so it is destroyed first and the callback
    // is detached before the list it writes to is gone.
    rx::CompositeDisposable lifetime;
    connection->Subscribe(NewRewardSubscription())
        .Subscribe([&](const WebSocketConnection::SocketEvent& e) {
            events.push_back(e);
            _order.push_back("delivered");
        })
        .AddTo(lifetime);
    ASSERT_TRUE(WaitForFields({"newReward"}));
    EXPECT_EQ(connection->SocketState(), SocketState::Open);
    EXPECT_EQ(_services.connectionEvents, std::vector<bool>{true});
    EXPECT_EQ(_services.loadingClosed, 1);

    const std::vector<Json> joins = ReceivedFrames(Server(), "phx_join");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0]["topic"], "__absinthe__:control");
    const std::vector<Json> docs = ReceivedFrames(Server(), "doc");
    ASSERT_EQ(docs.size(), 1u);
    // The document is the operation keyword followed directly by the unformatted field selection,
    // without a name or variables.
    EXPECT_EQ(docs[0]["payload"]["query"], "subscription" + NewRewardSubscription().Build(Model::Formatting::None, 2));

    const Json granted = Server().Control("POST", "reward", {{"source", "manual"}, {"balance", {{"ticket", 3}}}});
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
    ASSERT_EQ(events.size(), 1u);
    ASSERT_TRUE(events[0].Reward);
    // The id comes from the server's own reply to the grant, which ties the delivered event to
    // this reward.
    EXPECT_EQ(events[0].Reward->Id, granted["reward"]["id"].get<int>());
    EXPECT_EQ(events[0].Reward->Source, "manual");
    ASSERT_TRUE(events[0].EventUuid);

    // The acknowledgement went out before the subscriber heard of the event.
    ASSERT_GE(_order.size(), 2u);
    EXPECT_EQ(_order.back(), "delivered");
    // The entry before the delivery is the acknowledgement; substr(5) cuts the "sent " that the
    // hook put in front, leaving the bare frame for decoding.
    const auto ack = Phoenix::Decode(_order[_order.size() - 2].substr(5));
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->Topic, "__absinthe__:control");
    EXPECT_EQ(ack->Event, "__absinthe__:control");
    EXPECT_EQ(ack->Payload.dump(), Phoenix::JsonValue({{"event", "confirmed"}, {"name", "newReward"}, {"eventUuid", *events[0].EventUuid}}).dump());
    // The frame has left this side but may not have reached the server yet, so its log needs a
    // wait of its own.
    ASSERT_TRUE(PumpUntil([&] { return !Server().Log("acks").empty(); }));
    const Json acks = Server().Log("acks");
    EXPECT_TRUE(acks[0]["valid"]);
    EXPECT_TRUE(acks[0]["matched"]);
}

TEST_F(WebSocketConnectionTest, SendsOneDocumentPerFieldAndReSendsAllAfterReopening)
{
    auto connection = Connect();
    // Nobody listens to the returned stream yet; asking for it is enough to have the document
    // sent.
    const rx::Observable<WebSocketConnection::SocketEvent> rewards = connection->Subscribe(NewRewardSubscription());
    ASSERT_TRUE(WaitForFields({"newReward"}));
    // After the first opening a new subscription is sent at once; a second one of a field is not.
    EXPECT_EQ(connection->Subscribe(NewRewardSubscription()), rewards);
    connection->Subscribe(LaunchTimerSubscription());
    ASSERT_TRUE(WaitForFields({"newReward", "launchTimer"}));
    // Three Subscribe calls, two documents: the repeated field got the existing stream back and
    // sent nothing.
    EXPECT_EQ(ReceivedFrames(Server(), "doc").size(), 2u);

    std::vector<int> rewardIds;
    rx::CompositeDisposable lifetime;
    // An event without a reward is recorded as -1, so it shows up as a wrong id instead of going
    // unnoticed.
    rewards.Subscribe([&](const WebSocketConnection::SocketEvent& e) { rewardIds.push_back(e.Reward ? e.Reward->Id : -1); })
        .AddTo(lifetime);

    // Empties the received frames, so the two documents awaited below are those of the reopened
    // socket and not the earlier pair.
    Server().Control("POST", "reset", {});
    EXPECT_EQ(Server().Control("POST", "close-sockets", Json::object())["closed"], 1);
    ASSERT_TRUE(PumpUntil([&] { return connection->SocketState() == SocketState::Closed; }));
    // Reopens explicitly, so the test does not depend on the timing of an automatic reconnect.
    connection->Connect();
    ASSERT_TRUE(PumpUntil([&] { return ReceivedFrames(Server(), "doc").size() == 2; }));
    ASSERT_TRUE(WaitForFields({"newReward", "launchTimer"})) << "both documents again, in the order first subscribed";
    const std::vector<Json> docs = ReceivedFrames(Server(), "doc");
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_NE(docs[0]["payload"]["query"].get<std::string>().find("newReward"), std::string::npos);
    EXPECT_NE(docs[1]["payload"]["query"].get<std::string>().find("launchTimer"), std::string::npos);
    // One entry per opening, the first and the second; the closing in between adds no false.
    EXPECT_EQ(_services.connectionEvents, (std::vector<bool>{true, true}));

    const Json granted = Server().Control("POST", "reward", {{"source", "manual"}, {"balance", {{"spin", 1}}}});
    ASSERT_TRUE(PumpUntil([&] { return !rewardIds.empty(); }));
    EXPECT_EQ(rewardIds, std::vector<int>{granted["reward"]["id"].get<int>()}) << "the same stream across reopening";
}

TEST_F(WebSocketConnectionTest, HandlesOnlyTheSubscriptionTopicsAcknowledgesEveryEventAndHandsOnEachOnce)
{
    auto connection = Connect();
    std::vector<std::string> uuids;
    rx::CompositeDisposable lifetime;
    connection->Subscribe(NewRewardSubscription())
        .Subscribe([&](const WebSocketConnection::SocketEvent& e) { uuids.push_back(e.EventUuid.value_or("none")); })
        .AddTo(lifetime);
    ASSERT_TRUE(WaitForFields({"newReward"}));
    Server().Control("POST", "reset", {});

    // Has the server push a frame of any topic and data to this player, including shapes that a
    // regular grant would not produce.
    auto frame = [&](const std::string& topic, const Json& data) {
        Server().Control("POST", "socket-frame",
                         {{"playerId", _playerId},
                          {"message", {{"topic", topic}, {"event", "subscription:data"}, {"payload", {{"result", {{"data", data}}}}}}}});
    };
    // The topic lacks the subscription id after "doc", so the frame is neither delivered nor
    // acknowledged, although its data is readable.
    frame("__absinthe__:doc", {{"newReward", {{"eventUuid", "ignored"}}}});
    frame("__absinthe__:doc:abc", {{"newReward", {{"eventUuid", "u-1"}}}});
    frame("__absinthe__:doc:abc", {{"newReward", {{"eventUuid", 5}}}});          // unreadable: dropped, no ack
    frame("__absinthe__:doc:abc", {{"newReward", nullptr}});                     // no event: dropped
    frame("__absinthe__:doc:def", {{"wonGold", {{"data", {{"prize", "gold"}}}}}}); // no stream, no event id
    frame("__absinthe__:doc:abc", {{"newReward", {{"eventUuid", "u-2"}}}});
    frame("__absinthe__:doc:abc", {{"newReward", {{"eventUuid", "u-1"}}}}); // sent again: our ack was lost
    // The last frame doubles as an end marker: frames arrive in order, so once u-3 is delivered
    // the repeated u-1 has been handled too. Without it, a missing second u-1 could just mean that
    // it had not arrived yet.
    frame("__absinthe__:doc:abc", {{"newReward", {{"eventUuid", "u-3"}}}});
    ASSERT_TRUE(PumpUntil([&] { return uuids.size() >= 3; }));
    EXPECT_EQ(uuids, (std::vector<std::string>{"u-1", "u-2", "u-3"})) << "a repeated event reaches the game once";

    // Of the eight frames three are dropped: the bare topic, the numeric id and the null event.
    // The other five are acknowledged, including wonGold with a null id and u-1 twice, since the
    // server would otherwise keep waiting for its lost acknowledgement.
    ASSERT_TRUE(PumpUntil([&] { return Server().Log("acks").size() >= 5; }));
    std::vector<Json> payloads;
    for (const Json& ack : Server().Log("acks"))
        payloads.push_back(ack["payload"]);
    EXPECT_EQ(payloads, (std::vector<Json>{{{"event", "confirmed"}, {"name", "newReward"}, {"eventUuid", "u-1"}},
                                           {{"event", "confirmed"}, {"name", "wonGold"}, {"eventUuid", nullptr}},
                                           {{"event", "confirmed"}, {"name", "newReward"}, {"eventUuid", "u-2"}},
                                           {{"event", "confirmed"}, {"name", "newReward"}, {"eventUuid", "u-1"}},
                                           {{"event", "confirmed"}, {"name", "newReward"}, {"eventUuid", "u-3"}}}));
}

TEST_F(WebSocketConnectionTest, EncodesTheAccessKeyAndKeepsItOutOfTheLog)
{
    // Holds characters with a meaning in a query string. Sent unescaped, the & would end the value
    // early and the + could be read as a space.
    const std::string key = "a+b&c=d e%f";
    std::vector<std::string> lines;
    // Installed before connecting, so lines logged while the address is built and opened are
    // captured as well.
    engine::Log::SetSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    _key = key;
    auto connection = Connect();
    ASSERT_TRUE(PumpUntil([&] { return connection->SocketState() == SocketState::Closed; }));
    const Json attempts = Server().Log("socket-attempts");
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0]["url"], "/socket/websocket?access_key=a%2Bb%26c%3Dd%20e%25f");
    EXPECT_EQ(attempts[0]["status"], 403) << "one value, unknown to the server";
    EXPECT_EQ(connection->RedactedSocketUrl(), Server().SocketBase() + "/websocket?access_key=***");
    // With logging off no lines arrive and the loop below has nothing to check; with it on, an
    // empty list would make that loop pass without proof.
    if (ConnectionLog::IsEnabled()) {
        EXPECT_FALSE(lines.empty());
    }
    // Both forms are searched for, since a log line could leak the key as given or as escaped in
    // the address.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
        EXPECT_EQ(line.find("a%2Bb%26c"), std::string::npos) << line;
    }
}

TEST_F(WebSocketConnectionTest, RefusesPlainWsToHostsThatAreNotLoopback)
{
    std::vector<std::string> lines;
    engine::Log::SetSink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    WebSocketConnection connection("ws://game.example/socket", _key, _services.Services());
    // The refusal ends in Closed like a failed attempt, and because the socket did not open, no
    // connection event is reported.
    ASSERT_TRUE(PumpUntil([&] { return connection.SocketState() == SocketState::Closed; }));
    EXPECT_TRUE(_services.connectionEvents.empty());
    if (ConnectionLog::IsEnabled()) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("plain ws is allowed to loopback hosts only") != std::string::npos;
        }));
    }
}

TEST_F(WebSocketConnectionTest, AShutDownErrorStartsANewSocketAtOnceWhileOtherErrorsOnlyLog)
{
    auto connection = Connect();
    const rx::Observable<WebSocketConnection::SocketEvent> rewards = connection->Subscribe(NewRewardSubscription());
    ASSERT_TRUE(WaitForFields({"newReward"}));
    // Kept for comparing addresses; it is not dereferenced, as the old socket may be gone after
    // the replacement.
    const Phoenix::Socket* first = connection->CurrentSocket();
    // The error handler is called directly while the socket is healthy, so what happens next
    // depends on the message text alone.
    connection->OnError("read: connection reset by peer");
    EXPECT_EQ(connection->CurrentSocket(), first);
    EXPECT_EQ(connection->SocketState(), SocketState::Open);

    // This message replaces the socket within the call: the new pointer and the Connecting state
    // are checked before anything is pumped.
    connection->OnError("Error: The socket has been shut down.");
    EXPECT_NE(connection->CurrentSocket(), first);
    EXPECT_EQ(connection->SocketState(), SocketState::Connecting) << "replaced without waiting for a reconnect";
    // The old socket may still be listed while it closes: wait for the second one's document.
    ASSERT_TRUE(PumpUntil([&] { return ReceivedFrames(Server(), "doc").size() == 2; }));
    ASSERT_TRUE(WaitForFields({"newReward"})) << "the new socket subscribes again";
    EXPECT_EQ(connection->SocketState(), SocketState::Open);
    // The first socket and its replacement; a further reconnect set off by the old one's closing
    // would make it three.
    EXPECT_EQ(Server().Log("socket-attempts").size(), 2u);
}

TEST_F(WebSocketConnectionTest, DisposalEndsTheStreamsAndTheSocket)
{
    auto connection = Connect();
    bool completed = false;
    rx::CompositeDisposable lifetime;
    connection->Subscribe(NewRewardSubscription())
        .Subscribe([](const WebSocketConnection::SocketEvent&) {}, [&] { completed = true; })
        .AddTo(lifetime);
    ASSERT_TRUE(WaitForFields({"newReward"}));
    // Completion and the Closed state are checked without pumping, so both have to happen inside
    // Dispose. The server's side takes a round trip and is awaited.
    connection->Dispose();
    EXPECT_TRUE(completed);
    EXPECT_EQ(connection->SocketState(), SocketState::Closed);
    ASSERT_TRUE(PumpUntil([&] { return OpenSocketFields(Server()).empty(); })) << "closed on the server too";
    connection->Connect();
    EXPECT_EQ(connection->SocketState(), SocketState::Closed) << "no new socket after disposal";
}

} // namespace
} // namespace Lobby::Server
