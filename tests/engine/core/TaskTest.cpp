/*
 * Checks how the outcome of a task travels: through chains of awaiting coroutines, to several
 * readers of one task, through WhenAll and WhenAny, and into the log when nobody reads a failure.
 * Most tests hold a completion source, start coroutines that suspend on its task, then complete
 * the source by hand and look at the result. Completion on the main thread resumes the awaiters
 * inline, so the checks can follow directly without a frame; only the test with a real delay needs
 * frames. The order of completing, reading and dropping handles matters, because a failure counts
 * as observed once it is read, awaited or forgotten.
 */
#include "TaskTestSupport.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::FailureText;
using TaskTest = testing::TaskFixture;

// --- chains of awaits ------------------------------------------------------------------------

Task<int> Leaf(Task<int> source)
{
    // Has no try, so a failed or canceled source throws here and becomes this task's own outcome.
    const int value = co_await source;
    co_return value * 10;
}

Task<int> Middle(Task<int> source)
{
    // The leaf starts at once and suspends on the source before Middle reaches its own await.
    Task<int> leaf = Leaf(std::move(source));
    const int value = co_await leaf;
    co_return value + 1;
}

Task<int> Recovering(Task<int> source)
{
    try {
        Task<int> middle = Middle(std::move(source));
        // Awaits inside the try. Returning the task without awaiting it would let the failure pass
        // the catch.
        co_return co_await middle;
    } catch (const std::runtime_error&) {
        co_return -1;
    }
}

Task<std::string> Top(Task<int> source, bool recover)
{
    int value = 0;
    // With a result of 4 the value goes 4, then 40 in Leaf, then 41 in Middle, giving "value 41".
    // A failure caught by Recovering gives "value -1".
    Task<int> inner = recover ? Recovering(std::move(source)) : Middle(std::move(source));
    value = co_await inner;
    co_return "value " + std::to_string(value);
}

