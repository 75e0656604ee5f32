#pragma once
// Refills an observable collection from a plain sequence (what every server-model mirror does).

#include "engine/rx/ReactiveCollection.h"

#include <cstddef>

namespace Algorithms {

class ReactiveHelper {
public:
    // Clears `dest`, then appends every element of `source` in order: observers see one reset and
    // one addition per element, also when nothing changed. A null source leaves it empty. What the
    // source throws while it is walked reaches the caller, with the elements added so far kept.
    template <class T, class Range>
    static void SyncCollection(rx::ReactiveCollection<T>& dest, const Range* source)
    {
        dest.Clear();
        if (!source) return;
        for (const auto& item : *source) dest.Add(item);
    }
    template <class T, class Range>
    static void SyncCollection(rx::ReactiveCollection<T>& dest, const Range& source)
    {
        SyncCollection(dest, &source);
    }
    template <class T>
    static void SyncCollection(rx::ReactiveCollection<T>& dest, std::nullptr_t)
    {
        dest.Clear();
    }
};

} // namespace Algorithms
