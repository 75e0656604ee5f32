#pragma once
// Frame calls from the container for objects that want them: Tick each frame, LateTick after the
// per-frame callbacks, FixedTick each fixed step.

#include "engine/core/Fresh.h"
#include "engine/core/Component.h"
#include "frame/Dependency.h"

#include <vector>

namespace MinigameCommons {

class TickableManager : public engine::Component {
public:
    TickableManager() = default;
    // A copied object gets an empty registry: registrations belong to a container, not a template.
    TickableManager(const TickableManager& other) = default;

    // Appends to each list whose interface the object implements; no duplicate check.
    void RegisterObject(const TickTargets& targets);
    void DeregisterObject(const TickTargets& targets);

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    std::size_t TickableCount() const { return run_.tickables.size(); }
    std::size_t LateTickableCount() const { return run_.lateTickables.size(); }
    std::size_t FixedTickableCount() const { return run_.fixedTickables.size(); }

private:
    template <class T>
    static void Remove(std::vector<T*>& list, T* item, int& passIndex);

    struct Run {
        std::vector<ITickable*> tickables;
        std::vector<ILateTickable*> lateTickables;
        std::vector<IFixedTickable*> fixedTickables;
        int tickIndex = -1;
        int lateTickIndex = -1;
        int fixedTickIndex = -1;
    };
    engine::Fresh<Run> run_;
};

} // namespace MinigameCommons
