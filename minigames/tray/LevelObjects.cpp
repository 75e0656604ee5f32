/*
 * Runs the contacts, timing and motion of what a train meets on the track. A spawn point asks the
 * chunk generator for an object by type name, then places and configures it; TriggerActivity later
 * starts it, at once or after a countdown in Update. Contacts reach OnTriggerEnter, are resolved
 * to a PlayerItem, and set a latch in obstacles, pickups and switches, while the outcome goes to
 * GameManager or to the train. DependencyInitialize has to come first, because it gathers the
 * services and child parts, and OnCreateFromPool then resets latches and poses for each use.
 */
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
    // The rest position is read while the part still stands in place, so this has to run before
    // the first shattering.
    defaultLocalPos = GetTransform()->LocalPosition();
}

// The flight direction is the sum of two unit vectors, from the player to the part and along dir,
// normalised and kept from pointing down. For a part straight above the player and dir (1,0,0),
// the sum (1,1,0) becomes about (0.71,0.71,0); straight below, (1,-1,0) loses its y and ends as
// (1,0,0).
void ObstacleDestructionPart::DestroyInDirection(const glm::vec3& playerPos, const glm::vec3& dir)
{
    isDestroying = true;
    const glm::vec3 toPart = GetTransform()->Position() + centerOfMass - playerPos;
    // Normalising a vector of near zero length would give NaN, so a part at the player's own
    // position takes +x. The sum below needs the same guard: it vanishes when the two directions
    // are opposite.
    const glm::vec3 a = glm::length(toPart) > 1e-6f ? glm::normalize(toPart) : glm::vec3(1.f, 0.f, 0.f);
    glm::vec3 v = a + dir;
    v = glm::length(v) > 1e-6f ? glm::normalize(v) : glm::vec3(1.f, 0.f, 0.f);
    if (v.y < 0.f) {
        v.y = 0.f;
        v = glm::length(v) > 1e-6f ? glm::normalize(v) : glm::vec3(1.f, 0.f, 0.f);
    }
    destrInitVec = v;
    destrTimeElpased = 0.f;
    _forceBonus = engine::Random::Range(-30.f, 30.f);
    _spin = engine::Random::Range(0.9f, 1.5f);
}

void ObstacleDestructionPart::Update()
{
    if (!isDestroying) return;
    const float dt = engine::Time::DeltaTime();
    const float t = destrTimeElpased;
    engine::Transform* transform = GetTransform();
    // A steady flight along destrInitVec is added to a drop whose speed is 100 * t * t, which
    // makes 25 units per second after half a second. t excludes this frame, so the drop is zero on
    // the first one.
    const glm::vec3 move = destrInitVec * (destrForce + _forceBonus) * dt + glm::vec3(0.f, -1.f, 0.f) * (0.5f * 200.f * t * t) * dt;
    transform->SetPosition(transform->Position() + move);
    // The rate in degrees per second is redrawn each frame and scaled by centerOfMass.z, whose
    // sign picks the direction. With z of 2 and _spin of 1 it lies between -120 and -60.
    const float angle = engine::Random::Range(-60.f, -30.f) * dt * centerOfMass.z * _spin;
    const glm::vec3 pivot = transform->Position() + centerOfMass;
    const glm::quat turn = glm::angleAxis(glm::radians(angle), glm::vec3(0.f, 1.f, 0.f));
    // Changing the rotation alone would spin the part about its own origin; carrying the position
    // around the pivot by the same turn makes it swing about the mass centre.
    transform->SetPosition(pivot + turn * (transform->Position() - pivot));
    transform->SetRotation(turn * transform->Rotation());
    destrTimeElpased += dt;
}

void ObstacleDestructionPart::Restore()
{
    destrTimeElpased = 0.f;
    isDestroying = false;
    GetTransform()->SetLocalPosition(defaultLocalPos);
    // The rotation goes back to identity rather than to a saved value, so parts are expected to
    // rest unrotated under their parent.
    GetTransform()->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
}

void ObstacleDestruction::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    _effectsPool = container->GetService<EffectsPool>();
    obstacleParts.clear();
    for (ObstacleDestructionPart* part : GetComponentsInChildren<ObstacleDestructionPart>(true)) obstacleParts.emplace_back(part);
}

