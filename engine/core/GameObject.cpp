/*
 * Builds scene objects, attaches their components and answers searches over the scene trees.
 * Ownership runs downwards through unique_ptr, while parent, transform and owner links are raw
 * pointers. Create and the attach methods link everything up first and only then call CoreAccess
 * to refresh, since a refresh can run lifecycle code that reads those links.
 */
#include "engine/core/GameObject.h"

#include "engine/core/CoreInternal.h"
#include "engine/core/Log.h"

namespace engine {

using detail::CoreAccess;
using detail::State;

// GameObject --------------------------------------------------------------------------------------

bool GameObject::IsDestroyRequested() const
{
    // A request flags need not be copied to descendants, because the walk upwards finds a flagged
    // ancestor.
    for (const GameObject* go = this; go; go = go->_parent)
        if (go->_destroyRequested || go->_destroying) return true;
    return false;
}

bool Component::IsDestroyRequested() const
{
    return _destroyRequested || _destroying || (_gameObject && _gameObject->IsDestroyRequested());
}

GameObject::GameObject(std::string name, bool withTransform) : Object(std::move(name))
{
    if (withTransform) {
        auto transform = std::make_unique<Transform>();
        transform->_gameObject = this;
        transform->_type = &detail::kComponentType<Transform>;
        _transform = transform.get();
        // The transform takes index 0, which ReplaceTransform relies on.
        _components.push_back(std::move(transform));
    }
}

GameObject::~GameObject()
{
    // Children first, then components from the last to the transform.
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent)
{
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), true));
    GameObject* go = owned.get();
    GameObject* parentObject = parent ? parent->GetGameObject() : nullptr;
    // The scene is passed only for a root; with a parent the argument is null.
    CoreAccess::Attach(std::move(owned), parentObject, parentObject ? nullptr : CoreAccess::CreationScene());
    CoreAccess::RecomputeActive(go);
    CoreAccess::MarkBuilt(go);
    if (!go->_building) CoreAccess::RefreshComponent(go->_transform);
    return go;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, const detail::ComponentType* type)
{
    Component* c = component.get();
    c->_gameObject = this;
    c->_type = type;
    _components.push_back(std::move(component));
    CoreAccess::RefreshComponent(c);
    return c;
}

Transform* GameObject::ReplaceTransform(std::unique_ptr<Transform> transform, const detail::ComponentType* type)
{
    Transform* t = transform.get();
    t->_gameObject = this;
    t->_type = type;
    if (_transform) {
        t->_localPosition = _transform->_localPosition;
        t->_localRotation = _transform->_localRotation;
        t->_localScale = _transform->_localScale;
        Transform* old = _transform;
        // Set before the refresh and OnDestroy, so the old transform already reports itself as
        // dying. It is still the object's transform during those calls, and is deleted only when
        // index 0 is overwritten.
        old->_destroying = true;
        CoreAccess::RefreshComponent(old);
        detail::StopRoutinesOf(old);
        // OnDestroy is paired with Awake: a transform that never awoke gets no call.
        if (old->_awoken) old->OnDestroy();
    }
    _components[0] = std::move(transform);
    _transform = t;
    CoreAccess::MarkTransformsDirty(this);
    CoreAccess::RefreshComponent(t);
    return t;
}

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active) return;
    _activeSelf = active;
    // On a dying object only the flag is stored, with no lifecycle work.
    if (_destroying) return;
    const bool before = _activeInHierarchy;
    CoreAccess::RecomputeActive(this);
    // Activating under an inactive parent leaves the hierarchy state false before and after, so
    // nothing is refreshed. Deactivating refreshes even when that state did not change.
    if (before != _activeInHierarchy || !active) CoreAccess::RefreshTree(this);
}

void GameObject::SetLayer(int layer)
{
    if (layer < 0 || layer > 31) {
        Log::Error("GameObject::SetLayer: layer " + std::to_string(layer) + " is outside 0..31.");
        return;
    }
    _layer = layer;
}

GameObject* GameObject::Find(std::string_view name)
{
    std::vector<GameObject*> roots;
    detail::CollectSceneRoots(roots);
    struct Walk {
        static GameObject* In(GameObject* go, std::string_view name)
        {
            // An inactive object hides its whole subtree, even children whose own flag is on.
            if (!go->_activeInHierarchy) return nullptr;
            if (go->Name() == name) return go;
            for (const auto& child : go->_children)
                if (GameObject* hit = In(child.get(), name)) return hit;
            return nullptr;
        }
    };
    for (GameObject* root : roots)
        if (GameObject* hit = Walk::In(root, name)) return hit;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag)
{
    std::vector<GameObject*> roots;
    detail::CollectSceneRoots(roots);
    struct Walk {
        static GameObject* In(GameObject* go, std::string_view tag)
        {
            // Same walk as in Find: a parent is tested before its children, and one child's
            // subtree is finished before the next sibling, so a deep match under the first child
            // beats a shallow one under the second.
            if (!go->_activeInHierarchy) return nullptr;
            if (go->_tag == tag) return go;
            for (const auto& child : go->_children)
                if (GameObject* hit = In(child.get(), tag)) return hit;
            return nullptr;
        }
    };
    for (GameObject* root : roots)
        if (GameObject* hit = Walk::In(root, tag)) return hit;
    return nullptr;
}

} // namespace engine
