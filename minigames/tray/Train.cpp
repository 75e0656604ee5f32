#include "minigames/tray/Train.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchGestures.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "frame/DependancyContainer.h"
#include "minigames/tray/GameManager.h"
#include "minigames/tray/TrayLooks.h"
#include "services/SoundManager.h"

#include <algorithm>
#include <cmath>

namespace TrayGame {

using Minigames::Framework::MinigameModificators;
using Minigames::Framework::MinigameStates;

namespace {
constexpr std::string_view RockSound = "trommel_rock";
constexpr std::string_view WaterIdleSound = "trommel_water_idle";
// Half the distance between the two lines of a split train. Chunk::LaneOf tells the lanes apart at
// z = 15, so this has to stay above that limit.
constexpr float LaneZ = 16.f;
} // namespace

// ---- JumpQueue

void JumpQueue::Enqueue(const JumpData& jump)
{
    if (_count == Capacity()) {
        std::vector<JumpData> grown(_items.size() * 2);
        for (int i = 0; i < _count; ++i) grown[static_cast<std::size_t>(i)] = At(i);
        _items = std::move(grown);
        _head = 0;
    }
    _items[static_cast<std::size_t>((_head + _count) % Capacity())] = jump;
    ++_count;
}

void JumpQueue::Dequeue()
{
    if (_count == 0) return;
    _head = (_head + 1) % Capacity();
    --_count;
}

// ---- PlayerItem

void PlayerItem::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_._effectsPool = container->GetService<EffectsPool>();
    run_.groundLayerMask = GroundLayerMask;
    run_._itemRigidBody = GetComponent<engine::Rigidbody>();
    run_._meshRenderers.clear();
    for (engine::MeshRenderer* renderer : GetComponentsInChildren<engine::MeshRenderer>(true))
        run_._meshRenderers.emplace_back(renderer);
    run_._visualSwitcher = GetComponentInChildren<PlayerItemVisualSwitcher>(true);
}

void PlayerItem::Setup(PlayerController* owner)
{
    run_._playerControllerOwner = owner;
    if (engine::Rigidbody* body = run_._itemRigidBody.Get()) {
        body->SetIsKinematic(false);
        body->SetVelocity(glm::vec3(0.f));
    }
}

void PlayerItem::FollowOn(PlayerItem* ahead)
{
    run_.NextPlayerItem = ahead;
    if (ahead) ahead->run_.PreviousPlayerItem = this;
}

void PlayerItem::SetPositionIndex(int index)
{
    if (run_.PositionIndex == index) return;
    run_.PositionIndex = index;
    if (PlayerItemVisualSwitcher* looks = run_._visualSwitcher.Get()) looks->OnPositionIndexChanged(index);
}

void PlayerItem::Jump(float force, float delay)
{
    run_.jumpDatas.Enqueue({static_cast<float>(engine::Time::TimeSinceStart()) + delay, force});
}

void PlayerItem::OnCreateFromPool()
{
    PoolableObject::OnCreateFromPool();
    run_.jumpDatas.Clear();
    run_.groundTimeElpased = run_.jumpTimeElpased = 0.f;
    run_.isOnTheGround = false;
    run_.isDead = false;
    if (PlayerItemVisualSwitcher* looks = run_._visualSwitcher.Get()) looks->OnPlayerItemDeath(false);
}

void PlayerItem::Kill()
{
    run_.isDead = true;
    if (PlayerItemVisualSwitcher* looks = run_._visualSwitcher.Get()) looks->OnPlayerItemDeath(true);
    PlayEffect(data._deathEffectPrefab.Get(), GetTransform()->Position());
    ReturnToPool();
}

void PlayerItem::OnReturnToPool()
{
    run_.jumpDatas.Clear();
    if (engine::Rigidbody* body = run_._itemRigidBody.Get()) {
        body->SetVelocity(glm::vec3(0.f));
        body->SetIsKinematic(true);
    }
    run_.NextPlayerItem = nullptr;
    run_.PreviousPlayerItem = nullptr;
    run_.lineOwner = nullptr;
    PoolableObject::OnReturnToPool();
}

