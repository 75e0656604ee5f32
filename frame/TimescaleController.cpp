/*
 * Ramps the engine's global time scale frame by frame in a coroutine, which must keep being
 * resumed until it reaches the target.
 */
#include "frame/TimescaleController.h"

#include "engine/core/Time.h"

#include <algorithm>

engine::Routine TimescaleController::EaseTimeScale(float easeToScale, float duration, bool useUnscaledTime,
                                                   std::function<void()> onComplete)
{
    using engine::Time;
    const bool increasing = Time::TimeScale() < easeToScale;
    float step = useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // A falling ramp counts down from the full duration, so that tick / duration starts from 1.
    float tick = increasing ? 0.f : duration;

    if (duration == 0.f) {
        Time::SetTimeScale(easeToScale);
        if (onComplete) onComplete();
        co_return;
    }

    for (;;) {
        if (step <= 0.f) step = Time::UnscaledDeltaTime();
        tick += increasing ? step : -step;
        // With a duration of 2 and a step of 0.02 the first value is 0.01 when rising and 0.99
        // when falling.
        Time::SetTimeScale(std::max(tick / duration, 0.f));
        co_await engine::WaitForNextFrame{};
        const float scale = Time::TimeScale();
        if ((increasing && !(scale < easeToScale)) || (!increasing && !(easeToScale < scale))) {
            Time::SetTimeScale(easeToScale);
            if (onComplete) onComplete();
            co_return;
        }
    }
}
