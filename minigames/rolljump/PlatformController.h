#pragma once
// RollJump's play field: balloon platforms that catch, score and bounce the ball, the generator
// that creates them ahead of the climbing ball from weighted height tables, and their helpers
// (side-to-side balloons, boosts up the column, the colour-preset timer, the clean-up below the
// camera).

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/rolljump/RollJumpMotion.h"
#include "minigames/rolljump/RollJumpSettings.h"

#include <glm/glm.hpp>

#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace engine {
class Text;
}

namespace RollJumpGame {

class RollJumpMinigameInstance;
class SnakeMovement;
class MoveTween;

class PlatformController : public ExtendedComponent,
                           public engine::ICollisionHandler,
                           public Minigames::Framework::IMinigameScoresEmitter {
public:
    static constexpr float multiplyScorethreshold = 0.2f;
    // Whether the last scoring landing of the run was a centre hit.
    static bool IsScoreMultiplied();

    struct Data {
        bool isLongJump = false;
        bool collideFromBottom = false;
        int score = 2;
        // The platforms its first landing makes the generator spawn (counted down by it).
        int spawnPlatformsCount = 1;
        engine::Ref<engine::Transform> graphics;
        glm::vec3 punchValues{0.f, -0.1f, 0.f};
        float punchTime = 0.3f;
        engine::Ref<engine::GameObject> bounceVFX;
        engine::Ref<engine::ParticleSystem> bgVFX, boostBGVFX;
        // Found among the children at Start when the builder left it empty.
        engine::Ref<engine::Animator> balloonAnimator;
        engine::Ref<MoveTween> moveTween;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("isLongJump", &Data::isLongJump), JsonMember("collideFromBottom", &Data::collideFromBottom),
                JsonMember("score", &Data::score), JsonMember("spawnPlatformsCount", &Data::spawnPlatformsCount),
                JsonMember("punchValues", &Data::punchValues), JsonMember("punchTime", &Data::punchTime));
        }
    };
    Data data;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

    void CheckCollision(engine::GameObject* other);
    void OnScore(bool destroy);
    void ApplyFade(bool isApply);
    void SetBallReference(SnakeMovement* pBall) { run_.ball = pBall; }
    void SetMinigameInstanceReference(RollJumpMinigameInstance* pMinigameInstance)
    {
        run_.minigameInstance = pMinigameInstance;
    }
    // Scored already (a platform scores once).
    bool IsTriggered() const { return run_.isTriggered; }

    bool IsMultiplierNeeded() const override { return false; }
    glm::vec3 GetEmitWorldPosition() const override;
    std::string GetEmitterType() const override { return "platform"; }

    // Every enabled platform of the scene, for the long jump's scoring and the lowest-balloon
    // query, kept without a search of the scene each frame.
    static const std::vector<PlatformController*>& All();
    // Resolved once a run: the scene's "Player" layer.
    static int PlayerLayer();
    static void ResetPlayerLayer();

private:
    void CreateBounceVFX();

    struct Run {
        bool isTriggered = false;
        engine::Ref<RollJumpMinigameInstance> minigameInstance;
        engine::Ref<SnakeMovement> ball;
        Punch graphicsPunch;
        glm::vec3 graphicsRest{0.f};
    };
    engine::Fresh<Run> run_;
    // The generator hands the ball and the run on to the platform it spawned last.
    friend class PlatformGenerator;
};

struct PlatformInfo {
    glm::vec2 generationThreshold{0.f, std::numeric_limits<float>::max()};
    engine::Ref<engine::GameObject> platform;
    int weight = 10;
};

using TimeScaleInfo = RollJumpSettings::TimeScale;

struct BoundsInfo {
    int minBound = 0, maxBound = 0;
    bool IsInside(int val) const { return minBound <= val && val <= maxBound; }
};

class PlatformGenerator : public engine::Component,
                          public MinigameCommons::IDependency,
                          public MinigameCommons::ITypeProvider {
public:
    static constexpr float PLATFORM_START_HEIGHT = 3.f;
    static inline engine::Ref<PlatformGenerator> instance;

    struct Data {
        engine::Ref<engine::GameObject> platformPrefab;
        std::vector<PlatformInfo> platforms;
        // The game's settings' time scales by run time.
        std::vector<TimeScaleInfo> timeScales;
        engine::Ref<engine::Transform> spawnOrigin;
        int startCount = 5;
        float spawnOffset = 5.f;
        float spawnThreshold = 25.f;
        glm::vec2 spawnHorOffsets{-5.f, 5.f};
        float platformDistanceLimit = 1.f;
        engine::Ref<engine::GameObject> cloudsVFX;
        int cloudsRate = 5;
        engine::Ref<engine::GameObject> bestRecordGO;
        engine::Ref<engine::Text> bestRecordText;
        engine::Ref<PlatformController> basePlatform;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("timeScales", &Data::timeScales), JsonMember("startCount", &Data::startCount),
                JsonMember("spawnOffset", &Data::spawnOffset), JsonMember("spawnThreshold", &Data::spawnThreshold),
                JsonMember("spawnHorOffsets", &Data::spawnHorOffsets),
                JsonMember("platformDistanceLimit", &Data::platformDistanceLimit),
                JsonMember("cloudsRate", &Data::cloudsRate));
        }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

    void Start() override;
    void Update() override;

    void StartGeneration();
    void SpawnPlatform(bool onStart);
    void ClearInstances();
    float GetLowestBalloonHeight(float bottomLimit) const;

    // The entry a draw r picks among the eligible entries at a height (each entry's bounds run
    // from S to S + weight); null when none is eligible.
    const PlatformInfo* ChooseEntry(float height, int r) const;
    int EligibleWeight(float height) const;
    std::size_t InstantiatedCount() const { return run_.instantiatedObjects.size(); }
    // The platforms spawned this run.
    int PlatformsCount() const { return run_.platformsCount; }
    // Where the next platform goes (its height and the column's middle), and the one before it,
    // which the next keeps its distance from.
    void SetNextSpawnOrigin(const glm::vec3& origin) { run_.curSpawnOrigin = origin; }
    void SetLastPlatform(PlatformController* platform) { run_.lastPlatform = platform; }
    PlatformController* LastPlatform() const { return run_.lastPlatform.Get(); }

