#pragma once
// The target of the run: the scene model that fits the goose's rail and the knives' rail into the
// camera's view, the drag control along the goose's rail, the goose's walk, the umbrella's spin
// and end-of-wave flip, the ring zones that catch knives and score them, and the per-step arbiter
// that turns zone contacts into catches.

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/NameHash.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "services/AudioEvents.h"
#include "minigames/targethit/Knife.h"

#include <glm/glm.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace TargetHit {

class TargetZoneController;
class CollisionCoordinator;
class Flipping;

// The scene's model: rails and ring parts. One per scene.
class GameModel : public engine::Component {
public:
    static inline engine::Ref<GameModel> instance;

    engine::Ref<engine::Camera> _camera;
    float verticalFov = 60.f;
    glm::vec3 lookPoint{0.f};
    engine::Ref<engine::GameObject> _target;
    float rotatingVelocity = 180.f;
    float _railMargin = 0.f;
    int velocityBuffer = 4;
    float baseVelocity = 1.1f;
    glm::vec3 knivesOrigin{0.f};
    float knivesRailMargin = 1.f;

    void Awake() override;
    void OnDestroy() override;

    static GameModel* Instance() { return instance.Get(); }
    engine::Camera* Camera() const { return _camera.Get(); }
    float VerticalFov() const { return verticalFov; }
    engine::GameObject* Target() const { return _target.Get(); }
    const std::vector<engine::Ref<TargetZoneController>>& Parts() const { return _parts; }
    int ActiveParts() const { return _activeParts; }
    float RotatingVelocity() const { return rotatingVelocity; }
    float RailLength() const { return _railLength; }
    float FullRailLength() const { return _fullRailLength; }
    int VelocityBuffer() const { return velocityBuffer; }
    float BaseVelocity() const { return baseVelocity; }
    const glm::vec3& KnivesOrigin() const { return knivesOrigin; }
    float KnivesRailLength() const { return _knivesRailLength; }
    float MinTargetPos() const { return _cachedTarget.x - _railLength / 2.f; }
    float MaxTargetPos() const { return _cachedTarget.x + _railLength / 2.f; }
    float MinKnifeStartPos() const { return knivesOrigin.x - _knivesRailLength / 2.f; }
    float MaxKnifeStartPos() const { return knivesOrigin.x + _knivesRailLength / 2.f; }

    // The rails from the camera and the umbrella as they stand now, the ring parts and the
    // camera's turn toward the look point.
    void Measure();
    void RemovePart() { --_activeParts; }
    void SetEnabled(bool on) { Component::SetEnabled(on); }
    // Every ring part back: its visual and zone active, the visual at (0, its first height, 0).
    void ResetTubesAndColliders();

private:
    glm::vec3 _cachedTarget{0.f};
    std::vector<engine::Ref<TargetZoneController>> _parts;
    int _activeParts = 0;
    float _boom = 0.f;
    float _railLength = 0.f, _fullRailLength = 0.f;
    float _knivesRailLength = 0.f, _fullKnivesRailLength = 0.f;
};

} // namespace TargetHit

namespace Target {

// The drag control: slides the object it is on (the goose with its umbrella) along the goose's
// rail with the first finger's horizontal movement.
class Movement : public engine::Component {
public:
    bool drag = false;
    // Newest last; at most VelocityBuffer + 1 samples.
    std::vector<float> velocities;
    float averageVelocity = 0.f;
    float computedVelocityFactor = 0.f;
    glm::vec2 prevPointerPos{std::numeric_limits<float>::quiet_NaN()};

    void Awake() override;
    void Update() override;
    void SetEnabled(bool on) { Component::SetEnabled(on); }
    // One drag sample: the finger at (x, y) after dt seconds of scaled time.
    void Step(float x, float y, float dt);
    void EndDrag();
};

} // namespace Target

