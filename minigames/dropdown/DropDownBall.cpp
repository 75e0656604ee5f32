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
    if (data.spin) GetTransform()->SetRotation(data.spin->Rotation());
}

namespace {
constexpr int BounceTrigger = static_cast<int>(engine::NameHash("Bounce"));
constexpr int DamageTrigger = static_cast<int>(engine::NameHash("Damage"));
constexpr auto PositionY = engine::RigidbodyConstraints::FreezePositionY;

engine::RigidbodyConstraints Without(engine::RigidbodyConstraints set, engine::RigidbodyConstraints flags)
{
    // Clears just the given bits and keeps the rest: 0110 without 0010 gives 0100.
    return engine::RigidbodyConstraints(std::uint32_t(set) & ~std::uint32_t(flags));
}
} // namespace

void DropDownBall::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_.effectsPool = container->GetService<EffectsPool>();
}

void DropDownBall::Dispose()
{
    for (engine::RoutineHandle* routine :
         {&run_.collisionRoutine, &run_.damageRoutine, &run_.invincibilityRoutine, &run_.blinkRoutine})
        routine->Stop();
}

std::vector<MinigameCommons::ServiceRef> DropDownBall::GetTypes() { return {MinigameCommons::ServiceRef::OfOwnClass(this)}; }

glm::vec3 DropDownBall::GetEmitWorldPosition() const { return GetTransform()->Position(); }

engine::Component* DropDownBall::RoutineHost()
{
    if (data.m_gameManager && data.m_gameManager->GetGameObject()->ActiveInHierarchy()) return data.m_gameManager.Get();
    return this;
}

void DropDownBall::Start()
{
    if (!data.ballCollider) data.ballCollider = GetComponent<engine::Collider>();
    run_.ballLayer = ScenePhysicsSettings::NameToLayer(DropDownMinigameInstance::Name, "PlayerObject");
    run_.platformLayer = ScenePhysicsSettings::NameToLayer(DropDownMinigameInstance::Name, "Default");
    if (data.m_scoreTable) run_.m_platformScore = data.m_scoreTable->scorePlatformBreak;
    if (!data.m_renderer) data.m_renderer = GetComponentInChildren<engine::Renderer>(true);
    if (data.m_renderer) run_.m_baseMat = data.m_renderer->SharedMaterial();
    if (!data.m_rigidBody) data.m_rigidBody = GetComponent<engine::Rigidbody>();
    SmashReset();
    if (data.m_smashParticle) data.m_smashParticle->Stop();
    if (data.m_destroyParticle) data.m_destroyParticle->SetActive(false);
    ScoreBoost(false);
    if (!data.m_animator) data.m_animator = GetComponent<engine::Animator>();
}

void DropDownBall::FixedUpdate()
{
    if (!data.m_rigidBody) return;
    if (run_.pendingImpulse != glm::vec3(0.f)) {
        data.m_rigidBody->AddForce(run_.pendingImpulse, engine::ForceMode::Impulse);
        run_.pendingImpulse = glm::vec3(0.f);
    }
    if (data.m_rigidBody->Velocity().y >= data.settings.maxVelocity.y && !run_.m_invincibilityOn)
        data.m_rigidBody->SetVelocity(data.settings.maxVelocity);
}

void DropDownBall::OnCollisionEnter(const engine::Collision& collision)
{
    engine::GameObject* touched = collision.gameObject;
    if (!touched) return;
    if (run_.m_smashModeOn) {
        if (auto* platform = touched->GetComponentInParent<DropDownPlatform>()) {
            Bounce(touched->GetTransform());
            platform->ClearPlatform(true);
            if (data.m_scoreManager) data.m_scoreManager->ScoreInc(run_.m_platformScore, this);
        }
        SmashReset();
        return;
    }
    const bool invulnerable = data.m_gameManager && data.m_gameManager->MinigameManagerRef() &&
                              data.m_gameManager->MinigameManagerRef()->IsInvulnerabilityActive().Value();
    if (touched->Layer() == DangerLayer && !run_.m_invincibilityOn && !invulnerable) {
        Strike();
        if (data.m_scoreManager) data.m_scoreManager->StrikeInc();
    }
    Bounce(touched->GetTransform());
    BounceReset();
}

