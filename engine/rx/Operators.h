/*
 * Operator calls become lazy sources: a call captures its source and arguments in a lambda, and a
 * later Subscribe runs that lambda to build fresh state for one subscription. Single-source
 * operators go through Connect, which creates a sink, subscribes it and then hands it its upstream
 * handle; values run down from source to observer while disposal runs up. Multi-source operators
 * share one counted state object among small per-source observers. A source may emit or end before
 * its Subscribe call returns, so subscription handles are kept only after checking that the
 * operator is still running. Flags and counters are plain members, so calls into one subscription
 * must not overlap across threads.
 */
#pragma once
// Implementation of the operators declared in Observable.h; include that header instead.
//
// Ownership: a source holds its observers; an operator's sink holds the sink below it (down
// the stream) for its whole life and the subscription to its source (up the stream) until it
// stops. Stopping (disposal, completion, error, detachment) lets go of the source, which
// breaks every reference cycle, and sets a flag so that nothing is forwarded afterwards.

#include "engine/rx/Observable.h"

#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace rx {

namespace detail {

// Adapts a callable to ISource. One instance serves every subscriber of the observable, so
// per-subscription state has to be created inside the callable.
template <class T, class F>
class FunctionSource final : public ISource<T> {
public:
    explicit FunctionSource(F subscribe) : _subscribe(std::move(subscribe)) {}
    Disposable Subscribe(const Ref<IObserver<T>>& observer) override { return _subscribe(observer); }

private:
    // Not const, so a mutable callable such as the one built by Create can be invoked; whatever it
    // changes in itself is seen by later subscriptions too.
    F _subscribe;
};

// T has to be named by the caller, since it cannot be deduced from the callable; F is deduced and
// stored decayed, by move or copy.
template <class T, class F>
Observable<T> MakeObservable(F&& subscribe)
{
    return Observable<T>(Ref<ISource<T>>(new FunctionSource<T, std::decay_t<F>>(std::forward<F>(subscribe))));
}

// One subscription of a single-source operator.
template <class TIn, class TOut>
class Sink : public IObserver<TIn>, public IDisposable {
public:
    explicit Sink(Ref<IObserver<TOut>> downstream) : _downstream(std::move(downstream)) {}

    // A sink that stopped while its source was still being subscribed (a source that emits
    // at once) lets go of the source as soon as it is known.
    void SetUpstream(Disposable upstream)
    {
        // With StartWith(7) followed by First(), the 7 arrives while First's sink has no handle
        // yet, so its Stop finds nothing to dispose. The handle that comes in afterwards has to be
        // disposed here, or the source would stay subscribed for a finished stream.
        if (_stopped)
            upstream.Dispose();
        else
            _upstream = std::move(upstream);
    }

    // Silent end: the downstream is not told, because disposal comes from its side.
    void Dispose() override { Stop(); }
    void OnError(const std::exception_ptr& error) override
    {
        // Stop comes first, so the source is let go before the downstream reacts, and its result
        // lets only the first terminal event through. A Dispose made from inside the downstream's
        // handler then finds the sink already stopped.
        if (Stop())
            _downstream->OnError(error);
    }
    void OnCompleted() override
    {
        if (Stop())
            _downstream->OnCompleted();
    }
    void OnDetached() override
    {
        if (Stop())
            _downstream->OnDetached();
    }

protected:
    // False when already stopped.
    bool Stop()
    {
        if (_stopped)
            return false;
        // Set before the disposal below, which may run foreign code that calls back into this
        // sink; such a nested call returns false above.
        _stopped = true;
        Disposable upstream = std::move(_upstream);
        upstream.Dispose();
        return true;
    }