namespace TargetHit {

// The goose's walk animation and its shuffle sound, from the drag's average velocity.
class TargetHitContestantController : public engine::Component {
public:
    static constexpr int BlendId = int(engine::NameHash("Blend"));
    static constexpr int SpeedId = int(engine::NameHash("Speed"));

    engine::Ref<engine::Animator> _contestantAnimator;
    float _animThreshold = 0.01f;
    float _currentBlend = 0.f;
    float _blendModOut = 5.f;
    float _blendModBetween = 10.f;
    float _deltaThreshold = 0.2f;
    engine::Ref<Target::Movement> _movementScript;
    float _avgVel = 0.f;
    bool _isShuffle = false;
    bool _gameEnd = false;

    void Update() override;

private:
    // The shuffle's start and stop requests are the same each time: made once, posted again.
    std::shared_ptr<AudioEvent> _shuffleStart;
    std::shared_ptr<AudioStopEvent> _shuffleStop;
};

// One ring's settings.
struct TubeColliderSettings {
    int baseScore = 1;
    int starsCount = 0;
    // A ring whose settings carry a star effect is the star zone.
    engine::Ref<engine::ParticleSystem> starsVFX;
    std::vector<engine::Ref<engine::GameObject>> perfectsVFX;
};

// The umbrella's spin, and its flip after each wave that shakes the caught knives off.
class Flipping : public engine::Component {
public:
    static inline engine::Ref<Flipping> instance;
    static constexpr int FlipId = int(engine::NameHash("Flip"));

    engine::Ref<engine::Transform> rotateRoot;
    engine::Ref<engine::Animator> _umbrellaAnimator, _gooseAnimator;
    bool isFlipPreparing = false;
    bool isFlipping = false;
    std::shared_ptr<engine::AnimationClip> _flipClip;
    float _clipLength = 0.f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool IsFlipping() const { return isFlipping; }
    void PrepareForFlip()
    {
        isFlipPreparing = true;
        isFlipping = false;
    }
    void FlipReset() { isFlipping = false; }

private:
    enum class Stage { None, Honked, Falling, Settling };
    void StartFlip();
    Stage _stage = Stage::None;
    float _stageTime = 0.f;
};

// A ring part: catches knives that enter its trigger and scores them.
class TargetZoneController : public engine::Component, public engine::ICollisionHandler {
public:
    engine::Ref<engine::GameObject> renderPart;
    engine::Ref<engine::Transform> perfectSpawnPoint;
    TubeColliderSettings setting;
    float radius = 0.f;
    engine::Ref<CollisionCoordinator> owner;
    engine::Ref<Flipping> flipper;
    bool isBouncing = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

    float Radius() const { return radius; }
    engine::GameObject* RenderPart() const { return renderPart.Get(); }
    void SetRenderPart(engine::GameObject* part) { renderPart = part; }
    engine::Transform* PerfectSpawnPoint() const { return perfectSpawnPoint.Get(); }
    void SetPerfectSpawnPoint(engine::Transform* point) { perfectSpawnPoint = point; }
    const glm::vec3& InitialRenderPartPosition() const { return _initialRenderPartPosition; }

    // Half the x extent of the zone's mesh; again after the builder gives the collider its mesh.
    void MeasureRadius();
    // A knife was caught here at hitPos.
    void OnHit(const glm::vec3& hitPos, bool isRare);

    static constexpr float BounceTime = 0.3f;

private:
    glm::vec3 _initialRenderPartPosition{0.f};
    float _bounceTime = 0.f;
};

// On the umbrella: the zone contacts of a physics step, resolved at the next.
class CollisionCoordinator : public engine::Component {
public:
    struct CollidePair {
        engine::Ref<ThrowObjectController> initiator;
        engine::Ref<TargetZoneController> receiver;
    };
    std::vector<CollidePair> frameCollisions;

    void Awake() override { frameCollisions.reserve(16); }
    void FixedUpdate() override;
    void RegisterCollision(ThrowObjectController* initiator, TargetZoneController* receiver);
};

} // namespace TargetHit
