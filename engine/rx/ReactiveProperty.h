#pragma once
// ReactiveProperty<T>: a value that notifies its observers when it changes, and the
// read-only view that others receive.

#include "engine/rx/Subject.h"

namespace rx {

namespace detail {

template <class T>
class PropertyCore final : public SubjectCore<T> {
public:
    explicit PropertyCore(T value) : _value(std::move(value)) {}

    const T& Value() const noexcept { return _value; }

    // Observers receive a reference to the stored value. A value set from inside a delivery
    // is delivered to everyone at once; observers later in the outer delivery then see that
    // newest value too, so every observer's last value is the property's value.
    void Set(T value)
    {
        if (ValuesEqual(_value, value))
            return;
        _value = std::move(value);
        this->Next(_value);
    }
    void SetAndForceNotify(T value)
    {
        _value = std::move(value);
        this->Next(_value);
    }
    // A property without an owner (a constant view) never changes and keeps no observers.
    void MakeConstant() { this->Detach(); }

protected:
    bool HasReplay() const override { return true; }
    void ReplayTo(IObserver<T>& observer) override
    {
        if (this->_state != SubjectCore<T>::State::Completed)
            observer.OnNext(_value);
    }

private:
    T _value;
};

} // namespace detail

template <class T>
class ReadOnlyReactiveProperty;

// A value with change notification. Setting an equal value (by ==) notifies nobody; types
// without == notify on every set. A new observer receives the current value at once.
// Dispose completes the observers; destroying the property lets them go silently.
template <class T>
class ReactiveProperty : public ObservableOperators<ReactiveProperty<T>, T>, public IDisposable {
public:
    ReactiveProperty()
        requires std::default_initializable<T>
        : ReactiveProperty(T{})
    {
    }
    explicit ReactiveProperty(T initial) : _core(new detail::PropertyCore<T>(std::move(initial))) {}

    const T& Value() const noexcept { return _core->Value(); }
    // After Dispose the value is still stored, but nobody is notified.
    void SetValue(T value) { _core->Set(std::move(value)); }
    void SetValueAndForceNotify(T value) { _core->SetAndForceNotify(std::move(value)); }

    void Dispose() override { _core->Complete(); }
    bool IsDisposed() const noexcept { return _core->GetState() != detail::SubjectCore<T>::State::Active; }
    bool HasObservers() const noexcept { return _core->HasObservers(); }

    Observable<T> AsObservable() const { return Observable<T>(Ref<ISource<T>>(_core.Get())); }
    // Also implicit: a property converts to its read-only view.
    ReadOnlyReactiveProperty<T> ReadOnly() const;

private:
    friend class ReadOnlyReactiveProperty<T>;
    detail::CoreOwner<detail::PropertyCore<T>> _core;
};

// A shared read-only view of a ReactiveProperty: the value and its changes, never the
// setter. Copies are cheap. The view stays valid after the property is destroyed (it then
// keeps the last value and no longer changes).
template <class T>
class ReadOnlyReactiveProperty : public ObservableOperators<ReadOnlyReactiveProperty<T>, T> {
public:
    // An empty view: Value() is the default value (for default-constructible types) and
    // subscribing does nothing.
    ReadOnlyReactiveProperty() = default;
    ReadOnlyReactiveProperty(const ReactiveProperty<T>& property) : _core(property._core.Shared()) {}
    // A view of a value that never changes.
    static ReadOnlyReactiveProperty Constant(T value)
    {
        ReadOnlyReactiveProperty view;
        view._core = MakeRef<detail::PropertyCore<T>>(std::move(value));
        view._core->MakeConstant();
        return view;
    }

    const T& Value() const
    {
        if constexpr (std::default_initializable<T>) {
            static const T empty{};
            if (!_core)
                return empty;
        }
        return _core->Value();
    }
    bool IsNull() const noexcept { return !_core; }
    explicit operator bool() const noexcept { return static_cast<bool>(_core); }
    Observable<T> AsObservable() const { return Observable<T>(Ref<ISource<T>>(_core.Get())); }

    friend bool operator==(const ReadOnlyReactiveProperty& a, const ReadOnlyReactiveProperty& b) noexcept
    {
        return a._core == b._core;
    }

private:
    Ref<detail::PropertyCore<T>> _core;
};

// The read-only property type that state is exposed as.
template <class T>
using IReadOnlyReactiveProperty = ReadOnlyReactiveProperty<T>;

template <class T>
ReadOnlyReactiveProperty<T> ReactiveProperty<T>::ReadOnly() const
{
    return ReadOnlyReactiveProperty<T>(*this);
}

} // namespace rx
