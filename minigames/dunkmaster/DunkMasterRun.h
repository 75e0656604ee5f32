#pragma once
// DunkMaster's run: the instance the plain minigame manager drives, and the scene controller that
// keeps the shot clock, scores baskets and backboard-target hits, turns the hoop after a basket
// and plays the celebrations. Beside them: the hoop's orientations by score, the score label, the
// HUD, and the small frame-driven motions the game's objects share.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Color.h"
#include "engine/ui/Text.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/Punch.h"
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

// An entry of the hoop's orientations: from `scoreThreshold` on, the hoop turns to one of
// `angles` (Euler degrees) after a basket.
struct HoopPositions {
    int scoreThreshold = 1;
    std::vector<glm::vec3> angles;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        return std::make_tuple(JsonMember("scoreThreshold", &HoopPositions::scoreThreshold),
                               JsonMember("angles", &HoopPositions::angles));
    }
};

// The last entry whose threshold is at or below `score`, searching from the end; null when none
// applies.
const HoopPositions* HoopPositionsFor(const std::vector<HoopPositions>& positions, int score);

// The clock's digit for the seconds left: the nearest integer to left + 0.45, halves to even.
int ShotClockSecond(float secondsLeft);

class DunkMasterMinigameInstance : public Minigames::Framework::MinigameInstance {
public:
    static constexpr std::string_view Name = Minigames::Framework::MinigameManager::MinigameName_DunkMaster;

    engine::Ref<GameController> _gameController;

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

    engine::Color redScreen{1.f, 32.f / 255.f, 32.f / 255.f, 1.f};
    engine::Color greyScreen{32.f / 255.f, 32.f / 255.f, 32.f / 255.f, 1.f};
    engine::Color lightGreyScreen{128.f / 255.f, 128.f / 255.f, 128.f / 255.f, 1.f};
    int _maximumPointsNoRim = 30;
    int _swooshAdditivePoints = 5;
    int _pointsPerBasket = 10;
    float sessionTime = 5.f;
    engine::Ref<engine::Transform> hoopRotationRoot;
    // The part of the hoop punched on a swoosh.
    engine::Ref<engine::Transform> hoopRootAnimation;
    std::vector<HoopPositions> hoopPositions;
    std::vector<engine::Ref<engine::Transform>> scoreTextSpawnPoints;
    // An object template carrying a FloatingText.
    engine::Ref<engine::GameObject> floatScorePrefab;
    engine::Ref<engine::Transform> backboardTarget;
    engine::Ref<engine::GameObject> scoreboardLights;
    bool isGameStarted = false, isGameEnded = false;
    engine::Ref<engine::Text> curTimeText;
    float curSessionTime = 5.f;
    int curScore = 0;
    int curSec = 5;
    bool inDangerTime = false;
    bool _isGameTimerForlifeLoseActive = false;
    bool _isInvulnerabilityFromBoosterActive = false;
    using CannonPattern = std::vector<engine::Ref<engine::ParticleSystem>>;
    CannonPattern cannonPattern1, cannonPattern2, cannonPattern3, cannonPattern4, cannonPattern5, cannonPattern6,
        cannonPattern7, cannonPattern8;
    engine::Ref<engine::ParticleSystem> scoreTextVFX, hoopVFX;
    engine::Ref<Minigames::Crowd::AudienceMasterController> _audienceMaster;
    // The clock screen.
    engine::Ref<engine::Renderer> jumbotronScreen;
    engine::Ref<engine::GameObject> brokenScreen;
    SoundRegistryBind _soundShotClockBuzzer, _soundShotClockTick, _soundShotClockTickDanger;

    void Awake() override { instance = this; }
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

    int MaximumPointsNoRim() const { return _maximumPointsNoRim; }
    int PointsPerBasket() const { return _pointsPerBasket; }
    int SwooshAdditivePoints() const { return _swooshAdditivePoints; }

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
    void StartGameTimer() { _isGameTimerForlifeLoseActive = true; }
    void OnStart() { isGameStarted = true; }
    void OnAddScore(int score);
    void UpdateHoopPositions();
    void OnGameover() { isGameEnded = true; }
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
    const engine::Color& ScreenColor() const { return _screenColor; }
    bool IsHoopTurning() const { return _hoopTurn.IsRunning() || _hoopTween.running; }
    bool IsBackboardTargetMoving() const { return _targetPunch.running || _targetMove.running; }
    DunkMasterMinigameInstance* MinigameInstance() const { return _minigameInstance.Get(); }
    int FinalScoreCounted() const { return _finalScoreCounted; }

private:
    Audio::SoundSender _sounds;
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

    engine::Ref<DunkMasterMinigameInstance> _minigameInstance;
    // Where the sounds come from, asked each time: the scene's manager once Start has found
    // one, else the container that initialised this controller.
    Audio::SoundManager* SoundService() const;
    MinigameCommons::ContainerHandle _container;
    engine::Ref<Minigames::Framework::MinigameManager> _soundManagerSource;
    bool _soundsFromManager = false;
    std::array<const CannonPattern*, 8> cannonPatterns{};
    bool _seenActive = false;
    engine::Color _screenColor{32.f / 255.f, 32.f / 255.f, 32.f / 255.f, 1.f};
    ColorFade _screenFade;
    RotateTween _hoopTween;
    Punch _targetPunch, _hoopPunch;
    glm::vec3 _targetRestScale{1.f}, _hoopRestScale{1.f};
    MoveTween _targetMove;
    engine::RoutineHandle _hoopTurn, _lightsOff;
    int _shownSec = -1;
    int _finalScoreCounted = 0;
};

// Writes the run's score (multiplier included) into its label.
class DunkMasterScoreLabel : public engine::Component, public MinigameCommons::IDependency {
public:
    engine::Ref<engine::Text> scoresLabel;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
};

class DunkMasterHUD : public Minigames::Framework::MinigameHUD {};

} // namespace DunkMaster
