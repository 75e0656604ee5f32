#pragma once
// Awaited results on the main thread. A Task<T> coroutine starts at once (like an async
// method), can be awaited by any number of other coroutines and polled by routines, and ends
// with a result, a failure (rethrown on await) or a cancellation. Completion sources, delays,
// WhenAll/WhenAny and fire-and-forget live here too.
//
// Continuations run on the main thread: a task completed there resumes its awaiters inline,
// one completed on another thread posts them to MainThread, run by TaskRuntime::Pump.
// Awaiting from a coroutine that may be destroyed while suspended (a stoppable routine) is not
// supported: such code polls IsCompleted instead.

#include "engine/core/Cancellation.h"
#include "engine/core/MainThread.h"

#include <atomic>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

enum class TaskStatus : std::uint8_t { Pending, Succeeded, Faulted, Canceled };
enum class DelayClock : std::uint8_t { Scaled, Realtime };

template <class T = void>
class Task;
template <class T = void>
class TaskCompletionSource;

namespace detail {

// Shared state of one asynchronous operation: the outcome, the awaiters waiting for it and a
// count of owners. Completed once (claimed first, so racing completers agree on one winner);
// the awaiters are a lock-free stack of intrusive nodes that live in the awaiting frames.
class TaskStateBase {
public:
    TaskStateBase() noexcept = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;

    bool IsCompleted() const noexcept { return _waiters.load(std::memory_order_acquire) == Done(); }
    TaskStatus Status() const noexcept { return IsCompleted() ? _status : TaskStatus::Pending; }
    // The failure or cancellation; null while pending or after success.
    std::exception_ptr Exception() noexcept
    {
        if (!IsCompleted())
            return nullptr;
        MarkObserved();
        return _exception;
    }
    // Rethrows the failure or cancellation; std::logic_error while pending.
    void ThrowIfNotSucceeded() const;

    // Links `node` to run on completion. False when already completed: the caller goes on.
    bool AddContinuation(Continuation* node) noexcept
    {
        void* head = _waiters.load(std::memory_order_acquire);
        do {
            if (head == Done())
                return false;
            node->next = static_cast<Continuation*>(head);
        } while (!_waiters.compare_exchange_weak(head, node, std::memory_order_acq_rel, std::memory_order_acquire));
        return true;
    }

    bool TrySetException(std::exception_ptr error) noexcept;
    bool TrySetCanceled() noexcept;

    // Logs a failure instead of leaving it unobserved; once per task.
    void Forget() noexcept;
    void MarkObserved() noexcept { _observed.store(true, std::memory_order_relaxed); }

    // Owners: handles are Task objects, sources are completion sources; both also count in refs.
    void AddRef() noexcept { _refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept;
    void AddHandle() noexcept
    {
        _handles.fetch_add(1, std::memory_order_relaxed);
        AddRef();
    }
    void ReleaseHandle() noexcept
    {
        _handles.fetch_sub(1, std::memory_order_acq_rel);
        Release();
    }
    void AddSource() noexcept { _sources.fetch_add(1, std::memory_order_relaxed); }
    // The last source dropped without an answer cancels the task, so awaiters never hang.
    void ReleaseSource() noexcept
    {
        if (_sources.fetch_sub(1, std::memory_order_acq_rel) == 1)
            TrySetCanceled();
        Release();
    }
    // Only one Task handle and no source can ever read the result: an await may move it out.
    bool IsSoleReader() const noexcept
    {
        return _handles.load(std::memory_order_acquire) == 1 && _sources.load(std::memory_order_acquire) == 0;
    }

    // Stores the outcome's status, marks the task completed and runs (main thread) or posts
    // (other threads) the awaiters in the order they came.
    void Publish(TaskStatus status) noexcept;
    bool TryClaim() noexcept { return !_claimed.exchange(true, std::memory_order_acq_rel); }

protected:
    virtual ~TaskStateBase() = default;
    virtual void Destroy() noexcept = 0;

    std::exception_ptr _exception;

private:
    struct ForgetNode : Continuation {
        TaskStateBase* owner = nullptr;
    };
    static void RunForget(Continuation* node) noexcept;
    void* Done() const noexcept { return const_cast<TaskStateBase*>(this); }

    std::atomic<void*> _waiters{nullptr}; // null: pending; this: completed; else the newest node
    std::atomic<std::uint32_t> _refs{1};
    std::atomic<std::uint32_t> _handles{0};
    std::atomic<std::uint32_t> _sources{0};
    std::atomic<bool> _claimed{false};
    std::atomic<bool> _observed{false};
    std::atomic<bool> _forgotten{false};
    TaskStatus _status = TaskStatus::Pending;
    ForgetNode _forgetNode;
};

template <class T>
class TaskState : public TaskStateBase {
    static_assert(!std::is_reference_v<T>, "Task results are values");

public:
    template <class U>
    bool TrySetResult(U&& value) noexcept
    {
        if (!TryClaim())
            return false;
        try {
            _value.emplace(std::forward<U>(value));
        } catch (...) {
            _exception = std::current_exception();
            Publish(TaskStatus::Faulted);
            return true;
        }
        Publish(TaskStatus::Succeeded);
        return true;
    }