    // Stop leaves this in place because the terminal handlers still call it after Stop has
    // returned.
    Ref<IObserver<TOut>> _downstream;
    Disposable _upstream;
    bool _stopped = false;
};

// Creates the sink for one subscription. The remaining arguments go to the sink's constructor,
// downstream observer first. The returned handle refers to the sink rather than to the upstream
// subscription, so disposing it both blocks further forwarding and releases the source.
template <class SinkType, class TIn, class... Args>
Disposable Connect(const Observable<TIn>& upstream, Args&&... args)
{
    Ref<SinkType> sink = MakeRef<SinkType>(std::forward<Args>(args)...);
    // The sink must be complete before this call, since the source may already push values through
    // it here. A null upstream returns an empty handle, and the sink then never hears anything.
    sink->SetUpstream(upstream.Subscribe(Ref<IObserver<TIn>>(sink)));
    return Disposable(sink);
}

template <class T, class F>
class WhereSink final : public Sink<T, T> {
public:
    WhereSink(Ref<IObserver<T>> downstream, F predicate) : Sink<T, T>(std::move(downstream)), _predicate(std::move(predicate)) {}
    void OnNext(const T& value) override
    {
        // The stop flag is tested first so that the predicate does not run for a stopped stream.
        // An exception from the predicate is not caught here: it goes to whoever raised the value,
        // is not turned into OnError, and does not stop this sink.
        if (!this->_stopped && _predicate(value))
            this->_downstream->OnNext(value);
    }

private:
    F _predicate;
};

template <class T, class U, class F>
class SelectSink final : public Sink<T, U> {
public:
    SelectSink(Ref<IObserver<U>> downstream, F selector) : Sink<T, U>(std::move(downstream)), _selector(std::move(selector)) {}
    void OnNext(const T& value) override
    {
        // The selected value is a temporary that lives only for this call, so an observer that
        // wants to keep it has to copy it.
        if (!this->_stopped)
            this->_downstream->OnNext(_selector(value));
    }

private:
    F _selector;
};

template <class T, class F>
class DoSink final : public Sink<T, T> {
public:
    DoSink(Ref<IObserver<T>> downstream, F action) : Sink<T, T>(std::move(downstream)), _action(std::move(action)) {}
    void OnNext(const T& value) override
    {
        if (this->_stopped)
            return;
        // Runs before the forward, so the side effect precedes anything the downstream does with
        // the value. Errors and completion bypass the action.
        _action(value);
        this->_downstream->OnNext(value);
    }

private:
    F _action;
};

template <class T>
class TakeSink final : public Sink<T, T> {
public:
    TakeSink(Ref<IObserver<T>> downstream, int count) : Sink<T, T>(std::move(downstream)), _remaining(count) {}
    void OnNext(const T& value) override
    {
        // Counted before forwarding, so a value raised from inside the forward is not taken
        // beyond the count.
        if (this->_stopped || _remaining <= 0)
            return;
        // Take(2) on a, b, c: a leaves 1 and is forwarded, b leaves 0 and is forwarded as the
        // last, and c never gets past the check above.
        const bool last = --_remaining == 0;
        this->_downstream->OnNext(value);
        // The downstream may have disposed this sink while handling the last value; Stop is then
        // false and no completion follows.
        if (last && this->Stop())
            this->_downstream->OnCompleted();
    }

private:
    // Starts above zero, because Take answers counts of 0 or less with Empty.
    int _remaining;
};

template <class T, class F>
class TakeWhileSink final : public Sink<T, T> {
public:
    TakeWhileSink(Ref<IObserver<T>> downstream, F predicate) : Sink<T, T>(std::move(downstream)), _predicate(std::move(predicate)) {}
    void OnNext(const T& value) override
    {
        if (this->_stopped)
            return;
        // The first value that fails is not forwarded; it ends the stream. With "less than 3" on
        // 1, 2, 3, 1 the result is 1, 2, then completion.
        if (_predicate(value))
            this->_downstream->OnNext(value);
        else if (this->Stop())
            this->_downstream->OnCompleted();
    }

private:
    F _predicate;
};

template <class T>
class SkipSink final : public Sink<T, T> {
public:
    SkipSink(Ref<IObserver<T>> downstream, int count) : Sink<T, T>(std::move(downstream)), _remaining(count) {}
    void OnNext(const T& value) override
    {
        if (this->_stopped)
            return;
        // Skip(2) on 5, 6, 7 forwards only 7. A source that completes within the skipped part
        // completes the result without a value, through the base class.
        if (_remaining > 0) {
            --_remaining;
            return;
        }
        this->_downstream->OnNext(value);
    }

private:
    int _remaining;
};

template <class T, class F>
class SkipWhileSink final : public Sink<T, T> {
public:
    SkipWhileSink(Ref<IObserver<T>> downstream, F predicate) : Sink<T, T>(std::move(downstream)), _predicate(std::move(predicate)) {}
    void OnNext(const T& value) override
    {
        if (this->_stopped)
            return;
        // The predicate is consulted only until it first fails, and the failing value itself is
        // forwarded. With "less than 3" on 1, 3, 2 the result is 3, 2.
        if (_skipping) {
            if (_predicate(value))
                return;
            _skipping = false;
        }
        this->_downstream->OnNext(value);
    }

private:
    F _predicate;
    bool _skipping = true;
};

// Types without a usable == count as always different, so DistinctUntilChanged forwards everything
// for them. The same happens with repeated floating-point NaN values, which do not compare equal
// to themselves.
template <class T>
bool ValuesEqual(const T& a, const T& b)
{
    if constexpr (std::equality_comparable<T>)
        return a == b;
    else
        return false;
}

template <class T>
class DistinctSink final : public Sink<T, T> {
public:
    using Sink<T, T>::Sink;
    void OnNext(const T& value) override
    {
        // Compares with the previous value only, not with everything seen: 1, 1, 2, 1 gives 1, 2,
        // 1. The first value passes because _last is still empty.
        if (this->_stopped || (_last && ValuesEqual(*_last, value)))
            return;
        // Stored before forwarding, so a value raised from inside the forward is compared with
        // this one and not with its predecessor.
        _last = value;
        this->_downstream->OnNext(value);
    }

private:
    // Empty means that nothing has been seen yet, which keeps a first value equal to T's default
    // from being swallowed.
    std::optional<T> _last;
};

template <class T>
class PairwiseSink final : public Sink<T, Pair<T>> {
public:
    using Sink<T, Pair<T>>::Sink;
    void OnNext(const T& value) override
    {
        if (this->_stopped)
            return;
        // The first value only primes the state: 1, 2, 3 gives (1, 2) and (2, 3), and a stream of
        // one value gives no pair.
        if (!_previous) {
            _previous = value;
            return;
        }
        Pair<T> pair{std::move(*_previous), value};
        // Replaces the moved-from value before forwarding, so a value raised from inside the
        // forward pairs with this one. The pair being forwarded is a local and is not disturbed by
        // that.
        _previous = value;
        this->_downstream->OnNext(pair);
    }

private:
    std::optional<T> _previous;
};

// Forwards to the downstream unchanged; the sink of operators that only add a rule at
// subscription or completion time.
template <class T>
class ForwardSink : public Sink<T, T> {
public:
    using Sink<T, T>::Sink;
    void OnNext(const T& value) override
    {
        if (!this->_stopped)
            this->_downstream->OnNext(value);
    }
};

template <class T>
class FirstSink final : public Sink<T, T> {
public:
    using Sink<T, T>::Sink;
    void OnNext(const T& value) override
    {
        if (this->_stopped || _taken)
            return;
        // The sink is not stopped until the forward below returns, so _stopped alone would let a
        // value raised from inside that forward through. This flag closes the gap.
        _taken = true;
        this->_downstream->OnNext(value);
        // False when the downstream disposed the sink while handling the value; completion is then
        // left out.
        if (this->Stop())
            this->_downstream->OnCompleted();
    }

private:
    bool _taken = false;
};

// The observer handed to a Create subscribe function: it enforces the stream's rules and
// runs the function's own disposable when the stream ends.
template <class T>
class CreateSink final : public ForwardSink<T> {
public:
    using ForwardSink<T>::ForwardSink;
};

// State shared by the sources of a multi-source operator; the operator finishes once, when
// the operator's rule says so. A source that went away (detached) counts as ended; the
// downstream is then told OnCompleted if any source really completed, else OnDetached.
class MultiSourceState : public RefCounted, public IDisposable {
public:
    void Dispose() override { Stop(); }

protected:
    bool Stop()
    {
        if (_stopped)
            return false;
        _stopped = true;
        // Moving the vector into a local empties the member before any disposal runs, so code
        // re-entered from a Dispose cannot touch the list being walked.
        std::vector<Disposable> subscriptions = std::move(_subscriptions);
        for (Disposable& d : subscriptions)
            d.Dispose();
        return true;
    }
    // Subscribes `state` (the derived operator) to each source; a null source has ended.
    template <class State, class T>
    void StartList(State& state, const std::vector<Observable<T>>& sources);
    // Keeps the subscription to source `index` unless the operator stopped meanwhile.
    void Keep(std::size_t index, Disposable d)
    {
        // This check also guards the index: Stop empties the vector, so assigning to a slot
        // afterwards would be out of range. It is reached when a source ends the operator from
        // inside its own Subscribe call.
        if (_stopped)
            d.Dispose();
        else
            _subscriptions[index] = std::move(d);
    }

