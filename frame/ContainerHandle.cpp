#include "frame/ContainerHandle.h"

#include "frame/FixMe.h"

namespace MinigameCommons {

ContainerHandle::ContainerHandle(IDependencyContainer* container, const rx::CompositeDisposable* lifetime)
    : _container(dynamic_cast<DependancyContainer*>(container))
{
    if (DependancyContainer* owner = _container.Get()) _lifetime = owner->LifetimeOf(lifetime);
    if (lifetime && _lifetime.expired())
        FixMe::Log("ContainerHandle: a lifetime its container did not hand out reads as ended");
}

rx::CompositeDisposable& ContainerHandle::Subscriptions() const
{
    if (rx::CompositeDisposable* lifetime = Lifetime()) return *lifetime;
    // Holds nothing ever: what is added to a disposed composite is disposed at once.
    static rx::CompositeDisposable ended;
    if (!ended.IsDisposed()) ended.Dispose();
    return ended;
}

} // namespace MinigameCommons
