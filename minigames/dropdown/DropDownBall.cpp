#include "minigames/dropdown/DropDownBall.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "frame/ObjectPools.h"
#include "frame/ScenePhysicsSettings.h"
#include "minigames/dropdown/DropDownMinigameInstance.h"
#include "minigames/dropdown/DropDownTower.h"

namespace DropDownGame {

void DropDownSpinLook::LateUpdate()
{
    if (spin) GetTransform()->SetRotation(spin->Rotation());
}

namespace {
constexpr int BounceTrigger = static_cast<int>(engine::NameHash("Bounce"));
constexpr int DamageTrigger = static_cast<int>(engine::NameHash("Damage"));
constexpr auto PositionY = engine::RigidbodyConstraints::FreezePositionY;

engine::RigidbodyConstraints Without(engine::RigidbodyConstraints set, engine::RigidbodyConstraints flags)
{
    return engine::RigidbodyConstraints(std::uint32_t(set) & ~std::uint32_t(flags));
}
} // namespace

void DropDownBall::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    _effectsPool = container->GetService<EffectsPool>();
}

void DropDownBall::Dispose()
{
    for (engine::RoutineHandle* routine : {&_collisionRoutine, &_damageRoutine, &_invincibilityRoutine, &_blinkRoutine})
        routine->Stop();
}

std::vector<MinigameCommons::ServiceRef> DropDownBall::GetTypes() { return {MinigameCommons::ServiceRef::OfOwnClass(this)}; }

glm::vec3 DropDownBall::GetEmitWorldPosition() const { return GetTransform()->Position(); }

engine::Component* DropDownBall::RoutineHost()
{
    if (m_gameManager && m_gameManager->GetGameObject()->ActiveInHierarchy()) return m_gameManager.Get();
    return this;
}

void DropDownBall::Start()
{
    if (!_ballCollider) _ballCollider = GetComponent<engine::Collider>();
    ballLayer = ScenePhysicsSettings::NameToLayer(DropDownMinigameInstance::Name, "PlayerObject");
    platformLayer = ScenePhysicsSettings::NameToLayer(DropDownMinigameInstance::Name, "Default");
    if (m_scoreTable) m_platformScore = m_scoreTable->scorePlatformBreak;
    if (!m_renderer) m_renderer = GetComponentInChildren<engine::Renderer>(true);
    if (m_renderer) m_baseMat = m_renderer->SharedMaterial();
    if (!m_rigidBody) m_rigidBody = GetComponent<engine::Rigidbody>();
    SmashReset();
    if (m_smashParticle) m_smashParticle->Stop();
    if (m_destroyParticle) m_destroyParticle->SetActive(false);
    ScoreBoost(false);
    if (!m_animator) m_animator = GetComponent<engine::Animator>();
}

void DropDownBall::FixedUpdate()
{
    if (!m_rigidBody) return;
    if (_pendingImpulse != glm::vec3(0.f)) {
        m_rigidBody->AddForce(_pendingImpulse, engine::ForceMode::Impulse);
        _pendingImpulse = glm::vec3(0.f);
    }
    if (m_rigidBody->Velocity().y >= m_maxVelocity.y && !m_invincibilityOn) m_rigidBody->SetVelocity(m_maxVelocity);
}

void DropDownBall::OnCollisionEnter(const engine::Collision& collision)
{
    engine::GameObject* touched = collision.gameObject;
    if (!touched) return;
    if (m_smashModeOn) {
        if (auto* platform = touched->GetComponentInParent<DropDownPlatform>()) {
            Bounce(touched->GetTransform());
            platform->ClearPlatform(true);
            if (m_scoreManager) m_scoreManager->ScoreInc(m_platformScore, this);
        }
        SmashReset();
        return;
    }
    const bool invulnerable = m_gameManager && m_gameManager->MinigameManagerRef() &&
                              m_gameManager->MinigameManagerRef()->IsInvulnerabilityActive().Value();
    if (touched->Layer() == DangerLayer && !m_invincibilityOn && !invulnerable) {
        Strike();
        if (m_scoreManager) m_scoreManager->StrikeInc();
    }
    Bounce(touched->GetTransform());
    BounceReset();
}

