#pragma once
// TargetHit's run: the framework's instance that hands its slots to the scene controller, and the
// controller that starts, pauses, resumes and resets play, scores caught knives, turns a fallen
// knife into the loss of a ring part and an attempt, plays the run's sounds and writes the
// minigame's preference keys.

#include "engine/core/Event.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "frame/Dependency.h"
#include "minigames/framework/Haptics.h"
#include "minigames/framework/MinigameInstance.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/framework/MinigameViews.h"
#include "minigames/framework/SettingsFile.h"
#include "services/AudioEvents.h"
#include "services/SoundRegistry.h"
#include "services/SoundSender.h"

#include <glm/glm.hpp>

#include <array>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

namespace Minigames::Crowd {
class AudienceMasterController;
}
namespace Target {
class Movement;
}

namespace TargetHit {

class MagnetController;
class ChefController;
class TargetHitContestantController;

using Minigames::Framework::Haptics;
using Minigames::Framework::HapticType;

class TargetHitMinigameInstance : public Minigames::Framework::MinigameInstance {
public:
    // Also the key under which the scene looks up its physics layers and registers itself, so the
    // three uses cannot drift apart.
    static constexpr std::string_view Name = Minigames::Framework::MinigameManager::MinigameName_TargetHit;

    struct Data {
        // Switched on and off with the invulnerability booster.
        engine::Ref<MagnetController> magnetController;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data instanceData;

    std::string MinigameName() const override { return std::string(Name); }
    void OnStartGame() override {}
    void OnFinishGame() override {}
    void OnInvulnerabilityToggle(bool isOn, float duration) override;
    void OnPauseGame() override;
    void OnContinueGame() override;
};

class TargetHitMinigameManager : public Minigames::Framework::MinigameManager {};
class TargetHitHUD : public Minigames::Framework::MinigameHUD {};

struct ScoreVFXInfo {
    // The ring score this effect belongs to. The lists are rebuilt with one entry per hit zone, so
    // two rings with the same base score give two entries with the same number.
    int score = 1;
    engine::Ref<engine::GameObject> vfx;
};

class GameController : public engine::Component, public MinigameCommons::IDependency {
public:
    static constexpr int INITIAL_AMOUNT_OF_TRIES = 3;
    static constexpr std::string_view PlayedCountKey = "TH_PlayedCount";
    static constexpr std::string_view CoinsKey = "TH_Coins";
    // The ring part that breaks off drops this far in this long.
    static constexpr float PartFallDistance = 10.f;
    // In seconds; with the distance above, a part drops at about 28.6 units per second on average
    // (10 / 0.35).
    static constexpr float PartFallTime = 0.35f;

    static inline engine::Ref<GameController> instance;
    // What the game's pieces share about the run; an engine reset starts it afresh.
    struct RunState {
        bool isGameStart = false;
        bool isGameOver = false;
        // Raised with the zone's base score on every scoring hit.
        engine::Event<int> OnScored;
    };
    static RunState& Shared();

    struct Data {
        engine::Ref<engine::Transform> archerTargetRoot;
        std::vector<ScoreVFXInfo> scoreVFXinfos, doubleScoreVFXinfos;
        engine::Ref<engine::GameObject> multiplyModePrefab;
        engine::Ref<ChefController> chefController;
        int maxMultiplyMode = 5;
        glm::vec2 multiplyModeRadius{0.2f, 0.6f};
        glm::vec2 multiplyModeDelay{0.f, 0.3f};
        int maxFallenCount = 100;
        engine::Ref<TargetHitContestantController> contestantController;
        // Found in the scene at Awake when the builder leaves it empty.
        engine::Ref<Target::Movement> targetMovementObject;
        engine::Ref<Minigames::Crowd::AudienceMasterController> audienceMaster;
        float chefChuckleDelay = 1.f;
        float sfxGoosePitch = 0.8f;
        SoundRegistryBind soundUmbrellaBreak, soundUmbrellaShake, soundGooseHit, soundGooseShuffle, soundChefChuckle,
            soundKnifeHitSpecial, soundKnifeHitSpecialBullseye;
        std::vector<SoundRegistryBind> soundGooseHurts, soundGooseHonks, soundChefGrumbles;

