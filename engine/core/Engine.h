#pragma once
// The headless frame loop. One Step runs, in order: frame start hooks, asynchronous scene loads,
// fixed steps (FixedUpdate then FixedStep hooks, from an accumulator of scaled time), Start of new
// components, PreUpdate hooks, Update, Update hooks, routines, tasks, reactive timers, LateUpdate,
// LateUpdate hooks, Render hooks, end-of-frame routines, deferred destroys, FrameEnd hooks.

#include "engine/core/Event.h"

#include <cstdint>
#include <functional>

namespace engine {

// Where later layers (input, physics, net, UI, render) plug into the frame.
enum class FramePhase { FrameStart, FixedStep, PreUpdate, Update, LateUpdate, Render, FrameEnd };

class Engine {
public:
    using HookId = std::uint32_t;

    // One frame of `dt` unscaled seconds; real time advances by `realDt` (headless: dt).
    static void Step(float dt);
    static void Step(float dt, double realDt);
    static void RunFrames(int frames, float dt = 1.f / 60.f);
    // True while Step runs.
    static bool IsInFrame();

    // Hooks of one phase run by ascending `order`, then in the order added. Safe to add or remove
    // while hooks run (an added hook runs from the next pass).
    static HookId AddHook(FramePhase phase, std::function<void()> hook, int order = 0);
    static bool RemoveHook(HookId id);

    // For tests: stops every routine, destroys every scene (lifecycle calls run), drops the prefab
    // and asset caches, hooks, listeners of scene and application events, pending destroys and
    // scheduled loads, resets Time, Application state, the asset root, the log sink, the reactive
    // scheduler and the task runtime, destroys the modules' states (`EngineContext`), and starts
    // an empty active scene ("Untitled"). Scene and prefab registrations stay. Listeners of
    // ResetEvent are told, and kept: remove your own.
    static void Reset();
    static Event<>& ResetEvent();

    // Before exit: raises Application::Quitting, then destroys everything like Reset and tells
    // the listeners of ResetEvent.
    static void Shutdown();
};

} // namespace engine
