#pragma once
// The client's one live connection to the game server for a logged-in player: the GraphQL
// transport, the subscription socket, a first-in first-out queue that runs one request at a
// time (only while the game is not paused and the socket is open) with three tries (for a
// mutation only while none of it reached the server), the network-error property, and the
// socket's reconnection with a growing delay.

#include "engine/core/Cancellation.h"
#include "engine/core/LifeToken.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "server/connection/ConnectionServices.h"
#include "server/connection/HttpTransport.h"
#include "server/connection/ServerInfo.h"
#include "server/connection/WebSocketConnection.h"
#include "server/model/GraphQlQueryBuilder.h"
#include "server/model/RecordsInbox.h"
#include "server/model/RootQueryBuilders.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Lobby::Server {

// The connection as the server protocol and the controllers see it.
class INetworkConnection {
public:
    using SocketEvent = Lobby::Model::Generated::SocketEvent;
    using GraphQlQueryBuilder = Lobby::Model::Generated::GraphQlQueryBuilder;

    virtual ~INetworkConnection() = default;

    // A queued query reading the member of the builder's first root field, or with
    // `useRootObject` the whole "data" object into T. Always answers; failures are results.
    template <class T>
    engine::Task<HttpTransport::Result<T>> PerformTypedQuery(const GraphQlQueryBuilder& builder,
                                                             engine::CancellationToken token,
                                                             bool useRootObject = false);
    // A queued mutation reading the member of the builder's first root field.
    template <class T>
    engine::Task<HttpTransport::Result<T>> PerformTypedMutation(const GraphQlQueryBuilder& builder,
                                                                engine::CancellationToken token);
    virtual rx::Observable<SocketEvent> Subscribe(
        const Lobby::Model::Generated::RootSubscriptionTypeQueryBuilder& builder) = 0;
    virtual void SetCancellationCallback(std::function<void()> callback) = 0;

protected:
    // Runs one request to its end, leaving the result in `reader` (a failure when it could
    // not run at all).
    virtual engine::Task<void> PerformRequest(HttpTransport::RequestType requestType, GraphQlQueryBuilder builder,
                                              std::string firstCriteria, engine::CancellationToken token,
                                              std::shared_ptr<IReplyReader> reader) = 0;

private:
    template <class T>
    static engine::Task<HttpTransport::Result<T>> Await(engine::Task<void> request,
                                                        std::shared_ptr<ReplyReader<T>> reader);
};

// Durations and sources of the connection; the defaults are the game's.
struct NetworkConnectionSettings {
    // Seconds a running request may take before it is reported stuck. This limit and the
    // connecting socket's count only time while the game is not paused and the application
    // is present, so neither runs on in the background.
    double TaskTimeLimit = 30.0;
    double SocketTimeToReconnect = 30.0;
    // Reconnect delays: 2^attempts seconds plus a fraction, at most this.
    double MaxReconnectDelay = 120.0;
    // How often a request waiting for the socket looks again, in seconds.
    double SocketWaitInterval = 0.1;
    // Socket upgrades refused with 401 or 403 in a row before the connection gives up with that
    // error (the server no longer knows the access key: only a new login helps).
    int MaxSocketRefusals = 3;
    // The overall time-out of each HTTP request.
    std::chrono::milliseconds RequestTimeout = HttpTransport::DefaultRequestTimeout;
    // A whole number from 0 to 99: the hundredths added to each reconnect delay. Empty: drawn from the
    // engine's seeded stream (engine::Random), so a seeded run reconnects on the same schedule.
    std::function<int()> RandomHundredths;
    // Real seconds since start; empty: the engine's real time.
    std::function<double()> Clock;
    WebSocketConnectionSettings Socket;
};

class NetworkConnection final : public INetworkConnection, public rx::IDisposable {
public:
    using Error = HttpTransport::Error;

    // Longest wait for a socket that is connecting, in seconds.
    static constexpr double SocketTimeToReconnect = 30.0;

    using Settings = NetworkConnectionSettings;

    NetworkConnection(const ServerInfo& serverInfo, std::string accessKey, ConnectionServices services = {},
                      Settings settings = {});
    ~NetworkConnection() override;
    NetworkConnection(const NetworkConnection&) = delete;
    NetworkConnection& operator=(const NetworkConnection&) = delete;

    rx::ReadOnlyReactiveProperty<Error> NetworkError() const { return _networkError; }
    rx::Observable<SocketEvent> Subscribe(
        const Lobby::Model::Generated::RootSubscriptionTypeQueryBuilder& builder) override;
    void SetCancellationCallback(std::function<void()> callback) override;
    bool IsWebsocketConnected() const;
    // True once the game is not paused and the socket is open; false when the connection is
    // disposed first, and at once when it has no socket address or access key.
    engine::Task<bool> WaitForWebsocket();
    void ResetError();
    // Ends the connection: the pump, timers and socket stop, NetworkError completes, a request
    // in flight is aborted, and every request still waiting or queued is answered as failed.
    void Dispose() override;

    // Seconds that counted towards the time limits so far.
    double ActiveTime() const { return _activeTime; }

