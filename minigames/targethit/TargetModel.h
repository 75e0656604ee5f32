#pragma once
// The target of the run: the scene model that fits the goose's rail and the knives' rail into the
// camera's view, the drag control along the goose's rail, the goose's walk, the umbrella's spin
// and end-of-wave flip, the ring zones that catch knives and score them, and the per-step arbiter
// that turns zone contacts into catches.

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/NameHash.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "minigames/framework/SettingsFile.h"
#include "minigames/targethit/Knife.h"
#include "services/AudioEvents.h"

#include <glm/glm.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

namespace TargetHit {

class TargetZoneController;
class CollisionCoordinator;
class Flipping;

// The scene's model: rails and ring parts. One per scene.
class GameModel : public engine::Component {
public:
    static inline engine::Ref<GameModel> instance;

    struct Data {
        engine::Ref<engine::Camera> camera;
        float verticalFov = 60.f;
        glm::vec3 lookPoint{0.f};
        engine::Ref<engine::GameObject> target;
        float rotatingVelocity = 180.f;
        float railMargin = 0.f;
        int velocityBuffer = 4;
        float baseVelocity = 1.1f;
        glm::vec3 knivesOrigin{0.f};
        float knivesRailMargin = 1.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("verticalFov", &Data::verticalFov), JsonMember("lookPoint", &Data::lookPoint),
                JsonMember("rotatingVelocity", &Data::rotatingVelocity), JsonMember("railMargin", &Data::railMargin),
                JsonMember("velocityBuffer", &Data::velocityBuffer), JsonMember("baseVelocity", &Data::baseVelocity),
                JsonMember("knivesOrigin", &Data::knivesOrigin),
                JsonMember("knivesRailMargin", &Data::knivesRailMargin));
        }
    };
    Data data;

    void Awake() override;
    void OnDestroy() override;

    static GameModel* Instance() { return instance.Get(); }
    engine::Camera* Camera() const { return data.camera.Get(); }
    float VerticalFov() const { return data.verticalFov; }
    engine::GameObject* Target() const { return data.target.Get(); }
    const std::vector<engine::Ref<TargetZoneController>>& Parts() const { return run_.parts; }
    int ActiveParts() const { return run_.activeParts; }
    float RotatingVelocity() const { return data.rotatingVelocity; }
    float RailLength() const { return run_.railLength; }
    float FullRailLength() const { return run_.fullRailLength; }
    int VelocityBuffer() const { return data.velocityBuffer; }
    float BaseVelocity() const { return data.baseVelocity; }
    const glm::vec3& KnivesOrigin() const { return data.knivesOrigin; }
    float KnivesRailLength() const { return run_.knivesRailLength; }
    float MinTargetPos() const { return run_.cachedTarget.x - run_.railLength / 2.f; }
    float MaxTargetPos() const { return run_.cachedTarget.x + run_.railLength / 2.f; }
    float MinKnifeStartPos() const { return data.knivesOrigin.x - run_.knivesRailLength / 2.f; }
    float MaxKnifeStartPos() const { return data.knivesOrigin.x + run_.knivesRailLength / 2.f; }

    // The rails from the camera and the umbrella as they stand now, the ring parts and the
    // camera's turn toward the look point.
    void Measure();
    void RemovePart() { --run_.activeParts; }
    void SetEnabled(bool on) { Component::SetEnabled(on); }
    // Every ring part back: its visual and zone active, the visual at (0, its first height, 0).
    void ResetTubesAndColliders();

private:
    struct Run {
        glm::vec3 cachedTarget{0.f};
        std::vector<engine::Ref<TargetZoneController>> parts;
        int activeParts = 0;
        float boom = 0.f;
        float railLength = 0.f, fullRailLength = 0.f;
        float knivesRailLength = 0.f, fullKnivesRailLength = 0.f;
    };
    engine::Fresh<Run> run_;
};

} // namespace TargetHit

namespace Target {

// The drag control: slides the object it is on (the goose with its umbrella) along the goose's
// rail with the first finger's horizontal movement.
class Movement : public engine::Component {
public:
    void Awake() override;
    void Update() override;
    void SetEnabled(bool on) { Component::SetEnabled(on); }
    // A finger down at `at`: the drag's first sample is taken from there.
    void BeginDrag(glm::vec2 at);
    // One drag sample: the finger at (x, y) after dt seconds of scaled time.
    void Step(float x, float y, float dt);
    void EndDrag();

    bool IsDragging() const { return run_.drag; }
    float AverageVelocity() const { return run_.averageVelocity; }

private:
    struct Run {
        bool drag = false;
        // Newest last; at most VelocityBuffer + 1 samples.
        std::vector<float> velocities;
        float averageVelocity = 0.f;
        float computedVelocityFactor = 0.f;
        glm::vec2 prevPointerPos{std::numeric_limits<float>::quiet_NaN()};
    };
    engine::Fresh<Run> run_;
};

} // namespace Target

