/*
 * Counts effects down in game time and destroys those whose seconds have run out, through their
 * container when it still exists.
 */
#include "minigames/trommel/TimedEffects.h"

#include "engine/core/GameObject.h"
#include "frame/DependancyContainer.h"

namespace TrommelGame {

void TimedEffects::Add(engine::GameObject* effect, float seconds, MinigameCommons::DependancyContainer* container)
{
    if (effect) _entries.push_back({effect, seconds, container});
}

void TimedEffects::Advance(float dt)
{
    for (std::size_t i = 0; i < _entries.size();) {
        Entry& e = _entries[i];
        e.left -= dt;
        // An entry whose object is already gone is dropped before its time is up.
        if (e.left > 0.f && e.object) {
            ++i;
            continue;
        }
        if (engine::GameObject* go = e.object.Get()) {
            if (MinigameCommons::DependancyContainer* container = e.container.Get()) container->Destroy(go);
            else engine::Object::Destroy(go);
        }
        // The index stays put, since the erase moves the next entry into this slot.
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace TrommelGame
