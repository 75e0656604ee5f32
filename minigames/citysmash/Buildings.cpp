#include "minigames/citysmash/Buildings.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "minigames/citysmash/GameManager.h"
#include "minigames/citysmash/PlayerController.h"

#include <cmath>

// ---- PinataMascotController

const int PinataMascotController::SpeedId = engine::Animator::StringToHash("Speed");
const int PinataMascotController::CelebrateId = engine::Animator::StringToHash("Celebrate");
const int PinataMascotController::WorriedId = engine::Animator::StringToHash("Worried");
const int PinataMascotController::HitId = engine::Animator::StringToHash("Hit");
const int PinataMascotController::HitTypeId = engine::Animator::StringToHash("HitType");

void PinataMascotController::Activate()
{
    const float speed = engine::Random::Range(data.minSpeed, data.maxSpeed);
    if (data.pinataAnimator) data.pinataAnimator->SetFloat(SpeedId, speed);
    run_.sfxRandom = engine::Random::Range(data.sfxDelayMin, data.sfxDelayMax);
    run_.gameManager = CitySmash::GameManager::Instance;
}

void PinataMascotController::PinataHit(bool lastObject)
{
    if (lastObject) return;
    if (data.pinataAnimator) {
        data.pinataAnimator->SetInteger(HitTypeId, run_.currHitType);
        data.pinataAnimator->SetTrigger(HitId);
    }
    run_.currHitType = run_.currHitType >= data.maxHitType ? 0 : run_.currHitType + 1;
}

void PinataMascotController::LastObject()
{
    if (data.pinataAnimator) data.pinataAnimator->SetBool(WorriedId, true);
    if (data.sweatVFX) data.sweatVFX->Play(false);
}

void PinataMascotController::PinataDetonate(engine::Transform* targetPos)
{
    run_.detonating = true;
    StartCoroutine(DetonateDelayCorr(targetPos));
}

engine::Routine PinataMascotController::DetonateDelayCorr(engine::Ref<engine::Transform> targetPos)
{
    co_await engine::WaitForSeconds(data.detonateDelay);
    CitySmash::GameManager* run = run_.gameManager ? run_.gameManager.Get() : CitySmash::GameManager::Instance.Get();
    if (targetPos && run && run->effectsPool())
        run->effectsPool()->CreateAndPlayEffect(data.detonateVFXPrefab.Get(), targetPos->Position());
    if (run) run->PlayRandomSoundEffect(run->gameData.soundFireworkExplosions);
    engine::Object::Destroy(GetGameObject());
}

void PinataMascotController::PlayerHitSFX(int sfxVal)
{
    CitySmash::GameManager* run = run_.gameManager.Get();
    if (!run || sfxVal >= int(run->gameData.soundMascotLaughs.size())) return;
    StartCoroutine(CheerDelayCorr(run_.sfxRandom, true));
}

void PinataMascotController::PlayerHit()
{
    StartCoroutine(CheerDelayCorr(run_.sfxRandom, false));
}

engine::Routine PinataMascotController::CheerDelayCorr(float delay, bool isSFX)
{
    co_await engine::WaitForSeconds(delay);
    if (data.pinataAnimator) data.pinataAnimator->SetTrigger(CelebrateId);
    if (CitySmash::GameManager* run = run_.gameManager.Get(); run && isSFX)
        run->PlayRandomSoundEffect(run->gameData.soundMascotLaughs);
}

namespace CitySmash {

// ---- DestroyableObjectBehaviour

void DestroyableObjectBehaviour::Start()
{
    run_.gameManager = GameManager::Instance;
    if (GameManager* run = run_.gameManager.Get()) run_.blockFallTimer = run->gameData.settings.blockFallTimer;
}

glm::vec3 DestroyableObjectBehaviour::GetEmitWorldPosition() const { return GetTransform()->Position(); }

void DestroyableObjectBehaviour::CollectChildren(std::vector<engine::Ref<engine::GameObject>>& childrenInParent)
{
    const engine::Transform* mascot = data.pinataObject ? data.pinataObject->GetTransform() : nullptr;
    for (engine::MeshRenderer* renderer : GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!renderer->IsEnabled()) continue;
        engine::Transform* t = renderer->GetTransform();
        if (mascot && (t == mascot || t->IsChildOf(mascot))) continue;
        run_.blocks.emplace_back(renderer->GetGameObject());
        childrenInParent.emplace_back(renderer->GetGameObject());
    }
}

