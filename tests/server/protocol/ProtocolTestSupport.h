#pragma once
// What the protocol tests share: a logged-in player with an open connection and a protocol on
// it, awaiting an operation's task by pumping frames, and reading back the document the server
// received (parsed, so tests compare arguments and selections rather than text).

#include "frame/MainEventHandler.h"
#include "server/connection/NetworkConnection.h"
#include "server/protocol/ServerProtocol.h"

#include "tests/server/model/GraphQlSyntax.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lobby::Server::test {

namespace Model = Lobby::Model::Generated;
using wnx::test::Json;

// One request as the server recorded it: its document parsed, and the reply it sent.
struct ReceivedRequest {
    GraphQlSyntax::Document Document;
    Json Reply;

    const GraphQlSyntax::Field& Root() const { return Document.selections.front(); }
};

class ProtocolTest : public wnx::test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        MainEventHandler::Initialize();
        _key = Server().Login(DeviceId(), &_playerId);
        Server().Control("POST", "reset", {});
        _info.ApiUrl = Server().Origin() + "/api";
        _info.SessionsUrl = Server().Origin() + "/sessions";
        _info.WebSocketUrl = Server().SocketBase();
        _connection = std::make_unique<NetworkConnection>(_info, _key, ConnectionServices{}, ConnectionSettings());
        ASSERT_TRUE(wnx::test::PumpUntil([&] { return _connection->IsWebsocketConnected(); }));
        _protocol = std::make_unique<ServerProtocol>(*_connection, _source, ProtocolSettings());
    }
    void TearDown() override
    {
        if (_scoreKeySet) {
            ::unsetenv("WNX_SCORE_KEY");
            ::unsetenv("WNX_BUILD_SETTINGS");
        }
        // Fire-and-forget requests end before the connection does, so none is left suspended.
        if (_connection)
            wnx::test::PumpUntil([&] { return !_connection->IsRequestRunning() && _connection->QueuedCount() == 0; },
                                 std::chrono::seconds(5));
        _protocol.reset();
        if (_connection)
            _connection->Dispose();
        _connection.reset();
        ServerTest::TearDown();
    }

    // Scores are encrypted with the server's key, as the build settings would give it (and
    // only it: no settings file is read); TearDown takes it back.
    void UseServerScoreKey()
    {
        const Json key = Server().Control("GET", "score-key");
        ::setenv("WNX_SCORE_KEY", key["scoreKey"].get<std::string>().c_str(), 1);
        ::setenv("WNX_BUILD_SETTINGS", "/nonexistent/build-settings.json", 1);
        _scoreKeySet = true;
    }

    virtual std::string DeviceId() const { return "protocol-device"; }
    virtual NetworkConnectionSettings ConnectionSettings() const
    {
        NetworkConnectionSettings settings;
        settings.RandomHundredths = [] { return 0; };
        return settings;
    }
    virtual ServerProtocolSettings ProtocolSettings() { return {}; }

    template <class T>
    static T Await(engine::Task<T>& task, std::chrono::milliseconds limit = std::chrono::seconds(15))
    {
        EXPECT_TRUE(wnx::test::PumpUntil([&] { return task.IsCompleted(); }, limit)) << "the operation never answered";
        EXPECT_TRUE(task.IsCompletedSuccessfully()) << "operations answer, they do not fail";
        if (!task.IsCompletedSuccessfully())
            return T{};
        return task.Result();
    }

    // The requests the server received whose first root field is `rootField`, oldest first.
    std::vector<ReceivedRequest> Received(std::string_view rootField)
    {
        std::vector<ReceivedRequest> out;
        for (const Json& entry : Server().Log("requests")) {
            if (!entry.contains("rootFields") || !entry["rootFields"].is_array() || entry["rootFields"].empty()
                || entry["rootFields"][0] != rootField)
                continue;
            const Json body = Json::parse(entry.value("body", std::string()), nullptr, false);
            if (!body.is_object() || !body["query"].is_string()) {
                ADD_FAILURE() << "a recorded body is no GraphQL request: " << entry.value("body", std::string());
                continue;
            }
            const GraphQlSyntax::Result parsed = GraphQlSyntax::Parse(body["query"].get<std::string>());
            if (!parsed.document) {
                ADD_FAILURE() << "the server received invalid GraphQL: " << parsed.error;
                continue;
            }
            ReceivedRequest request{*parsed.document, Json::parse(entry.value("response", std::string("null")), nullptr, false)};
            // The server validates every document against the schema; a validation error would
            // come back as an error with code 400 and the details code "invalid_document".
            if (request.Reply.is_object() && request.Reply.contains("errors")) {
                for (const Json& error : request.Reply["errors"]) {
                    EXPECT_NE(error["details"].value("code", std::string()), "invalid_document") << error.dump();
                }
            }
            out.push_back(std::move(request));
        }
        return out;
    }
    // The one request of `rootField`; fails the test unless exactly one arrived.
    ReceivedRequest ReceivedOnce(std::string_view rootField)
    {
        std::vector<ReceivedRequest> all = Received(rootField);
        EXPECT_EQ(all.size(), 1u) << rootField;
        return all.empty() ? ReceivedRequest{} : all.back();
    }
    std::size_t RequestCount() { return Server().Log("requests").size(); }

    // A ticket spent on the server, as the launch road spends it: its single-use hash and the
    // daily period it plays in. The player is given `tickets` first.
    std::pair<std::string, std::string> SpendTicket(int tickets = 1)
    {
        Server().Control("POST", "player", {{"balance", {{"ticket", tickets}, {"trainingTicket", 1}}}});
        Model::BalanceParams spend;
        spend.Ticket = 1;
        spend.TrainingTicket = 1;
        auto task = _protocol->ReduceBalance(spend);
        const auto answer = Await(task);
        if (!answer)
            return {};
        return {(*answer)["ticket"]["hash"].get<std::string>(), (*answer)["trainingTicket"]["periodKey"].get<std::string>()};
    }

    Json PlayerState(int id = 0)
    {
        const Json reply = Server().Control("GET", "players");
        for (const Json& p : reply["players"])
            if (p["id"] == (id ? id : _playerId))
                return p;
        return Json();
    }
    // A second player, logged in on its own device.
    int OtherPlayer(const std::string& device)
    {
        int id = 0;
        Server().Login(device, &id);
        // Logins change the server's "last player"; the control API is told whom to change.
        return id;
    }

    std::string _key;
    int _playerId = 0;
    ServerInfo _info;
    engine::CancellationTokenSource _source;
    std::unique_ptr<NetworkConnection> _connection;
    std::unique_ptr<ServerProtocol> _protocol;
    bool _scoreKeySet = false;
};

// Names of a field's selections, in order.
inline std::vector<std::string> SelectionNames(const GraphQlSyntax::Field& field)
{
    std::vector<std::string> names;
    for (const auto& s : field.selections)
        names.push_back(s.alias.empty() ? s.name : s.alias);
    return names;
}

inline const GraphQlSyntax::Field* FindRoot(const GraphQlSyntax::Document& document, std::string_view key)
{
    for (const auto& field : document.selections)
        if ((field.alias.empty() ? field.name : field.alias) == key)
            return &field;
    return nullptr;
}

inline std::vector<std::string> ArgumentNames(const GraphQlSyntax::Field& field)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : field.arguments)
        names.push_back(name);
    return names;
}

inline std::string ArgumentText(const GraphQlSyntax::Field& field, std::string_view name)
{
    const GraphQlSyntax::Value* value = field.Argument(name);
    return value ? value->text : std::string("<absent>");
}

} // namespace Lobby::Server::test
