#pragma once
// Objects removed after a while of game time, counted down in their owner's frame instead of a
// routine or timer of their own.

#include "engine/core/Object.h"

#include <vector>

namespace engine {
class GameObject;
}
namespace MinigameCommons {
class DependancyContainer;
}

namespace TrommelGame {

// Effects that remove themselves after a while of game time, counted in their owner's frame.
class TimedEffects {
public:
    void Add(engine::GameObject* effect, float seconds, MinigameCommons::DependancyContainer* container);
    void Advance(float dt);
    void Clear() { _entries.clear(); }
    int Count() const { return static_cast<int>(_entries.size()); }

private:
    struct Entry {
        engine::Ref<engine::GameObject> object;
        float left = 0.f;
        // The scene's container goes before the scene does (at the start of the loading screen),
        // while effects still count down: a gone container reads null and the effect is destroyed
        // plainly.
        engine::Ref<MinigameCommons::DependancyContainer> container;
    };
    std::vector<Entry> _entries;
};

} // namespace TrommelGame