void PlayerItem::SetTransparency(float transparency)
{
    static const int highliteId = engine::Shader::PropertyToID("_HighliteAnim");
    run_._highliteAnim = 1.f - transparency;
    for (const auto& ref : run_._meshRenderers)
        if (engine::MeshRenderer* renderer = ref.Get())
            if (engine::Material* material = renderer->GetMaterial())
                material->SetFloat(highliteId, run_._highliteAnim);
}

void PlayerItem::PlayEffect(PoolableEffect* effect, const glm::vec3& at)
{
    if (effect && run_._effectsPool) run_._effectsPool->CreateAndPlayEffect(effect, at);
}

void PlayerItem::SetOnTheGround(bool onGround)
{
    if (onGround == run_.isOnTheGround) return;
    run_.isOnTheGround = onGround;
    const glm::vec3 at = GetTransform()->Position() + glm::vec3(0.f, -data.floorDetectionDist, 0.f);
    if (onGround) {
        if (run_.groundTimeElpased > 0.3f) PlayEffect(data._landingEffectPrefab.Get(), at);
        run_.groundTimeElpased = 0.f;
    } else {
        if (run_.jumpTimeElpased > 0.3f) PlayEffect(data._jumpEffectPrefab.Get(), at);
        run_.jumpTimeElpased = 0.f;
    }
}

void PlayerItem::FixedUpdate()
{
    PlayerController* owner = run_._playerControllerOwner.Get();
    engine::Rigidbody* body = run_._itemRigidBody.Get();
    if (run_.isDead || !owner || !owner->IsMovementEnabled() || !body) return;
    const float dt = engine::Time::DeltaTime();
    run_.groundTimeElpased += dt;
    run_.jumpTimeElpased += dt;

    const glm::vec3 origin = GetTransform()->Position();
    const float reach = data.floorDetectionDist * 1.3f;
    engine::RaycastHit hit;
    bool grounded = engine::Physics::Raycast(origin, {0.f, -1.f, 0.f}, hit, reach, run_.groundLayerMask);
    if (!grounded)
        grounded = engine::Physics::Raycast(origin, glm::normalize(glm::vec3(1.f, -1.f, 0.f)), hit, reach,
                                            run_.groundLayerMask);
    if (!grounded)
        grounded = engine::Physics::Raycast(origin, glm::normalize(glm::vec3(-1.f, -1.f, 0.f)), hit, reach,
                                            run_.groundLayerMask);
    if (grounded) run_._groundNormal = hit.normal;
    SetOnTheGround(grounded);

    glm::vec3 velocity = body->Velocity();
    if (!run_.jumpDatas.Empty() &&
        run_.jumpDatas.Front().JumpTime <= static_cast<float>(engine::Time::TimeSinceStart())) {
        velocity = {velocity.x, run_.jumpDatas.Front().JumpForce, 0.f};
        run_.jumpDatas.Dequeue();
    }
    const PlayerLine* line = run_.lineOwner.Get();
    velocity.y += (line ? line->GravityCurrent() : owner->GravityDefault()) * dt;
    body->SetVelocity(velocity);
}

std::vector<MinigameCommons::ServiceRef> PlayerItemsPool::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<PlayerItemsPool>(this)};
}

// ---- PlayerLine

float PlayerLine::CalculateLiftingTime(float height, float gravity)
{
    if (gravity == 0.f || height <= 0.f) return 0.f;
    return std::sqrt(2.f * height / std::abs(gravity));
}

float PlayerLine::CalculateVelocityToLift(float height, float gravity)
{
    // The launch speed that is used up exactly at the given height: 24 * 0.5 = 12 for the height
    // of 3 and gravity of -24.
    return std::abs(gravity) * CalculateLiftingTime(height, gravity);
}

Audio::SoundManager* PlayerLine::Sounds() const
{
    return run_.container.Get<Audio::SoundManager>();
}

