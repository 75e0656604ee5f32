#pragma once
// A body that the physics world moves: dynamic (gravity, forces, contacts), kinematic (follows
// its transform and pushes dynamic bodies) or static; switchable at run time. Its colliders are
// those on its object and on children without a body of their own.
//
// Drag is applied each step before that step's forces and contacts:
//   v *= max(0, 1 - drag * dt),   w *= max(0, 1 - angularDrag * dt).
// After each step the angular speed is capped at MaxAngularVelocity (7 rad/s unless set).

#include "engine/core/Fresh.h"
#include "engine/core/Component.h"
#include "engine/physics/Collision.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

class btCompoundShape;
class btRigidBody;
class btCollisionShape;

namespace engine {

class Collider;
class PhysicsWorld;

enum class RigidbodyType : std::uint8_t { Dynamic, Kinematic, Static };

namespace detail {
struct PhysicsAccess;
struct BodyMotionState;

struct BodyRuntime {
    // Out of line, where the Bullet types are complete.
    BodyRuntime();
    // Belongs to one registered component: its owner holds it as Fresh, so a copy starts unregistered.
    BodyRuntime(const BodyRuntime&) = delete;
    BodyRuntime& operator=(const BodyRuntime&) = delete;
    ~BodyRuntime();

    PhysicsWorld* world = nullptr;
    std::unique_ptr<BodyMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;
    std::vector<Collider*> colliders; // solid colliders in compound order
    std::int32_t index = -1;          // in the world's body list
    int layer = 0;
    bool registered = false;
    bool shapeDirty = false;
    // Where the world last put the transform; a different one was set by game code (a teleport).
    glm::vec3 writtenPosition{0.f};
    glm::quat writtenRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 stepStartVelocity{0.f};
    float dampingStep = -1.f; // the step the Bullet damping was computed for
};
} // namespace detail

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    RigidbodyType BodyType() const { return _bodyType; }
    void SetBodyType(RigidbodyType type);
    bool IsKinematic() const { return _bodyType == RigidbodyType::Kinematic; }
    // Switches between kinematic and dynamic.
    void SetIsKinematic(bool kinematic);

    float Mass() const { return _mass; }
    // Positive; smaller values are refused (logged).
    void SetMass(float mass);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool on);
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    float MaxAngularVelocity() const { return _maxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);
    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    // World-space linear velocity (units/s) and angular velocity (rad/s). Setting either on a
    // kinematic or static body does nothing (a kinematic body's velocity comes from its moves).
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);

    // The body's placement in the world; setting it teleports the body (and its transform).
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    // For kinematic bodies: reach this placement by the next step, pushing what is in the way.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // An explosion at `position`: the body is pushed away from the point `upwardsModifier` below
    // it, along the line to the body's position, by force x (1 - distance / radius); nothing at
    // or beyond `radius`; the full force at any distance when radius is 0. Applied at the body's
    // position, so it does not spin the body.
    void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);

    // Velocity of the body at a world point (linear plus the spin's share).
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

private:
    friend struct detail::PhysicsAccess;
    RigidbodyType _bodyType = RigidbodyType::Dynamic;
    float _mass = 1.f;
    bool _useGravity = true;
    float _drag = 0.f;
    float _angularDrag = 0.05f;
    float _maxAngularVelocity = 7.f;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    // Velocities set before the body is in a world.
    glm::vec3 _pendingVelocity{0.f};
    glm::vec3 _pendingAngularVelocity{0.f};
    Fresh<detail::BodyRuntime> _runtime;
};

} // namespace engine
