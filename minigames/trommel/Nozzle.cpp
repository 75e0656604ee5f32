#include "minigames/trommel/Nozzle.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "frame/DependancyContainer.h"
#include "frame/ScenePhysicsSettings.h"
#include "minigames/trommel/GameManager.h"
#include "minigames/trommel/Stones.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace TrommelGame {

namespace {
constexpr glm::vec3 Forward{0.f, 0.f, 1.f};
const glm::quat Identity(1.f, 0.f, 0.f, 0.f);

// Positive degrees turn from +x toward +y.
glm::vec3 TurnAboutZ(const glm::vec3& v, float degrees) { return glm::angleAxis(glm::radians(degrees), Forward) * v; }

// Spherical interpolation of two unit vectors.
glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t)
{
    // Rounding can push the dot product of unit vectors slightly past 1, where acos gives NaN.
    const float cosine = std::clamp(glm::dot(a, b), -1.f, 1.f);
    const float theta = std::acos(cosine);
    // Nearly equal directions would divide by a sine close to zero; a normalized straight blend is
    // just as good there.
    if (std::sin(theta) < 1e-5f) return glm::normalize(a + (b - a) * t);
    const float s = std::sin(theta);
    return a * (std::sin((1.f - t) * theta) / s) + b * (std::sin(t * theta) / s);
}
} // namespace

