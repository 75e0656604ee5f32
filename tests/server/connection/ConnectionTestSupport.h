#pragma once
// What the connection tests share: services that record what the connection tells the frame,
// subscription builders, and reading the socket side of the server's logs.

#include "engine/core/Log.h"
#include "engine/rx/Disposable.h"
#include "server/connection/ConnectionServices.h"
#include "server/connection/NetworkConnection.h"
#include "server/model/RootQueryBuilders.h"

#include "tests/support/TestServer.h"

#include <memory>
#include <string>
#include <vector>

namespace Lobby::Server::test {

namespace Model = Lobby::Model::Generated;
using wnx::test::Json;

// Stands in for the pause service, the bus and the message boxes.
struct RecordingServices {
    bool paused = false;
    std::vector<bool> connectionEvents;
    int loadingClosed = 0;

    ConnectionServices Services()
    {
        ConnectionServices services;
        services.IsPaused = [this] { return paused; };
        services.AddToEventStream = [this](const NetworkConnectionEvent& e) { connectionEvents.push_back(e.connected); };
        services.CloseLoadingPopup = [this] { ++loadingClosed; };
        return services;
    }
    int Count(bool connected) const
    {
        int n = 0;
        for (bool c : connectionEvents)
            n += c == connected;
        return n;
    }
};

inline Model::RootSubscriptionTypeQueryBuilder NewRewardSubscription()
{
    Model::RootSubscriptionTypeQueryBuilder builder;
    builder.WithNewReward(Model::SocketEventQueryBuilder().WithAllFields());
    return builder;
}

inline Model::RootSubscriptionTypeQueryBuilder LaunchTimerSubscription()
{
    Model::RootSubscriptionTypeQueryBuilder builder;
    builder.WithLaunchTimer(Model::SocketEventQueryBuilder().WithAllFields());
    return builder;
}

// The fields subscribed on the server's open sockets, socket by socket.
inline std::vector<std::vector<std::string>> OpenSocketFields(wnx::test::TestServer& server)
{
    std::vector<std::vector<std::string>> out;
    const Json reply = server.Control("GET", "sockets");
    if (!reply.is_object())
        return out;
    for (const Json& socket : reply["sockets"]) {
        std::vector<std::string> fields;
        for (const Json& s : socket["subscriptions"])
            fields.push_back(s["field"]);
        out.push_back(fields);
    }
    return out;
}

// A logged-in player and a connection to the local test server built on demand, with the
// network errors and log lines it produced. Random jitter is 0, so delays are exact.
using TimeResult = HttpTransport::Result<Model::DateTime>;

class ConnectionTest : public wnx::test::ServerTest {
protected:
    explicit ConnectionTest(std::string device) : _device(std::move(device)) {}

    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        _key = Server().Login(_device, &_playerId);
        Server().Control("POST", "reset", {});
        _info.ApiUrl = Server().Origin() + "/api";
        _info.SessionsUrl = Server().Origin() + "/sessions";
        _info.WebSocketUrl = Server().SocketBase();
        _settings.RandomHundredths = [] { return 0; };
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            _lines.emplace_back(line);
            if (level == engine::LogLevel::Error)
                _errorLines.emplace_back(line);
        });
    }

    std::unique_ptr<NetworkConnection> Connect()
    {
        auto connection = std::make_unique<NetworkConnection>(_info, _key, _services.Services(), _settings);
        connection->NetworkError()
            .Subscribe([this](const HttpTransport::Error& e) { _errors.push_back(e.Code); })
            .AddTo(_lifetime);
        return connection;
    }
    std::unique_ptr<NetworkConnection> ConnectAndWaitForOpen()
    {
        auto connection = Connect();
        EXPECT_TRUE(wnx::test::PumpUntil([&] { return connection->IsWebsocketConnected(); }));
        return connection;
    }

    static engine::Task<TimeResult> Query(NetworkConnection& connection, engine::CancellationToken token = {})
    {
        Model::RootQueryTypeQueryBuilder builder;
        builder.WithCurrentTime();
        return connection.PerformTypedQuery<Model::DateTime>(builder, std::move(token));
    }
    // A typed request always completes with a result, failures included.
    template <class Result>
    static Result Answer(const engine::Task<Result>& task)
    {
        EXPECT_TRUE(wnx::test::PumpUntil([&] { return task.IsCompleted(); }));
        EXPECT_TRUE(task.IsCompletedSuccessfully()) << "a typed request always answers with a result";
        return task.IsCompletedSuccessfully() ? task.Result() : Result{};
    }
    std::size_t Requests() { return Server().Log("requests").size(); }

    std::string _device;
    std::string _key;
    int _playerId = 0;
    ServerInfo _info;
    NetworkConnection::Settings _settings;
    RecordingServices _services;
    std::vector<std::int64_t> _errors;
    std::vector<std::string> _lines;
    std::vector<std::string> _errorLines;
    rx::CompositeDisposable _lifetime;
};

// The client's frames the server received with the given event, oldest first.
inline std::vector<Json> ReceivedFrames(wnx::test::TestServer& server, const std::string& event)
{
    std::vector<Json> out;
    for (const Json& frame : server.Log("frames")) {
        if (frame["direction"] == "in" && frame.contains("message") && frame["message"].is_object()
            && frame["message"]["event"] == event)
            out.push_back(frame["message"]);
    }
    return out;
}

} // namespace Lobby::Server::test
