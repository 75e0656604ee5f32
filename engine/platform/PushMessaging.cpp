/*
 * Keeps listeners with their ids in the engine context and calls them in turn, synchronously, when
 * a token is delivered. A token is not stored, so a listener added afterwards does not hear it.
 */
#include "engine/platform/PushMessaging.h"

#include "engine/core/EngineContext.h"

#include <utility>
#include <vector>

namespace engine::platform {

namespace {
struct PushMessagingState {
    int nextId = 1;
    std::vector<std::pair<int, PushMessaging::TokenListener>> listeners;
};

PushMessagingState& State()
{
    return EngineContext::Get<PushMessagingState>();
}
} // namespace

int PushMessaging::AddTokenReceived(TokenListener listener)
{
    PushMessagingState& state = State();
    // Ids start at 1 and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    const int id = state.nextId++;
    state.listeners.emplace_back(id, std::move(listener));
    return id;
}

void PushMessaging::RemoveTokenReceived(int id)
{
    auto& listeners = State().listeners;
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
        if (it->first == id) {
            // Erasing invalidates the iterator, hence the return; ids are unique, so nothing else
            // could match.
            listeners.erase(it);
            return;
        }
    }
}

void PushMessaging::ReceiveToken(const std::string& token)
{
    // A listener may detach itself (or another) while it runs.
    const auto listeners = State().listeners;
    for (const auto& [id, listener] : listeners)
        if (listener) listener(token);
}

int PushMessaging::ListenerCount() { return static_cast<int>(State().listeners.size()); }

} // namespace engine::platform
