#include "engine/net/WebSocketClient.h"

#include "engine/net/Url.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <charconv>
#include <deque>
#include <optional>

namespace engine::net {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;
using Clock = std::chrono::steady_clock;

std::string Millis(std::chrono::milliseconds value)
{
    return std::to_string(value.count()) + " ms";
}

bool IsCleanHeader(const std::pair<std::string, std::string>& header)
{
    const auto clean = [](unsigned char c) { return c >= 0x20 && c != 0x7f; };
    return !header.first.empty() && std::all_of(header.first.begin(), header.first.end(), clean)
           && header.first.find(':') == std::string::npos
           && std::all_of(header.second.begin(), header.second.end(), clean);
}

} // namespace

const char* ToString(WebSocketErrorCode code)
{
    switch (code) {
    case WebSocketErrorCode::None: return "None";
    case WebSocketErrorCode::InvalidUrl: return "InvalidUrl";
    case WebSocketErrorCode::InsecureUrl: return "InsecureUrl";
    case WebSocketErrorCode::ResolveFailed: return "ResolveFailed";
    case WebSocketErrorCode::ConnectFailed: return "ConnectFailed";
    case WebSocketErrorCode::TimedOut: return "TimedOut";
    case WebSocketErrorCode::TlsFailed: return "TlsFailed";
    case WebSocketErrorCode::HandshakeFailed: return "HandshakeFailed";
    case WebSocketErrorCode::ConnectionLost: return "ConnectionLost";
    case WebSocketErrorCode::MessageTooLarge: return "MessageTooLarge";
    case WebSocketErrorCode::ProtocolError: return "ProtocolError";
    }
    return "Unknown";
}

int DeclinedUpgradeStatus(std::string_view message)
{
    const std::size_t at = message.find(kUpgradeDeclinedText);
    if (at == std::string_view::npos) return 0;
    int status = 0;
    const char* first = message.data() + at + kUpgradeDeclinedText.size();
    const auto [end, error] = std::from_chars(first, message.data() + message.size(), status);
    return error == std::errc() && end != first && status >= 100 && status <= 599 ? status : 0;
}

struct WebSocketClient::Event {
    enum class Kind { Open, Text, Binary, Error, Close };
    Kind What = Kind::Open;
    std::string Data; // message bytes, or the close reason
    int Code = 0;     // close code
    WebSocketError Error;
};

struct WebSocketClient::Io {
    // Declared first so it outlives every stream that the context may still destroy.
    std::unique_ptr<ssl::context> Tls;
    asio::io_context Context;
    std::deque<Event> Events;
    std::size_t QueuedBytes = 0; // message bytes in Events
    std::uint64_t Pongs = 0;
};

// One connection attempt and its life; a reconnection is a new session. Handlers hold the
// session alive; once Done it emits nothing more, so a late handler of an old session is harmless.
class WebSocketClient::Session : public std::enable_shared_from_this<Session> {
public:
    virtual ~Session() = default;
    virtual void Start() = 0;
    virtual void Enqueue(std::string text) = 0;
    virtual void Close(std::uint16_t code, std::string reason) = 0;
    virtual void Abort() = 0; // drops the connection without emitting anything
    virtual std::size_t Queued() const = 0;
    // Reading paused because enough waits for delivery goes on.
    virtual void Resume() = 0;
};

namespace {

using PlainStream = websocket::stream<tcp::socket>;
using TlsStream = websocket::stream<ssl::stream<tcp::socket>>;
using Event = WebSocketClient::Event;

template <class Stream>
class SessionImpl final : public WebSocketClient::Session {
    static constexpr bool IsTls = std::is_same_v<Stream, TlsStream>;

    struct Frame {
        enum class Kind { Text, Ping, Close };
        Kind What = Kind::Text;
        std::string Data;
        websocket::close_reason Reason;
    };
    enum class Phase { Opening, Open, Closing, Done };

public:
    template <class... StreamArgs>
    SessionImpl(std::deque<Event>& events, std::size_t& queuedBytes, std::uint64_t& pongs, ParsedUrl url,
                std::string where, const WebSocketOptions& options, asio::io_context& context,
                StreamArgs&&... streamArgs)
        : _events(events)
        , _queuedBytes(queuedBytes)
        , _pongs(pongs)
        , _url(std::move(url))
        , _options(options)
        , _where(std::move(where))
        , _ws(context, std::forward<StreamArgs>(streamArgs)...)
        , _resolver(context)
        , _deadline(context)
        , _pingTimer(context)
        , _idleTimer(context)
    {
    }

