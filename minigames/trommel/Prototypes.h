#pragma once
// Leftovers of the drum game's prototype, kept for a scene that places them; no Trommel run does:
// an all-in-one water jet that turns, throws ballistic water and can be blocked for a while, the
// blocker that blocks it, an empty jets manager, a dirt spawner that spawns nothing, and a water
// gauge whose operations are empty (the jets have no water supply).

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/trommel/TimedEffects.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Image;
class Rigidbody;
class Transform;
} // namespace engine

class WaterJetController : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    int jetID = -1;
    bool isRight = true;
    float jetsOffset = 0.f;
    glm::vec3 pointOffset{0.f, 0.f, 2.f};
    glm::vec3 pointOffsetFar{0.f, 0.f, 4.f};
    float horOffset = 2.f;
    float nearDistance = 10.f;
    float farDistance = 20.f;
    float cleaningSpeed = 50.f;
    std::vector<engine::Ref<engine::GameObject>> spawnObjects;
    float spawnDelay = 0.05f;
    float flyTime = 0.3f;
    glm::vec3 forcePoint{0.f};
    bool enabledCleaning = false;
    engine::Ref<engine::Transform> craneObject;
    engine::Ref<engine::Transform> aimObject;
    engine::Ref<engine::Transform> spawnPoint;
    engine::Ref<engine::GameObject> blockObject;
    bool rotatedController = true;
    float rotatedStartAngle = 30.f;
    float rotatedSpeed = 100.f;
    float blockedRoatedSpeed = 10.f;
    glm::vec2 rotatedLimits{-120.f, 120.f};
    glm::vec2 blockedOffsets{-10.f, 10.f};
    bool isActive = false;
    float jetThrowMultiplier = 1.f;
    float jetCleanMultiplier = 1.f;
    bool lockWaterJet = false;
    float controlArcDegRange = 270.f;
    glm::vec3 controlDefaultPosDir{0.f, -1.f, 0.f};
    float moveMaxSpeed = 40.f;
    float moveMinSpeed = 10.f;
    float moveSmoothTime = 0.2f;

    WaterJetController() = default;
    WaterJetController(const WaterJetController& other) = default;

    void Start() override;
    void Update() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

    void OnTouchMove(bool rightDir);
    void MoveRight();
    void MoveLeft();
    void MoveEnd();
    void RotateDir(const glm::vec3& dir);
    void PosPercent(float percent);
    void BlockJet(bool block, float time);

    bool IsBlocked() const { return blocked; }
    float CurAngle() const { return curAngle; }
    float CurBlockTime() const { return curBlockTime; }
    const glm::vec2& BlockedLimits() const { return blockedLimits; }
    int Thrown() const { return _thrown.Count(); }

private:
    engine::Fresh<MinigameCommons::ContainerHandle> container;
    engine::Fresh<float> nextSpawnTime;
    engine::Fresh<float> curAngle;
    engine::Fresh<glm::vec2> blockedLimits;
    engine::Fresh<bool> blocked;
    engine::Fresh<float, engine::Real(-1.f)> curBlockTime;
    engine::Fresh<float> moveTargetSpeed;
    engine::Fresh<float> moveAccel;
    engine::Fresh<float> smoothedMoveSpeed;
    engine::Fresh<TrommelGame::TimedEffects> _thrown;
};

class WaterJetsManager : public engine::Component {};

// Moves toward the nozzle end of the drum and blocks a prototype water jet that runs into it.
class QZRTrommelBlocker : public ExtendedComponent, public engine::ICollisionHandler {
public:
    float speed = 5.f;
    float blockTime = 1.f;

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
};

namespace TrommelGame {

// Spawns no dirt: its settings are read by nothing, and the list it keeps is filled by nothing.
class DirtSpawner : public ExtendedComponent {
public:
    struct GameplayCase {
        std::vector<engine::Ref<engine::GameObject>> prefabs;
        std::vector<glm::vec2> scales;
        float inBurstDelay = 0.f;
    };
    engine::Ref<engine::Transform> spawnPoint;
    std::vector<GameplayCase> cases;
    float startSpeed = 0.f;
    float delay = 0.f;
    int maxDirtCount = 0;
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    int currentCount = 0;

    static std::vector<engine::Ref<engine::GameObject>>& Spawned();
    static bool hasDirt() { return !Spawned().empty(); }
    static std::vector<engine::GameObject*> GetInRadius(const glm::vec3& point, float radius);

    void Update() override;
};

} // namespace TrommelGame

// A water gauge whose operations are empty.
class TrommelUIWaterBar : public engine::Component {
public:
    engine::Ref<engine::GameObject> waterBar, waterBarMask, waterBar2, waterBarMask2;
    engine::Ref<engine::Image> mask1, mask2;
    float speed1 = 10.f;
    float speed2 = -10.f;

    void Update() override { UpdateWaterBar(); }
    void UpdateWaterBar() {}
};
