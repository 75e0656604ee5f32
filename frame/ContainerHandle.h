#pragma once
// What a component keeps of the container that initialised it: the container and the
// component's own lifetime, each reading null once it is gone. A scene's objects run on for a
// while after their container has been disposed (see DependancyContainer), so a raw pointer to
// either is the next use of freed memory; this handle is the one thing to keep.

#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "frame/DependancyContainer.h"

#include <memory>

namespace MinigameCommons {

class ContainerHandle {
public:
    ContainerHandle() = default;
    // What DependencyInitialize hands a component, as one handle: made inside that call, from
    // its two arguments. A lifetime that the container did not hand out reads as ended (and is
    // logged): it is not the container's to watch.
    ContainerHandle(IDependencyContainer* container, const rx::CompositeDisposable* lifetime);

    // Null once the container's object has been destroyed.
    DependancyContainer* Container() const { return _container.Get(); }
    DependancyContainer* operator->() const { return _container.Get(); }
    // For a call that uses the container there and then, as engine::Ref converts.
    operator DependancyContainer*() const { return _container.Get(); }
    explicit operator bool() const { return Container() != nullptr; }

    // The service bound under T in the container or up its parent chain; null once the
    // container is gone. Ask each time: a service pointer kept past its container dangles too.
    template <class T>
    T* Get() const
    {
        DependancyContainer* container = _container.Get();
        return container ? container->template GetService<T>() : nullptr;
    }

    // The component's lifetime while the container holds it: null once the container has
    // disposed the component (or itself) and let go of it. Good for the current call only.
    rx::CompositeDisposable* Lifetime() const { return _lifetime.lock().get(); }
    // True once the lifetime has ended (disposed, or let go of by the container), and for a
    // handle that was never given one.
    bool LifetimeEnded() const
    {
        auto lifetime = _lifetime.lock();
        return !lifetime || lifetime->IsDisposed();
    }
    // The lifetime to add to (`AddTo(handle.Subscriptions())`): once it has ended, an ended one,
    // which disposes at once whatever is added to it. Good for the current call only.
    rx::CompositeDisposable& Subscriptions() const;
    // Ties `item` to the lifetime; once the lifetime has ended, disposes it at once, as an ended
    // lifetime does with whatever is added to it. Returns the item, so it can still be kept.
    rx::Disposable Add(rx::Disposable item) const { return item.AddTo(Subscriptions()); }

private:
    engine::Ref<DependancyContainer> _container;
    std::weak_ptr<rx::CompositeDisposable> _lifetime;
};

} // namespace MinigameCommons