void DropDownBall::Bounce(engine::Transform* parentHit)
{
    if (run_.m_bouncing) return;
    run_.m_bouncing = true;
    if (data.m_animator) data.m_animator->SetTrigger(BounceTrigger);
    if (data.m_bounceParticle && run_.effectsPool) {
        if (PoolableEffect* effect =
                run_.effectsPool->CreateAndPlayEffect(data.m_bounceParticle.Get(), GetTransform()->Position(),
                                                      data.m_bounceParticle->GetTransform()->Rotation())) {
            effect->GetTransform()->SetParent(parentHit, true);
            effect->GetTransform()->SetLocalScale(glm::vec3(1.f));
        }
    }
    if (data.m_rigidBody) data.m_rigidBody->SetVelocity(data.settings.maxVelocity);
    run_.m_targetRot = {engine::Random::Range(data.settings.rotationMin.x, data.settings.rotationMax.x),
                        engine::Random::Range(data.settings.rotationMin.y, data.settings.rotationMax.y),
                        engine::Random::Range(data.settings.rotationMin.z, data.settings.rotationMax.z)};
    if (data.m_rotationRigidbody)
        data.m_rotationRigidbody->AddTorque(run_.m_targetRot * data.m_torqueMod, engine::ForceMode::Impulse);
    if (data.m_gameManager) data.m_gameManager->PlayRandomSound(data.m_gameManager->instanceData.soundBounces, 1.f);
    engine::Physics::IgnoreLayerCollision(run_.ballLayer, run_.platformLayer, true);
    run_.collisionRoutine.Stop();
    run_.collisionRoutine = RoutineHost()->StartCoroutine(DetectCollision(BounceWindow));
}

engine::Routine DropDownBall::DetectCollision(float delayCheck)
{
    co_await engine::WaitForSeconds(delayCheck);
    engine::Physics::IgnoreLayerCollision(run_.ballLayer, run_.platformLayer, false);
    run_.m_bouncing = false;
}

void DropDownBall::BounceReset()
{
    run_.m_smashCounter = 0;
    if (data.m_rotationRigidbody) data.m_rotationRigidbody->SetAngularDrag(data.settings.baseAngularDrag);
}

void DropDownBall::OnPlatformClear(DropDownPlatform* platform)
{
    if (!platform) return;
    if (run_.m_meteorModeOn) {
        DragUpdate();
        if (data.m_scoreManager) data.m_scoreManager->ScoreInc(run_.m_platformScore, this);
        if (run_.m_meteorCounter < run_.m_meteorThreshold)
            ++run_.m_meteorCounter;
        else if (!run_.isMeteorModeFromBoosterUse)
            MeteorReset();
        return;
    }
    if (platform->Cleared()) return;
    if (!platform->data.m_isBonus && data.m_scoreManager) data.m_scoreManager->ScoreInc(run_.m_platformScore, this);
    ++run_.m_smashCounter;
    DragUpdate();
    if (run_.m_smashCounter >= data.m_smashThreshold) SmashMode();
}

void DropDownBall::DragUpdate()
{
    if (!data.m_rotationRigidbody) return;
    data.m_rotationRigidbody->SetAngularDrag(data.m_rotationRigidbody->AngularDrag() * data.settings.angularDragMod);
    if (run_.m_smashCounter > 1)
        data.m_rotationRigidbody->AddTorque(run_.m_targetRot * data.m_torqueModFall * float(run_.m_smashCounter),
                                            engine::ForceMode::Impulse);
}

void DropDownBall::SmashMode()
{
    if (!run_.m_smashModeOn) {
        if (data.m_gameManager)
            data.m_gameManager->PlaySoundEffect(data.m_gameManager->instanceData.soundPowerupUnique,
                                                Audio::PlayModes::Loop, 0.8f, 1.f);
        run_.m_smashModeOn = true;
    }
    if (data.m_smashParticle) {
        data.m_smashParticle->Play();
        if (data.m_meteorParticle) data.m_meteorParticle->Stop();
    }
}

void DropDownBall::SmashReset()
{
    run_.m_smashCounter = 0;
    if (data.m_rotationRigidbody) data.m_rotationRigidbody->SetAngularDrag(data.settings.baseAngularDrag);
    run_.m_smashModeOn = false;
    if (data.m_gameManager)
        data.m_gameManager->StopSoundEffect(data.m_gameManager->instanceData.soundPowerupUnique,
                                            Audio::PlayModes::Loop);
    if (data.m_smashParticle) data.m_smashParticle->Stop();
}

void DropDownBall::OnTriggerEnter(engine::Collider* other)
{
    if (!other) return;
    engine::GameObject* go = other->GetGameObject();
    if (auto* pickup = go->GetComponent<DropDownPickupObject>()) {
        if (go->Layer() == MeteorPickupLayer) {
            pickup->Collected(this, run_.effectsPool.Get());
            run_.isMeteorModeFromBoosterUse = false;
            if (!run_.m_meteorModeOn) {
                run_.m_meteorThreshold = data.m_meteorPickupThreshold;
                MeteorMode(1.f);
            }
        } else if (go->Layer() == PointsPickupLayer) {
            pickup->Collected(this, run_.effectsPool.Get());
        }
    }
    auto* pillar = go->GetComponentInParent<DropDownPillarConstructor>();
    if (pillar && data.m_gameManager && pillar->ClaimNextPillar()) {
        const glm::vec3 at = pillar->data.m_spawnPos ? pillar->data.m_spawnPos->GetTransform()->Position()
                                                     : pillar->GetTransform()->Position();
        if (DropDownPillarConstructor* next = data.m_gameManager->CreateNextPillar(at))
            next->SetPreviousContructor(pillar->GetGameObject());
    }
}

