/*
 * Checks the Phoenix socket and its channels without a network or real time. A scripted transport
 * records what the socket sends and lets the test raise the open, close and message callbacks
 * itself. The clock is a plain number that Tick moves before polling once, and that poll is where
 * time-outs, rejoins and heartbeats become due. A typical test opens the socket, joins a channel,
 * takes the frames sent, answers them by their ref and looks at the resulting state.
 */
#include "server/connection/PhoenixSocket.h"

#include <gtest/gtest.h>

#include <deque>

namespace Lobby::Server::Phoenix {
namespace {

// An in-memory transport: the test opens, closes and answers it by hand.
class ScriptedTransport final : public ISocketTransport {
public:
    // The configuration holds the callbacks the socket listens on. Open, Drop and Receive call
    // them in place of a real connection.
    explicit ScriptedTransport(SocketConfiguration configuration) : Configuration(std::move(configuration)) {}

    // Stops at Connecting on purpose: the transport opens only when the test calls Open(), so the
    // time in between can be tested too.
    void Connect() override { state = SocketState::Connecting; }
    // Frames are stored decoded, which lets tests compare fields. A frame that Decode rejects has
    // no value and fails the test at this point.
    void Send(std::string text) override { sent.push_back(Decode(text).value()); }
    // Only begins the closing. OnClose is not raised until the test calls Drop(), as with a peer
    // that has yet to confirm.
    void Close(std::optional<std::uint16_t>, std::string) override { state = SocketState::Closing; }
    SocketState State() const override { return state; }
    void Poll() override {}

    void Open()
    {
        // The state changes before the callback, because the socket sends its joins from within
        // OnOpen and must already find the transport open.
        state = SocketState::Open;
        Configuration.OnOpen();
    }
    void Drop()
    {
        state = SocketState::Closed;
        Configuration.OnClose(1006, "dropped");
    }
    void Receive(const Message& message) { Configuration.OnMessage(Encode(message)); }
    void Reply(const Message& to, std::string_view status, JsonValue response = JsonValue::object())
    {
        // Copies topic and ref from the message being answered. The ref ties a reply to its push,
        // so answering an older message produces a stale reply.
        Receive(Message{to.Topic, std::string(EventReply), {{"status", status}, {"response", response}}, to.Ref});
    }
    // Takes the messages sent since the last call.
    std::vector<Message> Take() { return std::exchange(sent, {}); }

    SocketConfiguration Configuration;
    SocketState state = SocketState::Closed;
    std::vector<Message> sent;
};

class ScriptedFactory final : public ISocketFactory {
public:
    std::unique_ptr<ISocketTransport> Build(SocketConfiguration configuration) override
    {
        auto transport = std::make_unique<ScriptedTransport>(std::move(configuration));
        // Kept as a plain pointer because ownership goes to the caller. The newest transport is at
        // the back, which is how tests get hold of the one that Connect just built.
        built.push_back(transport.get());
        return transport;
    }
    std::vector<ScriptedTransport*> built;
};

class PhoenixSocketTest : public ::testing::Test {
protected:
    PhoenixSocketTest() : socket("ws://127.0.0.1:1/socket/websocket", factory, Settings()) {}

    SocketSettings Settings()
    {
        SocketSettings settings;
        // Reads the member at each call, so moving now is enough to move the socket's time.
        settings.Clock = [this] { return now; };
        return settings;
    }
    // Returns the transport already open. The reference stays tied to this transport; after a
    // reconnect the new one has to be fetched from the factory.
    ScriptedTransport& Open()
    {
        socket.Connect("access_key=k");
        ScriptedTransport& t = *factory.built.back();
        t.Open();
        return t;
    }
    // One jump is one poll, however long it is. Behaviour that depends on many small frames needs
    // a loop, as in the heartbeat test.
    void Tick(double seconds)
    {
        now += seconds;
        socket.Poll();
    }

