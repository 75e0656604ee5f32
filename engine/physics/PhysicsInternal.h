#pragma once
// Shared by the physics sources only: glm <-> Bullet conversions, the tags on Bullet's objects and
// the access to the components' bookkeeping.

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

namespace engine {
class Scene;
}

namespace engine::detail {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const glm::vec3& p, const glm::quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// btCollisionObject::getUserIndex(): what its user pointer is.
enum ObjectKind : int { kNoKind = 0, kColliderObject = 1, kBodyObject = 2 };
// btCollisionObject::getUserIndex2(): bits the pair filter reads.
enum ObjectFlags : int { kDynamicFlag = 1, kTriggerFlag = 2, kHasBodyFlag = 4 };

struct BodyMotionState : btMotionState {
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = target; }
    void setWorldTransform(const btTransform&) override {}
};

struct PhysicsAccess {
    static ColliderRuntime& Of(Collider& c) { return c._runtime; }
    static const ColliderRuntime& Of(const Collider& c) { return c._runtime; }
    static BodyRuntime& Of(Rigidbody& b) { return b._runtime; }
    static const BodyRuntime& Of(const Rigidbody& b) { return b._runtime; }
    static std::unique_ptr<btCollisionShape> CreateShape(const Collider& c, const glm::vec3& scale, bool dynamic,
                                                         std::unique_ptr<btStridingMeshInterface>& mesh)
    {
        return c.CreateShape(scale, dynamic, mesh);
    }
    static glm::vec3 ShapeCenter(const Collider& c) { return c.ShapeCenter(); }
    static glm::vec3& PendingVelocity(Rigidbody& b) { return b._pendingVelocity; }
    static glm::vec3& PendingAngularVelocity(Rigidbody& b) { return b._pendingAngularVelocity; }

    // World bookkeeping (PhysicsWorld.cpp).
    static void Register(Collider& c);
    static void Unregister(Collider& c);
    static void Register(Rigidbody& b);
    static void Unregister(Rigidbody& b);
    // Takes the body's new mass, gravity, drag, freezes and kind into Bullet.
    static void ApplyBodySettings(Rigidbody& b);
    static void MarkShapeDirty(Rigidbody& b);
    // Puts the body where its transform now is, keeping its velocity.
    static void Teleport(Rigidbody& b);
    static void RebuildShape(Rigidbody& b);
    // Re-files the collider (a trigger switch, a new shape).
    static void Refresh(Collider& c);
    static void MarkUnloaded(Scene* scene);
    static void DropUnloadedWorlds();
};

} // namespace engine::detail
