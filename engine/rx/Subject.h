#pragma once
// Subjects: streams that code pushes values into. Subject<T> delivers to current observers
// only; BehaviorSubject<T> and ReplaySubject<T> also hand the latest value to a new observer.

#include "engine/rx/Observable.h"

#include <optional>
#include <vector>

namespace rx {

namespace detail {

// The observer list shared by subjects and reactive properties.
//
// Delivery walks a contiguous list with one virtual call per observer and no allocation.
// Reentrancy: observers subscribed during a delivery are not called for the value being
// delivered; observers disposed during a delivery are skipped from then on and let go of
// once the outermost delivery returns, so no observer is freed while it runs.
template <class T>
class SubjectCore : public ISource<T> {
public:
    enum class State : std::uint8_t { Active, Completed, Failed, Detached };

    ~SubjectCore() override
    {
        for (const Slot& slot : _slots)
            slot.observer->Release();
    }

    Disposable Subscribe(const Ref<IObserver<T>>& observer) override
    {
        switch (_state) {
        case State::Active:
            break;
        case State::Completed:
            ReplayTo(*observer);
            observer->OnCompleted();
            return {};
        case State::Failed:
            observer->OnError(_error);
            return {};
        case State::Detached:
            ReplayTo(*observer);
            observer->OnDetached();
            return {};
        }
        const std::uint64_t id = _nextId++;
        observer->AddRef();
        _slots.push_back(Slot{observer.Get(), id});
        Disposable subscription(MakeRef<Subscription>(Ref<SubjectCore>(this), id));
        if (HasReplay()) {
            DeliveryScope scope(*this);
            ReplayTo(*observer);
        }
        return subscription;
    }

    void Next(const T& value)
    {
        if (_state != State::Active)
            return;
        DeliveryScope scope(*this);
        const std::size_t count = _slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            const Slot slot = _slots[i];
            if (slot.id != 0)
                slot.observer->OnNext(value);
        }
    }
    void Fail(const std::exception_ptr& error)
    {
        if (_state != State::Active)
            return;
        _error = error;
        End(State::Failed);
    }
    void Complete() { End(State::Completed); }
    // Lets every observer go without completion: the owner is gone or disposed.
    void Detach() { End(State::Detached); }

    // Called instead of Release by the owning subject or property when it is destroyed:
    // observers are let go of, and the core is freed once no delivery runs on it.
    void OwnerGone()
    {
        Detach();
        if (_depth > 0) {
            _releaseWhenSettled = true;
            _pending = true;
        } else {
            this->Release();
        }
    }

    State GetState() const noexcept { return _state; }
    bool HasObservers() const noexcept
    {
        for (const Slot& slot : _slots)
            if (slot.id != 0)
                return true;
        return false;
    }

protected:
    // Replaying cores hand their latest value to a new observer.
    virtual bool HasReplay() const { return false; }
    virtual void ReplayTo(IObserver<T>&) {}

    class DeliveryScope {
    public:
        explicit DeliveryScope(SubjectCore& core) : _core(core) { ++_core._depth; }
        ~DeliveryScope()
        {
            if (--_core._depth == 0 && _core._pending)
                _core.Settle();
        }
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;

    private:
        SubjectCore& _core;
    };

    State _state = State::Active;

private:
    struct Slot {
        IObserver<T>* observer; // holds a reference
        std::uint64_t id;       // 0 once removed
    };

    class Subscription final : public RefCounted, public IDisposable {
    public:
        Subscription(Ref<SubjectCore> core, std::uint64_t id) : _core(std::move(core)), _id(id) {}
        void Dispose() override
        {
            if (Ref<SubjectCore> core = std::move(_core))
                core->Remove(_id);
        }

    private:
        Ref<SubjectCore> _core;
        std::uint64_t _id;
    };

    void End(State state)
    {
        if (_state != State::Active)
            return;
        _state = state;
        DeliveryScope scope(*this);
        for (std::size_t i = 0; i < _slots.size(); ++i) {
            Slot& slot = _slots[i];
            if (slot.id == 0)
                continue;
            IObserver<T>* observer = slot.observer;
            slot.id = 0;
            _pending = true;
            if (state == State::Completed)
                observer->OnCompleted();
            else if (state == State::Failed)
                observer->OnError(_error);
            else
                observer->OnDetached();
        }
    }

    void Remove(std::uint64_t id)
    {
        for (std::size_t i = 0; i < _slots.size(); ++i) {
            if (_slots[i].id != id)
                continue;
            if (_depth > 0) {
                _slots[i].id = 0;
                _pending = true;
            } else {
                IObserver<T>* observer = _slots[i].observer;
                _slots.erase(_slots.begin() + static_cast<std::ptrdiff_t>(i));
                observer->Release();
            }
            return;
        }
    }

    // Drops removed slots once no delivery runs. Releasing an observer may run destructors
    // that dispose other subscriptions of this core; those are only marked meanwhile.
    void Settle()
    {
        ++_depth;
        while (_pending) {
            _pending = false;
            std::size_t kept = 0;
            for (std::size_t i = 0; i < _slots.size(); ++i) {
                if (_slots[i].id != 0)
                    _slots[kept++] = _slots[i];
                else
                    _graveyard.push_back(_slots[i].observer);
            }
            _slots.resize(kept);
            for (std::size_t i = 0; i < _graveyard.size(); ++i)
                _graveyard[i]->Release();
            _graveyard.clear();
        }
        --_depth;
        if (_releaseWhenSettled) {
            _releaseWhenSettled = false;
            this->Release(); // last statement: may free this core
        }
    }

