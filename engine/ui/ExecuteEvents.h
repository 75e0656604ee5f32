#pragma once
// Delivery of UI events to handler components: on one object, or on the nearest object upwards
// that handles the event.

#include "engine/core/GameObject.h"
#include "engine/ui/FastCast.h"

namespace engine {

class ExecuteEvents {
public:
    // Calls `call(handler)` on every enabled component of `target` that implements H; true when
    // there was one.
    template <class H, class F>
    static bool Execute(GameObject* target, F&& call)
    {
        if (!target || !target->ActiveInHierarchy()) return false;
        // Collected first: a handler may add, remove or destroy components.
        H* handlers[8];
        Ref<Component> owners[8];
        int count = 0;
        for (std::size_t i = 0; i < target->ComponentCount() && count < 8; ++i) {
            Component* c = target->GetComponentAt(i);
            auto* h = FastCast<H>(c);
            if (h && c->IsActiveAndEnabled()) {
                handlers[count] = h;
                owners[count++] = c;
            }
        }
        for (int i = 0; i < count; ++i)
            if (owners[i]) call(*handlers[i]);
        return count > 0;
    }

    template <class H>
    static bool CanHandle(const GameObject* go)
    {
        if (!go || !go->ActiveInHierarchy()) return false;
        for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->GetComponentAt(i);
            if (FastCast<H>(c) && c->IsActiveAndEnabled()) return true;
        }
        return false;
    }

    // `root` or its nearest ancestor that handles H; null when none.
    template <class H>
    static GameObject* GetEventHandler(GameObject* root)
    {
        for (Transform* t = root ? root->GetTransform() : nullptr; t; t = t->Parent())
            if (CanHandle<H>(t->GetGameObject())) return t->GetGameObject();
        return nullptr;
    }

    // Delivers to the nearest handler upwards; returns it (null when none).
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* root, F&& call)
    {
        GameObject* handler = GetEventHandler<H>(root);
        if (handler) Execute<H>(handler, std::forward<F>(call));
        return handler;
    }
};

} // namespace engine
