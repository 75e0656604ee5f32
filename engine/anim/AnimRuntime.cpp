/*
 * Steps the registered items from one Update hook, in registration order. Each item stores its own
 * index, so removal needs no search. During a pass a removed entry is only set to null; the list
 * is closed up when the outermost pass ends.
 */
#include "engine/anim/AnimRuntime.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"

#include <vector>

namespace engine::detail {

struct AnimRuntimeAccess {
    static std::int32_t& Slot(AnimTickable* item) { return item->_animSlot; }
};

namespace {

struct Runtime {
    std::vector<AnimTickable*> items;
    int running = 0;
    bool dirty = false;
    bool installed = false;
};

Runtime& R()
{
    return EngineContext::Get<Runtime>();
}

// Keeps the order and rewrites the slots: {A, null, C} becomes {A, C}, and C's slot goes from 2 to
// 1.
void Compact(Runtime& r)
{
    std::size_t kept = 0;
    for (AnimTickable* item : r.items) {
        if (!item) continue;
        AnimRuntimeAccess::Slot(item) = static_cast<std::int32_t>(kept);
        r.items[kept++] = item;
    }
    r.items.resize(kept);
    r.dirty = false;
}

void Tick()
{
    Runtime& r = R();
    const float scaled = Time::DeltaTime();
    const float unscaled = Time::UnscaledDeltaTime();
    // A count, since passes can nest: compacting in an inner one would shift the outer loop's
    // indices.
    ++r.running;
    // Items enabled during the pass start next frame.
    const std::size_t count = r.items.size();
    // Goes by index because an item enabled during the pass may reallocate the vector.
    for (std::size_t i = 0; i < count; ++i)
        if (AnimTickable* item = r.items[i]) item->AnimTick(scaled, unscaled);
    if (--r.running == 0 && r.dirty) Compact(r);
}

void Install()
{
    Runtime& r = R();
    if (r.installed) return;
    r.installed = true;
    Engine::AddHook(FramePhase::Update, [] { Tick(); });
}

} // namespace

void RegisterAnimTickable(AnimTickable* item)
{
    if (!item || AnimRuntimeAccess::Slot(item) >= 0) return;
    Install();
    Runtime& r = R();
    AnimRuntimeAccess::Slot(item) = static_cast<std::int32_t>(r.items.size());
    r.items.push_back(item);
}

void UnregisterAnimTickable(AnimTickable* item)
{
    if (!item) return;
    std::int32_t& slot = AnimRuntimeAccess::Slot(item);
    if (slot < 0) return;
    Runtime& r = R();
    // Checks the entry itself, so an outdated slot can't remove another item.
    if (static_cast<std::size_t>(slot) < r.items.size() && r.items[static_cast<std::size_t>(slot)] == item) {
        r.items[static_cast<std::size_t>(slot)] = nullptr;
        r.dirty = true;
        if (r.running == 0) Compact(r);
    }
    slot = -1;
}

} // namespace engine::detail
