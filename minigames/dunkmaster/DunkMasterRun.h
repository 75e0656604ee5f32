#pragma once
// DunkMaster's run: the instance the plain minigame manager drives, and the scene controller that
// keeps the shot clock, scores baskets and backboard-target hits, turns the hoop after a basket
// and plays the celebrations. Beside them: the hoop's orientations by score, the score label, the
// HUD, and the small frame-driven motions the game's objects share.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Color.h"
#include "engine/ui/Text.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/Punch.h"
#include "minigames/dunkmaster/DunkMasterSettings.h"
#include "minigames/framework/Haptics.h"
#include "minigames/framework/MinigameInstance.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/framework/MinigameViews.h"
#include "server/model/JsonValue.h"
#include "services/AudioEvents.h"
#include "services/SoundRegistry.h"
#include "services/SoundSender.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <string_view>
#include <tuple>
#include <vector>

namespace Audio {
class SoundManager;
}
namespace engine {
class ParticleSystem;
class Renderer;
} // namespace engine
namespace Minigames::Crowd {
class AudienceMasterController;
}

namespace DunkMaster {

class GameController;
class PlayerController;

using Minigames::Framework::Haptics;
using Minigames::Framework::HapticType;

// The out-bounce ease on [0, 1].
float OutBounce(float t);
// The unit vector of `v`, or zero for a vector too short to have a direction.
glm::vec3 SafeNormalize(const glm::vec3& v);
glm::vec2 SafeNormalize(const glm::vec2& v);

// The last entry whose threshold is at or below `score`, searching from the end; null when none
// applies.
const HoopPositions* HoopPositionsFor(const std::vector<HoopPositions>& positions, int score);

// The clock's digit for the seconds left: the nearest integer to left + 0.45, halves to even.
int ShotClockSecond(float secondsLeft);

class DunkMasterMinigameInstance : public Minigames::Framework::MinigameInstance {
public:
    static constexpr std::string_view Name = Minigames::Framework::MinigameManager::MinigameName_DunkMaster;

    struct Data {
        // Told of the invulnerability booster.
        engine::Ref<GameController> gameController;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data instanceData;

    std::string MinigameName() const override { return std::string(Name); }
    void OnStartGame() override {}
    void OnFinishGame() override;
    void OnInvulnerabilityToggle(bool isOn, float duration) override;
    void OnContinueGame() override;
};

class GameController : public engine::Component, public MinigameCommons::IDependency {
public:
    static constexpr bool CopyStartsFresh = true;
    static inline engine::Ref<GameController> instance;

    using CannonPattern = std::vector<engine::Ref<engine::ParticleSystem>>;
    struct Data {
        engine::Color redScreen{1.f, 32.f / 255.f, 32.f / 255.f, 1.f};
        engine::Color greyScreen{32.f / 255.f, 32.f / 255.f, 32.f / 255.f, 1.f};
        engine::Color lightGreyScreen{128.f / 255.f, 128.f / 255.f, 128.f / 255.f, 1.f};
        // The points and the shot clock, as the game's settings give them.
        DunkMasterSettings::Controller settings;
        engine::Ref<engine::Transform> hoopRotationRoot;
        // The part of the hoop punched on a swoosh.
        engine::Ref<engine::Transform> hoopRootAnimation;
        std::vector<HoopPositions> hoopPositions;
        std::vector<engine::Ref<engine::Transform>> scoreTextSpawnPoints;
        // An object template carrying a FloatingText.
        engine::Ref<engine::GameObject> floatScorePrefab;
        engine::Ref<engine::Transform> backboardTarget;
        engine::Ref<engine::GameObject> scoreboardLights;
        engine::Ref<engine::Text> curTimeText;
        CannonPattern cannonPattern1, cannonPattern2, cannonPattern3, cannonPattern4, cannonPattern5, cannonPattern6,
            cannonPattern7, cannonPattern8;
        engine::Ref<engine::ParticleSystem> scoreTextVFX, hoopVFX;
        engine::Ref<Minigames::Crowd::AudienceMasterController> audienceMaster;
        // The clock screen.
        engine::Ref<engine::Renderer> jumbotronScreen;
        engine::Ref<engine::GameObject> brokenScreen;
        SoundRegistryBind soundShotClockBuzzer, soundShotClockTick, soundShotClockTickDanger;

        // The colours are the scene's (the settings files hold none).
        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("settings", &Data::settings),
                                   JsonMember("hoopPositions", &Data::hoopPositions));
        }
    };
    Data data;

    void Awake() override { instance = this; }
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

    int MaximumPointsNoRim() const { return data.settings.maximumPointsNoRim; }
    int PointsPerBasket() const { return data.settings.pointsPerBasket; }
    int SwooshAdditivePoints() const { return data.settings.swooshAdditivePoints; }