TEST_F(TaskTest, OutcomesPropagateThroughChainsOfAwaits)
{
    enum class Outcome { Result, Failure, Cancel };
    struct Case {
        const char* name;
        Outcome outcome;
        bool recover;
        TaskStatus status;
        std::string result; // when Succeeded
        std::string failure; // what() when Faulted or Canceled
    };
    const Case cases[] = {
        {"result", Outcome::Result, false, TaskStatus::Succeeded, "value 41", ""},
        {"failure", Outcome::Failure, false, TaskStatus::Faulted, "", "boom"},
        {"cancel", Outcome::Cancel, false, TaskStatus::Canceled, "", "The operation was canceled."},
        {"failure caught midway", Outcome::Failure, true, TaskStatus::Succeeded, "value -1", ""},
        // The catch is for runtime_error only: a cancellation goes through it.
        {"cancel not caught", Outcome::Cancel, true, TaskStatus::Canceled, "", "The operation was canceled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A source completes only once, so each case needs its own.
        TaskCompletionSource<int> source;
        Task<std::string> top = Top(source.Task(), c.recover);
        EXPECT_FALSE(top.IsCompleted());
        // Reading a result too early is an error by the caller, not a wait: Result never blocks
        // here.
        EXPECT_THROW((void)top.Result(), std::logic_error);

        switch (c.outcome) {
        case Outcome::Result: source.SetResult(4); break;
        case Outcome::Failure: source.SetException(std::make_exception_ptr(std::runtime_error("boom"))); break;
        case Outcome::Cancel: source.SetCanceled(); break;
        }
        // Completed on the main thread: the whole chain resumed inline, no frame needed.
        ASSERT_TRUE(top.IsCompleted());
        EXPECT_EQ(top.Status(), c.status);
        // Covers success too, where there is no exception and the text is empty.
        EXPECT_EQ(FailureText(top.Exception()), c.failure);
        if (c.status == TaskStatus::Succeeded) {
            EXPECT_EQ(top.Result(), c.result);
        } else if (c.status == TaskStatus::Faulted) {
            // Result rethrows the stored exception with its own type, so callers can catch by type
            // as after a direct call.
            EXPECT_THROW((void)top.Result(), std::runtime_error);
        } else {
            EXPECT_THROW((void)top.Result(), OperationCanceledException);
        }
    }
    // Awaiting or reading counts as observing, so none of the failures above is reported as lost.
    EXPECT_TRUE(Logged().empty());
}

Task<void> ThrowsCanceled()
{
    Task<void> completed = CompletedTask();
    // The task is already complete, so the coroutine goes on without suspending and has thrown
    // before the caller gets its handle.
    co_await completed;
    throw OperationCanceledException();
}

Task<void> Throws(std::string text)
{
    throw std::runtime_error(text);
    // Never reached, but it makes the function a coroutine. Without it the exception would leave
    // the call itself instead of being stored in the task.
    co_return;
}

// The exception type alone decides the status: ThrowsCanceled ends canceled although no token or
// source was canceled.
TEST_F(TaskTest, ACoroutineEndsCanceledByCancellationAndFaultedByAnyOtherException)
{
    Task<void> canceled = ThrowsCanceled();
    Task<void> faulted = Throws("bad");
    EXPECT_TRUE(canceled.IsCanceled());
    EXPECT_TRUE(faulted.IsFaulted());
    EXPECT_EQ(FailureText(faulted.Exception()), "bad");
}

// --- several observers -----------------------------------------------------------------------

Task<void> Record(Task<int> task, std::vector<std::string>* log, std::string name)
{
    // The name and the task are parameters by value, held in the coroutine frame, because the
    // caller's temporaries are gone by the time this resumes.
    const int value = co_await task;
    log->push_back(name + " " + std::to_string(value));
}

TEST_F(TaskTest, SeveralAwaitersAndPollersShareOneOutcome)
{
    TaskCompletionSource<int> source;
    Task<int> task = source.Task();
    std::vector<std::string> log;
    // Both coroutines suspend on the same task; copying a Task gives another handle to one
    // outcome, not a second run.
    Task<void> first = Record(task, &log, "first");
    Task<void> second = Record(task, &log, "second");
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_TRUE(log.empty());

    source.SetResult(7);
    EXPECT_EQ(log, (std::vector<std::string>{"first 7", "second 7"})); // in the order they came
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), 7);

    // A late awaiter goes straight through.
    Task<void> late = Record(task, &log, "late");
    EXPECT_TRUE(late.IsCompleted());
    EXPECT_EQ(log.back(), "late 7");
}

// Raises a flag owned by the test when it is destroyed, which marks the end of a coroutine's
// locals.
struct Flag {
    bool* raised;
    ~Flag() { *raised = true; }
};

Task<int> WithLocal(Task<void> gate, bool* localGone)
{
    Flag flag{localGone};
    co_await gate;
    co_return 3;
}

Task<int> Immediate()
{
    co_return 5;
}

Task<bool> SawLocalGone(Task<int> task, const bool* localGone)
{
    (void)co_await task;
    // Runs at the moment the awaiter resumes, so it returns true only if the awaited coroutine had
    // already destroyed its locals.
    co_return *localGone;
}

TEST_F(TaskTest, StartsEagerlyAndFreesItsLocalsBeforeAwaitersResume)
{
    // No await and no frame in between: the body ran to its end inside the call.
    EXPECT_TRUE(Immediate().IsCompletedSuccessfully());

    TaskCompletionSource<> gate;
    bool localGone = false;
    Task<int> inner = WithLocal(gate.Task(), &localGone);
    // Suspends on inner before the gate opens, so the flag is read on resumption and not after the
    // fact.
    Task<bool> outer = SawLocalGone(inner, &localGone);
    EXPECT_FALSE(localGone);
    gate.SetResult();
    ASSERT_TRUE(outer.IsCompleted());
    EXPECT_TRUE(outer.Result());
}

// --- moving results --------------------------------------------------------------------------

struct Counted {
    // Counts copy constructions only; moves and assignments leave it alone. It is shared by all
    // instances, so the test sets it back to zero for each pass.
    static inline int copies = 0;
    std::string payload = "payload";
    Counted() = default;
    // Written out only to count. The move operations stay defaulted and cost nothing in the tally.
    Counted(const Counted& other) : payload(other.payload) { ++copies; }
    Counted(Counted&&) noexcept = default;
    Counted& operator=(const Counted&) = default;
    Counted& operator=(Counted&&) noexcept = default;
};