    // Diagnostics and tests.
    WebSocketConnection* Socket() const { return _webSocketConnection.get(); }
    HttpTransport& Transport() const { return *_httpTransport; }
    std::size_t QueuedCount() const { return _tasks.size(); }
    bool IsRequestRunning() const { return _currentTask.Valid() && !_currentTask.IsCompleted(); }
    int ReconnectAttempts() const { return _reconnectAttempts; }
    bool IsReconnectScheduled() const { return _reconnectScheduled; }
    // The delay of the latest scheduled reconnect attempt, in seconds.
    double LastReconnectDelay() const { return _lastReconnectDelay; }
    bool IsDisposed() const { return _disposed; }

protected:
    engine::Task<void> PerformRequest(HttpTransport::RequestType requestType, GraphQlQueryBuilder builder,
                                      std::string firstCriteria, engine::CancellationToken token,
                                      std::shared_ptr<IReplyReader> reader) override;

private:
    using Job = std::function<engine::Task<void>()>;

    double Now() const;
    void AdvanceActiveTime(bool paused);
    ConnectionServices SocketServices();
    bool CreateSocketConnection();
    void ProcessQueue();
    void StartTaskIfComplete();
    void TaskError();
    engine::Task<void> RunJob(HttpTransport::RequestType requestType, std::string text, std::string firstCriteria,
                              engine::CancellationToken token, std::shared_ptr<IReplyReader> reader,
                              engine::TaskCompletionSource<bool> completion);
    Error GetError(const HttpTransport::ResultBase& result) const;
    void HandleNetworkError(const Error& error);
    void LogError(const Error& error) const;
    // One failed attempt of a request (its root field), and what happens next ("trying again", ...).
    void LogFailedAttempt(std::string_view rootField, const HttpTransport::ResultBase& failed,
                          std::string_view next) const;
    void Reconnect();

    Settings _settings;
    ConnectionServices _services;
    std::shared_ptr<HttpTransport> _httpTransport;
    std::unique_ptr<WebSocketConnection> _webSocketConnection;
    std::deque<Job> _tasks;
    engine::Task<void> _currentTask;
    double _currentTaskStarted = 0.0;
    double _currentTaskTimeLimit = 30.0;
    std::function<void()> _cancellationCallback;
    rx::CompositeDisposable _compositeDisposable;
    rx::ReactiveProperty<Error> _networkError{Error::NoError()};
    double _lastSocketConnectAttemptTime = 0.0;
    std::string _webSocketUrl;
    std::string _accessToken;
    int _reconnectAttempts = 0;
    rx::SerialDisposable _reconnectAttemptSubscription;
    bool _reconnectScheduled = false;
    double _lastReconnectDelay = 0.0;

    // The clock of the time limits: real time between two pumps that both found the game
    // unpaused, with no focus or pause change of the application in between.
    double _activeTime = 0.0;
    double _lastPumpTime = 0.0;
    bool _pausedAtLastPump = false;
    bool _awaySinceLastPump = false;
    std::uint32_t _focusListener = 0;
    std::uint32_t _pauseListener = 0;
    // A "connected" false was posted and no true has followed yet.
    bool _connectedOwed = false;
    bool _refusalReported = false;

    // Cancelled by Dispose: ends the waits for the socket and aborts the request in flight.
    engine::CancellationTokenSource _lifetime;
    bool _disposed = false;
    engine::LifeToken _life;
};

// Templates ---------------------------------------------------------------------------------------

template <class T>
engine::Task<HttpTransport::Result<T>> INetworkConnection::Await(engine::Task<void> request,
                                                                 std::shared_ptr<ReplyReader<T>> reader)
{
    try {
        co_await request;
    } catch (...) {
        WNX_LOG_SWALLOWED();
        reader->SetFailed(HttpTransport::Codes::NoStatus);
    }
    co_return reader->Take();
}

template <class T>
engine::Task<HttpTransport::Result<T>> INetworkConnection::PerformTypedQuery(const GraphQlQueryBuilder& builder,
                                                                             engine::CancellationToken token,
                                                                             bool useRootObject)
{
    auto reader = std::make_shared<ReplyReader<T>>();
    reader->SetFailed(HttpTransport::Codes::NoStatus);
    std::string criteria = useRootObject ? std::string() : std::string(builder.FirstCriteria());
    return Await<T>(PerformRequest(HttpTransport::RequestType::Query, builder, std::move(criteria), std::move(token),
                                   reader),
                    reader);
}

template <class T>
engine::Task<HttpTransport::Result<T>> INetworkConnection::PerformTypedMutation(const GraphQlQueryBuilder& builder,
                                                                                engine::CancellationToken token)
{
    auto reader = std::make_shared<ReplyReader<T>>();
    reader->SetFailed(HttpTransport::Codes::NoStatus);
    return Await<T>(PerformRequest(HttpTransport::RequestType::Mutation, builder, std::string(builder.FirstCriteria()),
                                   std::move(token), reader),
                    reader);
}

} // namespace Lobby::Server