void DestroyableObjectBehaviour::OnCollisionEnter(const engine::Collision& collision)
{
    if (!collision.gameObject || !collision.gameObject->GetComponent<BallBehaviour>() || !run_.canBeDestroyed) return;
    if (PinataMascotController* mascot = data.pinataObject.Get()) {
        if (data.isJustMascot) {
            GetGameObject()->SetLayer(LastObjectLayer);
            mascot->GetTransform()->SetParent(nullptr, true);
        } else {
            mascot->PinataHit(false);
        }
    }
    GameManager* run = run_.gameManager ? run_.gameManager.Get() : GameManager::Instance.Get();
    if (run) run->AddScores(run->PointsPerBlockDestroyed(), this);
    run_.sinking = false;
    DestroyBlock(collision);
}

void DestroyableObjectBehaviour::DestroyBlock(const engine::Collision& collision)
{
    GameManager* run = run_.gameManager ? run_.gameManager.Get() : GameManager::Instance.Get();
    glm::vec3 ground = GetTransform()->Position();
    ground.y = 0.f;
    if (data.exlosionVfxPrefab && run && run->effectsPool())
        run->effectsPool()->CreateAndPlayEffect(data.exlosionVfxPrefab.Get(), ground);

    if (run_.blocks.size() == 1 || data.isJustMascot) {
        if (PinataMascotController* mascot = data.pinataObject.Get()) {
            const glm::vec3 point = collision.GetContact(0).point;
            engine::Transform* body = mascot->GetTransform()->ChildCount() > 0 ? mascot->GetTransform()->GetChild(0) : nullptr;
            if (body) {
                auto* rb = body->GetGameObject()->AddComponent<engine::Rigidbody>();
                rb->SetUseGravity(false);
                rb->SetMaxAngularVelocity(data.maxAngularVelocity);
                rb->AddForceAtPosition(collision.relativeVelocity * data.velocityDamper + data.explodeOffset, point,
                                       engine::ForceMode::Impulse);
                rb->SetUseGravity(true);
                rb->AddTorque(collision.relativeVelocity * data.maxAngularVelocity, engine::ForceMode::Impulse);
            }
            if (run) run->PlayRandomSoundEffect(run->gameData.soundMascotExplosions, data.sfxPinataScreamVolume);
            // A mascot still standing on the building would go with it before it bursts.
            if (mascot->GetTransform()->IsChildOf(GetTransform())) mascot->GetTransform()->SetParent(nullptr, true);
            mascot->PinataDetonate(body);
        }
        if (run) run->CheckBuildingsLeft(GetGameObject());
        return;
    }

    run_.canBeDestroyed = false;
    run_.sinkStartHeight = GetTransform()->Position().y;
    if (run) run->PlaySoundEffect(run->gameData.soundBreak);
    if (run_.blocks.size() >= 2 && run_.blocks[1]) {
        run_.sinkDrop = std::abs(run_.blocks[1]->GetTransform()->Position().y);
        if (engine::GameObject* first = run_.blocks[0].Get()) engine::Object::Destroy(first);
        run_.blocks.erase(run_.blocks.begin());
        run_.sinkTimeLeft = run_.blockFallTimer;
        run_.sinking = run_.sinkTimeLeft > 0.f;
        if (run_.sinking) return;
    }
    FinishSinking();
}

void DestroyableObjectBehaviour::Update()
{
    if (!run_.sinking) return;
    if (run_.sinkTimeLeft > 0.f) {
        engine::Transform* t = GetTransform();
        const glm::vec3 at = t->Position();
        const float fraction = (run_.blockFallTimer - run_.sinkTimeLeft) / run_.blockFallTimer;
        t->SetPosition(glm::mix(at, glm::vec3(at.x, run_.sinkStartHeight - run_.sinkDrop, at.z), fraction));
        run_.sinkTimeLeft -= engine::Time::DeltaTime();
        return;
    }
    run_.sinking = false;
    FinishSinking();
}

void DestroyableObjectBehaviour::FinishSinking()
{
    if (run_.blocks.size() == 1) {
        if (PinataMascotController* mascot = data.pinataObject.Get()) {
            GetGameObject()->SetLayer(LastObjectLayer);
            mascot->LastObject();
            mascot->GetTransform()->SetParent(nullptr, true);
        }
    }
    run_.canBeDestroyed = true;
}

} // namespace CitySmash
