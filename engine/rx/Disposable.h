#pragma once
// Disposables: the standard disposable interface that components implement, the handle a
// subscription returns, and the composite and serial containers that tie subscriptions to
// lifetimes.

#include "engine/rx/RefCounted.h"

#include <functional>
#include <memory>
#include <vector>

namespace rx {

// The standard disposable interface. Game components implement it (IDependency extends it).
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

class CompositeDisposable;

// A shared handle to something disposable, usually a subscription. Copies refer to the same
// resource. Dropping the handle does not dispose anything: a subscription lives until it is
// disposed, completes, or its source goes away, so tie it to a lifetime with AddTo.
class Disposable {
public:
    Disposable() noexcept = default;
    // `owner` keeps `target` alive; both usually point at the same object.
    Disposable(Ref<RefCounted> owner, IDisposable* target) noexcept
        : _owner(std::move(owner)), _target(target)
    {
    }
    template <class T>
        requires std::is_base_of_v<RefCounted, T> && std::is_base_of_v<IDisposable, T>
    explicit Disposable(const Ref<T>& node) noexcept : _owner(node), _target(node.Get())
    {
    }
    Disposable(const Disposable&) = default;
    Disposable& operator=(const Disposable&) = default;
    Disposable(Disposable&& other) noexcept
        : _owner(std::move(other._owner)), _target(std::exchange(other._target, nullptr))
    {
    }
    Disposable& operator=(Disposable&& other) noexcept
    {
        if (this != &other) {
            _owner = std::move(other._owner);
            _target = std::exchange(other._target, nullptr);
        }
        return *this;
    }

    // Runs `action` on the first Dispose only.
    static Disposable Create(std::function<void()> action);
    // Takes ownership of a plain disposable object.
    static Disposable Own(std::unique_ptr<IDisposable> item);
    static Disposable Share(std::shared_ptr<IDisposable> item);
    static const Disposable Empty;

    // Disposes the resource and lets go of it; this handle is empty afterwards.
    void Dispose();
    bool IsEmpty() const noexcept { return _target == nullptr; }
    IDisposable* Target() const noexcept { return _target; }

    // Adds this handle to `lifetime` and returns it, so it can still be kept.
    Disposable AddTo(CompositeDisposable& lifetime) const;

    friend bool operator==(const Disposable& a, const Disposable& b) noexcept
    {
        return a._target == b._target;
    }

private:
    friend class CompositeDisposable;
    friend class SerialDisposable;
    Ref<RefCounted> _owner; // null for a borrowed target
    IDisposable* _target = nullptr;
};

inline const Disposable Disposable::Empty{};

// Disposes what it holds in the order added, once. Items are owned handles (subscriptions)
// or borrowed disposables such as components, which must outlive their membership.
class CompositeDisposable final : public IDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    // A composite that was never disposed disposes its owned handles when destroyed, so a
    // forgotten lifetime cannot leave callbacks into a dead object. Borrowed items are left
    // alone then: their owners may already be gone.
    ~CompositeDisposable() override;

    // After Dispose, an added item is disposed at once instead.
    void Add(Disposable item);
    void Add(IDisposable& item);
    // Takes the first matching item out without disposing it. False when absent.
    bool Remove(const Disposable& item);
    bool Remove(IDisposable& item);
    // Disposes every item and empties the composite, which stays usable.
    void Clear();
    void Dispose() override;

    bool IsDisposed() const noexcept { return _disposed; }
    int Count() const noexcept { return static_cast<int>(_items.size()); }

private:
    bool RemoveTarget(const IDisposable* target);

    std::vector<Disposable> _items;
    bool _disposed = false;
};

// Holds one disposable at a time: setting a new one disposes the previous one.
class SerialDisposable final : public IDisposable {
public:
    SerialDisposable() = default;
    SerialDisposable(const SerialDisposable&) = delete;
    SerialDisposable& operator=(const SerialDisposable&) = delete;
    // Like a composite, disposes an owned current item when destroyed undisposed.
    ~SerialDisposable() override;

    // After Dispose, `item` is disposed at once.
    void Set(Disposable item);
    const Disposable& Current() const noexcept { return _current; }
    void Dispose() override;
    bool IsDisposed() const noexcept { return _disposed; }

private:
    Disposable _current;
    bool _disposed = false;
};

} // namespace rx