    // One slot per source, sized by the derived constructors because Keep assigns by index. A
    // source that ended keeps its slot until the whole operator stops.
    std::vector<Disposable> _subscriptions;
    bool _stopped = false;
    // Set by a real completion only, never by a detached or null source; it decides between
    // OnCompleted and OnDetached at the end.
    bool _anyCompleted = false;
};

// Observer of source `Index` of a multi-source operator.
template <class State, class T, std::size_t Index>
class IndexedObserver final : public IObserver<T> {
public:
    // The observer keeps the state alive for as long as a source holds it, while the state holds
    // the subscription to that source. That cycle ends when Stop empties the subscription list.
    explicit IndexedObserver(Ref<State> state) : _state(std::move(state)) {}
    void OnNext(const T& value) override { _state->template NextAt<Index>(value); }
    void OnError(const std::exception_ptr& error) override { _state->Error(error); }
    // The argument tells whether the source was detached: false for a real completion, true when
    // it went away.
    void OnCompleted() override { _state->template EndAt<Index>(false); }
    void OnDetached() override { _state->template EndAt<Index>(true); }

private:
    Ref<State> _state;
};

template <class R, class F, class... Ts>
class CombineLatestState final : public MultiSourceState {
public:
    static constexpr std::size_t Count = sizeof...(Ts);

    CombineLatestState(Ref<IObserver<R>> downstream, F combiner)
        : _downstream(std::move(downstream)), _combiner(std::move(combiner))
    {
        _subscriptions.resize(Count);
    }

    void Start(const std::tuple<Observable<Ts>...>& sources)
    {
        StartEach(sources, std::index_sequence_for<Ts...>{});
    }

