#pragma once
// The crowd of the arcade scenes: stands of animated spectators whose interest climbs with every
// success and drops at a failure, and the one master component a scene talks to.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/framework/SettingsFile.h"
#include "services/AudioEvents.h"
#include "services/SoundRegistry.h"

#include <glm/vec3.hpp>

#include <tuple>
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
    struct Data {
        // Empty slots are allowed; the stand shuffles them as it goes.
        std::vector<engine::Ref<engine::Animator>> audienceMembers;
        int interestMax = 5;
        float minSpeed = 0.6f, maxSpeed = 1.2f;
        int minAnim = 1, maxAnim = 4;
        float clapDelay = 1.6f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("interestMax", &Data::interestMax),
                                   JsonMember("minSpeed", &Data::minSpeed), JsonMember("maxSpeed", &Data::maxSpeed),
                                   JsonMember("minAnim", &Data::minAnim), JsonMember("maxAnim", &Data::maxAnim),
                                   JsonMember("clapDelay", &Data::clapDelay));
        }
    };
    Data data;

    void Start() override { AudienceSetup(); }

    void AudienceSetup();
    void Shuffle(std::vector<engine::Ref<engine::Animator>>& members);
    void AudienceClap();
    void AudienceSad();
    void AudienceReset(bool hardReset);
    void AudienceInterestIncrease();
    void AudienceInterestCheck();
    bool HasMembers() const { return !data.audienceMembers.empty(); }
    // The successes since the last hard reset, and how many spectators cheer for them.
    int InterestLevel() const { return run_.interestLevel; }
    int Interested() const { return run_.interested; }

private:
    void TriggerAll(int id);

    struct Run {
        int interestLevel = 0;
        int interested = 0;
    };
    engine::Fresh<Run> run_;
};

class AudienceMasterController : public engine::Component {
public:
    struct Data {
        float minDelay = 0.f, maxDelay = 0.3f;
        // The sounds come from its services.
        engine::Ref<Framework::MinigameManager> minigameManager;
        SoundRegistryBind soundAudienceCheerAmbient;
        SoundRegistryBind soundAudienceClap;
        std::vector<SoundRegistryBind> soundAudienceSad, soundAudienceCheers;
        std::vector<engine::Ref<AudienceController>> audienceControllers;
        float sfxVolumeMod = 0.4f, sfxVolumeModLoop = 0.4f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("minDelay", &Data::minDelay), JsonMember("maxDelay", &Data::maxDelay),
                                   JsonMember("sfxVolumeMod", &Data::sfxVolumeMod),
                                   JsonMember("sfxVolumeModLoop", &Data::sfxVolumeModLoop));
        }
    };
    Data data;

    void Start() override;

    void Clap();
    void CheerBoost(bool isCheeringSFX);
    void Sad();

    // The manager's sound service, asked each time (a kept one would outlive its container);
    // none before the first frame is over, when the manager has settled its services.
    Audio::SoundManager* SoundService() const;

private:
    void PlayDelayed(const SoundRegistryBind& bind, float delay, Audio::PlayModes mode, float volume);
    const SoundRegistryBind& Pick(const std::vector<SoundRegistryBind>& binds) const;

    struct Run {
        bool soundReady = false;
    };
    engine::Fresh<Run> run_;
};

// The crowd a scene sets beside its play: "Audience" at `at` under `parent`, two stands of ten
// spectators `standDistance` either side of it along z, bound to the registry's audience sounds.
// The caller hands the master its minigame manager.
// `spectatorSize` is a spectator's height in the scene's units: the stands seat them in a row along
// x, a spectator's size apart, the second stand a row behind and above the first.
AudienceMasterController* BuildAudience(engine::Transform* parent, const glm::vec3& at, float standDistance = 0.f,
                                        float spectatorSize = 1.f);

} // namespace Minigames::Crowd