void ObstacleDestruction::DestroyObstacle(const glm::vec3& playerPos, const glm::vec3& forceVec)
{
    ++_destroyCount;
    if (_effectsPool && _destructionEffect) _effectsPool->CreateAndPlayEffect(_destructionEffect.Get(), playerPos);
    for (const auto& ref : obstacleParts)
        if (ObstacleDestructionPart* part = ref.Get(); part && part->IsActiveAndEnabled())
            part->DestroyInDirection(playerPos, forceVec);
}

void ObstacleDestruction::Restore()
{
    for (const auto& ref : obstacleParts)
        if (ObstacleDestructionPart* part = ref.Get()) part->Restore();
}

// ---- Obstacle

void Obstacle::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    destruction = GetComponent<ObstacleDestruction>();
    gameManager = container->GetService<GameManager>();
}

void Obstacle::Destruction(const glm::vec3& origin, const glm::vec3& velocity)
{
    if (ObstacleDestruction* d = destruction.Get())
        d->DestroyObstacle(origin, glm::length(velocity) > 1e-6f ? glm::normalize(velocity) : glm::vec3(1.f, 0.f, 0.f));
}

void Obstacle::OnTriggerEnter(engine::Collider* other)
{
    if (isTriggered) return;
    PlayerItem* item = PlayerItemOf(other, true);
    if (!item || item->IsDead() || !gameManager) return;
    if (gameManager->ShouldBreakObstacle(item)) {
        engine::Rigidbody* body = item->ItemRigidBody();
        Destruction(body ? body->Position() : item->GetTransform()->Position(), body ? body->Velocity() : glm::vec3(1.f, 0.f, 0.f));
    }
    // The owner is asked before this obstacle latches itself. An object with several obstacles
    // thus reports an item for the first one hit and not for the rest; setting isTriggered earlier
    // would make IsBrokenByPlayer true at once, and an owned obstacle would report no item.
    LevelObjectBase* owner = levelObjectOwner.Get();
    if (!owner || !owner->IsBrokenByPlayer()) gameManager->KillPlayerItem(item, this);
    isTriggered = true;
}

void Obstacle::Break()
{
    // There is no player here, so the origin is put one unit back along x and the parts are thrown
    // roughly towards +x. No item is reported to GameManager, but the latch makes later contacts
    // count for nothing.
    if (ObstacleDestruction* d = destruction.Get())
        d->DestroyObstacle(GetTransform()->Position() - glm::vec3(1.f, 0.f, 0.f), {1.f, 0.f, 0.f});
    isTriggered = true;
}

void Obstacle::Restore()
{
    if (ObstacleDestruction* d = destruction.Get()) d->Restore();
    isTriggered = false;
}

// ---- LevelObjectBase

void LevelObjectBase::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    SoundManager = container->GetService<Audio::SoundManager>();
    _visualSwitcher = GetComponentInChildren<LevelObjectVisualSwitcher>(true);
    if (LevelObjectVisualSwitcher* switcher = _visualSwitcher.Get()) switcher->LevelObjectOwner = this;
    _obstacles.clear();
    for (Obstacle* obstacle : GetComponentsInChildren<Obstacle>(true)) {
        obstacle->SetOwner(this);
        _obstacles.emplace_back(obstacle);
    }
}

void LevelObjectBase::OnCreateFromPool()
{
    PoolableObject::OnCreateFromPool();
    // Without this, IsBrokenByPlayer would stay true from the last use and the next hit would cost
    // no item.
    for (const auto& ref : _obstacles)
        if (Obstacle* obstacle = ref.Get()) obstacle->Restore();
    IsPassedByPlayer = false;
    _triggerDelayLeft = -1.f;
}

void LevelObjectBase::TriggerActivity()
{
    // The tolerance spares an exact float comparison, and a delay this small starts the activity
    // inside the call. A longer one is left to Update, and calling again during the wait starts
    // the wait over in full.
    if (std::abs(triggerDelayTime) < 1e-5f) {
        _triggerDelayLeft = -1.f;
        StartActivity();
        return;
    }
    _triggerDelayLeft = triggerDelayTime;
}

void LevelObjectBase::Update()
{
    // Below zero means nothing is waiting. With 0.05 left and frames of 0.02 the activity starts
    // on the third frame, when the value reaches -0.01.
    if (_triggerDelayLeft < 0.f) return;
    _triggerDelayLeft -= engine::Time::DeltaTime();
    if (_triggerDelayLeft > 0.f) return;
    _triggerDelayLeft = -1.f;
    StartActivity();
}

