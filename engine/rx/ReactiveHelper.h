#pragma once
// Refilling a reactive collection from a plain sequence, as the model's mirrors do on every copy.

#include "engine/rx/ReactiveCollection.h"

#include <cstddef>
#include <optional>

namespace Algorithms::ReactiveHelper {

// Empties `dest`, then appends every element of `source` in order; an absent source leaves it
// empty. Observers see one reset and then one addition per element even when nothing changed,
// so a view redraws from scratch. An exception from the source leaves what was added so far.
template <class T, class Source>
void SyncCollection(rx::ReactiveCollection<T>& dest, const Source* source)
{
    dest.Clear();
    if (!source)
        return;
    for (auto&& item : *source)
        dest.Add(T(item));
}

template <class T, class Source>
void SyncCollection(rx::ReactiveCollection<T>& dest, const Source& source)
{
    SyncCollection(dest, &source);
}

// Records hold their lists as optional vectors: absent when the reply lacked the member.
template <class T, class Source>
void SyncCollection(rx::ReactiveCollection<T>& dest, const std::optional<Source>& source)
{
    SyncCollection(dest, source ? &*source : static_cast<const Source*>(nullptr));
}

template <class T>
void SyncCollection(rx::ReactiveCollection<T>& dest, std::nullptr_t)
{
    dest.Clear();
}

} // namespace Algorithms::ReactiveHelper
