/*
 * Carries a Phoenix socket's traffic over the engine's WebSocket client. The factory passes its
 * stored settings to each adapter it builds, and the adapter's constructor moves the
 * configuration's callbacks into the client. Calls then go down through plain forwards, while
 * events come up through those callbacks.
 */
#include "server/connection/WebSocketAdapter.h"

namespace Lobby::Server {

namespace {

engine::net::WebSocketOptions OptionsOf(const WebSocketSettings& settings)
{
    engine::net::WebSocketOptions options;
    options.ConnectTimeout = settings.ConnectTimeout;
    options.PingInterval = settings.PingInterval;
    options.IdleTimeout = settings.IdleTimeout;
    options.TrustedCaPem = settings.TrustedCaPem;
    return options;
}

} // namespace

WebSocketAdapter::WebSocketAdapter(Phoenix::SocketConfiguration configuration, const WebSocketSettings& settings)
    : _ws(configuration.Url, OptionsOf(settings))
{
    _ws.OnOpen = std::move(configuration.OnOpen);
    _ws.OnMessage = std::move(configuration.OnMessage);
    // Wrapped only when set: a lambda around an empty function would count as a handler and throw
    // when called.
    if (configuration.OnClose) {
        _ws.OnClose = [onClose = std::move(configuration.OnClose)](int code, std::string_view reason) {
            onClose(code, reason);
        };
    }
    if (configuration.OnError) {
        _ws.OnError = [onError = std::move(configuration.OnError)](const engine::net::WebSocketError& error) {
            // An error without a message is reported by its code's name.
            onError(error.Message.empty() ? std::string_view(engine::net::ToString(error.Code))
                                          : std::string_view(error.Message));
        };
    }
}

void WebSocketAdapter::Connect()
{
    _ws.Connect();
}

void WebSocketAdapter::Send(std::string text)
{
    _ws.Send(std::move(text));
}

void WebSocketAdapter::Close(std::optional<std::uint16_t> code, std::string reason)
{
    // Without a code the reason is dropped as well.
    if (code)
        _ws.Close(*code, std::move(reason));
    else
        _ws.Close();
}

SocketState WebSocketAdapter::State() const
{
    // Converted by number, so both enumerations must keep the same values for the same states.
    return static_cast<SocketState>(static_cast<int>(_ws.State()));
}

void WebSocketAdapter::Poll()
{
    _ws.Poll();
}

std::unique_ptr<Phoenix::ISocketTransport> WebSocketFactory::Build(Phoenix::SocketConfiguration configuration)
{
    return std::make_unique<WebSocketAdapter>(std::move(configuration), _settings);
}

} // namespace Lobby::Server
