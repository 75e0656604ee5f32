#pragma once
// The interfaces through which scene components meet the dependency container: the component
// side (IDependency, IDependencyStartable, ITypeProvider), the container as components see it, and
// ServiceRef, a service pointer already cast to the type it is bound under.

#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"

#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {
class GameObject;
}

namespace MinigameCommons {

class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};
class ILateTickable {
public:
    virtual ~ILateTickable() = default;
    virtual void LateTick() = 0;
};
class IFixedTickable {
public:
    virtual ~IFixedTickable() = default;
    virtual void FixedTick() = 0;
};

// The frame callbacks an object offers to the tick registry, found once when it is registered.
struct TickTargets {
    ITickable* tickable = nullptr;
    ILateTickable* lateTickable = nullptr;
    IFixedTickable* fixedTickable = nullptr;

    template <class T>
    static TickTargets Of(T* object)
    {
        TickTargets t;
        if constexpr (std::is_polymorphic_v<T>) {
            if (object) {
                t.tickable = dynamic_cast<ITickable*>(object);
                t.lateTickable = dynamic_cast<ILateTickable*>(object);
                t.fixedTickable = dynamic_cast<IFixedTickable*>(object);
            }
        }
        return t;
    }
    bool Any() const { return tickable || lateTickable || fixedTickable; }
};

// A service as the container holds it. C++ has no run-time casts to a type named at run time, so
// the pointer is cast to `type` where the binding is made, while the static type is still known.
struct ServiceRef {
    std::type_index type = typeid(void);
    void* ptr = nullptr;
    // Address of the whole object, so that two bindings of one object compare equal whatever
    // base class each was bound under.
    const void* identity = nullptr;
    TickTargets ticks;
    // Set when the container shares ownership of the service (scene parameters made per load).
    std::shared_ptr<void> keepAlive;
    // A service that is an engine object (a scene component) can be destroyed while still bound;
    // the container then hands out null instead of the freed object.
    engine::Ref<engine::Object> object;
    bool isObject = false;

    // Bound under T.
    template <class T>
    static ServiceRef Of(T* service, std::shared_ptr<void> owner = {})
    {
        ServiceRef ref;
        ref.type = typeid(T);
        ref.ptr = const_cast<std::remove_const_t<T>*>(service);
        ref.identity = IdentityOf(service);
        ref.ticks = TickTargets::Of(service);
        ref.keepAlive = std::move(owner);
        using Plain = std::remove_const_t<T>;
        engine::Object* object = nullptr;
        if constexpr (std::derived_from<Plain, engine::Object>)
            object = const_cast<Plain*>(service);
        else if constexpr (std::is_polymorphic_v<Plain>)
            object = service ? dynamic_cast<engine::Object*>(const_cast<Plain*>(service)) : nullptr;
        if (object) {
            ref.object = object;
            ref.isObject = true;
        }
        return ref;
    }
    // Bound under the object's own (most-derived) class.
    template <class T>
    static ServiceRef OfOwnClass(T* service, std::shared_ptr<void> owner = {})
    {
        ServiceRef ref = Of(service, std::move(owner));
        if constexpr (std::is_polymorphic_v<T>) {
            if (service) {
                ref.type = typeid(*service);
                ref.ptr = const_cast<void*>(dynamic_cast<const void*>(service));
            }
        }
        return ref;
    }

    template <class T>
    static const void* IdentityOf(T* service)
    {
        if constexpr (std::is_polymorphic_v<T>)
            return service ? dynamic_cast<const void*>(service) : nullptr;
        else
            return service;
    }

    explicit operator bool() const { return ptr != nullptr; }
    // Null once an object service is destroyed.
    void* Live() const { return !isObject || object ? ptr : nullptr; }
};

class IDependencyContainer;

// Every injected scene component. The lifetime holds the component itself first, then whatever
// it adds, and is disposed in that order when the component leaves.
class IDependency : public rx::IDisposable {
public:
    virtual void DependencyInitialize(IDependencyContainer* container, rx::CompositeDisposable* lifetime) = 0;
    // Stops the component's running routines.
    virtual void StopAllRoutines() = 0;
};

// Started after the whole scene has been initialised, or at once when it joins later.
class IDependencyStartable {
public:
    virtual ~IDependencyStartable() = default;
    virtual void DependancyStart() = 0;
};

// An object that offers itself as services: the container binds it under each listed type.
class ITypeProvider {
public:
    virtual ~ITypeProvider() = default;
    virtual std::vector<ServiceRef> GetTypes() = 0;
};

class IDependencyContainer {
public:
    virtual ~IDependencyContainer() = default;

    template <class T>
    T* GetService()
    {
        return static_cast<T*>(GetService(std::type_index(typeid(T))));
    }
    // The object bound under exactly `t` here or up the parent chain (already a `t`), or null.
    virtual void* GetService(std::type_index t) = 0;
    virtual void Appropriate(engine::GameObject* root) = 0;
};

} // namespace MinigameCommons
