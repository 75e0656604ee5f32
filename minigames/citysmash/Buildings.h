#pragma once
// CitySmash's targets: a building of blocks that breaks one block per firework hit, scores and
// sinks by a block's height, and is removed by the hit on its last block; and the pinata mascot a
// building may carry, which flinches, sweats, is flung by the final hit and bursts.

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collision.h"
#include "frame/ObjectPools.h"
#include "minigames/framework/MinigameContract.h"
#include "server/model/JsonValue.h"

#include <glm/glm.hpp>

#include <tuple>
#include <vector>

namespace CitySmash {

class GameManager;

} // namespace CitySmash

class PinataMascotController : public engine::Component {
public:
    static const int SpeedId, CelebrateId, WorriedId, HitId, HitTypeId;

    struct Data {
        engine::Ref<engine::Animator> pinataAnimator;
        int maxHitType = 2;
        float minSpeed = 0.9f, maxSpeed = 1.2f;
        float detonateDelay = 0.2f;
        engine::Ref<PoolableEffect> detonateVFXPrefab;
        engine::Ref<engine::ParticleSystem> sweatVFX;
        float sfxDelayMin = 0.3f, sfxDelayMax = 0.8f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("maxHitType", &Data::maxHitType), JsonMember("minSpeed", &Data::minSpeed),
                JsonMember("maxSpeed", &Data::maxSpeed), JsonMember("detonateDelay", &Data::detonateDelay),
                JsonMember("sfxDelayMin", &Data::sfxDelayMin), JsonMember("sfxDelayMax", &Data::sfxDelayMax));
        }
    };
    Data data;

    void Activate();
    void PinataHit(bool lastObject);
    void LastObject();
    void PinataDetonate(engine::Transform* targetPos);
    engine::Routine DetonateDelayCorr(engine::Ref<engine::Transform> targetPos);
    void PlayerHitSFX(int sfxVal);
    void PlayerHit();
    engine::Routine CheerDelayCorr(float delay, bool isSFX);

    int CurrentHitType() const { return run_.currHitType; }
    float ReactionDelay() const { return run_.sfxRandom; }
    bool IsDetonating() const { return run_.detonating; }

private:
    struct Run {
        int currHitType = 0;
        float sfxRandom = 0.3f;
        engine::Ref<CitySmash::GameManager> gameManager;
        bool detonating = false;
    };
    engine::Fresh<Run> run_;
};

namespace CitySmash {

class DestroyableObjectBehaviour : public engine::Component,
                                   public engine::ICollisionHandler,
                                   public Minigames::Framework::IMinigameScoresEmitter {
public:
    static constexpr int LastObjectLayer = 16;

    struct Data {
        engine::Ref<PoolableEffect> exlosionVfxPrefab;
        engine::Ref<engine::ParticleSystem> smokeParticles;
        engine::Ref<PinataMascotController> pinataObject;
        float explodeImpusle = 2.f;
        glm::vec3 explodeOffset{0.f, 9.f, 0.f};
        float maxAngularVelocity = 16.f;
        float velocityDamper = 0.2f;
        bool isJustMascot = false;
        float sfxPinataScreamVolume = 1.5f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("explodeImpusle", &Data::explodeImpusle), JsonMember("explodeOffset", &Data::explodeOffset),
                JsonMember("maxAngularVelocity", &Data::maxAngularVelocity),
                JsonMember("velocityDamper", &Data::velocityDamper), JsonMember("isJustMascot", &Data::isJustMascot),
                JsonMember("sfxPinataScreamVolume", &Data::sfxPinataScreamVolume));
        }
    };
    Data data;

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

    const std::vector<engine::Ref<engine::GameObject>>& Blocks() const { return run_.blocks; }
    bool CanBeDestroyed() const { return run_.canBeDestroyed; }
    bool IsSinking() const { return run_.sinking; }

private:
    void FinishSinking();

    struct Run {
        std::vector<engine::Ref<engine::GameObject>> blocks;
        // The game's block fall time, taken at Start.
        float blockFallTimer = 0.2f;
        bool canBeDestroyed = true;
        engine::Ref<GameManager> gameManager;
        // The hit routine, advanced by the frame: the building sinks from its start height by `drop`.
        bool sinking = false;
        float sinkTimeLeft = 0.f;
        float sinkStartHeight = 0.f;
        float sinkDrop = 0.f;
    };
    engine::Fresh<Run> run_;
};

} // namespace CitySmash
