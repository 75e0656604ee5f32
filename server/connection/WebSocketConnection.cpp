#include "server/connection/WebSocketConnection.h"

#include "engine/net/Url.h"
#include "engine/net/WebSocketClient.h"
#include "server/connection/ConnectionLog.h"
#include "server/connection/UrlText.h"
#include "server/model/JsonReader.h"

#include <algorithm>

namespace Lobby::Server {

namespace {

using Lobby::Model::Generated::JsonDocument;
using Lobby::Model::Generated::JsonNode;
using Lobby::Model::Generated::ReadJson;

// Looked for anywhere within an error's text, not compared with the whole of it.
constexpr std::string_view kShutDownMessage = "The socket has been shut down";
// Far more than the server can hold unacknowledged for one player at a time.
constexpr std::size_t kRememberedEventUuids = 64;

// The statuses of a declined upgrade that refuse the access key itself, as the server sends them;
// any other (a busy or failing server) is tried again like a lost connection.
enum class KeyRefusal : int { Unauthorized = 401, Forbidden = 403 };

bool RefusesTheKey(int status)
{
    return status == static_cast<int>(KeyRefusal::Unauthorized) || status == static_cast<int>(KeyRefusal::Forbidden);
}

} // namespace

// The factory is built from the member _settings, as the parameter has been moved from by then;
// _settings must therefore stay declared before _factory.
WebSocketConnection::WebSocketConnection(std::string baseUrl, std::string accessKey, ConnectionServices services,
                                         Settings settings)
    : _accessKey(std::move(accessKey)), _baseUrl(std::move(baseUrl)), _services(std::move(services)),
      _settings(std::move(settings)), _factory(_settings.Socket)
{
    _hook = engine::Engine::AddHook(engine::FramePhase::PreUpdate, [this] { Poll(); });
    Connect();
}

WebSocketConnection::~WebSocketConnection()
{
    // Streams are completed while the members still exist. The hook holds `this` and must go
    // before the object does, and ending _life tells a Poll or OnOpen still on the call stack to
    // return without touching a member.
    Dispose();
    engine::Engine::RemoveHook(_hook);
    _life.End();
}

Lobby::Server::SocketState WebSocketConnection::SocketState() const
{
    // A retired socket no longer counts, so this answers Closed even while that one is still
    // closing.
    return _socket ? _socket->State() : Lobby::Server::SocketState::Closed;
}

std::string WebSocketConnection::RedactedSocketUrl() const
{
    return engine::net::RedactUrl(_baseUrl + "/websocket?access_key=" + PercentEncode(_accessKey));
}

void WebSocketConnection::Connect()
{
    if (_disposed)
        return;
    // A socket that is connecting or open is kept, which makes repeated calls harmless; in another
    // state it is retired and replaced.
    if (_socket) {
        const auto state = _socket->State();
        if (state == Lobby::Server::SocketState::Connecting || state == Lobby::Server::SocketState::Open)
            return;
        Retire();
    }
    _socket = std::make_unique<Phoenix::Socket>(_baseUrl + "/websocket", _factory, _settings.Protocol);
    Phoenix::Socket* socket = _socket.get();
    // A socket that has been dropped tells nothing any more.
    _socket->OnOpen = [this, socket] {
        if (_socket.get() == socket)
            OnOpen();
    };
    _socket->OnClose = [this, socket](int code, std::string_view message) {
        if (_socket.get() == socket)
            OnClose(code, message);
    };
    _socket->OnError = [this, socket](std::string_view message) {
        if (_socket.get() == socket)
            OnError(message);
    };
    _socket->OnMessage = [this, socket](std::string_view text, const Phoenix::Message& message) {
        if (_socket.get() == socket)
            OnMessage(text, message.Topic);
    };
    // Not tied to the current socket, and Retire leaves it set, so what a retired socket sends
    // while closing can still be reported.
    _socket->OnSend = [this](std::string_view text) {
        if (OnSend)
            OnSend(text);
    };
    // The key may hold characters with a meaning in an address; encoded, it stays one value.
    _socket->Connect("access_key=" + PercentEncode(_accessKey));
}

void WebSocketConnection::Retire()
{
    // The channel belongs to the socket, so the pointer is cleared before the socket goes;
    // PushDocument and OnMessage test it.
    _controlChannel = nullptr;
    if (!_socket)
        return;
    std::unique_ptr<Phoenix::Socket> socket = std::move(_socket);
    socket->OnOpen = nullptr;
    socket->OnClose = nullptr;
    socket->OnError = nullptr;
    socket->OnMessage = nullptr;
    socket->Disconnect();
    // Destroyed once its close has run, never inside one of its own callbacks.
    _retired.push_back(std::move(socket));
}

void WebSocketConnection::Disconnect()
{
    // Streams and stored requests stay, unlike in Dispose, so a later Connect takes them up again.
    Retire();
}

void WebSocketConnection::CheckConnection()
{
    // Only a missing socket is replaced; one still held is left alone whatever its state.
    if (!_socket)
        Connect();
}

void WebSocketConnection::Poll()
{
    // A callback run by a poll may destroy this object; the watcher is a local, so it can still be
    // asked afterwards.
    const engine::LifeToken::Watcher life = _life.Watch();
    if (Phoenix::Socket* socket = _socket.get()) {
        socket->Poll();
        if (life.Expired())
            return;
    }
    // Walked by index because a callback may retire another socket and make the vector grow, which
    // would invalidate iterators. After an erase the next socket has moved to `i`, so `i` stays.
    for (std::size_t i = 0; i < _retired.size();) {
        _retired[i]->Poll();
        if (life.Expired())
            return;
        if (_retired[i]->State() == Lobby::Server::SocketState::Closed)
            _retired.erase(_retired.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void WebSocketConnection::PushDocument(const std::string& text)
{
    // A request made before the socket opens is not lost: Subscribe has stored it already, and
    // OnOpen pushes the stored list.
    if (!_controlChannel)
        return;
    Phoenix::JsonValue payload = Phoenix::JsonValue::object();
    payload["query"] = "subscription" + text;
    _controlChannel->Push("doc", std::move(payload));
}

void WebSocketConnection::OnOpen()
{
    ConnectionLog::Warning("WebSocketConnection OnOpen", _accessKey);
    _refusals = 0;
    _controlChannel = &_socket->MakeChannel(std::string(ControlTopic));
    _controlChannel->Join();
    const engine::LifeToken::Watcher life = _life.Watch();
    _services.CloseLoading();
    if (life.Expired() || !_controlChannel)
        return;
    _services.Post(true);
    if (life.Expired() || !_controlChannel)
        return;
    // Held by the channel until its join is answered.
    for (const std::string& text : _cachedSubscriptionRequests)
        PushDocument(text);
}

void WebSocketConnection::OnClose(int /*code*/, std::string_view message)
{
    ConnectionLog::Error("WebSocketConnection OnClose message = " + std::string(message), _accessKey);
}

void WebSocketConnection::OnError(std::string_view message)
{
    if (const int status = engine::net::DeclinedUpgradeStatus(message); RefusesTheKey(status)) {
        ++_refusals;
        _refusalStatus = status;
    }
    if (!message.empty()) {
        ConnectionLog::Error("WebSocketConnection OnError message = " + std::string(message), _accessKey);
        if (message.find(kShutDownMessage) != std::string_view::npos)
            Disconnect();
    }
    if (!_socket)
        Connect();
}

rx::Observable<WebSocketConnection::SocketEvent> WebSocketConnection::Subscribe(
    const Lobby::Model::Generated::RootSubscriptionTypeQueryBuilder& builder)
{
    const std::string name(builder.FirstCriteria());
    // Events are matched to streams by this name, so without one nothing could arrive; the stream
    // returned neither emits nor completes.
    if (name.empty() || _disposed)
        return rx::Never<SocketEvent>();
    // A second request under the same name shares the first one's stream, and its own text is not
    // sent.
    if (auto found = _activeSubscriptions.find(name); found != _activeSubscriptions.end())
        return found->second->AsObservable();
    std::string text = builder.Build(Lobby::Model::Generated::Formatting::None, 2);
    auto [entry, inserted] = _activeSubscriptions.emplace(name, std::make_unique<rx::Subject<SocketEvent>>());
    _cachedSubscriptionRequests.push_back(text);
    PushDocument(text);
    return entry->second->AsObservable();
}

void WebSocketConnection::OnMessage(std::string_view text, std::string_view topic)
{
    // Passes only topics that contain DocTopic together with further text.
    if (topic.find(DocTopic) == std::string_view::npos || topic == DocTopic)
        return;
    auto document = JsonDocument::Parse(text);
    if (!document)
        return;
    std::optional<JsonNode> node = document->Root().Member("payload");
    if (node)
        node = node->Member("result");
    if (node)
        node = node->Member("data");
    if (!node)
        return;
    // For a payload of {"result":{"data":{"x":{...}}}} the name is "x" and its value the event.
    // Only the first member is read, matching the first criterion that Subscribe uses as its key.
    const auto first = node->FirstMember();
    if (!first || first->second.IsNull())
        return;
    const std::string name(first->first);
    auto event = ReadJson<SocketEvent>(first->second);
    if (!event) {
        ConnectionLog::Warning("WebSocketConnection: unreadable " + name + " event: " + event.Error().Message(),
                               _accessKey);
        return;
    }
    // Without a channel the event is neither acknowledged nor remembered, so the same event sent
    // again later is not taken for a repeat.
    if (!_controlChannel)
        return;

    // The server hears of the event before anyone here acts on it.
    Phoenix::JsonValue acknowledgement = Phoenix::JsonValue::object();
    acknowledgement["event"] = "confirmed";
    acknowledgement["name"] = name;
    acknowledgement["eventUuid"] = event->EventUuid ? Phoenix::JsonValue(*event->EventUuid) : Phoenix::JsonValue();
    _controlChannel->Push(std::string(ControlTopic), std::move(acknowledgement));

    // A repeat has been acknowledged again above but does not reach the stream twice. An event
    // without a uuid cannot be recognised and is passed on each time.
    if (event->EventUuid) {
        if (std::find(_recentEventUuids.begin(), _recentEventUuids.end(), *event->EventUuid) != _recentEventUuids.end())
            return;
        // The 65th uuid pushes out the oldest, so the list stays at 64.
        if (_recentEventUuids.size() == kRememberedEventUuids)
            _recentEventUuids.pop_front();
        _recentEventUuids.push_back(*event->EventUuid);
    }
    if (auto found = _activeSubscriptions.find(name); found != _activeSubscriptions.end()) {
        found->second->OnNext(*event);
    }
}

void WebSocketConnection::Dispose()
{
    if (_disposed)
        return;
    // Set first, so that a callback run below can no longer connect or subscribe.
    _disposed = true;
    Retire();
    // Moved to a local so that a subscriber calling back into this object cannot disturb the loop.
    auto subscriptions = std::move(_activeSubscriptions);
    _activeSubscriptions.clear();
    for (auto& [name, stream] : subscriptions)
        stream->OnCompleted();
}

} // namespace Lobby::Server
