#pragma once
// The main thread: where game code and every task continuation run. Other threads hand work
// to it with Post; TaskRuntime::Pump runs that work once per frame.

#include <functional>

namespace engine {

namespace detail {
// A unit of main-thread work. Intrusive, so resuming an awaiter needs no allocation.
struct Continuation {
    Continuation* next = nullptr;
    void (*run)(Continuation*) noexcept = nullptr;
    // Set for work that TaskRuntime::Reset may throw away unrun (posted functions); null for
    // work that must run because something is suspended on it.
    void (*discard)(Continuation*) noexcept = nullptr;
};
} // namespace detail

class MainThread {
public:
    // Makes the calling thread the main thread. Otherwise the first thread that calls
    // TaskRuntime::Pump (or Reset) becomes it.
    static void Bind() noexcept;
    // False on every thread while no main thread is bound.
    static bool IsMainThread() noexcept;
    // True on the main thread, and on any thread while none is bound yet (start-up, before the
    // first pump): the threads that may touch engine state.
    static bool IsMainThreadOrUnbound() noexcept;

    // Runs `work` on the main thread at the next TaskRuntime::Pump, in posting order, also when
    // posted from the main thread itself. Safe from any thread. An exception it throws is
    // logged (TaskRuntime::Log) and does not stop the rest.
    static void Post(std::function<void()> work);
    // Task machinery: queues an intrusive continuation the same way.
    static void Post(detail::Continuation* continuation);

private:
    friend class TaskRuntime;
    static void BindIfUnbound() noexcept;
    // Runs what was posted before the call; work posted meanwhile waits for the next call.
    // True when anything was queued.
    static bool RunPosted();
    // Reset: runs continuations that must run, discards the rest.
    static bool DrainForReset();
};

} // namespace engine
