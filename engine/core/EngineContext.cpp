#include "engine/core/EngineContext.h"

#include "engine/core/Assert.h"
#include "engine/core/MainThread.h"

namespace engine {

std::size_t EngineContext::NextSlot()
{
    static std::size_t next = 0;
    return next++;
}

EngineContext& EngineContext::Current()
{
    // The states are unguarded: another thread's read would race the main thread's frame.
    WNX_ASSERT(MainThread::IsMainThreadOrUnbound(), "engine state reached off the main thread: hand the work over with MainThread::Post");
    // Kept for the whole process: states reached during static destruction still find it.
    static auto* context = new EngineContext();
    return *context;
}

void* EngineContext::Make(std::size_t slot, void* object, void (*destroy)(void*))
{
    // Slots number types, not objects: if slot 5 is made first, slots 0 to 4 stay empty.
    if (slot >= _slots.size()) _slots.resize(slot + 1);
    WNX_ASSERT(_slots[slot].object == nullptr, "an engine state made twice");
    _slots[slot] = {object, destroy};
    _made.push_back(slot);
    return object;
}

void EngineContext::Clear()
{
    while (!_made.empty()) {
        const std::size_t slot = _made.back();
        _made.pop_back();
        const Slot taken = _slots[slot];
        // Emptied before the destructor runs, so a state remade there lands in a clean slot and
        // this loop reaches it.
        _slots[slot] = {};
        taken.destroy(taken.object);
    }
}

} // namespace engine
