#pragma once
// Advances every enabled animation, animator and particle system once per frame, in the order
// they were enabled, right after the components' Update pass (FramePhase::Update). Internal to
// engine/anim.

#include "engine/core/Fresh.h"

#include <cstdint>

namespace engine::detail {

class AnimTickable {
public:
    AnimTickable() = default;
    AnimTickable(const AnimTickable&) = default;
    AnimTickable& operator=(const AnimTickable&) = delete;
    virtual ~AnimTickable() = default;
    // Seconds of scaled and unscaled time since the previous frame.
    virtual void AnimTick(float scaledDelta, float unscaledDelta) = 0;

private:
    friend struct AnimRuntimeAccess;
    // A copy (Instantiate) is not registered until it is enabled itself.
    Fresh<std::int32_t, -1> _animSlot;
};

void RegisterAnimTickable(AnimTickable* item);
void UnregisterAnimTickable(AnimTickable* item);

} // namespace engine::detail