// Damps the axes separately. `velocity` is the damping's memory between calls, so each moving
// point needs its own.
glm::vec3 SmoothDamp3(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime, float dt)
{
    return {engine::SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            engine::SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            engine::SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

// ---- NozzleBase

void NozzleBase::Awake()
{
    data.controlArcDegRange = data.controlRange;
    if (!_jetsRoot) _jetsRoot = GetTransform()->Find("JetsRoot");
    jetSpawnPoints.clear();
    if (engine::Transform* root = _jetsRoot.Get())
        for (int i = 0; i < root->ChildCount(); ++i) jetSpawnPoints.emplace_back(root->GetChild(i));
}

void NozzleBase::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(c, lifetime);
}

void NozzleBase::Start() { CreateJets(); }

void NozzleBase::CreateJets()
{
    if (_jetsCreated || !data.jetPrefab || !run_.container) return;
    _jetsCreated = true;
    for (const auto& mark : jetSpawnPoints) {
        if (!mark) continue;
        engine::GameObject* jet =
            run_.container->Instantiate(data.jetPrefab.Get(), GetTransform(), glm::vec3(0.f), Identity);
        if (!jet) continue;
        jet->GetTransform()->SetPositionAndRotation(mark->Position(), Identity);
        if (JetBase* base = jet->GetComponent<JetBase>()) {
            base->SetEnabled(true);
            jetsList.emplace_back(base);
        }
    }
}

void NozzleBase::Update()
{
    data.smoothedMoveSpeed = engine::SmoothDamp(data.smoothedMoveSpeed, data.moveTargetSpeed, data.moveAccel,
                                                data.moveSmoothTime, engine::Time::DeltaTime());
}

float Aim::AngleOf(const glm::quat& rotation)
{
    const glm::vec3 right = rotation * glm::vec3(1.f, 0.f, 0.f);
    float angle = glm::degrees(std::atan2(right.y, right.x));
    if (angle <= -180.f) angle += 360.f;
    return angle;
}

glm::vec3 Aim::AtPercent(float percent, const glm::vec3& defaultDir, float arcDegrees)
{
    const glm::vec3 left = TurnAboutZ(defaultDir, -arcDegrees / 2.f);
    const glm::vec3 right = TurnAboutZ(defaultDir, arcDegrees / 2.f);
    return percent >= 0.5f ? Slerp(defaultDir, right, std::clamp(2.f * percent - 1.f, 0.f, 1.f))
                           : Slerp(left, defaultDir, std::clamp(2.f * percent, 0.f, 1.f));
}

std::optional<glm::quat> Aim::Toward(const glm::vec3& dir)
{
    glm::vec3 down{dir.x, dir.y, 0.f};
    if (glm::length(down) < 1e-6f) return std::nullopt;
    down = glm::normalize(down);
    const glm::vec3 up = -down;
    const glm::vec3 right = glm::cross(up, Forward);
    return glm::quat_cast(glm::mat3(right, up, Forward));
}

float Aim::Turned(float angle, bool rightDir, float speed, float smoothedSpeed, const glm::vec2& limits, float dt)
{
    angle += (rightDir ? 1.f : -1.f) * speed * dt * smoothedSpeed;
    angle = std::fmod(angle, 360.f);
    if (angle > 180.f) angle -= 360.f;
    if (angle <= -180.f) angle += 360.f;
    return std::clamp(angle, limits.x, limits.y);
}

namespace {
struct SharedAim {
    float posPercent = 0.5f;
};
SharedAim& Aimed()
{
    return engine::EngineContext::Get<SharedAim>();
}
} // namespace

float NozzleBase::GetPosPercent()
{
    return Aimed().posPercent;
}

void NozzleBase::PosPercent(float percent)
{
    Aimed().posPercent = percent;
    RotateDir(Aim::AtPercent(percent, data.controlDefaultPosDir, data.controlArcDegRange));
}

void NozzleBase::RotateDir(const glm::vec3& dir)
{
    if (const auto rotation = Aim::Toward(dir)) GetTransform()->SetRotation(*rotation);
}

float NozzleBase::AimAngle() const { return Aim::AngleOf(GetTransform()->Rotation()); }

void NozzleBase::OnTouchMove(bool rightDir)
{
    const float angle = Aim::Turned(AimAngle(), rightDir, data.blocked ? data.blockedRoatedSpeed : data.rotatedSpeed,
                                    data.smoothedMoveSpeed, data.blocked ? data.blockedLimits : data.rotatedLimits,
                                    engine::Time::DeltaTime());
    GetTransform()->SetRotation(glm::angleAxis(glm::radians(angle), Forward));
}

void NozzleBase::MoveRight()
{
    data.moveTargetSpeed = data.moveMaxSpeed;
    OnTouchMove(true);
}

void NozzleBase::MoveLeft()
{
    data.moveTargetSpeed = data.moveMaxSpeed;
    OnTouchMove(false);
}

void NozzleBase::MoveEnd()
{
    data.smoothedMoveSpeed = data.moveTargetSpeed = data.moveMinSpeed;
    data.moveAccel = 0.f;
}

bool NozzleBase::JetEnabled() const
{
    // One disabled jet makes the answer false. With no jets yet it is true, which is the case for
    // a new nozzle before Start; CreateJets then enables the jets it makes.
    for (const auto& jet : jetsList)
        if (jet && !jet->Enabled()) return false;
    return true;
}

void NozzleBase::SetJetEnabled(bool enabled)
{
    for (const auto& jet : jetsList)
        if (JetBase* j = jet.Get()) j->SetEnabled(enabled);
}

float NozzleBase::JetsDamage() const
{
    // The value reported without a particle jet; with several, the last one in the list decides.
    float damage = 220.f;
    for (const auto& jet : jetsList)
        if (auto* particle = dynamic_cast<JetParticleBased*>(jet.Get())) damage = particle->Damage();
    return damage;
}

void NozzleBase::SetJetsDamage(float damage)
{
    for (const auto& jet : jetsList)
        if (auto* particle = dynamic_cast<JetParticleBased*>(jet.Get())) particle->SetDamage(damage);
}

// Distance in the xy plane from the nozzle's pivot to its jets root, the radius on which the
// streams run. It is 0 without a root.
float NozzleBase::ControlRadius() const
{
    const engine::Transform* root = _jetsRoot.Get();
    if (!root) return 0.f;
    const glm::vec3 d = root->Position() - GetTransform()->Position();
    return glm::length(glm::vec2(d.x, d.y));
}

// ---- JetBase

void JetBase::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(c, lifetime);
    run_.gameManager = c->GetService<GameManager>();
    if (run_.gameManager)
        run_.gameManager->Nozzle()
            .AsObservable()
            .Subscribe([this](NozzleBase* n) { OnNozzleChanged(n); })
            .AddTo(*lifetime);
}

// ---- JetTail

