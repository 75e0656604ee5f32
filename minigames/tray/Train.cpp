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
    _effectsPool = container->GetService<EffectsPool>();
    groundLayerMask = GroundLayerMask;
    _itemRigidBody = GetComponent<engine::Rigidbody>();
    _meshRenderers.clear();
    for (engine::MeshRenderer* renderer : GetComponentsInChildren<engine::MeshRenderer>(true))
        _meshRenderers.emplace_back(renderer);
    _visualSwitcher = GetComponentInChildren<PlayerItemVisualSwitcher>(true);
}

void PlayerItem::Setup(PlayerController* owner)
{
    _playerControllerOwner = owner;
    if (engine::Rigidbody* body = _itemRigidBody.Get()) {
        body->SetIsKinematic(false);
        body->SetVelocity(glm::vec3(0.f));
    }
}

void PlayerItem::SetPositionIndex(int index)
{
    if (PositionIndex == index) return;
    PositionIndex = index;
    if (PlayerItemVisualSwitcher* looks = _visualSwitcher.Get()) looks->OnPositionIndexChanged(index);
}

void PlayerItem::Jump(float force, float delay)
{
    jumpDatas.Enqueue({static_cast<float>(engine::Time::TimeSinceStart()) + delay, force});
}

void PlayerItem::OnCreateFromPool()
{
    PoolableObject::OnCreateFromPool();
    jumpDatas.Clear();
    groundTimeElpased = jumpTimeElpased = 0.f;
    isOnTheGround = false;
    isDead = false;
    if (PlayerItemVisualSwitcher* looks = _visualSwitcher.Get()) looks->OnPlayerItemDeath(false);
}

void PlayerItem::Kill()
{
    isDead = true;
    if (PlayerItemVisualSwitcher* looks = _visualSwitcher.Get()) looks->OnPlayerItemDeath(true);
    PlayEffect(_deathEffectPrefab.Get(), GetTransform()->Position());
    ReturnToPool();
}

void PlayerItem::OnReturnToPool()
{
    jumpDatas.Clear();
    if (engine::Rigidbody* body = _itemRigidBody.Get()) {
        body->SetVelocity(glm::vec3(0.f));
        body->SetIsKinematic(true);
    }
    NextPlayerItem = nullptr;
    PreviousPlayerItem = nullptr;
    lineOwner = nullptr;
    PoolableObject::OnReturnToPool();
}

void PlayerItem::SetTransparency(float transparency)
{
    static const int highliteId = engine::Shader::PropertyToID("_HighliteAnim");
    _highliteAnim = 1.f - transparency;
    for (const auto& ref : _meshRenderers)
        if (engine::MeshRenderer* renderer = ref.Get())
            if (engine::Material* material = renderer->GetMaterial()) material->SetFloat(highliteId, _highliteAnim);
}

void PlayerItem::PlayEffect(PoolableEffect* effect, const glm::vec3& at)
{
    if (effect && _effectsPool) _effectsPool->CreateAndPlayEffect(effect, at);
}

void PlayerItem::SetOnTheGround(bool onGround)
{
    if (onGround == isOnTheGround) return;
    isOnTheGround = onGround;
    const glm::vec3 at = GetTransform()->Position() + glm::vec3(0.f, -floorDetectionDist, 0.f);
    if (onGround) {
        if (groundTimeElpased > 0.3f) PlayEffect(_landingEffectPrefab.Get(), at);
        groundTimeElpased = 0.f;
    } else {
        if (jumpTimeElpased > 0.3f) PlayEffect(_jumpEffectPrefab.Get(), at);
        jumpTimeElpased = 0.f;
    }
}

