#pragma once

// One object handed to the next scene's root container. A parameter that offers ITypeProvider
// is bound under the types it lists; any other under its own class. The parameter keeps the
// object alive for as long as a container holds its bindings.

#include "frame/Dependency.h"

#include <memory>
#include <vector>

namespace MinigameCommons {

class SceneParameter {
public:
    SceneParameter() = default;

    template <class T>
    static SceneParameter Of(std::shared_ptr<T> object)
    {
        SceneParameter p;
        if (!object) return p;
        p._object = object;
        if constexpr (std::is_polymorphic_v<T>) p._provider = dynamic_cast<ITypeProvider*>(object.get());
        if (!p._provider) p._ownClass = ServiceRef::OfOwnClass(object.get(), object);
        return p;
    }

    // An object that lives elsewhere (a persistent service): bound, but not kept alive.
    template <class T>
    static SceneParameter OfUnowned(T* object)
    {
        return Of(std::shared_ptr<T>(std::shared_ptr<void>(), object));
    }

    bool IsNull() const { return !_object; }

    // Resolved when bound, so a provider lists its types as they stand at load time.
    std::vector<ServiceRef> Bindings() const
    {
        if (!_object) return {};
        if (!_provider) return {_ownClass};
        std::vector<ServiceRef> refs = _provider->GetTypes();
        for (ServiceRef& r : refs)
            if (!r.keepAlive) r.keepAlive = _object;
        return refs;
    }

private:
    std::shared_ptr<void> _object;
    ITypeProvider* _provider = nullptr;
    ServiceRef _ownClass;
};

} // namespace MinigameCommons
