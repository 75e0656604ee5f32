#pragma once
// Eases the engine's time scale towards a target over a duration (a run slowing to a stop).

#include "engine/core/Routine.h"
#include "frame/Singleton.h"

#include <array>
#include <functional>

class TimescaleController : public MinigameCommons::Singleton<TimescaleController> {
public:
    // A routine for the caller to start on a component. The ramp runs on the full 0-to-1 scale at
    // (step / duration) per frame, from 0 upwards or from 1 downwards, where step is the frame
    // time of the frame it starts in (unscaled or scaled); it ends at exactly `easeToScale` and
    // then calls `onComplete` once. A zero duration sets the target at once.
    //
    // A start frame without time (scaled time at time scale 0, or no frame run yet) would give a
    // step of 0 and a ramp that never moves; the step is then the first unscaled frame time seen.
    engine::Routine EaseTimeScale(float easeToScale, float duration, bool useUnscaledTime,
                                  std::function<void()> onComplete = {});

private:
    // Developer time-scale shortcuts (the digit keys 0, 9, 8 and 7, and the step a key would
    // change the time scale by); kept as settings, but no key handling reads them.
    [[maybe_unused]] std::array<char, 4> _developerKeys{'0', '9', '8', '7'};
    [[maybe_unused]] float _developerStep = 0.05f;
};