Task<Counted> Produce(Task<void> gate)
{
    // Holds the result back until the consumer is waiting and the handles are arranged as the case
    // wants.
    co_await gate;
    co_return Counted{};
}

Task<std::string> ConsumeByValue(Task<Counted> task)
{
    // An rvalue await allows the result to be moved out, but only when this is the last handle to
    // the task.
    Counted value = co_await std::move(task);
    co_return value.payload;
}

Task<std::unique_ptr<int>> ProduceUnique()
{
    co_return std::make_unique<int>(9);
}

Task<int> ConsumeUnique()
{
    Task<std::unique_ptr<int>> produced = ProduceUnique();
    // A unique_ptr cannot be copied, so this compiles only because awaiting an rvalue gives up the
    // result by move.
    std::unique_ptr<int> value = co_await std::move(produced);
    co_return *value;
}

TEST_F(TaskTest, AnRvalueAwaitMovesTheResultOnlyWhenNobodyElseCanReadIt)
{
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "another handle" : "sole handle");
        Counted::copies = 0;
        TaskCompletionSource<> gate;
        Task<Counted> produced = Produce(gate.Task());
        // In the sole handle case this is an empty task that refers to nothing, so it does not
        // count as a second reader.
        Task<Counted> keep = shared ? produced : Task<Counted>();
        // Moving the handle matters: a copy would leave produced as another reader and force a
        // copy of the result.
        Task<std::string> consumed = ConsumeByValue(std::move(produced));
        gate.SetResult();
        ASSERT_TRUE(consumed.IsCompleted());
        EXPECT_EQ(consumed.Result(), "payload");
        // With another handle the value is copied once, which leaves the stored one whole for
        // keep; alone it is only moved.
        EXPECT_EQ(Counted::copies, shared ? 1 : 0);
        if (shared) {
            EXPECT_EQ(keep.Result().payload, "payload"); // untouched for the other reader
        }
    }
    Task<int> unique = ConsumeUnique();
    EXPECT_EQ(unique.Result(), 9);
}

// --- completion sources ----------------------------------------------------------------------

Task<std::string> AwaitText(Task<int> task)
{
    try {
        // Turns a cancellation into text, so the test can tell it from a value without catching
        // anything itself.
        co_return std::to_string(co_await task);
    } catch (const OperationCanceledException&) {
        co_return "canceled";
    }
}

TEST_F(TaskTest, ACompletionSourceCompletesOnceAndCancelsWhenDroppedUnanswered)
{
    TaskCompletionSource<int> source;
    EXPECT_TRUE(source.TrySetResult(1));
    // The first answer wins. The Try forms report a late one with false, the Set forms throw
    // logic_error, and the stored 1 stays.
    EXPECT_FALSE(source.TrySetResult(2));
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_THROW(source.SetResult(3), std::logic_error);
    EXPECT_THROW(source.SetException(std::make_exception_ptr(std::runtime_error("late"))), std::logic_error);
    // A null exception is refused as a bad argument even on a source that is already complete.
    EXPECT_THROW((void)source.TrySetException(nullptr), std::invalid_argument);
    EXPECT_EQ(source.Task().Result(), 1);

    Task<std::string> awaiting;
    {
        // On the heap so that the test can destroy the original at a chosen point, before its
        // copy.
        auto dropped = std::make_unique<TaskCompletionSource<int>>();
        awaiting = AwaitText(dropped->Task());
        TaskCompletionSource<int> copy = *dropped;
        dropped.reset();
        EXPECT_FALSE(awaiting.IsCompleted()); // a copy still answers for it
    }
    // The copy died at the end of the block. As the last one that could answer, it canceled the
    // task, so the awaiter resumed instead of hanging.
    ASSERT_TRUE(awaiting.IsCompleted());
    EXPECT_EQ(awaiting.Result(), "canceled");
}

Task<void> AwaitEmpty()
{
    // Default construction gives a handle with no task behind it, which could never complete.
    Task<int> empty;
    co_await empty;
}