    const T& Get()
    {
        MarkObserved();
        ThrowIfNotSucceeded();
        return *_value;
    }

    // Moves the result out when nobody else can read it, else copies it.
    T Take()
    {
        MarkObserved();
        ThrowIfNotSucceeded();
        if constexpr (std::is_copy_constructible_v<T>) {
            if (!IsSoleReader())
                return *_value;
        }
        return std::move(*_value);
    }

protected:
    std::optional<T> _value;
};

template <>
class TaskState<void> : public TaskStateBase {
public:
    bool TrySetResult() noexcept
    {
        if (!TryClaim())
            return false;
        Publish(TaskStatus::Succeeded);
        return true;
    }
    void Get()
    {
        MarkObserved();
        ThrowIfNotSucceeded();
    }
    void Take() { Get(); }
};

// State of completion sources and ready-made tasks.
template <class T>
class ValueState final : public TaskState<T> {
protected:
    void Destroy() noexcept override { delete this; }
};

// Copyable owning reference to a state (for callbacks that must keep it alive).
class TaskStateRef {
public:
    explicit TaskStateRef(TaskStateBase* state) noexcept : _state(state) { _state->AddRef(); }
    TaskStateRef(const TaskStateRef& other) noexcept : _state(other._state) { _state->AddRef(); }
    TaskStateRef& operator=(const TaskStateRef&) = delete;
    ~TaskStateRef() { _state->Release(); }
    TaskStateBase* operator->() const noexcept { return _state; }

private:
    TaskStateBase* _state;
};

struct CoroutineContinuation : Continuation {
    std::coroutine_handle<> handle;
    static void Resume(Continuation* node) noexcept { static_cast<CoroutineContinuation*>(node)->handle.resume(); }
};

// co_await of a task. Rvalue awaits hand the result over by value (moved when nobody else can
// read it); lvalue awaits return a reference into the task.
template <class T, bool Rvalue>
class TaskAwaiter : CoroutineContinuation {
public:
    explicit TaskAwaiter(TaskState<T>* state) noexcept : _state(state) {}

    bool await_ready() const
    {
        if (!_state)
            throw std::logic_error("An empty task was awaited.");
        return _state->IsCompleted();
    }
    bool await_suspend(std::coroutine_handle<> awaiting) noexcept
    {
        handle = awaiting;
        run = &CoroutineContinuation::Resume;
        return _state->AddContinuation(this);
    }
    decltype(auto) await_resume()
    {
        if constexpr (Rvalue)
            return _state->Take();
        else
            return _state->Get();
    }

private:
    TaskState<T>* _state;
};

// Waits for completion without taking the outcome (WhenAll).
class SettleAwaiter : CoroutineContinuation {
public:
    explicit SettleAwaiter(TaskStateBase* state) noexcept : _state(state) {}
    bool await_ready() const noexcept { return _state->IsCompleted(); }
    bool await_suspend(std::coroutine_handle<> awaiting) noexcept
    {
        handle = awaiting;
        run = &CoroutineContinuation::Resume;
        return _state->AddContinuation(this);
    }
    void await_resume() const noexcept {}

private:
    TaskStateBase* _state;
};

bool IsCancellation(const std::exception_ptr& error) noexcept;

template <class T>
struct ResultRef {
    using Type = const T&;
};
template <>
struct ResultRef<void> {
    using Type = void;
};

template <class T>
class TaskPromise;

// The coroutine frame is the task's state: one allocation per task coroutine. The running
// coroutine holds one reference, dropped after its awaiters have been resumed at the end.
template <class T>
class TaskPromiseBase : public TaskState<T> {
public:
    std::suspend_never initial_suspend() const noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<TaskPromise<T>> done) const noexcept
        {
            TaskPromise<T>& promise = done.promise();
            promise.Publish(promise._outcome);
            promise.Release();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() const noexcept { return {}; }

    void unhandled_exception() noexcept
    {
        this->_exception = std::current_exception();
        _outcome = IsCancellation(this->_exception) ? TaskStatus::Canceled : TaskStatus::Faulted;
    }

protected:
    void Destroy() noexcept override
    {
        std::coroutine_handle<TaskPromise<T>>::from_promise(static_cast<TaskPromise<T>&>(*this)).destroy();
    }

    TaskStatus _outcome = TaskStatus::Succeeded;
};

template <class T>
class TaskPromise final : public TaskPromiseBase<T> {
public:
    Task<T> get_return_object() noexcept;
    template <class U = T>
        requires std::is_convertible_v<U&&, T>
    void return_value(U&& value)
    {
        this->TryClaim();
        this->_value.emplace(std::forward<U>(value));
    }
};

template <>
class TaskPromise<void> final : public TaskPromiseBase<void> {
public:
    Task<void> get_return_object() noexcept;
    void return_void() noexcept { TryClaim(); }
};

} // namespace detail

// Handle of an asynchronous operation. Copies share the operation. A default-constructed task
// is empty (Valid() false); awaiting it fails with std::logic_error.
template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using ResultType = T;

