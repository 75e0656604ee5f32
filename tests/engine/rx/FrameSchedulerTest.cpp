#include "engine/rx/FrameScheduler.h"
#include "engine/rx/ReactiveProperty.h"

#include "tests/engine/rx/Recorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using rx::FrameScheduler;
using rx::test::Recorder;

constexpr double kStep = 1.0 / 60.0;

class FrameStreams : public testing::Test {
protected:
    void SetUp() override { FrameScheduler::Reset(); }
    void TearDown() override { FrameScheduler::Reset(); }

    // One frame at `timeScale`, as the frame loop pumps it.
    static void Frame(double timeScale = 1.0) { FrameScheduler::Pump(kStep * timeScale, kStep); }
    static void Frames(int count, double timeScale = 1.0)
    {
        for (int i = 0; i < count; ++i)
            Frame(timeScale);
    }
    // Frames pumped until `done` turns true (at most `limit`), or -1.
    template <class F>
    static int FramesUntil(F done, int limit, double timeScale = 1.0)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            Frame(timeScale);
            if (done())
                return frame;
        }
        return -1;
    }
};

TEST_F(FrameStreams, EveryUpdateCountsFramesPerSubscription)
{
    Recorder<std::int64_t> early(rx::EveryUpdate());
    Frames(2);
    Recorder<std::int64_t> late(rx::EveryUpdate());
    Frame();
    EXPECT_EQ(early.values, (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(late.values, (std::vector<std::int64_t>{0}));
    early.subscription.Dispose();
    Frame();
    EXPECT_EQ(early.values.size(), 3u);
    EXPECT_EQ(FrameScheduler::ActiveCount(), 1);
}

// The tests subscribe before a frame's Pump, as a component does in its per-frame callback:
// that frame is the subscription's frame, frame 1 of the count, and a 1 s timer fires 60
// frames of 1/60 s later, in frame 61.
struct TimerCase {
    const char* name;
    bool realTime;
    double timeScale;
    int expectedFrame; // frame at which a 1 s timer fires, -1 for never (within 180)
};

class TimerAtTimeScale : public FrameStreams, public testing::WithParamInterface<TimerCase> {};

TEST_P(TimerAtTimeScale, FiresAfterItsClockHasRunOneSecond)
{
    const TimerCase& c = GetParam();
    Recorder<std::int64_t> timer(rx::Timer(1.0, c.realTime));
    EXPECT_EQ(FramesUntil([&] { return timer.completed > 0; }, 180, c.timeScale), c.expectedFrame);
    EXPECT_EQ(timer.values, c.expectedFrame > 0 ? std::vector<std::int64_t>{0} : std::vector<std::int64_t>{});
}

INSTANTIATE_TEST_SUITE_P(Timer, TimerAtTimeScale,
    testing::Values(TimerCase{"ScaledAtScaleOne", false, 1.0, 61}, TimerCase{"ScaledAtHalfScale", false, 0.5, 121},
        TimerCase{"ScaledStandsStillAtScaleZero", false, 0.0, -1}, TimerCase{"RealAtScaleZero", true, 0.0, 61},
        TimerCase{"RealAtDoubleScale", true, 2.0, 61}),
    [](const testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST_F(FrameStreams, ScaledTimerResumesWhenTimeRunsAgain)
{
    Recorder<std::int64_t> timer(rx::Timer(0.5, false));
    Frames(15);
    Frames(100, 0.0);
    EXPECT_EQ(timer.completed, 0);
    // 15 of its 30 frames ran before time stood still (its own frame does not count).
    EXPECT_EQ(FramesUntil([&] { return timer.completed > 0; }, 60), 16);
}

// A timer counts from its own frame, not from when the clock started.
TEST_F(FrameStreams, TimerCountsFromTheFrameItWasSubscribedIn)
{
    Frames(10);
    Recorder<std::int64_t> timer(rx::Timer(0.5));
    EXPECT_EQ(FramesUntil([&] { return timer.completed > 0; }, 60), 31);
}

TEST_F(FrameStreams, ZeroDueTimeFiresAtTheNextPump)
{
    Recorder<std::int64_t> timer(rx::Timer(0.0));
    EXPECT_TRUE(timer.values.empty());
    Frame();
    EXPECT_EQ(timer.completed, 1);
}

TEST_F(FrameStreams, IntervalTicksEveryPeriodUntilDisposed)
{
    std::vector<int> tickFrames;
    int frame = 0;
    rx::Disposable interval = rx::Interval(0.5).Subscribe([&](std::int64_t) { tickFrames.push_back(frame); });
    for (frame = 1; frame <= 100; ++frame)
        Frame(0.0); // real time: runs at time scale 0
    EXPECT_EQ(tickFrames, (std::vector<int>{31, 61, 91}));
    interval.Dispose();
    Frames(60);
    EXPECT_EQ(tickFrames.size(), 3u);
    EXPECT_EQ(FrameScheduler::ActiveCount(), 0);
}

TEST_F(FrameStreams, TimerFrameFiresAfterItsFrameCount)
{
    for (int frames : {0, 1, 3}) {
        Recorder<std::int64_t> timer(rx::TimerFrame(frames));
        EXPECT_EQ(FramesUntil([&] { return timer.completed > 0; }, 10), frames + 1) << frames;
    }
}

TEST_F(FrameStreams, DisposedTimerNeverFires)
{
    Recorder<std::int64_t> timer(rx::Timer(0.1));
    Frames(3);
    timer.subscription.Dispose();
    Frames(20);
    EXPECT_TRUE(timer.values.empty());
    EXPECT_EQ(timer.completed, 0);
    EXPECT_EQ(FrameScheduler::ActiveCount(), 0);
}

// Subscriptions made or disposed during a Pump take effect from the next frame; a stream
// disposed by an earlier one in the same Pump is not served any more.
TEST_F(FrameStreams, SubscribeAndDisposeDuringPump)
{
    std::vector<std::int64_t> second, joined;
    rx::Disposable secondSub, joinedSub;
    rx::EveryUpdate().Subscribe([&](std::int64_t frame) {
        if (frame == 1) {
            secondSub.Dispose();
            joinedSub = rx::EveryUpdate().Subscribe([&](std::int64_t f) { joined.push_back(f); });
        }
    });
    secondSub = rx::EveryUpdate().Subscribe([&](std::int64_t f) { second.push_back(f); });
    Frames(3);
    EXPECT_EQ(second, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(joined, (std::vector<std::int64_t>{0}));
}

TEST_F(FrameStreams, TimerDisposedInsideItsCallbackIsNotCompleted)
{
    rx::Disposable sub;
    int completed = 0;
    sub = rx::Timer(0.0).Subscribe([&](std::int64_t) { sub.Dispose(); }, [&] { ++completed; });
    Frame();
    EXPECT_EQ(completed, 0);
}

// A moving point's flight: each frame's update until it arrives, then the frame calls end.
TEST_F(FrameStreams, PerFrameSubscriptionClearedFromItsOwnCallback)
{
    rx::CompositeDisposable moving;
    int updates = 0;
    rx::EveryUpdate()
        .Subscribe([&](std::int64_t) {
            if (++updates == 5)
                moving.Clear();
        })
        .AddTo(moving);
    Frames(10);
    EXPECT_EQ(updates, 5);
}

TEST_F(FrameStreams, ResetDropsStreamsWithoutCompletingThem)
{
    int completed = 0;
    rx::ReactiveProperty<int> gate(1);
    rx::Timer(1.0).CombineLatest(gate, [](std::int64_t, int g) { return g; }).Subscribe([](int) {}, [&] { ++completed; });
    rx::EveryUpdate().Where([](std::int64_t) { return true; }).Subscribe([](std::int64_t) {}, [&] { ++completed; });
    Frames(2);
    EXPECT_EQ(FrameScheduler::ActiveCount(), 2);
    FrameScheduler::Reset();
    EXPECT_EQ(FrameScheduler::ActiveCount(), 0);
    EXPECT_EQ(FrameScheduler::FrameCount(), 0);
    EXPECT_EQ(completed, 0);
}

TEST_F(FrameStreams, FirstFrameOfAStream)
{
    Recorder<std::int64_t> first(rx::EveryUpdate().Skip(2).First());
    Frames(5);
    EXPECT_EQ(first.values, (std::vector<std::int64_t>{2}));
    EXPECT_EQ(first.completed, 1);
    EXPECT_EQ(FrameScheduler::ActiveCount(), 0);
}

} // namespace