void PlayerLine::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_._gameManager = container->GetService<GameManager>();
    run_._playerController = container->GetService<PlayerController>();
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    if (run_._gameManager) {
        run_._gameManager->Modificators()
            .ObserveAdd()
            .Subscribe([this](const auto& e) {
                if (e.Key == MinigameModificators::Immortality) OnImmortalityChanged(true);
            })
            .AddTo(*lifetime);
        run_._gameManager->Modificators()
            .ObserveRemove()
            .Subscribe([this](const auto& e) {
                if (e.Key == MinigameModificators::Immortality) OnImmortalityChanged(false);
            })
            .AddTo(*lifetime);
    }
    if (!run_._playerController) return;
    const PlayerSettings& settings = run_._playerController->Settings();
    run_.itemsInterval = settings.ItemsInterval;
    run_.JumpDelay = settings.ItemsInterval / run_._playerController->MovementSpeed();
    run_.jumpHeight = settings.JumpHeight;
    run_.linesOffet = settings.LinesXOffset;
    run_.jumpForcePercentReduction = settings.JumpForcePercentReduction;
    run_._positionChangeSpeedMultipler = settings.PositionChangeSpeedMultipler;
    run_._gravityCurrent = run_._playerController->GravityDefault();
    run_.playerItems.reserve(16);
}

void PlayerLine::Dispose()
{
    run_._collisionInvulnerabilityCorr.Stop();
}

void PlayerLine::OnImmortalityChanged(bool added)
{
    if (added) {
        run_._collisionInvulnerabilityCorr.Stop();
        run_._collisionInvulnerabilityCorr = StartCoroutine(FadeRoutine());
        return;
    }
    run_._collisionInvulnerabilityCorr.Stop();
    SetItemsTransparency(1.f);
}

engine::Routine PlayerLine::FadeRoutine()
{
    run_._fadeTimeElapsed = 0.f;
    for (;;) {
        const float window = run_._gameManager ? run_._gameManager->CollisionInvulnerabilityTimer() : 0.f;
        const float at = window > 0.f ? run_._fadeTimeElapsed / window : 1.f;
        SetItemsTransparency(run_._playerController ? run_._playerController->data._collisionFadeCurve.Evaluate(at)
                                                    : 1.f);
        run_._fadeTimeElapsed += engine::Time::DeltaTime();
        co_await engine::WaitForNextFrame{};
    }
}

void PlayerLine::SetItemsTransparency(float percent)
{
    for (const auto& ref : run_.playerItems)
        if (PlayerItem* item = ref.Get()) item->SetTransparency(percent);
}

bool PlayerLine::TryToJump()
{
    if (run_.isOnTheGround) {
        run_.scheduleJump = false;
        Jump("tap");
        return true;
    }
    if (run_._jumpState == JumpStates::Jump1) {
        Jump("double");
        run_.timeSinceClick = 0.f;
        return true;
    }
    run_.scheduleJump = true;
    run_.timeSinceClick = 0.f;
    return false;
}

void PlayerLine::Jump(const char*)
{
    PlayerItem* head = Head();
    if (!head || !head->ItemRigidBody()) return;
    const float g = run_._gravityCurrent;
    const float h = run_.jumpHeight;
    float force = 0.f;
    const float y = head->ItemRigidBody()->Position().y;
    switch (run_._jumpState) {
    case JumpStates::Ground:
        run_.jumpGroundPos = y;
        force = CalculateVelocityToLift(h, g);
        run_.liftingTime = CalculateLiftingTime(h, g);
        run_._jumpState = JumpStates::Jump1;
        break;
    case JumpStates::Jump1: {
        const float target = run_.liftingTime >= 0.f ? 2.f * h - (y - run_.jumpGroundPos) : h;
        run_.liftingTime = CalculateLiftingTime(target, g);
        force = CalculateVelocityToLift(target, g);
        run_._jumpState = JumpStates::Jump2;
        break;
    }
    case JumpStates::Jump2: force = 0.f; break;
    }
    if (run_._gameManager && run_._gameManager->IsPlayerHasShield() && run_._playerController)
        force *= run_._playerController->Settings().ShieldJumpMultipler;
    PushItemWithForce(force, true);
}

void PlayerLine::JumpToPosition(const glm::vec3& targetPos, float height)
{
    PlayerItem* head = Head();
    if (!head || !head->ItemRigidBody() || !run_._playerController) return;
    const glm::vec3 origin = head->ItemRigidBody()->Position();
    const float s = run_._playerController->MovementSpeed();
    const float t = (targetPos.x - origin.x) / s / 2.f;
    if (t <= 0.f) return;
    const float g = -2.f * height / (t * t);
    const float force = -t * g;
    run_._gravityCurrent = g;
    run_._jumpState = JumpStates::Jump2;
    PushItemWithForce(force, false);
}

