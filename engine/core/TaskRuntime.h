#pragma once
// Main-thread side of awaited tasks: continuations posted from other threads and timed
// delays. The engine's frame loop calls Pump once per frame.

namespace engine {

class TaskRuntime {
public:
    static void Pump();
    // Drops pending continuations and delays (between tests).
    static void Reset();
};

} // namespace engine
