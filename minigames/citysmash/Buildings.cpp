/*
 * Runs the life of a building from the first ball hit to the last, and the reactions of the mascot
 * on it. A hit scores and goes to DestroyBlock, which either removes the front entry of the block
 * list and lets Update lower the building, or, on the final hit, flings the mascot and passes the
 * building to the game manager. _canBeDestroyed closes the building to hits until FinishSinking
 * opens it again. CollectChildren has to fill the block list before the first hit, because its
 * size decides which hit is the last. Mascot reactions that need a delay run as coroutines.
 */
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

// Draws the animation speed and the reaction delay once, so both cheer methods share the same
// delay. PlayerHitSFX needs the manager stored here and does nothing before this call.
void PinataMascotController::Activate()
{
    const float speed = engine::Random::Range(_minSpeed, _maxSpeed);
    if (_pinataAnimator) _pinataAnimator->SetFloat(SpeedId, speed);
    _sfxRandom = engine::Random::Range(_sfxDelayMin, _sfxDelayMax);
    _gameManager = CitySmash::GameManager::Instance;
}

void PinataMascotController::PinataHit(bool lastObject)
{
    if (lastObject) return;
    if (_pinataAnimator) {
        // The type is set before the trigger, so the animator already has it when the hit fires.
        _pinataAnimator->SetInteger(HitTypeId, _currHitType);
        _pinataAnimator->SetTrigger(HitId);
    }
    // Cycles through the hit types: with _maxHitType at 2 the hits play 0, 1, 2 and then 0 again.
    _currHitType = _currHitType >= _maxHitType ? 0 : _currHitType + 1;
}

void PinataMascotController::LastObject()
{
    if (_pinataAnimator) _pinataAnimator->SetBool(WorriedId, true);
    if (_sweatVFX) _sweatVFX->Play(false);
}

void PinataMascotController::PinataDetonate(engine::Transform* targetPos)
{
    _detonating = true;
    StartCoroutine(DetonateDelayCorr(targetPos));
}

engine::Routine PinataMascotController::DetonateDelayCorr(engine::Ref<engine::Transform> targetPos)
{
    co_await engine::WaitForSeconds(_detonateDelay);
    // Falls back to the global instance because a mascot can detonate without Activate having
    // stored a manager.
    CitySmash::GameManager* run = _gameManager ? _gameManager.Get() : CitySmash::GameManager::Instance.Get();
    // The position is read after the wait, so the burst appears where the flung body has got to. A
    // null target skips the effect, but the sound and the destruction still follow.
    if (targetPos && run && run->effectsPool())
        run->effectsPool()->CreateAndPlayEffect(_detonateVFXPrefab.Get(), targetPos->Position());
    if (run) run->PlayRandomSoundEffect(run->_soundfireworkExplosions);
    engine::Object::Destroy(GetGameObject());
}

void PinataMascotController::PlayerHitSFX(int sfxVal)
{
    CitySmash::GameManager* run = _gameManager.Get();
    // sfxVal only decides whether the mascot reacts: with three laughs, 2 passes and 3 stops both
    // the animation and the sound. The laugh itself is picked at random.
    if (!run || sfxVal >= int(run->_soundMascotLaughs.size())) return;
    StartCoroutine(CheerDelayCorr(_sfxRandom, true));
}

void PinataMascotController::PlayerHit() { StartCoroutine(CheerDelayCorr(_sfxRandom, false)); }

engine::Routine PinataMascotController::CheerDelayCorr(float delay, bool isSFX)
{
    co_await engine::WaitForSeconds(delay);
    if (_pinataAnimator) _pinataAnimator->SetTrigger(CelebrateId);
    if (CitySmash::GameManager* run = _gameManager.Get(); run && isSFX) run->PlayRandomSoundEffect(run->_soundMascotLaughs);
}

namespace CitySmash {

// ---- DestroyableObjectBehaviour

void DestroyableObjectBehaviour::Start()
{
    _gameManager = GameManager::Instance;
    if (GameManager* run = _gameManager.Get()) _blockFallTimer = run->BlockFallTimer;
}

glm::vec3 DestroyableObjectBehaviour::GetEmitWorldPosition() const { return GetTransform()->Position(); }

void DestroyableObjectBehaviour::CollectChildren(std::vector<engine::Ref<engine::GameObject>>& childrenInParent)
{
    const engine::Transform* mascot = _pinataObject ? _pinataObject->GetTransform() : nullptr;
    for (engine::MeshRenderer* renderer : GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!renderer->IsEnabled()) continue;
        engine::Transform* t = renderer->GetTransform();
        // The mascot's renderers must stay out of the list, or the building would need extra hits
        // before its size came down to one.
        if (mascot && (t == mascot || t->IsChildOf(mascot))) continue;
        // Entries are appended without a check for duplicates, so a second call would list each
        // block again and delay the final hit. DestroyBlock breaks the blocks in this order.
        _blocks.emplace_back(renderer->GetGameObject());
        childrenInParent.emplace_back(renderer->GetGameObject());
    }
}