void LevelObjectBase::Stop() { soundAudioSourceEnabled = false; }

void LevelObjectBase::SwitchVisual()
{
    if (LevelObjectVisualSwitcher* switcher = _visualSwitcher.Get()) switcher->Switch();
}

bool LevelObjectBase::IsBrokenByPlayer() const
{
    return std::any_of(_obstacles.begin(), _obstacles.end(), [](const auto& o) { return o && o->IsTriggered(); });
}

void LevelObjectBase::BreakObstacles()
{
    for (const auto& ref : _obstacles)
        if (Obstacle* obstacle = ref.Get()) obstacle->Break();
}

void LevelObjectBase::PlayOnce(const SoundRegistryBind& sound) const
{
    if (SoundManager && !sound.IsEmpty())
        SoundManager->PlaySound(sound.GetValue(), Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
}

// ---- pickups

void Bonus::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    LevelObjectBase::DependencyInitialize(container, lifetime);
    gameManager = container->GetService<GameManager>();
    chunkGenerator = container->GetService<ChunkGenerator>();
    _effectsPool = container->GetService<EffectsPool>();
}

void Bonus::OnCreateFromPool()
{
    LevelObjectBase::OnCreateFromPool();
    const bool allowed = chunkGenerator && chunkGenerator->AllowBonusSpawn();
    if (engine::GameObject* visual = visualPart.Get()) visual->SetActive(allowed);
    isTriggered = !allowed;
}

void Bonus::OnTriggerEnter(engine::Collider* other)
{
    if (isTriggered) return;
    PlayerItem* item = PlayerItemOf(other, false);
    if (!item || !gameManager) return;
    PlayerController* train = item->PlayerControllerOwner();
    PlayerLine* line = train ? train->GetPlayerLineWithItem(item) : nullptr;
    if (!line || item->PositionIndex != 0) return;
    // The latch comes after the checks, so an item further back does not use the bonus up, and
    // before the call to GameManager, so a contact raised while the item is being added finds the
    // bonus taken.
    isTriggered = true;
    gameManager->AddItemToPlayer(line);
    engine::GameObject* visual = visualPart.Get();
    if (visual) visual->SetActive(false);
    if (_effectsPool && _collectEffect)
        _effectsPool->CreateAndPlayEffect(_collectEffect.Get(), visual ? visual->GetTransform()->Position() : GetTransform()->Position());
    PlayOnce(collectSound);
}

void TrainSwitch::OnCreateFromPool()
{
    LevelObjectBase::OnCreateFromPool();
    isTriggered = false;
}

void TrainSwitch::OnTriggerEnter(engine::Collider* other)
{
    if (isTriggered) return;
    PlayerItem* item = PlayerItemOf(other, false);
    if (!item || !item->PlayerControllerOwner()) return;
    // Latched before Act, because splitting or combining works on the very train in contact, and a
    // further contact during it must not act twice.
    isTriggered = true;
    Act(item);
}

void Separator::Act(PlayerItem* item) { item->PlayerControllerOwner()->Split(); }
void Combiner::Act(PlayerItem* item) { item->PlayerControllerOwner()->Combine(); }

void ScoreItem::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    LevelObjectBase::DependencyInitialize(container, lifetime);
    _gameManager = container->GetService<GameManager>();
    _effectsPool = container->GetService<EffectsPool>();
    if (!_gameManager) return;
    // Both subscriptions capture this, so they are tied to lifetime, which must not be null here.
    // Removing a modificator refreshes visibility alone, while adding one switches the visual as
    // well.
    _gameManager->Modificators().ObserveAdd().Subscribe([this](const auto&) { OnModificatorAdded(); }).AddTo(*lifetime);
    _gameManager->Modificators().ObserveRemove()
        .Subscribe([this](const auto&) { SetIsVisible(!_isTriggered && IsModificatorsMatched()); })
        .AddTo(*lifetime);
}

void ScoreItem::OnModificatorAdded()
{
    SwitchVisual();
    // A taken item stays hidden until its next use.
    SetIsVisible(!_isTriggered && IsModificatorsMatched());
}

void ScoreItem::OnCreateFromPool()
{
    LevelObjectBase::OnCreateFromPool();
    // An item drawn while none of its modificators is active starts hidden, yet it can still
    // appear during this use through the subscriptions.
    _isTriggered = false;
    SetIsVisible(IsModificatorsMatched());
}