void JetTail::Setup(int count, float length, float speed)
{
    // At least two points, since a position is read between neighbours.
    pointCount = std::max(count, 2);
    lenght = length;
    stepLen = lenght / float(pointCount);
    // The time water needs to cover one step. A length of 40 over 40 points at speed 20 gives
    // steps of 1 and 0.05 s, so the bend runs down the chain at about the water's speed.
    smoothTime = speed > 0.f ? stepLen / speed : 0.f;
    points.assign(std::size_t(pointCount), glm::vec3(0.f));
    velocitys.assign(std::size_t(pointCount), glm::vec3(0.f));
}

// Pins the first point to the jet and lets each later one chase a place on the circle of `radius`,
// at the angle of the point before it. Going from front to back matters: each point follows its
// neighbour's new position, and the lag adds up along the stream.
void JetTail::Move(const glm::vec3& jetPosition, const glm::vec3& trommelCenter, float radius, float dt)
{
    if (points.empty()) return;
    points[0] = jetPosition;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const glm::vec3& previous = points[i - 1];
        // Taking the neighbour's z keeps the outward direction within the xy plane.
        const glm::vec3 c{trommelCenter.x, trommelCenter.y, previous.z};
        glm::vec3 out = previous - c;
        const float l = glm::length(out);
        // A point exactly on the axis has no outward direction, so down is used.
        out = l > 0.f ? out / l : glm::vec3(0.f, -1.f, 0.f);
        glm::vec3 target = c + out * radius;
        target.z = stepLen * float(i + 1);
        points[i] = SmoothDamp3(points[i], target, velocitys[i], smoothTime, dt);
    }
}

// Finds the segment by counting steps, not by measuring the bent chain. With steps of 1, a length
// of 2.25 lies a quarter of the way from point 2 to point 3. Negative lengths and those from the
// last point on return false and leave `data` untouched.
bool JetTail::GetPosByLen(float len, SplineData& data) const
{
    if (stepLen <= 0.f || len < 0.f) return false;
    const int k = static_cast<int>(len / stepLen);
    if (k >= pointCount - 1) return false;
    const float r = std::fmod(len, stepLen);
    const glm::vec3& a = points[std::size_t(k)];
    const glm::vec3& b = points[std::size_t(k + 1)];
    data.pos = a + (b - a) * (r / stepLen);
    const float l = glm::length(b - a);
    data.dir = l > 0.f ? (b - a) / l : Forward;
    return true;
}

// ---- JetParticleBased

void JetParticleBased::Awake()
{
    const int layer = ScenePhysicsSettings::NameToLayer(GameManager::SceneName, "Stone");
    stonesLayerMask = layer >= 0 ? 1 << layer : 0;
    _tail.Setup(data.pointCount, data.lenght, data.speed);
    const glm::vec3 at = GetTransform()->Position();
    for (glm::vec3& p : _tail.points) p = at;
    if (engine::Camera* camera = engine::Camera::Main()) screenUp = camera->ViewportToWorldPoint({0.f, 1.f, 0.f});
    jetParticleSystem = GetComponent<engine::ParticleSystem>();
    if (engine::ParticleSystem* ps = jetParticleSystem.Get()) particles.resize(std::size_t(std::max(ps->Main().maxParticles, 0)));
}

void JetParticleBased::OnJetEnabled(bool state)
{
    // Stops new particles only; those already in the air finish their flight.
    if (engine::ParticleSystem* ps = jetParticleSystem.Get()) ps->Emission().enabled = state;
}

void JetParticleBased::OnNozzleChanged(NozzleBase* nozzle)
{
    if (!nozzle) return;
    trommelCenter = nozzle->GetTransform()->Position();
    nozzleWorkingRadius = nozzle->ControlRadius();
}

void JetParticleBased::LateUpdate()
{
    // The chain moves first so that the particles are laid on this frame's stream.
    MoveTail(engine::Time::DeltaTime());
    MoveParticles();
}

void JetParticleBased::MoveTail(float dt) { _tail.Move(GetTransform()->Position(), trommelCenter, nozzleWorkingRadius, dt); }