    template <std::size_t I>
    void NextAt(const std::tuple_element_t<I, std::tuple<Ts...>>& value)
    {
        if (_stopped)
            return;
        auto& slot = std::get<I>(_values);
        // _ready counts sources that have produced at least once, so only the first value of a
        // source raises it.
        if (!slot)
            ++_ready;
        slot = value;
        // With two sources, 1 and then 2 from the first emit nothing; 10 from the second then
        // emits combiner(2, 10). The earlier 1 is lost, as only the latest value is held.
        if (_ready == Count) {
            // Every slot is filled at this point, so dereferencing the optionals is valid. The
            // result goes into a local, so a newer value arriving during the forward does not
            // change what is being delivered.
            R combined = std::apply([this](const auto&... v) { return _combiner(*v...); }, _values);
            _downstream->OnNext(combined);
        }
    }
    template <std::size_t I>
    void EndAt(bool detached)
    {
        if (_stopped)
            return;
        _anyCompleted = _anyCompleted || !detached;
        ++_ended;
        // A source that ends without a value makes a full combination impossible, so the operator
        // finishes at once even if others still run. A source that ends after producing leaves its
        // last value in use: with two sources, _ended becomes 1 and the other keeps emitting
        // combinations.
        if (_ended == Count || !std::get<I>(_values))
            Finish();
    }
    void Error(const std::exception_ptr& error)
    {
        if (Stop())
            _downstream->OnError(error);
    }

private:
    // The comma fold runs left to right, so sources are subscribed in argument order, and what an
    // earlier one emits at once arrives before the next is subscribed.
    template <std::size_t... I>
    void StartEach(const std::tuple<Observable<Ts>...>& sources, std::index_sequence<I...>)
    {
        (StartAt<I>(std::get<I>(sources)), ...);
    }
    template <std::size_t I, class T>
    void StartAt(const Observable<T>& source)
    {
        // An earlier source may have ended the operator while being subscribed; the remaining ones
        // are then never touched.
        if (_stopped)
            return;
        if (source.IsNull()) {
            // A null source has no value, so this finishes the operator immediately. The
            // downstream gets OnDetached unless an earlier source really completed.
            EndAt<I>(true);
            return;
        }
        // Making a Ref from this relies on the state already being owned by one; CombineLatestOf
        // holds it for the whole of Start.
        Keep(I, source.Subscribe(Ref<IObserver<T>>(new IndexedObserver<CombineLatestState, T, I>(Ref<CombineLatestState>(this)))));
    }
    void Finish()
    {
        if (!Stop())
            return;
        if (_anyCompleted)
            _downstream->OnCompleted();
        else
            _downstream->OnDetached();
    }

