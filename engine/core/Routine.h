#pragma once
// Frame-driven routines: C++20 coroutines started on a component and resumed by the frame loop,
// with waits for the next frame, the end of the frame, scaled or real seconds, a condition, and
// another routine (awaited inline, or a started one through its handle).
//
//   Routine Blink(GameObject* go) {
//       for (;;) { go->SetActive(!go->ActiveSelf()); co_await WaitForSeconds(0.5f); }
//   }
//   RoutineHandle h = component->StartCoroutine(Blink(go));

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;
class AsyncOperation;

namespace detail {
struct RoutineRecord;
struct RoutineScheduler;
} // namespace detail

// The coroutine type. A Routine does nothing until it is started (Component::StartCoroutine) or
// awaited by a running routine; it then runs at once up to its first wait.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        detail::RoutineRecord* record = nullptr;
        std::coroutine_handle<> continuation;

        // Frames come from the routines' own pool (close together, reused at once).
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Logs the failure; the whole routine (with the routines awaiting it inline) ends.
        void unhandled_exception() noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            Destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool IsValid() const { return bool(_handle); }

    // Awaiting a routine from a routine runs it inline; the awaiter resumes when it has ended.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const& noexcept { return {_handle}; }

private:
    friend struct detail::RoutineScheduler;
    explicit Routine(Handle h) : _handle(h) {}
    void Destroy()
    {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle Release() { return std::exchange(_handle, {}); }

    Handle _handle;
};

// Weak handle to a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;

    bool IsRunning() const;
    // Stops it; a routine that stops itself ends at its next wait.
    void Stop() const;
    // Calls `callback` when the routine ends, by completion or by being stopped; at once when it is
    // not running.
    void OnFinished(std::function<void()> callback) const;

    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

    // Awaited from a routine: resumes once this routine has ended.
    struct Awaiter {
        std::uint32_t index, generation;
        bool await_ready() const noexcept;
        void await_suspend(Routine::Handle h) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const noexcept { return {_index, _generation}; }

private:
    friend struct detail::RoutineScheduler;
    RoutineHandle(std::uint32_t index, std::uint32_t generation) : _index(index), _generation(generation) {}
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

namespace detail {
// Suspends the routine of `h` until `check(context)` is true (checked once per frame).
void SuspendUntil(std::coroutine_handle<Routine::promise_type> h, bool (*check)(const void*), const void* context);
} // namespace detail

// Waits ------------------------------------------------------------------------------------------
// Every wait except a satisfied condition suspends until a later frame's routine phase (after
// Update); WaitForEndOfFrame resumes at the end of the current frame.

struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Scaled game time: does not advance while the time scale is 0.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Real time, whatever the time scale.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes once `predicate` is true; checked at once, then once per frame.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes once `predicate` is false; checked at once, then once per frame.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate(); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

} // namespace engine
