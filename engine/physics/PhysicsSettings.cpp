/*
 * Keeps the layer collision matrix and the gravity in one state object held by the engine context,
 * and raises a revision number with each accepted write. Readers compare that number with the one
 * they saw last and fetch the values again only when it differs.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

#include <array>
#include <string>

namespace engine {

namespace {

constexpr glm::vec3 kDefaultGravity{0.f, -9.81f, 0.f};

// This run's collision matrix and gravity; an engine reset brings back the defaults with the
// engine context (the worlds that read them go in the same reset).
struct State {
    // Bit b of masks[a]: a and b collide.
    std::array<std::uint32_t, PhysicsSettings::kLayerCount> masks;
    glm::vec3 gravity = kDefaultGravity;
    std::uint64_t revision = 0;
    State() { masks.fill(0xFFFFFFFFu); }
};

// Looked up on each call and not cached, because an engine reset replaces the object.
State& S()
{
    return EngineContext::Get<State>();
}

bool ValidLayer(int layer)
{
    return layer >= 0 && layer < PhysicsSettings::kLayerCount;
}

} // namespace

void PhysicsSettings::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Log::Error("PhysicsSettings::IgnoreLayerCollision: layer numbers must be within 0..31 (got " +
                   std::to_string(layerA) + ", " + std::to_string(layerB) + ").");
        return;
    }
    // Both halves of the pair are written to keep the matrix symmetric. Ignoring (3, 5) clears bit
    // 5 of masks[3] and bit 3 of masks[5]; with equal layers both writes hit the same bit.
    State& s = S();
    const std::uint32_t bitB = 1u << layerB, bitA = 1u << layerA;
    if (ignore) {
        s.masks[std::size_t(layerA)] &= ~bitB;
        s.masks[std::size_t(layerB)] &= ~bitA;
    } else {
        s.masks[std::size_t(layerA)] |= bitB;
        s.masks[std::size_t(layerB)] |= bitA;
    }
    ++s.revision;
}

bool PhysicsSettings::GetIgnoreLayerCollision(int layerA, int layerB)
{
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    return (S().masks[std::size_t(layerA)] & (1u << layerB)) == 0;
}

std::uint32_t PhysicsSettings::CollisionMask(int layer)
{
    return ValidLayer(layer) ? S().masks[std::size_t(layer)] : 0u;
}

glm::vec3 PhysicsSettings::Gravity()
{
    return S().gravity;
}

void PhysicsSettings::SetGravity(const glm::vec3& gravity)
{
    State& s = S();
    s.gravity = gravity;
    ++s.revision;
}

std::uint64_t PhysicsSettings::Revision()
{
    return S().revision;
}

void PhysicsSettings::ResetToDefaults()
{
    State& s = S();
    s.masks.fill(0xFFFFFFFFu);
    s.gravity = kDefaultGravity;
    // The revision goes on rising here; setting it back could match a number a reader already
    // holds and hide the change.
    ++s.revision;
}

} // namespace engine
