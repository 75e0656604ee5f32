#pragma once
// The listener list behind widget events (a button's click, a toggle's value change). Two kinds of
// listener: bound ones (a component and one of its methods, as a scene or prefab wires them) are
// copied with the widget and re-pointed into the copy by Instantiate; free callables added at run
// time are not copied. Both kinds can be removed again, and a listener may add or remove listeners
// (or destroy the widget) while the event is raised.

#include "engine/core/Object.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint32_t;

    UIEvent() = default;
    UIEvent(const UIEvent& other) { CopyBound(other); }
    ~UIEvent()
    {
        // Tells every Invoke still running on this event that it is gone.
        for (InvokeFrame* f = _frames; f; f = f->outer) f->alive = false;
    }
    UIEvent& operator=(const UIEvent& other)
    {
        if (this != &other) {
            _entries.clear();
            CopyBound(other);
        }
        return *this;
    }

    // A free callable; the id removes it again.
    Id AddListener(Listener listener)
    {
        Entry e;
        e.id = ++_nextId;
        e.call = std::move(listener);
        _entries.push_back(std::move(e));
        return _entries.back().id;
    }

    // `method` of `target`, called while the target lives.
    template <class T>
        requires std::derived_from<T, Object>
    Id AddListener(T* target, void (T::*method)(Args...))
    {
        Entry e;
        e.id = ++_nextId;
        e.target = target;
        std::memcpy(e.method, &method, sizeof method);
        e.methodSize = sizeof method;
        e.invoke = [](Object* o, const unsigned char* bytes, Args... args) {
            void (T::*m)(Args...);
            std::memcpy(&m, bytes, sizeof m);
            (static_cast<T*>(o)->*m)(args...);
        };
        _entries.push_back(std::move(e));
        return _entries.back().id;
    }

    bool RemoveListener(Id id)
    {
        for (auto it = _entries.begin(); it != _entries.end(); ++it)
            if (it->id == id) {
                _entries.erase(it);
                return true;
            }
        return false;
    }

    template <class T>
    bool RemoveListener(T* target, void (T::*method)(Args...))
    {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (it->invoke && it->target.Get() == target && it->methodSize == sizeof method &&
                std::memcmp(it->method, &method, sizeof method) == 0) {
                _entries.erase(it);
                return true;
            }
        }
        return false;
    }

    void RemoveAllListeners() { _entries.clear(); }
    int ListenerCount() const { return static_cast<int>(_entries.size()); }

    void Invoke(Args... args)
    {
        if (_entries.empty()) return;
        // A snapshot, so that listeners may change the list or destroy the widget that owns it. It
        // lives in storage the last call handed back, so an event raised every frame (a scroll
        // view's) allocates nothing; a nested call finds none and makes its own.
        std::vector<Entry> snapshot = std::move(_spare);
        snapshot.assign(_entries.begin(), _entries.end());
        InvokeFrame frame{this, true, _frames};
        _frames = &frame;
        for (Entry& e : snapshot) {
            if (e.invoke) {
                if (Object* o = e.target.Get()) e.invoke(o, e.method, args...);
            } else if (e.call) {
                e.call(args...);
            }
        }
        if (!frame.alive) return;
        snapshot.clear();
        if (snapshot.capacity() > _spare.capacity()) _spare = std::move(snapshot);
    }

private:
    struct Entry {
        Id id = 0;
        Listener call;
        Ref<Object> target;
        void (*invoke)(Object*, const unsigned char*, Args...) = nullptr;
        alignas(void*) unsigned char method[2 * sizeof(void*)]{};
        std::size_t methodSize = 0;
    };

    void CopyBound(const UIEvent& other)
    {
        for (const Entry& e : other._entries)
            if (e.invoke) _entries.push_back(e);
        _nextId = other._nextId;
    }

    // One running Invoke; it unlinks itself when it ends, by return or by a listener's exception.
    struct InvokeFrame {
        UIEvent* event;
        bool alive;
        InvokeFrame* outer;
        ~InvokeFrame()
        {
            if (alive) event->_frames = outer;
        }
    };

    std::vector<Entry> _entries;
    Id _nextId = 0;
    // Never copied: they belong to this event's own calls.
    std::vector<Entry> _spare;
    InvokeFrame* _frames = nullptr;
};

} // namespace engine