    double now = 100.0;
    ScriptedFactory factory;
    // Declared last because members are built in order of declaration, and the socket is
    // constructed from the factory and from a clock that reads now.
    Socket socket;
};

TEST(PhoenixMessage, IsTheV1ObjectFrame)
{
    EXPECT_EQ(Encode(Message{"t", "e", {{"a", 1}}, "7"}), R"({"topic":"t","event":"e","payload":{"a":1},"ref":"7"})");
    EXPECT_EQ(Encode(Message{"t", "e", JsonValue::object(), std::nullopt}), R"({"topic":"t","event":"e","payload":{},"ref":null})");
    // The byte FF is not valid UTF-8. It is encoded as the replacement character EF BF BD instead
    // of making the encoding fail.
    EXPECT_EQ(Encode(Message{"t", "bad \xFF", JsonValue::object(), std::nullopt}),
              "{\"topic\":\"t\",\"event\":\"bad \xEF\xBF\xBD\",\"payload\":{},\"ref\":null}");

    const auto decoded = Decode(R"({"topic":"x","event":"phx_reply","ref":12,"payload":{"status":"ok"}})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Topic, "x");
    // The ref arrived as the number 12 and is kept as text, so it can be compared with the refs
    // the socket sends as strings.
    EXPECT_EQ(decoded->Ref, "12");
    EXPECT_EQ(decoded->Payload["status"], "ok");
    const auto bare = Decode(R"({"topic":"x","event":"e"})");
    ASSERT_TRUE(bare);
    // A missing payload becomes an empty object, so handlers can look up keys without checking for
    // null first.
    EXPECT_TRUE(bare->Payload.is_object());
    EXPECT_FALSE(bare->Ref);
    // Rejected in turn: empty text, the array form of a frame, a topic that is not a string, a
    // missing topic and JSON that breaks off.
    for (const char* text : {"", "[null,null,\"x\",\"e\",{}]", "{\"topic\":1,\"event\":\"e\"}", "{\"event\":\"e\"}", "{"})
        EXPECT_FALSE(Decode(text)) << text;
}

TEST_F(PhoenixSocketTest, HoldsPushesUntilTheJoinIsAnswered)
{
    ScriptedTransport& t = Open();
    EXPECT_EQ(t.Configuration.Url, "ws://127.0.0.1:1/socket/websocket?access_key=k");
    Channel& channel = socket.MakeChannel("room");
    std::vector<std::string> replies;
    channel.Join([&](std::string_view status, const JsonValue&) { replies.push_back("join " + std::string(status)); });
    channel.Push("first", {{"n", 1}}, [&](std::string_view status, const JsonValue& r) {
        replies.push_back("first " + std::string(status) + " " + r.dump());
    });
    // Pushed without a callback: it is never answered, and its time-out leaves no entry in
    // replies.
    channel.Push("second", {{"n", 2}});
    std::vector<Message> sent = t.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Event, "phx_join");
    EXPECT_EQ(channel.BufferedPushCount(), 2u);

    // Held pushes do not expire while the join is outstanding.
    Tick(9.0);
    EXPECT_TRUE(t.Take().empty());
    t.Reply(sent[0], "ok");
    EXPECT_TRUE(channel.IsJoined());
    std::vector<Message> flushed = t.Take();
    ASSERT_EQ(flushed.size(), 2u);
    EXPECT_EQ(flushed[0].Event, "first");
    EXPECT_EQ(flushed[1].Event, "second");
    // Different refs are what allow the answer to one push to be told from the answer to the
    // other.
    EXPECT_NE(flushed[0].Ref, flushed[1].Ref);

    t.Reply(flushed[0], "ok", {{"subscriptionId", "s1"}});
    channel.Push("third", JsonValue::object(), [&](std::string_view status, const JsonValue&) {
        replies.push_back("third " + std::string(status));
    });
    EXPECT_EQ(t.Take().size(), 1u) << "sent at once once joined";
    // 9.9 s is just short of the 10 s time-out, and the 0.2 s after it makes 10.1 s. Only "third"
    // reports it, since "first" has been answered.
    Tick(9.9);
    EXPECT_EQ(replies.size(), 2u);
    Tick(0.2);
    EXPECT_EQ(replies, (std::vector<std::string>{"join ok", "first ok {\"subscriptionId\":\"s1\"}", "third timeout"}));
}

// Goes through the three ways a channel loses its join: an error reply, no reply, and a closed
// socket. The first two are retried after one second, the last waits for the socket to open again.
TEST_F(PhoenixSocketTest, RejoinsAfterAFailedOrTimedOutJoinAndAfterTheSocketReopens)
{
    ScriptedTransport& t = Open();
    Channel& channel = socket.MakeChannel("room");
    std::vector<std::string> joins;
    channel.Join([&](std::string_view status, const JsonValue&) { joins.emplace_back(status); });
    t.Reply(t.Take().at(0), "error", {{"reason", "no"}});
    EXPECT_EQ(channel.GetState(), Channel::State::Errored);
    // 0.9 s is too early for the rejoin; with the next 0.2 s the second has passed.
    Tick(0.9);
    EXPECT_TRUE(t.Take().empty());
    Tick(0.2);
    std::vector<Message> rejoin = t.Take();
    ASSERT_EQ(rejoin.size(), 1u);
    EXPECT_EQ(rejoin[0].Event, "phx_join");

    // No answer: the join times out after the push time-out and is tried again a second later.
    Tick(10.0);
    EXPECT_EQ(joins, (std::vector<std::string>{"error", "timeout"}));
    Tick(1.0);
    std::vector<Message> again = t.Take();
    ASSERT_EQ(again.size(), 1u);
    t.Reply(again[0], "ok");
    EXPECT_TRUE(channel.IsJoined());

    // A stale reply to an older join changes nothing.
    t.Reply(rejoin[0], "error");
    // The late error carries the ref of the join that timed out, not of the one that was accepted,
    // so it must not throw the channel out of Joined.
    EXPECT_TRUE(channel.IsJoined());

    t.Drop();
    EXPECT_EQ(channel.GetState(), Channel::State::Errored);
    // Well past the one-second rejoin interval, so the silence comes from the closed socket and
    // not from waiting.
    Tick(5.0);
    EXPECT_TRUE(t.Take().empty()) << "no rejoin while the socket is closed";
    socket.Connect("access_key=k");
    ScriptedTransport& second = *factory.built.back();
    EXPECT_NE(&second, &t);
    second.Open();
    std::vector<Message> reopened = second.Take();
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].Event, "phx_join");
}

