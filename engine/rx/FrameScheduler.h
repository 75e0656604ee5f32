#pragma once
// Per-frame pump of the reactive layer's frame and timer streams. The engine's frame
// loop calls Pump once per frame, after the components' per-frame callbacks.

#include "engine/rx/Observable.h"

#include <cstdint>

namespace rx {

class FrameScheduler {
public:
    // scaledDelta / unscaledDelta: this frame's scaled and unscaled seconds. Each Pump
    // serves the frame streams and timers that exist when it begins; subscriptions made or
    // disposed from inside it take effect from the next frame on.
    static void Pump(double scaledDelta, double unscaledDelta);
    // Drops every pending timer and frame stream (between tests) without completing them,
    // and restarts the clocks.
    static void Reset();

    // Frames pumped and seconds counted since the last Reset.
    static std::int64_t FrameCount();
    static double ScaledTime();
    static double RealTime();
    // Live frame-stream and timer subscriptions.
    static int ActiveCount();
};

// Every frame: the number of frames this subscription has seen before (0, 1, 2, ...).
// A subscription made before a frame's Pump is served from that frame.
Observable<std::int64_t> EveryUpdate();

// Timers count from the frame in which they are subscribed, as that frame's own callbacks
// see time. Real-time timers (the default, which the game relies on) run at time scale 0;
// scaled ones stand still then. A due time of 0 or less fires at the first Pump.

// 0 once the due time has passed, then completion.
Observable<std::int64_t> Timer(double dueSeconds, bool realTime = true);
// 0, 1, 2, ... every `periodSeconds`, the first one period after subscribing; at most one
// value per frame. A period of 0 or less emits every frame.
Observable<std::int64_t> Interval(double periodSeconds, bool realTime = true);
// 0 `frames` frames after the subscription's frame, then completion.
Observable<std::int64_t> TimerFrame(int frames);

} // namespace rx
