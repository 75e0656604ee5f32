#include "minigames/tray/LevelObjects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "minigames/tray/GameManager.h"
#include "minigames/tray/Track.h"
#include "minigames/tray/Train.h"
#include "services/SoundManager.h"

#include <algorithm>
#include <cmath>

namespace TrayGame {

using Minigames::Framework::MinigameModificators;

// Returns null for a null collider, for an object without PlayerTag when requireTag is set, and
// for one that carries no PlayerItem. Obstacles ask for the tag; pickups, switches and the speed
// zone do not.
PlayerItem* PlayerItemOf(engine::Collider* other, bool requireTag)
{
    engine::GameObject* go = other ? other->GetGameObject() : nullptr;
    if (!go || (requireTag && !go->CompareTag(PlayerTag))) return nullptr;
    return go->GetComponent<PlayerItem>();
}

// ---- shattering

void ObstacleDestructionPart::DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*)
{
    run_.defaultLocalPos = GetTransform()->LocalPosition();
}

void ObstacleDestructionPart::DestroyInDirection(const glm::vec3& playerPos, const glm::vec3& dir)
{
    run_.isDestroying = true;
    const glm::vec3 toPart = GetTransform()->Position() + data.centerOfMass - playerPos;
    const glm::vec3 a = glm::length(toPart) > 1e-6f ? glm::normalize(toPart) : glm::vec3(1.f, 0.f, 0.f);
    glm::vec3 v = a + dir;
    v = glm::length(v) > 1e-6f ? glm::normalize(v) : glm::vec3(1.f, 0.f, 0.f);
    if (v.y < 0.f) {
        v.y = 0.f;
        v = glm::length(v) > 1e-6f ? glm::normalize(v) : glm::vec3(1.f, 0.f, 0.f);
    }
    run_.destrInitVec = v;
    run_.destrTimeElpased = 0.f;
    run_._forceBonus = engine::Random::Range(-30.f, 30.f);
    run_._spin = engine::Random::Range(0.9f, 1.5f);
}

void ObstacleDestructionPart::Update()
{
    if (!run_.isDestroying) return;
    const float dt = engine::Time::DeltaTime();
    const float t = run_.destrTimeElpased;
    engine::Transform* transform = GetTransform();
    const glm::vec3 move = run_.destrInitVec * (data.destrForce + run_._forceBonus) * dt +
                           glm::vec3(0.f, -1.f, 0.f) * (0.5f * 200.f * t * t) * dt;
    transform->SetPosition(transform->Position() + move);
    const float angle = engine::Random::Range(-60.f, -30.f) * dt * data.centerOfMass.z * run_._spin;
    const glm::vec3 pivot = transform->Position() + data.centerOfMass;
    const glm::quat turn = glm::angleAxis(glm::radians(angle), glm::vec3(0.f, 1.f, 0.f));
    transform->SetPosition(pivot + turn * (transform->Position() - pivot));
    transform->SetRotation(turn * transform->Rotation());
    run_.destrTimeElpased += dt;
}

void ObstacleDestructionPart::Restore()
{
    run_.destrTimeElpased = 0.f;
    run_.isDestroying = false;
    GetTransform()->SetLocalPosition(run_.defaultLocalPos);
    GetTransform()->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
}

void ObstacleDestruction::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_._effectsPool = container->GetService<EffectsPool>();
    run_.obstacleParts.clear();
    for (ObstacleDestructionPart* part : GetComponentsInChildren<ObstacleDestructionPart>(true))
        run_.obstacleParts.emplace_back(part);
}

void ObstacleDestruction::DestroyObstacle(const glm::vec3& playerPos, const glm::vec3& forceVec)
{
    ++run_._destroyCount;
    if (run_._effectsPool && data._destructionEffect)
        run_._effectsPool->CreateAndPlayEffect(data._destructionEffect.Get(), playerPos);
    for (const auto& ref : run_.obstacleParts)
        if (ObstacleDestructionPart* part = ref.Get(); part && part->IsActiveAndEnabled())
            part->DestroyInDirection(playerPos, forceVec);
}