    Ref<IObserver<R>> _downstream;
    F _combiner;
    // An empty optional marks a source that has not produced yet. EndAt relies on this as well as
    // NextAt.
    std::tuple<std::optional<Ts>...> _values;
    std::size_t _ready = 0;
    std::size_t _ended = 0;
};

template <class F, class... Ts>
auto CombineLatestOf(F combiner, const Observable<Ts>&... sources)
{
    using R = std::decay_t<std::invoke_result_t<F&, const Ts&...>>;
    // The lambda is not mutable, so the captured combiner is copied into each state. A combiner
    // with its own state therefore starts afresh for each subscriber.
    return MakeObservable<R>([combiner = std::move(combiner), sources = std::make_tuple(sources...)](const Ref<IObserver<R>>& observer) {
        Ref<CombineLatestState<R, F, Ts...>> state = MakeRef<CombineLatestState<R, F, Ts...>>(observer, combiner);
        state->Start(sources);
        return Disposable(state);
    });
}

// Sources of one type, indexed at run time: Merge and CombineLatest over a list.
template <class T>
class MergeState final : public MultiSourceState {
public:
    MergeState(Ref<IObserver<T>> downstream, std::size_t count) : _downstream(std::move(downstream)), _active(count)
    {
        _subscriptions.resize(count);
    }
    void Start(const std::vector<Observable<T>>& sources);
    // The index is unused here, but RuntimeIndexedObserver calls all list states through the same
    // signature. Values are forwarded in the order in which they arrive.
    void NextAt(std::size_t, const T& value)
    {
        if (!_stopped)
            _downstream->OnNext(value);
    }
    void EndAt(std::size_t, bool detached)
    {
        if (_stopped)
            return;
        _anyCompleted = _anyCompleted || !detached;
        // Counts down from the number of sources, with null ones included in that number. With
        // three sources the first two ends only lower it to 2 and 1, and the third stops the
        // operator.
        if (--_active == 0 && Stop()) {
            if (_anyCompleted)
                _downstream->OnCompleted();
            else
                _downstream->OnDetached();
        }
    }
    void Error(const std::exception_ptr& error)
    {
        // An error from one source ends the whole merge and disposes the others.
        if (Stop())
            _downstream->OnError(error);
    }

private:
    Ref<IObserver<T>> _downstream;
    std::size_t _active;
};

template <class T>
class CombineListState final : public MultiSourceState {
public:
    CombineListState(Ref<IObserver<std::vector<T>>> downstream, std::size_t count)
        : _downstream(std::move(downstream)), _values(count)
    {
        _subscriptions.resize(count);
    }
    void Start(const std::vector<Observable<T>>& sources);
    void NextAt(std::size_t index, const T& value)
    {
        if (_stopped)
            return;
        if (!_values[index])
            ++_ready;
        _values[index] = value;
        if (_ready == _values.size()) {
            // A fresh vector is built for each emission, so every event copies one value per
            // source. In return, nested updates to _values cannot alter the list being delivered.
            std::vector<T> latest;
            latest.reserve(_values.size());
            for (const std::optional<T>& v : _values)
                latest.push_back(*v);
            _downstream->OnNext(latest);
        }
    }
    void EndAt(std::size_t index, bool detached)
    {
        if (_stopped)
            return;
        _anyCompleted = _anyCompleted || !detached;
        // The increment stands on the left of the || so that it runs on each end. Stop is called
        // only when all sources have ended or this one never produced a value.
        if ((++_ended == _values.size() || !_values[index]) && Stop()) {
            if (_anyCompleted)
                _downstream->OnCompleted();
            else
                _downstream->OnDetached();
        }
    }
    void Error(const std::exception_ptr& error)
    {
        if (Stop())
            _downstream->OnError(error);
    }

private:
    Ref<IObserver<std::vector<T>>> _downstream;
    std::vector<std::optional<T>> _values;
    std::size_t _ready = 0;
    std::size_t _ended = 0;
};

// Counterpart of IndexedObserver for lists, whose length is known only at run time, so the index
// is a member. State has to offer NextAt, EndAt and Error.
template <class State, class T>
class RuntimeIndexedObserver final : public IObserver<T> {
public:
    RuntimeIndexedObserver(Ref<State> state, std::size_t index) : _state(std::move(state)), _index(index) {}
    void OnNext(const T& value) override { _state->NextAt(_index, value); }
    void OnError(const std::exception_ptr& error) override { _state->Error(error); }
    void OnCompleted() override { _state->EndAt(_index, false); }
    void OnDetached() override { _state->EndAt(_index, true); }

private:
    Ref<State> _state;
    std::size_t _index;
};

template <class State, class T>
void MultiSourceState::StartList(State& state, const std::vector<Observable<T>>& sources)
{
    // _stopped is read again on each round, because a source that emits or ends at once can finish
    // the operator while the list is still being subscribed.
    for (std::size_t i = 0; i < sources.size() && !_stopped; ++i) {
        // A null source has to be reported as ended, or the count would never be reached. Merging
        // two null sources takes _active from 2 to 0 and gives OnDetached.
        if (sources[i].IsNull())
            state.EndAt(i, true);
        else
            Keep(i, sources[i].Subscribe(Ref<IObserver<T>>(new RuntimeIndexedObserver<State, T>(Ref<State>(&state), i))));
    }
}

template <class T>
void MergeState<T>::Start(const std::vector<Observable<T>>& sources)
{
    // Without sources nothing would ever call EndAt, so completion has to be sent from here.
    if (sources.empty()) {
        if (Stop())
            _downstream->OnCompleted();
        return;
    }
    StartList(*this, sources);
}

template <class T>
void CombineListState<T>::Start(const std::vector<Observable<T>>& sources)
{
    // An empty list completes without emitting an empty vector, since emission happens only in
    // NextAt.
    if (sources.empty()) {
        if (Stop())
            _downstream->OnCompleted();
        return;
    }
    StartList(*this, sources);
}

// Follows one inner stream at a time. Each outer value gets a new generation number, and an inner
// observer carrying an older number is ignored, even if its source still calls it. The result ends
// when the outer stream is done and no inner one is active.
template <class U>
class SwitchState final : public IObserver<Observable<U>>, public IDisposable {
public:
    explicit SwitchState(Ref<IObserver<U>> downstream) : _downstream(std::move(downstream)) {}

    void SetOuter(Disposable outer)
    {
        if (_stopped)
            outer.Dispose();
        else
            _outer = std::move(outer);
    }

    void OnNext(const Observable<U>& inner) override
    {
        if (_stopped)
            return;
        // Raised before the previous inner is disposed, so anything that stream still emits during
        // its disposal is already out of date.
        const std::uint64_t generation = ++_generation;
        Disposable previous = std::move(_inner);
        _innerActive = false;
        previous.Dispose();
        // Disposing the previous inner may run code that stops this operator or pushes a newer
        // inner stream. If this call has generation 3 and a nested one made it 4, the stream at
        // hand is stale and must not be subscribed.
        if (_stopped || generation != _generation)
            return;
        if (inner.IsNull()) {
            if (_outerDone && Stop())
                _downstream->OnCompleted();
            return;
        }
        // Set before subscribing, because an inner stream may end inside Subscribe and InnerEnded
        // then clears it. Set afterwards, it would mark a finished stream as active and hold back
        // the completion of the result.
        _innerActive = true;
        Disposable d = inner.Subscribe(Ref<IObserver<U>>(new Inner(Ref<SwitchState>(this), generation)));
        // During Subscribe the operator may have stopped, a newer inner may have taken over, or
        // this inner may have ended already. In each case the handle must not go into _inner,
        // where it could overwrite that of the newer stream.
        if (_stopped || generation != _generation || !_innerActive)
            d.Dispose();
        else
            _inner = std::move(d);
    }
    void OnError(const std::exception_ptr& error) override
    {
        if (Stop())
            _downstream->OnError(error);
    }
    // The outer stream ending (or going away) ends the result once the current inner ends.
    void OnCompleted() override
    {
        if (_stopped)
            return;
        _outerDone = true;
        Disposable outer = std::move(_outer);
        outer.Dispose();
        // With an inner stream still active nothing is sent yet; InnerEnded then sees _outerDone
        // and completes the result.
        if (!_innerActive && Stop())
            _downstream->OnCompleted();
    }
    // A detached outer stream therefore reaches the downstream as a completion, unlike in the
    // other operators.
    void OnDetached() override { OnCompleted(); }
    void Dispose() override { Stop(); }

private:
    class Inner final : public IObserver<U> {
    public:
        Inner(Ref<SwitchState> state, std::uint64_t generation) : _state(std::move(state)), _generation(generation) {}
        void OnNext(const U& value) override
        {
            if (_state->IsCurrent(_generation))
                _state->_downstream->OnNext(value);
        }
        void OnError(const std::exception_ptr& error) override
        {
            // An error of the current inner stream ends the whole result, outer subscription
            // included; one from a replaced stream is dropped.
            if (_state->IsCurrent(_generation))
                _state->OnError(error);
        }
        void OnCompleted() override
        {
            if (_state->IsCurrent(_generation))
                _state->InnerEnded();
        }
        // An inner stream whose source went away just ends; the next one is still followed.
        void OnDetached() override { OnCompleted(); }

