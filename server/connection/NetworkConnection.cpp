#include "server/connection/NetworkConnection.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/rx/FrameScheduler.h"
#include "server/connection/ConnectionLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Lobby::Server {

namespace {

// Strings come out bare, without the quotes that dump would add; other values become one-line
// JSON. The replace handler keeps malformed UTF-8 in a server reply from throwing while an error
// is being logged.
std::string DetailText(const HttpTransport::JsonValue& value)
{
    if (value.is_string())
        return value.get<std::string>();
    return value.dump(-1, ' ', false, HttpTransport::JsonValue::error_handler_t::replace);
}

// %g drops trailing zeros, so 30.0 gives "30" and 30.25 gives "30.25".
std::string SecondsText(double seconds)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", seconds);
    return buffer;
}

} // namespace

NetworkConnection::NetworkConnection(const ServerInfo& serverInfo, std::string accessKey, ConnectionServices services,
                                     Settings settings)
    : _settings(std::move(settings)), _services(std::move(services))
{
    _currentTaskTimeLimit = _settings.TaskTimeLimit;
    // The first pump counts from here. With a clock at 500 now and 500.02 at that pump, 0.02 s is
    // added, not 500.02.
    _lastPumpTime = Now();
    // The application may be away without a single frame passing (a suspended mobile app):
    // the interval around such a change never counts towards the time limits.
    _focusListener = engine::Application::FocusChanged().Add([this](bool) { _awaySinceLastPump = true; });
    _pauseListener = engine::Application::PauseChanged().Add([this](bool) { _awaySinceLastPump = true; });
    // The key is copied into the header here and moved into _accessToken further down; the two
    // steps cannot change places.
    _httpTransport = std::make_shared<HttpTransport>(
        serverInfo.ApiUrl, std::vector<engine::net::HttpHeader>{{"Content-Type", "application/json; charset=utf-8"},
                                                                {"Authorization", accessKey}});
    _httpTransport->SetRequestTimeout(_settings.RequestTimeout);
    _webSocketUrl = serverInfo.WebSocketUrl;
    _accessToken = std::move(accessKey);
    _compositeDisposable.Add(_reconnectAttemptSubscription);
    // The result can be ignored, because the pump tries again while there is no socket.
    CreateSocketConnection();
    try {
        rx::EveryUpdate().Subscribe([this](std::int64_t) { ProcessQueue(); }).AddTo(_compositeDisposable);
    } catch (...) {
        // Without this subscription no queued request is ever sent: say so rather than go quiet.
        WNX_LOG_SWALLOWED();
    }
    // The first subscriber: it sees every value, before anyone else.
    _networkError.Subscribe([this](const Error& error) { HandleNetworkError(error); }).AddTo(_compositeDisposable);
}

// Callers that resume during Dispose still find a live object with _disposed set. Those that
// resume after End see an expired watcher and must not touch a member.
NetworkConnection::~NetworkConnection()
{
    Dispose();
    _life.End();
}

double NetworkConnection::Now() const
{
    return _settings.Clock ? _settings.Clock() : engine::Time::RealtimeSinceStartup();
}

void NetworkConnection::AdvanceActiveTime(bool paused)
{
    const double now = Now();
    if (!paused && !_pausedAtLastPump && !_awaySinceLastPump && now > _lastPumpTime)
        _activeTime += now - _lastPumpTime;
    // Updated even when the interval was skipped, or the skipped time would be added by the next
    // pump.
    _lastPumpTime = now;
    _pausedAtLastPump = paused;
    _awaySinceLastPump = false;
}

ConnectionServices NetworkConnection::SocketServices()
{
    // The socket's own "connected" posts settle what the connection still owes the frame.
    ConnectionServices services = _services;
    const engine::LifeToken::Watcher life = _life.Watch();
    // The wrapper can be called after the connection is gone: it then leaves the flag alone but
    // still forwards the event. A disconnect sets the flag, a connect clears it.
    services.AddToEventStream = [this, life, post = _services.AddToEventStream](const NetworkConnectionEvent& event) {
        if (!life.Expired())
            _connectedOwed = !event.connected;
        if (post)
            post(event);
    };
    return services;
}

bool NetworkConnection::CreateSocketConnection()
{
    if (_webSocketUrl.empty() || _accessToken.empty())
        return false;
    try {
        _lastSocketConnectAttemptTime = _activeTime;
        _webSocketConnection =
            std::make_unique<WebSocketConnection>(_webSocketUrl, _accessToken, SocketServices(), _settings.Socket);
        return true;
    } catch (...) {
        WNX_LOG_SWALLOWED();
        return false;
    }
}

