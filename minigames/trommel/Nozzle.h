#pragma once
// The water nozzle on the drum's axis (the world z axis through it) and its jets. The nozzle
// turns about that axis; the particle-based jet finds, each physics step, the first stone its
// stream meets, damages and pushes it, and cuts its visible stream short there.

#include "engine/core/Object.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/trommel/TrommelSettings.h"
#include "server/model/JsonValue.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <tuple>
#include <vector>

namespace engine {
class ParticleSystem;
struct Particle;
}
namespace MinigameCommons {
class DependancyContainer;
}

namespace TrommelGame {

class GameManager;
class JetBase;
class StoneBase;

// Critically damped smoothing of each component.
glm::vec3 SmoothDamp3(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime, float dt);

// The steering shared by the nozzle and the water-jet prototype. All angles are about world +z.
namespace Aim {
// The z Euler angle of a rotation, in (-180, 180].
float AngleOf(const glm::quat& rotation);
// The aim for a position from 0 to 1 along an arc of `arcDegrees` centred on `defaultDir`.
glm::vec3 AtPercent(float percent, const glm::vec3& defaultDir, float arcDegrees);
// Forward along world +z, up along -dir; none for a dir along z.
std::optional<glm::quat> Toward(const glm::vec3& dir);
// One frame of a held turn: `speed` degrees a second times the smoothed speed factor, wrapped
// into (-180, 180] and clamped to `limits`.
float Turned(float angle, bool rightDir, float speed, float smoothedSpeed, const glm::vec2& limits, float dt);
} // namespace Aim

class NozzleBase : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::GameObject> jetPrefab;
        float controlRange = 270.f;
        float moveMaxSpeed = 25.f;
        float moveMinSpeed = 7.f;
        float moveSmoothTime = 0.2f;
        float moveTargetSpeed = 0.f;
        float moveAccel = 0.f;
        bool blocked = false;
        glm::vec2 blockedLimits{0.f, 0.f};
        float blockedRoatedSpeed = 0.1f;
        float rotatedSpeed = 10.f;
        glm::vec2 rotatedLimits{-120.f, 120.f};
        float controlArcDegRange = 270.f;
        glm::vec3 controlDefaultPosDir{0.f, -1.f, 0.f};
        float smoothedMoveSpeed = 0.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("controlRange", &Data::controlRange), JsonMember("moveMaxSpeed", &Data::moveMaxSpeed),
                JsonMember("moveMinSpeed", &Data::moveMinSpeed), JsonMember("moveSmoothTime", &Data::moveSmoothTime),
                JsonMember("moveTargetSpeed", &Data::moveTargetSpeed), JsonMember("moveAccel", &Data::moveAccel),
                JsonMember("blocked", &Data::blocked), JsonMember("blockedLimits", &Data::blockedLimits),
                JsonMember("blockedRoatedSpeed", &Data::blockedRoatedSpeed),
                JsonMember("rotatedSpeed", &Data::rotatedSpeed), JsonMember("rotatedLimits", &Data::rotatedLimits),
                JsonMember("controlArcDegRange", &Data::controlArcDegRange),
                JsonMember("controlDefaultPosDir", &Data::controlDefaultPosDir),
                JsonMember("smoothedMoveSpeed", &Data::smoothedMoveSpeed));
        }
    };
    Data data;

    void Awake() override;
    void Start() override;
    void Update() override;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

    void PosPercent(float percent);
    // The aim last set by position, shared by every nozzle of the run (an engine reset centres it).
    static float GetPosPercent();
    // Forward along world +z, up along -dir: the jet marks below the nozzle point along dir.
    void RotateDir(const glm::vec3& dir);
    void OnTouchMove(bool rightDir);
    void MoveRight();
    void MoveLeft();
    void MoveEnd();
    // The z Euler angle in (-180, 180]: the aim's angle from straight down, positive towards +x.
    float AimAngle() const;

    bool JetEnabled() const;
    void SetJetEnabled(bool enabled);
    // The last particle jet's damage per second; 220 without one.
    float JetsDamage() const;
    void SetJetsDamage(float damage);
    engine::Transform* JetsRoot() const { return _jetsRoot.Get(); }
    float ControlRadius() const;
    const std::vector<engine::Ref<JetBase>>& Jets() const { return jetsList; }