bool ScoreItem::IsModificatorsMatched() const
{
    if (!_gameManager) return false;
    return std::any_of(_modificatorsConfigs.begin(), _modificatorsConfigs.end(),
                       [this](const ModificatorsConfig& c) { return _gameManager->HasModificator(c.Modificator); });
}

int ScoreItem::ScoreAmount() const
{
    if (!_gameManager) return 0;
    for (const ModificatorsConfig& c : _modificatorsConfigs)
        if (_gameManager->HasModificator(c.Modificator)) return c.ScoresToAdd;
    return 0;
}

void ScoreItem::SetIsVisible(bool visible)
{
    _isVisible = visible;
    if (LevelObjectVisualSwitcher* switcher = VisualSwitcher()) switcher->SetVisible(visible);
}

glm::vec3 ScoreItem::GetEmitWorldPosition() const { return GetTransform()->Position(); }

void ScoreItem::OnTriggerEnter(engine::Collider* other)
{
    if (_isTriggered || !_isVisible || !_gameManager) return;
    PlayerItem* item = PlayerItemOf(other, false);
    if (!item || item->PositionIndex != 0) return;
    _gameManager->AddScores(ScoreAmount(), this);
    _isVisible = false;
    _isTriggered = true;
    LevelObjectVisualSwitcher* switcher = VisualSwitcher();
    if (switcher) switcher->SetVisible(false);
    if (_effectsPool && _collectEffect)
        _effectsPool->CreateAndPlayEffect(_collectEffect.Get(), switcher ? switcher->GetTransform()->Position() : GetTransform()->Position());
    PlayOnce(collectClipName);
}

// ---- Roller

void Roller::Apply()
{
    // The pose depends on _time alone, so the pool hooks can rewind it by clearing the clock. With
    // the default values, 0.3 of 0.6 seconds gives -45 degrees about z.
    if (engine::Transform* moving = movingObject.Get())
        moving->SetLocalRotation(engine::QuatFromEuler({0.f, 0.f, -fallAngle * std::clamp(_time / fallDuration, 0.f, 1.f)}));
}

void Roller::OnCreateFromPool()
{
    LevelObjectBase::OnCreateFromPool();
    _time = 0.f;
    _speed = 0.f;
    Apply();
}

void Roller::OnReturnToPool()
{
    _time = 0.f;
    _speed = 0.f;
    Apply();
    LevelObjectBase::OnReturnToPool();
}

void Roller::Update()
{
    // The base goes first because its countdown may call StartActivity, which sets _speed; the
    // fall then begins in the same frame.
    LevelObjectBase::Update();
    if (_speed <= 0.f || _time >= fallDuration) return;
    _time = std::min(fallDuration, _time + engine::Time::DeltaTime() * _speed);
    Apply();
}

// ---- movers

void MovingThingBase::SetPosition(int index)
{
    // An index outside the list is ignored and the current station stays. Of three stations, index
    // 0 aims at 1, index 1 at 2, and index 2 turns back to 1. A single station gives a target of
    // -1.
    const int count = static_cast<int>(positions.size());
    if (index < 0 || index >= count) return;
    curPositionIndex = index;
    targetPositionIndex = index == count - 1 ? index - 1 : index + 1;
    if (index == 0) movingForward = true;
    else if (index == count - 1) movingForward = false;
    // Through the kind's own placement: a cutter's stations are angles, not positions.
    UpdatePosition(positions[static_cast<std::size_t>(index)]);
}

void MovingThingBase::UpdateParams(int startPosIndex, float moveTimeValue, float holdTime, float triggerTime)
{
    defaultPositionIndex = startPosIndex;
    SetPosition(startPosIndex);
    delayTime = holdTime;
    moveTime = moveTimeValue;
    triggerDelayTime = triggerTime;
    moveTimeElpased = 0.f;
}

void MovingThingBase::OnCreateFromPool()
{
    LevelObjectBase::OnCreateFromPool();
    movingForward = true;
    SetPosition(defaultPositionIndex);
    moveTimeElpased = 0.f;
    moveTime = engine::Random::Range(moveTimeRange.x, moveTimeRange.y);
    delayTime = engine::Random::Range(delayTimeRange.x, delayTimeRange.y);
    // Matters when defaultPositionIndex is out of range: SetPosition then does nothing, and this
    // puts the target at the station still held from before.
    if (curPositionIndex >= 0 && curPositionIndex < static_cast<int>(positions.size()))
        UpdatePosition(positions[static_cast<std::size_t>(curPositionIndex)]);
}

