#pragma once
// RollJump's play field: balloon platforms that catch, score and bounce the ball, the generator
// that creates them ahead of the climbing ball from weighted height tables, and their helpers
// (side-to-side balloons, boosts up the column, the colour-preset timer, the clean-up below the
// camera).

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/rolljump/RollJumpMotion.h"

#include <glm/glm.hpp>

#include <functional>
#include <limits>
#include <optional>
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

    bool isLongJump = false;
    bool collideFromBottom = false;
    int score = 2;
    int spawnPlatformsCount = 1;
    engine::Ref<engine::Transform> graphics;
    glm::vec3 punchValues{0.f, -0.1f, 0.f};
    float punchTime = 0.3f;
    engine::Ref<engine::GameObject> bounceVFX;
    engine::Ref<engine::ParticleSystem> bgVFX, boostBGVFX;
    engine::Ref<engine::Animator> balloonAnimator;
    engine::Ref<MoveTween> moveTween;
    bool isTriggered = false;
    engine::Ref<RollJumpMinigameInstance> _minigameInstance;
    engine::Ref<SnakeMovement> _ball;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

    void CheckCollision(engine::GameObject* other);
    void OnScore(bool destroy);
    void ApplyFade(bool isApply);
    void SetBallReference(SnakeMovement* pBall) { _ball = pBall; }
    void SetMinigameInstanceReference(RollJumpMinigameInstance* pMinigameInstance)
    {
        _minigameInstance = pMinigameInstance;
    }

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

    Punch _graphicsPunch;
    glm::vec3 _graphicsRest{0.f};
};

struct PlatformInfo {
    glm::vec2 generationThreshold{0.f, std::numeric_limits<float>::max()};
    engine::Ref<engine::GameObject> platform;
    int weight = 10;
};

struct TimeScaleInfo {
    glm::vec2 generationThreshold{-1.f, std::numeric_limits<float>::max()};
    float timeScale = 1.f;
};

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

    engine::Ref<engine::GameObject> platformPrefab;
    std::vector<PlatformInfo> platforms;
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
    float curTime = 0.f;
    int curPlatform = 0;
    glm::vec3 curSpawnOrigin{0.f};
    engine::Ref<PlatformController> lastPlatform;
    int platformsCount = 0;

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
    std::size_t InstantiatedCount() const { return _instantiatedObjects.size(); }

private:
    engine::Fresh<MinigameCommons::ContainerHandle> _container;
    std::vector<engine::Ref<engine::GameObject>> _instantiatedObjects;
    engine::Ref<RollJumpMinigameInstance> _minigameInstance;
    engine::Ref<SnakeMovement> _ball;
};

// Moves a balloon from one horizontal bound to the other and back, telling its animation which
// way it turns a little before each arrival.
class MoveTween : public engine::Component {
public:
    float moveSpeed = 3.f;
    float moveSpeedMin = 2.f;
    glm::vec2 horBounds{-3.5f, 3.5f};
    glm::vec3 fromPos{0.f}, toPos{0.f};
    float speed = 0.f;
    bool reversed = false;
    float duration = 0.f;
    float timeDelay = 0.f;
    std::function<void()> onMoveLeft, onMoveRight;
    // Set while the ball respawns above this balloon (the respawn pad) and cleared by the ball's
    // landing on it: the respawn freezes the run, so a pad drifting on would leave the ball to fall.
    bool holdStill = false;

    void Start() override;
    void Update() override;

private:
    bool _towardTo = true;
    bool _hookCalled = false;
    float _legTime = 0.f, _legDuration = 0.f;
};

class BoostGenerator : public engine::Component, public MinigameCommons::IDependency {
public:
    static inline engine::Ref<BoostGenerator> instance;
    engine::Ref<engine::GameObject> boostPrefab;
    engine::Ref<engine::Transform> spawnOrigin;
    int startCount = 5;
    float spawnOffset = 5.f;
    float spawnThreshold = 20.f;
    glm::vec2 spawnHorOffsets{-5.f, 5.f};
    glm::vec3 curSpawnOrigin{0.f};

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void Start() override { instance = this; }
    void Update() override;
    void StartGeneration();
    void SpawnBoost(bool onStart);

private:
    engine::Fresh<MinigameCommons::ContainerHandle> _container;
    engine::Ref<RollJumpMinigameInstance> _minigameInstance;
    engine::Ref<SnakeMovement> _ball;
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
    std::vector<PresetInfo> presets;
    float changeTime = 30.f;
    float transitionTime = 0.5f;
    float transitionDelay = 0.1f;
    engine::Color gradientColor = engine::Color::White();
    float curTime = -1.f;
    bool waitForLongJump = false;
    int curID = 0;

    void Start() override;
    void Update() override;
    void OnLongJump() { waitForLongJump = false; }
    void StartGeneration() { curTime = changeTime; }
    void ApplyPreset();

private:
    engine::Color _fromBackground, _toBackground, _fromGradient, _toGradient;
    float _transitionElapsed = -1.f;
};

// Removes its object once the camera has risen far enough above it.
class CameraDestroyer : public engine::Component {
public:
    float destroyDistance = 15.f;
    void Update() override;
};

} // namespace RollJumpGame