void PlayerItem::FixedUpdate()
{
    PlayerController* owner = _playerControllerOwner.Get();
    engine::Rigidbody* body = _itemRigidBody.Get();
    if (isDead || !owner || !owner->IsMovementEnabled || !body) return;
    const float dt = engine::Time::DeltaTime();
    groundTimeElpased += dt;
    jumpTimeElpased += dt;

    const glm::vec3 origin = GetTransform()->Position();
    const float reach = floorDetectionDist * 1.3f;
    engine::RaycastHit hit;
    bool grounded = engine::Physics::Raycast(origin, {0.f, -1.f, 0.f}, hit, reach, groundLayerMask);
    if (!grounded) grounded = engine::Physics::Raycast(origin, glm::normalize(glm::vec3(1.f, -1.f, 0.f)), hit, reach, groundLayerMask);
    if (!grounded) grounded = engine::Physics::Raycast(origin, glm::normalize(glm::vec3(-1.f, -1.f, 0.f)), hit, reach, groundLayerMask);
    if (grounded) _groundNormal = hit.normal;
    SetOnTheGround(grounded);

    glm::vec3 velocity = body->Velocity();
    if (!jumpDatas.Empty() && jumpDatas.Front().JumpTime <= static_cast<float>(engine::Time::TimeSinceStart())) {
        velocity = {velocity.x, jumpDatas.Front().JumpForce, 0.f};
        jumpDatas.Dequeue();
    }
    const PlayerLine* line = lineOwner.Get();
    velocity.y += (line ? line->GravityCurrent() : owner->GravityDefault) * dt;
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
    return std::abs(gravity) * CalculateLiftingTime(height, gravity);
}

void PlayerLine::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    _gameManager = container->GetService<GameManager>();
    _playerController = container->GetService<PlayerController>();
    _soundManager = container->GetService<Audio::SoundManager>();
    if (_gameManager) {
        _gameManager->Modificators().ObserveAdd()
            .Subscribe([this](const auto& e) {
                if (e.Key == MinigameModificators::Immortality) OnImmortalityChanged(true);
            })
            .AddTo(*lifetime);
        _gameManager->Modificators().ObserveRemove()
            .Subscribe([this](const auto& e) {
                if (e.Key == MinigameModificators::Immortality) OnImmortalityChanged(false);
            })
            .AddTo(*lifetime);
    }
    if (!_playerController) return;
    const PlayerSettings& settings = _playerController->Settings();
    itemsInterval = settings.ItemsInterval;
    JumpDelay = settings.ItemsInterval / _playerController->MovementSpeed();
    jumpHeight = settings.JumpHeight;
    linesOffet = settings.LinesXOffset;
    jumpForcePercentReduction = settings.JumpForcePercentReduction;
    _positionChangeSpeedMultipler = settings.PositionChangeSpeedMultipler;
    _gravityCurrent = _playerController->GravityDefault;
    playerItems.reserve(16);
}

void PlayerLine::Dispose() { _collisionInvulnerabilityCorr.Stop(); }

void PlayerLine::OnImmortalityChanged(bool added)
{
    if (added) {
        _collisionInvulnerabilityCorr.Stop();
        _collisionInvulnerabilityCorr = StartCoroutine(FadeRoutine());
        return;
    }
    _collisionInvulnerabilityCorr.Stop();
    SetItemsTransparency(1.f);
}

engine::Routine PlayerLine::FadeRoutine()
{
    _fadeTimeElapsed = 0.f;
    for (;;) {
        const float window = _gameManager ? _gameManager->CollisionInvulnerabilityTimer() : 0.f;
        const float at = window > 0.f ? _fadeTimeElapsed / window : 1.f;
        SetItemsTransparency(_playerController ? _playerController->_collisionFadeCurve.Evaluate(at) : 1.f);
        _fadeTimeElapsed += engine::Time::DeltaTime();
        co_await engine::WaitForNextFrame{};
    }
}

void PlayerLine::SetItemsTransparency(float percent)
{
    for (const auto& ref : playerItems)
        if (PlayerItem* item = ref.Get()) item->SetTransparency(percent);
}