rx::Observable<INetworkConnection::SocketEvent> NetworkConnection::Subscribe(
    const Lobby::Model::Generated::RootSubscriptionTypeQueryBuilder& builder)
{
    // Without a socket object the caller gets a stream that neither emits nor completes, and it is
    // not moved to a socket created later.
    if (!_webSocketConnection)
        return rx::Never<SocketEvent>();
    return _webSocketConnection->Subscribe(builder);
}

void NetworkConnection::SetCancellationCallback(std::function<void()> callback)
{
    _cancellationCallback = std::move(callback);
}

bool NetworkConnection::IsWebsocketConnected() const
{
    return _webSocketConnection && _webSocketConnection->SocketState() == SocketState::Open;
}

engine::Task<bool> NetworkConnection::WaitForWebsocket()
{
    const engine::LifeToken::Watcher life = _life.Watch();
    const engine::CancellationToken lifetime = _lifetime.Token();
    const double interval = _settings.SocketWaitInterval;
    if (_webSocketUrl.empty() || _accessToken.empty()) {
        // No socket can ever open: waiting would hold the caller for good.
        ConnectionLog::Error("NetworkConnection: no socket address or access key; the request cannot run");
        co_return false;
    }
    // Timed like a running request, so a socket that never opens fails the request in the
    // end instead of holding it (and every caller behind it) for good.
    const double since = _activeTime;
    for (;;) {
        if (life.Expired() || _disposed)
            co_return false;
        if (!_services.Paused() && IsWebsocketConnected())
            co_return true;
        if (_activeTime - since >= _currentTaskTimeLimit) {
            ConnectionLog::Warning("NetworkConnection: the socket did not open within " + SecondsText(_currentTaskTimeLimit)
                                   + " s; the request gives up");
            co_return false;
        }
        engine::Task<void> delay = engine::Delay(interval, engine::DelayClock::Realtime, lifetime);
        co_await delay;
    }
}

void NetworkConnection::ResetError()
{
    _networkError.SetValue(Error::NoError());
}

engine::Task<void> NetworkConnection::PerformRequest(HttpTransport::RequestType requestType,
                                                     GraphQlQueryBuilder builder, std::string firstCriteria,
                                                     engine::CancellationToken token,
                                                     std::shared_ptr<IReplyReader> reader)
{
    bool ready = false;
    try {
        engine::Task<bool> wait = WaitForWebsocket();
        ready = co_await wait;
    } catch (...) {
        WNX_LOG_SWALLOWED();
        ready = false;
    }
    if (!ready) {
        reader->SetFailed(HttpTransport::Codes::NoStatus);
        co_return;
    }
    std::string text = builder.Build(Lobby::Model::Generated::Formatting::Indented, 2);
    // The job holds the only source: a job dropped unrun cancels the wait below.
    engine::TaskCompletionSource<bool> completion;
    engine::Task<bool> done = completion.Task();
    _tasks.push_back([this, requestType, text = std::move(text), firstCriteria = std::move(firstCriteria), token,
                      reader, completion = std::move(completion)]() mutable {
        return RunJob(requestType, std::move(text), std::move(firstCriteria), std::move(token), std::move(reader),
                      std::move(completion));
    });
    try {
        co_await done;
    } catch (...) {
        WNX_LOG_SWALLOWED();
        reader->SetFailed(HttpTransport::Codes::NoStatus);
    }
}