        // A ramp of the time scale over a clock of play: off in the scene, and its clock is never
        // advanced, so it only acts where a caller sets the clock inside the thresholds.
        bool isTimeScaleEnabled = false;
        glm::vec2 timeScaleThresholds{40.f, 70.f};
        glm::vec2 timeScaleRange{1.f, 1.3f};

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("maxMultiplyMode", &Data::maxMultiplyMode),
                                   JsonMember("multiplyModeRadius", &Data::multiplyModeRadius),
                                   JsonMember("multiplyModeDelay", &Data::multiplyModeDelay),
                                   JsonMember("maxFallenCount", &Data::maxFallenCount),
                                   JsonMember("chefChuckleDelay", &Data::chefChuckleDelay),
                                   JsonMember("sfxGoosePitch", &Data::sfxGoosePitch),
                                   JsonMember("isTimeScaleEnabled", &Data::isTimeScaleEnabled),
                                   JsonMember("timeScaleThresholds", &Data::timeScaleThresholds),
                                   JsonMember("timeScaleRange", &Data::timeScaleRange));
        }
    };
    Data data;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    // The ramp's time scale at the ramp's clock, or nothing while the ramp does not act.
    std::optional<float> RampedTimeScale() const;
    float RampClock() const { return run_.curTime; }
    void SetRampClock(float seconds) { run_.curTime = seconds; }
    void OnScore(int score, const glm::vec3& pos);
    void OnMiss();
    void ChefThrowUpdate(bool challengeWave, float speedMod);
    void GooseHonk(float delayMod);
    void PlaySoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode, float volume, float pitch);
    void StopSoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode);
    void SoundEffectDelayCorr(float delay, const SoundRegistryBind& bind, Audio::PlayModes mode, float volume, float pitch);
    void InitializeGame();
    void OnPlay();
    void OnContinueGame();
    void EnablePlay();
    void DisablePlay();
    void OnShowedStartLight() { Haptics::Play(HapticType::LightImpact); }
    void OnShowedStartHeavy() { Haptics::Play(HapticType::Success); }

    // The bonus knives a score adds: one more for each rare knife in the star zone, none after a
    // rare knife elsewhere; capped at the next score.
    int MultiplyMode() const { return run_.multiplyMode; }
    void RaiseMultiplyMode() { ++run_.multiplyMode; }
    void ResetMultiplyMode() { run_.multiplyMode = 0; }
    // Sets the bonus, for a scripted set-up.
    void SetMultiplyMode(int bonus) { run_.multiplyMode = bonus; }
    // The last attempt is gone: the next continue puts the target and its rings back.
    bool WillResetPlayer() const { return run_.resetPlayer; }

    TargetHitMinigameInstance* MinigameInstance() const { return run_.minigameInstance.Get(); }
    bool IsInvulnerable() const;
    const glm::vec3& TargetInitialPosition() const { return run_.targetInitialPosition; }
    // Ring parts still dropping after a miss.
    std::size_t FallingParts() const { return run_.falls.size(); }

private:
    // The ring's visual and the parent of its zone are separate objects, which is why
    // GameModel::ResetTubesAndColliders also has to switch the two on one by one.
    struct PartFall {
        engine::Ref<engine::GameObject> visual;
        engine::Ref<engine::GameObject> zoneParent;
        glm::vec3 from{0.f};
        float clock = 0.f;
    };
    void SetPlayEnabled(bool on);
    // The bind is taken by value because the routine goes on after the call that started it has
    // returned, when a reference to the caller's argument could dangle.
    engine::Routine DelayedSound(float delay, SoundRegistryBind bind, Audio::PlayModes mode, float volume, float pitch);
    engine::Routine DelayedSpawn(float delay, glm::vec3 at);

    struct Run {
        Audio::SoundSender sounds;
        float curTime = 0.f;
        int multiplyMode = 0;
        bool resetPlayer = false;
        bool isFirstTouchOccured = false;
        int playedCount = 0;
        int curCoins = 0;
        engine::Ref<TargetHitMinigameInstance> minigameInstance;
        glm::vec3 targetInitialPosition{0.f};
        std::vector<PartFall> falls;
    };
    engine::Fresh<Run> run_;
};

// Shows the run's score as plain digits.
class TargetHitScoreLabel : public engine::Component, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::Text> scoresLabel;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
};

} // namespace TargetHit
