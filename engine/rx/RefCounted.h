#pragma once
// Intrusive, single-threaded reference counting for the reactive layer's shared nodes
// (sources, observers, subscriptions). Everything runs on the main thread, so the count
// is a plain integer: taking a reference costs an increment, not an atomic operation.

#include <cstdint>
#include <type_traits>
#include <utility>

namespace rx {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

    void AddRef() const noexcept { ++_refs; }
    void Release() const noexcept
    {
        if (--_refs == 0)
            delete this;
    }
    std::uint32_t RefCount() const noexcept { return _refs; }

private:
    mutable std::uint32_t _refs = 0;
};

// Owning pointer to a RefCounted object.
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    // Adopts `p` with a new reference (the count is intrusive, so this is always safe).
    explicit Ref(T* p) noexcept : _p(p)
    {
        if (_p)
            _p->AddRef();
    }
    Ref(const Ref& other) noexcept : Ref(other._p) {}
    Ref(Ref&& other) noexcept : _p(std::exchange(other._p, nullptr)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) noexcept : Ref(static_cast<T*>(other.Get()))
    {
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(Ref<U>&& other) noexcept : _p(static_cast<T*>(other.Take()))
    {
    }
    ~Ref()
    {
        if (_p)
            _p->Release();
    }

    Ref& operator=(Ref other) noexcept
    {
        std::swap(_p, other._p);
        return *this;
    }

    T* Get() const noexcept { return _p; }
    T* operator->() const noexcept { return _p; }
    T& operator*() const noexcept { return *_p; }
    explicit operator bool() const noexcept { return _p != nullptr; }
    void Reset() noexcept { Ref().Swap(*this); }
    void Swap(Ref& other) noexcept { std::swap(_p, other._p); }
    // Gives up ownership without releasing; the caller now holds the reference.
    T* Take() noexcept { return std::exchange(_p, nullptr); }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a._p == b._p; }

private:
    T* _p = nullptr;
};

template <class T, class... Args>
Ref<T> MakeRef(Args&&... args)
{
    return Ref<T>(new T(std::forward<Args>(args)...));
}

} // namespace rx