    // A basket (isTarget false; isPerfect for a swoosh) or a backboard-target hit.
    void OnAddScore(int score, bool isPerfect, bool isTarget);
    void OnBackboardTargetHit(int score);
    // The clock ran out on the ground.
    void AttempFailed();
    void ToggleInvulnerabilityFromBooster(bool isOn);
    void UpdateCurTimeText();
    void OnCountdownChange(int sec);
    void DisableScoreboardLights();
    void PlayCannonPattern(const CannonPattern& cannonPattern);
    void StartGameTimer() { run_.isGameTimerForlifeLoseActive = true; }
    void OnStart() { run_.isGameStarted = true; }
    void OnAddScore(int score);
    void UpdateHoopPositions();
    void OnGameover() { run_.isGameEnded = true; }
    // The run goes on after its end (a continue).
    void OnResume() { run_.isGameEnded = false; }
    void OnContinueGame();

    void PlaySoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode, float volume, float pitch);
    void StopSoundEffect(const SoundRegistryBind& bind, Audio::PlayModes mode);
    void PlaySound(const SoundRegistryBind& bind, Audio::PlayModes playMode);
    void StopSound(const SoundRegistryBind& bind);

    engine::Routine UpdateHoopPositionsImpl();
    void ShowScore(int score);
    engine::Routine SoundEffectDelayCorr(float delay, SoundRegistryBind bind);
    engine::Routine CoCountFinalScore();

    // What the clock screen shows now (the renderer's colour, or the colour it would have).
    const engine::Color& ScreenColor() const { return run_.screenColor; }
    bool IsGameStarted() const { return run_.isGameStarted; }
    bool IsGameEnded() const { return run_.isGameEnded; }
    // The shot clock's seconds left (below zero once run out in the air) and its state.
    float CurSessionTime() const { return run_.curSessionTime; }
    // Sets the seconds left on the clock, for a scripted set-up.
    void SetCurSessionTime(float seconds) { run_.curSessionTime = seconds; }
    bool InDangerTime() const { return run_.inDangerTime; }
    bool IsGameTimerActive() const { return run_.isGameTimerForlifeLoseActive; }
    // The run's score without the multiplier.
    int CurScore() const { return run_.curScore; }
    bool IsHoopTurning() const { return run_.hoopTurn.IsRunning() || run_.hoopTween.running; }
    bool IsBackboardTargetMoving() const { return run_.targetPunch.running || run_.targetMove.running; }
    DunkMasterMinigameInstance* MinigameInstance() const { return run_.minigameInstance.Get(); }
    int FinalScoreCounted() const { return run_.finalScoreCounted; }

private:
    struct ColorFade {
        engine::Color from, to;
        float elapsed = 0.f, duration = 0.f;
        bool running = false;
    };
    struct RotateTween {
        glm::quat from{1.f, 0.f, 0.f, 0.f}, to{1.f, 0.f, 0.f, 0.f};
        float elapsed = 0.f, duration = 0.f;
        bool running = false;
    };
    struct MoveTween {
        glm::vec3 from{0.f}, to{0.f};
        float elapsed = 0.f, duration = 0.f;
        bool running = false;
    };
    void SetScreenColor(const engine::Color& color);
    void FadeScreen(const engine::Color& from);
    void AdvanceTweens(float dt);
    int Multiplier() const;

    // Where the sounds come from, asked each time: the scene's manager once Start has found
    // one, else the container that initialised this controller.
    Audio::SoundManager* SoundService() const;
    struct Run {
        Audio::SoundSender sounds;
        bool isGameStarted = false, isGameEnded = false;
        float curSessionTime = 5.f;
        int curScore = 0;
        int curSec = 5;
        bool inDangerTime = false;
        bool isGameTimerForlifeLoseActive = false;
        bool isInvulnerabilityFromBoosterActive = false;
        engine::Ref<DunkMasterMinigameInstance> minigameInstance;
        MinigameCommons::ContainerHandle container;
        engine::Ref<Minigames::Framework::MinigameManager> soundManagerSource;
        bool soundsFromManager = false;
        std::array<const CannonPattern*, 8> cannonPatterns{};
        bool seenActive = false;
        engine::Color screenColor{32.f / 255.f, 32.f / 255.f, 32.f / 255.f, 1.f};
        ColorFade screenFade;
        RotateTween hoopTween;
        Punch targetPunch, hoopPunch;
        glm::vec3 targetRestScale{1.f}, hoopRestScale{1.f};
        MoveTween targetMove;
        engine::RoutineHandle hoopTurn, lightsOff;
        int shownSec = -1;
        int finalScoreCounted = 0;
    };
    engine::Fresh<Run> run_;
};

// Writes the run's score (multiplier included) into its label.
class DunkMasterScoreLabel : public engine::Component, public MinigameCommons::IDependency {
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

class DunkMasterHUD : public Minigames::Framework::MinigameHUD {};

} // namespace DunkMaster