    private:
        Ref<SwitchState> _state;
        std::uint64_t _generation;
    };

    bool IsCurrent(std::uint64_t generation) const { return !_stopped && generation == _generation; }
    void InnerEnded()
    {
        _innerActive = false;
        Disposable inner = std::move(_inner);
        inner.Dispose();
        // While the outer stream is running, the end of an inner one is not passed on; the
        // operator waits for the next inner stream.
        if (_outerDone && Stop())
            _downstream->OnCompleted();
    }
    bool Stop()
    {
        if (_stopped)
            return false;
        _stopped = true;
        // Both handles leave the members before either is disposed, so code re-entered from the
        // first disposal finds neither in place.
        Disposable outer = std::move(_outer);
        Disposable inner = std::move(_inner);
        outer.Dispose();
        inner.Dispose();
        return true;
    }

    Ref<IObserver<U>> _downstream;
    Disposable _outer;
    Disposable _inner;
    std::uint64_t _generation = 0;
    bool _innerActive = false;
    bool _outerDone = false;
    bool _stopped = false;
};

} // namespace detail

// ---- Subscribe -------------------------------------------------------------------------

template <class Derived, class T>
Disposable ObservableOperators<Derived, T>::Subscribe(const Ref<IObserver<T>>& observer) const
{
    // The local copy holds a reference to the source, which keeps it alive for the call even if
    // the object Subscribe was called on goes away meanwhile.
    Observable<T> self = Self();
    // A null stream or observer yields an empty handle, and the observer gets no completion
    // either.
    if (self.IsNull() || !observer)
        return {};
    return self.Source()->Subscribe(observer);
}

template <class Derived, class T>
template <detail::NextCallback<T> FNext>
Disposable ObservableOperators<Derived, T>::Subscribe(FNext&& onNext) const
{
    return Subscribe(detail::MakeObserver<T>(std::forward<FNext>(onNext), detail::RethrowError{}, detail::NoAction{}));
}

template <class Derived, class T>
template <detail::NextCallback<T> FNext, class FOther>
    requires detail::ErrorCallback<FOther> || detail::CompletedCallback<FOther>
Disposable ObservableOperators<Derived, T>::Subscribe(FNext&& onNext, FOther&& other) const
{
    // The error test comes first, so a callable that accepts both an exception_ptr and no
    // arguments, such as a variadic generic lambda, is taken as the error callback.
    if constexpr (detail::ErrorCallback<FOther>)
        return Subscribe(detail::MakeObserver<T>(std::forward<FNext>(onNext), std::forward<FOther>(other), detail::NoAction{}));
    else
        return Subscribe(detail::MakeObserver<T>(std::forward<FNext>(onNext), detail::RethrowError{}, std::forward<FOther>(other)));
}

template <class Derived, class T>
template <detail::NextCallback<T> FNext, detail::ErrorCallback FError, detail::CompletedCallback FCompleted>
Disposable ObservableOperators<Derived, T>::Subscribe(FNext&& onNext, FError&& onError, FCompleted&& onCompleted) const
{
    return Subscribe(detail::MakeObserver<T>(std::forward<FNext>(onNext), std::forward<FError>(onError),
        std::forward<FCompleted>(onCompleted)));
}

// ---- Single-source operators -------------------------------------------------------------

template <class Derived, class T>
template <class F>
Observable<T> ObservableOperators<Derived, T>::Where(F predicate) const
{
    // The lambda holds its own handle to the source, so the result does not depend on the lifetime
    // of the object Where was called on. The captured predicate is const here and is copied into
    // each sink, so a stateful one starts afresh per subscription.
    return detail::MakeObservable<T>([source = Self(), predicate = std::move(predicate)](const Ref<IObserver<T>>& observer) {
        return detail::Connect<detail::WhereSink<T, F>>(source, observer, predicate);
    });
}

