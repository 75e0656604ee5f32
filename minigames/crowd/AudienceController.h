#pragma once
// The crowd of the arcade scenes: stands of animated spectators whose interest climbs with every
// success and drops at a failure, and the one master component a scene talks to.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "minigames/framework/MinigameManager.h"
#include "services/AudioEvents.h"
#include "services/SoundRegistry.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class Transform;
}

namespace Audio {
class SoundManager;
}

namespace Minigames::Crowd {

// One stand of spectators.
class AudienceController : public engine::Component {
public:
    // Empty slots are allowed.
    std::vector<engine::Ref<engine::Animator>> _audienceMembers;
    int _interestLevel = 0;
    int _interestMax = 5;
    int _interested = 0;
    float _minSpeed = 0.6f, _maxSpeed = 1.2f;
    int _minAnim = 1, _maxAnim = 4;
    float _clapDelay = 1.6f;

    void Start() override { AudienceSetup(); }

    void AudienceSetup();
    void Shuffle(std::vector<engine::Ref<engine::Animator>>& members);
    void AudienceClap();
    void AudienceSad();
    void AudienceReset(bool hardReset);
    void AudienceInterestIncrease();
    void AudienceInterestCheck();
    bool HasMembers() const { return !_audienceMembers.empty(); }

private:
    void TriggerAll(int id);
};

class AudienceMasterController : public engine::Component {
public:
    float _minDelay = 0.f, _maxDelay = 0.3f;
    engine::Ref<Framework::MinigameManager> _minigameManager;
    SoundRegistryBind _soundAudienceCheerAmbient;
    SoundRegistryBind _soundAudienceClap;
    std::vector<SoundRegistryBind> _soundAudienceSad, _soundAudienceCheers;
    std::vector<engine::Ref<AudienceController>> _audienceControllers;
    float _sfxVolumeMod = 0.4f, _sfxVolumeModLoop = 0.4f;

    void Start() override;

    void Clap();
    void CheerBoost(bool isCheeringSFX);
    void Sad();

    Audio::SoundManager* SoundService() const { return _soundManager; }

private:
    void PlayDelayed(const SoundRegistryBind& bind, float delay, Audio::PlayModes mode, float volume);
    const SoundRegistryBind& Pick(const std::vector<SoundRegistryBind>& binds) const;
    Audio::SoundManager* _soundManager = nullptr;
};

// The crowd a scene sets beside its play: "Audience" at `at` under `parent`, two stands of ten
// spectators `standDistance` either side of it along z, bound to the registry's audience sounds.
// The caller hands the master its minigame manager.
// `spectatorSize` is a spectator's height in the scene's units: the stands seat them in a row along
// x, a spectator's size apart, the second stand a row behind and above the first.
AudienceMasterController* BuildAudience(engine::Transform* parent, const glm::vec3& at, float standDistance = 0.f,
                                        float spectatorSize = 1.f);

} // namespace Minigames::Crowd