void DropDownBall::Bounce(engine::Transform* parentHit)
{
    if (m_bouncing) return;
    m_bouncing = true;
    if (m_animator) m_animator->SetTrigger(BounceTrigger);
    if (m_bounceParticle && _effectsPool) {
        if (PoolableEffect* effect = _effectsPool->CreateAndPlayEffect(
                m_bounceParticle.Get(), GetTransform()->Position(), m_bounceParticle->GetTransform()->Rotation())) {
            effect->GetTransform()->SetParent(parentHit, true);
            effect->GetTransform()->SetLocalScale(glm::vec3(1.f));
        }
    }
    if (m_rigidBody) m_rigidBody->SetVelocity(m_maxVelocity);
    m_targetRot = {engine::Random::Range(m_rotationMin.x, m_rotationMax.x), engine::Random::Range(m_rotationMin.y, m_rotationMax.y),
                   engine::Random::Range(m_rotationMin.z, m_rotationMax.z)};
    if (m_rotationRigidbody) m_rotationRigidbody->AddTorque(m_targetRot * m_torqueMod, engine::ForceMode::Impulse);
    if (m_gameManager) m_gameManager->PlayRandomSound(m_gameManager->_soundBounces, 1.f);
    engine::Physics::IgnoreLayerCollision(ballLayer, platformLayer, true);
    _collisionRoutine.Stop();
    _collisionRoutine = RoutineHost()->StartCoroutine(DetectCollision(BounceWindow));
}

engine::Routine DropDownBall::DetectCollision(float delayCheck)
{
    co_await engine::WaitForSeconds(delayCheck);
    engine::Physics::IgnoreLayerCollision(ballLayer, platformLayer, false);
    m_bouncing = false;
}

void DropDownBall::BounceReset()
{
    m_smashCounter = 0;
    if (m_rotationRigidbody) m_rotationRigidbody->SetAngularDrag(m_baseAngularDrag);
}

void DropDownBall::OnPlatformClear(DropDownPlatform* platform)
{
    if (!platform) return;
    if (m_meteorModeOn) {
        DragUpdate();
        if (m_scoreManager) m_scoreManager->ScoreInc(m_platformScore, this);
        if (m_meteorCounter < m_meteorThreshold) ++m_meteorCounter;
        else if (!_isMeteorModeFromBoosterUse) MeteorReset();
        return;
    }
    if (platform->Cleared()) return;
    if (!platform->data.m_isBonus && m_scoreManager) m_scoreManager->ScoreInc(m_platformScore, this);
    ++m_smashCounter;
    DragUpdate();
    if (m_smashCounter >= m_smashThreshold) SmashMode();
}

void DropDownBall::DragUpdate()
{
    if (!m_rotationRigidbody) return;
    m_rotationRigidbody->SetAngularDrag(m_rotationRigidbody->AngularDrag() * m_angularDragMod);
    if (m_smashCounter > 1)
        m_rotationRigidbody->AddTorque(m_targetRot * m_torqueModFall * float(m_smashCounter), engine::ForceMode::Impulse);
}

void DropDownBall::SmashMode()
{
    if (!m_smashModeOn) {
        if (m_gameManager) m_gameManager->PlaySoundEffect(m_gameManager->_soundPowerupUnique, Audio::PlayModes::Loop, 0.8f, 1.f);
        m_smashModeOn = true;
    }
    if (m_smashParticle) {
        m_smashParticle->Play();
        if (m_meteorParticle) m_meteorParticle->Stop();
    }
}

void DropDownBall::SmashReset()
{
    m_smashCounter = 0;
    if (m_rotationRigidbody) m_rotationRigidbody->SetAngularDrag(m_baseAngularDrag);
    m_smashModeOn = false;
    if (m_gameManager) m_gameManager->StopSoundEffect(m_gameManager->_soundPowerupUnique, Audio::PlayModes::Loop);
    if (m_smashParticle) m_smashParticle->Stop();
}

void DropDownBall::OnTriggerEnter(engine::Collider* other)
{
    if (!other) return;
    engine::GameObject* go = other->GetGameObject();
    if (auto* pickup = go->GetComponent<DropDownPickupObject>()) {
        if (go->Layer() == MeteorPickupLayer) {
            pickup->Collected(this, _effectsPool.Get());
            _isMeteorModeFromBoosterUse = false;
            if (!m_meteorModeOn) {
                m_meteorThreshold = m_meteorPickupThreshold;
                MeteorMode(1.f);
            }
        } else if (go->Layer() == PointsPickupLayer) {
            pickup->Collected(this, _effectsPool.Get());
        }
    }
    auto* pillar = go->GetComponentInParent<DropDownPillarConstructor>();
    if (pillar && m_gameManager && !pillar->m_createdNextPillar) {
        pillar->m_createdNextPillar = true;
        const glm::vec3 at = pillar->m_spawnPos ? pillar->m_spawnPos->GetTransform()->Position() : pillar->GetTransform()->Position();
        if (DropDownPillarConstructor* next = m_gameManager->CreateNextPillar(at)) next->SetPreviousContructor(pillar->GetGameObject());
    }
}

