#pragma once
// One 3D physics world per scene, over Bullet, made when the scene's first collider or body is
// enabled and stepped by the frame loop's fixed steps (so time scale 0 makes no steps).
//
// Each fixed step, after FixedUpdate: the physics-step hooks in the order added (Physics.h); then
// every world in creation order: the physics settings are read again when they changed, shapes
// that changed are rebuilt, non-dynamic colliders and bodies take their transforms (and a dynamic
// body whose transform was set by code is moved there), Bullet simulates one step, dynamic bodies
// write their transforms, and the step's trigger and contact events are delivered: every enter,
// then every stay, then every exit, triggers before contacts within each, pairs ordered by the
// instance ids of their colliders, the lower id's handlers first.

#include "engine/physics/Collision.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Rigidbody;
class Scene;

namespace detail {
struct PhysicsAccess;
}

class PhysicsWorld {
public:
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The scene's world, made on first use (null for a null scene).
    static PhysicsWorld* Of(Scene* scene);
    // The scene's world or null when it has none.
    static PhysicsWorld* Find(const Scene* scene);
    // Every world, in creation order.
    static const std::vector<std::unique_ptr<PhysicsWorld>>& All();

    Scene* GetScene() const { return _scene; }
    // Fixed steps this world has simulated.
    std::int64_t StepCount() const { return _stepCount; }
    // Bodies and colliders in the world, in the order they entered it (a removal moves the last
    // one into the gap).
    int BodyCount() const { return static_cast<int>(_bodies.size()); }
    Rigidbody* GetBody(int index) const { return _bodies[std::size_t(index)]; }
    int ColliderCount() const { return static_cast<int>(_colliders.size()); }
    Collider* GetCollider(int index) const { return _colliders[std::size_t(index)]; }
    // Trigger and contact pairs touching after the last step.
    int TouchingPairCount() const;

    // The closest hit along the ray within maxDistance, on a layer of layerMask.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = ~(1 << 2),
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders overlapping the sphere or box, each once, appended to `out`; returns how many.
    int OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out, int layerMask = ~0,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                   std::vector<Collider*>& out, int layerMask = ~0,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Brings the world up to the transforms and settings of now (queries do this themselves once
    // per frame and per fixed step).
    void SyncTransforms();
    // One step of `dt` seconds as described above (the frame loop calls it).
    void Step(float dt);

    btDiscreteDynamicsWorld& Bullet();

private:
    friend struct detail::PhysicsAccess;
    struct Impl;
    struct PairRecord;
    explicit PhysicsWorld(Scene* scene);

    void ApplySettings();
    void SyncIfStale();
    void CollectPairs();
    void DeliverEvents();

    Scene* _scene;
    int _sceneHandle;
    std::unique_ptr<Impl> _impl;
    std::vector<Rigidbody*> _bodies;
    std::vector<Collider*> _colliders;
    std::vector<PairRecord> _current, _previous;
    std::int64_t _stepCount = 0;
    std::uint64_t _settingsRevision = ~0ull;
    std::uint32_t _masks[32] = {};
    glm::vec3 _gravity{0.f};
    float _lastStep = 0.f;
    // When the last sync ran: (frame, fixed time, in a fixed step).
    std::int64_t _syncFrame = -1;
    double _syncFixedTime = -1.0;
    bool _syncInFixed = false;
    bool _sceneUnloaded = false;
    bool _delivering = false;
};

} // namespace engine