// The join is 2 s old when the socket drops, with 8 s left before it would time out. It went out
// on the old transport and can no longer be answered, so opening the new one must send another at
// once.
TEST_F(PhoenixSocketTest, AJoinStillPendingWhenTheSocketClosesIsSentAgainAsSoonAsItReopens)
{
    ScriptedTransport& t = Open();
    Channel& channel = socket.MakeChannel("room");
    channel.Join();
    ASSERT_EQ(t.Take().size(), 1u);
    EXPECT_EQ(channel.GetState(), Channel::State::Joining);
    Tick(2.0);
    t.Drop();
    socket.Connect("access_key=k");
    ScriptedTransport& second = *factory.built.back();
    second.Open();
    // Taken without a Tick in between: the join is sent by the opening itself, not by a later
    // poll.
    std::vector<Message> rejoin = second.Take();
    ASSERT_EQ(rejoin.size(), 1u) << "not left to the old join's time-out";
    EXPECT_EQ(rejoin[0].Event, "phx_join");
    second.Reply(rejoin[0], "ok");
    EXPECT_TRUE(channel.IsJoined());
}

TEST_F(PhoenixSocketTest, APushWithItsOwnTimeOutExpiresAfterItAndOthersAfterTheSocketsTimeOut)
{
    ScriptedTransport& t = Open();
    Channel& channel = socket.MakeChannel("room");
    channel.Join();
    t.Reply(t.Take().at(0), "ok");
    std::vector<std::string> outcomes;
    auto record = [&](const char* name) {
        // The name is captured by value because record's own parameter is gone by the time a
        // time-out calls this function.
        return [&outcomes, name](std::string_view status, const JsonValue&) {
            outcomes.push_back(std::string(name) + " " + std::string(status));
        };
    };
    channel.Push("short", JsonValue::object(), record("short"), 2.0);
    channel.Push("long", JsonValue::object(), record("long"), 25.0);
    channel.Push("default", JsonValue::object(), record("default"));
    ASSERT_EQ(t.Take().size(), 3u);
    // Each step adds to the time, giving 1.9, 2.1, 9.9, 10.1, 24.8 and 25.1 s. These lie just
    // before and just after the limits of 2 s, 10 s (the socket's default) and 25 s. The outcomes
    // listed are cumulative.
    const struct {
        double after;
        std::vector<std::string> outcomes;
    } steps[] = {
        {1.9, {}},
        {0.2, {"short timeout"}},
        {7.8, {"short timeout"}},
        {0.2, {"short timeout", "default timeout"}},
        {14.7, {"short timeout", "default timeout"}},
        {0.3, {"short timeout", "default timeout", "long timeout"}},
    };
    for (const auto& step : steps) {
        Tick(step.after);
        EXPECT_EQ(outcomes, step.outcomes) << "at " << now - 100.0 << " s";
    }
}