    void Start() override
    {
        _deadline.expires_after(_options.ConnectTimeout);
        _deadline.async_wait([self = Self()](error_code ec) { self->OnDeadline(ec); });

        if constexpr (IsTls) {
            SSL* handle = _ws.next_layer().native_handle();
            X509_VERIFY_PARAM* param = SSL_get0_param(handle);
            X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
            bool ok = false;
            if (_url.HostIsIpLiteral) {
                ok = X509_VERIFY_PARAM_set1_ip_asc(param, _url.Host.c_str()) == 1;
            } else {
                ok = SSL_set_tlsext_host_name(handle, _url.Host.c_str()) == 1
                     && X509_VERIFY_PARAM_set1_host(param, _url.Host.c_str(), 0) == 1;
            }
            if (!ok)
                return Fail(WebSocketErrorCode::TlsFailed, "cannot set up certificate checks for the host");
        }

        if (_url.HostIsIpLiteral) {
            error_code ec;
            const auto address = asio::ip::make_address(_url.Host, ec);
            if (ec)
                return Fail(WebSocketErrorCode::InvalidUrl, "bad address: " + ec.message());
            ConnectTo(std::vector<tcp::endpoint>{tcp::endpoint(address, _url.Port)});
            return;
        }
        _resolver.async_resolve(_url.Host, std::to_string(_url.Port),
                                [self = Self()](error_code ec, tcp::resolver::results_type results) {
                                    self->OnResolved(ec, std::move(results));
                                });
    }

    void Enqueue(std::string text) override
    {
        if (_phase != Phase::Opening && _phase != Phase::Open)
            return;
        _queue.push_back({Frame::Kind::Text, std::move(text), {}});
        PumpWrites();
    }

    void Close(std::uint16_t code, std::string reason) override
    {
        if (_phase == Phase::Opening) {
            FinishClosed(code, std::move(reason));
            return;
        }
        if (_phase != Phase::Open)
            return;
        _phase = Phase::Closing;
        _pingTimer.cancel();
        _idleTimer.cancel();
        websocket::close_reason closeReason(code);
        closeReason.reason = reason.substr(0, 123); // a control frame carries at most 125 bytes
        _queue.push_back({Frame::Kind::Close, {}, std::move(closeReason)});
        PumpWrites();
    }

    void Abort() override
    {
        _phase = Phase::Done;
        Shutdown();
    }

    void Resume() override
    {
        if (!_readPaused || _phase != Phase::Open)
            return;
        _readPaused = false;
        Read();
    }

    std::size_t Queued() const override
    {
        return std::size_t(std::count_if(_queue.begin(), _queue.end(),
                                         [](const Frame& f) { return f.What == Frame::Kind::Text; }));
    }

private:
    std::shared_ptr<SessionImpl> Self() { return std::static_pointer_cast<SessionImpl>(shared_from_this()); }

    void Emit(Event event) { _events.push_back(std::move(event)); }

    void Fail(WebSocketErrorCode code, const std::string& message)
    {
        if (_phase == Phase::Done)
            return;
        _phase = Phase::Done;
        const std::string text = _where + ": " + message;
        Emit({Event::Kind::Error, {}, 0, {code, text}});
        Emit({Event::Kind::Close, text, 1006, {}});
        Shutdown();
    }

    void FinishClosed(int code, std::string reason)
    {
        if (_phase == Phase::Done)
            return;
        _phase = Phase::Done;
        Emit({Event::Kind::Close, std::move(reason), code, {}});
        Shutdown();
    }

    void Shutdown()
    {
        _deadline.cancel();
        _pingTimer.cancel();
        _idleTimer.cancel();
        _resolver.cancel();
        error_code ignored;
        beast::get_lowest_layer(_ws).close(ignored);
        _queue.clear();
    }

    void OnDeadline(error_code ec)
    {
        if (ec || _phase == Phase::Done)
            return;
        if (_phase == Phase::Opening)
            Fail(WebSocketErrorCode::TimedOut, "opening timed out after " + Millis(_options.ConnectTimeout));
        else if (_phase == Phase::Closing)
            FinishClosed(1006, "close handshake timed out after " + Millis(_options.CloseTimeout));
    }

