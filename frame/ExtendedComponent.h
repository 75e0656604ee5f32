#pragma once
// A component base that looks its transform, rigid body and UI rectangle up once, and small
// component helpers.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
class Rigidbody;
class RectTransform;
} // namespace engine

class ExtendedComponent : public engine::Component {
public:
    engine::Transform* CachedTransform()
    {
        if (!cachedTransform) cachedTransform = GetTransform();
        return cachedTransform;
    }

    // The first rigid body on this object, else among its children, else among its parents;
    // looked up again until one is found. The physics layer's body type is the default; the
    // body type is a parameter only so that this header does not need the physics world.
    template <class TRigidbody = engine::Rigidbody>
    TRigidbody* CachedRigidbody()
    {
        if (auto* body = dynamic_cast<TRigidbody*>(cachedRigidbody.Get())) return body;
        TRigidbody* body = GetComponent<TRigidbody>();
        if (!body) body = GetComponentInChildren<TRigidbody>(true);
        if (!body) body = GetComponentInParent<TRigidbody>(true);
        cachedRigidbody = body;
        return body;
    }

    // The cached transform as a UI rectangle, or null when it is not one.
    template <class TRect = engine::RectTransform>
    TRect* RectTransform()
    {
        if (!rectTransform) rectTransform = dynamic_cast<TRect*>(CachedTransform());
        return dynamic_cast<TRect*>(rectTransform.Get());
    }

protected:
    engine::Ref<engine::Transform> cachedTransform;
    engine::Ref<engine::Component> cachedRigidbody;
    engine::Ref<engine::Transform> rectTransform;
};

class ComponentExtensions {
public:
    template <class TRect = engine::RectTransform>
    static TRect* rectTransform(const engine::Component* component)
    {
        return component ? dynamic_cast<TRect*>(component->GetTransform()) : nullptr;
    }
    // Maps `value` from [from1, to1] onto [from2, to2].
    static float Remap(float value, float from1, float to1, float from2, float to2)
    {
        return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
    }
};
