#pragma once
// Frame clock of the engine: scaled and unscaled time, time scale, frame count, fixed step.
// Advanced only by the frame loop (Engine), read by everything else.

#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled time of the current frame (unscaled delta x time scale); FixedDeltaTime during a fixed step.
    static float DeltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    static float UnscaledDeltaTime() { return _unscaledDeltaTime; }
    // Scaled seconds since start (sum of DeltaTime).
    static double TimeSinceStart() { return _time; }
    static double UnscaledTime() { return _unscaledTime; }
    // Real seconds since start. Headless runs advance it with the frame step, so tests are
    // deterministic; a windowed run advances it from the wall clock.
    static double RealtimeSinceStartup() { return _realtime; }
    static std::int64_t FrameCount() { return _frameCount; }

    static float TimeScale() { return _timeScale; }
    // Negative scales are clamped to 0.
    static void SetTimeScale(float scale) { _timeScale = scale < 0.f ? 0.f : scale; }

    static float FixedDeltaTime() { return _fixedDeltaTime; }
    static void SetFixedDeltaTime(float step) { if (step > 0.f) _fixedDeltaTime = step; }
    static double FixedTime() { return _fixedTime; }
    // Most scaled time one frame may feed into fixed steps (a long frame drops the excess).
    static float MaximumDeltaTime() { return _maximumDeltaTime; }
    static void SetMaximumDeltaTime(float seconds) { if (seconds > 0.f) _maximumDeltaTime = seconds; }
    // Most fixed steps one frame runs (16 unless set); whole steps beyond it are dropped, so a
    // slow frame cannot make the next one slower still.
    static int MaximumFixedStepsPerFrame() { return _maximumFixedSteps; }
    static void SetMaximumFixedStepsPerFrame(int steps) { if (steps > 0) _maximumFixedSteps = steps; }
    // True while the fixed-step phase runs (DeltaTime reads FixedDeltaTime then).
    static bool InFixedStep() { return _inFixedStep; }

    // Called by the frame loop only.
    struct Driver;

private:
    friend struct Driver;
    static inline float _deltaTime = 0.f;
    static inline float _unscaledDeltaTime = 0.f;
    static inline double _time = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline double _realtime = 0.0;
    static inline std::int64_t _frameCount = 0;
    static inline float _timeScale = 1.f;
    static inline float _fixedDeltaTime = 0.02f;
    static inline double _fixedTime = 0.0;
    static inline bool _inFixedStep = false;
    static inline float _maximumDeltaTime = 1.f / 3.f;
    static inline int _maximumFixedSteps = 16;
};

struct Time::Driver {
    static void Reset()
    {
        Time::_deltaTime = Time::_unscaledDeltaTime = 0.f;
        Time::_time = Time::_unscaledTime = Time::_realtime = Time::_fixedTime = 0.0;
        Time::_frameCount = 0;
        Time::_timeScale = 1.f;
        Time::_fixedDeltaTime = 0.02f;
        Time::_inFixedStep = false;
        Time::_maximumDeltaTime = 1.f / 3.f;
        Time::_maximumFixedSteps = 16;
    }
    // Starts a frame of unscaled length `dt`; `realDt` is the real time that passed.
    static void BeginFrame(float dt, double realDt)
    {
        Time::_unscaledDeltaTime = dt;
        Time::_deltaTime = dt * Time::_timeScale;
        Time::_time += Time::_deltaTime;
        Time::_unscaledTime += dt;
        Time::_realtime += realDt;
        ++Time::_frameCount;
    }
    static void BeginFixedStep() { Time::_inFixedStep = true; Time::_fixedTime += Time::_fixedDeltaTime; }
    static void EndFixedStep() { Time::_inFixedStep = false; }
};

} // namespace engine