namespace TargetHit {

// The goose's walk animation and its shuffle sound, from the drag's average velocity.
class TargetHitContestantController : public engine::Component {
public:
    static constexpr int BlendId = int(engine::NameHash("Blend"));
    static constexpr int SpeedId = int(engine::NameHash("Speed"));

    struct Data {
        engine::Ref<engine::Animator> contestantAnimator;
        float animThreshold = 0.01f;
        float blendModOut = 5.f;
        float blendModBetween = 10.f;
        float deltaThreshold = 0.2f;
        engine::Ref<Target::Movement> movementScript;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("animThreshold", &Data::animThreshold),
                                   JsonMember("blendModOut", &Data::blendModOut),
                                   JsonMember("blendModBetween", &Data::blendModBetween),
                                   JsonMember("deltaThreshold", &Data::deltaThreshold));
        }
    };
    Data data;

    void Update() override;
    // At the end of play the goose stops walking and its shuffle sound stops.
    void SetGameEnd(bool ended) { run_.gameEnd = ended; }
    float CurrentBlend() const { return run_.currentBlend; }
    bool IsShuffling() const { return run_.isShuffle; }

private:
    struct Run {
        float currentBlend = 0.f;
        float avgVel = 0.f;
        bool isShuffle = false;
        bool gameEnd = false;
        // The shuffle's start and stop requests are the same each time: made once, posted again.
        std::shared_ptr<AudioEvent> shuffleStart;
        std::shared_ptr<AudioStopEvent> shuffleStop;
    };
    engine::Fresh<Run> run_;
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

    // Scene pieces only: nothing here is read from a file.
    struct Data {
        engine::Ref<engine::Transform> rotateRoot;
        engine::Ref<engine::Animator> umbrellaAnimator, gooseAnimator;
        std::shared_ptr<engine::AnimationClip> flipClip;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool IsFlipping() const { return run_.isFlipping; }
    // Waiting for the knives in flight to land before it flips.
    bool IsFlipPreparing() const { return run_.isFlipPreparing; }
    void PrepareForFlip()
    {
        run_.isFlipPreparing = true;
        run_.isFlipping = false;
    }
    void FlipReset() { run_.isFlipping = false; }

private:
    enum class Stage { None, Honked, Falling, Settling };
    void StartFlip();
    struct Run {
        bool isFlipPreparing = false;
        bool isFlipping = false;
        float clipLength = 0.f;
        Stage stage = Stage::None;
        float stageTime = 0.f;
    };
    engine::Fresh<Run> run_;
};

// A ring part: catches knives that enter its trigger and scores them.
class TargetZoneController : public engine::Component, public engine::ICollisionHandler {
public:
    struct Data {
        engine::Ref<engine::GameObject> renderPart;
        engine::Ref<engine::Transform> perfectSpawnPoint;
        TubeColliderSettings setting;
        // Measured from the zone's mesh (MeasureRadius); a copy keeps it until it measures again.
        float radius = 0.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("radius", &Data::radius));
        }
    };
    Data data;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

    float Radius() const { return data.radius; }
    engine::GameObject* RenderPart() const { return data.renderPart.Get(); }
    void SetRenderPart(engine::GameObject* part) { data.renderPart = part; }
    engine::Transform* PerfectSpawnPoint() const { return data.perfectSpawnPoint.Get(); }
    void SetPerfectSpawnPoint(engine::Transform* point) { data.perfectSpawnPoint = point; }
    const glm::vec3& InitialRenderPartPosition() const { return run_.initialRenderPartPosition; }
    // The coordinator above it that resolves its catches, found at Awake.
    CollisionCoordinator* Owner() const { return run_.owner.Get(); }
    bool IsBouncing() const { return run_.isBouncing; }

    // Half the x extent of the zone's mesh; again after the builder gives the collider its mesh.
    void MeasureRadius();
    // A knife was caught here at hitPos.
    void OnHit(const glm::vec3& hitPos, bool isRare);

    static constexpr float BounceTime = 0.3f;

private:
    struct Run {
        engine::Ref<CollisionCoordinator> owner;
        engine::Ref<Flipping> flipper;
        bool isBouncing = false;
        glm::vec3 initialRenderPartPosition{0.f};
        float bounceTime = 0.f;
    };
    engine::Fresh<Run> run_;
};

// On the umbrella: the zone contacts of a physics step, resolved at the next.
class CollisionCoordinator : public engine::Component {
public:
    struct CollidePair {
        engine::Ref<ThrowObjectController> initiator;
        engine::Ref<TargetZoneController> receiver;
    };
    void Awake() override { run_.frameCollisions.reserve(16); }
    void FixedUpdate() override;
    void RegisterCollision(ThrowObjectController* initiator, TargetZoneController* receiver);
    // The contacts of the last step, waiting for the next.
    const std::vector<CollidePair>& FrameCollisions() const { return run_.frameCollisions; }

private:
    struct Run {
        std::vector<CollidePair> frameCollisions;
    };
    engine::Fresh<Run> run_;
};

} // namespace TargetHit