// A close from the server is final, unlike an error, which leaves the channel Errored and leads to
// a rejoin. Both triggers for a rejoin are tried here, the reopened socket and the elapsed
// interval.
TEST_F(PhoenixSocketTest, AChannelTheServerClosedIsNotJoinedAgain)
{
    ScriptedTransport& t = Open();
    Channel& channel = socket.MakeChannel("room");
    channel.Join();
    t.Reply(t.Take().at(0), "ok");
    t.Receive(Message{"room", "phx_close", JsonValue::object(), std::nullopt});
    EXPECT_EQ(channel.GetState(), Channel::State::Closed);
    t.Drop();
    socket.Connect("access_key=k");
    ScriptedTransport& second = *factory.built.back();
    second.Open();
    Tick(5.0);
    EXPECT_TRUE(second.Take().empty()) << "no join after the reopening nor after the rejoin interval";
}

// Guards against a beat per poll. In 3900 frames, about 65 s, beats are due near 30 s and 60 s,
// and the third would come only near 90 s.
TEST_F(PhoenixSocketTest, PollingEveryFrameStillBeatsOnlyEveryThirtySeconds)
{
    ScriptedTransport& t = Open();
    int beats = 0;
    // Frames of a sixtieth of a second for about 65 s.
    for (int frame = 0; frame < 65 * 60; ++frame) {
        Tick(1.0 / 60.0);
        for (const Message& m : t.Take())
            beats += m.Topic == "phoenix" && m.Event == "heartbeat";
    }
    EXPECT_EQ(beats, 2);
}

TEST_F(PhoenixSocketTest, BeatsEveryThirtySecondsWhileOpen)
{
    ScriptedTransport& t = Open();
    Tick(29.0);
    EXPECT_TRUE(t.Take().empty());
    Tick(1.0);
    std::vector<Message> beat = t.Take();
    ASSERT_EQ(beat.size(), 1u);
    EXPECT_EQ(beat[0].Topic, "phoenix");
    EXPECT_EQ(beat[0].Event, "heartbeat");
    EXPECT_TRUE(beat[0].Payload.empty());
    // The first beat was never answered, and the second is sent all the same.
    Tick(30.0);
    EXPECT_EQ(t.Take().size(), 1u);
    t.Drop();
    // Two intervals pass on a closed socket without a beat.
    Tick(60.0);
    EXPECT_TRUE(t.Take().empty());
}

// The socket's own OnMessage hears each decoded message, also for a topic that has no channel, and
// the matching channel handles it as well. Text that cannot be decoded reaches neither.
TEST_F(PhoenixSocketTest, HandsEveryMessageToItsOwnerAndToTheChannelOfItsTopic)
{
    ScriptedTransport& t = Open();
    std::vector<std::string> seen;
    socket.OnMessage = [&](std::string_view, const Message& m) { seen.push_back(m.Topic + " " + m.Event); };
    Channel& channel = socket.MakeChannel("room");
    channel.Join();
    t.Reply(t.Take().at(0), "ok");
    t.Receive(Message{"room", "phx_error", JsonValue::object(), std::nullopt});
    EXPECT_EQ(channel.GetState(), Channel::State::Errored);
    t.Receive(Message{"elsewhere", "news", JsonValue::object(), std::nullopt});
    t.Configuration.OnMessage("not a frame");
    EXPECT_EQ(seen, (std::vector<std::string>{"room phx_reply", "room phx_error", "elsewhere news"}));
    socket.Disconnect();
    EXPECT_EQ(t.State(), SocketState::Closing);
    int closes = 0;
    socket.OnClose = [&](int, std::string_view) { ++closes; };
    // The first transport is still Closing, since the test has not dropped it. Connect builds a
    // second one instead of waiting for that close.
    socket.Connect();
    ASSERT_EQ(factory.built.size(), 2u) << "a closing transport is replaced";
    t.Drop();
    // A late close from the old transport must not be taken for a close of the new one, which
    // would trigger a needless reconnect.
    EXPECT_EQ(closes, 0) << "a replaced transport is not heard any more";
    socket.Connect();
    EXPECT_EQ(factory.built.size(), 2u) << "no new transport while one is connecting";
}

} // namespace
} // namespace Lobby::Server::Phoenix
