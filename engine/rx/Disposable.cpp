/*
 * Implements shared handles to disposable things and the containers that dispose them together or
 * one after another. A handle pairs a counted owner with a target; a null owner marks a borrowed
 * target. Throughout, state is cleared or marked before foreign code is called, because a Dispose
 * may call back into the same object.
 */
#include "engine/rx/Disposable.h"

#include <algorithm>

namespace rx {

namespace {

// Copies of a handle can each call Dispose, so the run-once rule is kept here and not in the
// handle. The action is taken out before it runs, so a nested call finds nothing to do.
class ActionDisposable final : public RefCounted, public IDisposable {
public:
    explicit ActionDisposable(std::function<void()> action) : _action(std::move(action)) {}
    void Dispose() override
    {
        if (auto action = std::exchange(_action, nullptr))
            action();
    }

private:
    std::function<void()> _action;
};

class OwnedDisposable final : public RefCounted, public IDisposable {
public:
    explicit OwnedDisposable(std::shared_ptr<IDisposable> item) : _item(std::move(item)) {}
    void Dispose() override
    {
        if (!_disposed) {
            // Set before the call, so a Dispose that comes back here does not reach the item
            // twice.
            _disposed = true;
            _item->Dispose();
        }
    }

private:
    std::shared_ptr<IDisposable> _item;
    bool _disposed = false;
};

} // namespace

Disposable Disposable::Create(std::function<void()> action)
{
    if (!action)
        return {};
    return Disposable(MakeRef<ActionDisposable>(std::move(action)));
}

Disposable Disposable::Own(std::unique_ptr<IDisposable> item)
{
    return Share(std::shared_ptr<IDisposable>(std::move(item)));
}

Disposable Disposable::Share(std::shared_ptr<IDisposable> item)
{
    if (!item)
        return {};
    return Disposable(MakeRef<OwnedDisposable>(std::move(item)));
}

void Disposable::Dispose()
{
    if (!_target)
        return;
    // Keep the resource alive through its own Dispose, then let go of it.
    Ref<RefCounted> owner = std::move(_owner);
    // Emptying the handle first makes a repeated or nested Dispose return early, while the local
    // owner holds the resource until the call ends.
    IDisposable* target = std::exchange(_target, nullptr);
    target->Dispose();
}

Disposable Disposable::AddTo(CompositeDisposable& lifetime) const
{
    lifetime.Add(*this);
    return *this;
}

CompositeDisposable::~CompositeDisposable()
{
    if (_disposed)
        return;
    // Marked first so that an item added by one of these callbacks is disposed at once, not stored
    // in a dying composite.
    _disposed = true;
    std::vector<Disposable> items = std::move(_items);
    for (Disposable& item : items)
        if (item._owner)
            item.Dispose();
}

void CompositeDisposable::Add(Disposable item)
{
    if (item.IsEmpty())
        return;
    if (_disposed) {
        item.Dispose();
        return;
    }
    _items.push_back(std::move(item));
}

void CompositeDisposable::Add(IDisposable& item)
{
    if (_disposed) {
        item.Dispose();
        return;
    }
    // The null owner marks the item as borrowed: Clear and Dispose still dispose it, but the
    // destructor skips it.
    _items.push_back(Disposable(Ref<RefCounted>(), &item));
}

bool CompositeDisposable::RemoveTarget(const IDisposable* target)
{
    // Matches by target address, so any copy of a handle finds the stored one. If the same target
    // was added twice, one entry remains.
    auto it = std::find_if(_items.begin(), _items.end(),
        [target](const Disposable& d) { return d._target == target; });
    if (it == _items.end())
        return false;
    Disposable removed = std::move(*it); // released after the erase, in case that re-enters
    _items.erase(it);
    return true;
}

bool CompositeDisposable::Remove(const Disposable& item)
{
    return !item.IsEmpty() && RemoveTarget(item._target);
}

bool CompositeDisposable::Remove(IDisposable& item)
{
    return RemoveTarget(&item);
}

void CompositeDisposable::Clear()
{
    // Items added while clearing stay in the composite.
    std::vector<Disposable> items = std::exchange(_items, {});
    for (Disposable& item : items)
        item.Dispose();
}

void CompositeDisposable::Dispose()
{
    if (_disposed)
        return;
    // With the flag set before Clear, anything added during clearing is disposed immediately, so
    // the composite ends up empty.
    _disposed = true;
    Clear();
}

SerialDisposable::~SerialDisposable()
{
    if (!_disposed && _current._owner)
        _current.Dispose();
}

void SerialDisposable::Set(Disposable item)
{
    if (_disposed) {
        item.Dispose();
        return;
    }
    // The new item is in place before the old one is disposed, so a callback that reads Current
    // sees the new one. Passing an empty handle just disposes the old item.
    Disposable previous = std::exchange(_current, std::move(item));
    previous.Dispose();
}

void SerialDisposable::Dispose()
{
    if (_disposed)
        return;
    // Set first, so a Set made from the item's own Dispose disposes its argument and stores
    // nothing.
    _disposed = true;
    Disposable current = std::move(_current);
    current.Dispose();
}

} // namespace rx
