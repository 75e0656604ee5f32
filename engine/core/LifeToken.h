#pragma once
// "Was I destroyed during that callback?" for the engine's plain classes (clients, sockets,
// connections). Components answer it with Ref<T> instead.
//
// The owner holds a LifeToken member; before calling out (a user callback, a transport that may
// call back) it takes a Watcher and, once the call returns, stops touching its members when the
// watcher reads Expired(). A callback stored elsewhere captures a Watcher beside `this`. The token
// ends with its owner, or earlier through End() (a Dispose after which no callback may run).

#include <memory>

namespace engine {

class LifeToken {
    struct State {};

public:
    class Watcher {
    public:
        // A watcher of nothing: always expired.
        Watcher() = default;

        bool Expired() const noexcept { return _state.expired(); }

    private:
        friend class LifeToken;
        explicit Watcher(const std::shared_ptr<State>& state) noexcept : _state(state) {}

        std::weak_ptr<State> _state;
    };

    LifeToken() : _state(std::make_shared<State>()) {}
    // A copied owner is a life of its own: it gets a fresh token, and assigning keeps each side's.
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) noexcept { return *this; }

    Watcher Watch() const noexcept { return Watcher(_state); }
    // Every watcher reads expired from now on; for an owner whose life ends before its destructor.
    void End() noexcept { _state.reset(); }
    bool Ended() const noexcept { return !_state; }

private:
    std::shared_ptr<State> _state;
};

} // namespace engine