void ObstacleDestruction::Restore()
{
    for (const auto& ref : run_.obstacleParts)
        if (ObstacleDestructionPart* part = ref.Get()) part->Restore();
}

// ---- Obstacle

void Obstacle::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_.destruction = GetComponent<ObstacleDestruction>();
    run_.gameManager = container->GetService<GameManager>();
}

void Obstacle::Destruction(const glm::vec3& origin, const glm::vec3& velocity)
{
    if (ObstacleDestruction* d = run_.destruction.Get())
        d->DestroyObstacle(origin, glm::length(velocity) > 1e-6f ? glm::normalize(velocity) : glm::vec3(1.f, 0.f, 0.f));
}

void Obstacle::OnTriggerEnter(engine::Collider* other)
{
    if (run_.isTriggered) return;
    PlayerItem* item = PlayerItemOf(other, true);
    if (!item || item->IsDead() || !run_.gameManager) return;
    if (run_.gameManager->ShouldBreakObstacle(item)) {
        engine::Rigidbody* body = item->ItemRigidBody();
        Destruction(body ? body->Position() : item->GetTransform()->Position(), body ? body->Velocity() : glm::vec3(1.f, 0.f, 0.f));
    }
    LevelObjectBase* owner = run_.levelObjectOwner.Get();
    if (!owner || !owner->IsBrokenByPlayer()) run_.gameManager->KillPlayerItem(item, this);
    run_.isTriggered = true;
}

void Obstacle::Break()
{
    if (ObstacleDestruction* d = run_.destruction.Get())
        d->DestroyObstacle(GetTransform()->Position() - glm::vec3(1.f, 0.f, 0.f), {1.f, 0.f, 0.f});
    run_.isTriggered = true;
}

void Obstacle::Restore()
{
    if (ObstacleDestruction* d = run_.destruction.Get()) d->Restore();
    run_.isTriggered = false;
}

// ---- LevelObjectBase

void LevelObjectBase::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                           rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    run_._visualSwitcher = GetComponentInChildren<LevelObjectVisualSwitcher>(true);
    if (LevelObjectVisualSwitcher* switcher = run_._visualSwitcher.Get()) switcher->data.LevelObjectOwner = this;
    run_._obstacles.clear();
    for (Obstacle* obstacle : GetComponentsInChildren<Obstacle>(true)) {
        obstacle->SetOwner(this);
        run_._obstacles.emplace_back(obstacle);
    }
}

void LevelObjectBase::OnCreateFromPool()
{
    PoolableObject::OnCreateFromPool();
    for (const auto& ref : run_._obstacles)
        if (Obstacle* obstacle = ref.Get()) obstacle->Restore();
    run_.IsPassedByPlayer = false;
    run_._triggerDelayLeft = -1.f;
}

void LevelObjectBase::TriggerActivity()
{
    if (std::abs(data.triggerDelayTime) < 1e-5f) {
        run_._triggerDelayLeft = -1.f;
        StartActivity();
        return;
    }
    run_._triggerDelayLeft = data.triggerDelayTime;
}

void LevelObjectBase::Update()
{
    if (run_._triggerDelayLeft < 0.f) return;
    run_._triggerDelayLeft -= engine::Time::DeltaTime();
    if (run_._triggerDelayLeft > 0.f) return;
    run_._triggerDelayLeft = -1.f;
    StartActivity();
}

void LevelObjectBase::Stop()
{
    run_.soundAudioSourceEnabled = false;
}

void LevelObjectBase::SwitchVisual()
{
    if (LevelObjectVisualSwitcher* switcher = run_._visualSwitcher.Get()) switcher->Switch();
}

bool LevelObjectBase::IsBrokenByPlayer() const
{
    return std::any_of(run_._obstacles.begin(), run_._obstacles.end(),
                       [](const auto& o) { return o && o->IsTriggered(); });
}

void LevelObjectBase::BreakObstacles()
{
    for (const auto& ref : run_._obstacles)
        if (Obstacle* obstacle = ref.Get()) obstacle->Break();
}

