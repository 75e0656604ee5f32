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
    container = MinigameCommons::ContainerHandle(c, lifetime);
}

void WaterJetController::Start()
{
    enabledCleaning = true;
    isActive = false;
    curAngle = rotatedStartAngle;
    if (rotatedController) {
        GetTransform()->SetRotation(glm::angleAxis(glm::radians(rotatedStartAngle), Forward) * GetTransform()->Rotation());
    } else if (engine::Transform* crane = craneObject.Get()) {
        crane->SetPosition(GetTransform()->Position() + glm::vec3(jetsOffset, 0.f, 0.f));
    }
}

void WaterJetController::Update()
{
    const float dt = engine::Time::DeltaTime();
    _thrown.Advance(dt);
    if (blocked) {
        curBlockTime -= dt;
        if (curBlockTime < 0.f) {
            curBlockTime = -1.f;
            blocked = false;
            if (engine::GameObject* block = blockObject.Get()) block->SetActive(false);
        }
    } else if (engine::Transform* from = spawnPoint.Get()) {
        const glm::vec3 start = from->Position();
        forcePoint = start + Forward * farDistance;
        const float now = static_cast<float>(engine::Time::TimeSinceStart());
        if (!lockWaterJet && now > nextSpawnTime) {
            nextSpawnTime = now + spawnDelay;
            ThrowWater(container, spawnObjects, start, forcePoint, flyTime, _thrown);
        }
        if (engine::Transform* aim = aimObject.Get()) aim->SetPosition(forcePoint);
    }
    smoothedMoveSpeed = engine::SmoothDamp(smoothedMoveSpeed, moveTargetSpeed, moveAccel, moveSmoothTime, dt);
}

void WaterJetController::OnTouchMove(bool rightDir)
{
    if (!rotatedController) return;
    const float angle = Aim::Turned(Aim::AngleOf(GetTransform()->Rotation()), rightDir, blocked ? blockedRoatedSpeed : rotatedSpeed,
                                    smoothedMoveSpeed, blocked ? blockedLimits.Held() : rotatedLimits, engine::Time::DeltaTime());
    GetTransform()->SetRotation(glm::angleAxis(glm::radians(angle), Forward));
}

void WaterJetController::MoveRight()
{
    moveTargetSpeed = moveMaxSpeed;
    OnTouchMove(true);
}

void WaterJetController::MoveLeft()
{
    moveTargetSpeed = moveMaxSpeed;
    OnTouchMove(false);
}

void WaterJetController::MoveEnd()
{
    smoothedMoveSpeed = moveTargetSpeed = moveMinSpeed;
    moveAccel = 0.f;
}

void WaterJetController::RotateDir(const glm::vec3& dir)
{
    if (const auto rotation = Aim::Toward(dir)) GetTransform()->SetRotation(*rotation);
}

void WaterJetController::PosPercent(float percent) { RotateDir(Aim::AtPercent(percent, controlDefaultPosDir, controlArcDegRange)); }

void WaterJetController::BlockJet(bool block, float time)
{
    blocked = block;
    if (engine::GameObject* object = blockObject.Get()) object->SetActive(block);
    curBlockTime = time;
    curAngle = Aim::AngleOf(GetTransform()->Rotation());
    blockedLimits = glm::vec2(curAngle + blockedOffsets.x, curAngle + blockedOffsets.y);
}

// ---- QZRTrommelBlocker

void QZRTrommelBlocker::FixedUpdate()
{
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) body->SetVelocity(-Forward * speed);
}

void QZRTrommelBlocker::OnTriggerEnter(engine::Collider* other)
{
    if (!other) return;
    if (auto* jet = other->GetGameObject()->GetComponentInParent<WaterJetController>()) jet->BlockJet(true, blockTime);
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
    currentCount = -1;
    auto& spawned = Spawned();
    spawned.erase(std::remove_if(spawned.begin(), spawned.end(), [](const auto& ref) { return !ref.Get(); }), spawned.end());
}
