#pragma once
// Placement of a GameObject (every object has exactly one): local and world position, rotation and
// scale, the parent/child hierarchy with sibling order, and point/direction conversions. World
// values are cached and recomputed lazily when an ancestor moves. UI rect transforms derive from it.

#include "engine/core/Fresh.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform() = default;
    // Copies the local placement only (the hierarchy belongs to the objects).
    Transform(const Transform& other) = default;

    // Hierarchy ---------------------------------------------------------------------------------
    Transform* Parent() const;
    // Re-parents (null: becomes a root of its scene). With worldPositionStays the world placement
    // is kept, else the local values stay and the object moves with its new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    int ChildCount() const;
    Transform* GetChild(int index) const;
    // Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform* ancestor) const;
    // Index among its siblings (or among its scene's roots).
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Local placement ---------------------------------------------------------------------------
    const glm::vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& p);
    const glm::quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& r);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& s);
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& r);

    // World placement ---------------------------------------------------------------------------
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& r);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);
    // World scale as the product of the local scales (exact without rotated non-uniform scales).
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    void Translate(const glm::vec3& delta, Space relativeTo = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space relativeTo = Space::Self);

    // Matrices and conversions -------------------------------------------------------------------
    glm::mat4 LocalMatrix() const;
    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    // Rotation only.
    glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }
    // Rotation and scale.
    glm::vec3 TransformVector(const glm::vec3& v) const;
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;

private:
    friend struct detail::CoreAccess;
    friend class GameObject;

    void MarkDirty();
    void UpdateWorld() const;

    glm::vec3 _localPosition{0.f};
    glm::quat _localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 _localScale{1.f};
    mutable Fresh<glm::mat4, engine::Real(1.f)> _localToWorld;
    mutable Fresh<glm::quat, engine::Real(1.f), engine::Real(0.f), engine::Real(0.f), engine::Real(0.f)> _worldRotation;
    mutable Fresh<glm::vec3, engine::Real(1.f)> _lossyScale;
    mutable Fresh<bool, true> _worldDirty;
};

} // namespace engine