void PlayerLine::PushItemWithForce(float jumpResultForce, bool withForceReduction)
{
    const float r = withForceReduction ? run_.jumpForcePercentReduction : 0.f;
    for (std::size_t i = 0; i < run_.playerItems.size(); ++i) {
        PlayerItem* item = run_.playerItems[i].Get();
        if (!item) continue;
        const float index = static_cast<float>(i);
        const float force = std::clamp(jumpResultForce - r * jumpResultForce * index, 0.f, std::max(0.f, jumpResultForce));
        item->Jump(force, run_.JumpDelay * index);
    }
}

void PlayerLine::AddPlayerItem(PlayerItem* playerItem, bool combined)
{
    if (!playerItem) return;
    run_.playerItems.emplace_back(playerItem);
    OnPlayerItemsCountChanged();
    PlayerItem* ahead = playerItem->NextPlayerItem();
    if (combined || !ahead) return;
    engine::Rigidbody* mine = playerItem->ItemRigidBody();
    engine::Rigidbody* theirs = ahead->ItemRigidBody();
    if (mine && theirs) {
        mine->SetPosition(theirs->Position());
        mine->SetVelocity(theirs->Velocity());
    }
    if (!ahead->JumpDatas().Empty()) {
        const JumpData& first = ahead->JumpDatas().Front();
        const float force =
            std::clamp(first.JumpForce - run_.jumpForcePercentReduction, 0.f, std::max(0.f, first.JumpForce));
        const float remaining = first.JumpTime - static_cast<float>(engine::Time::TimeSinceStart());
        playerItem->Jump(force, remaining + run_.JumpDelay);
    }
}

void PlayerLine::RemovePlayerItem(PlayerItem* playerItem)
{
    auto it = std::find_if(run_.playerItems.begin(), run_.playerItems.end(),
                           [playerItem](const auto& r) { return r.Get() == playerItem; });
    if (it == run_.playerItems.end()) return;
    run_.playerItems.erase(it);
    OnPlayerItemsCountChanged();
}

void PlayerLine::ClearDead()
{
    bool removed = false;
    for (int i = Count() - 1; i >= 0; --i) {
        PlayerItem* item = run_.playerItems[static_cast<std::size_t>(i)].Get();
        if (item && !item->IsDead()) continue;
        run_.playerItems.erase(run_.playerItems.begin() + i);
        removed = true;
    }
    if (removed) OnPlayerItemsCountChanged();
}

void PlayerLine::OnPlayerItemsCountChanged()
{
    for (std::size_t i = 0; i < run_.playerItems.size(); ++i) {
        PlayerItem* item = run_.playerItems[i].Get();
        if (!item) continue;
        item->SetLine(this);
        item->SetPositionIndex(static_cast<int>(i));
        PlayerItem* ahead = i > 0 ? run_.playerItems[i - 1].Get() : nullptr;
        item->FollowOn(ahead);
    }
    if (!run_.playerItems.empty())
        if (PlayerItem* last = run_.playerItems.back().Get()) last->ClearPreviousPlayerItem();
}