private:
    void CreateJets();

    engine::Ref<engine::Transform> _jetsRoot;
    std::vector<engine::Ref<engine::Transform>> jetSpawnPoints;
    std::vector<engine::Ref<JetBase>> jetsList;
    bool _jetsCreated = false;
    struct Run {
        MinigameCommons::ContainerHandle container{};
    };
    engine::Fresh<Run> run_;
};

class NozzleDefault : public NozzleBase {};
class NozzleDouble : public NozzleBase {};

enum class JetType { Default = 0, Aligned = 1, Particle = 2 };

class JetBase : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    bool Enabled() const { return run_.jetEnabled; }
    void SetEnabled(bool enabled)
    {
        run_.jetEnabled = enabled;
        OnJetEnabled(enabled);
    }

    void Update() override
    {
        if (run_.jetEnabled) Spawn();
    }

    virtual void OnJetEnabled(bool) {}
    virtual void Spawn() {}
    virtual void OnNozzleChanged(NozzleBase*) {}
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

protected:
    struct Run {
        MinigameCommons::ContainerHandle container{};
        engine::Ref<GameManager> gameManager{};
        bool jetEnabled = false;
    };
    engine::Fresh<Run> run_;
};

// The position and unit direction at a distance along a stream.
struct SplineData {
    glm::vec3 pos{0.f};
    glm::vec3 dir{0.f, 0.f, 1.f};
};

// A stream of points that trails the nozzle's turns: each point hugs the working circle at the
// angle the point before it had one smoothing time earlier.
struct JetTail {
    int pointCount = 40;
    float lenght = 40.f;
    float stepLen = 1.f;
    float smoothTime = 1.f / 65.f;
    std::vector<glm::vec3> points;
    std::vector<glm::vec3> velocitys;

    void Setup(int count, float length, float speed);
    void Move(const glm::vec3& jetPosition, const glm::vec3& trommelCenter, float radius, float dt);
    // False, data untouched, beyond the last segment.
    bool GetPosByLen(float len, SplineData& data) const;
};

class JetParticleBased : public JetBase {
public:
    // The settings' jet as read; the particle system's three members are the builder's, the rest
    // the stream's.
    using Data = JetData;
    Data data;

    void Awake() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    void OnJetEnabled(bool state) override;
    void OnNozzleChanged(NozzleBase* nozzle) override;

    float Damage() const { return data.damagePerSecond; }
    void SetDamage(float damage) { data.damagePerSecond = damage; }
    const std::vector<glm::vec3>& Points() const { return _tail.points; }
    float TailCutPosZ() const { return tailCutPosZ; }
    bool GetPosByLen(float len, SplineData& data) const { return _tail.GetPosByLen(len, data); }
    float StepLen() const { return _tail.stepLen; }
    float SmoothTime() const { return _tail.smoothTime; }

    void MoveTail(float dt);
    void MoveParticles();
    void FireRay(float step);

private:
    void AffectDamage(StoneBase* stone, const glm::vec3& contactPoint, float step);
    StoneBase* RayStone(const glm::vec3& origin, const glm::vec3& dir, float len, glm::vec3& hitPoint) const;

    JetTail _tail;
    glm::vec3 trommelCenter{0.f};
    glm::vec3 screenUp{0.f, 10.f, 0.f};
    float nozzleWorkingRadius = 0.f;
    float tailCutPosZ = 0.f;
    int stonesLayerMask = 0;
    engine::Ref<engine::ParticleSystem> jetParticleSystem;
    std::vector<engine::Particle> particles;
    SplineData splineData;
};

} // namespace TrommelGame