    void OnResolved(error_code ec, tcp::resolver::results_type results)
    {
        if (_phase == Phase::Done)
            return;
        if (ec)
            return Fail(WebSocketErrorCode::ResolveFailed, "cannot resolve the host: " + ec.message());
        std::vector<tcp::endpoint> endpoints;
        for (const auto& entry : results) {
            // Plain ws was allowed for a loopback name: it must not lead anywhere else.
            if (!_url.IsSecure() && !entry.endpoint().address().is_loopback())
                continue;
            endpoints.push_back(entry.endpoint());
        }
        if (endpoints.empty())
            return Fail(_url.IsSecure() ? WebSocketErrorCode::ResolveFailed : WebSocketErrorCode::InsecureUrl,
                        "the host resolved to no usable address");
        ConnectTo(std::move(endpoints));
    }

    void ConnectTo(std::vector<tcp::endpoint> endpoints)
    {
        _endpoints = std::move(endpoints);
        asio::async_connect(beast::get_lowest_layer(_ws), _endpoints,
                            [self = Self()](error_code ec, const tcp::endpoint&) { self->OnConnected(ec); });
    }

    void OnConnected(error_code ec)
    {
        if (_phase == Phase::Done)
            return;
        if (ec)
            return Fail(WebSocketErrorCode::ConnectFailed, "cannot connect: " + ec.message());
        error_code ignored;
        beast::get_lowest_layer(_ws).set_option(tcp::no_delay(true), ignored);
        if constexpr (IsTls) {
            _ws.next_layer().async_handshake(ssl::stream_base::client,
                                             [self = Self()](error_code ec) { self->OnTlsHandshake(ec); });
        } else {
            Upgrade();
        }
    }

    void OnTlsHandshake(error_code ec)
    {
        if (_phase == Phase::Done)
            return;
        if (ec)
            return Fail(WebSocketErrorCode::TlsFailed, "TLS handshake failed: " + ec.message());
        Upgrade();
    }

    void Upgrade()
    {
        _ws.set_option(websocket::stream_base::decorator([headers = _options.Headers](websocket::request_type& request) {
            for (const auto& [name, value] : headers)
                request.set(name, value);
        }));
        _ws.read_message_max(_options.MaxMessageBytes);
        _ws.control_callback([this](websocket::frame_type kind, beast::string_view) {
            _lastReceive = Clock::now();
            if (kind == websocket::frame_type::pong)
                ++_pongs;
        });
        _ws.async_handshake(_upgradeResponse, _url.HostHeader(), _url.Target,
                            [self = Self()](error_code ec) { self->OnUpgraded(ec); });
    }

    void OnUpgraded(error_code ec)
    {
        if (_phase == Phase::Done)
            return;
        if (ec == websocket::error::upgrade_declined)
            return Fail(WebSocketErrorCode::HandshakeFailed,
                        std::string(kUpgradeDeclinedText) + std::to_string(_upgradeResponse.result_int()));
        if (ec)
            return Fail(WebSocketErrorCode::HandshakeFailed, "upgrade failed: " + ec.message());
        _deadline.cancel();
        _phase = Phase::Open;
        _lastReceive = Clock::now();
        Emit({Event::Kind::Open, {}, 0, {}});
        Read();
        ArmPing();
        ArmIdle();
        PumpWrites();
    }