engine::Task<void> NetworkConnection::RunJob(HttpTransport::RequestType requestType, std::string text,
                                             std::string firstCriteria, engine::CancellationToken token,
                                             std::shared_ptr<IReplyReader> reader,
                                             engine::TaskCompletionSource<bool> completion)
{
    if (token.IsCancellationRequested()) {
        completion.TrySetCanceled();
        co_return;
    }
    const engine::LifeToken::Watcher life = _life.Watch();
    std::shared_ptr<HttpTransport> transport = _httpTransport;
    // Disposal aborts the request too.
    engine::CancellationTokenSource linked =
        engine::CancellationTokenSource::CreateLinkedTokenSource({token, _lifetime.Token()});
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool mayHaveArrived = true;
        try {
            engine::Task<bool> request =
                transport->PerformRequestInto(requestType, text, linked.Token(), firstCriteria, reader);
            mayHaveArrived = co_await request;
        } catch (...) {
            WNX_LOG_SWALLOWED();
            reader->SetFailed(HttpTransport::Codes::Exception);
        }
        if (life.Expired() || _disposed) {
            linked.Dispose();
            reader->SetFailed(HttpTransport::Codes::NoStatus);
            completion.TrySetResult(true);
            co_return;
        }
        if (!reader->Summary().Error)
            break;
        // A mutation whose reply was lost may have been applied: sending it again could apply
        // it twice. Only one that never went out is tried again.
        if (requestType == HttpTransport::RequestType::Mutation && mayHaveArrived)
            break;
        // Told here, since a later attempt that succeeds leaves no other trace of this one.
        if (attempt + 1 < 3 && !linked.Token().IsCancellationRequested())
            LogFailedAttempt(firstCriteria, reader->Summary(),
                             "trying again, attempt " + std::to_string(attempt + 2) + " of 3");
    }
    const bool cancelled = linked.Token().IsCancellationRequested();
    linked.Dispose();
    // A failure without the server's errors (a refusal by status, a reply cut short) is not in
    // the error details GetError logs.
    if (reader->Summary().Error && !cancelled && (!reader->Summary().Errors || reader->Summary().Errors->empty()))
        LogFailedAttempt(firstCriteria, reader->Summary(), "given up");
    if (reader->Summary().Error) {
        _networkError.SetValue(GetError(reader->Summary()));
        if (life.Expired()) {
            completion.TrySetResult(true);
            co_return;
        }
    }
    ResetError();
    completion.TrySetResult(true);
}

void NetworkConnection::ProcessQueue()
{
    if (_disposed)
        return;
    const bool paused = _services.Paused();
    AdvanceActiveTime(paused);
    if (paused)
        return;
    if (!_webSocketConnection) {
        CreateSocketConnection();
        return;
    }
    switch (_webSocketConnection->SocketState()) {
    case SocketState::Open:
        _reconnectAttempts = 0;
        if (_connectedOwed) {
            // A reconnect was asked for while the socket stayed open: it can serve requests.
            const engine::LifeToken::Watcher life = _life.Watch();
            _connectedOwed = false;
            _services.Post(true);
            if (life.Expired() || _disposed)
                return;
        }
        StartTaskIfComplete();
        break;
    case SocketState::Closed:
        if (_webSocketConnection->ConsecutiveRefusals() >= _settings.MaxSocketRefusals) {
            // Refused for the key again and again: reported once, as the server's own refusal.
            if (_refusalReported)
                break;
            _refusalReported = true;
            const int status = _webSocketConnection->LastRefusalStatus();
            Error error = Error::Failure(status);
            error.Message = "The socket was refused with status " + std::to_string(status) + " "
                + std::to_string(_webSocketConnection->ConsecutiveRefusals()) + " times: the access key is not known";
            ConnectionLog::Error("NetworkConnection: " + error.Message, _accessToken);
            // Handled like a stuck request (the player is asked to quit or retry), and told to
            // whoever hears the connection's errors (the start, which logs in anew).
            const engine::LifeToken::Watcher life = _life.Watch();
            if (_cancellationCallback)
                _cancellationCallback();
            if (life.Expired() || _disposed)
                break;
            _networkError.SetValue(std::move(error));
            break;
        }
        Reconnect();
        break;
    case SocketState::Connecting:
    case SocketState::Closing: {
        const double waited = _activeTime - _lastSocketConnectAttemptTime;
        if (waited >= _settings.SocketTimeToReconnect) {
            Error error = Error::Failure(HttpTransport::Codes::TimedOut);
            error.Message = "Websocket took too long to connect, reconnecting: " + SecondsText(waited) + "s";
            const engine::LifeToken::Watcher life = _life.Watch();
            _networkError.SetValue(std::move(error));
            if (life.Expired())
                return;
            ResetError();
            if (life.Expired() || _disposed)
                return;
            _webSocketConnection->Disconnect();
        }
        break;
    }
    }
}

void NetworkConnection::StartTaskIfComplete()
{
    if (!_currentTask.Valid() || _currentTask.IsCompleted()) {
        _currentTask = {};
        if (_tasks.empty())
            return;
        Job job = std::move(_tasks.front());
        _tasks.pop_front();
        // The limit runs from the start of the job; time spent in the queue does not count.
        _currentTaskStarted = _activeTime;
        _currentTask = job();
        return;
    }
    if (_activeTime - _currentTaskStarted >= _currentTaskTimeLimit)
        TaskError();
}

// Restarting the clock spaces the reports: a job started at 100 is reported at about 130, then
// 160. The job is not stopped here; that is left to the callback.
void NetworkConnection::TaskError()
{
    _currentTaskStarted = _activeTime;
    ConnectionLog::Warning("NetworkConnection: a request has run for " + SecondsText(_currentTaskTimeLimit)
                           + " s; cancelling");
    if (_cancellationCallback)
        _cancellationCallback();
}