private:
    struct Run {
        float curTime = 0.f;
        int curPlatform = 0;
        glm::vec3 curSpawnOrigin{0.f};
        engine::Ref<PlatformController> lastPlatform;
        int platformsCount = 0;
        MinigameCommons::ContainerHandle container;
        std::vector<engine::Ref<engine::GameObject>> instantiatedObjects;
        engine::Ref<RollJumpMinigameInstance> minigameInstance;
        engine::Ref<SnakeMovement> ball;
    };
    engine::Fresh<Run> run_;
};

// Moves a balloon from one horizontal bound to the other and back, telling its animation which
// way it turns a little before each arrival.
class MoveTween : public engine::Component {
public:
    struct Data {
        float moveSpeed = 3.f;
        float moveSpeedMin = 2.f;
        glm::vec2 horBounds{-3.5f, 3.5f};
        // The turns, wired by the platform it moves.
        std::function<void()> onMoveLeft, onMoveRight;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("moveSpeed", &Data::moveSpeed),
                                   JsonMember("moveSpeedMin", &Data::moveSpeedMin),
                                   JsonMember("horBounds", &Data::horBounds));
        }
    };
    Data data;

    void Start() override;
    void Update() override;
    // Set while the ball respawns above this balloon (the respawn pad) and cleared by the ball's
    // landing on it: the respawn freezes the run, so a pad drifting on would leave the ball to fall.
    void SetHoldStill(bool hold) { run_.holdStill = hold; }
    bool HoldsStill() const { return run_.holdStill; }

private:
    struct Run {
        glm::vec3 fromPos{0.f}, toPos{0.f};
        float speed = 0.f;
        bool reversed = false;
        float duration = 0.f;
        float timeDelay = 0.f;
        bool holdStill = false;
        bool towardTo = true;
        bool hookCalled = false;
        float legTime = 0.f, legDuration = 0.f;
    };
    engine::Fresh<Run> run_;
};

class BoostGenerator : public engine::Component, public MinigameCommons::IDependency {
public:
    static inline engine::Ref<BoostGenerator> instance;
    struct Data {
        engine::Ref<engine::GameObject> boostPrefab;
        engine::Ref<engine::Transform> spawnOrigin;
        int startCount = 5;
        float spawnOffset = 5.f;
        float spawnThreshold = 20.f;
        glm::vec2 spawnHorOffsets{-5.f, 5.f};

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("startCount", &Data::startCount),
                                   JsonMember("spawnOffset", &Data::spawnOffset),
                                   JsonMember("spawnThreshold", &Data::spawnThreshold),
                                   JsonMember("spawnHorOffsets", &Data::spawnHorOffsets));
        }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void Start() override { instance = this; }
    void Update() override;
    void StartGeneration();
    void SpawnBoost(bool onStart);

private:
    struct Run {
        glm::vec3 curSpawnOrigin{0.f};
        MinigameCommons::ContainerHandle container;
        engine::Ref<RollJumpMinigameInstance> minigameInstance;
        engine::Ref<SnakeMovement> ball;
    };
    engine::Fresh<Run> run_;
};

struct PresetInfo {
    engine::Color backGroundColor = engine::Color::White();
    engine::Color platformColor = engine::Color::White();
    engine::Color tramplineColor = engine::Color::White();
    engine::Color gradientColor = engine::Color::White();
};

class PresetsController : public engine::Component {
public:
    static inline engine::Ref<PresetsController> instance;
    struct Data {
        std::vector<PresetInfo> presets;
        float changeTime = 30.f;
        float transitionTime = 0.5f;
        float transitionDelay = 0.1f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("changeTime", &Data::changeTime),
                                   JsonMember("transitionTime", &Data::transitionTime),
                                   JsonMember("transitionDelay", &Data::transitionDelay));
        }
    };
    Data data;

    void Start() override;
    void Update() override;
    void OnLongJump() { run_.waitForLongJump = false; }
    void StartGeneration() { run_.curTime = data.changeTime; }
    void ApplyPreset();
    const engine::Color& GradientColor() const { return run_.gradientColor; }

private:
    struct Run {
        engine::Color gradientColor = engine::Color::White();
        float curTime = -1.f;
        bool waitForLongJump = false;
        int curID = 0;
        engine::Color fromBackground, toBackground, fromGradient, toGradient;
        float transitionElapsed = -1.f;
    };
    engine::Fresh<Run> run_;
};

// Removes its object once the camera has risen far enough above it.
class CameraDestroyer : public engine::Component {
public:
    struct Data {
        float destroyDistance = 15.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("destroyDistance", &Data::destroyDistance));
        }
    };
    Data data;
    void Update() override;
};

} // namespace RollJumpGame
