/*
 * Exercises cooperative cancellation: a source cancels, its tokens report it, and callbacks
 * registered on a token run in the canceling call. A registration owns its callback's place, so
 * the tests keep registrations in variables, as destroying one unregisters it. Linked sources pass
 * a cancel from parent to child only. The delayed cancels are timers that advance with the
 * fixture's frames, so time is stepped and never waited for.
 */
#include "TaskTestSupport.h"

#include "engine/core/Cancellation.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using CancellationTest = testing::TaskFixture;

TEST_F(CancellationTest, TheNoneTokenIsNeverCanceled)
{
    CancellationToken none = CancellationToken::None();
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
    bool called = false;
    // Registering on the none token is allowed and yields a registration that can be disposed, but
    // the callback has nothing that could ever run it.
    CancellationTokenRegistration registration = none.Register([&] { called = true; });
    registration.Dispose();
    EXPECT_FALSE(called);
    EXPECT_EQ(none, CancellationToken());
}

TEST_F(CancellationTest, CallbacksRunOnceInOrderUnlessUnregistered)
{
    CancellationTokenSource source;
    CancellationToken token = source.Token();
    std::vector<std::string> calls;
    CancellationTokenRegistration first = token.Register([&] { calls.push_back("first"); });
    CancellationTokenRegistration disposed = token.Register([&] { calls.push_back("disposed"); });
    CancellationTokenRegistration second = token.Register([&] { calls.push_back("second"); });
    {
        // This registration ends with the block and takes its callback with it, before the cancel.
        CancellationTokenRegistration scoped = token.Register([&] { calls.push_back("out of scope"); });
    }
    CancellationTokenRegistration moved = token.Register([&] { calls.push_back("moved"); });
    // The move hands over the registration: the emptied one must not unregister the callback when
    // it is destroyed, and the callback still runs once.
    CancellationTokenRegistration target = std::move(moved);
    disposed.Dispose();

    EXPECT_FALSE(token.IsCancellationRequested());
    source.Cancel();
    // The second cancel does nothing, so each callback appears once in the list below.
    source.Cancel();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "moved"}));
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceledException);

    // Registered after the cancel: runs at once.
    CancellationTokenRegistration late = token.Register([&] { calls.push_back("late"); });
    EXPECT_EQ(calls.back(), "late");
}

TEST_F(CancellationTest, AThrowingCallbackDoesNotStopTheOthersAndItsFailureReachesTheCanceler)
{
    CancellationTokenSource source;
    int called = 0;
    // Cancel runs all three callbacks before it rethrows, and only the first failure reaches the
    // caller; the second one is dropped.
    auto a = source.Token().Register([&] { ++called; throw std::runtime_error("first"); });
    auto b = source.Token().Register([&] { ++called; throw std::runtime_error("second"); });
    auto c = source.Token().Register([&] { ++called; });
    try {
        source.Cancel();
        ADD_FAILURE() << "Cancel did not rethrow";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(called, 3);
    // The failure does not undo the cancel.
    EXPECT_TRUE(source.IsCancellationRequested());
}

TEST_F(CancellationTest, LinkedSourcesFollowTheirParentsButNotTheOtherWay)
{
    struct Case {
        const char* name;
        int cancel; // 0: parent a, 1: parent b, 2: the linked source
        bool disposeLinked; // before the cancel
        bool linkedCanceled;
        bool aCanceled;
    };
    const Case cases[] = {
        {"first parent", 0, false, true, true},
        {"second parent", 1, false, true, false},
        {"the linked one", 2, false, true, false},
        {"disposed linked source", 0, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CancellationTokenSource a;
        CancellationTokenSource b;
        // The none token is accepted among the parents and adds nothing to follow.
        CancellationTokenSource linked = CancellationTokenSource::CreateLinkedTokenSource({a.Token(), b.Token(), CancellationToken::None()});
        // A linked source disposed before the cancel has left its parents, so canceling the first
        // parent no longer reaches it.
        if (c.disposeLinked)
            linked.Dispose();
        CancellationTokenSource* targets[] = {&a, &b, &linked};
        targets[c.cancel]->Cancel();
        EXPECT_EQ(linked.IsCancellationRequested(), c.linkedCanceled);
        EXPECT_EQ(a.IsCancellationRequested(), c.aCanceled);
        // The second parent may be canceled only in the case that cancels it directly, never
        // through the linked source or the other parent.
        EXPECT_FALSE(b.IsCancellationRequested() && c.cancel != 1);
    }

    CancellationTokenSource canceled;
    canceled.Cancel();
    // Linking to a parent that is already canceled gives a source that starts out canceled.
    EXPECT_TRUE(CancellationTokenSource::CreateLinkedTokenSource({canceled.Token()}).IsCancellationRequested());
}

TEST_F(CancellationTest, ASourceFreesWhatItsCallbacksHoldWhenDisposedOrGone)
{
    auto held = std::make_shared<int>(0);
    CancellationTokenSource parent;
    {
        CancellationTokenSource linked = CancellationTokenSource::CreateLinkedTokenSource({parent.Token()});
        auto registration = linked.Token().Register([held] { ++*held; });
        registration.Dispose();
        auto kept = linked.Token().Register([held] { ++*held; });
        (void)kept;
        // One reference is the local pointer and one the kept callback's copy. The disposed
        // registration has already released its own.
        EXPECT_EQ(held.use_count(), 2);
    } // kept unregisters; the linked source leaves nothing behind on its parent
    EXPECT_EQ(held.use_count(), 1);

    CancellationTokenSource source;
    // Copies share one state, so disposing the copy also disposes the original and drops its
    // callbacks.
    CancellationTokenSource copy = source; // the same source
    auto registration = source.Token().Register([held] { ++*held; });
    copy.Dispose();
    EXPECT_TRUE(source.IsDisposed());
    EXPECT_EQ(held.use_count(), 1); // dropped unrun
    source.Cancel();
    EXPECT_FALSE(source.IsCancellationRequested()); // nothing happens after Dispose
    EXPECT_EQ(*held, 0);
}

TEST_F(CancellationTest, CancelAfterCountsRealTimeAndALaterCallReplacesTheDueTime)
{
    // With the time scale at 0 a timer on scaled time would never come due.
    Time::SetTimeScale(0.f);
    CancellationTokenSource source;
    // The fixture's frames last 0.1 s. After two of them the new delay counts from 0.2, so the
    // source is still open at 0.6, past the old due time of 0.3, and cancels at 0.7.
    source.CancelAfter(0.3);
    Frames(2);
    source.CancelAfter(0.5); // due at 0.7 now
    Frames(4);
    EXPECT_FALSE(source.IsCancellationRequested());
    Frame();
    EXPECT_TRUE(source.IsCancellationRequested());

    CancellationTokenSource disposed;
    disposed.CancelAfter(0.1);
    // Disposing also disarms the pending timer.
    disposed.Dispose();
    Frames(3);
    EXPECT_FALSE(disposed.IsCancellationRequested());

    CancellationTokenSource now;
    // A delay of zero cancels within the call itself, with no frame needed.
    now.CancelAfter(0);
    EXPECT_TRUE(now.IsCancellationRequested());

    CancellationTokenSource dropped;
    dropped.CancelAfter(0.1);
    // The reset discards the pending timer, so the source stays open though the frames run past
    // 0.1 s.
    TaskRuntime::Reset(); // timers do not carry over into the next test
    Frames(3);
    EXPECT_FALSE(dropped.IsCancellationRequested());
}

} // namespace
} // namespace engine
