#pragma once
// A plain callback list for engine notifications (scene changes, focus, pause). Listeners may
// add or remove listeners, themselves included, while the event is being raised.
//
// A copy starts with no listeners: the listeners were added for the original (a component's
// event, say, when Instantiate copies the component), and calling them for the copy would tell
// them of an object they never subscribed to. Moving keeps them.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint32_t;

    Event() = default;
    Event(const Event&) noexcept {}
    Event(Event&&) noexcept = default;
    // Assigning would have to choose between two sets of listeners; neither choice is obvious.
    Event& operator=(const Event&) = delete;
    Event& operator=(Event&&) noexcept = default;

    // Returns an id for Remove; listeners run in the order they were added.
    Id Add(Listener listener)
    {
        if (!listener) return 0;
        const Id id = ++_nextId;
        _listeners.push_back({id, std::make_unique<Listener>(std::move(listener))});
        return id;
    }

    bool Remove(Id id)
    {
        for (auto& entry : _listeners) {
            if (entry.id == id && !entry.removed) {
                entry.removed = true;
                Compact();
                return true;
            }
        }
        return false;
    }

    void Clear()
    {
        for (auto& entry : _listeners) entry.removed = true;
        Compact();
    }

    // Listeners added while raising are called from the next Invoke on.
    void Invoke(Args... args)
    {
        ++_depth;
        const std::size_t count = _listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            // The box stays alive until the outermost Invoke ends, even if it removes itself.
            if (!_listeners[i].removed) (*_listeners[i].listener)(args...);
        }
        --_depth;
        Compact();
    }

    std::size_t Count() const
    {
        std::size_t n = 0;
        for (const auto& entry : _listeners) n += entry.removed ? 0 : 1;
        return n;
    }

private:
    struct Entry {
        Id id;
        std::unique_ptr<Listener> listener;
        bool removed = false;
    };

    void Compact()
    {
        if (_depth == 0) std::erase_if(_listeners, [](const Entry& e) { return e.removed; });
    }

    std::vector<Entry> _listeners;
    Id _nextId = 0;
    int _depth = 0;
};

} // namespace engine
