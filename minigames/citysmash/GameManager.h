#pragma once
// CitySmash's run: the framework's run manager with the strike (a firework back in the death zone:
// slow motion, one attempt, firing again after a wait), the platform and level transitions and the
// game's sounds on the event bus; beside it the score label, the HUD, the death zone and the touch
// zone that turns a held finger into firing.

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collision.h"
#include "engine/ui/Text.h"
#include "frame/ObjectPools.h"
#include "minigames/citysmash/CitySmashSettings.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/framework/MinigameViews.h"
#include "services/AudioEvents.h"
#include "services/SoundRegistry.h"
#include "services/SoundSender.h"

#include <memory>
#include <tuple>
#include <vector>

namespace Minigames::Crowd {
class AudienceMasterController;
}

namespace CitySmash {

class BallBehaviour;
class PlayerController;

class GameManager : public Minigames::Framework::MinigameManager {
public:
    static inline engine::Ref<GameManager> Instance;

    struct Data {
        // The run's delays, score per block and slow motion, as the game's settings give them.
        CitySmashRunSettings settings;
        engine::Ref<engine::GameObject> touchZone;
        engine::Ref<engine::ParticleSystem> featherBurst;
        engine::Ref<Minigames::Crowd::AudienceMasterController> audienceController;

        SoundRegistryBind soundBreak;
        std::vector<SoundRegistryBind> soundBounces;
        std::vector<SoundRegistryBind> soundMascotExplosions;
        std::vector<SoundRegistryBind> soundMascotLaughs;
        SoundRegistryBind soundFireworkShot;
        std::vector<SoundRegistryBind> soundFireworkTrails;
        std::vector<SoundRegistryBind> soundFireworkExplosions;
        SoundRegistryBind soundGooseHit;
        std::vector<SoundRegistryBind> soundGooseHurts;
        std::vector<SoundRegistryBind> soundGooseHonks;
        SoundRegistryBind soundPlatAppear;
        SoundRegistryBind soundPlatDisappear;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("settings", &Data::settings));
        }
    };
    Data gameData;

    GameManager();
    // Written out: whatever name the original was given, a copy is this game's manager again.
    GameManager(const GameManager& other);

    // ---- the framework's operations
    void AttemptFailed() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StartGame() override;
    void OnContinueGameAccepted() override;
    void OnInvulnerabilityToggle(bool isInvincible, float duration) override;
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;
    void Awake() override;

    // ---- sounds; every CitySmash sound plays in mode Single
    void PlaySoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode = Audio::PlayModes::Single,
                         float volume = 1.f, float pitch = 1.f);
    // One entry drawn uniformly; nothing for an empty list.
    void PlayRandomSoundEffect(const std::vector<SoundRegistryBind>& binds, float volume = 1.f, float pitch = 1.f);
    void StopSoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode = Audio::PlayModes::Single);
    engine::Routine SoundEffectDelayCorr(float delay, SoundRegistryBind bind, Audio::PlayModes mode, float volume,
                                         float pitch);

    // ---- fireworks, buildings and transitions
    void AddBall(BallBehaviour* ball);
    void RemoveBall(BallBehaviour* ball);
    void SetStrikeBall(BallBehaviour* ball) { gameRun_.strikeBall = ball; }
    BallBehaviour* StrikeBall() const { return gameRun_.strikeBall.Get(); }
    const std::vector<engine::Ref<BallBehaviour>>& Balls() const { return gameRun_.balls; }
    // The buildings standing on the active platform, and that platform's place in the level.
    const std::vector<engine::Ref<engine::GameObject>>& Buildings() const { return gameRun_.buildings; }
    void AddBuilding(engine::GameObject* building) { gameRun_.buildings.emplace_back(building); }
    int CurrentPlatformIndex() const { return gameRun_.currentPlatformIndex; }
    void CheckBuildingsLeft(engine::GameObject* building);
    void Ricochet();
    void OnStrike();
    void OnPlatformCleared();
    void ClearObjects();
    void ClearBalls();
    void OnGameOver();
    void OnPause();
    void OnContinue();
    void OnGameStateChanged(Minigames::Framework::MinigameStates state);
    void SetMoveDelay(float forestAppearTimer);
    // Set by the park when it starts.
    void SetTransitionDelays(float platformClearedTotal, float levelCompleteTotal);

    int PointsPerBlockDestroyed() const { return gameData.settings.pointsPerBlockDestroyed; }
    EffectsPool* effectsPool() const { return gameRun_.effectsPool.Get(); }
    void SetEffectsPool(EffectsPool* pool) { gameRun_.effectsPool = pool; }
    bool IsStruck() const { return gameRun_.isStruck; }
    bool IsInTransition() const { return gameRun_.isInTransition; }
    bool IsGameOver() const { return gameRun_.isGameOver; }
    float PlatformClearedDelayTotal() const { return gameRun_.platformClearedDelayTotal; }
    float LevelCompleteDelayTotal() const { return gameRun_.levelCompleteDelayTotal; }
    bool IsRicochetRunning() const { return gameRun_.ricochetCo.IsRunning(); }
    bool IsStrikeWaitRunning() const { return gameRun_.strikeDelayedCo.IsRunning(); }

private:
    engine::Routine RicochetCorr();
    engine::Routine StrikeDelayedCorr();
    engine::Routine PlatformClearedCorr(bool levelComplete);
    engine::Routine GameOverCorr();
    void PlayHonks();
    PlayerController* Player() const;

    struct Run {
        std::vector<engine::Ref<engine::GameObject>> buildings;
        int currentPlatformIndex = 0;
        bool isStruck = false;
        engine::Ref<BallBehaviour> strikeBall;
        bool isGameOver = false;
        bool isInTransition = false;
        float platformClearedDelayTotal = 0.f;
        float levelCompleteDelayTotal = 0.f;
        std::vector<engine::Ref<BallBehaviour>> balls;
        engine::RoutineHandle strikeDelayedCo, ricochetCo;
        engine::Ref<EffectsPool> effectsPool;
        Audio::SoundSender sounds;
    };
    engine::Fresh<Run> gameRun_;
};

// The firework-catching strip before the goose: a firework that touches it is a strike.
class DeathZone : public engine::Component, public engine::ICollisionHandler {
public:
    // Scene pieces only: nothing here is read from a file.
    struct Data {
        engine::Ref<PoolableEffect> ballDestroyVfx;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

// The input area for holding to fire: a finger that goes down while it is on presses, the last
// finger lifted releases.
class TouchZone : public engine::Component {
public:
    void OnEnable() override;
    void Update() override;

private:
    struct Run {
        bool pressed = false;
    };
    engine::Fresh<Run> run_;
};

// Writes the run's score into its label.
class CitySmashScoreLabel : public engine::Component, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::Text> scoresLabel;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    struct Run {
        engine::Ref<Minigames::Framework::MinigameManager> minigameInstance;
    };
    engine::Fresh<Run> run_;
};

// The in-run HUD: the framework's, with its pause button.
class CitySmashHUD : public Minigames::Framework::MinigameHUD {};

} // namespace CitySmash