bool PlayerLine::TryToJump()
{
    if (isOnTheGround) {
        scheduleJump = false;
        Jump("tap");
        return true;
    }
    if (_jumpState == JumpStates::Jump1) {
        Jump("double");
        timeSinceClick = 0.f;
        return true;
    }
    scheduleJump = true;
    timeSinceClick = 0.f;
    return false;
}

void PlayerLine::Jump(const char*)
{
    PlayerItem* head = Head();
    if (!head || !head->ItemRigidBody()) return;
    const float g = _gravityCurrent;
    const float h = jumpHeight;
    float force = 0.f;
    const float y = head->ItemRigidBody()->Position().y;
    switch (_jumpState) {
    case JumpStates::Ground:
        jumpGroundPos = y;
        force = CalculateVelocityToLift(h, g);
        liftingTime = CalculateLiftingTime(h, g);
        _jumpState = JumpStates::Jump1;
        break;
    case JumpStates::Jump1: {
        const float target = liftingTime >= 0.f ? 2.f * h - (y - jumpGroundPos) : h;
        liftingTime = CalculateLiftingTime(target, g);
        force = CalculateVelocityToLift(target, g);
        _jumpState = JumpStates::Jump2;
        break;
    }
    case JumpStates::Jump2: force = 0.f; break;
    }
    if (_gameManager && _gameManager->IsPlayerHasShield() && _playerController)
        force *= _playerController->Settings().ShieldJumpMultipler;
    PushItemWithForce(force, true);
}

void PlayerLine::JumpToPosition(const glm::vec3& targetPos, float height)
{
    PlayerItem* head = Head();
    if (!head || !head->ItemRigidBody() || !_playerController) return;
    const glm::vec3 origin = head->ItemRigidBody()->Position();
    const float s = _playerController->MovementSpeed();
    const float t = (targetPos.x - origin.x) / s / 2.f;
    if (t <= 0.f) return;
    const float g = -2.f * height / (t * t);
    const float force = -t * g;
    _gravityCurrent = g;
    _jumpState = JumpStates::Jump2;
    PushItemWithForce(force, false);
}

void PlayerLine::PushItemWithForce(float jumpResultForce, bool withForceReduction)
{
    const float r = withForceReduction ? jumpForcePercentReduction : 0.f;
    for (std::size_t i = 0; i < playerItems.size(); ++i) {
        PlayerItem* item = playerItems[i].Get();
        if (!item) continue;
        const float index = static_cast<float>(i);
        const float force = std::clamp(jumpResultForce - r * jumpResultForce * index, 0.f, std::max(0.f, jumpResultForce));
        item->Jump(force, JumpDelay * index);
    }
}

void PlayerLine::AddPlayerItem(PlayerItem* playerItem, bool combined)
{
    if (!playerItem) return;
    playerItems.emplace_back(playerItem);
    OnPlayerItemsCountChanged();
    PlayerItem* ahead = playerItem->NextPlayerItem.Get();
    if (combined || !ahead) return;
    engine::Rigidbody* mine = playerItem->ItemRigidBody();
    engine::Rigidbody* theirs = ahead->ItemRigidBody();
    if (mine && theirs) {
        mine->SetPosition(theirs->Position());
        mine->SetVelocity(theirs->Velocity());
    }
    if (!ahead->JumpDatas().Empty()) {
        const JumpData& first = ahead->JumpDatas().Front();
        const float force = std::clamp(first.JumpForce - jumpForcePercentReduction, 0.f, std::max(0.f, first.JumpForce));
        const float remaining = first.JumpTime - static_cast<float>(engine::Time::TimeSinceStart());
        playerItem->Jump(force, remaining + JumpDelay);
    }
}

void PlayerLine::RemovePlayerItem(PlayerItem* playerItem)
{
    auto it = std::find_if(playerItems.begin(), playerItems.end(), [playerItem](const auto& r) { return r.Get() == playerItem; });
    if (it == playerItems.end()) return;
    playerItems.erase(it);
    OnPlayerItemsCountChanged();
}

