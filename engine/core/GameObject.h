#pragma once
// An object of a scene: name, active flag, layer, tag, its components (the first is always its
// Transform) and its children in sibling order. The scene owns its roots; an object owns its
// components and children.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new object under `parent`, or a root of the scene being built (during a scene builder or
    // prefab factory) or of the active scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    Transform* GetTransform() const { return _transform; }
    Scene* GetScene() const { return _scene; }

    bool ActiveSelf() const { return _activeSelf; }
    // Active and every ancestor active.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    // True from the moment a Destroy of it (or of an ancestor) falls due, though the object lives
    // until the end of the frame: code that must not touch a dying object asks this.
    bool IsDestroyRequested() const;

    // 0..31; other values are refused (logged).
    int Layer() const { return _layer; }
    void SetLayer(int layer);
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    // Adds a component. Awake and OnEnable run at once when the object is active in a running
    // scene; inside a scene builder or prefab factory they wait until the whole tree is built, so
    // set the fields first. A Transform subclass replaces the object's transform.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    // Look-ups use dynamic_cast, so T may be an interface the component implements.
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Self first, then the children depth-first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Self first, then the ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    std::size_t ComponentCount() const { return _components.size(); }
    Component* GetComponentAt(std::size_t index) const { return _components[index].get(); }

    // First object active in its hierarchy with that name / tag in the loaded and persistent scenes.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);

private:
    friend struct detail::CoreAccess;
    friend class Transform;
    friend class Scene;

    GameObject(std::string name, bool withTransform);
    Component* AttachComponent(std::unique_ptr<Component> component, const detail::ComponentType* type);
    Transform* ReplaceTransform(std::unique_ptr<Transform> transform, const detail::ComponentType* type);
    bool VisibleTo(bool includeInactive) const { return includeInactive || _activeInHierarchy; }

    std::vector<std::unique_ptr<Component>> _components;
    Transform* _transform = nullptr;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    Scene* _scene = nullptr;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroying = false;
    bool _destroyRequested = false;
    // Part of a tree still being built (scene builder, prefab factory, copy): no lifecycle yet.
    bool _building = false;
};

// Templates --------------------------------------------------------------------------------------

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args)
{
    static_assert(std::derived_from<T, Component>, "AddComponent<T>: T must derive from Component");
    if constexpr (std::derived_from<T, Transform>) {
        auto transform = std::make_unique<T>(std::forward<Args>(args)...);
        return static_cast<T*>(ReplaceTransform(std::move(transform), &detail::kComponentType<T>));
    } else {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        return static_cast<T*>(AttachComponent(std::move(component), &detail::kComponentType<T>));
    }
}

template <class T>
T* GameObject::GetComponent() const
{
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const
{
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> out;
    GetComponents(out);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    if (!VisibleTo(includeInactive)) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : _children)
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const
{
    if (!VisibleTo(includeInactive)) return;
    GetComponents(out);
    for (const auto& child : _children) child->GetComponentsInChildren(out, includeInactive);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const
{
    for (const GameObject* go = this; go; go = go->_parent)
        if (go->VisibleTo(includeInactive))
            if (auto* t = go->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const
{
    return _gameObject->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const
{
    return _gameObject->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const
{
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const
{
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const
{
    return _gameObject->GetComponentInParent<T>(includeInactive);
}

namespace detail {
// Roots of the loaded scenes, then of the persistent scene.
void CollectSceneRoots(std::vector<GameObject*>& out);
// Copies a tree; `map` receives original -> copy for every object and component of it.
GameObject* InstantiateTree(const GameObject* original, Transform* parent, bool worldPositionStays,
                            CloneMap* map);
} // namespace detail

template <std::derived_from<Component> T>
T* Object::Instantiate(const T* original, Transform* parent, bool worldPositionStays)
{
    if (!original) return nullptr;
    detail::CloneMap map;
    GameObject* copy = detail::InstantiateTree(original->GetGameObject(), parent, worldPositionStays, &map);
    if (!copy) return nullptr;
    auto it = map.find(detail::HandleKey(original->_slot, original->_generation));
    return it == map.end() ? nullptr : dynamic_cast<T*>(it->second);
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive)
{
    std::vector<GameObject*> roots;
    detail::CollectSceneRoots(roots);
    for (GameObject* root : roots)
        if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive)
{
    std::vector<GameObject*> roots;
    detail::CollectSceneRoots(roots);
    std::vector<T*> out;
    for (GameObject* root : roots) root->GetComponentsInChildren(out, includeInactive);
    return out;
}

} // namespace engine