void LevelObjectBase::PlayOnce(const SoundRegistryBind& sound) const
{
    if (sound.IsEmpty()) return;
    if (Audio::SoundManager* sounds = run_.container.Get<Audio::SoundManager>())
        sounds->PlaySound(sound.GetValue(), Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
}

// ---- pickups

void Bonus::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    LevelObjectBase::DependencyInitialize(container, lifetime);
    run_.gameManager = container->GetService<GameManager>();
    run_.chunkGenerator = container->GetService<ChunkGenerator>();
    run_._effectsPool = container->GetService<EffectsPool>();
}

void Bonus::OnCreateFromPool()
{
    LevelObjectBase::OnCreateFromPool();
    const bool allowed = run_.chunkGenerator && run_.chunkGenerator->AllowBonusSpawn();
    if (engine::GameObject* visual = bonusData.visualPart.Get()) visual->SetActive(allowed);
    run_.isTriggered = !allowed;
}

void Bonus::OnTriggerEnter(engine::Collider* other)
{
    if (run_.isTriggered) return;
    PlayerItem* item = PlayerItemOf(other, false);
    if (!item || !run_.gameManager) return;
    PlayerController* train = item->PlayerControllerOwner();
    PlayerLine* line = train ? train->GetPlayerLineWithItem(item) : nullptr;
    if (!line || item->PositionIndex() != 0) return;
    run_.isTriggered = true;
    run_.gameManager->AddItemToPlayer(line);
    engine::GameObject* visual = bonusData.visualPart.Get();
    if (visual) visual->SetActive(false);
    if (run_._effectsPool && bonusData._collectEffect)
        run_._effectsPool->CreateAndPlayEffect(
            bonusData._collectEffect.Get(), visual ? visual->GetTransform()->Position() : GetTransform()->Position());
    PlayOnce(bonusData.collectSound);
}

void TrainSwitch::OnCreateFromPool()
{
    LevelObjectBase::OnCreateFromPool();
    run_.isTriggered = false;
}

void TrainSwitch::OnTriggerEnter(engine::Collider* other)
{
    if (run_.isTriggered) return;
    PlayerItem* item = PlayerItemOf(other, false);
    if (!item || !item->PlayerControllerOwner()) return;
    run_.isTriggered = true;
    Act(item);
}

void Separator::Act(PlayerItem* item) { item->PlayerControllerOwner()->Split(); }
void Combiner::Act(PlayerItem* item) { item->PlayerControllerOwner()->Combine(); }

void ScoreItem::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    LevelObjectBase::DependencyInitialize(container, lifetime);
    run_._gameManager = container->GetService<GameManager>();
    run_._effectsPool = container->GetService<EffectsPool>();
    if (!run_._gameManager) return;
    run_._gameManager->Modificators()
        .ObserveAdd()
        .Subscribe([this](const auto&) { OnModificatorAdded(); })
        .AddTo(*lifetime);
    run_._gameManager->Modificators()
        .ObserveRemove()
        .Subscribe([this](const auto&) { SetIsVisible(!run_._isTriggered && IsModificatorsMatched()); })
        .AddTo(*lifetime);
}

void ScoreItem::OnModificatorAdded()
{
    SwitchVisual();
    // A taken item stays hidden until its next use.
    SetIsVisible(!run_._isTriggered && IsModificatorsMatched());
}

void ScoreItem::OnCreateFromPool()
{
    LevelObjectBase::OnCreateFromPool();
    run_._isTriggered = false;
    SetIsVisible(IsModificatorsMatched());
}

bool ScoreItem::IsModificatorsMatched() const
{
    if (!run_._gameManager) return false;
    return std::any_of(
        scoreItemData._modificatorsConfigs.begin(), scoreItemData._modificatorsConfigs.end(),
        [this](const ModificatorsConfig& c) { return run_._gameManager->HasModificator(c.Modificator); });
}

int ScoreItem::ScoreAmount() const
{
    if (!run_._gameManager) return 0;
    for (const ModificatorsConfig& c : scoreItemData._modificatorsConfigs)
        if (run_._gameManager->HasModificator(c.Modificator)) return c.ScoresToAdd;
    return 0;
}