    void Read()
    {
        _ws.async_read(_readBuffer, [self = Self()](error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(error_code ec)
    {
        if (_phase == Phase::Done)
            return;
        if (ec == websocket::error::closed) {
            const websocket::close_reason& reason = _ws.reason();
            return FinishClosed(reason.code, std::string(reason.reason.data(), reason.reason.size()));
        }
        if (ec) {
            if (ec == websocket::error::message_too_big || ec == websocket::error::buffer_overflow)
                return Fail(WebSocketErrorCode::MessageTooLarge,
                            "a message passed " + std::to_string(_options.MaxMessageBytes) + " bytes");
            if (ec == websocket::condition::protocol_violation)
                return Fail(WebSocketErrorCode::ProtocolError, "protocol error: " + ec.message());
            return Fail(WebSocketErrorCode::ConnectionLost, "connection lost: " + ec.message());
        }
        _lastReceive = Clock::now();
        const auto data = _readBuffer.cdata();
        std::string bytes(static_cast<const char*>(data.data()), data.size());
        _readBuffer.consume(_readBuffer.size());
        _queuedBytes += bytes.size();
        Emit({_ws.got_text() ? Event::Kind::Text : Event::Kind::Binary, std::move(bytes), 0, {}});
        if (_events.size() >= _options.MaxMessagesPerPoll || _queuedBytes >= _options.MaxBytesPerPoll) {
            _readPaused = true; // the next Poll() reads on, once these are delivered
            return;
        }
        Read();
    }

    void PumpWrites()
    {
        if (_writing || _queue.empty() || (_phase != Phase::Open && _phase != Phase::Closing))
            return;
        _inFlight = std::move(_queue.front());
        _queue.pop_front();
        _writing = true;
        switch (_inFlight.What) {
        case Frame::Kind::Text:
            _ws.text(true);
            _ws.async_write(asio::buffer(_inFlight.Data),
                            [self = Self()](error_code ec, std::size_t) { self->OnWritten(ec); });
            break;
        case Frame::Kind::Ping:
            _ws.async_ping({}, [self = Self()](error_code ec) { self->OnWritten(ec); });
            break;
        case Frame::Kind::Close:
            _deadline.expires_after(_options.CloseTimeout);
            _deadline.async_wait([self = Self()](error_code ec) { self->OnDeadline(ec); });
            _ws.async_close(_inFlight.Reason, [self = Self()](error_code ec) { self->OnCloseDone(ec); });
            break;
        }
    }

    void OnWritten(error_code ec)
    {
        _writing = false;
        if (_phase == Phase::Done)
            return;
        if (ec)
            return Fail(WebSocketErrorCode::ConnectionLost, "sending failed: " + ec.message());
        if (_inFlight.What == Frame::Kind::Ping)
            _pingQueued = false;
        PumpWrites();
    }

    void OnCloseDone(error_code ec)
    {
        _writing = false;
        if (_phase == Phase::Done)
            return;
        if (ec && ec != websocket::error::closed)
            return FinishClosed(1006, "close handshake failed: " + ec.message());
        const websocket::close_reason& reason = _ws.reason();
        FinishClosed(reason.code, std::string(reason.reason.data(), reason.reason.size()));
    }

    void ArmPing()
    {
        if (_options.PingInterval.count() <= 0)
            return;
        _pingTimer.expires_after(_options.PingInterval);
        _pingTimer.async_wait([self = Self()](error_code ec) {
            if (ec || self->_phase != Phase::Open)
                return;
            if (!self->_pingQueued) {
                self->_pingQueued = true;
                self->_queue.push_back({Frame::Kind::Ping, {}, {}});
                self->PumpWrites();
            }
            self->ArmPing();
        });
    }

    void ArmIdle()
    {
        if (_options.IdleTimeout.count() <= 0)
            return;
        _idleTimer.expires_at(_lastReceive + _options.IdleTimeout);
        _idleTimer.async_wait([self = Self()](error_code ec) {
            if (ec || self->_phase != Phase::Open)
                return;
            // Bytes already waiting count as life: after a long frame the timer may run before the read.
            error_code ignored;
            if (beast::get_lowest_layer(self->_ws).available(ignored) > 0)
                self->_lastReceive = Clock::now();
            if (Clock::now() - self->_lastReceive >= self->_options.IdleTimeout)
                self->Fail(WebSocketErrorCode::TimedOut,
                           "nothing arrived for " + Millis(self->_options.IdleTimeout));
            else
                self->ArmIdle();
        });
    }

    std::deque<Event>& _events;
    std::size_t& _queuedBytes;
    std::uint64_t& _pongs;
    ParsedUrl _url;
    WebSocketOptions _options;
    std::string _where;
    Stream _ws;
    tcp::resolver _resolver;
    asio::steady_timer _deadline;
    asio::steady_timer _pingTimer;
    asio::steady_timer _idleTimer;
    std::vector<tcp::endpoint> _endpoints;
    beast::flat_buffer _readBuffer;
    websocket::response_type _upgradeResponse;
    Phase _phase = Phase::Opening;
    std::deque<Frame> _queue;
    Frame _inFlight;
    bool _writing = false;
    bool _pingQueued = false;
    bool _readPaused = false;
    Clock::time_point _lastReceive = Clock::now();
};

} // namespace

WebSocketClient::WebSocketClient(std::string url, WebSocketOptions options)
    : _url(std::move(url))
    , _options(std::move(options))
    , _io(std::make_unique<Io>())
{
}

WebSocketClient::~WebSocketClient()
{
    _life.End();
    if (_session)
        _session->Abort();
    // Let the aborted handlers run (they see the session done) so the session goes before the context.
    _io->Context.restart();
    _io->Context.poll();
    _session.reset();
}

std::string WebSocketClient::RedactedUrl() const
{
    return RedactUrl(_url);
}

std::size_t WebSocketClient::QueuedFrames() const
{
    return _session ? _session->Queued() : 0;
}

std::size_t WebSocketClient::PendingEvents() const
{
    return _io->Events.size();
}

std::uint64_t WebSocketClient::PongsReceived() const
{
    return _io->Pongs;
}

bool WebSocketClient::Connect()
{
    if (_state != WebSocketState::Closed)
        return false;
    _state = WebSocketState::Connecting;
    const std::string where = RedactedUrl();
    const auto refuse = [&](WebSocketErrorCode code, const std::string& message) {
        const std::string text = where + ": " + message;
        _io->Events.push_back({Event::Kind::Error, {}, 0, {code, text}});
        _io->Events.push_back({Event::Kind::Close, text, 1006, {}});
        return true;
    };

    std::optional<ParsedUrl> url = ParseUrl(_url);
    if (!url || (url->Scheme != "ws" && url->Scheme != "wss"))
        return refuse(WebSocketErrorCode::InvalidUrl, "not a usable ws or wss address");
    if (!url->IsSecure() && !IsLoopbackHost(url->Host))
        return refuse(WebSocketErrorCode::InsecureUrl, "plain ws is allowed to loopback hosts only");
    if (!std::all_of(_options.Headers.begin(), _options.Headers.end(), IsCleanHeader))
        return refuse(WebSocketErrorCode::InvalidUrl, "an upgrade header has an unusable name or value");

    if (url->IsSecure()) {
        if (!_io->Tls) {
            auto tls = std::make_unique<ssl::context>(ssl::context::tls_client);
            SSL_CTX_set_min_proto_version(tls->native_handle(), TLS1_2_VERSION);
            tls->set_verify_mode(ssl::verify_peer);
            error_code ec;
            if (_options.TrustedCaPem.empty())
                tls->set_default_verify_paths(ec);
            else
                tls->add_certificate_authority(asio::buffer(_options.TrustedCaPem), ec);
            if (ec)
                return refuse(WebSocketErrorCode::TlsFailed, "cannot load trusted certificates: " + ec.message());
            _io->Tls = std::move(tls);
        }
        _session = std::make_shared<SessionImpl<TlsStream>>(_io->Events, _io->QueuedBytes, _io->Pongs, std::move(*url),
                                                             where, _options, _io->Context, *_io->Tls);
    } else {
        _session = std::make_shared<SessionImpl<PlainStream>>(_io->Events, _io->QueuedBytes, _io->Pongs,
                                                               std::move(*url), where, _options, _io->Context);
    }
    _session->Start();
    return true;
}

bool WebSocketClient::Send(std::string text)
{
    if (!_session || (_state != WebSocketState::Open && _state != WebSocketState::Connecting))
        return false;
    _session->Enqueue(std::move(text));
    return true;
}

void WebSocketClient::Close(std::uint16_t code, std::string reason)
{
    if (_state != WebSocketState::Open && _state != WebSocketState::Connecting)
        return;
    _state = WebSocketState::Closing;
    if (_session)
        _session->Close(code, std::move(reason));
}

void WebSocketClient::Poll()
{
    _io->Context.restart();
    if (_session)
        _session->Resume();
    // Bounded: a peer that keeps data coming (control frames too) cannot keep one call going.
    for (std::size_t handlers = 0; handlers < _options.MaxHandlersPerPoll && _io->Context.poll_one(); ++handlers) {
    }

    const engine::LifeToken::Watcher life = _life.Watch();
    // Only what is queued now: a callback that reconnects cannot keep this call going.
    for (std::size_t pending = _io->Events.size(); pending > 0 && !_io->Events.empty(); --pending) {
        Event event = std::move(_io->Events.front());
        _io->Events.pop_front();
        if (event.What == Event::Kind::Text || event.What == Event::Kind::Binary)
            _io->QueuedBytes -= std::min(_io->QueuedBytes, event.Data.size());
        switch (event.What) {
        case Event::Kind::Open:
            if (_state == WebSocketState::Connecting)
                _state = WebSocketState::Open;
            if (auto callback = OnOpen)
                callback();
            break;
        case Event::Kind::Text:
            if (auto callback = OnMessage)
                callback(event.Data);
            break;
        case Event::Kind::Binary:
            if (auto callback = OnBinaryMessage)
                callback(event.Data);
            break;
        case Event::Kind::Error:
            if (auto callback = OnError)
                callback(event.Error);
            break;
        case Event::Kind::Close:
            _state = WebSocketState::Closed;
            if (auto callback = OnClose)
                callback(event.Code, event.Data);
            break;
        }
        if (life.Expired())
            return; // a callback destroyed the client
    }
}

} // namespace engine::net
