#include "server/connection/SharedHttpClient.h"

#include "engine/core/Engine.h"

namespace Lobby::Server {

namespace {

struct Shared {
    std::shared_ptr<engine::net::HttpClient> client;
    engine::Engine::HookId hook = 0;
    bool resetListener = false;
};

Shared& State()
{
    static Shared shared;
    return shared;
}

} // namespace

std::shared_ptr<engine::net::HttpClient> SharedHttpClient::Get()
{
    Shared& shared = State();
    if (!shared.resetListener) {
        shared.resetListener = true;
        engine::Engine::ResetEvent().Add([] {
            Shared& s = State();
            // The reset has dropped every hook already.
            s.hook = 0;
            auto client = std::move(s.client);
            client.reset();
        });
    }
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
