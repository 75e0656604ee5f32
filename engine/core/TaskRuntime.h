#pragma once
// Main-thread side of awaited tasks: continuations posted from other threads, timed delays
// and CancelAfter timers. The engine's frame loop calls Pump once per frame.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
class CancellationState;
// Slack when comparing accumulated frame time with a due time: sums of float frame steps
// (50 x 0.02f) land a hair below the exact total and would otherwise cost a whole frame.
inline constexpr double kTimeTolerance = 1e-5;
void AddCancelTimer(std::weak_ptr<CancellationState> state);
// what() of a std::exception, else a fixed text.
std::string DescribeException(const std::exception_ptr& error);
} // namespace detail

class TaskRuntime {
public:
    // Runs the continuations and functions posted to the main thread, fires due CancelAfter
    // timers, then completes due delays (their awaiters resume inline). The first call binds
    // the main thread when none is bound. Nested calls do nothing.
    static void Pump();
    // Between tests: pending delays complete as canceled (so suspended awaiters unwind and are
    // freed), awaiters whose resumption was posted from another thread are resumed, posted
    // functions and CancelAfter timers are dropped unrun.
    static void Reset();
    // After the reset listeners: awaiters that threads joined by them posted are resumed too.
    static void DrainLatePosts();

    // Where failures that nobody awaits are reported (stderr by default). Returns the previous
    // sink; an empty sink restores stderr. Safe from any thread.
    using LogSink = std::function<void(std::string_view)>;
    static LogSink SetLogSink(LogSink sink);
    static void Log(std::string_view message);

    // Delays waiting for their time (tests and diagnostics).
    static std::size_t PendingDelayCount() noexcept;
};

} // namespace engine
