/*
 * Checks at which frame a delay completes, by advancing the clock in fixed steps and pumping the
 * task runtime after each one. Scaled delays follow the time scale and realtime delays ignore it,
 * while a pending delay of either kind is settled only by a frame, a cancellation or a reset.
 * Small coroutines await the delays and record when they resumed or how they ended, and the tests
 * compare that with the frame worked out from the delay and the step. The pending count shows
 * whether finished and canceled delays leave the runtime's list.
 */
#include "TaskTestSupport.h"

#include <string>
#include <vector>

namespace engine {
namespace {

using TaskDelayTest = testing::TaskFixture;

// The frame (1-based) at which `task` completes, or 0 when it has not within `limit` frames.
int CompletionFrame(const Task<void>& task, float dt, int limit = 200)
{
    // A frame runs before the first check, so 1 is the earliest answer and 0 is free to mean "not
    // within the limit".
    for (int frame = 1; frame <= limit; ++frame) {
        TaskDelayTest::Frame(dt);
        if (task.IsCompleted())
            return frame;
    }
    return 0;
}

TEST_F(TaskDelayTest, ADelayCompletesAtTheFirstFrameItsTimeHasPassed)
{
    struct Case {
        double seconds;
        float dt;
        int frame;
    };
    const Case cases[] = {
        {0.3, 0.1f, 3},
        {1.0, 0.02f, 50}, // 50 x 0.02f sums a hair below 1
        {0.25, 0.1f, 3},
        {0.0, 0.1f, 1}, // never completes synchronously
        {-1.0, 0.1f, 1},
    };
    for (DelayClock clock : {DelayClock::Scaled, DelayClock::Realtime}) {
        // The clock is not reset between cases, so a delay has to count from its own creation. For
        // 0.25 at 0.1f, two frames give 0.2, too little, and the third gives 0.3.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.seconds) + (clock == DelayClock::Scaled ? " scaled" : " real"));
            Task<void> delay = Delay(c.seconds, clock);
            EXPECT_FALSE(delay.IsCompleted());
            EXPECT_EQ(CompletionFrame(delay, c.dt), c.frame);
            EXPECT_TRUE(delay.IsCompletedSuccessfully());
        }
    }
    EXPECT_EQ(TaskRuntime::PendingDelayCount(), 0u);
}

TEST_F(TaskDelayTest, AScaledDelayStandsStillAtTimeScaleZeroWhileARealDelayFinishes)
{
    Time::SetTimeScale(0.f);
    Task<void> scaled = Delay(1.0, DelayClock::Scaled);
    Task<void> real = Delay(1.0, DelayClock::Realtime);
    // Nine frames of 0.1 make 0.9 s of real time; the tenth reaches 1.
    Frames(9);
    EXPECT_FALSE(real.IsCompleted());
    Frame();
    EXPECT_TRUE(real.IsCompletedSuccessfully());
    Frames(50);
    EXPECT_FALSE(scaled.IsCompleted());

    Time::SetTimeScale(0.5f);
    // At half scale a 0.1 frame adds 0.05 s, so 1 s takes 20 frames. The 60 frames at scale zero
    // counted for nothing.
    EXPECT_EQ(CompletionFrame(scaled, 0.1f), 20);
}

Task<int> TwoZeroDelays(int* resumed)
{
    Task<void> first = Delay(0);
    co_await first;
    ++*resumed;
    Task<void> second = Delay(0); // started inside a Pump: waits for the next one
    co_await second;
    ++*resumed;
    co_return *resumed;
}

TEST_F(TaskDelayTest, ADelayStartedByAResumedAwaiterWaitsForALaterFrame)
{
    int resumed = 0;
    Task<int> task = TwoZeroDelays(&resumed);
    Frame();
    EXPECT_EQ(resumed, 1);
    Frame();
    // Result would throw if the second delay were still pending, so this also proves that the task
    // has finished.
    EXPECT_EQ(task.Result(), 2);
}

Task<std::string> AwaitDelay(double seconds, DelayClock clock, CancellationToken token)
{
    try {
        // A canceled delay throws at the co_await, inside the try, and the frame number in the
        // answer tells when the awaiter resumed.
        Task<void> delay = Delay(seconds, clock, token);
        co_await delay;
        co_return "elapsed";
    } catch (const OperationCanceledException&) {
        co_return "canceled at " + std::to_string(Time::FrameCount());
    }
}

TEST_F(TaskDelayTest, CancelingADelayResumesItsAwaiterAtOnceAsCanceled)
{
    CancellationTokenSource source;
    Task<std::string> task = AwaitDelay(10.0, DelayClock::Scaled, source.Token());
    Frames(3);
    EXPECT_EQ(TaskRuntime::PendingDelayCount(), 1u);
    source.Cancel();
    ASSERT_TRUE(task.IsCompleted()); // inline, not at the next frame
    EXPECT_EQ(task.Result(), "canceled at 3");
    // Cancellation takes the delay off the pending list at once, not when its 10 s would have
    // passed.
    EXPECT_EQ(TaskRuntime::PendingDelayCount(), 0u);

    // Canceling after the delay has elapsed changes nothing.
    CancellationTokenSource late;
    Task<void> done = Delay(0.1, late.Token());
    Frame();
    late.Cancel();
    EXPECT_TRUE(done.IsCompletedSuccessfully());

    EXPECT_TRUE(Delay(1.0, source.Token()).IsCanceled()); // already canceled
}

TEST_F(TaskDelayTest, CancelAfterRunsOnRealTimeAndCancelsADelayOfScaledTime)
{
    // With scaled time stopped the 1 s delay can never elapse, so only the token can end it.
    // CancelAfter counts real time: 0.5 s is five frames of 0.1.
    Time::SetTimeScale(0.f);
    CancellationTokenSource source;
    source.CancelAfter(0.5);
    Task<std::string> task = AwaitDelay(1.0, DelayClock::Scaled, source.Token());
    Frames(4);
    EXPECT_FALSE(task.IsCompleted());
    Frame();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), "canceled at 5");
}

Task<void> WaitsLong(bool* unwound)
{
    // Its destructor runs when the coroutine's locals are destroyed, which lets the test see the
    // unwinding from outside.
    struct Unwind {
        bool* flag;
        ~Unwind() { *flag = true; }
    } guard{unwound};
    Task<void> delay = Delay(100.0);
    co_await delay;
}

TEST_F(TaskDelayTest, ResetCancelsPendingDelaysSoTheirAwaitersUnwind)
{
    bool unwound = false;
    Task<void> task = WaitsLong(&unwound);
    Frame();
    // Cancels the delay, which throws through WaitsLong, destroys its guard and ends the task as
    // canceled. Nothing is logged, since a cancellation is not reported as a failure.
    TaskRuntime::Reset();
    EXPECT_TRUE(unwound);
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_EQ(TaskRuntime::PendingDelayCount(), 0u);
    EXPECT_TRUE(Logged().empty());
}

} // namespace
} // namespace engine