void DestroyableObjectBehaviour::OnCollisionEnter(const engine::Collision& collision)
{
    // Hits by anything but a ball are ignored, and so are ball hits while the building is still
    // sinking, so one sink can't start inside another.
    if (!collision.gameObject || !collision.gameObject->GetComponent<BallBehaviour>() || !_canBeDestroyed) return;
    if (PinataMascotController* mascot = _pinataObject.Get()) {
        if (isJustMascot) {
            GetGameObject()->SetLayer(LastObjectLayer);
            mascot->GetTransform()->SetParent(nullptr, true);
        } else {
            mascot->PinataHit(false);
        }
    }
    GameManager* run = _gameManager ? _gameManager.Get() : GameManager::Instance.Get();
    // Scored before DestroyBlock, which may hand the building over for removal, since the building
    // itself is passed as the emitter.
    if (run) run->AddScores(run->PointsPerBlockDestroyed(), this);
    _sinking = false;
    DestroyBlock(collision);
}

void DestroyableObjectBehaviour::DestroyBlock(const engine::Collision& collision)
{
    GameManager* run = _gameManager ? _gameManager.Get() : GameManager::Instance.Get();
    glm::vec3 ground = GetTransform()->Position();
    ground.y = 0.f;
    if (_exlosionVfxPrefab && run && run->effectsPool())
        run->effectsPool()->CreateAndPlayEffect(_exlosionVfxPrefab.Get(), ground);

    // The final hit: one block left, or a mascot without a building, whose block count doesn't
    // matter.
    if (_blocks.size() == 1 || isJustMascot) {
        if (PinataMascotController* mascot = _pinataObject.Get()) {
            const glm::vec3 point = collision.GetContact(0).point;
            engine::Transform* body = mascot->GetTransform()->ChildCount() > 0 ? mascot->GetTransform()->GetChild(0) : nullptr;
            if (body) {
                auto* rb = body->GetGameObject()->AddComponent<engine::Rigidbody>();
                rb->SetUseGravity(false);
                // The spin limit is raised before the torque below is applied.
                rb->SetMaxAngularVelocity(_maxAngularVelocity);
                // The offset makes the throw mostly upward: a relative velocity of (0, 0, 20)
                // damped by 0.2 plus (0, 9, 0) gives an impulse of (0, 9, 4).
                rb->AddForceAtPosition(collision.relativeVelocity * _velocityDamper + _explodeOffset, point,
                                       engine::ForceMode::Impulse);
                rb->SetUseGravity(true);
                rb->AddTorque(collision.relativeVelocity * _maxAngularVelocity, engine::ForceMode::Impulse);
            }
            if (run) run->PlayRandomSoundEffect(run->_soundMascotExplosions, _sfxPinataScreamVolume);
            // A mascot still standing on the building would go with it before it bursts.
            if (mascot->GetTransform()->IsChildOf(GetTransform())) mascot->GetTransform()->SetParent(nullptr, true);
            mascot->PinataDetonate(body);
        }
        if (run) run->CheckBuildingsLeft(GetGameObject());
        return;
    }

    _canBeDestroyed = false;
    _sinkStartHeight = GetTransform()->Position().y;
    if (run) run->PlaySoundEffect(run->_soundBreak);
    if (_blocks.size() >= 2 && _blocks[1]) {
        // The next block's world height is the distance that brings it down to y 0: at 1.5 the
        // building sinks by 1.5. It is measured afresh on each hit, so an inexact earlier sink
        // doesn't add up, and it must be read before the erase shifts the list.
        _sinkDrop = std::abs(_blocks[1]->GetTransform()->Position().y);
        if (engine::GameObject* first = _blocks[0].Get()) engine::Object::Destroy(first);
        _blocks.erase(_blocks.begin());
        _sinkTimeLeft = _blockFallTimer;
        // A zero fall time skips the sink and finishes at once, which also keeps Update from
        // dividing by zero.
        _sinking = _sinkTimeLeft > 0.f;
        if (_sinking) return;
    }
    FinishSinking();
}

void DestroyableObjectBehaviour::Update()
{
    if (!_sinking) return;
    if (_sinkTimeLeft > 0.f) {
        engine::Transform* t = GetTransform();
        const glm::vec3 at = t->Position();
        const float fraction = (_blockFallTimer - _sinkTimeLeft) / _blockFallTimer;
        // Mixes from the current position, not from the start, so the fractions compound. With a
        // fall time of 0.2 and frames of 0.05 they are 0, 0.25, 0.5 and 0.75, leaving 1, 0.75,
        // 0.375 and about 0.09 of a drop of 1.
        t->SetPosition(glm::mix(at, glm::vec3(at.x, _sinkStartHeight - _sinkDrop, at.z), fraction));
        _sinkTimeLeft -= engine::Time::DeltaTime();
        return;
    }
    _sinking = false;
    FinishSinking();
}

void DestroyableObjectBehaviour::FinishSinking()
{
    // One block left means the next hit is the last, so the mascot starts to worry and is
    // detached, keeping its world position, before the building goes. A building that began with
    // one block never comes through here before its final hit.
    if (_blocks.size() == 1) {
        if (PinataMascotController* mascot = _pinataObject.Get()) {
            GetGameObject()->SetLayer(LastObjectLayer);
            mascot->LastObject();
            mascot->GetTransform()->SetParent(nullptr, true);
        }
    }
    // Reopens the building to hits only after the sink and the mascot's change are done.
    _canBeDestroyed = true;
}

} // namespace CitySmash