void MovingThingBase::StartActivity()
{
    // The leg restarts from curPositionIndex, so a call in mid-move sends the target back to the
    // station it left.
    Stop();
    moveTimeElpased = 0.f;
    _phase = positions.empty() ? Phase::Idle : Phase::Moving;
}

void MovingThingBase::Stop()
{
    LevelObjectBase::Stop();
    _phase = Phase::Idle;
}

void MovingThingBase::OnReturnToPool()
{
    Stop();
    moveTimeElpased = 0.f;
    LevelObjectBase::OnReturnToPool();
}

void MovingThingBase::SwitchPosition()
{
    const int count = static_cast<int>(positions.size());
    int step = movingForward ? 1 : -1;
    if (curPositionIndex == 0) {
        movingForward = true;
        step = 1;
    }
    if (curPositionIndex == count - 1) {
        movingForward = false;
        step = -1;
    }
    // C++ gives a negative remainder for a negative number, so count is added to bring the result
    // into 0 to count - 1. count must not be zero, which Update ensures.
    targetPositionIndex = ((curPositionIndex + step) % count + count) % count;
}

void MovingThingBase::Update()
{
    LevelObjectBase::Update();
    if (_phase == Phase::Idle || positions.empty()) return;
    const float dt = engine::Time::DeltaTime();
    if (_phase == Phase::Holding) {
        _holdLeft -= dt;
        if (_holdLeft > 0.f) return;
        _phase = Phase::Moving;
    }
    const int count = static_cast<int>(positions.size());
    // Covers the target of -1 and a list that has become shorter than the held indices.
    const int from = std::clamp(curPositionIndex.Held(), 0, count - 1);
    const int to = std::clamp(targetPositionIndex.Held(), 0, count - 1);
    // A moveTime of zero or less counts as a finished leg and avoids dividing by zero. At 0.4 of
    // 0.8 seconds, s is 0.5.
    const float s = moveTime > 0.f ? std::clamp(moveTimeElpased / moveTime, 0.f, 1.f) : 1.f;
    UpdatePosition(glm::mix(positions[static_cast<std::size_t>(from)], positions[static_cast<std::size_t>(to)], s));
    moveTimeElpased += dt;
    if (moveTimeElpased < moveTime) return;
    // This has to precede SwitchPosition, which works out the next target from curPositionIndex.
    curPositionIndex = targetPositionIndex.Held();
    SwitchPosition();
    moveTimeElpased = 0.f;
    _holdLeft = delayTime;
    _phase = Phase::Holding;
}

void MovingThing::UpdatePosition(const glm::vec3& pos)
{
    if (engine::Transform* target = movingTarget.Get()) target->SetLocalPosition(pos);
}

void SimpleCutter::UpdatePosition(const glm::vec3& pos)
{
    // The rotation is set in world space, whereas MovingThing places its target in the parent's
    // space.
    if (engine::Transform* target = movingTarget.Get()) target->SetRotation(engine::QuatFromEuler(pos));
}

// ---- TripleBalk

void TripleBalk::SetState(States value)
{
    state = value;
    // Rows follow the numeric values of States, columns the lower, middle and upper balk: CenterUp
    // is 2, and row 2 hides the lower one and shows the other two. A new state needs a row at its
    // own number and a higher StatesCount.
    static constexpr bool Shown[StatesCount][3] = {
        {true, false, false}, {true, true, false}, {false, true, true}, {true, false, true}, {false, true, false}};
    const int s = std::clamp(static_cast<int>(value), 0, StatesCount - 1);
    for (std::size_t i = 0; i < balks.size() && i < 3; ++i)
        if (engine::GameObject* balk = balks[i].Get()) balk->SetActive(Shown[s][i]);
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
    _chunkGenerator = container->GetService<ChunkGenerator>();
}

LevelObjectBase* SpawnPointBase::TryToSpawnLevelObject()
{
    const float r = engine::Random::Value();
    if (r <= spawnChance) SpawnLevelObject(LineIndex);
    return levelObject.Get();
}