void PlayerLine::ClearDead()
{
    bool removed = false;
    for (int i = Count() - 1; i >= 0; --i) {
        PlayerItem* item = playerItems[static_cast<std::size_t>(i)].Get();
        if (item && !item->IsDead()) continue;
        playerItems.erase(playerItems.begin() + i);
        removed = true;
    }
    if (removed) OnPlayerItemsCountChanged();
}

void PlayerLine::OnPlayerItemsCountChanged()
{
    for (std::size_t i = 0; i < playerItems.size(); ++i) {
        PlayerItem* item = playerItems[i].Get();
        if (!item) continue;
        item->SetLine(this);
        item->SetPositionIndex(static_cast<int>(i));
        PlayerItem* ahead = i > 0 ? playerItems[i - 1].Get() : nullptr;
        item->NextPlayerItem = ahead;
        if (ahead) ahead->PreviousPlayerItem = item;
    }
    if (!playerItems.empty())
        if (PlayerItem* last = playerItems.back().Get()) last->PreviousPlayerItem = nullptr;
}

void PlayerLine::OnGroundStateChanged(bool onGround)
{
    if (onGround) {
        _gravityCurrent = _playerController ? _playerController->GravityDefault : _gravityCurrent;
        _jumpState = JumpStates::Ground;
        if (scheduleJump && timeSinceClick < preJumpTime) Jump("buffered");
        scheduleJump = false;
        if (_soundManager)
            _soundManager->PlaySound(WaterIdleSound, Audio::PlayModes::Loop, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
        if (_playerController) _playerController->OnLineLanded();
    } else if (_soundManager) {
        _soundManager->StopSound(WaterIdleSound);
    }
}

void PlayerLine::Step(float dt)
{
    PlayerItem* head = Head();
    const bool grounded = head && head->IsOnTheGround();
    liftingTime -= dt;
    if (grounded != isOnTheGround) {
        isOnTheGround = grounded;
        OnGroundStateChanged(grounded);
    }
    if (!_playerController) return;
    FirstPosX = _playerController->PositionX() + linesOffet * static_cast<float>(LineIndex);
    if (head) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(head->GetTransform()->Position(), {0.f, -1.f, 0.f}, hit, 100.f, GroundLayerMask))
            groundPosition = {hit.point.x, hit.point.y, 0.f};
    }
    const float speed = _playerController->MovementSpeedCurrent();
    for (std::size_t i = 0; i < playerItems.size(); ++i) {
        PlayerItem* item = playerItems[i].Get();
        engine::Rigidbody* body = item ? item->ItemRigidBody() : nullptr;
        if (!body) continue;
        const glm::vec3 p = body->Position();
        const float targetX = FirstPosX - itemsInterval * static_cast<float>(i);
        const glm::vec3 v = body->Velocity();
        body->SetVelocity({(targetX - p.x) * 1.5f + speed, v.y, _positionChangeSpeedMultipler * (PositionZ - p.z)});
    }
}

// ---- PlayerController

void PlayerController::GroundEffects::SetEnabled(bool value)
{
    if (value == enabled) return;
    enabled = value;
    for (const auto& ref : GroundParticles)
        if (engine::ParticleSystem* ps = ref.Get()) ps->Emission().enabled = value;
}

void PlayerController::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    _container = MinigameCommons::ContainerHandle(container, lifetime);
    itemsPool = container->GetService<PlayerItemsPool>();
    gameManager = container->GetService<GameManager>();
    _soundManager = container->GetService<Audio::SoundManager>();
    if (gameManager) playerSettings = gameManager->LocalGameConfig().PlayerSettings;
    playerLines.reserve(4);
    groundEffects.reserve(4);
    if (gameManager)
        gameManager->MinigameState().AsObservable().Subscribe([this](MinigameStates s) { StateChanged(s); }).AddTo(*lifetime);
    IsPaused.AsObservable().Subscribe([this](bool pause) { Paused(pause); }).AddTo(*lifetime);
    RecalculateParams();
}

