#pragma once
// The physics demo scene "PhysicsDemo": balls dropped from the seeded random stream through a
// trigger gate into a drum that a kinematic body spins about the view axis. It shows the layer at
// work in `game --scene PhysicsDemo` screenshots and is the scene of its golden-replay test and
// frame benchmark.

#include "engine/core/Component.h"
#include "engine/physics/Collision.h"

#include <string_view>

namespace engine {

inline constexpr std::string_view kPhysicsDemoScene = "PhysicsDemo";

// Registers the scene's builder under kPhysicsDemoScene.
void RegisterPhysicsDemoScene();

// Turns its object about the world z axis each fixed step (its kinematic body carries the balls).
class PhysicsDemoDrum : public Component {
public:
    float degreesPerSecond = 40.f;
    void FixedUpdate() override;

private:
    float _angle = 0.f;
};

// Drops a ball every `interval` fixed steps until `maxBalls` have fallen.
class PhysicsDemoSpawner : public Component {
public:
    int interval = 8;
    int maxBalls = 36;
    int Spawned() const { return _spawned; }
    void FixedUpdate() override;

private:
    int _steps = 0;
    int _spawned = 0;
};

// The trigger the balls fall through: counts them.
class PhysicsDemoGate : public Component, public ICollisionHandler {
public:
    int Entered() const { return _entered; }
    void OnTriggerEnter(Collider* other) override;

private:
    int _entered = 0;
};

} // namespace engine
