#pragma once
// The subscription socket: a Phoenix Channels socket to the game server that joins the control
// topic "__absinthe__:control" whenever it opens, sends every GraphQL subscription document
// there (again after each reopening), acknowledges each event that arrives on a subscription's
// topic and then hands it to that subscription's stream. Reconnecting is its owner's decision
// (the network connection).

#include "engine/core/Engine.h"
#include "engine/core/LifeToken.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "server/connection/ConnectionServices.h"
#include "server/connection/PhoenixSocket.h"
#include "server/connection/WebSocketAdapter.h"
#include "server/model/RecordsInbox.h"
#include "server/model/RootQueryBuilders.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Lobby::Server {

struct WebSocketConnectionSettings {
    Phoenix::SocketSettings Protocol;
    WebSocketSettings Socket;
};

class WebSocketConnection final : public rx::IDisposable {
public:
    using SocketEvent = Lobby::Model::Generated::SocketEvent;

    static constexpr std::string_view ControlTopic = "__absinthe__:control";
    static constexpr std::string_view DocTopic = "__absinthe__:doc";

    using Settings = WebSocketConnectionSettings;

    // Starts connecting at once.
    WebSocketConnection(std::string baseUrl, std::string accessKey, ConnectionServices services = {},
                        Settings settings = {});
    ~WebSocketConnection() override;
    WebSocketConnection(const WebSocketConnection&) = delete;
    WebSocketConnection& operator=(const WebSocketConnection&) = delete;

    Lobby::Server::SocketState SocketState() const;
    // Opens a new socket unless one is connecting or open.
    void Connect();
    // Disconnects the socket and drops it.
    void Disconnect();
    // Connect when there is no socket.
    void CheckConnection();
    // The stream of the builder's first root field; the document is sent once per field.
    rx::Observable<SocketEvent> Subscribe(const Lobby::Model::Generated::RootSubscriptionTypeQueryBuilder& builder);
    void Dispose() override;

    // Socket callbacks.
    void OnOpen();
    void OnClose(int code, std::string_view message);
    void OnError(std::string_view message);
    void OnMessage(std::string_view text, std::string_view topic);

    // Upgrades the server refused with 401 or 403 (it no longer knows the access key) since the
    // socket last opened, and the status of the last one; the owner decides when to give up.
    int ConsecutiveRefusals() const { return _refusals; }
    int LastRefusalStatus() const { return _refusalStatus; }

    // The address the socket connects to, with the key shown as "***".
    std::string RedactedSocketUrl() const;
    // The current socket, or none (for diagnostics and tests).
    Phoenix::Socket* CurrentSocket() const { return _socket.get(); }
    const std::vector<std::string>& CachedSubscriptionRequests() const { return _cachedSubscriptionRequests; }
    // Called with every text any socket of this connection sends (diagnostics, tests).
    std::function<void(std::string_view text)> OnSend;

private:
    void Poll();
    void Retire();
    void PushDocument(const std::string& text);

    std::unique_ptr<Phoenix::Socket> _socket;
    std::string _accessKey;
    std::string _baseUrl;
    std::map<std::string, std::unique_ptr<rx::Subject<SocketEvent>>, std::less<>> _activeSubscriptions;
    Phoenix::Channel* _controlChannel = nullptr; // belongs to _socket
    std::vector<std::string> _cachedSubscriptionRequests;
    // The server sends an event again until it hears our acknowledgement; one lost in a cut
    // connection must not hand the same reward to the game twice.
    std::deque<std::string> _recentEventUuids;

    ConnectionServices _services;
    Settings _settings;
    WebSocketFactory _factory;
    std::vector<std::unique_ptr<Phoenix::Socket>> _retired; // finishing their close
    engine::Engine::HookId _hook = 0;
    bool _disposed = false;
    int _refusals = 0;
    int _refusalStatus = 0;
    engine::LifeToken _life;
};

} // namespace Lobby::Server
