#pragma once
// What the connection tests share: services that record what the connection tells the frame,
// subscription builders, and reading the socket side of the server's logs.

#include "server/connection/ConnectionServices.h"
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