void DropDownBall::MeteorPickup(bool usedFromBooster)
{
    _isMeteorModeFromBoosterUse = usedFromBooster;
    if (!m_meteorModeOn) {
        m_meteorThreshold = m_meteorPickupThreshold;
        MeteorMode(1.f);
    }
}

void DropDownBall::MeteorPowerup()
{
    m_meteorThreshold = m_meteorPowerupThreshold;
    MeteorMode(1.f);
}

void DropDownBall::MeteorMode(float /*particleScale*/)
{
    m_meteorModeOn = true;
    if (m_gameManager) m_gameManager->PlaySoundEffect(m_gameManager->_soundPowerupUnique, Audio::PlayModes::Single, 1.f, 1.f);
    if (m_rigidBody) {
        m_rigidBody->SetUseGravity(false);
        m_rigidBody->SetVelocity(glm::vec3(0.f));
        m_rigidBody->SetAngularVelocity(glm::vec3(0.f));
        m_rigidBody->SetUseGravity(true);
    }
    if (_ballCollider) _ballCollider->SetIsTrigger(true);
    if (m_rigidBody) m_rigidBody->AddForceAtPosition(m_meteorStr, m_meteorPos, engine::ForceMode::Impulse);
    if (m_meteorParticle) m_meteorParticle->Play();
}

void DropDownBall::MeteorReset()
{
    if (_ballCollider) _ballCollider->SetIsTrigger(false);
    _isMeteorModeFromBoosterUse = false;
    m_meteorModeOn = false;
    m_meteorCounter = 0;
    SmashMode();
}

void DropDownBall::Strike()
{
    m_invincibilityOn = true;
    if (m_gameManager) m_gameManager->PlayRandomSound(m_gameManager->_soundElectricStrikes, 1.f);
    if (m_rotationRigidbody) {
        m_rotationRigidbody->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
        m_rotationRigidbody->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    }
    _pendingImpulse += 2.f * m_maxVelocity;
    if (m_renderer && m_damageMat) m_renderer->SetSharedMaterial(m_damageMat.Get());
    if (skeleton) skeleton->SetActive(true);
    if (m_damageParticle) m_damageParticle->SetActive(true);
    _damageRoutine.Stop();
    _damageRoutine = RoutineHost()->StartCoroutine(DamageBounce(DamageFreezeDelay));
}

engine::Routine DropDownBall::DamageBounce(float waitTime)
{
    co_await engine::WaitForSeconds(waitTime);
    if (m_rigidBody) {
        m_rigidBody->SetConstraints(m_rigidBody->Constraints() | PositionY);
        // A frozen axis keeps no speed along it.
        m_rigidBody->SetVelocity(m_rigidBody->Velocity());
    }
    if (m_animator) m_animator->SetTrigger(DamageTrigger);
}

void DropDownBall::DamageAnimComplete()
{
    if (m_rigidBody) m_rigidBody->SetConstraints(Without(m_rigidBody->Constraints(), PositionY));
    if (m_rotationRigidbody)
        m_rotationRigidbody->SetConstraints(Without(m_rotationRigidbody->Constraints(), engine::RigidbodyConstraints::FreezeRotation));
    if (m_renderer && m_baseMat) m_renderer->SetSharedMaterial(m_baseMat.Get());
    if (skeleton) skeleton->SetActive(false);
    if (m_damageParticle) m_damageParticle->SetActive(false);
    if (_paused) m_invincibilityOn = false;
    else StartInvincibility();
    _paused = false;
}

void DropDownBall::StartInvincibility()
{
    _invincibilityRoutine.Stop();
    _blinkRoutine.Stop();
    engine::Component* host = RoutineHost();
    _invincibilityRoutine = host->StartCoroutine(Invincibility(m_invincibilityDuration));
    _blinkRoutine = host->StartCoroutine(Blink(m_invincibilityDuration));
}

