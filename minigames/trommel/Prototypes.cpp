#include "minigames/trommel/Prototypes.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "frame/DependancyContainer.h"
#include "minigames/trommel/Jets.h"
#include "minigames/trommel/Nozzle.h"

#include <algorithm>

using namespace TrommelGame;

namespace {
constexpr glm::vec3 Forward{0.f, 0.f, 1.f};
} // namespace

// ---- WaterJetController

void WaterJetController::DependencyInitialize(MinigameCommons::IDependencyContainer* c,
                                              rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(c, lifetime);
}

void WaterJetController::Start()
{
    data.enabledCleaning = true;
    data.isActive = false;
    run_.curAngle = data.rotatedStartAngle;
    if (data.rotatedController) {
        GetTransform()->SetRotation(glm::angleAxis(glm::radians(data.rotatedStartAngle), Forward) *
                                    GetTransform()->Rotation());
    } else if (engine::Transform* crane = data.craneObject.Get()) {
        crane->SetPosition(GetTransform()->Position() + glm::vec3(data.jetsOffset, 0.f, 0.f));
    }
}

void WaterJetController::Update()
{
    const float dt = engine::Time::DeltaTime();
    run_._thrown.Advance(dt);
    if (run_.blocked) {
        run_.curBlockTime -= dt;
        if (run_.curBlockTime < 0.f) {
            run_.curBlockTime = -1.f;
            run_.blocked = false;
            if (engine::GameObject* block = data.blockObject.Get()) block->SetActive(false);
        }
    } else if (engine::Transform* from = data.spawnPoint.Get()) {
        const glm::vec3 start = from->Position();
        data.forcePoint = start + Forward * data.farDistance;
        const float now = static_cast<float>(engine::Time::TimeSinceStart());
        if (!data.lockWaterJet && now > run_.nextSpawnTime) {
            run_.nextSpawnTime = now + data.spawnDelay;
            ThrowWater(run_.container, data.spawnObjects, start, data.forcePoint, data.flyTime, run_._thrown);
        }
        if (engine::Transform* aim = data.aimObject.Get()) aim->SetPosition(data.forcePoint);
    }
    run_.smoothedMoveSpeed =
        engine::SmoothDamp(run_.smoothedMoveSpeed, run_.moveTargetSpeed, run_.moveAccel, data.moveSmoothTime, dt);
}

void WaterJetController::OnTouchMove(bool rightDir)
{
    if (!data.rotatedController) return;
    const float angle = Aim::Turned(Aim::AngleOf(GetTransform()->Rotation()), rightDir,
                                    run_.blocked ? data.blockedRoatedSpeed : data.rotatedSpeed, run_.smoothedMoveSpeed,
                                    run_.blocked ? run_.blockedLimits : data.rotatedLimits, engine::Time::DeltaTime());
    GetTransform()->SetRotation(glm::angleAxis(glm::radians(angle), Forward));
}

void WaterJetController::MoveRight()
{
    run_.moveTargetSpeed = data.moveMaxSpeed;
    OnTouchMove(true);
}

void WaterJetController::MoveLeft()
{
    run_.moveTargetSpeed = data.moveMaxSpeed;
    OnTouchMove(false);
}

void WaterJetController::MoveEnd()
{
    run_.smoothedMoveSpeed = run_.moveTargetSpeed = data.moveMinSpeed;
    run_.moveAccel = 0.f;
}

void WaterJetController::RotateDir(const glm::vec3& dir)
{
    if (const auto rotation = Aim::Toward(dir)) GetTransform()->SetRotation(*rotation);
}

void WaterJetController::PosPercent(float percent)
{
    RotateDir(Aim::AtPercent(percent, data.controlDefaultPosDir, data.controlArcDegRange));
}

void WaterJetController::BlockJet(bool block, float time)
{
    run_.blocked = block;
    if (engine::GameObject* object = data.blockObject.Get()) object->SetActive(block);
    run_.curBlockTime = time;
    run_.curAngle = Aim::AngleOf(GetTransform()->Rotation());
    run_.blockedLimits = glm::vec2(run_.curAngle + data.blockedOffsets.x, run_.curAngle + data.blockedOffsets.y);
}

// ---- QZRTrommelBlocker

void QZRTrommelBlocker::FixedUpdate()
{
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) body->SetVelocity(-Forward * data.speed);
}

void QZRTrommelBlocker::OnTriggerEnter(engine::Collider* other)
{
    if (!other) return;
    if (auto* jet = other->GetGameObject()->GetComponentInParent<WaterJetController>())
        jet->BlockJet(true, data.blockTime);
}

// ---- DirtSpawner

namespace {
// The run's dirt: a reset leaves none that reads as still lying about.
struct SpawnedDirt {
    std::vector<engine::Ref<engine::GameObject>> pieces;
};
} // namespace

std::vector<engine::Ref<engine::GameObject>>& DirtSpawner::Spawned()
{
    return engine::EngineContext::Get<SpawnedDirt>().pieces;
}

std::vector<engine::GameObject*> DirtSpawner::GetInRadius(const glm::vec3& point, float radius)
{
    std::vector<engine::GameObject*> near;
    for (const auto& ref : Spawned())
        if (engine::GameObject* dirt = ref.Get(); dirt && glm::distance(dirt->GetTransform()->Position(), point) < radius)
            near.push_back(dirt);
    return near;
}

void DirtSpawner::Update()
{
    data.currentCount = -1;
    auto& spawned = Spawned();
    spawned.erase(std::remove_if(spawned.begin(), spawned.end(), [](const auto& ref) { return !ref.Get(); }), spawned.end());
}
