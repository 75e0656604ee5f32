#pragma once
// The engine's process-wide state in one place. Each module keeps its state in a slot of the one
// context, made on first use; Engine::Reset and Engine::Shutdown destroy every slot (newest
// first) once the scenes are gone, so the next run starts from fresh states without each module
// re-arming itself through a reset listener. Main thread only, which debug builds check.
//
//     struct InputState { ... };
//     InputState& S() { return engine::EngineContext::Get<InputState>(); }

#include <cstddef>
#include <vector>

namespace engine {

class EngineContext {
public:
    // This context's T, made (value-initialised) on first use.
    template <class T>
    static T& Get()
    {
        // One slot per state type, numbered once per process.
        static const std::size_t slot = NextSlot();
        EngineContext& context = Current();
        if (slot < context._slots.size() && context._slots[slot].object)
            return *static_cast<T*>(context._slots[slot].object);
        return *static_cast<T*>(context.Make(slot, new T(), [](void* object) { delete static_cast<T*>(object); }));
    }

    // How many states the context holds; for tests.
    static std::size_t LiveStates() { return Current()._made.size(); }

private:
    friend class Engine;

    struct Slot {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };

    static std::size_t NextSlot();
    static EngineContext& Current();
    void* Make(std::size_t slot, void* object, void (*destroy)(void*));
    // Destroys the states newest first; a destructor that reaches a module makes a fresh state,
    // which is destroyed in turn.
    void Clear();

    std::vector<Slot> _slots;
    std::vector<std::size_t> _made; // slots in the order they were made
};

} // namespace engine