void PlayerLine::OnGroundStateChanged(bool onGround)
{
    if (onGround) {
        run_._gravityCurrent = run_._playerController ? run_._playerController->GravityDefault() : run_._gravityCurrent;
        run_._jumpState = JumpStates::Ground;
        if (run_.scheduleJump && run_.timeSinceClick < data.preJumpTime) Jump("buffered");
        run_.scheduleJump = false;
        if (Sounds())
            Sounds()->PlaySound(WaterIdleSound, Audio::PlayModes::Loop, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
        if (run_._playerController) run_._playerController->OnLineLanded();
    } else if (Sounds()) {
        Sounds()->StopSound(WaterIdleSound);
    }
}

void PlayerLine::Step(float dt)
{
    PlayerItem* head = Head();
    const bool grounded = head && head->IsOnTheGround();
    run_.liftingTime -= dt;
    if (grounded != run_.isOnTheGround) {
        run_.isOnTheGround = grounded;
        OnGroundStateChanged(grounded);
    }
    if (!run_._playerController) return;
    run_.FirstPosX = run_._playerController->PositionX() + run_.linesOffet * static_cast<float>(run_.LineIndex);
    if (head) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(head->GetTransform()->Position(), {0.f, -1.f, 0.f}, hit, 100.f, GroundLayerMask))
            run_.groundPosition = {hit.point.x, hit.point.y, 0.f};
    }
    const float speed = run_._playerController->MovementSpeedCurrent();
    for (std::size_t i = 0; i < run_.playerItems.size(); ++i) {
        PlayerItem* item = run_.playerItems[i].Get();
        engine::Rigidbody* body = item ? item->ItemRigidBody() : nullptr;
        if (!body) continue;
        const glm::vec3 p = body->Position();
        const float targetX = run_.FirstPosX - run_.itemsInterval * static_cast<float>(i);
        const glm::vec3 v = body->Velocity();
        body->SetVelocity(
            {(targetX - p.x) * 1.5f + speed, v.y, run_._positionChangeSpeedMultipler * (run_.PositionZ - p.z)});
    }
}

// ---- PlayerController

void PlayerController::GroundEffects::SetEnabled(bool value)
{
    // Called on every frame while the train runs, so unchanged values stop here before reaching
    // the particle systems.
    if (value == enabled) return;
    enabled = value;
    for (const auto& ref : GroundParticles)
        if (engine::ParticleSystem* ps = ref.Get()) ps->Emission().enabled = value;
}

Audio::SoundManager* PlayerController::Sounds() const
{
    return run_._container.Get<Audio::SoundManager>();
}

void PlayerController::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_._container = MinigameCommons::ContainerHandle(container, lifetime);
    run_.itemsPool = container->GetService<PlayerItemsPool>();
    run_.gameManager = container->GetService<GameManager>();
    if (run_.gameManager) run_.playerSettings = run_.gameManager->LocalGameConfig().PlayerSettings;
    run_.playerLines.reserve(4);
    run_.groundEffects.reserve(4);
    if (run_.gameManager)
        run_.gameManager->MinigameState()
            .AsObservable()
            .Subscribe([this](MinigameStates s) { StateChanged(s); })
            .AddTo(*lifetime);
    run_.IsPaused.AsObservable().Subscribe([this](bool pause) { Paused(pause); }).AddTo(*lifetime);
    RecalculateParams();
}

std::vector<MinigameCommons::ServiceRef> PlayerController::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<PlayerController>(this)};
}

void PlayerController::RecalculateParams()
{
    run_.movementSpeed = run_.playerSettings.MovementSpeed;
    run_.itemsInitialCount = run_.playerSettings.ItemsInitialCount;
    run_.GravityDefault = run_.playerSettings.Gravity;
    run_.movementSpeedCurrent = run_.movementSpeed;
    run_.MovementSpeedCurrentInt.SetValue(static_cast<int>(std::ceil(run_.movementSpeedCurrent)));
    run_.targetMovementSpeed = run_.movementSpeed;
    run_.currentMovementSmoothTime = data.movementSpeedSmoothTime;
}

void PlayerController::StateChanged(MinigameStates state)
{
    run_.IsMovementEnabled = state == MinigameStates::Active;
    if (state == MinigameStates::Active) Paused(false);
}

void PlayerController::Paused(bool pause)
{
    if (run_.IsPaused.Value() != pause) run_.IsPaused.SetValue(pause);
    engine::Time::SetTimeScale(pause ? 0.f : 1.f);
}

PlayerLine* PlayerController::CreatePlayerLine()
{
    engine::GameObject* go = engine::GameObject::Create("PlayerLine");
    auto* line = go->AddComponent<PlayerLine>();
    if (run_._container) run_._container->Appropriate(go);
    GroundEffects effects;
    engine::GameObject* proxy = engine::GameObject::Create("PlayerEffectsProxyTransform");
    effects.ProxyTransform = proxy->GetTransform();
    if (engine::GameObject* prefab = data.groundIdleParticlePrefab.Get()) {
        engine::GameObject* particles = engine::Object::Instantiate(prefab);
        particles->GetTransform()->SetParent(proxy->GetTransform(), false);
        for (engine::ParticleSystem* ps : particles->GetComponentsInChildren<engine::ParticleSystem>(true))
            effects.GroundParticles.emplace_back(ps);
    }
    run_.groundEffects.push_back(std::move(effects));
    return line;
}

