#include "engine/core/Task.h"

#include "engine/core/TaskRuntime.h"

#include <string>

namespace engine {
namespace detail {

namespace {
const std::exception_ptr& CanceledError()
{
    // One shared object: canceling allocates nothing.
    static const std::exception_ptr error = std::make_exception_ptr(OperationCanceledException());
    return error;
}
} // namespace

void TaskStateBase::ThrowIfNotSucceeded() const
{
    // This check also makes the plain fields _status and _exception readable: its acquire load
    // pairs with the exchange in Publish.
    if (!IsCompleted())
        throw std::logic_error("The task has not completed yet.");
    if (_status != TaskStatus::Succeeded)
        std::rethrow_exception(_exception);
}

bool TaskStateBase::TrySetException(std::exception_ptr error) noexcept
{
    // The loser of a race leaves here without touching the winner's outcome.
    if (!TryClaim())
        return false;
    _exception = std::move(error);
    Publish(TaskStatus::Faulted);
    return true;
}

bool TaskStateBase::TrySetCanceled() noexcept
{
    if (!TryClaim())
        return false;
    _exception = CanceledError();
    Publish(TaskStatus::Canceled);
    return true;
}

// The caller must have claimed the state and stored its value or exception, since readers may look
// as soon as the exchange is done.
void TaskStateBase::Publish(TaskStatus status) noexcept
{
    _status = status;
    // Takes the whole list and closes it in one step: a later AddContinuation sees the completed
    // mark and returns false, so no awaiter is lost.
    auto* newest = static_cast<Continuation*>(_waiters.exchange(Done(), std::memory_order_acq_rel));
    Continuation* oldest = nullptr;
    // The stack holds the newest node first. Awaiters added as A, B, C arrive as C, B, A and are
    // reversed to run as A, B, C.
    while (newest) {
        Continuation* next = newest->next;
        newest->next = oldest;
        oldest = newest;
        newest = next;
    }
    if (!oldest)
        return;
    // Whoever completes holds a reference, so this state outlives the loop. A resumed awaiter
    // may finish and free its own node, hence `next` is read first.
    const bool inline_ = MainThread::IsMainThread();
    while (oldest) {
        Continuation* next = oldest->next;
        if (inline_)
            oldest->run(oldest);
        else
            MainThread::Post(oldest);
        oldest = next;
    }
}

void TaskStateBase::Release() noexcept
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (_refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (IsCompleted() && _status == TaskStatus::Faulted && !_observed.load(std::memory_order_relaxed))
        TaskRuntime::Log("Task failure was never observed: " + DescribeException(_exception));
    Destroy();
}

void TaskStateBase::Forget() noexcept
{
    // The state has a single embedded node, which must not be linked twice.
    if (_forgotten.exchange(true, std::memory_order_acq_rel))
        return;
    MarkObserved();
    // Keeps the state alive after all handles are gone; RunForget releases this reference.
    AddRef();
    _forgetNode.owner = this;
    _forgetNode.run = &TaskStateBase::RunForget;
    if (!AddContinuation(&_forgetNode))
        RunForget(&_forgetNode);
}

void TaskStateBase::RunForget(Continuation* node) noexcept
{
    TaskStateBase* state = static_cast<ForgetNode*>(node)->owner;
    if (state->_status == TaskStatus::Faulted)
        TaskRuntime::Log("Fire-and-forget task failed: " + DescribeException(state->_exception));
    // Comes last, because it may free the state and the node inside it.
    state->Release();
}

bool IsCancellation(const std::exception_ptr& error) noexcept
{
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) { // catch-all: the question is only whether it was a cancellation
        return false;
    }
}

void ThrowFirstFailure(std::span<TaskStateBase* const> states)
{
    // Awaiting them all observes every failure, not only the one rethrown.
    for (TaskStateBase* state : states)
        state->MarkObserved();
    // Only remembered, because a failure further on takes precedence: canceled, succeeded, faulted
    // rethrows the fault.
    bool canceled = false;
    for (TaskStateBase* state : states) {
        switch (state->Status()) {
        case TaskStatus::Faulted:
            std::rethrow_exception(state->Exception());
        case TaskStatus::Canceled:
            canceled = true;
            break;
        default:
            break;
        }
    }
    if (canceled)
        throw OperationCanceledException();
}

namespace {
// One block per WhenAny: a node per input, freed when the last input has completed.
struct WhenAnyBlock {
    struct Node : Continuation {
        WhenAnyBlock* block = nullptr;
        std::size_t index = 0;
    };

    // The node vector gets its full size here and never grows, so the linked nodes keep their
    // addresses.
    explicit WhenAnyBlock(std::size_t count) : nodes(count), pending(count) {}
    ~WhenAnyBlock()
    {
        for (TaskStateBase* input : inputs)
            input->Release();
    }

    static void Run(Continuation* continuation) noexcept
    {
        auto* node = static_cast<Node*>(continuation);
        WhenAnyBlock* block = node->block;
        // Only the first completion sets the index; later calls return false. With three inputs
        // the block still lives until the third completes, because the other inputs point to its
        // nodes.
        block->source.TrySetResult(node->index);
        if (block->pending.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete block;
    }

    TaskCompletionSource<std::size_t> source;
    std::vector<Node> nodes;
    std::vector<TaskStateBase*> inputs;
    std::atomic<std::size_t> pending;
};
} // namespace

Task<std::size_t> WhenAnyOf(std::span<TaskStateBase* const> states)
{
    if (states.empty())
        return FromException<std::size_t>(std::make_exception_ptr(std::invalid_argument("WhenAny needs at least one task.")));
    auto* block = new WhenAnyBlock(states.size());
    // Taken before any node is linked, since the block may be gone by the end of the loop.
    Task<std::size_t> result = block->source.Task();
    block->inputs.assign(states.begin(), states.end());
    // Keeps the inputs alive even if the caller drops its tasks; the block's destructor releases
    // them.
    for (TaskStateBase* input : states)
        input->AddRef();
    for (std::size_t i = 0; i < states.size(); ++i) {
        WhenAnyBlock::Node& node = block->nodes[i];
        node.block = block;
        node.index = i;
        node.run = &WhenAnyBlock::Run;
        // The block may be freed by the last node, so nothing of it is touched afterwards.
        if (!states[i]->AddContinuation(&node))
            WhenAnyBlock::Run(&node);
    }
    return result;
}

} // namespace detail

Task<void> CompletedTask() noexcept
{
    // The creating reference is never released, so dropping returned tasks cannot bring the count
    // to zero.
    static detail::ValueState<void>* const state = [] {
        auto* created = new detail::ValueState<void>(); // kept for the whole run
        created->TrySetResult();
        return created;
    }();
    return Task<void>(state);
}

Task<void> WhenAll(std::vector<Task<void>> tasks)
{
    std::vector<detail::TaskStateBase*> states;
    states.reserve(tasks.size());
    // The by-value vector lives in the coroutine frame and keeps the states alive across
    // suspensions. An empty task throws inside the coroutine, so the returned task faults instead
    // of the call throwing.
    for (const Task<void>& task : tasks)
        states.push_back(detail::RequireState(task));
    // Waiting in turn takes no longer than the slowest task, as inputs that have already completed
    // do not suspend. An empty vector succeeds at once.
    for (detail::TaskStateBase* state : states)
        co_await detail::SettleAwaiter(state);
    detail::ThrowFirstFailure(states);
}

} // namespace engine