engine::Routine DropDownBall::Invincibility(float /*waitTime*/)
{
    m_invincibilityOn = true;
    co_await engine::WaitForSeconds(m_invincibilityDuration);
    m_invincibilityOn = false;
}

engine::Routine DropDownBall::Blink(float waitTime)
{
    const double end = engine::Time::TimeSinceStart() + double(waitTime);
    while (engine::Time::TimeSinceStart() < end) {
        SetRendererShown(false);
        co_await engine::WaitForSeconds(m_blinkDuration);
        SetRendererShown(true);
        co_await engine::WaitForSeconds(m_blinkDuration);
    }
    SetRendererShown(true);
}

void DropDownBall::SetRendererShown(bool shown)
{
    if (m_renderer) m_renderer->SetEnabled(shown);
}

void DropDownBall::DestroyBall()
{
    _positionBeforeDeath = GetTransform()->Position();
    if (m_destroyParticle) {
        engine::GameObject* copy = engine::Object::Instantiate(m_destroyParticle.Get(), _positionBeforeDeath, glm::quat(1.f, 0.f, 0.f, 0.f));
        copy->SetActive(false);
        copy->GetTransform()->SetLocalScale(glm::vec3(1.f));
        copy->SetActive(true);
    }
    if (m_gameManager) m_gameManager->PlaySoundEffect(m_gameManager->_soundExplode, Audio::PlayModes::Single, 1.f, 1.f);
    SetRendererShown(false);
    GetGameObject()->SetActive(false);
    m_meteorModeOn = false;
    m_invincibilityOn = false;
    if (_ballCollider) _ballCollider->SetIsTrigger(false);
}

void DropDownBall::RespawnBall()
{
    DamageAnimComplete();
    if (_transformRoot) _transformRoot->SetLocalScale(glm::vec3(1.f));
    GetGameObject()->SetActive(true);
    SetRendererShown(true);
}

void DropDownBall::ScoreBoost(bool boostOn)
{
    if (m_scoreBoostParticle) m_scoreBoostParticle->SetActive(boostOn);
}

void DropDownBall::ScoreUpdate()
{
    if (m_scoreManager) m_scoreManager->ScoreInc(m_platformScore, this);
}

void DropDownBall::StrikeUpdate()
{
    if (m_scoreManager) m_scoreManager->StrikeInc();
}

// ---- pickups

engine::Collider* DropDownPickupObject::OwnCollider() const { return GetComponent<engine::Collider>(); }

void DropDownPickupObject::Start()
{
    switch (scoreType) {
    case m_scoreType::None: m_pickupScore = 0; break;
    case m_scoreType::Small: m_pickupScore = m_scoreTable ? m_scoreTable->scoreCoinCollectSmall : 0; break;
    case m_scoreType::Large: m_pickupScore = m_scoreTable ? m_scoreTable->scoreCoinCollectLarge : 0; break;
    }
    GetGameObject()->SetLayer(pickupType == m_pickupType::Powerup ? MeteorPickupLayer : PointsPickupLayer);
}

void DropDownPickupObject::OnEnable()
{
    m_collected = false;
    if (engine::Collider* collider = OwnCollider()) collider->SetEnabled(true);
    if (m_meshObject) m_meshObject->SetActive(true);
    // Every alternative can be drawn, the last one included.
    if (!_altMeshes.empty() && _baseMesh)
        _baseMesh->SetSharedMesh(_altMeshes[std::size_t(engine::Random::Range(0, static_cast<int>(_altMeshes.size())))].Get());
}

void DropDownPickupObject::Collected(DropDownBall* pBall, EffectsPool* pEffectsPool)
{
    if (m_collected || !pBall) return;
    m_collected = true;
    if (engine::Collider* collider = OwnCollider()) collider->SetEnabled(false);
    if (m_meshObject) m_meshObject->SetActive(false);
    if (m_collectedVFX && pEffectsPool)
        pEffectsPool->CreateAndPlayEffect(m_collectedVFX.Get(), pBall->GetTransform()->Position(), pBall->GetTransform()->Rotation());
    if (pickupType == m_pickupType::Points && pBall->m_scoreManager) pBall->m_scoreManager->ScoreInc(m_pickupScore, pBall);
    if (DropDownMinigameInstance* run = pBall->m_gameManager.Get())
        run->PlaySoundEffect(run->_soundCollect, Audio::PlayModes::Single,
                             pickupType == m_pickupType::Points ? _sfxPickupVolume : 1.f, 1.f);
}

} // namespace DropDownGame