void PlayerController::OnPlayerLinesCountChanged()
{
    const int count = static_cast<int>(run_.playerLines.size());
    for (int i = 0; i < count; ++i) {
        PlayerLine* line = run_.playerLines[static_cast<std::size_t>(i)].Get();
        if (!line) continue;
        line->SetPlace(i, count == 1 ? 0.f : (i == 0 ? -LaneZ : LaneZ));
    }
    while (static_cast<int>(run_.groundEffects.size()) > count) {
        if (engine::Transform* proxy = run_.groundEffects.back().ProxyTransform.Get())
            engine::Object::Destroy(proxy->GetGameObject());
        run_.groundEffects.pop_back();
    }
}

void PlayerController::CreateInitialItems()
{
    const int lines = std::max(1, run_.playerSettings.LinesInitialCount);
    for (int i = 0; i < lines; ++i) run_.playerLines.emplace_back(CreatePlayerLine());
    OnPlayerLinesCountChanged();
    AddPlayerItems(run_.itemsInitialCount);
}

void PlayerController::AddPlayerItems(int count)
{
    if (run_.playerLines.empty()) return;
    for (int i = 0; i < count; ++i) {
        PlayerLine* line = run_.playerLines[static_cast<std::size_t>(i) % run_.playerLines.size()].Get();
        PlayerItem* item = nullptr;
        if (line && run_.itemsPool) {
            const PlayerItem* last = line->Count() ? line->PlayerItems().back().Get() : nullptr;
            glm::vec3 at = last && last->ItemRigidBody() ? last->ItemRigidBody()->Position() : GetTransform()->Position();
            at.z = line->PositionZ();
            item = dynamic_cast<PlayerItem*>(run_.itemsPool->SpawnObject(at, true));
        }
        if (item) {
            item->Setup(this);
            line->AddPlayerItem(item, false);
        }
    }
    RecalculatePlayerItems();
}

PlayerItem* PlayerController::CreatePlayerItem(PlayerLine* line)
{
    if (!line || !run_.itemsPool) return nullptr;
    const PlayerItem* last = line->Count() ? line->PlayerItems().back().Get() : nullptr;
    glm::vec3 at = last && last->ItemRigidBody() ? last->ItemRigidBody()->Position() : GetTransform()->Position();
    at.z = line->PositionZ();
    auto* item = dynamic_cast<PlayerItem*>(run_.itemsPool->SpawnObject(at, true));
    if (!item) return nullptr;
    item->Setup(this);
    line->AddPlayerItem(item, false);
    RecalculatePlayerItems();
    return item;
}

void PlayerController::RecalculatePlayerItems()
{
    int sum = 0;
    for (const auto& ref : run_.playerLines)
        if (const PlayerLine* line = ref.Get()) sum += line->Count();
    run_.playerItemsCount.SetValue(sum);
    if (sum == 0) run_.IsDead.SetValue(true);
}

void PlayerController::ClearDead()
{
    for (const auto& ref : run_.playerLines)
        if (PlayerLine* line = ref.Get()) line->ClearDead();
    RecalculatePlayerItems();
}

void PlayerController::RemoveTail(PlayerLine* line)
{
    const auto& items = line->PlayerItems();
    // Starts at 1 to spare the head. Kill does not change the line's list, so the indexes hold
    // during the loop; ClearDead removes the entries afterwards.
    for (std::size_t i = 1; i < items.size(); ++i)
        if (PlayerItem* item = items[i].Get(); item && !item->IsDead()) item->Kill();
    ClearDead();
}