void ScoreItem::SetIsVisible(bool visible)
{
    run_._isVisible = visible;
    if (LevelObjectVisualSwitcher* switcher = VisualSwitcher()) switcher->SetVisible(visible);
}

glm::vec3 ScoreItem::GetEmitWorldPosition() const { return GetTransform()->Position(); }

void ScoreItem::OnTriggerEnter(engine::Collider* other)
{
    if (run_._isTriggered || !run_._isVisible || !run_._gameManager) return;
    PlayerItem* item = PlayerItemOf(other, false);
    if (!item || item->PositionIndex() != 0) return;
    run_._gameManager->AddScores(ScoreAmount(), this);
    run_._isVisible = false;
    run_._isTriggered = true;
    LevelObjectVisualSwitcher* switcher = VisualSwitcher();
    if (switcher) switcher->SetVisible(false);
    if (run_._effectsPool && scoreItemData._collectEffect)
        run_._effectsPool->CreateAndPlayEffect(scoreItemData._collectEffect.Get(),
                                               switcher ? switcher->GetTransform()->Position()
                                                        : GetTransform()->Position());
    PlayOnce(scoreItemData.collectClipName);
}

// ---- Roller

void Roller::Apply()
{
    if (engine::Transform* moving = rollerData.movingObject.Get())
        moving->SetLocalRotation(engine::QuatFromEuler(
            {0.f, 0.f, -rollerData.fallAngle * std::clamp(run_._time / rollerData.fallDuration, 0.f, 1.f)}));
}

void Roller::OnCreateFromPool()
{
    LevelObjectBase::OnCreateFromPool();
    run_._time = 0.f;
    run_._speed = 0.f;
    Apply();
}

void Roller::OnReturnToPool()
{
    run_._time = 0.f;
    run_._speed = 0.f;
    Apply();
    LevelObjectBase::OnReturnToPool();
}

void Roller::Update()
{
    LevelObjectBase::Update();
    if (run_._speed <= 0.f || run_._time >= rollerData.fallDuration) return;
    run_._time = std::min(rollerData.fallDuration, run_._time + engine::Time::DeltaTime() * run_._speed);
    Apply();
}

// ---- movers

void MovingThingBase::SetPosition(int index)
{
    const int count = static_cast<int>(movingData.positions.size());
    if (index < 0 || index >= count) return;
    run_.curPositionIndex = index;
    run_.targetPositionIndex = index == count - 1 ? index - 1 : index + 1;
    if (index == 0)
        run_.movingForward = true;
    else if (index == count - 1)
        run_.movingForward = false;
    // Through the kind's own placement: a cutter's stations are angles, not positions.
    UpdatePosition(movingData.positions[static_cast<std::size_t>(index)]);
}

void MovingThingBase::UpdateParams(int startPosIndex, float moveTimeValue, float holdTime, float triggerTime)
{
    movingData.defaultPositionIndex = startPosIndex;
    SetPosition(startPosIndex);
    movingData.delayTime = holdTime;
    movingData.moveTime = moveTimeValue;
    data.triggerDelayTime = triggerTime;
    run_.moveTimeElpased = 0.f;
}

void MovingThingBase::OnCreateFromPool()
{
    LevelObjectBase::OnCreateFromPool();
    run_.movingForward = true;
    SetPosition(movingData.defaultPositionIndex);
    run_.moveTimeElpased = 0.f;
    movingData.moveTime = engine::Random::Range(movingData.moveTimeRange.x, movingData.moveTimeRange.y);
    movingData.delayTime = engine::Random::Range(movingData.delayTimeRange.x, movingData.delayTimeRange.y);
    if (run_.curPositionIndex >= 0 && run_.curPositionIndex < static_cast<int>(movingData.positions.size()))
        UpdatePosition(movingData.positions[static_cast<std::size_t>(run_.curPositionIndex)]);
}

void MovingThingBase::StartActivity()
{
    Stop();
    run_.moveTimeElpased = 0.f;
    run_._phase = movingData.positions.empty() ? Phase::Idle : Phase::Moving;
}

void MovingThingBase::Stop()
{
    LevelObjectBase::Stop();
    run_._phase = Phase::Idle;
}

