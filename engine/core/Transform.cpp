#include "engine/core/Transform.h"

#include "engine/core/CoreInternal.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

using detail::CoreAccess;

// Hierarchy ---------------------------------------------------------------------------------------

Transform* Transform::Parent() const
{
    GameObject* parent = GetGameObject()->_parent;
    return parent ? parent->_transform : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    GameObject* go = GetGameObject();
    GameObject* newParent = parent ? parent->GetGameObject() : nullptr;
    GameObject* oldParent = go->_parent;
    if (newParent == oldParent) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Transform::SetParent: '" + go->Name() + "' cannot become a child of itself or of its descendant.");
        return;
    }
    const glm::vec3 worldPosition = Position();
    const glm::quat worldRotation = Rotation();
    const glm::vec3 worldScale = LossyScale();
    Scene* oldScene = go->_scene;
    const bool wasRunning = CoreAccess::IsRunning(go);

    CoreAccess::Attach(CoreAccess::Detach(go), newParent, newParent ? nullptr : oldScene);
    CoreAccess::MarkTransformsDirty(go);
    if (worldPositionStays) {
        SetPositionAndRotation(worldPosition, worldRotation);
        const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.f);
        auto divide = [](float a, float b) { return b != 0.f ? a / b : a; };
        SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                       divide(worldScale.z, parentScale.z)});
    }
    CoreAccess::RecomputeActive(go);

    const detail::Node self = CoreAccess::NodeOf(go);
    CoreAccess::NotifyParentChanged(go);
    if (oldParent && !oldParent->_destroying) CoreAccess::NotifyChildrenChanged(oldParent);
    if (newParent) CoreAccess::NotifyChildrenChanged(newParent);
    if (self.Live() && (wasRunning != CoreAccess::IsRunning(go) || oldScene != go->_scene)) CoreAccess::RefreshTree(go);
}

Transform* Transform::Root() const
{
    const GameObject* go = GetGameObject();
    while (go->_parent) go = go->_parent;
    return go->_transform;
}

int Transform::ChildCount() const
{
    return static_cast<int>(GetGameObject()->_children.size());
}

Transform* Transform::GetChild(int index) const
{
    const auto& children = GetGameObject()->_children;
    if (index < 0 || index >= static_cast<int>(children.size())) {
        Log::Error("Transform::GetChild: index " + std::to_string(index) + " is out of range.");
        return nullptr;
    }
    return children[static_cast<std::size_t>(index)]->_transform;
}

Transform* Transform::Find(std::string_view name) const
{
    const Transform* current = this;
    while (current) {
        const std::size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : current->GetGameObject()->_children) {
            if (child->Name() == part) {
                next = child->_transform;
                break;
            }
        }
        if (!next || slash == std::string_view::npos) return const_cast<Transform*>(next);
        current = next;
        name.remove_prefix(slash + 1);
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const
{
    if (!ancestor) return false;
    for (const Transform* t = this; t; t = t->Parent())
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const
{
    GameObject* go = GetGameObject();
    const auto& siblings = CoreAccess::Siblings(go);
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == go) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index)
{
    GameObject* go = GetGameObject();
    auto& siblings = CoreAccess::Siblings(go);
    const int from = GetSiblingIndex();
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    auto owned = std::move(siblings[static_cast<std::size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(owned));
    CoreAccess::NotifyChildrenChanged(go->_parent);
}

void Transform::SetAsLastSibling()
{
    SetSiblingIndex(static_cast<int>(CoreAccess::Siblings(GetGameObject()).size()) - 1);
}

// Local placement ---------------------------------------------------------------------------------

void Transform::MarkDirty()
{
    // A dirty transform's descendants are all dirty already.
    if (_worldDirty) return;
    _worldDirty = true;
    for (const auto& child : GetGameObject()->_children) child->_transform->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p)
{
    _localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& r)
{
    _localRotation = glm::normalize(r);
    MarkDirty();
}

glm::vec3 Transform::LocalEulerAngles() const
{
    return EulerFromQuat(_localRotation);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees)
{
    SetLocalRotation(QuatFromEuler(degrees));
}

void Transform::SetLocalScale(const glm::vec3& s)
{
    _localScale = s;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& r)
{
    _localPosition = p;
    _localRotation = glm::normalize(r);
    MarkDirty();
}

// World placement ---------------------------------------------------------------------------------

void Transform::UpdateWorld() const
{
    if (!_worldDirty) return;
    const glm::mat4 local = LocalMatrix();
    if (const Transform* parent = Parent()) {
        parent->UpdateWorld();
        _localToWorld = parent->_localToWorld * local;
        _worldRotation = parent->_worldRotation * _localRotation;
        _lossyScale = parent->_lossyScale * _localScale;
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
        _lossyScale = _localScale;
    }
    _worldDirty = false;
}

glm::vec3 Transform::Position() const
{
    return glm::vec3(LocalToWorldMatrix()[3]);
}

void Transform::SetPosition(const glm::vec3& p)
{
    if (const Transform* parent = Parent())
        SetLocalPosition(glm::vec3(glm::inverse(parent->LocalToWorldMatrix()) * glm::vec4(p, 1.f)));
    else
        SetLocalPosition(p);
}

glm::quat Transform::Rotation() const
{
    UpdateWorld();
    return _worldRotation;
}

void Transform::SetRotation(const glm::quat& r)
{
    if (const Transform* parent = Parent())
        SetLocalRotation(glm::inverse(parent->Rotation()) * r);
    else
        SetLocalRotation(r);
}

glm::vec3 Transform::EulerAngles() const
{
    return EulerFromQuat(Rotation());
}

void Transform::SetEulerAngles(const glm::vec3& degrees)
{
    SetRotation(QuatFromEuler(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r)
{
    SetPosition(p);
    SetRotation(r);
}

glm::vec3 Transform::LossyScale() const
{
    UpdateWorld();
    return _lossyScale;
}

void Transform::Translate(const glm::vec3& delta, Space relativeTo)
{
    SetPosition(Position() + (relativeTo == Space::Self ? Rotation() * delta : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space relativeTo)
{
    const glm::quat q = QuatFromEuler(eulerDegrees);
    if (relativeTo == Space::Self)
        SetLocalRotation(_localRotation * q);
    else
        SetRotation(q * Rotation());
}

// Matrices ----------------------------------------------------------------------------------------

glm::mat4 Transform::LocalMatrix() const
{
    glm::mat4 m = glm::mat4_cast(_localRotation);
    m[0] *= _localScale.x;
    m[1] *= _localScale.y;
    m[2] *= _localScale.z;
    m[3] = glm::vec4(_localPosition, 1.f);
    return m;
}

const glm::mat4& Transform::LocalToWorldMatrix() const
{
    UpdateWorld();
    return _localToWorld;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const
{
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const
{
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(p, 1.f));
}

glm::vec3 Transform::TransformVector(const glm::vec3& v) const
{
    return glm::mat3(LocalToWorldMatrix()) * v;
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const
{
    return glm::inverse(glm::mat3(LocalToWorldMatrix())) * v;
}

} // namespace engine
