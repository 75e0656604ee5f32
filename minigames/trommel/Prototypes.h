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
#include "server/model/JsonValue.h"

#include <glm/glm.hpp>

#include <tuple>
#include <vector>

namespace engine {
class Image;
class Rigidbody;
class Transform;
} // namespace engine

class WaterJetController : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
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

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("jetID", &Data::jetID), JsonMember("isRight", &Data::isRight),
                JsonMember("jetsOffset", &Data::jetsOffset), JsonMember("pointOffset", &Data::pointOffset),
                JsonMember("pointOffsetFar", &Data::pointOffsetFar), JsonMember("horOffset", &Data::horOffset),
                JsonMember("nearDistance", &Data::nearDistance), JsonMember("farDistance", &Data::farDistance),
                JsonMember("cleaningSpeed", &Data::cleaningSpeed), JsonMember("spawnDelay", &Data::spawnDelay),
                JsonMember("flyTime", &Data::flyTime), JsonMember("forcePoint", &Data::forcePoint),
                JsonMember("enabledCleaning", &Data::enabledCleaning),
                JsonMember("rotatedController", &Data::rotatedController),
                JsonMember("rotatedStartAngle", &Data::rotatedStartAngle),
                JsonMember("rotatedSpeed", &Data::rotatedSpeed),
                JsonMember("blockedRoatedSpeed", &Data::blockedRoatedSpeed),
                JsonMember("rotatedLimits", &Data::rotatedLimits), JsonMember("blockedOffsets", &Data::blockedOffsets),
                JsonMember("isActive", &Data::isActive), JsonMember("jetThrowMultiplier", &Data::jetThrowMultiplier),
                JsonMember("jetCleanMultiplier", &Data::jetCleanMultiplier),
                JsonMember("lockWaterJet", &Data::lockWaterJet),
                JsonMember("controlArcDegRange", &Data::controlArcDegRange),
                JsonMember("controlDefaultPosDir", &Data::controlDefaultPosDir),
                JsonMember("moveMaxSpeed", &Data::moveMaxSpeed), JsonMember("moveMinSpeed", &Data::moveMinSpeed),
                JsonMember("moveSmoothTime", &Data::moveSmoothTime));
        }
    };
    Data data;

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

    bool IsBlocked() const { return run_.blocked; }
    float CurAngle() const { return run_.curAngle; }
    float CurBlockTime() const { return run_.curBlockTime; }
    const glm::vec2& BlockedLimits() const { return run_.blockedLimits; }
    int Thrown() const { return run_._thrown.Count(); }

private:
    struct Run {
        MinigameCommons::ContainerHandle container{};
        float nextSpawnTime{};
        float curAngle{};
        glm::vec2 blockedLimits{};
        bool blocked{};
        float curBlockTime{-1.f};
        float moveTargetSpeed{};
        float moveAccel{};
        float smoothedMoveSpeed{};
        TrommelGame::TimedEffects _thrown{};
    };
    engine::Fresh<Run> run_;
};

class WaterJetsManager : public engine::Component {};

// Moves toward the nozzle end of the drum and blocks a prototype water jet that runs into it.
class QZRTrommelBlocker : public ExtendedComponent, public engine::ICollisionHandler {
public:
    struct Data {
        float speed = 5.f;
        float blockTime = 1.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("speed", &Data::speed), JsonMember("blockTime", &Data::blockTime));
        }
    };
    Data data;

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
    struct Data {
        engine::Ref<engine::Transform> spawnPoint;
        std::vector<GameplayCase> cases;
        float startSpeed = 0.f;
        float delay = 0.f;
        int maxDirtCount = 0;
        std::vector<engine::Ref<engine::Transform>> spawnPoints;
        int currentCount = 0;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("startSpeed", &Data::startSpeed), JsonMember("delay", &Data::delay),
                                   JsonMember("maxDirtCount", &Data::maxDirtCount),
                                   JsonMember("currentCount", &Data::currentCount));
        }
    };
    Data data;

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
    struct Data {
        float speed1 = 10.f;
        float speed2 = -10.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("speed1", &Data::speed1), JsonMember("speed2", &Data::speed2));
        }
    };
    Data data;

    void Update() override { UpdateWaterBar(); }
    void UpdateWaterBar() {}
};
