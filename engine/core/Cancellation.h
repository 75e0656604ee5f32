#pragma once
// Cooperative cancellation: a source that cancels, tokens that observe it, callbacks registered
// on a token. Cancel is safe from any thread; callbacks run on the thread that cancels.

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
class CancellationState;
// Used by TaskRuntime::Pump for sources with a CancelAfter due time: cancels once `now` has
// reached it. False when the timer is over (fired, replaced by a cancel, disposed).
bool PumpCancelTimer(CancellationState& state, double now);
// Forgets the due time (TaskRuntime::Reset).
void DropCancelTimer(CancellationState& state) noexcept;
} // namespace detail

// Thrown by awaits of canceled tasks and by ThrowIfCancellationRequested. A task whose
// coroutine lets it escape ends canceled, not faulted.
class OperationCanceledException : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was canceled."; }
};

// Keeps a token callback registered; disposing it (or destroying it) unregisters the callback.
// A callback already running on another thread is not waited for.
class [[nodiscard]] CancellationTokenRegistration {
public:
    CancellationTokenRegistration() noexcept = default;
    CancellationTokenRegistration(CancellationTokenRegistration&& other) noexcept;
    CancellationTokenRegistration& operator=(CancellationTokenRegistration&& other) noexcept;
    CancellationTokenRegistration(const CancellationTokenRegistration&) = delete;
    CancellationTokenRegistration& operator=(const CancellationTokenRegistration&) = delete;
    ~CancellationTokenRegistration() { Dispose(); }

    void Dispose() noexcept;

private:
    friend class detail::CancellationState;
    CancellationTokenRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id) noexcept
        : _state(std::move(state)), _id(id) {}

    std::weak_ptr<detail::CancellationState> _state;
    std::uint64_t _id = 0;
};

// The observing side of a CancellationTokenSource. A default token is None: never canceled.
class CancellationToken {
public:
    CancellationToken() noexcept = default;
    static CancellationToken None() noexcept { return {}; }

    bool IsCancellationRequested() const noexcept;
    // False for None: nothing can ever cancel it.
    bool CanBeCanceled() const noexcept { return _state != nullptr; }
    void ThrowIfCancellationRequested() const;

    // Runs `callback` when the token is canceled, on the canceling thread; at once (before
    // returning) when it already is. For None, or a disposed source, nothing is registered.
    CancellationTokenRegistration Register(std::function<void()> callback) const;

    friend bool operator==(const CancellationToken& a, const CancellationToken& b) noexcept { return a._state == b._state; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) noexcept : _state(std::move(state)) {}

    std::shared_ptr<detail::CancellationState> _state;
};

// Owner of a cancellation. Copies share one source (as references to it would).
class CancellationTokenSource {
public:
    CancellationTokenSource();

    // A source that is canceled when any of `tokens` is (and at once when one already is).
    static CancellationTokenSource CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens);
    static CancellationTokenSource CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens);

    CancellationToken Token() const noexcept { return CancellationToken(_state); }
    bool IsCancellationRequested() const noexcept;

    // Cancels once and runs the registered callbacks in registration order on this thread.
    // Every callback runs even when one throws; the first exception is rethrown afterwards.
    // After Dispose it does nothing.
    void Cancel() const;
    // Cancels when `seconds` of real time have passed, checked by TaskRuntime::Pump; a later
    // call replaces the earlier due time. Zero or less cancels at once. Main thread only.
    void CancelAfter(double seconds) const;

    // Stops the timer, detaches from linked sources and drops the callbacks unrun. The
    // cancellation state stays as it was.
    void Dispose() const noexcept;
    bool IsDisposed() const noexcept;

    friend bool operator==(const CancellationTokenSource& a, const CancellationTokenSource& b) noexcept { return a._state == b._state; }

private:
    std::shared_ptr<detail::CancellationState> _state;
};

} // namespace engine
