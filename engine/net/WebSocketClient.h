#pragma once
// Non-blocking WebSocket client (ws and wss) over Boost.Beast. All work happens inside Poll(),
// which the frame loop calls once per frame, and every callback is called from there. wss peers
// are verified against the system CA store with SNI; plain ws is accepted only for loopback hosts.
// Every Connect() that is accepted ends in exactly one OnClose, after OnError when it failed.
// Host names are resolved by Asio's resolver, which runs the lookup on a thread of its own;
// address literals connect directly.

#include "engine/core/LifeToken.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

// The values follow the usual socket state numbering (Closed 0 .. Open 3).
enum class WebSocketState { Closed = 0, Closing = 1, Connecting = 2, Open = 3 };

enum class WebSocketErrorCode {
    None,
    InvalidUrl,      // not a ws/wss address, or one with a blank or control character
    InsecureUrl,     // plain ws to a host that is not loopback: refused without connecting
    ResolveFailed,
    ConnectFailed,
    TimedOut,        // opening took longer than ConnectTimeout, or the peer went silent
    TlsFailed,       // handshake or certificate verification failed
    HandshakeFailed, // the server did not upgrade the connection
    ConnectionLost,
    MessageTooLarge,
    ProtocolError,
};

const char* ToString(WebSocketErrorCode code);

// A declined upgrade's error message names the server's HTTP status after this text.
inline constexpr std::string_view kUpgradeDeclinedText = "the server declined the upgrade with status ";
// The HTTP status a declined upgrade's error message names; 0 for any other message.
int DeclinedUpgradeStatus(std::string_view message);

struct WebSocketError {
    WebSocketErrorCode Code = WebSocketErrorCode::None;
    std::string Message; // addresses in it are redacted
};

struct WebSocketOptions {
    // TCP connect, TLS and the upgrade handshake together.
    std::chrono::milliseconds ConnectTimeout{8000};
    // A ping is sent this often while open (zero: never). The server's pongs, like any frame,
    // count as traffic for IdleTimeout.
    std::chrono::milliseconds PingInterval{1000};
    // The connection is closed with TimedOut when nothing has arrived for this long (zero: never).
    std::chrono::milliseconds IdleTimeout{10000};
    // How long a close handshake may take before the connection is dropped.
    std::chrono::milliseconds CloseTimeout{3000};
    std::size_t MaxMessageBytes = 16u << 20;
    // Work of one Poll(): at most this many network handlers run, and reading stops for the
    // rest of the call once this many messages, or bytes, wait for delivery (a message already
    // begun is read whole). A peer that sends faster is held back by TCP until the next Poll(),
    // so what waits stays bounded whatever the peer does.
    std::size_t MaxHandlersPerPoll = 1024;
    std::size_t MaxMessagesPerPoll = 256;
    std::size_t MaxBytesPerPoll = 4u << 20;
    // Extra headers of the upgrade request.
    std::vector<std::pair<std::string, std::string>> Headers;
    // PEM certificates to trust instead of the system store (a private CA, or a test's own).
    std::string TrustedCaPem;
};

class WebSocketClient {
public:
    // Nothing connects until Connect().
    explicit WebSocketClient(std::string url, WebSocketOptions options = {});
    ~WebSocketClient(); // drops the connection at once; no callback is called
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    std::function<void()> OnOpen;
    std::function<void(std::string_view text)> OnMessage;       // text frames
    std::function<void(std::string_view bytes)> OnBinaryMessage; // binary frames; dropped when unset
    std::function<void(const WebSocketError& error)> OnError;
    std::function<void(int code, std::string_view reason)> OnClose; // 1006 when no close frame came

    // Starts opening when Closed; ignored (false) otherwise.
    bool Connect();
    // Queues a text frame; frames go out one at a time in the order queued. Accepted while
    // Connecting (sent once open) or Open; false otherwise.
    bool Send(std::string text);
    // Sends the frames already queued, then a close frame, and waits for the server's; while
    // Connecting it gives up opening. OnClose follows either way.
    void Close(std::uint16_t code = 1000, std::string reason = {});

    // Runs whatever network work is ready, without blocking, then delivers the callbacks. A
    // callback may call any member, also Connect() again after OnClose, or destroy the client.
    void Poll();

    WebSocketState State() const { return _state; }
    const std::string& Url() const { return _url; } // may carry a key: log RedactedUrl() instead
    std::string RedactedUrl() const;
    std::size_t QueuedFrames() const; // text frames waiting to be written
    std::size_t PendingEvents() const; // received and waiting for the next Poll() to deliver
    std::uint64_t PongsReceived() const;

    // Implementation types, named here only so the source file's helpers can use them.
    struct Event;
    class Session;

private:
    struct Io;

    std::string _url;
    WebSocketOptions _options;
    WebSocketState _state = WebSocketState::Closed;
    std::unique_ptr<Io> _io;
    std::shared_ptr<Session> _session;
    engine::LifeToken _life;
};

} // namespace engine::net
