/*
 * Implements cancellation around one shared state: sources and tokens own it jointly, while
 * registrations refer to it weakly. Cancel sets the flag and takes the callback list under the
 * mutex, then runs the callbacks unlocked. Linked sources are ordinary callbacks on their parents'
 * tokens, and CancelAfter leaves a due time that PumpCancelTimer checks. Canceled and disposed are
 * separate, and neither is ever undone.
 */
#include "engine/core/Cancellation.h"

#include "engine/core/TaskRuntime.h"
#include "engine/core/Time.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace engine {
namespace detail {

class CancellationState : public std::enable_shared_from_this<CancellationState> {
public:
    // Readable without the mutex. The acquire pairs with the release in Cancel, so a thread that
    // sees true also sees what the canceling thread wrote before it.
    bool IsCanceled() const noexcept { return _canceled.load(std::memory_order_acquire); }

    bool IsDisposed() const noexcept
    {
        std::lock_guard lock(_mutex);
        return _disposed;
    }

    CancellationTokenRegistration Register(std::function<void()> callback)
    {
        {
            std::lock_guard lock(_mutex);
            // Checked under the lock that Cancel holds while it sets the flag and takes the list.
            // A callback is therefore either in that list or runs below; it cannot fall between
            // the two. Cancellation is tested before disposal, so a source that is both still runs
            // it.
            if (!IsCanceled()) {
                if (_disposed)
                    return {};
                const std::uint64_t id = _nextId++;
                _callbacks.emplace_back(id, std::move(callback));
                return CancellationTokenRegistration(weak_from_this(), id);
            }
        }
        // Runs after the lock is released, since the callback may use this same state and the
        // mutex is not recursive.
        callback();
        return {};
    }

    void Unregister(std::uint64_t id) noexcept
    {
        std::function<void()> removed; // destroyed outside the lock: it may own anything
        // Declared after removed, so it unlocks before removed is destroyed. An id that Cancel or
        // Dispose has already taken out matches nothing.
        std::lock_guard lock(_mutex);
        for (auto it = _callbacks.begin(); it != _callbacks.end(); ++it) {
            if (it->first == id) {
                removed = std::move(it->second);
                _callbacks.erase(it);
                break;
            }
        }
    }

    void AddLink(CancellationTokenRegistration link)
    {
        std::lock_guard lock(_mutex);
        // Canceled or disposed meanwhile: the link is not needed and goes away here.
        if (!IsCanceled() && !_disposed)
            _links.push_back(std::move(link));
    }

    void Cancel()
    {
        // Declared outside the locked block, so the callbacks and links are destroyed after the
        // mutex is released.
        Callbacks callbacks;
        Links links;
        {
            std::lock_guard lock(_mutex);
            if (_disposed || IsCanceled())
                return;
            // Set before any callback runs, so each of them finds its token canceled.
            _canceled.store(true, std::memory_order_release);
            callbacks.swap(_callbacks);
            links.swap(_links);
        }
        // Unregisters from the parents, which takes their mutexes; doing so under this one could
        // deadlock.
        links.clear();
        std::exception_ptr first;
        for (auto& [id, callback] : callbacks) {
            try {
                callback();
            } catch (...) {
                if (!first)
                    first = std::current_exception();
            }
        }
        if (first)
            std::rethrow_exception(first);
    }

    // Leaves the timer fields alone, as they belong to the main thread; the next PumpCancelTimer
    // sees the disposal and ends the timer.
    void Dispose() noexcept
    {
        Callbacks callbacks;
        Links links;
        {
            std::lock_guard lock(_mutex);
            _disposed = true;
            callbacks.swap(_callbacks);
            links.swap(_links);
        }
    }

    // Main-thread timer of CancelAfter.
    double _cancelAt = -1.0;
    // True while the state is queued for pumping, so that CancelAfter does not queue it twice. A
    // negative _cancelAt means no due time.
    bool _timerQueued = false;

private:
    using Callbacks = std::vector<std::pair<std::uint64_t, std::function<void()>>>;
    using Links = std::vector<CancellationTokenRegistration>;

