#include "minigames/trommel/Jets.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "frame/DependancyContainer.h"
#include "frame/ScenePhysicsSettings.h"
#include "minigames/trommel/GameManager.h"
#include "minigames/trommel/Stones.h"

#include <cmath>

namespace TrommelGame {

namespace {
const glm::quat Identity(1.f, 0.f, 0.f, 0.f);
constexpr glm::vec3 Forward{0.f, 0.f, 1.f};

// Builds a rotation whose z axis is `dir`; a zero vector gives no turn. Near the vertical the
// helper axis changes from y to z, because the cross product of parallel vectors is zero and could
// not be normalized. For +z the axes come out as x, y, z, which is the identity.
glm::quat LookAlong(const glm::vec3& dir)
{
    const float l = glm::length(dir);
    if (l <= 0.f) return Identity;
    const glm::vec3 f = dir / l;
    const glm::vec3 up = std::abs(f.y) > 0.99f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(0.f, 1.f, 0.f);
    const glm::vec3 right = glm::normalize(glm::cross(up, f));
    return glm::quat_cast(glm::mat3(right, glm::cross(f, right), f));
}
} // namespace

// ---- JetAligned

void JetAligned::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    JetBase::DependencyInitialize(c, lifetime);
    engine::GameObject* poolObject = engine::GameObject::Create("JetPool");
    auto* pool = poolObject->AddComponent<SimpleTemplatesPool>();
    pool->data.Template = data.waterDropPoolPrefab.Get();
    _pool = pool;
    if (run_.container) run_.container->Appropriate(poolObject);
}

namespace {
// The last aligned jet started in the run drives every drop.
struct DrivingJet {
    engine::Ref<JetAligned> jet;
    float dropSpeed = 20.f;
};
DrivingJet& Driving()
{
    return engine::EngineContext::Get<DrivingJet>();
}
} // namespace

void JetAligned::Start()
{
    _tail.Setup(data.pointCount, data.lenght, data.speed);
    Driving().dropSpeed = data.dropSpeed;
    Driving().jet = this;
}

void JetAligned::OnDestroy()
{
    if (Driving().jet.Get() == this) Driving().jet = nullptr;
}

void JetAligned::OnNozzleChanged(NozzleBase* nozzle)
{
    // A null nozzle is published between two nozzles; the last centre and radius stay in use
    // meanwhile.
    if (!nozzle) return;
    trommelCenter = nozzle->GetTransform()->Position();
    nozzleWorkingRadius = nozzle->ControlRadius();
}

void JetAligned::LateUpdate()
{
    const float dt = engine::Time::DeltaTime();
    _tail.Move(GetTransform()->Position(), trommelCenter, nozzleWorkingRadius, dt);
    if (Enabled()) SpawnDrop(dt);
}

int JetAligned::SpawnDrop(float dt)
{
    timeBuffer += dt;
    const float interval = data.dropSpeed > 0.f ? data.dropLen / data.dropSpeed : 0.f;
    if (interval <= 0.f) return 0;
    int spawned = 0;
    while (timeBuffer > interval) {
        timeBuffer -= interval;
        ++spawned;
        SimpleTemplatesPool* pool = _pool.Get();
        if (!pool || !pool->data.Template) continue;
        const JetAlignedDrop* last = lastSpawned.Get();
        const glm::vec3 at =
            last ? last->GetTransform()->Position() - Forward * data.dropLen : GetTransform()->Position();
        if (auto* drop = dynamic_cast<JetAlignedDrop*>(pool->SpawnObject(at, true))) lastSpawned = drop;
    }
    return spawned;
}

SplineData JetAligned::GetPosByLen(float len) const
{
    SplineData at{glm::vec3(0.f), Forward};
    if (!_tail.GetPosByLen(len, at)) return {glm::vec3(0.f), Forward};
    return at;
}

// ---- JetAlignedDrop

void JetAlignedDrop::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(c, lifetime);
}

void JetAlignedDrop::OnCreateFromPool()
{
    run_.pathMoved = run_.timeElpased = 0.f;
    PoolableObject::OnCreateFromPool();
}

void JetAlignedDrop::OnReturnToPool()
{
    run_.pathMoved = run_.timeElpased = 0.f;
    PoolableObject::OnReturnToPool();
}

void JetAlignedDrop::Update()
{
    const JetAligned* jet = Driving().jet.Get();
    if (!jet) return;
    const float step = Driving().dropSpeed * engine::Time::DeltaTime();
    const SplineData at = jet->GetPosByLen(run_.pathMoved);
    GetTransform()->SetPositionAndRotation({at.pos.x, at.pos.y, run_.pathMoved + step}, LookAlong(at.dir));
    run_.pathMoved += step;
}

void JetAlignedDrop::LateUpdate()
{
    run_.timeElpased += engine::Time::DeltaTime();
    if (run_.timeElpased >= data.lifeTime) ReturnToPool();
}

void JetAlignedDrop::OnTriggerEnter(engine::Collider* other)
{
    if (!other) return;
    engine::GameObject* go = other->GetGameObject();
    const bool stone = go->GetComponent<StoneBase>() != nullptr;
    if (!stone && go->Layer() != ScenePhysicsSettings::NameToLayer(GameManager::SceneName, "BackWall")) return;
    if (engine::Random::Value() < data.particleSpawnChance && data.collisionParticlePrefab) {
        ++run_._splashes;
        // The splash outlives the drop, which goes back to its pool at once.
        engine::GameObject* splash = engine::Object::Instantiate(data.collisionParticlePrefab.Get(), nullptr, false);
        splash->GetTransform()->SetPosition(GetTransform()->Position());
        engine::Object::Destroy(splash, 3.f);
    }
    ReturnToPool();
}

// ---- JetDefault

void JetDefault::Spawn()
{
    const glm::vec3 start = GetTransform()->Position();
    data.forcePoint = start + Forward * data.farDistance;
    const float now = static_cast<float>(engine::Time::TimeSinceStart());
    if (now <= data.nextSpawnTime || data.spawnObjects.empty() || !run_.container) return;
    data.nextSpawnTime = now + data.spawnDelay;
    ThrowWater(run_.container, data.spawnObjects, start, data.forcePoint, data.flyTime, _thrown);
}

engine::GameObject* ThrowWater(MinigameCommons::DependancyContainer* container,
                               const std::vector<engine::Ref<engine::GameObject>>& spawnObjects, const glm::vec3& start,
                               const glm::vec3& target, float flyTime, TimedEffects& thrown)
{
    if (spawnObjects.empty() || !container) return nullptr;
    engine::GameObject* pick = spawnObjects[std::size_t(engine::Random::Range(0, static_cast<int>(spawnObjects.size())))].Get();
    engine::GameObject* water = pick ? container->Instantiate(pick, nullptr, start, Identity) : nullptr;
    if (!water) return nullptr;
    glm::vec3 jitter{engine::Random::Range(-1.f, 1.f), engine::Random::Range(-1.f, 1.f), engine::Random::Range(-1.f, 1.f)};
    if (glm::length(jitter) > 0.f) jitter = glm::normalize(jitter) * engine::Random::Range(0.f, 1.f);
    const glm::vec3 landing = target + jitter * 0.1f;
    const glm::vec3 g = engine::Physics::Gravity();
    const glm::vec3 v = (landing - start - 0.5f * g * flyTime * flyTime) / flyTime;
    if (auto* body = water->GetComponent<engine::Rigidbody>()) body->SetVelocity(v);
    thrown.Add(water, 2.f * flyTime, container);
    return water;
}

} // namespace TrommelGame
