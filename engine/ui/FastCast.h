#pragma once
// A dynamic_cast for the UI's hot paths (layout passes, event delivery, canvas walks): the result
// of casting one dynamic type to T is the same offset every time, so it is learnt once per type
// and then applied without walking the class hierarchy. Main thread only, like the whole UI.

#include "engine/core/Component.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace engine {

namespace detail {

template <class T>
struct CastCache {
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    // A direct-mapped front for the few types a pass alternates between.
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = kNone;
    };
    Slot slots[32];
    std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
};

} // namespace detail

template <class T, class From>
T* FastCast(From* object)
{
    if (!object) return nullptr;
    static detail::CastCache<T> cache;
    const std::type_info* type = &typeid(*object);
    auto& slot = cache.slots[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 31];
    if (slot.type != type) {
        auto it = cache.offsets.find(type);
        if (it == cache.offsets.end()) {
            T* cast = dynamic_cast<T*>(object);
            const std::ptrdiff_t offset =
                cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(object) : cache.kNone;
            it = cache.offsets.emplace(type, offset).first;
        }
        slot.type = type;
        slot.offset = it->second;
    }
    if (slot.offset == cache.kNone) return nullptr;
    auto* bytes = reinterpret_cast<char*>(const_cast<std::remove_const_t<From>*>(object));
    return reinterpret_cast<T*>(bytes + slot.offset);
}

} // namespace engine
