#pragma once
// The one HTTP client behind the game's server requests (endpoint file, GraphQL), polled once
// per frame by an engine hook, so connections to the same host are reused across transports.

#include "engine/net/HttpClient.h"

#include <memory>

namespace Lobby::Server {

class SharedHttpClient {
public:
    // The client, made (and hooked into the frame) on first use. An engine reset drops it: its
    // transfers end unanswered, so their awaiters end cancelled, and the next Get makes a new one.
    static std::shared_ptr<engine::net::HttpClient> Get();
};

} // namespace Lobby::Server
