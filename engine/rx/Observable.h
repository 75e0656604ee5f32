#pragma once
// Observable<T>: a cheap value handle to a shared stream source, and the operators that
// every stream-like type (observables, subjects, reactive properties) offers.

#include "engine/rx/Disposable.h"
#include "engine/rx/Observer.h"

#include <cstdint>
#include <type_traits>

namespace rx {

template <class T>
class Observable;

// The shared source behind an Observable. Subscribe attaches the observer and returns the
// handle that detaches it.
template <class T>
class ISource : public RefCounted {
public:
    virtual Disposable Subscribe(const Ref<IObserver<T>>& observer) = 0;
};

// Consecutive values of a stream (Pairwise).
template <class T>
struct Pair {
    T Previous;
    T Current;
    friend bool operator==(const Pair&, const Pair&) = default;
};

// Anything with AsObservable(): observables, subjects, reactive properties.
template <class X>
concept ObservableLike = requires(const X& x) { typename std::decay_t<decltype(x.AsObservable())>::ValueType; };

template <ObservableLike X>
using ObservableValueOf = typename std::decay_t<decltype(std::declval<const X&>().AsObservable())>::ValueType;

template <class F, class T>
using SelectResult = std::decay_t<std::invoke_result_t<F&, const T&>>;

// The operators, written once for every stream-like type. `Derived` supplies AsObservable().
template <class Derived, class T>
class ObservableOperators {
public:
    // Subscribing. The returned handle detaches the observer; dropping it does not. Without
    // an error callback an error is rethrown to whoever raised it.
    Disposable Subscribe(const Ref<IObserver<T>>& observer) const;
    template <detail::NextCallback<T> FNext>
    Disposable Subscribe(FNext&& onNext) const;
    // The second callback is the error callback when it takes an exception_ptr, else the
    // completion callback.
    template <detail::NextCallback<T> FNext, class FOther>
        requires detail::ErrorCallback<FOther> || detail::CompletedCallback<FOther>
    Disposable Subscribe(FNext&& onNext, FOther&& onErrorOrCompleted) const;
    template <detail::NextCallback<T> FNext, detail::ErrorCallback FError, detail::CompletedCallback FCompleted>
    Disposable Subscribe(FNext&& onNext, FError&& onError, FCompleted&& onCompleted) const;

    // Filtering and projection.
    template <class F>
    Observable<T> Where(F predicate) const;
    template <class F>
    Observable<SelectResult<F, T>> Select(F selector) const;
    template <class F>
    Observable<T> Do(F action) const;
    Observable<Unit> AsUnitObservable() const;

    // The first value, then completion. Completes without a value when the source completes
    // first (no error: a stream that ends early is not a failure here).
    Observable<T> First() const;
    template <class F>
    Observable<T> First(F predicate) const;
    Observable<T> Skip(int count) const;
    template <class F>
    Observable<T> SkipWhile(F predicate) const;
    // Take(0) completes at once without subscribing to the source.
    Observable<T> Take(int count) const;
    template <class F>
    Observable<T> TakeWhile(F predicate) const;
    Observable<T> DistinctUntilChanged() const;
    // From the second value on: (previous, current).
    Observable<Pair<T>> Pairwise() const;
    // Emits `value` to each new subscriber before the source's values.
    Observable<T> StartWith(T value) const;

    // Combination.
    template <ObservableLike Other, class F>
    auto CombineLatest(const Other& other, F combiner) const
        -> Observable<std::decay_t<std::invoke_result_t<F&, const T&, const ObservableValueOf<Other>&>>>;
    template <ObservableLike... Others>
    Observable<T> Merge(const Others&... others) const;
    // For a stream of streams: follows the newest inner stream, dropping the previous one.
    // A null inner stream just drops the previous one.
    auto Switch() const
        requires ObservableLike<T>;

private:
    Observable<T> Self() const { return static_cast<const Derived&>(*this).AsObservable(); }
};

template <class T>
class Observable : public ObservableOperators<Observable<T>, T> {
public:
    using ValueType = T;

    // A null observable: subscribing to it does nothing.
    Observable() noexcept = default;
    explicit Observable(Ref<ISource<T>> source) noexcept : _source(std::move(source)) {}

    Observable AsObservable() const noexcept { return *this; }
    const Ref<ISource<T>>& Source() const noexcept { return _source; }
    bool IsNull() const noexcept { return !_source; }
    explicit operator bool() const noexcept { return static_cast<bool>(_source); }
    friend bool operator==(const Observable& a, const Observable& b) noexcept { return a._source == b._source; }

private:
    Ref<ISource<T>> _source;
};

// Builds an observable from a subscribe function `Disposable(const Ref<IObserver<T>>&)` (or
// one returning nothing). The observer handed to it keeps the stream's rules: nothing after
// completion, error or disposal, and the returned disposable runs when the stream ends.
template <class T, class F>
Observable<T> Create(F subscribe);
// One value, then completion.
template <class T>
Observable<std::decay_t<T>> Return(T&& value);
template <class T>
Observable<T> Empty();
template <class T>
Observable<T> Never();

// Emits the combination of the latest values once every source has produced one, and again
// whenever any of them produces a new one. Completes when all sources complete, or when one
// completes without ever producing a value.
template <ObservableLike A, ObservableLike B, class F>
auto CombineLatest(const A& a, const B& b, F combiner);
template <ObservableLike A, ObservableLike B, ObservableLike C, class F>
auto CombineLatest(const A& a, const B& b, const C& c, F combiner);
template <ObservableLike A, ObservableLike B, ObservableLike C, ObservableLike D, class F>
auto CombineLatest(const A& a, const B& b, const C& c, const D& d, F combiner);
// The latest values of every source, in source order.
template <class T>
Observable<std::vector<T>> CombineLatest(std::vector<Observable<T>> sources);

// Every value of every source; completes when all sources complete.
template <ObservableLike A, ObservableLike... Rest>
Observable<ObservableValueOf<A>> Merge(const A& first, const Rest&... rest);
template <class T>
Observable<T> Merge(std::vector<Observable<T>> sources);

} // namespace rx

#include "engine/rx/Operators.h"
