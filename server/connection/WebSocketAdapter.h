#pragma once
// Fits the engine's WebSocket client under our Phoenix socket: the factory builds one adapter
// per socket with the connect time-out and keep-alive the subscription socket uses.

#include "engine/net/WebSocketClient.h"
#include "server/connection/PhoenixSocket.h"

#include <chrono>
#include <memory>
#include <string>

namespace Lobby::Server {

struct WebSocketSettings {
    std::chrono::milliseconds ConnectTimeout{8000};
    std::chrono::milliseconds PingInterval{1000};
    // Closed when nothing at all has arrived for this long.
    std::chrono::milliseconds IdleTimeout{10000};
    // PEM certificates to trust instead of the system store (a private CA).
    std::string TrustedCaPem;
};

class WebSocketAdapter final : public Phoenix::ISocketTransport {
public:
    WebSocketAdapter(Phoenix::SocketConfiguration configuration, const WebSocketSettings& settings);

    void Connect() override;
    void Send(std::string text) override;
    void Close(std::optional<std::uint16_t> code, std::string reason) override;
    SocketState State() const override;
    void Poll() override;

    engine::net::WebSocketClient& ws() { return _ws; }

private:
    engine::net::WebSocketClient _ws;
};

class WebSocketFactory final : public Phoenix::ISocketFactory {
public:
    explicit WebSocketFactory(WebSocketSettings settings = {}) : _settings(std::move(settings)) {}
    std::unique_ptr<Phoenix::ISocketTransport> Build(Phoenix::SocketConfiguration configuration) override;

    const WebSocketSettings& Settings() const { return _settings; }

private:
    WebSocketSettings _settings;
};

} // namespace Lobby::Server