template <class Derived, class T>
template <class F>
Observable<SelectResult<F, T>> ObservableOperators<Derived, T>::Select(F selector) const
{
    using U = SelectResult<F, T>;
    // U is decayed, so a selector returning a reference still gives a stream of values.
    return detail::MakeObservable<U>([source = Self(), selector = std::move(selector)](const Ref<IObserver<U>>& observer) {
        return detail::Connect<detail::SelectSink<T, U, F>>(source, observer, selector);
    });
}

template <class Derived, class T>
template <class F>
Observable<T> ObservableOperators<Derived, T>::Do(F action) const
{
    return detail::MakeObservable<T>([source = Self(), action = std::move(action)](const Ref<IObserver<T>>& observer) {
        return detail::Connect<detail::DoSink<T, F>>(source, observer, action);
    });
}

template <class Derived, class T>
Observable<Unit> ObservableOperators<Derived, T>::AsUnitObservable() const
{
    return Select([](const T&) { return Unit{}; });
}

template <class Derived, class T>
Observable<T> ObservableOperators<Derived, T>::First() const
{
    return detail::MakeObservable<T>([source = Self()](const Ref<IObserver<T>>& observer) {
        return detail::Connect<detail::FirstSink<T>>(source, observer);
    });
}

template <class Derived, class T>
template <class F>
Observable<T> ObservableOperators<Derived, T>::First(F predicate) const
{
    return Where(std::move(predicate)).First();
}

template <class Derived, class T>
Observable<T> ObservableOperators<Derived, T>::Skip(int count) const
{
    // Nothing to skip, so the source itself is returned without an extra sink; it compares equal
    // to the original observable.
    if (count <= 0)
        return Self();
    return detail::MakeObservable<T>([source = Self(), count](const Ref<IObserver<T>>& observer) {
        return detail::Connect<detail::SkipSink<T>>(source, observer, count);
    });
}

template <class Derived, class T>
template <class F>
Observable<T> ObservableOperators<Derived, T>::SkipWhile(F predicate) const
{
    return detail::MakeObservable<T>([source = Self(), predicate = std::move(predicate)](const Ref<IObserver<T>>& observer) {
        return detail::Connect<detail::SkipWhileSink<T, F>>(source, observer, predicate);
    });
}

template <class Derived, class T>
Observable<T> ObservableOperators<Derived, T>::Take(int count) const
{
    if (count <= 0)
        return Empty<T>();
    return detail::MakeObservable<T>([source = Self(), count](const Ref<IObserver<T>>& observer) {
        return detail::Connect<detail::TakeSink<T>>(source, observer, count);
    });
}

template <class Derived, class T>
template <class F>
Observable<T> ObservableOperators<Derived, T>::TakeWhile(F predicate) const
{
    return detail::MakeObservable<T>([source = Self(), predicate = std::move(predicate)](const Ref<IObserver<T>>& observer) {
        return detail::Connect<detail::TakeWhileSink<T, F>>(source, observer, predicate);
    });
}

template <class Derived, class T>
Observable<T> ObservableOperators<Derived, T>::DistinctUntilChanged() const
{
    return detail::MakeObservable<T>([source = Self()](const Ref<IObserver<T>>& observer) {
        return detail::Connect<detail::DistinctSink<T>>(source, observer);
    });
}

template <class Derived, class T>
Observable<Pair<T>> ObservableOperators<Derived, T>::Pairwise() const
{
    return detail::MakeObservable<Pair<T>>([source = Self()](const Ref<IObserver<Pair<T>>>& observer) {
        return detail::Connect<detail::PairwiseSink<T>>(source, observer);
    });
}

template <class Derived, class T>
Observable<T> ObservableOperators<Derived, T>::StartWith(T value) const
{
    return detail::MakeObservable<T>([source = Self(), value = std::move(value)](const Ref<IObserver<T>>& observer) {
        Ref<detail::ForwardSink<T>> sink = MakeRef<detail::ForwardSink<T>>(observer);
        // Sent before the source is subscribed, so it precedes even values the source emits at
        // once. If the downstream ends on this value, the source is still subscribed below, and
        // the downstream's SetUpstream disposes the returned handle straight away.
        sink->OnNext(value);
        sink->SetUpstream(source.Subscribe(Ref<IObserver<T>>(sink)));
        return Disposable(sink);
    });
}

// ---- Combination -------------------------------------------------------------------------

template <class Derived, class T>
template <ObservableLike Other, class F>
auto ObservableOperators<Derived, T>::CombineLatest(const Other& other, F combiner) const
    -> Observable<std::decay_t<std::invoke_result_t<F&, const T&, const ObservableValueOf<Other>&>>>
{
    return detail::CombineLatestOf(std::move(combiner), Self(), other.AsObservable());
}

template <class Derived, class T>
template <ObservableLike... Others>
Observable<T> ObservableOperators<Derived, T>::Merge(const Others&... others) const
{
    // The rx:: prefix is needed because the member of the same name hides the free function. This
    // stream comes first and is subscribed first.
    return rx::Merge(std::vector<Observable<T>>{Self(), Observable<T>(others.AsObservable())...});
}