void DropDownBall::MeteorPickup(bool usedFromBooster)
{
    run_.isMeteorModeFromBoosterUse = usedFromBooster;
    if (!run_.m_meteorModeOn) {
        run_.m_meteorThreshold = data.m_meteorPickupThreshold;
        MeteorMode(1.f);
    }
}

void DropDownBall::MeteorPowerup()
{
    run_.m_meteorThreshold = data.m_meteorPowerupThreshold;
    MeteorMode(1.f);
}

void DropDownBall::MeteorMode(float /*particleScale*/)
{
    run_.m_meteorModeOn = true;
    if (data.m_gameManager)
        data.m_gameManager->PlaySoundEffect(data.m_gameManager->instanceData.soundPowerupUnique,
                                            Audio::PlayModes::Single, 1.f, 1.f);
    if (data.m_rigidBody) {
        data.m_rigidBody->SetUseGravity(false);
        data.m_rigidBody->SetVelocity(glm::vec3(0.f));
        data.m_rigidBody->SetAngularVelocity(glm::vec3(0.f));
        data.m_rigidBody->SetUseGravity(true);
    }
    if (data.ballCollider) data.ballCollider->SetIsTrigger(true);
    if (data.m_rigidBody)
        data.m_rigidBody->AddForceAtPosition(data.settings.meteorStr, data.m_meteorPos, engine::ForceMode::Impulse);
    if (data.m_meteorParticle) data.m_meteorParticle->Play();
}

void DropDownBall::MeteorReset()
{
    if (data.ballCollider) data.ballCollider->SetIsTrigger(false);
    run_.isMeteorModeFromBoosterUse = false;
    run_.m_meteorModeOn = false;
    run_.m_meteorCounter = 0;
    SmashMode();
}

void DropDownBall::Strike()
{
    run_.m_invincibilityOn = true;
    if (data.m_gameManager)
        data.m_gameManager->PlayRandomSound(data.m_gameManager->instanceData.soundElectricStrikes, 1.f);
    if (data.m_rotationRigidbody) {
        data.m_rotationRigidbody->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
        data.m_rotationRigidbody->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    }
    run_.pendingImpulse += 2.f * data.settings.maxVelocity;
    if (data.m_renderer && data.m_damageMat) data.m_renderer->SetSharedMaterial(data.m_damageMat.Get());
    if (data.skeleton) data.skeleton->SetActive(true);
    if (data.m_damageParticle) data.m_damageParticle->SetActive(true);
    run_.damageRoutine.Stop();
    run_.damageRoutine = RoutineHost()->StartCoroutine(DamageBounce(DamageFreezeDelay));
}

engine::Routine DropDownBall::DamageBounce(float waitTime)
{
    co_await engine::WaitForSeconds(waitTime);
    if (data.m_rigidBody) {
        data.m_rigidBody->SetConstraints(data.m_rigidBody->Constraints() | PositionY);
        // A frozen axis keeps no speed along it.
        data.m_rigidBody->SetVelocity(data.m_rigidBody->Velocity());
    }
    if (data.m_animator) data.m_animator->SetTrigger(DamageTrigger);
}

void DropDownBall::DamageAnimComplete()
{
    if (data.m_rigidBody) data.m_rigidBody->SetConstraints(Without(data.m_rigidBody->Constraints(), PositionY));
    if (data.m_rotationRigidbody)
        data.m_rotationRigidbody->SetConstraints(
            Without(data.m_rotationRigidbody->Constraints(), engine::RigidbodyConstraints::FreezeRotation));
    if (data.m_renderer && run_.m_baseMat) data.m_renderer->SetSharedMaterial(run_.m_baseMat.Get());
    if (data.skeleton) data.skeleton->SetActive(false);
    if (data.m_damageParticle) data.m_damageParticle->SetActive(false);
    if (run_.paused)
        run_.m_invincibilityOn = false;
    else StartInvincibility();
    run_.paused = false;
}

void DropDownBall::StartInvincibility()
{
    run_.invincibilityRoutine.Stop();
    run_.blinkRoutine.Stop();
    engine::Component* host = RoutineHost();
    run_.invincibilityRoutine = host->StartCoroutine(Invincibility(data.m_invincibilityDuration));
    run_.blinkRoutine = host->StartCoroutine(Blink(data.m_invincibilityDuration));
}

