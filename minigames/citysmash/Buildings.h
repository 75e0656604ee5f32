#pragma once
// CitySmash's targets: a building of blocks that breaks one block per firework hit, scores and
// sinks by a block's height, and is removed by the hit on its last block; and the pinata mascot a
// building may carry, which flinches, sweats, is flung by the final hit and bursts.

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collision.h"
#include "frame/ObjectPools.h"
#include "minigames/framework/MinigameContract.h"

#include <glm/glm.hpp>

#include <vector>

namespace CitySmash {

class GameManager;

} // namespace CitySmash

class PinataMascotController : public engine::Component {
public:
    static const int SpeedId, CelebrateId, WorriedId, HitId, HitTypeId;

    engine::Ref<engine::Animator> _pinataAnimator;
    int _maxHitType = 2;
    float _minSpeed = 0.9f, _maxSpeed = 1.2f;
    float _detonateDelay = 0.2f;
    engine::Ref<PoolableEffect> _detonateVFXPrefab;
    engine::Ref<engine::ParticleSystem> _sweatVFX;
    float _sfxDelayMin = 0.3f, _sfxDelayMax = 0.8f;

    void Activate();
    void PinataHit(bool lastObject);
    void LastObject();
    void PinataDetonate(engine::Transform* targetPos);
    engine::Routine DetonateDelayCorr(engine::Ref<engine::Transform> targetPos);
    void PlayerHitSFX(int sfxVal);
    void PlayerHit();
    engine::Routine CheerDelayCorr(float delay, bool isSFX);

    int CurrentHitType() const { return _currHitType; }
    float ReactionDelay() const { return _sfxRandom; }
    bool IsDetonating() const { return _detonating; }

private:
    int _currHitType = 0;
    float _sfxRandom = 0.3f;
    engine::Ref<CitySmash::GameManager> _gameManager;
    bool _detonating = false;
};

namespace CitySmash {

class DestroyableObjectBehaviour : public engine::Component,
                                   public engine::ICollisionHandler,
                                   public Minigames::Framework::IMinigameScoresEmitter {
public:
    static constexpr int LastObjectLayer = 16;

    engine::Ref<PoolableEffect> _exlosionVfxPrefab;
    engine::Ref<engine::ParticleSystem> _smokeParticles;
    engine::Ref<PinataMascotController> _pinataObject;
    float _explodeImpusle = 2.f;
    glm::vec3 _explodeOffset{0.f, 9.f, 0.f};
    float _maxAngularVelocity = 16.f;
    float _velocityDamper = 0.2f;
    bool isJustMascot = false;
    float _sfxPinataScreamVolume = 1.5f;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // The object of every active mesh renderer in the building (the mascot's own looks are not
    // blocks), appended to the building's blocks and to `childrenInParent`.
    void CollectChildren(std::vector<engine::Ref<engine::GameObject>>& childrenInParent);
    void DestroyBlock(const engine::Collision& collision);

    bool IsMultiplierNeeded() const override { return false; }
    glm::vec3 GetEmitWorldPosition() const override;
    std::string GetEmitterType() const override { return "destroyableObjectBehaviour"; }

    const std::vector<engine::Ref<engine::GameObject>>& Blocks() const { return _blocks; }
    bool CanBeDestroyed() const { return _canBeDestroyed; }
    bool IsSinking() const { return _sinking; }

private:
    void FinishSinking();

    std::vector<engine::Ref<engine::GameObject>> _blocks;
    float _blockFallTimer = 0.2f;
    bool _canBeDestroyed = true;
    engine::Ref<GameManager> _gameManager;
    // The hit routine, advanced by the frame: the building sinks from its start height by `drop`.
    bool _sinking = false;
    float _sinkTimeLeft = 0.f;
    float _sinkStartHeight = 0.f;
    float _sinkDrop = 0.f;
};

} // namespace CitySmash