TEST_F(TaskTest, AnEmptyTaskIsReportedNotAwaitedForever)
{
    Task<int> empty;
    EXPECT_FALSE(empty.Valid());
    EXPECT_FALSE(empty.IsCompleted());
    EXPECT_THROW((void)empty.Result(), std::logic_error);
    Task<void> awaiting = AwaitEmpty();
    // The await throws inside the coroutine, so the mistake shows up as a failure of the awaiting
    // task.
    EXPECT_TRUE(awaiting.IsFaulted());
    EXPECT_EQ(FailureText(awaiting.Exception()), "An empty task was awaited.");
    EXPECT_TRUE(FromResult(2).IsCompletedSuccessfully());
    EXPECT_TRUE(FromCanceled<int>().IsCanceled());
    EXPECT_TRUE(FromException(std::make_exception_ptr(std::runtime_error("x"))).IsFaulted());
    EXPECT_TRUE(CompletedTask().IsCompletedSuccessfully());
}

// --- failures nobody awaits ------------------------------------------------------------------

Task<void> FailsAfterDelay()
{
    // Two frames of 0.1 s, so the failure comes when the caller has long dropped its handle.
    Task<void> delay = Delay(0.2);
    co_await delay;
    throw std::runtime_error("late failure");
}

TEST_F(TaskTest, FailuresOfUnawaitedTasksAreLoggedOnceAndNeverThrown)
{
    using Source = TaskCompletionSource<int>;
    auto fail = [](Source& s) { s.SetException(std::make_exception_ptr(std::runtime_error("boom"))); };
    struct Case {
        const char* name;
        // Gets the source by reference; the loop owns it, so its lifetime ends at a known place
        // after the scenario.
        std::function<void(Source&)> scenario;
        std::vector<std::string> expected;
    };
    // Forgetting a task means that its failure is logged, whenever it comes and once however often
    // it was forgotten. Otherwise a failure is logged when the last handle goes unread, and
    // reading either the exception or the result prevents that. Cancellation is not logged.
    const std::vector<Case> cases = {
        {"forget, then fail", [&](Source& s) { s.Task().Forget(); fail(s); }, {"Fire-and-forget task failed: boom"}},
        {"fail, then forget", [&](Source& s) { fail(s); Forget(s.Task()); }, {"Fire-and-forget task failed: boom"}},
        {"forgotten twice", [&](Source& s) { s.Task().Forget(); s.Task().Forget(); fail(s); }, {"Fire-and-forget task failed: boom"}},
        {"forgotten and canceled", [](Source& s) { s.Task().Forget(); s.SetCanceled(); }, {}},
        {"forgotten and succeeded", [](Source& s) { s.Task().Forget(); s.SetResult(1); }, {}},
        {"failed, never looked at", [&](Source& s) { fail(s); }, {"Task failure was never observed: boom"}},
        {"failed, exception read", [&](Source& s) { fail(s); (void)s.Task().Exception(); }, {}},
        {"failed, result read", [&](Source& s) { fail(s); EXPECT_THROW((void)s.Task().Result(), std::runtime_error); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        {
            // The inner block matters: "never observed" can be decided only when the source and
            // all its task handles are gone, and that must precede the check.
            Source source;
            c.scenario(source);
        } // the last handle goes here
        EXPECT_EQ(Logged(), c.expected);
    }

    ClearLog();
    // The handle is a temporary that is gone after this statement, yet the coroutine keeps running
    // and its failure still reaches the log.
    FailsAfterDelay().Forget();
    Frame();
    EXPECT_TRUE(Logged().empty());
    Frame();
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Fire-and-forget task failed: late failure"}));
}

// --- WhenAll / WhenAny -----------------------------------------------------------------------

TEST_F(TaskTest, WhenAllWaitsForEveryTaskAndReportsTheFirstFailureInArgumentOrder)
{
    enum class Outcome { Ok, Fail, Cancel };
    struct Case {
        const char* name;
        Outcome outcomes[3];
        // Task indices in the order they are completed, so {2, 0, 1} completes the last argument
        // first.
        int completionOrder[3];
        TaskStatus status;
        std::string failure;
    };
    const Case cases[] = {
        {"all succeed", {Outcome::Ok, Outcome::Ok, Outcome::Ok}, {2, 0, 1}, TaskStatus::Succeeded, ""},
        {"a failure beats a cancellation", {Outcome::Ok, Outcome::Cancel, Outcome::Fail}, {1, 2, 0}, TaskStatus::Faulted, "fail 2"},
        {"first failure by argument", {Outcome::Fail, Outcome::Ok, Outcome::Fail}, {2, 1, 0}, TaskStatus::Faulted, "fail 0"},
        {"only a cancellation", {Outcome::Ok, Outcome::Cancel, Outcome::Ok}, {0, 1, 2}, TaskStatus::Canceled, "The operation was canceled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TaskCompletionSource<int>> sources(3);
        std::vector<Task<int>> tasks;
        for (auto& source : sources)
            tasks.push_back(source.Task());
        Task<std::vector<int>> all = WhenAll(tasks);
        for (int step = 0; step < 3; ++step) {
            // Checked before each step, so an early failure or cancellation must not end the whole
            // before the others are done.
            EXPECT_FALSE(all.IsCompleted()) << "completed before every task did";
            const int i = c.completionOrder[step];
            switch (c.outcomes[i]) {
            // Values follow the argument index, so the result must be {1, 2, 3} although the first
            // case completes them as 3, 1, 2.
            case Outcome::Ok: sources[i].SetResult(i + 1); break;
            case Outcome::Fail: sources[i].SetException(std::make_exception_ptr(std::runtime_error("fail " + std::to_string(i)))); break;
            case Outcome::Cancel: sources[i].SetCanceled(); break;
            }
        }
        ASSERT_TRUE(all.IsCompleted());
        EXPECT_EQ(all.Status(), c.status);
        // In "first failure by argument" task 2 fails first in time, yet "fail 0" is reported. In
        // the case before it the cancellation comes first in both orders, and the failure still
        // wins.
        EXPECT_EQ(FailureText(all.Exception()), c.failure);
        if (c.status == TaskStatus::Succeeded) {
            EXPECT_EQ(all.Result(), (std::vector<int>{1, 2, 3}));
        }
    }
    EXPECT_TRUE(Logged().empty()); // the failures not rethrown count as observed

    // With nothing to wait for, the result is there at once.
    EXPECT_TRUE(WhenAll(std::vector<Task<void>>{}).IsCompletedSuccessfully());
    TaskCompletionSource<> gate;
    // The argument form takes tasks of different types and gives no values, only completion. Two
    // are ready, so the gate alone holds it back.
    Task<void> mixed = WhenAll(FromResult(1), gate.Task(), CompletedTask());
    EXPECT_FALSE(mixed.IsCompleted());
    gate.SetResult();
    EXPECT_TRUE(mixed.IsCompletedSuccessfully());
}

TEST_F(TaskTest, WhenAnyGivesTheIndexOfTheFirstTaskToCompleteHoweverItCompleted)
{
    std::vector<TaskCompletionSource<int>> sources(3);
    std::vector<Task<int>> tasks;
    for (auto& source : sources)
        tasks.push_back(source.Task());
    Task<std::size_t> any = WhenAny(tasks);
    EXPECT_FALSE(any.IsCompleted());
    // The outcome of WhenAny is an index, so a task that fails first makes it succeed with 2 and
    // does not pass on the failure.
    sources[2].SetException(std::make_exception_ptr(std::runtime_error("first")));
    ASSERT_TRUE(any.IsCompleted());
    EXPECT_EQ(any.Result(), 2u);
    sources[0].SetResult(1);
    // Later completions do not change the answer, even from a lower index.
    EXPECT_EQ(any.Result(), 2u);
    (void)tasks[2].Exception();
    sources[1].SetCanceled();

    TaskCompletionSource<> pending;
    EXPECT_EQ(WhenAny(pending.Task(), FromResult(1), CompletedTask()).Result(), 1u); // lowest ready index
    pending.SetResult();
    // An empty list has no index to give, so this fails where WhenAll of nothing succeeds.
    EXPECT_TRUE(WhenAny(std::vector<Task<int>>{}).IsFaulted());
}

} // namespace
} // namespace engine