std::vector<MinigameCommons::ServiceRef> PlayerController::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<PlayerController>(this)};
}

void PlayerController::RecalculateParams()
{
    movementSpeed = playerSettings.MovementSpeed;
    itemsInitialCount = playerSettings.ItemsInitialCount;
    GravityDefault = playerSettings.Gravity;
    movementSpeedCurrent = movementSpeed.Held();
    MovementSpeedCurrentInt.SetValue(static_cast<int>(std::ceil(movementSpeedCurrent)));
    targetMovementSpeed = movementSpeed.Held();
    currentMovementSmoothTime = movementSpeedSmoothTime.Held();
}

void PlayerController::StateChanged(MinigameStates state)
{
    IsMovementEnabled = state == MinigameStates::Active;
    if (state == MinigameStates::Active) Paused(false);
}

void PlayerController::Paused(bool pause)
{
    if (IsPaused.Value() != pause) IsPaused.SetValue(pause);
    engine::Time::SetTimeScale(pause ? 0.f : 1.f);
}

PlayerLine* PlayerController::CreatePlayerLine()
{
    engine::GameObject* go = engine::GameObject::Create("PlayerLine");
    auto* line = go->AddComponent<PlayerLine>();
    if (_container) _container->Appropriate(go);
    GroundEffects effects;
    engine::GameObject* proxy = engine::GameObject::Create("PlayerEffectsProxyTransform");
    effects.ProxyTransform = proxy->GetTransform();
    if (engine::GameObject* prefab = groundIdleParticlePrefab.Get()) {
        engine::GameObject* particles = engine::Object::Instantiate(prefab);
        particles->GetTransform()->SetParent(proxy->GetTransform(), false);
        for (engine::ParticleSystem* ps : particles->GetComponentsInChildren<engine::ParticleSystem>(true))
            effects.GroundParticles.emplace_back(ps);
    }
    groundEffects.push_back(std::move(effects));
    return line;
}

void PlayerController::OnPlayerLinesCountChanged()
{
    const int count = static_cast<int>(playerLines.size());
    for (int i = 0; i < count; ++i) {
        PlayerLine* line = playerLines[static_cast<std::size_t>(i)].Get();
        if (!line) continue;
        line->LineIndex = i;
        line->PositionZ = count == 1 ? 0.f : (i == 0 ? -LaneZ : LaneZ);
    }
    while (static_cast<int>(groundEffects.size()) > count) {
        if (engine::Transform* proxy = groundEffects.back().ProxyTransform.Get())
            engine::Object::Destroy(proxy->GetGameObject());
        groundEffects.pop_back();
    }
}

void PlayerController::CreateInitialItems()
{
    const int lines = std::max(1, playerSettings.LinesInitialCount);
    for (int i = 0; i < lines; ++i) playerLines.emplace_back(CreatePlayerLine());
    OnPlayerLinesCountChanged();
    AddPlayerItems(itemsInitialCount);
}