void MovingThingBase::OnReturnToPool()
{
    Stop();
    run_.moveTimeElpased = 0.f;
    LevelObjectBase::OnReturnToPool();
}

void MovingThingBase::SwitchPosition()
{
    const int count = static_cast<int>(movingData.positions.size());
    int step = run_.movingForward ? 1 : -1;
    if (run_.curPositionIndex == 0) {
        run_.movingForward = true;
        step = 1;
    }
    if (run_.curPositionIndex == count - 1) {
        run_.movingForward = false;
        step = -1;
    }
    run_.targetPositionIndex = ((run_.curPositionIndex + step) % count + count) % count;
}

void MovingThingBase::Update()
{
    LevelObjectBase::Update();
    if (run_._phase == Phase::Idle || movingData.positions.empty()) return;
    const float dt = engine::Time::DeltaTime();
    if (run_._phase == Phase::Holding) {
        run_._holdLeft -= dt;
        if (run_._holdLeft > 0.f) return;
        run_._phase = Phase::Moving;
    }
    const int count = static_cast<int>(movingData.positions.size());
    const int from = std::clamp(run_.curPositionIndex, 0, count - 1);
    const int to = std::clamp(run_.targetPositionIndex, 0, count - 1);
    const float s = movingData.moveTime > 0.f ? std::clamp(run_.moveTimeElpased / movingData.moveTime, 0.f, 1.f) : 1.f;
    UpdatePosition(glm::mix(movingData.positions[static_cast<std::size_t>(from)],
                            movingData.positions[static_cast<std::size_t>(to)], s));
    run_.moveTimeElpased += dt;
    if (run_.moveTimeElpased < movingData.moveTime) return;
    run_.curPositionIndex = run_.targetPositionIndex;
    SwitchPosition();
    run_.moveTimeElpased = 0.f;
    run_._holdLeft = movingData.delayTime;
    run_._phase = Phase::Holding;
}

void MovingThing::UpdatePosition(const glm::vec3& pos)
{
    if (engine::Transform* target = movingData.movingTarget.Get()) target->SetLocalPosition(pos);
}

void SimpleCutter::UpdatePosition(const glm::vec3& pos)
{
    if (engine::Transform* target = movingData.movingTarget.Get()) target->SetRotation(engine::QuatFromEuler(pos));
}

// ---- TripleBalk

void TripleBalk::SetState(States value)
{
    run_.state = value;
    static constexpr bool Shown[StatesCount][3] = {
        {true, false, false}, {true, true, false}, {false, true, true}, {true, false, true}, {false, true, false}};
    const int s = std::clamp(static_cast<int>(value), 0, StatesCount - 1);
    for (std::size_t i = 0; i < balkData.balks.size() && i < 3; ++i)
        if (engine::GameObject* balk = balkData.balks[i].Get()) balk->SetActive(Shown[s][i]);
}

void TripleBalk::RandomizeType() { SetState(static_cast<States>(engine::Random::Range(0, StatesCount))); }

void TripleBalk::OnCreateFromPool()
{
    LevelObjectBase::OnCreateFromPool();
    RandomizeType();
}

// ---- spawn points

void SpawnPointBase::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_._chunkGenerator = container->GetService<ChunkGenerator>();
}

LevelObjectBase* SpawnPointBase::TryToSpawnLevelObject()
{
    const float r = engine::Random::Value();
    if (r <= data.spawnChance) SpawnLevelObject(run_.LineIndex);
    return run_.levelObject.Get();
}

void SpawnPointBase::SpawnLevelObject(int lineIndex)
{
    if (!run_._chunkGenerator) return;
    engine::Transform* transform = GetTransform();
    LevelObjectBase* object = run_._chunkGenerator->SpawnLevelObject(ToName(LevelObjectType()), transform->Position());
    run_.levelObject = object;
    if (!object) return;
    object->GetTransform()->SetPosition(transform->Position());
    object->GetTransform()->SetLocalRotation(transform->LocalRotation());
    object->data.triggerDelayTime = data.triggerDelayTime;
    object->SetLineIndex(lineIndex);
}