    Task() noexcept = default;
    // Task machinery: a new handle on `state`.
    explicit Task(detail::TaskState<T>* state) noexcept : _state(state)
    {
        if (_state)
            _state->AddHandle();
    }
    Task(const Task& other) noexcept : Task(other._state) {}
    Task(Task&& other) noexcept : _state(std::exchange(other._state, nullptr)) {}
    Task& operator=(Task other) noexcept
    {
        std::swap(_state, other._state);
        return *this;
    }
    ~Task()
    {
        if (_state)
            _state->ReleaseHandle();
    }

    bool Valid() const noexcept { return _state != nullptr; }
    TaskStatus Status() const noexcept { return _state ? _state->Status() : TaskStatus::Pending; }
    bool IsCompleted() const noexcept { return _state && _state->IsCompleted(); }
    bool IsCompletedSuccessfully() const noexcept { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const noexcept { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const noexcept { return Status() == TaskStatus::Canceled; }
    // The failure (or the cancellation as an OperationCanceledException); null otherwise.
    std::exception_ptr Exception() const noexcept { return _state ? _state->Exception() : nullptr; }

    // The result (nothing for Task<void>); rethrows a failure or cancellation; std::logic_error
    // while pending or empty.
    typename detail::ResultRef<T>::Type Result() const
    {
        if (!_state)
            throw std::logic_error("The task is empty.");
        return _state->Get();
    }

    // Fire-and-forget: a failure is logged (TaskRuntime::Log) when it happens; a cancellation
    // is not a failure and is not logged.
    void Forget() const noexcept
    {
        if (_state)
            _state->Forget();
    }

    auto operator co_await() const& noexcept { return detail::TaskAwaiter<T, false>(_state); }
    auto operator co_await() && noexcept { return detail::TaskAwaiter<T, true>(_state); }

    detail::TaskState<T>* State() const noexcept { return _state; }

private:
    detail::TaskState<T>* _state = nullptr;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept
{
    return Task<T>(this);
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept
{
    return Task<void>(this);
}

// A task on a fresh state, whose creating reference passes to the task.
template <class T>
Task<T> Adopt(TaskState<T>* state) noexcept
{
    Task<T> task(state);
    state->Release();
    return task;
}
} // namespace detail

template <class T>
void Forget(const Task<T>& task) noexcept
{
    task.Forget();
}

// The producing side of a task completed by hand (callbacks, answers of a dialog). Copies share
// one source. When the last copy goes away without an answer, the task ends canceled, so its
// awaiters never hang. A moved-from source may only be assigned or destroyed.
template <class T>
class TaskCompletionSource {
public:
    TaskCompletionSource() : _state(new detail::ValueState<T>()) { _state->AddSource(); }
    TaskCompletionSource(const TaskCompletionSource& other) noexcept : _state(other._state)
    {
        _state->AddRef();
        _state->AddSource();
    }
    TaskCompletionSource(TaskCompletionSource&& other) noexcept : _state(std::exchange(other._state, nullptr)) {}
    TaskCompletionSource& operator=(TaskCompletionSource other) noexcept
    {
        std::swap(_state, other._state);
        return *this;
    }
    ~TaskCompletionSource()
    {
        if (_state)
            _state->ReleaseSource();
    }

    engine::Task<T> Task() const noexcept { return engine::Task<T>(_state); }

    // Try* report whether this call completed the task; Set* throw std::logic_error when it
    // was already completed. Safe from any thread.
    template <class U = T>
        requires(!std::is_void_v<T> && std::is_convertible_v<U &&, T>)
    bool TrySetResult(U&& value) const noexcept
    {
        return _state->TrySetResult(std::forward<U>(value));
    }
    bool TrySetResult() const noexcept
        requires std::is_void_v<T>
    {
        return _state->TrySetResult();
    }
    template <class U = T>
        requires(!std::is_void_v<T> && std::is_convertible_v<U &&, T>)
    void SetResult(U&& value) const
    {
        Check(TrySetResult(std::forward<U>(value)));
    }
    void SetResult() const
        requires std::is_void_v<T>
    {
        Check(TrySetResult());
    }

    bool TrySetCanceled() const noexcept { return _state->TrySetCanceled(); }
    void SetCanceled() const { Check(TrySetCanceled()); }

    // A null `error` is refused with std::invalid_argument.
    bool TrySetException(std::exception_ptr error) const
    {
        if (!error)
            throw std::invalid_argument("A task cannot fail with a null exception.");
        return _state->TrySetException(std::move(error));
    }
    void SetException(std::exception_ptr error) const { Check(TrySetException(std::move(error))); }

private:
    static void Check(bool completed)
    {
        if (!completed)
            throw std::logic_error("The task was already completed.");
    }

    detail::ValueState<T>* _state;
};

template <class T>
Task<std::decay_t<T>> FromResult(T&& value)
{
    auto* state = new detail::ValueState<std::decay_t<T>>();
    state->TrySetResult(std::forward<T>(value));
    return detail::Adopt<std::decay_t<T>>(state);
}

// A completed Task<void>; shared, so it costs no allocation.
Task<void> CompletedTask() noexcept;

template <class T = void>
Task<T> FromException(std::exception_ptr error)
{
    auto* state = new detail::ValueState<T>();
    state->TrySetException(error ? std::move(error) : std::make_exception_ptr(std::invalid_argument("null exception")));
    return detail::Adopt<T>(state);
}

template <class T = void>
Task<T> FromCanceled()
{
    auto* state = new detail::ValueState<T>();
    state->TrySetCanceled();
    return detail::Adopt<T>(state);
}

// Completes at the first TaskRuntime::Pump at which `seconds` have passed on `clock` since the
// call (scaled time stands still at time scale 0; zero or less waits for the next Pump).
// Canceling `token` completes it as canceled at once; an already canceled token gives a
// canceled task.
Task<void> Delay(double seconds, DelayClock clock = DelayClock::Scaled, CancellationToken token = {});
inline Task<void> Delay(double seconds, CancellationToken token)
{
    return Delay(seconds, DelayClock::Scaled, std::move(token));
}

namespace detail {
// Rethrows the first failure among `states` in their order; else throws a cancellation when
// one was canceled.
void ThrowFirstFailure(std::span<TaskStateBase* const> states);
Task<std::size_t> WhenAnyOf(std::span<TaskStateBase* const> states);

template <class T>
TaskStateBase* RequireState(const Task<T>& task)
{
    if (!task.Valid())
        throw std::logic_error("An empty task was awaited.");
    return task.State();
}
} // namespace detail

// Completes when every task has: faulted with the first failure in argument order if any
// failed, else canceled if any was canceled, else succeeded.
template <class... Ts>
    requires(sizeof...(Ts) > 0)
Task<void> WhenAll(Task<Ts>... tasks)
{
    detail::TaskStateBase* states[] = {detail::RequireState(tasks)...};
    for (detail::TaskStateBase* state : states)
        co_await detail::SettleAwaiter(state);
    detail::ThrowFirstFailure(states);
}

Task<void> WhenAll(std::vector<Task<void>> tasks);

// As above, with the results in the tasks' order.
template <class T>
    requires(!std::is_void_v<T>)
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks)
{
    std::vector<detail::TaskStateBase*> states;
    states.reserve(tasks.size());
    for (const Task<T>& task : tasks)
        states.push_back(detail::RequireState(task));
    for (detail::TaskStateBase* state : states)
        co_await detail::SettleAwaiter(state);
    detail::ThrowFirstFailure(states);
    std::vector<T> results;
    results.reserve(tasks.size());
    for (Task<T>& task : tasks)
        results.push_back(task.State()->Take());
    co_return results;
}

// The index of the first task to complete, however it completed (the lowest index when several
// already have). Never faults, except with std::invalid_argument for no tasks at all.
template <class T>
Task<std::size_t> WhenAny(const std::vector<Task<T>>& tasks)
{
    std::vector<detail::TaskStateBase*> states;
    states.reserve(tasks.size());
    for (const Task<T>& task : tasks) {
        if (!task.Valid())
            return FromException<std::size_t>(std::make_exception_ptr(std::logic_error("An empty task was awaited.")));
        states.push_back(task.State());
    }
    return detail::WhenAnyOf(states);
}

template <class... Ts>
    requires(sizeof...(Ts) > 0)
Task<std::size_t> WhenAny(const Task<Ts>&... tasks)
{
    if ((!tasks.Valid() || ...))
        return FromException<std::size_t>(std::make_exception_ptr(std::logic_error("An empty task was awaited.")));
    detail::TaskStateBase* states[] = {tasks.State()...};
    return detail::WhenAnyOf(states);
}

} // namespace engine