void PlayerController::RemovePlayerItem(PlayerItem* playerItem)
{
    if (!playerItem) return;
    PlayerLine* line = GetPlayerLineWithItem(playerItem);
    bool everyLineFull = run_.playerLines.size() >= 2;
    for (const auto& ref : run_.playerLines)
        if (const PlayerLine* l = ref.Get(); !l || l->Count() == 0) everyLineFull = false;
    const bool head = line && playerItem->IsHead();
    if (head) {
        if (line->Count() > 1) RemoveTail(line);
        if (everyLineFull) {
            playerItem->Kill();
            ClearDead();
        }
    } else if (!playerItem->IsDead()) {
        playerItem->Kill();
    }
    ClearDead();
    if (Sounds()) Sounds()->PlaySound(RockSound, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
    if (head && run_.gameManager) run_.gameManager->AttemptFailed();
}

void PlayerController::RemoveAllItems()
{
    for (const auto& ref : run_.playerLines) {
        PlayerLine* line = ref.Get();
        if (!line) continue;
        const auto& items = line->PlayerItems();
        for (int i = line->Count() - 1; i >= 0; --i)
            if (PlayerItem* item = items[static_cast<std::size_t>(i)].Get(); item && !item->IsDead()) item->Kill();
    }
    ClearDead();
}

void PlayerController::Split()
{
    if (run_.playerLines.size() != 1) return;
    PlayerLine* first = run_.playerLines[0].Get();
    if (!first) return;
    PlayerLine* second = CreatePlayerLine();
    run_.playerLines.emplace_back(second);
    OnPlayerLinesCountChanged();
    for (int i = first->Count() - 1; i >= 0; --i) {
        if (i % 2 == 0) continue;
        PlayerItem* item = first->PlayerItems()[static_cast<std::size_t>(i)].Get();
        first->RemovePlayerItem(item);
        second->AddPlayerItem(item, false);
    }
    RecalculatePlayerItems();
}

void PlayerController::Combine()
{
    if (run_.playerLines.size() < 2) return;
    PlayerLine* first = run_.playerLines[0].Get();
    PlayerLine* second = run_.playerLines[1].Get();
    if (first && second)
        for (int i = second->Count() - 1; i >= 0; --i) {
            PlayerItem* item = second->PlayerItems()[static_cast<std::size_t>(i)].Get();
            second->RemovePlayerItem(item);
            first->AddPlayerItem(item, true);
        }
    run_.playerLines.erase(run_.playerLines.begin() + 1);
    OnPlayerLinesCountChanged();
    if (second) {
        if (run_._container)
            run_._container->Destroy(second->GetGameObject());
        else engine::Object::Destroy(second->GetGameObject());
    }
    RecalculatePlayerItems();
}

PlayerLine* PlayerController::GetPlayerLineWithItem(const PlayerItem* playerItem) const
{
    for (const auto& ref : run_.playerLines)
        if (PlayerLine* line = ref.Get())
            for (const auto& item : line->PlayerItems())
                if (item.Get() == playerItem) return line;
    return nullptr;
}

void PlayerController::TryToJump()
{
    bool jumped = false;
    for (const auto& ref : run_.playerLines)
        if (PlayerLine* line = ref.Get()) jumped = line->TryToJump() || jumped;
    if (!jumped) return;
    if (Sounds() && !data.jumpSet.IsEmpty())
        Sounds()->PlaySound(data.jumpSet.GetValue(), Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f,
                            1.f);
    if (run_.gameManager) run_.gameManager->IncreaseGameDataParam("JUMPCOUNT", 1);
}

void PlayerController::TryToSuperJump(const glm::vec3& targetPos, float jumpHeight)
{
    for (const auto& ref : run_.playerLines)
        if (PlayerLine* line = ref.Get()) line->JumpToPosition(targetPos, jumpHeight);
}

void PlayerController::OnLineLanded()
{
    if (run_.elpasedTimeFromPrevLandingSound <= data.minLandingSoundPeriod) return;
    run_.elpasedTimeFromPrevLandingSound = 0.f;
    if (Sounds() && !data.landSet.IsEmpty())
        Sounds()->PlaySound(data.landSet.GetValue(), Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f,
                            1.f);
}

void PlayerController::FixedUpdate()
{
    if (run_.IsPaused.Value() || run_.IsDead.Value() || !run_.IsMovementEnabled) return;
    const float dt = engine::Time::DeltaTime();
    run_.movementSpeedCurrent = SmoothDamp(run_.movementSpeedCurrent, run_.targetMovementSpeed,
                                           run_.movementSpeedVelocity, run_.currentMovementSmoothTime, dt);
    const int ceiling = static_cast<int>(std::ceil(run_.movementSpeedCurrent));
    if (ceiling != run_.MovementSpeedCurrentInt.Value()) run_.MovementSpeedCurrentInt.SetValue(ceiling);

    engine::Transform* transform = GetTransform();
    const glm::vec3 position = transform->Position();
    engine::RaycastHit hit;
    glm::vec3 direction{1.f, 0.f, 0.f};
    glm::vec3 base = position;
    if (engine::Physics::Raycast(position + glm::vec3(0.f, 50.f, 0.f), {0.f, -1.f, 0.f}, hit, 1000.f, GroundLayerMask)) {
        run_.groundPos = {hit.point.x, hit.point.y, 0.f};
        run_.groundNormal = hit.normal;
        direction = glm::cross(run_.groundNormal, glm::vec3(0.f, 0.f, 1.f));
        base = run_.groundPos;
    }
    run_.moveSpeedVec = run_.movementSpeedCurrent * direction;
    transform->SetPosition(base + run_.moveSpeedVec * dt);
    run_.positionX = run_.groundPos.x;
    for (const auto& ref : run_.playerLines)
        if (PlayerLine* line = ref.Get()) line->Step(dt);
}

void PlayerController::Update()
{
    if (run_.IsPaused.Value() || run_.IsDead.Value() || !run_.IsMovementEnabled) return;
    const float dt = engine::Time::DeltaTime();
    run_.elpasedTimeFromPrevLandingSound += dt;
    for (const auto& ref : run_.playerLines)
        if (PlayerLine* line = ref.Get()) line->AddClickTime(dt);
    UpdateGroundEffects();
}

void PlayerController::UpdateGroundEffects()
{
    if (run_.groundEffects.size() != run_.playerLines.size() || run_.playerLines.empty()) return;
    for (std::size_t i = 0; i < run_.playerLines.size(); ++i) {
        PlayerLine* line = run_.playerLines[i].Get();
        PlayerItem* head = line ? line->Head() : nullptr;
        if (!head || !head->ItemRigidBody()) continue;
        GroundEffects& effect = run_.groundEffects[i];
        if (engine::Transform* proxy = effect.ProxyTransform.Get()) {
            proxy->SetPosition(head->ItemRigidBody()->Position() + glm::vec3(0.f, 0.3f, 0.f));
            const glm::vec3 v = head->ItemRigidBody()->Velocity();
            if (glm::length(v) > 1e-4f) proxy->SetRotation(glm::quatLookAt(glm::normalize(v), head->GroundNormal()));
        }
        effect.SetEnabled(line->IsOnTheGround());
    }
}

void PlayerController::Dispose()
{
    if (run_._disposed) return;
    run_._disposed = true;
    for (const auto& ref : run_.playerLines)
        if (PlayerLine* line = ref.Get())
            for (const auto& item : line->PlayerItems())
                if (PlayerItem* i = item.Get(); i && !i->IsDead()) i->Kill();
    for (GroundEffects& effect : run_.groundEffects)
        if (engine::Transform* proxy = effect.ProxyTransform.Get()) engine::Object::Destroy(proxy->GetGameObject());
    run_.groundEffects.clear();
    for (const auto& ref : run_.playerLines)
        if (PlayerLine* line = ref.Get()) {
            if (run_._container)
                run_._container->Destroy(line->GetGameObject());
            else engine::Object::Destroy(line->GetGameObject());
        }
    run_.playerLines.clear();
    run_.IsDead.Dispose();
    run_.IsPaused.Dispose();
    run_.playerItemsCount.Dispose();
}

// ---- PlayerInput

void PlayerInput::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_.gameManager = container->GetService<GameManager>();
}

void PlayerInput::OnEnable()
{
    run_._touch.Clear();
    engine::TouchGestures::OnTouchStart()
        .Subscribe([this](const engine::GestureTouch&) {
            if (run_.gameManager) run_.gameManager->PlayerJump();
        })
        .AddTo(run_._touch);
}

void PlayerInput::OnDisable()
{
    run_._touch.Clear();
}

} // namespace TrayGame
