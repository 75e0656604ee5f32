#pragma once
// What the physics world reports: contact points and collisions delivered to the handlers of both
// objects, ray-cast hits, the force modes and the per-axis freezes of a body, and the handler
// interface a component implements to hear about triggers and contacts.

#include <glm/glm.hpp>

#include <array>
#include <cstdint>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// How AddForce and its relatives change a body's velocity v (mass m, fixed step dt):
//   Force          v += F / m * dt   (at the next step; forces of one step add up)
//   Acceleration   v += a * dt       (at the next step; mass does not matter)
//   Impulse        v += J / m        (at once)
//   VelocityChange v += dv           (at once; mass does not matter)
enum class ForceMode : std::uint8_t { Force, Acceleration, Impulse, VelocityChange };

// Per-axis freezes in world axes; the values combine as bit flags.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b)
{
    return RigidbodyConstraints(std::uint32_t(a) | std::uint32_t(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag)
{
    return (std::uint32_t(set) & std::uint32_t(flag)) == std::uint32_t(flag);
}

// Whether queries see trigger colliders: as Physics::QueriesHitTriggers says, always or never.
enum class QueryTriggerInteraction : std::uint8_t { UseGlobal, Ignore, Collide };

// One point of a contact, seen from the receiver: `normal` points from the other collider
// towards the receiver's; `separation` is negative while the two overlap.
struct ContactPoint {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float separation = 0.f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A contact as its receiver sees it: the other collider, its body and object, and the other's
// velocity minus the receiver's at the start of the step that found the contact.
struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    glm::vec3 relativeVelocity{0.f};
    int contactCount = 0;
    std::array<ContactPoint, kMaxContacts> contacts{};

    // Index clamped into the contacts there are (a default point when there are none).
    const ContactPoint& GetContact(int index) const
    {
        static const ContactPoint none{};
        if (contactCount <= 0) return none;
        return contacts[std::size_t(index < 0 ? 0 : index >= contactCount ? contactCount - 1 : index)];
    }
};

// A ray cast's hit: where, the surface normal there, how far along the ray, and what was hit.
struct RaycastHit {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
};

// Implemented by components that react to triggers and contacts. The world calls every enabled
// component of the collider's object that implements it, and those of the body's object when the
// collider sits on a child of its body. Handlers may destroy, deactivate, re-layer or move any
// object: the step's events are a snapshot, and an object whose destroy has fallen due (or that
// is inactive) receives no further events and leaves the simulation at the next step. A pair that
// ends because one side left (deactivated, disabled, destroyed) still ends with an exit for the
// side that stayed, as long as the other still exists.
class ICollisionHandler {
public:
    virtual ~ICollisionHandler() = default;
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

} // namespace engine
