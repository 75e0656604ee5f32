#pragma once
// ReactiveDictionary<K, V>: a keyed map that reports additions, removals, replacements,
// resets and count changes as streams.

#include "engine/rx/ReactiveProperty.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace rx {

template <class K, class V>
struct KeyValuePair {
    K Key;
    V Value;
    friend bool operator==(const KeyValuePair&, const KeyValuePair&) = default;
};

template <class K, class V>
struct DictionaryAddEvent {
    K Key;
    V Value;
    friend bool operator==(const DictionaryAddEvent&, const DictionaryAddEvent&) = default;
};

template <class K, class V>
struct DictionaryRemoveEvent {
    K Key;
    V Value;
    friend bool operator==(const DictionaryRemoveEvent&, const DictionaryRemoveEvent&) = default;
};

template <class K, class V>
struct DictionaryReplaceEvent {
    K Key;
    V OldValue;
    V NewValue;
    friend bool operator==(const DictionaryReplaceEvent&, const DictionaryReplaceEvent&) = default;
};

// Entries keep the order in which their keys were first added (a removed key's entry goes;
// the others keep their order), so iteration is deterministic. Keys are compared with ==
// and looked up by a walk over the entries: it holds the small keyed sets of lobby state,
// not large tables.
template <class K, class V>
class ReactiveDictionary : public IDisposable {
public:
    using Entry = KeyValuePair<K, V>;

    ReactiveDictionary() = default;
    ReactiveDictionary(const ReactiveDictionary&) = delete;
    ReactiveDictionary& operator=(const ReactiveDictionary&) = delete;

    int Count() const noexcept { return static_cast<int>(_entries.size()); }
    bool IsEmpty() const noexcept { return _entries.empty(); }
    auto begin() const noexcept { return _entries.begin(); }
    auto end() const noexcept { return _entries.end(); }
    const std::vector<Entry>& Entries() const noexcept { return _entries; }

    bool ContainsKey(const K& key) const { return IndexOf(key) >= 0; }
    // Null when absent; valid until the dictionary changes.
    const V* Find(const K& key) const
    {
        const int index = IndexOf(key);
        return index < 0 ? nullptr : &_entries[static_cast<std::size_t>(index)].Value;
    }
    bool TryGetValue(const K& key, V& value) const
    {
        const V* found = Find(key);
        if (found)
            value = *found;
        return found != nullptr;
    }

    // Adds a new key; an existing key is left unchanged and the call answers false.
    bool Add(K key, V value)
    {
        if (ContainsKey(key))
            return false;
        _entries.push_back(Entry{std::move(key), std::move(value)});
        const Entry& added = _entries.back();
        if (_add.HasObservers())
            _add.OnNext(DictionaryAddEvent<K, V>{added.Key, added.Value});
        CountChanged();
        return true;
    }
    // Adds the key, or replaces its value (reported even when equal).
    void Set(K key, V value)
    {
        const int index = IndexOf(key);
        if (index < 0) {
            Add(std::move(key), std::move(value));
            return;
        }
        Entry& entry = _entries[static_cast<std::size_t>(index)];
        V old = std::exchange(entry.Value, std::move(value));
        if (_replace.HasObservers())
            _replace.OnNext(DictionaryReplaceEvent<K, V>{entry.Key, std::move(old), entry.Value});
    }
    bool Remove(const K& key)
    {
        const int index = IndexOf(key);
        if (index < 0)
            return false;
        Entry removed = std::move(_entries[static_cast<std::size_t>(index)]);
        _entries.erase(_entries.begin() + index);
        if (_remove.HasObservers())
            _remove.OnNext(DictionaryRemoveEvent<K, V>{std::move(removed.Key), std::move(removed.Value)});
        CountChanged();
        return true;
    }
    // Empties the dictionary: one reset, then the count when it was not empty.
    void Clear()
    {
        const bool hadEntries = !_entries.empty();
        _entries.clear();
        _reset.OnNext(Unit{});
        if (hadEntries)
            CountChanged();
    }

    Observable<DictionaryAddEvent<K, V>> ObserveAdd() const { return _add.AsObservable(); }
    Observable<DictionaryRemoveEvent<K, V>> ObserveRemove() const { return _remove.AsObservable(); }
    Observable<DictionaryReplaceEvent<K, V>> ObserveReplace() const { return _replace.AsObservable(); }
    Observable<Unit> ObserveReset() const { return _reset.AsObservable(); }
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
        _reset.OnCompleted();
        if (_count)
            _count->Dispose();
    }

private:
    int IndexOf(const K& key) const
    {
        auto it = std::find_if(_entries.begin(), _entries.end(), [&key](const Entry& e) { return e.Key == key; });
        return it == _entries.end() ? -1 : static_cast<int>(it - _entries.begin());
    }
    void CountChanged()
    {
        if (_count)
            _count->SetValue(Count());
    }

    std::vector<Entry> _entries;
    Subject<DictionaryAddEvent<K, V>> _add;
    Subject<DictionaryRemoveEvent<K, V>> _remove;
    Subject<DictionaryReplaceEvent<K, V>> _replace;
    Subject<Unit> _reset;
    mutable std::unique_ptr<ReactiveProperty<int>> _count;
    bool _disposed = false;
};

template <class K, class V>
using IReadOnlyReactiveDictionary = const ReactiveDictionary<K, V>;

} // namespace rx