    std::vector<Slot> _slots;
    std::vector<IObserver<T>*> _graveyard;
    std::exception_ptr _error;
    std::uint64_t _nextId = 1;
    std::uint32_t _depth = 0;
    bool _pending = false;
    bool _releaseWhenSettled = false;
};

// Keeps the latest value for new observers. After completion a replaying core still hands
// it out (before the completion) when `replayAfterEnd` is set.
template <class T>
class ReplayCore final : public SubjectCore<T> {
public:
    ReplayCore(std::optional<T> initial, bool replayAfterEnd) : _latest(std::move(initial)), _replayAfterEnd(replayAfterEnd) {}

    void Push(const T& value)
    {
        if (this->_state != SubjectCore<T>::State::Active)
            return;
        _latest = value;
        this->Next(*_latest);
    }
    const std::optional<T>& Latest() const noexcept { return _latest; }

protected:
    bool HasReplay() const override { return _latest.has_value(); }
    void ReplayTo(IObserver<T>& observer) override
    {
        if (_latest && (this->_state == SubjectCore<T>::State::Active || _replayAfterEnd))
            observer.OnNext(*_latest);
    }

private:
    std::optional<T> _latest;
    bool _replayAfterEnd;
};

// Owner side of a core: creates it on first use, lets go of it when destroyed.
template <class Core>
class CoreOwner {
public:
    CoreOwner() = default;
    explicit CoreOwner(Core* core) : _core(core) {}
    CoreOwner(const CoreOwner&) = delete;
    CoreOwner& operator=(const CoreOwner&) = delete;
    ~CoreOwner()
    {
        if (_core)
            _core.Take()->OwnerGone();
    }
    Core* Get() const noexcept { return _core.Get(); }
    Core& operator*() const noexcept { return *_core; }
    Core* operator->() const noexcept { return _core.Get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(_core); }
    template <class... Args>
    Core& GetOrCreate(Args&&... args)
    {
        if (!_core)
            _core = MakeRef<Core>(std::forward<Args>(args)...);
        return *_core;
    }
    const Ref<Core>& Shared() const noexcept { return _core; }

private:
    Ref<Core> _core;
};

} // namespace detail

// A stream that code pushes values into; each value goes to the observers subscribed at the
// moment. Destroying or disposing the subject lets its observers go without completion.
template <class T>
class Subject : public ObservableOperators<Subject<T>, T>, public IDisposable {
public:
    Subject() = default;

    void OnNext(const T& value)
    {
        if (_core)
            _core->Next(value);
    }
    void OnNext()
        requires std::same_as<T, Unit>
    {
        OnNext(Unit{});
    }
    void OnError(const std::exception_ptr& error) { Core().Fail(error); }
    void OnCompleted() { Core().Complete(); }
    // Lets the observers go silently; later values are ignored.
    void Dispose() override { Core().Detach(); }

    bool HasObservers() const { return _core && _core->HasObservers(); }
    bool IsStopped() const { return _core && _core->GetState() != detail::SubjectCore<T>::State::Active; }
    Observable<T> AsObservable() const { return Observable<T>(Ref<ISource<T>>(&Core())); }

private:
    detail::SubjectCore<T>& Core() const { return _core.GetOrCreate(); }

    mutable detail::CoreOwner<detail::SubjectCore<T>> _core;
};

// A subject that always has a value: a new observer receives the current one at once.
// After completion a new observer receives only the completion.
template <class T>
class BehaviorSubject : public ObservableOperators<BehaviorSubject<T>, T>, public IDisposable {
public:
    explicit BehaviorSubject(T initial) : _core(new detail::ReplayCore<T>(std::move(initial), false)) {}
    BehaviorSubject()
        requires std::default_initializable<T>
        : BehaviorSubject(T{})
    {
    }

    const T& Value() const { return *_core->Latest(); }
    void OnNext(const T& value) { _core->Push(value); }
    void OnError(const std::exception_ptr& error) { _core->Fail(error); }
    void OnCompleted() { _core->Complete(); }
    void Dispose() override { _core->Detach(); }

    bool HasObservers() const { return _core->HasObservers(); }
    Observable<T> AsObservable() const { return Observable<T>(Ref<ISource<T>>(_core.Get())); }

private:
    detail::CoreOwner<detail::ReplayCore<T>> _core;
};

// Replays its latest value, if it has one yet, to each new observer (a replay buffer of
// one), also after completion.
template <class T>
class ReplaySubject : public ObservableOperators<ReplaySubject<T>, T>, public IDisposable {
public:
    ReplaySubject() : _core(new detail::ReplayCore<T>(std::nullopt, true)) {}

    const std::optional<T>& Latest() const { return _core->Latest(); }
    void OnNext(const T& value) { _core->Push(value); }
    void OnError(const std::exception_ptr& error) { _core->Fail(error); }
    void OnCompleted() { _core->Complete(); }
    void Dispose() override { _core->Detach(); }

    bool HasObservers() const { return _core->HasObservers(); }
    Observable<T> AsObservable() const { return Observable<T>(Ref<ISource<T>>(_core.Get())); }

private:
    detail::CoreOwner<detail::ReplayCore<T>> _core;
};

} // namespace rx
