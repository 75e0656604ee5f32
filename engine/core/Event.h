#pragma once
// A plain callback list for engine notifications (scene changes, focus, pause). Listeners may
// add or remove listeners, themselves included, while the event is being raised.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint32_t;

    // Returns an id for Remove; listeners run in the order they were added.
    Id Add(Listener listener)
    {
        const Id id = ++_nextId;
        _listeners.push_back({id, std::move(listener)});
        return id;
    }

    bool Remove(Id id)
    {
        for (auto& entry : _listeners) {
            if (entry.id == id && entry.listener) {
                entry.listener = nullptr;
                _dirty = true;
                if (_depth == 0) Compact();
                return true;
            }
        }
        return false;
    }

    void Clear()
    {
        for (auto& entry : _listeners) entry.listener = nullptr;
        _dirty = true;
        if (_depth == 0) Compact();
    }

    // Listeners added while raising are called from the next Invoke on.
    void Invoke(Args... args)
    {
        ++_depth;
        const std::size_t count = _listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!_listeners[i].listener) continue;
            // A copy keeps the callable alive if it removes itself.
            Listener listener = _listeners[i].listener;
            listener(args...);
        }
        if (--_depth == 0 && _dirty) Compact();
    }

    std::size_t Count() const
    {
        std::size_t n = 0;
        for (const auto& entry : _listeners) n += entry.listener ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        Id id;
        Listener listener;
    };

    void Compact()
    {
        std::erase_if(_listeners, [](const Entry& e) { return !e.listener; });
        _dirty = false;
    }

    std::vector<Entry> _listeners;
    Id _nextId = 0;
    int _depth = 0;
    bool _dirty = false;
};

} // namespace engine
