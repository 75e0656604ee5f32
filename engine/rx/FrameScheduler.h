#pragma once
// Per-frame pump of the reactive layer's frame and timer streams. The engine's frame
// loop calls Pump once per frame, after the components' per-frame callbacks.

namespace rx {

class FrameScheduler {
public:
    // scaledDelta / unscaledDelta: this frame's scaled and unscaled seconds.
    static void Pump(double scaledDelta, double unscaledDelta);
    // Drops every pending timer and frame stream (between tests).
    static void Reset();
};

} // namespace rx
