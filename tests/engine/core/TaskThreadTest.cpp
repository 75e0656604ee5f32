// Completion from other threads (platform callbacks). Every thread is joined before the main
// thread looks, so the outcome does not depend on scheduling.

#include "TaskTestSupport.h"

#include "engine/core/Engine.h"

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

using TaskThreadTest = testing::TaskFixture;

// Filled in by Outer when it resumes. The test owns it and passes a pointer, so it must live until
// the coroutine has finished.
struct Resumption {
    bool resumed = false;
    std::thread::id thread;
    bool onMainThread = false;
    int value = 0;
};

Task<int> Inner(Task<int> task)
{
    // Adds one, so a result of 41 arrives as 42 and shows that the value went through both
    // coroutines.
    co_return co_await task + 1;
}

Task<void> Outer(Task<int> task, Resumption* where)
{
    // Two levels of await: only the innermost one waits on the source, and the outer one must
    // follow it onto the main thread.
    Task<int> inner = Inner(std::move(task));
    const int value = co_await inner;
    where->resumed = true;
    where->thread = std::this_thread::get_id();
    where->onMainThread = MainThread::IsMainThread();
    where->value = value;
}

template <class Work>
void OnAnotherThread(Work work)
{
    std::thread thread(std::move(work));
    // Joining makes the thread's writes visible here, so plain variables captured by reference
    // need no lock.
    thread.join();
}

TEST_F(TaskThreadTest, ATaskCompletedByACallbackResumesItsAwaiterOnTheMainThreadAtPump)
{
    TaskCompletionSource<int> source;
    Resumption where;
    Task<void> awaiting = Outer(source.Task(), &where);

    bool workerIsMain = true;
    // The source is captured by value: copies share one task, so completing the copy completes the
    // task awaited above.
    OnAnotherThread([source, &workerIsMain] {
        workerIsMain = MainThread::IsMainThread();
        source.SetResult(41);
    });
    EXPECT_FALSE(workerIsMain);
    EXPECT_TRUE(source.Task().IsCompleted()); // the outcome is there at once...
    EXPECT_FALSE(where.resumed); // ...the awaiter waits for the main thread

    // The pump resumes the posted awaiter on the calling thread, and both coroutines finish within
    // this one call.
    TaskRuntime::Pump();
    ASSERT_TRUE(where.resumed);
    EXPECT_EQ(where.thread, std::this_thread::get_id());
    EXPECT_TRUE(where.onMainThread);
    EXPECT_EQ(where.value, 42);
    EXPECT_TRUE(awaiting.IsCompletedSuccessfully());
}

Task<std::string> AwaitCanceled(CancellationToken token)
{
    try {
        // Far longer than the test runs: no frame advances the clock, so only the cancellation can
        // end it.
        Task<void> delay = Delay(10.0, token);
        co_await delay;
        co_return "elapsed";
    } catch (const OperationCanceledException&) {
        co_return MainThread::IsMainThread() ? "canceled on main" : "canceled elsewhere";
    }
}

TEST_F(TaskThreadTest, ACancellationFromAnotherThreadAlsoResumesOnTheMainThread)
{
    CancellationTokenSource source;
    Task<std::string> task = AwaitCanceled(source.Token());
    OnAnotherThread([source] { source.Cancel(); });
    // Unlike a cancel on the main thread, which resumes the awaiter inline, this one only queues
    // it until the pump.
    EXPECT_FALSE(task.IsCompleted());
    TaskRuntime::Pump();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), "canceled on main");
}

TEST_F(TaskThreadTest, PostedWorkRunsInOrderAtPumpAndAFailingItemDoesNotStopTheRest)
{
    std::vector<std::string> ran;
    OnAnotherThread([&ran] {
        MainThread::Post([&ran] { ran.push_back("a"); });
        // Thrown between two good items: the pump catches it, logs it and goes on with the next.
        MainThread::Post([] { throw std::runtime_error("posted failure"); });
        MainThread::Post([&ran] {
            ran.push_back("b");
            // Posted while the pump is running, so it waits for the next one. Otherwise work that
            // posts itself again could keep a single pump from ending.
            MainThread::Post([&ran] { ran.push_back("posted while pumping"); });
        });
    });
    EXPECT_TRUE(ran.empty());
    TaskRuntime::Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Work posted to the main thread failed: posted failure"}));
    TaskRuntime::Pump();
    EXPECT_EQ(ran.back(), "posted while pumping");
}

TEST_F(TaskThreadTest, AForgottenTaskFailedOnAnotherThreadIsLoggedOnTheMainThread)
{
    TaskCompletionSource<> source;
    // Forgotten before it fails, so the report is due at the failure, which happens on the other
    // thread.
    source.Task().Forget();
    OnAnotherThread([source] { source.SetException(std::make_exception_ptr(std::runtime_error("sdk failed"))); });
    // The failing thread writes nothing itself; the message waits for the pump and is logged by
    // the main thread.
    EXPECT_TRUE(Logged().empty());
    TaskRuntime::Pump();
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Fire-and-forget task failed: sdk failed"}));
    EXPECT_EQ(LogThreads().at(0), std::this_thread::get_id());
}

TEST_F(TaskThreadTest, ResetResumesPostedAwaitersButDropsPostedFunctions)
{
    TaskCompletionSource<int> source;
    Resumption where;
    Task<void> awaiting = Outer(source.Task(), &where);
    bool functionRan = false;
    OnAnotherThread([source, &functionRan] {
        // Queued ahead of the awaiter, yet it is the one dropped: Reset treats the two kinds
        // differently, whatever their order. An awaiter left suspended would keep its coroutine
        // frame alive.
        MainThread::Post([&functionRan] { functionRan = true; });
        source.SetResult(1);
    });
    TaskRuntime::Reset();
    EXPECT_TRUE(where.resumed);
    EXPECT_TRUE(where.onMainThread);
    EXPECT_FALSE(functionRan);
    // A further pump shows that the function was discarded, not put off.
    TaskRuntime::Pump();
    EXPECT_FALSE(functionRan);
}

// A reset listener that joins an outside thread (as the SDK stand-ins do) lets it complete a task
// after the teardown drained the queue; its awaiter still resumes within the reset, so no frame
// is left for the next test, or for the leak checker at exit.
TEST_F(TaskThreadTest, AnAwaiterPostedByAThreadJoinedInAResetListenerResumesWithinTheReset)
{
    TaskCompletionSource<int> source;
    Resumption where;
    Task<void> awaiting = Outer(source.Task(), &where);
    // The listener holds its own copy of the source and completes it from a joined thread while
    // the engine is resetting.
    const auto listener = Engine::ResetEvent().Add([source] { OnAnotherThread([source] { source.SetResult(1); }); });
    Engine::Reset();
    // The event belongs to the engine and outlasts this test, so the listener has to be taken off
    // again.
    Engine::ResetEvent().Remove(listener);
    // No pump was called by the test, so the resumption can only have happened inside
    // Engine::Reset.
    EXPECT_TRUE(where.resumed);
    EXPECT_TRUE(where.onMainThread);
}

} // namespace
} // namespace engine