// A failure without GraphQL errors gives code 0, which HandleNetworkError ignores, so it causes no
// reconnect. Of several errors all are logged and the last stands for the request.
NetworkConnection::Error NetworkConnection::GetError(const HttpTransport::ResultBase& result) const
{
    if (!result.Error || !result.Errors)
        return Error::Failure();
    for (const Error& error : *result.Errors)
        LogError(error);
    if (result.Errors->empty())
        return Error::Failure();
    return result.Errors->back();
}

void NetworkConnection::HandleNetworkError(const Error& error)
{
    // ResetError comes through here as well, with -1, and stops at this test.
    if (error.Code <= HttpTransport::Codes::NoStatus)
        return;
    ConnectionLog::Error("HandleNetworkError: ", _accessToken);
    LogError(error);
    // Whoever set the error resets it once everyone has heard it (resetting it here, in the
    // middle of the delivery, would hand later subscribers the no-error value instead).
    Reconnect();
}

void NetworkConnection::LogFailedAttempt(std::string_view rootField, const HttpTransport::ResultBase& failed,
                                         std::string_view next) const
{
    const std::string why = failed.Errors && !failed.Errors->empty() ? failed.Errors->back().Message : std::string();
    ConnectionLog::Warning("NetworkConnection: \"" + std::string(rootField) + "\" failed (status " +
                               std::to_string(failed.ErrorCode) + (why.empty() ? "" : ": " + why) + "); " +
                               std::string(next),
                           _accessToken);
}

void NetworkConnection::LogError(const Error& error) const
{
    // Lower bar than in HandleNetworkError: an error with code 0 is still logged, the resting
    // value is not.
    if (error.Code < HttpTransport::Codes::NoStatus)
        return;
    ConnectionLog::Error("****Error Details******", _accessToken);
    ConnectionLog::Error("Error:  " + error.Message + ":(" + std::to_string(error.Code) + ")", _accessToken);
    ConnectionLog::Error("      Details:", _accessToken);
    for (const auto& [key, value] : error.Details)
        ConnectionLog::Error("      " + key + ":" + DetailText(value), _accessToken);
    ConnectionLog::Error("*****End Error Details*****", _accessToken);
}

void NetworkConnection::Reconnect()
{
    const engine::LifeToken::Watcher life = _life.Watch();
    _connectedOwed = true;
    _services.Post(false);
    // The post may have ended the connection. A timer already running is kept, so repeated calls
    // do not push the attempt back.
    if (life.Expired() || _disposed || _reconnectScheduled)
        return;
    const int hundredths = _settings.RandomHundredths ? _settings.RandomHundredths() : engine::Random::Range(0, 100);
    const double exponent = std::min(_reconnectAttempts, 30);
    // Three earlier attempts and 25 hundredths give 8.25 s; from seven attempts on, 2^7 = 128 is
    // cut to the default maximum of 120. The inner clamp holds a supplied source to 0..99.
    double delay = std::pow(2.0, exponent) + std::clamp(hundredths, 0, 99) / 100.0;
    delay = std::clamp(delay, 0.0, _settings.MaxReconnectDelay);
    _lastReconnectDelay = delay;
    _reconnectScheduled = true;
    _reconnectAttemptSubscription.Set(rx::Timer(delay).Subscribe([this](std::int64_t) {
        // Cleared before the early return, so a later call can schedule again.
        _reconnectScheduled = false;
        if (_disposed || !_webSocketConnection)
            return;
        // The connecting limit starts afresh with this attempt.
        _lastSocketConnectAttemptTime = _activeTime;
        _webSocketConnection->Connect();
    }));
    _reconnectAttempts += 1;
}

void NetworkConnection::Dispose()
{
    if (_disposed)
        return;
    // Set before anything is cancelled, so coroutines woken below see it and stop.
    _disposed = true;
    engine::Application::FocusChanged().Remove(_focusListener);
    engine::Application::PauseChanged().Remove(_pauseListener);
    // Waiting callers and the request in flight end now; queued jobs are dropped, which
    // answers their callers as failed.
    _lifetime.Cancel();
    // Destroying a job can resume its caller, so the jobs are moved out first and such a caller
    // finds an empty queue.
    std::deque<Job> queued = std::move(_tasks);
    _tasks.clear();
    queued.clear();
    _networkError.Dispose();
    _compositeDisposable.Dispose();
    // The socket is disposed but not freed, so Socket() still returns a valid pointer until
    // destruction.
    if (_webSocketConnection)
        _webSocketConnection->Dispose();
}

} // namespace Lobby::Server
