#pragma once
// World-wide physics settings that the physics world obeys: which pairs of the 32 layers never
// collide, and the gravity. Scenes install their own through the frame's per-scene settings; the
// world reads them when it steps (Revision tells it when to read again).

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

class PhysicsSettings {
public:
    static constexpr int kLayerCount = 32;

    // Symmetric: (a, b) and (b, a) are one pair. Layers outside 0..31 are refused (logged).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Bit b set when `layer` collides with layer b (0 for a layer outside 0..31).
    static std::uint32_t CollisionMask(int layer);

    // (0, -9.81, 0) until set.
    static glm::vec3 Gravity();
    static void SetGravity(const glm::vec3& gravity);

    // Goes up with every change (also with one that sets the value already in force).
    static std::uint64_t Revision();
    // Every pair collides again and gravity is the default; Engine::Reset does this as well.
    static void ResetToDefaults();
};

} // namespace engine