void SpawnPointBase::DeSpawnLevelObjects()
{
    if (LevelObjectBase* object = run_.levelObject.Get()) object->ReturnToPool();
    run_.levelObject = nullptr;
}

void UniversalSpawnPoint::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    SpawnPointBase::DependencyInitialize(container, lifetime);
    data.levelObjectType = universalData.spawnLevelObjectType;
}

void MovingThingSpawnPoint::SpawnLevelObject(int lineIndex)
{
    SpawnPointBase::SpawnLevelObject(lineIndex);
    if (auto* mover = dynamic_cast<MovingThing*>(run_.levelObject.Get()))
        mover->UpdateParams(movingPointData.startPosIndex, movingPointData.moveTime, movingPointData.holdTime,
                            data.triggerDelayTime);
}

void TripleMovingThingSpawnPoint::SpawnLevelObject(int lineIndex)
{
    SpawnPointBase::SpawnLevelObject(lineIndex);
    if (auto* mover = dynamic_cast<TripleMovingThing*>(run_.levelObject.Get()))
        mover->UpdateParams(movingPointData.startPosIndex, movingPointData.moveTime, movingPointData.holdTime,
                            data.triggerDelayTime);
}

TripleBalk::States TripleBalkSpawnPoint::StateForDraw(const std::vector<StatesWeight>& weights, int r)
{
    // The first entry whose running total passes r is chosen. With five weights of 1 and r of 3
    // the totals run 1, 2, 3, 4, so the fourth entry, DownUp, wins. If no total passes r, as with
    // weights of zero, the first entry stands in, or Down for an empty list.
    int total = 0;
    for (const StatesWeight& w : weights) {
        total += w.Weight;
        if (total > r) return w.State;
    }
    return weights.empty() ? TripleBalk::States::Down : weights.front().State;
}

TripleBalk::States TripleBalkSpawnPoint::GetRandomState() const
{
    int w = 0;
    for (const StatesWeight& s : balkPointData.statesWeights) w += std::max(0, s.Weight);
    return StateForDraw(balkPointData.statesWeights, w > 0 ? engine::Random::Range(0, w) : 0);
}

void TripleBalkSpawnPoint::SpawnLevelObject(int lineIndex)
{
    SpawnPointBase::SpawnLevelObject(lineIndex);
    if (auto* balk = dynamic_cast<TripleBalk*>(run_.levelObject.Get())) balk->SetState(GetRandomState());
}

// ---- speed zone and spinner

void AccelerationZone::Awake()
{
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetIsTrigger(true);
}

void AccelerationZone::OnEnable()
{
    run_.influenceEnabled = false;
    run_.influenceTime = 0.f;
}

void AccelerationZone::Update()
{
    if (!run_.influenceEnabled) return;
    if (run_.influenceTime < data.time)
        run_.influenceTime += engine::Time::DeltaTime();
    else
        run_.influenceTime = data.time;
}

void AccelerationZone::OnTriggerEnter(engine::Collider* other)
{
    PlayerItem* item = PlayerItemOf(other, false);
    if (!item || item->PositionIndex() != 0) return;
    PlayerController* train = item->PlayerControllerOwner();
    if (!train) return;
    run_.influenceEnabled = true;
    // Each pass measures its own speeding up; a pooled zone stays enabled between passes.
    run_.influenceTime = 0.f;
    train->SetTargetMovementSpeed(data.targetSpeed);
    train->SetCurrentMovementSmoothTime(data.time);
}

void AccelerationZone::OnTriggerExit(engine::Collider* other)
{
    PlayerItem* item = PlayerItemOf(other, false);
    if (!item || item->PositionIndex() != 0) return;
    PlayerController* train = item->PlayerControllerOwner();
    run_.influenceEnabled = false;
    if (!train) return;
    train->SetTargetMovementSpeed(train->MovementSpeed());
    train->SetCurrentMovementSmoothTime(run_.influenceTime);
}

void RotateObject::Update()
{
    if (data.paused) return;
    engine::Transform* t = GetTransform();
    t->SetLocalRotation(t->LocalRotation() * engine::QuatFromEuler(data.rotationSpeed * engine::Time::DeltaTime()));
}

} // namespace TrayGame