engine::Routine DropDownBall::Invincibility(float /*waitTime*/)
{
    run_.m_invincibilityOn = true;
    co_await engine::WaitForSeconds(data.m_invincibilityDuration);
    run_.m_invincibilityOn = false;
}

engine::Routine DropDownBall::Blink(float waitTime)
{
    const double end = engine::Time::TimeSinceStart() + double(waitTime);
    while (engine::Time::TimeSinceStart() < end) {
        SetRendererShown(false);
        co_await engine::WaitForSeconds(data.m_blinkDuration);
        SetRendererShown(true);
        co_await engine::WaitForSeconds(data.m_blinkDuration);
    }
    SetRendererShown(true);
}

void DropDownBall::SetRendererShown(bool shown)
{
    if (data.m_renderer) data.m_renderer->SetEnabled(shown);
}

void DropDownBall::DestroyBall()
{
    run_.positionBeforeDeath = GetTransform()->Position();
    if (data.m_destroyParticle) {
        engine::GameObject* copy = engine::Object::Instantiate(data.m_destroyParticle.Get(), run_.positionBeforeDeath,
                                                               glm::quat(1.f, 0.f, 0.f, 0.f));
        copy->SetActive(false);
        copy->GetTransform()->SetLocalScale(glm::vec3(1.f));
        copy->SetActive(true);
    }
    if (data.m_gameManager)
        data.m_gameManager->PlaySoundEffect(data.m_gameManager->instanceData.soundExplode, Audio::PlayModes::Single,
                                            1.f, 1.f);
    SetRendererShown(false);
    GetGameObject()->SetActive(false);
    run_.m_meteorModeOn = false;
    run_.m_invincibilityOn = false;
    if (data.ballCollider) data.ballCollider->SetIsTrigger(false);
}

void DropDownBall::RespawnBall()
{
    DamageAnimComplete();
    if (data.transformRoot) data.transformRoot->SetLocalScale(glm::vec3(1.f));
    GetGameObject()->SetActive(true);
    SetRendererShown(true);
}

void DropDownBall::ScoreBoost(bool boostOn)
{
    if (data.m_scoreBoostParticle) data.m_scoreBoostParticle->SetActive(boostOn);
}

void DropDownBall::ScoreUpdate()
{
    if (data.m_scoreManager) data.m_scoreManager->ScoreInc(run_.m_platformScore, this);
}

void DropDownBall::StrikeUpdate()
{
    if (data.m_scoreManager) data.m_scoreManager->StrikeInc();
}

// ---- pickups

engine::Collider* DropDownPickupObject::OwnCollider() const { return GetComponent<engine::Collider>(); }

void DropDownPickupObject::Start()
{
    switch (data.scoreType) {
    case m_scoreType::None:
        run_.m_pickupScore = 0;
        break;
    case m_scoreType::Small:
        run_.m_pickupScore = data.m_scoreTable ? data.m_scoreTable->scoreCoinCollectSmall : 0;
        break;
    case m_scoreType::Large:
        run_.m_pickupScore = data.m_scoreTable ? data.m_scoreTable->scoreCoinCollectLarge : 0;
        break;
    }
    GetGameObject()->SetLayer(data.pickupType == m_pickupType::Powerup ? MeteorPickupLayer : PointsPickupLayer);
}

void DropDownPickupObject::OnEnable()
{
    run_.m_collected = false;
    if (engine::Collider* collider = OwnCollider()) collider->SetEnabled(true);
    if (data.m_meshObject) data.m_meshObject->SetActive(true);
    // Every alternative can be drawn, the last one included.
    if (!data.altMeshes.empty() && data.baseMesh)
        data.baseMesh->SetSharedMesh(
            data.altMeshes[std::size_t(engine::Random::Range(0, static_cast<int>(data.altMeshes.size())))].Get());
}

void DropDownPickupObject::Collected(DropDownBall* pBall, EffectsPool* pEffectsPool)
{
    if (run_.m_collected || !pBall) return;
    run_.m_collected = true;
    if (engine::Collider* collider = OwnCollider()) collider->SetEnabled(false);
    if (data.m_meshObject) data.m_meshObject->SetActive(false);
    if (data.m_collectedVFX && pEffectsPool)
        pEffectsPool->CreateAndPlayEffect(data.m_collectedVFX.Get(), pBall->GetTransform()->Position(),
                                          pBall->GetTransform()->Rotation());
    if (data.pickupType == m_pickupType::Points && pBall->data.m_scoreManager)
        pBall->data.m_scoreManager->ScoreInc(run_.m_pickupScore, pBall);
    if (DropDownMinigameInstance* run = pBall->data.m_gameManager.Get())
        run->PlaySoundEffect(run->instanceData.soundCollect, Audio::PlayModes::Single,
                             data.pickupType == m_pickupType::Points ? data.sfxPickupVolume : 1.f, 1.f);
}

} // namespace DropDownGame