void PlayerController::AddPlayerItems(int count)
{
    if (playerLines.empty()) return;
    for (int i = 0; i < count; ++i) {
        PlayerLine* line = playerLines[static_cast<std::size_t>(i) % playerLines.size()].Get();
        PlayerItem* item = nullptr;
        if (line && itemsPool) {
            const PlayerItem* last = line->Count() ? line->PlayerItems().back().Get() : nullptr;
            glm::vec3 at = last && last->ItemRigidBody() ? last->ItemRigidBody()->Position() : GetTransform()->Position();
            at.z = line->PositionZ;
            item = dynamic_cast<PlayerItem*>(itemsPool->SpawnObject(at, true));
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
    if (!line || !itemsPool) return nullptr;
    const PlayerItem* last = line->Count() ? line->PlayerItems().back().Get() : nullptr;
    glm::vec3 at = last && last->ItemRigidBody() ? last->ItemRigidBody()->Position() : GetTransform()->Position();
    at.z = line->PositionZ;
    auto* item = dynamic_cast<PlayerItem*>(itemsPool->SpawnObject(at, true));
    if (!item) return nullptr;
    item->Setup(this);
    line->AddPlayerItem(item, false);
    RecalculatePlayerItems();
    return item;
}

void PlayerController::RecalculatePlayerItems()
{
    int sum = 0;
    for (const auto& ref : playerLines)
        if (const PlayerLine* line = ref.Get()) sum += line->Count();
    playerItemsCount.SetValue(sum);
    if (sum == 0) IsDead.SetValue(true);
}

void PlayerController::ClearDead()
{
    for (const auto& ref : playerLines)
        if (PlayerLine* line = ref.Get()) line->ClearDead();
    RecalculatePlayerItems();
}

void PlayerController::RemoveTail(PlayerLine* line)
{
    const auto& items = line->PlayerItems();
    for (std::size_t i = 1; i < items.size(); ++i)
        if (PlayerItem* item = items[i].Get(); item && !item->IsDead()) item->Kill();
    ClearDead();
}

void PlayerController::RemovePlayerItem(PlayerItem* playerItem)
{
    if (!playerItem) return;
    PlayerLine* line = GetPlayerLineWithItem(playerItem);
    bool everyLineFull = playerLines.size() >= 2;
    for (const auto& ref : playerLines)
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
    if (_soundManager) _soundManager->PlaySound(RockSound, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
    if (head && gameManager) gameManager->AttemptFailed();
}

void PlayerController::RemoveAllItems()
{
    for (const auto& ref : playerLines) {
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
    if (playerLines.size() != 1) return;
    PlayerLine* first = playerLines[0].Get();
    if (!first) return;
    PlayerLine* second = CreatePlayerLine();
    playerLines.emplace_back(second);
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
    if (playerLines.size() < 2) return;
    PlayerLine* first = playerLines[0].Get();
    PlayerLine* second = playerLines[1].Get();
    if (first && second)
        for (int i = second->Count() - 1; i >= 0; --i) {
            PlayerItem* item = second->PlayerItems()[static_cast<std::size_t>(i)].Get();
            second->RemovePlayerItem(item);
            first->AddPlayerItem(item, true);
        }
    playerLines.erase(playerLines.begin() + 1);
    OnPlayerLinesCountChanged();
    if (second) {
        if (_container) _container->Destroy(second->GetGameObject());
        else engine::Object::Destroy(second->GetGameObject());
    }
    RecalculatePlayerItems();
}

PlayerLine* PlayerController::GetPlayerLineWithItem(const PlayerItem* playerItem) const
{
    for (const auto& ref : playerLines)
        if (PlayerLine* line = ref.Get())
            for (const auto& item : line->PlayerItems())
                if (item.Get() == playerItem) return line;
    return nullptr;
}

void PlayerController::TryToJump()
{
    bool jumped = false;
    for (const auto& ref : playerLines)
        if (PlayerLine* line = ref.Get()) jumped = line->TryToJump() || jumped;
    if (!jumped) return;
    if (_soundManager && !jumpSet.IsEmpty())
        _soundManager->PlaySound(jumpSet.GetValue(), Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
    if (gameManager) gameManager->IncreaseGameDataParam("JUMPCOUNT", 1);
}

void PlayerController::TryToSuperJump(const glm::vec3& targetPos, float jumpHeight)
{
    for (const auto& ref : playerLines)
        if (PlayerLine* line = ref.Get()) line->JumpToPosition(targetPos, jumpHeight);
}

void PlayerController::OnLineLanded()
{
    if (elpasedTimeFromPrevLandingSound <= minLandingSoundPeriod) return;
    elpasedTimeFromPrevLandingSound = 0.f;
    if (_soundManager && !landSet.IsEmpty())
        _soundManager->PlaySound(landSet.GetValue(), Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
}

void PlayerController::FixedUpdate()
{
    if (IsPaused.Value() || IsDead.Value() || !IsMovementEnabled) return;
    const float dt = engine::Time::DeltaTime();
    movementSpeedCurrent = SmoothDamp(movementSpeedCurrent, targetMovementSpeed, movementSpeedVelocity,
                                      currentMovementSmoothTime, dt);
    const int ceiling = static_cast<int>(std::ceil(movementSpeedCurrent));
    if (ceiling != MovementSpeedCurrentInt.Value()) MovementSpeedCurrentInt.SetValue(ceiling);

    engine::Transform* transform = GetTransform();
    const glm::vec3 position = transform->Position();
    engine::RaycastHit hit;
    glm::vec3 direction{1.f, 0.f, 0.f};
    glm::vec3 base = position;
    if (engine::Physics::Raycast(position + glm::vec3(0.f, 50.f, 0.f), {0.f, -1.f, 0.f}, hit, 1000.f, GroundLayerMask)) {
        groundPos = {hit.point.x, hit.point.y, 0.f};
        groundNormal = hit.normal;
        direction = glm::cross(groundNormal, glm::vec3(0.f, 0.f, 1.f));
        base = groundPos;
    }
    moveSpeedVec = movementSpeedCurrent.Held() * direction;
    transform->SetPosition(base + moveSpeedVec * dt);
    positionX = groundPos.x;
    for (const auto& ref : playerLines)
        if (PlayerLine* line = ref.Get()) line->Step(dt);
}

void PlayerController::Update()
{
    if (IsPaused.Value() || IsDead.Value() || !IsMovementEnabled) return;
    const float dt = engine::Time::DeltaTime();
    elpasedTimeFromPrevLandingSound += dt;
    for (const auto& ref : playerLines)
        if (PlayerLine* line = ref.Get()) line->AddClickTime(dt);
    UpdateGroundEffects();
}

void PlayerController::UpdateGroundEffects()
{
    if (groundEffects.size() != playerLines.size() || playerLines.empty()) return;
    for (std::size_t i = 0; i < playerLines.size(); ++i) {
        PlayerLine* line = playerLines[i].Get();
        PlayerItem* head = line ? line->Head() : nullptr;
        if (!head || !head->ItemRigidBody()) continue;
        GroundEffects& effect = groundEffects[i];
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
    if (_disposed) return;
    _disposed = true;
    for (const auto& ref : playerLines)
        if (PlayerLine* line = ref.Get())
            for (const auto& item : line->PlayerItems())
                if (PlayerItem* i = item.Get(); i && !i->IsDead()) i->Kill();
    for (GroundEffects& effect : groundEffects)
        if (engine::Transform* proxy = effect.ProxyTransform.Get()) engine::Object::Destroy(proxy->GetGameObject());
    groundEffects.clear();
    for (const auto& ref : playerLines)
        if (PlayerLine* line = ref.Get()) {
            if (_container) _container->Destroy(line->GetGameObject());
            else engine::Object::Destroy(line->GetGameObject());
        }
    playerLines.clear();
    IsDead.Dispose();
    IsPaused.Dispose();
    playerItemsCount.Dispose();
}

// ---- PlayerInput

void PlayerInput::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    gameManager = container->GetService<GameManager>();
}

void PlayerInput::OnEnable()
{
    _touch->Clear();
    engine::TouchGestures::OnTouchStart()
        .Subscribe([this](const engine::GestureTouch&) {
            if (gameManager) gameManager->PlayerJump();
        })
        .AddTo(_touch);
}

void PlayerInput::OnDisable() { _touch->Clear(); }

} // namespace TrayGame
