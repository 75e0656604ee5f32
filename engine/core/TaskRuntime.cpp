#include "engine/core/TaskRuntime.h"

#include "engine/core/Cancellation.h"
#include "engine/core/MainThread.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace detail {

// A delay waiting in the runtime's list, which holds the state's creating reference.
class DelayState final : public TaskState<void> {
public:
    DelayState(double start, double seconds, DelayClock clock) noexcept : _start(start), _seconds(seconds), _clock(clock) {}

    bool IsDue(double scaledNow, double realNow) const noexcept
    {
        const double now = _clock == DelayClock::Scaled ? scaledNow : realNow;
        return now - _start + kTimeTolerance >= _seconds;
    }

    // Unregistered before the delay ends any other way than by its token, which drops the
    // callback's reference on this state.
    CancellationTokenRegistration registration;

protected:
    void Destroy() noexcept override { delete this; }

private:
    double _start;
    double _seconds;
    DelayClock _clock;
};

} // namespace detail

namespace {

std::vector<detail::DelayState*> g_delays; // main thread
std::vector<detail::DelayState*> g_dueDelays; // main thread, reused every frame
std::vector<std::weak_ptr<detail::CancellationState>> g_timers; // main thread
std::vector<std::weak_ptr<detail::CancellationState>> g_runningTimers; // main thread, reused
bool g_pumping = false;

std::mutex g_logMutex;
TaskRuntime::LogSink g_logSink; // guarded by g_logMutex; empty: stderr

void PumpTimers()
{
    if (g_timers.empty())
        return;
    const double now = Time::RealtimeSinceStartup();
    g_runningTimers.swap(g_timers);
    // Cancel callbacks may start new timers: those land in g_timers meanwhile.
    for (auto& weak : g_runningTimers) {
        auto state = weak.lock();
        if (!state)
            continue;
        try {
            if (detail::PumpCancelTimer(*state, now))
                g_timers.push_back(std::move(weak));
        } catch (...) {
            TaskRuntime::Log("A cancellation callback failed: " + detail::DescribeException(std::current_exception()));
        }
    }
    g_runningTimers.clear();
}

void PumpDelays()
{
    if (g_delays.empty())
        return;
    const double scaled = Time::TimeSinceStart();
    const double real = Time::RealtimeSinceStartup();
    std::size_t kept = 0;
    for (detail::DelayState* delay : g_delays) {
        if (delay->IsCompleted() || delay->IsDue(scaled, real))
            g_dueDelays.push_back(delay);
        else
            g_delays[kept++] = delay;
    }
    g_delays.resize(kept);
    // Awaiters resume inline here; delays they start join g_delays and wait for a later Pump.
    for (detail::DelayState* delay : g_dueDelays) {
        delay->registration.Dispose();
        delay->TrySetResult();
        delay->Release();
    }
    g_dueDelays.clear();
}

bool CancelDelays()
{
    if (g_delays.empty())
        return false;
    std::vector<detail::DelayState*> delays;
    delays.swap(g_delays);
    for (detail::DelayState* delay : delays) {
        delay->registration.Dispose();
        delay->TrySetCanceled();
        delay->Release();
    }
    return true;
}

} // namespace

namespace detail {

void AddCancelTimer(std::weak_ptr<CancellationState> state)
{
    g_timers.push_back(std::move(state));
}

std::string DescribeException(const std::exception_ptr& error)
{
    if (!error)
        return "no exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) { // catch-all: this names what was caught
        return "an exception of unknown type";
    }
}

} // namespace detail

Task<void> Delay(double seconds, DelayClock clock, CancellationToken token)
{
    if (token.IsCancellationRequested())
        return FromCanceled();
    const double start = clock == DelayClock::Scaled ? Time::TimeSinceStart() : Time::RealtimeSinceStartup();
    auto* delay = new detail::DelayState(start, seconds, clock);
    Task<void> task(delay);
    if (token.CanBeCanceled())
        delay->registration = token.Register([ref = detail::TaskStateRef(delay)] { ref->TrySetCanceled(); });
    g_delays.push_back(delay);
    return task;
}

void TaskRuntime::Pump()
{
    if (g_pumping)
        return;
    struct Guard {
        Guard() { g_pumping = true; }
        ~Guard() { g_pumping = false; }
    } guard;
    MainThread::BindIfUnbound();
    MainThread::RunPosted();
    PumpTimers();
    PumpDelays();
}

void TaskRuntime::Reset()
{
    MainThread::BindIfUnbound();
    // Resumed and canceled awaiters may post or delay again; a few rounds settle any sane chain.
    for (int round = 0; round < 16; ++round) {
        const bool drained = MainThread::DrainForReset();
        const bool canceled = CancelDelays();
        if (!drained && !canceled)
            break;
    }
    for (auto& weak : g_timers) {
        if (auto state = weak.lock())
            detail::DropCancelTimer(*state);
    }
    g_timers.clear();
}

void TaskRuntime::DrainLatePosts()
{
    for (int round = 0; round < 16 && MainThread::DrainForReset(); ++round) {
    }
}

TaskRuntime::LogSink TaskRuntime::SetLogSink(LogSink sink)
{
    std::lock_guard lock(g_logMutex);
    return std::exchange(g_logSink, std::move(sink));
}

void TaskRuntime::Log(std::string_view message)
{
    std::lock_guard lock(g_logMutex);
    if (g_logSink) {
        g_logSink(message);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

std::size_t TaskRuntime::PendingDelayCount() noexcept
{
    std::size_t pending = 0;
    for (const detail::DelayState* delay : g_delays)
        pending += delay->IsCompleted() ? 0 : 1;
    return pending;
}

} // namespace engine