    std::atomic<bool> _canceled{false};
    mutable std::mutex _mutex;
    bool _disposed = false;
    // Starts at 1 because a registration with id 0 is an empty one.
    std::uint64_t _nextId = 1;
    Callbacks _callbacks;
    Links _links; // registrations on the sources this one is linked to
};

// True asks for the timer to stay queued. After CancelAfter(2.0) at time 10.0 the due time is
// 12.0: a pump at 11.0 returns true, one at 12.0 cancels and returns false.
bool PumpCancelTimer(CancellationState& state, double now)
{
    if (state._cancelAt < 0.0 || state.IsCanceled() || state.IsDisposed()) {
        state._timerQueued = false;
        return false;
    }
    if (now + kTimeTolerance < state._cancelAt)
        return true;
    // Cleared before Cancel, which may rethrow a callback's exception; the timer is then already
    // marked as finished.
    state._cancelAt = -1.0;
    state._timerQueued = false;
    state.Cancel();
    return false;
}

void DropCancelTimer(CancellationState& state) noexcept
{
    state._cancelAt = -1.0;
    // Lets a later CancelAfter queue the state again.
    state._timerQueued = false;
}

} // namespace detail

// The id is zeroed in the moved-from object, so its destructor does not unregister the callback.
CancellationTokenRegistration::CancellationTokenRegistration(CancellationTokenRegistration&& other) noexcept
    : _state(std::move(other._state)), _id(std::exchange(other._id, 0))
{
}

CancellationTokenRegistration& CancellationTokenRegistration::operator=(CancellationTokenRegistration&& other) noexcept
{
    if (this != &other) {
        // The callback held so far is unregistered before the new one is taken over.
        Dispose();
        _state = std::move(other._state);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

void CancellationTokenRegistration::Dispose() noexcept
{
    if (_id == 0)
        return;
    // When the state is gone, its callbacks went with it and there is nothing to unregister.
    if (auto state = _state.lock())
        state->Unregister(_id);
    _state.reset();
    _id = 0;
}

bool CancellationToken::IsCancellationRequested() const noexcept
{
    return _state && _state->IsCanceled();
}

void CancellationToken::ThrowIfCancellationRequested() const
{
    if (IsCancellationRequested())
        throw OperationCanceledException();
}

CancellationTokenRegistration CancellationToken::Register(std::function<void()> callback) const
{
    // An empty function is turned away here, as calling it during Cancel would throw.
    if (!_state || !callback)
        return {};
    return _state->Register(std::move(callback));
}

CancellationTokenSource::CancellationTokenSource() : _state(std::make_shared<detail::CancellationState>()) {}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens)
{
    return CreateLinkedTokenSource(std::vector<CancellationToken>(tokens));
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens)
{
    CancellationTokenSource source;
    // The parents must not keep the linked source alive: they hold it weakly.
    std::weak_ptr<detail::CancellationState> weak = source._state;
    for (const CancellationToken& token : tokens) {
        if (!token.CanBeCanceled())
            continue;
        // For a parent that is already canceled, Register runs the lambda at once; the new source
        // is then canceled before AddLink sees it, and AddLink keeps no link.
        source._state->AddLink(token.Register([weak] {
            if (auto state = weak.lock())
                state->Cancel();
        }));
    }
    return source;
}

bool CancellationTokenSource::IsCancellationRequested() const noexcept
{
    return _state->IsCanceled();
}

void CancellationTokenSource::Cancel() const
{
    _state->Cancel();
}

void CancellationTokenSource::CancelAfter(double seconds) const
{
    if (_state->IsDisposed() || _state->IsCanceled())
        return;
    if (seconds <= 0.0) {
        Cancel();
        return;
    }
    // A repeated call just moves the due time: 5 s asked at 10.0 sets 15.0, and 1 s asked at 11.0
    // replaces it with 12.0, still with one queue entry.
    _state->_cancelAt = Time::RealtimeSinceStartup() + seconds;
    if (!_state->_timerQueued) {
        _state->_timerQueued = true;
        detail::AddCancelTimer(_state);
    }
}

void CancellationTokenSource::Dispose() const noexcept
{
    _state->Dispose();
}

bool CancellationTokenSource::IsDisposed() const noexcept
{
    return _state->IsDisposed();
}

} // namespace engine