void JetParticleBased::MoveParticles()
{
    engine::ParticleSystem* ps = jetParticleSystem.Get();
    if (!ps) return;
    const auto capacity = std::size_t(std::max(ps->Main().maxParticles, 0));
    if (particles.size() < capacity) particles.resize(capacity);
    const int count = ps->GetParticles(particles);
    for (int i = 0; i < count; ++i) {
        engine::Particle& p = particles[std::size_t(i)];
        // Age times speed gives the distance along the stream.
        const float travelled = (p.startLifetime - p.remainingLifetime) * glm::length(p.velocity);
        if (travelled < tailCutPosZ) {
            // Only x and y are taken from the stream; the particle system keeps driving z.
            _tail.GetPosByLen(travelled, splineData);
            p.position.x = splineData.pos.x;
            p.position.y = splineData.pos.y;
            const glm::vec2 up{p.position.x - screenUp.x, p.position.y - screenUp.y};
            if (glm::length(up) > 0.f) p.rotation = glm::degrees(std::atan2(up.x, up.y));
        } else {
            // Beyond the cut the water fades to three quarters on each call. Truncating to steps
            // of 1/255 makes it reach zero: 255, 191, 143 and so on, with 1 becoming 0.
            p.startColor.a = std::trunc(p.startColor.a * 255.f * 0.75f) / 255.f;
        }
    }
    // The particles above are copies, so the changes count only once written back.
    ps->SetParticles(std::span<const engine::Particle>(particles.data(), std::size_t(count)));
}

void JetParticleBased::FixedUpdate()
{
    if (Enabled()) FireRay(engine::Time::FixedDeltaTime());
}

// Reports the nearest solid hit on the stone layer. `hitPoint` is written only when a stone is
// returned, so the caller may reuse it for a second ray.
StoneBase* JetParticleBased::RayStone(const glm::vec3& origin, const glm::vec3& dir, float len, glm::vec3& hitPoint) const
{
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, dir, hit, len, stonesLayerMask, engine::QueryTriggerInteraction::Ignore)) return nullptr;
    StoneBase* stone = hit.collider ? hit.collider->GetGameObject()->GetComponent<StoneBase>() : nullptr;
    if (stone) hitPoint = hit.point;
    return stone;
}

void JetParticleBased::FireRay(float step)
{
    const std::vector<glm::vec3>& points = _tail.points;
    if (points.size() >= 2) {
        const float jetZ = GetTransform()->Position().z;
        float cut = data.lenght;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const glm::vec3& from = points[i];
            const glm::vec3& to = points[i + 1];
            if (!(to.z - jetZ < tailCutPosZ)) continue;
            const glm::vec3 segment = to - from;
            const float len = glm::length(segment);
            if (len <= 0.f) continue;
            const glm::vec3 d = segment / len;
            glm::vec3 toC = glm::vec3(trommelCenter.x, trommelCenter.y, to.z) - to;
            const float lc = glm::length(toC);
            toC = lc > 0.f ? toC / lc : glm::vec3(0.f, 1.f, 0.f);
            glm::vec3 side = glm::cross(d, toC);
            const float ls = glm::length(side);
            side = ls > 0.f ? side / ls : glm::vec3(1.f, 0.f, 0.f);
            glm::vec3 hitPoint{0.f};
            StoneBase* stone = RayStone(from + side * data.width * 0.5f, d, len, hitPoint);
            if (!stone) stone = RayStone(from - side * data.width * 0.5f, d, len, hitPoint);
            if (!stone) continue;
            AffectDamage(stone, from + d * len, step);
            cut = hitPoint.z - jetZ;
            break;
        }
        tailCutPosZ = std::min(tailCutPosZ, cut);
    }
    tailCutPosZ += data.speed * step;
}

void JetParticleBased::AffectDamage(StoneBase* stone, const glm::vec3& contactPoint, float step)
{
    glm::vec3 dir = stone->GetTransform()->Position() - contactPoint;
    const float l = glm::length(dir);
    dir = l > 0.f ? dir / l : Forward;
    stone->DropAffection(dir, data.sideInfluenceForce, data.backInfluenceForce);
    stone->Destruction(data.damagePerSecond * step, true);
}

} // namespace TrommelGame
