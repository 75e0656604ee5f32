#include "server/connection/SharedHttpClient.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"

namespace Lobby::Server {

namespace {

// One per run: an engine reset drops the hook, then the state and with it the client.
struct Shared {
    std::shared_ptr<engine::net::HttpClient> client;
    engine::Engine::HookId hook = 0;
};

Shared& State()
{
    return engine::EngineContext::Get<Shared>();
}

} // namespace

std::shared_ptr<engine::net::HttpClient> SharedHttpClient::Get()
{
    Shared& shared = State();
    if (!shared.client) {
        shared.client = std::make_shared<engine::net::HttpClient>();
        shared.hook = engine::Engine::AddHook(engine::FramePhase::PreUpdate, [] {
            // Held for the call: a completion may let go of the last other reference.
            if (auto client = State().client)
                client->Poll();
        });
    }
    return shared.client;
}

} // namespace Lobby::Server
