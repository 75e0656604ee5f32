#pragma once
// Base of every behaviour attached to a GameObject: the engine lifecycle as virtual hooks, the
// enabled flag, component look-ups on its object and routines started on it.
//
// Override the hooks in a public section: AddComponent<T> checks at compile time which of Start,
// Update, LateUpdate and FixedUpdate T overrides and calls only those.
//
// Instantiate copies a component through its copy constructor, so let the compiler write it: a
// field added later is then copied too. A component that cannot be copied (it owns subscriptions,
// a pool, a subject) declares
//     static constexpr bool CopyStartsFresh = true;
// and its copies are default-constructed; AddComponent<T> refuses at compile time a component
// that can neither be copied nor says so.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class Component;

namespace detail {

enum PhaseBit : std::uint8_t { kStartBit = 1, kUpdateBit = 2, kLateUpdateBit = 4, kFixedUpdateBit = 8 };
// Per-frame lists a component may sit in (index into Component::_listSlot).
enum PhaseList : int { kStartList = 0, kUpdateList, kLateUpdateList, kFixedUpdateList, kPhaseListCount };

struct ComponentType {
    std::uint8_t phases;
    std::unique_ptr<Component> (*clone)(const Component&);
};

template <class T>
constexpr std::uint8_t PhasesOf();

template <class T>
concept CopyStartsFresh = requires { requires T::CopyStartsFresh; };

// What Instantiate can copy: through the copy constructor, or afresh when the type says so.
template <class T>
concept CopyableComponent =
    std::is_copy_constructible_v<T> || (CopyStartsFresh<T> && std::is_default_constructible_v<T>);

template <class T>
constexpr auto CloneFunctionOf()
{
    using Fn = std::unique_ptr<Component> (*)(const Component&);
    if constexpr (std::is_copy_constructible_v<T>) {
        return Fn([](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        });
    } else {
        static_assert(CopyableComponent<T>, "a component that cannot be copied declares `static constexpr bool "
                                            "CopyStartsFresh = true;` and a default constructor");
        return Fn([](const Component&) -> std::unique_ptr<Component> { return std::make_unique<T>(); });
    }
}

template <class T>
inline constexpr ComponentType kComponentType{PhasesOf<T>(), CloneFunctionOf<T>()};

} // namespace detail

class Component : public Object {
public:
    GameObject* GetGameObject() const { return _gameObject; }
    Transform* GetTransform() const;

    // A component's name is its object's name.
    const std::string& Name() const override;
    void SetName(std::string name) override;

    // Disabling stops the per-frame hooks (OnDisable runs) but not the routines.
    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in its hierarchy, in a running scene.
    bool IsActiveAndEnabled() const { return _enabledState; }
    // True once a Destroy of it or of its object falls due (both live until the end of the frame).
    bool IsDestroyRequested() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Runs `routine` at once up to its first wait. Refused (logged, invalid handle) while the
    // object is inactive. Routines stop when the object is deactivated or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Lifecycle hooks ----------------------------------------------------------------------------
    // Once, when the object is first active (at creation, or after a scene or copy is built).
    virtual void Awake() {}
    virtual void OnEnable() {}
    // Once, before the first Update, in the frame after the component was enabled.
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    // Once per fixed step (scaled time), before the physics step.
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    // When destroyed, if it was ever awake.
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}

protected:
    Component() = default;
    // Copies the enabled flag only; the engine's bookkeeping starts afresh.
    Component(const Component& other) : Object(other), _enabled(other._enabled) {}

private:
    friend struct detail::CoreAccess;
    friend class GameObject;

    GameObject* _gameObject = nullptr;
    const detail::ComponentType* _type = nullptr;
    std::int32_t _listSlot[detail::kPhaseListCount] = {-1, -1, -1, -1};
    std::int32_t _firstRoutine = -1;
    bool _enabled = true;
    bool _awoken = false;
    bool _enabledState = false;
    bool _started = false;
    bool _destroying = false;
    bool _destroyRequested = false;
    // Refreshes of this component under way (a hook may refresh it again from inside).
    std::uint8_t _refreshDepth = 0;
};

namespace detail {

// A hook counts as overridden when &T::Hook is not Component's own (an inaccessible or
// overloaded name counts as overridden: calling it is always correct).
#define WNX_OVERRIDES(T, hook)                                                                     \
    []() constexpr {                                                                                \
        if constexpr (requires { &T::hook; })                                                       \
            return !std::is_same_v<decltype(&T::hook), void (Component::*)()>;                      \
        else                                                                                        \
            return true;                                                                            \
    }()

template <class T>
constexpr std::uint8_t PhasesOf()
{
    std::uint8_t bits = 0;
    if (WNX_OVERRIDES(T, Start)) bits |= kStartBit;
    if (WNX_OVERRIDES(T, Update)) bits |= kUpdateBit;
    if (WNX_OVERRIDES(T, LateUpdate)) bits |= kLateUpdateBit;
    if (WNX_OVERRIDES(T, FixedUpdate)) bits |= kFixedUpdateBit;
    return bits;
}
#undef WNX_OVERRIDES

} // namespace detail

} // namespace engine

// The look-up templates above need GameObject.
#include "engine/core/GameObject.h"
