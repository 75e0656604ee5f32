#pragma once
// ReactiveCollection<T>: a list that reports additions, removals, replacements, moves,
// resets and count changes as streams.

#include "engine/rx/ReactiveProperty.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace rx {

template <class T>
struct CollectionAddEvent {
    int Index;
    T Value;
    friend bool operator==(const CollectionAddEvent&, const CollectionAddEvent&) = default;
};

template <class T>
struct CollectionRemoveEvent {
    int Index;
    T Value;
    friend bool operator==(const CollectionRemoveEvent&, const CollectionRemoveEvent&) = default;
};

template <class T>
struct CollectionReplaceEvent {
    int Index;
    T OldValue;
    T NewValue;
    friend bool operator==(const CollectionReplaceEvent&, const CollectionReplaceEvent&) = default;
};

template <class T>
struct CollectionMoveEvent {
    int OldIndex;
    int NewIndex;
    T Value;
    friend bool operator==(const CollectionMoveEvent&, const CollectionMoveEvent&) = default;
};

// Each change is made first and reported after, so an observer reads the changed list;
// a change that alters the count reports the count after its own event. Indices out of
// range change nothing and report nothing (the call answers false).
template <class T>
class ReactiveCollection : public IDisposable {
public:
    ReactiveCollection() = default;
    explicit ReactiveCollection(std::vector<T> items) : _items(std::move(items)) {}
    ReactiveCollection(std::initializer_list<T> items) : _items(items) {}
    ReactiveCollection(const ReactiveCollection&) = delete;
    ReactiveCollection& operator=(const ReactiveCollection&) = delete;

    int Count() const noexcept { return static_cast<int>(_items.size()); }
    bool IsEmpty() const noexcept { return _items.empty(); }
    // `index` must be in range.
    const T& operator[](int index) const { return _items[static_cast<std::size_t>(index)]; }
    const std::vector<T>& Items() const noexcept { return _items; }
    auto begin() const noexcept { return _items.begin(); }
    auto end() const noexcept { return _items.end(); }
    // -1 when absent.
    int IndexOf(const T& item) const
    {
        auto it = std::find(_items.begin(), _items.end(), item);
        return it == _items.end() ? -1 : static_cast<int>(it - _items.begin());
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    void Add(T item) { Insert(Count(), std::move(item)); }
    bool Insert(int index, T item)
    {
        if (index < 0 || index > Count())
            return false;
        _items.insert(_items.begin() + index, std::move(item));
        if (_add.HasObservers())
            _add.OnNext(CollectionAddEvent<T>{index, _items[static_cast<std::size_t>(index)]});
        CountChanged();
        return true;
    }
    // Removes the first element equal to `item`.
    bool Remove(const T& item)
    {
        const int index = IndexOf(item);
        return index >= 0 && RemoveAt(index);
    }
    bool RemoveAt(int index)
    {
        if (index < 0 || index >= Count())
            return false;
        T removed = std::move(_items[static_cast<std::size_t>(index)]);
        _items.erase(_items.begin() + index);
        if (_remove.HasObservers())
            _remove.OnNext(CollectionRemoveEvent<T>{index, std::move(removed)});
        CountChanged();
        return true;
    }
    // Replaces the element at `index` (reported even when the new value is equal).
    bool Set(int index, T item)
    {
        if (index < 0 || index >= Count())
            return false;
        T old = std::exchange(_items[static_cast<std::size_t>(index)], std::move(item));
        if (_replace.HasObservers())
            _replace.OnNext(CollectionReplaceEvent<T>{index, std::move(old), _items[static_cast<std::size_t>(index)]});
        return true;
    }
    bool Move(int oldIndex, int newIndex)
    {
        if (oldIndex < 0 || oldIndex >= Count() || newIndex < 0 || newIndex >= Count())
            return false;
        auto first = _items.begin();
        if (oldIndex < newIndex)
            std::rotate(first + oldIndex, first + oldIndex + 1, first + newIndex + 1);
        else if (newIndex < oldIndex)
            std::rotate(first + newIndex, first + oldIndex, first + oldIndex + 1);
        if (_move.HasObservers())
            _move.OnNext(CollectionMoveEvent<T>{oldIndex, newIndex, _items[static_cast<std::size_t>(newIndex)]});
        return true;
    }
    // Empties the list: one reset, then the count when it was not empty.
    void Clear()
    {
        const bool hadItems = !_items.empty();
        _items.clear();
        _reset.OnNext(Unit{});
        if (hadItems)
            CountChanged();
    }

    Observable<CollectionAddEvent<T>> ObserveAdd() const { return _add.AsObservable(); }
    Observable<CollectionRemoveEvent<T>> ObserveRemove() const { return _remove.AsObservable(); }
    Observable<CollectionReplaceEvent<T>> ObserveReplace() const { return _replace.AsObservable(); }
    Observable<CollectionMoveEvent<T>> ObserveMove() const { return _move.AsObservable(); }
    Observable<Unit> ObserveReset() const { return _reset.AsObservable(); }
    // The count after each change that alters it; with `notifyCurrentCount`, the current
    // count first.
    Observable<int> ObserveCountChanged(bool notifyCurrentCount = false) const
    {
        if (_disposed)
            return Empty<int>();
        if (!_count)
            _count = std::make_unique<ReactiveProperty<int>>(Count());
        return notifyCurrentCount ? _count->AsObservable() : _count->Skip(1);
    }

    // Completes every stream.
    void Dispose() override
    {
        if (_disposed)
            return;
        _disposed = true;
        _add.OnCompleted();
        _remove.OnCompleted();
        _replace.OnCompleted();
        _move.OnCompleted();
        _reset.OnCompleted();
        if (_count)
            _count->Dispose();
    }

private:
    void CountChanged()
    {
        if (_count)
            _count->SetValue(Count());
    }

    std::vector<T> _items;
    Subject<CollectionAddEvent<T>> _add;
    Subject<CollectionRemoveEvent<T>> _remove;
    Subject<CollectionReplaceEvent<T>> _replace;
    Subject<CollectionMoveEvent<T>> _move;
    Subject<Unit> _reset;
    mutable std::unique_ptr<ReactiveProperty<int>> _count;
    bool _disposed = false;
};

// The read-only view of a collection: its elements and its streams.
template <class T>
using IReadOnlyReactiveCollection = const ReactiveCollection<T>;

} // namespace rx
