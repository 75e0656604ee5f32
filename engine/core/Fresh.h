#pragma once
// A member that belongs to one running object and is never copied with it: subscriptions, pools,
// handles, caches, the flags of a running routine. Declaring such members as Fresh<T> lets the
// owner's copy constructor be the one the compiler writes, so a field added later is copied
// without anyone having to list it.
//
//     engine::Fresh<rx::CompositeDisposable> _subscriptions;   // a copy subscribes for itself
//     engine::Fresh<float, engine::Real(1.f)> _speedFactor;    // a copy starts at 1
//
// A floating-point starting value is written Real(x): clang before 18 takes no float as a
// template argument, but takes a literal class that converts to one.
//
// A copy holds T(Init...) whatever the original holds (Init() when the one argument is a
// function: a value that cannot be a template argument). Moves move. The fresh value is part of
// the type because a default member initializer is not used by a copy constructor:
// `Fresh<float> _t = 3.f;` would give copies 0, so it does not compile.
//
// Copy assignment is deleted rather than resetting: `_previous = _current;` between two such
// members reads as a copy of the value, and quietly resetting it instead would be a fault no one
// sees. Assign the value (`_previous = _current.Held();`), or a fresh one (`x = Fresh<T>();`).
// The copy constructor is explicit for the same reason: `auto c = _list;` does not compile
// instead of quietly giving an empty list (write `auto c = _list.Held();`).
//
// Access: a class type is the wrapper's base, so its members are used as before (`_list.clear()`,
// `for (auto& x : _list)`); any other type converts to T& and has the arithmetic assignments, and
// a final class (which cannot be a base) is reached through -> and *.
// Held() names the T in both cases. For a class type `x = {}` does not compile (write `x = T{}`).

#include <concepts>
#include <type_traits>
#include <utility>

namespace engine {

// A float as a template argument of Fresh (a structural class, so every C++20 compiler takes it).
struct Real {
    float value;
    constexpr Real(float v) noexcept : value(v) {}
    constexpr operator float() const noexcept { return value; }
};

namespace detail {

// The fresh value is T(Init...), or Init() when the one argument is a function (a value that
// cannot be a template argument, such as a vector or a string).
template <class T, auto... Init>
concept FreshFromFunction = sizeof...(Init) == 1 && (std::is_invocable_r_v<T, decltype(Init)> && ...);

template <class T, auto... Init>
T MakeFresh()
{
    if constexpr (FreshFromFunction<T, Init...>) {
        return (Init(), ...);
    } else {
        return T(Init...);
    }
}

template <class T>
concept FreshAsBase = std::is_class_v<T> && !std::is_final_v<T>;

// Caught under every compiler, so that a g++ build keeps the clang one whole.
template <auto... Init>
inline constexpr bool NoFloatArgument = (!std::is_floating_point_v<decltype(Init)> && ...);

} // namespace detail

template <class T, auto... Init>
class Fresh;

// Class types: derived, so the wrapper reads as the T it holds.
template <class T, auto... Init>
    requires detail::FreshAsBase<T>
class Fresh<T, Init...> : public T {
    static_assert(detail::NoFloatArgument<Init...>, "write a floating-point start as engine::Real(x)");

public:
    Fresh() : T(Init...) {}
    Fresh()
        requires detail::FreshFromFunction<T, Init...>
        : T((Init(), ...))
    {
    }
    // The original's own starting value, for a constructor that builds one (`_pool(std::in_place, 8)`).
    template <class... A>
    explicit Fresh(std::in_place_t, A&&... args) : T(std::forward<A>(args)...)
    {
    }
    explicit Fresh(const Fresh&) : Fresh() {}
    Fresh(Fresh&&) = default;
    Fresh& operator=(const Fresh&) = delete;
    Fresh& operator=(Fresh&&) = default;
    using T::operator=;
    ~Fresh() = default;

    T& Held() noexcept { return *this; }
    const T& Held() const noexcept { return *this; }
};

// Scalars, pointers, enums and final classes: held, with conversions and the assignments that a
// conversion cannot reach.
template <class T, auto... Init>
class Fresh {
    static_assert(detail::NoFloatArgument<Init...>, "write a floating-point start as engine::Real(x)");

public:
    Fresh() : _value(detail::MakeFresh<T, Init...>()) {}
    template <class... A>
    explicit Fresh(std::in_place_t, A&&... args) : _value(std::forward<A>(args)...)
    {
    }
    explicit Fresh(const Fresh&) : Fresh() {}
    Fresh(Fresh&&) = default;
    Fresh& operator=(const Fresh&) = delete;
    Fresh& operator=(Fresh&&) = default;
    // Not a template, so that `x = {}` assigns T{}; returns the T, as the class form does, so
    // that `a = b = 0;` assigns a value to both.
    T& operator=(const T& value)
    {
        _value = value;
        return _value;
    }
    ~Fresh() = default;

    T& Held() noexcept { return _value; }
    const T& Held() const noexcept { return _value; }
    operator T&() noexcept { return _value; }
    operator const T&() const noexcept { return _value; }

    // A held pointer is used as the pointer; a held (final) class through -> and *.
    T operator->() const noexcept
        requires std::is_pointer_v<T>
    {
        return _value;
    }
    T* operator->() noexcept
        requires std::is_class_v<T>
    {
        return &_value;
    }
    const T* operator->() const noexcept
        requires std::is_class_v<T>
    {
        return &_value;
    }
    T& operator*() noexcept
        requires std::is_class_v<T>
    {
        return _value;
    }
    const T& operator*() const noexcept
        requires std::is_class_v<T>
    {
        return _value;
    }

    template <class U>
    Fresh& operator+=(U&& u)
        requires requires(T& t) { t += std::forward<U>(u); }
    {
        _value += std::forward<U>(u);
        return *this;
    }
    template <class U>
    Fresh& operator-=(U&& u)
        requires requires(T& t) { t -= std::forward<U>(u); }
    {
        _value -= std::forward<U>(u);
        return *this;
    }
    template <class U>
    Fresh& operator*=(U&& u)
        requires requires(T& t) { t *= std::forward<U>(u); }
    {
        _value *= std::forward<U>(u);
        return *this;
    }
    template <class U>
    Fresh& operator/=(U&& u)
        requires requires(T& t) { t /= std::forward<U>(u); }
    {
        _value /= std::forward<U>(u);
        return *this;
    }
    template <class U>
    Fresh& operator|=(U&& u)
        requires requires(T& t) { t |= std::forward<U>(u); }
    {
        _value |= std::forward<U>(u);
        return *this;
    }
    template <class U>
    Fresh& operator&=(U&& u)
        requires requires(T& t) { t &= std::forward<U>(u); }
    {
        _value &= std::forward<U>(u);
        return *this;
    }
    Fresh& operator++()
        requires requires(T& t) { ++t; }
    {
        ++_value;
        return *this;
    }
    T operator++(int)
        requires requires(T& t) { t++; }
    {
        return _value++;
    }
    Fresh& operator--()
        requires requires(T& t) { --t; }
    {
        --_value;
        return *this;
    }
    T operator--(int)
        requires requires(T& t) { t--; }
    {
        return _value--;
    }

private:
    T _value;
};

} // namespace engine
