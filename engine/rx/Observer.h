#pragma once
// Observers: the receiving end of a stream, and the observer built from callbacks.

#include "engine/rx/RefCounted.h"

#include <concepts>
#include <exception>
#include <type_traits>
#include <utility>

namespace rx {

// The value of a stream that carries no data ("something happened").
struct Unit {
    friend constexpr bool operator==(Unit, Unit) noexcept { return true; }
};

// Receives a stream: any number of OnNext, then at most one of OnError or OnCompleted.
// A source holds its observers (and keeps each alive while calling it); an observer never
// needs to outlive a call on its own.
template <class T>
class IObserver : public RefCounted {
public:
    virtual void OnNext(const T& value) = 0;
    virtual void OnError(const std::exception_ptr& error) = 0;
    virtual void OnCompleted() = 0;
    // The source went away without completing (its owner was destroyed, or the frame
    // scheduler was reset). Nothing more will arrive; operators let go of their sources.
    // User callbacks are not told.
    virtual void OnDetached() {}
};

namespace detail {

struct RethrowError {
    void operator()(const std::exception_ptr& error) const { std::rethrow_exception(error); }
};
struct NoAction {
    void operator()() const noexcept {}
};

template <class F, class T>
concept NextCallback = std::invocable<F&, const T&> || (std::same_as<T, Unit> && std::invocable<F&>);
template <class F>
concept ErrorCallback = std::invocable<F&, const std::exception_ptr&>;
template <class F>
concept CompletedCallback = std::invocable<F&>;

template <class T, class FNext, class FError, class FCompleted>
class LambdaObserver final : public IObserver<T> {
public:
    LambdaObserver(FNext onNext, FError onError, FCompleted onCompleted)
        : _onNext(std::move(onNext)), _onError(std::move(onError)), _onCompleted(std::move(onCompleted))
    {
    }
    void OnNext(const T& value) override
    {
        if constexpr (std::invocable<FNext&, const T&>)
            _onNext(value);
        else
            _onNext();
    }
    void OnError(const std::exception_ptr& error) override { _onError(error); }
    void OnCompleted() override { _onCompleted(); }

private:
    FNext _onNext;
    FError _onError;
    FCompleted _onCompleted;
};

template <class T, class FNext, class FError, class FCompleted>
Ref<IObserver<T>> MakeObserver(FNext&& onNext, FError&& onError, FCompleted&& onCompleted)
{
    using Observer = LambdaObserver<T, std::decay_t<FNext>, std::decay_t<FError>, std::decay_t<FCompleted>>;
    return Ref<IObserver<T>>(new Observer(std::forward<FNext>(onNext), std::forward<FError>(onError),
        std::forward<FCompleted>(onCompleted)));
}

} // namespace detail

} // namespace rx
