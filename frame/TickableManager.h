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

    std::size_t TickableCount() const { return _tickables.size(); }
    std::size_t LateTickableCount() const { return _lateTickables.size(); }
    std::size_t FixedTickableCount() const { return _fixedTickables.size(); }

private:
    template <class T>
    static void Remove(std::vector<T*>& list, T* item, int& passIndex);

    engine::Fresh<std::vector<ITickable*>> _tickables;
    engine::Fresh<std::vector<ILateTickable*>> _lateTickables;
    engine::Fresh<std::vector<IFixedTickable*>> _fixedTickables;
    engine::Fresh<int, -1> _tickIndex;
    engine::Fresh<int, -1> _lateTickIndex;
    engine::Fresh<int, -1> _fixedTickIndex;
};

} // namespace MinigameCommons
