#pragma once
// Our Phoenix Channels client: a socket that speaks the protocol's V1 object frames
// {"topic", "event", "payload", "ref"} over a text transport, channels joined on topics, pushes
// with replies and time-outs, rejoins, and the heartbeat. Everything runs inside Poll(), which
// the owner calls once per frame on the main thread; its timers count the clock it is given.
// The socket never reconnects by itself: its owner decides when to open a new one.

#include "engine/core/LifeToken.h"
#include "server/model/JsonValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Lobby::Server {

// The state of a socket, in the usual socket numbering; Closed also when there is no socket.
enum class SocketState { Closed = 0, Closing = 1, Connecting = 2, Open = 3 };

namespace Phoenix {

using JsonValue = Lobby::Model::Generated::JsonTree;

inline constexpr std::string_view EventJoin = "phx_join";
inline constexpr std::string_view EventLeave = "phx_leave";
inline constexpr std::string_view EventReply = "phx_reply";
inline constexpr std::string_view EventClose = "phx_close";
inline constexpr std::string_view EventError = "phx_error";
inline constexpr std::string_view HeartbeatTopic = "phoenix";
inline constexpr std::string_view HeartbeatEvent = "heartbeat";

struct Message {
    std::string Topic;
    std::string Event;
    JsonValue Payload = JsonValue::object();
    std::optional<std::string> Ref; // a number sent as a ref is kept as its decimal text
};

// Deepest nesting of arrays and objects a frame may have, as for replies.
inline constexpr std::size_t MaxFrameDepth = 1024;

// {"topic":…,"event":…,"payload":…,"ref":…} (ref null when none).
std::string Encode(const Message& message);
// None unless `text` is one JSON object with text "topic" and "event", nested no deeper than
// MaxFrameDepth; a missing payload is {}.
std::optional<Message> Decode(std::string_view text);

// The text connection underneath (a WebSocket): what the socket needs of it.
class ISocketTransport {
public:
    virtual ~ISocketTransport() = default;
    virtual void Connect() = 0;
    virtual void Send(std::string text) = 0;
    // With a code, a close handshake with that code and reason; without, a plain close.
    virtual void Close(std::optional<std::uint16_t> code, std::string reason) = 0;
    virtual SocketState State() const = 0;
    // Runs the transport's work and delivers its callbacks.
    virtual void Poll() = 0;
};

// What a transport is built for: its address and the callbacks it must call.
struct SocketConfiguration {
    std::string Url;
    std::function<void()> OnOpen;
    std::function<void(int code, std::string_view message)> OnClose;
    std::function<void(std::string_view message)> OnError;
    std::function<void(std::string_view text)> OnMessage;
};

class ISocketFactory {
public:
    virtual ~ISocketFactory() = default;
    virtual std::unique_ptr<ISocketTransport> Build(SocketConfiguration configuration) = 0;
};

struct SocketSettings {
    double PushTimeout = 10.0;       // seconds a push (and a join) waits for its reply
    double RejoinInterval = 1.0;     // seconds before a failed channel joins again
    double HeartbeatInterval = 30.0; // seconds between heartbeats while open
    // Pushes a channel holds while it is not joined; one more is refused (answered "error").
    std::size_t MaxBufferedPushes = 256;
    // Seconds on the clock the timers count; empty: the engine's real time since start.
    std::function<double()> Clock;
};

// What becomes of a push: its reply's status ("ok", "error", ...) with the reply's response,
// or "timeout" with null.
using PushCallback = std::function<void(std::string_view status, const JsonValue& response)>;

class Socket;

class Channel {
public:
    enum class State { Closed, Errored, Joined, Joining, Leaving };

    const std::string& Topic() const { return _topic; }
    State GetState() const { return _state; }
    bool IsJoined() const { return _state == State::Joined; }

    // Joins once; a failed or timed-out join is tried again every rejoin interval while the
    // socket is open, and after the socket opens again. `onReply` hears every join's outcome.
    void Join(PushCallback onReply = {});
    // Sends at once when joined; otherwise holds the push (without a time-out) and sends it
    // once the channel has joined, in the order pushed. The time-out runs from the sending. A
    // push beyond MaxBufferedPushes is dropped and answered at once with "error" and
    // {"reason": "buffer full"}.
    void Push(std::string event, JsonValue payload, PushCallback onReply = {}, std::optional<double> timeout = {});
    // Leaves the topic; the channel is Closed from then on and holds nothing.
    void Leave();

    // Pushes waiting for the join.
    std::size_t BufferedPushCount() const { return _buffer.size(); }

private:
    friend class Socket;
    struct PendingPush {
        std::string Event;
        JsonValue Payload;
        PushCallback OnReply;
        std::optional<double> Timeout;
        std::string Ref;
        double Deadline = 0.0;
    };

    Channel(Socket& socket, std::string topic, JsonValue params);
    void SendJoin();
    void Send(PendingPush push);
    void Deliver(const Message& message);
    void Tick(double now);
    void OnSocketOpen();
    void OnSocketClose();
    void Fail();

    Socket& _socket;
    std::string _topic;
    JsonValue _params;
    State _state = State::Closed;
    bool _joinedOnce = false;
    PushCallback _onJoinReply;
    std::string _joinRef;
    double _joinDeadline = 0.0;
    std::optional<double> _rejoinAt;
    std::vector<PendingPush> _buffer;
    std::vector<PendingPush> _sent; // waiting for their replies
};

class Socket {
public:
    // `endpoint`: the socket address without its query ("ws://host/socket/websocket").
    Socket(std::string endpoint, ISocketFactory& factory, SocketSettings settings = {});
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Opens a new transport to the endpoint with `query` appended as it is (already encoded,
    // "a=1&b=2"). Ignored while connecting or open.
    void Connect(std::string query = {});
    // Closes the transport (a close handshake when `code` is given).
    void Disconnect(std::optional<std::uint16_t> code = 1000, std::string reason = {});
    SocketState State() const;
    bool IsConnected() const { return State() == SocketState::Open; }

    // A channel on `topic`; it lives as long as the socket.
    Channel& MakeChannel(std::string topic, JsonValue params = JsonValue::object());
    // A new message ref: "1", "2", ...
    std::string MakeRef();
    // Sends a message now; false (nothing sent) unless open.
    bool Push(const Message& message);

    // Runs the transport and the timers; every callback is called from here.
    void Poll();

    std::function<void()> OnOpen;
    std::function<void(int code, std::string_view message)> OnClose;
    std::function<void(std::string_view message)> OnError;
    // Every message that arrives, before its channel hears it.
    std::function<void(std::string_view text, const Message& message)> OnMessage;
    // Every text sent (for diagnostics).
    std::function<void(std::string_view text)> OnSend;

    const std::string& Endpoint() const { return _endpoint; }
    const SocketSettings& Settings() const { return _settings; }
    double Now() const;

private:
    friend class Channel;
    void HandleOpen();
    void HandleClose(int code, std::string_view message);
    void HandleError(std::string_view message);
    void HandleMessage(std::string_view text);

    std::string _endpoint;
    ISocketFactory& _factory;
    SocketSettings _settings;
    std::unique_ptr<ISocketTransport> _transport;
    std::vector<std::unique_ptr<ISocketTransport>> _retired; // replaced inside a callback
    std::vector<std::unique_ptr<Channel>> _channels;
    std::uint64_t _ref = 0;
    std::optional<double> _nextHeartbeat;
    engine::LifeToken _life;
};

} // namespace Phoenix
} // namespace Lobby::Server
