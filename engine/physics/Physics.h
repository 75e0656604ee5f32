#pragma once
// The physics facade game code calls: gravity and the layer collision matrix (kept in
// PhysicsSettings), queries against the active scene's world, and the physics-step hooks.

#include "engine/physics/Collision.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace engine {

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;

    static glm::vec3 Gravity();
    static void SetGravity(const glm::vec3& gravity);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Whether queries with QueryTriggerInteraction::UseGlobal see triggers (true unless set).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);

    // Queries against the world of the active scene (none: nothing is hit).
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphere(const glm::vec3& center, float radius, std::vector<class Collider*>& out,
                             int layerMask = AllLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                          std::vector<class Collider*>& out, int layerMask = AllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static void SyncTransforms();

    // Hooks run at every fixed step after FixedUpdate and before the worlds simulate, in the order
    // added. Engine::Reset drops them.
    using StepHookId = std::uint32_t;
    static StepHookId AddStepHook(std::function<void()> hook);
    static bool RemoveStepHook(StepHookId id);
};

} // namespace engine