template <class Derived, class T>
auto ObservableOperators<Derived, T>::Switch() const
    requires ObservableLike<T>
{
    using U = ObservableValueOf<T>;
    Observable<Observable<U>> outer;
    // Inner values that are not plain observables, such as subjects or reactive properties, are
    // first mapped through AsObservable, so SwitchState deals with a single type.
    if constexpr (std::is_same_v<T, Observable<U>>)
        outer = Self();
    else
        outer = Select([](const T& inner) { return inner.AsObservable(); });
    return detail::MakeObservable<U>([outer](const Ref<IObserver<U>>& observer) {
        Ref<detail::SwitchState<U>> state = MakeRef<detail::SwitchState<U>>(observer);
        state->SetOuter(outer.Subscribe(Ref<IObserver<Observable<U>>>(state)));
        return Disposable(state);
    });
}

template <ObservableLike A, ObservableLike B, class F>
auto CombineLatest(const A& a, const B& b, F combiner)
{
    return detail::CombineLatestOf(std::move(combiner), a.AsObservable(), b.AsObservable());
}

template <ObservableLike A, ObservableLike B, ObservableLike C, class F>
auto CombineLatest(const A& a, const B& b, const C& c, F combiner)
{
    return detail::CombineLatestOf(std::move(combiner), a.AsObservable(), b.AsObservable(), c.AsObservable());
}

template <ObservableLike A, ObservableLike B, ObservableLike C, ObservableLike D, class F>
auto CombineLatest(const A& a, const B& b, const C& c, const D& d, F combiner)
{
    return detail::CombineLatestOf(std::move(combiner), a.AsObservable(), b.AsObservable(), c.AsObservable(), d.AsObservable());
}

template <class T>
Observable<std::vector<T>> CombineLatest(std::vector<Observable<T>> sources)
{
    using R = std::vector<T>;
    return detail::MakeObservable<R>([sources = std::move(sources)](const Ref<IObserver<R>>& observer) {
        // Sized from the list so that each source has its slot before Start subscribes. The local
        // reference keeps the state alive even when it finishes inside Start.
        Ref<detail::CombineListState<T>> state = MakeRef<detail::CombineListState<T>>(observer, sources.size());
        state->Start(sources);
        return Disposable(state);
    });
}

template <ObservableLike A, ObservableLike... Rest>
Observable<ObservableValueOf<A>> Merge(const A& first, const Rest&... rest)
{
    using T = ObservableValueOf<A>;
    return Merge(std::vector<Observable<T>>{first.AsObservable(), Observable<T>(rest.AsObservable())...});
}

template <class T>
Observable<T> Merge(std::vector<Observable<T>> sources)
{
    return detail::MakeObservable<T>([sources = std::move(sources)](const Ref<IObserver<T>>& observer) {
        Ref<detail::MergeState<T>> state = MakeRef<detail::MergeState<T>>(observer, sources.size());
        state->Start(sources);
        return Disposable(state);
    });
}

// ---- Factories ---------------------------------------------------------------------------

template <class T, class F>
Observable<T> Create(F subscribe)
{
    // Mutable so that a function with a non-const call operator is accepted. Unlike the predicates
    // of the operators, it is not copied per subscription, so state kept in its captures carries
    // over from one subscriber to the next.
    return detail::MakeObservable<T>([subscribe = std::move(subscribe)](const Ref<IObserver<T>>& observer) mutable {
        Ref<detail::CreateSink<T>> sink = MakeRef<detail::CreateSink<T>>(observer);
        const Ref<IObserver<T>> guarded(sink);
        // A function returning nothing leaves the sink without an upstream handle; stopping then
        // only blocks further forwarding.
        if constexpr (std::is_void_v<std::invoke_result_t<F&, const Ref<IObserver<T>>&>>) {
            subscribe(guarded);
        } else {
            // If the function already completed the observer, SetUpstream disposes the returned
            // handle at once, so its cleanup still runs.
            sink->SetUpstream(Disposable(subscribe(guarded)));
        }
        return Disposable(sink);
    });
}

template <class T>
Observable<std::decay_t<T>> Return(T&& value)
{
    using V = std::decay_t<T>;
    return detail::MakeObservable<V>([value = V(std::forward<T>(value))](const Ref<IObserver<V>>& observer) {
        // Both calls happen inside Subscribe, before the caller has a handle. There is nothing
        // left to cancel afterwards, hence the empty Disposable.
        observer->OnNext(value);
        observer->OnCompleted();
        return Disposable();
    });
}

template <class T>
Observable<T> Empty()
{
    return detail::MakeObservable<T>([](const Ref<IObserver<T>>& observer) {
        observer->OnCompleted();
        return Disposable();
    });
}

template <class T>
Observable<T> Never()
{
    // The observer is neither called nor kept, so the subscription holds nothing and its handle is
    // empty.
    return detail::MakeObservable<T>([](const Ref<IObserver<T>>&) { return Disposable(); });
}

} // namespace rx