void SpawnPointBase::SpawnLevelObject(int lineIndex)
{
    if (!_chunkGenerator) return;
    engine::Transform* transform = GetTransform();
    LevelObjectBase* object = _chunkGenerator->SpawnLevelObject(ToName(LevelObjectType()), transform->Position());
    levelObject = object;
    if (!object) return;
    // World position but local rotation is copied. The delay and the line are written after the
    // generator has returned the object, so they replace what it carried from its template or last
    // use.
    object->GetTransform()->SetPosition(transform->Position());
    object->GetTransform()->SetLocalRotation(transform->LocalRotation());
    object->triggerDelayTime = triggerDelayTime;
    object->SetLineIndex(lineIndex);
}

void SpawnPointBase::DeSpawnLevelObjects()
{
    if (LevelObjectBase* object = levelObject.Get()) object->ReturnToPool();
    levelObject = nullptr;
}

void UniversalSpawnPoint::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    SpawnPointBase::DependencyInitialize(container, lifetime);
    levelObjectType = spawnLevelObjectType;
}

void MovingThingSpawnPoint::SpawnLevelObject(int lineIndex)
{
    SpawnPointBase::SpawnLevelObject(lineIndex);
    if (auto* mover = dynamic_cast<MovingThing*>(levelObject.Get()))
        mover->UpdateParams(startPosIndex, moveTime, holdTime, triggerDelayTime);
}

void TripleMovingThingSpawnPoint::SpawnLevelObject(int lineIndex)
{
    // SpawnPointBase is called directly: a TripleMovingThing is also a MovingThing, so going
    // through MovingThingSpawnPoint would apply the parameters twice.
    SpawnPointBase::SpawnLevelObject(lineIndex);
    if (auto* mover = dynamic_cast<TripleMovingThing*>(levelObject.Get()))
        mover->UpdateParams(startPosIndex, moveTime, holdTime, triggerDelayTime);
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
    for (const StatesWeight& s : statesWeights) w += std::max(0, s.Weight);
    return StateForDraw(statesWeights, w > 0 ? engine::Random::Range(0, w) : 0);
}

void TripleBalkSpawnPoint::SpawnLevelObject(int lineIndex)
{
    SpawnPointBase::SpawnLevelObject(lineIndex);
    if (auto* balk = dynamic_cast<TripleBalk*>(levelObject.Get())) balk->SetState(GetRandomState());
}

// ---- speed zone and spinner

void AccelerationZone::Awake()
{
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetIsTrigger(true);
}

void AccelerationZone::OnEnable()
{
    influenceEnabled = false;
    influenceTime = 0.f;
}

void AccelerationZone::Update()
{
    if (!influenceEnabled) return;
    // The time may pass the limit by part of a frame and is brought back on the next one.
    if (influenceTime < time) influenceTime += engine::Time::DeltaTime();
    else influenceTime = time;
}

void AccelerationZone::OnTriggerEnter(engine::Collider* other)
{
    PlayerItem* item = PlayerItemOf(other, false);
    if (!item || item->PositionIndex != 0) return;
    PlayerController* train = item->PlayerControllerOwner();
    if (!train) return;
    influenceEnabled = true;
    // Each pass measures its own speeding up; a pooled zone stays enabled between passes.
    influenceTime = 0.f;
    train->SetTargetMovementSpeed(targetSpeed);
    train->SetCurrentMovementSmoothTime(time);
}

void AccelerationZone::OnTriggerExit(engine::Collider* other)
{
    PlayerItem* item = PlayerItemOf(other, false);
    if (!item || item->PositionIndex != 0) return;
    PlayerController* train = item->PlayerControllerOwner();
    // Counting stops even when the item has no train any more; influenceTime keeps its value for
    // the lines below.
    influenceEnabled = false;
    if (!train) return;
    train->SetTargetMovementSpeed(train->MovementSpeed());
    // The way back is smoothed over the time the train had to speed up: after 0.2 seconds in a
    // zone whose time is 0.5 this passes 0.2, and after a long stay 0.5.
    train->SetCurrentMovementSmoothTime(influenceTime);
}

void RotateObject::Update()
{
    if (paused) return;
    engine::Transform* t = GetTransform();
    // Multiplying on the right turns the object about its own axes, and the frame time keeps the
    // speed independent of the frame rate.
    t->SetLocalRotation(t->LocalRotation() * engine::QuatFromEuler(rotationSpeed * engine::Time::DeltaTime()));
}

} // namespace TrayGame
