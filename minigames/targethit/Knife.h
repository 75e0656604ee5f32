#pragma once
// A knife from its throw to its end: spinning in flight, pulled by the magnet, caught by a ring,
// shaken off at a flip and stuck into the ground, or fallen past its kill height (a miss). The
// magnet draws flying knives onto the umbrella while the invulnerability booster runs.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "minigames/framework/SettingsFile.h"
#include "services/SoundRegistry.h"

#include <glm/glm.hpp>

#include <tuple>
#include <vector>

namespace TargetHit {

class ThrowObjectController : public engine::Component, public engine::ICollisionHandler {
public:
    struct Data {
        // Given by the throw that launches the copy.
        float verticalOffset = 0.f;
        glm::vec2 spinSpeed{360.f, 720.f};
        float killY = -10.f;
        engine::Ref<engine::GameObject> failVFX;
        engine::Ref<engine::GameObject> specialTrailVFX, baseTrailVFX;
        engine::Ref<engine::BoxCollider> hitCollider, fallCollider;
        engine::Ref<engine::Transform> fallPoint;
        // The pierce and woosh in use: drawn from the lists at Start, or the special ones of a
        // rare knife.
        SoundRegistryBind soundKnifePierce, soundKnifeWoosh;
        std::vector<SoundRegistryBind> soundKnifePierces, soundKnifeWooshes;
        SoundRegistryBind soundKnifePierceSpecial, soundKnifeWooshSpecial;
        SoundRegistryBind soundKnifeMagnetAttract;
        // The layer a caught knife moves to, which meets neither the zones nor other knives, so
        // that the knives stuck in the umbrella cost the physics step nothing; -1 keeps its layer.
        int caughtLayer = -1;
        // The object's own body, found at Awake when the builder leaves it empty.
        engine::Ref<engine::Rigidbody> rb;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("verticalOffset", &Data::verticalOffset),
                                   JsonMember("spinSpeed", &Data::spinSpeed), JsonMember("killY", &Data::killY),
                                   JsonMember("caughtLayer", &Data::caughtLayer));
        }
    };
    Data data;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void SetRare();
    void PlayThrowSFX();
    void OnTargetZoneEnter(engine::Transform* parent);
    void OnFall();
    void OnPauseContinueVelocityToggle(bool isResumed);
    void OnPull(float pullForce, engine::Transform* magnetTransform);

    bool IsInTarget() const { return run_.isInTarget; }
    bool IsPulled() const { return run_.isPulled; }
    void SetIsPulled(bool pulled) { run_.isPulled = pulled; }
    // Caught by a zone (and not shaken off yet).
    bool IsTriggered() const { return run_.isTrigerred; }
    bool IsRare() const { return run_.isRare; }
    bool IsKilled() const { return run_.isKilled; }
    bool IsFallen() const { return run_.isFallen; }
    // The velocity a pause took away, given back on resuming.
    const glm::vec3& PausedVelocity() const { return run_.currentVelocity; }
    engine::Rigidbody* Rb() const { return data.rb.Get(); }
    void SetRb(engine::Rigidbody* rb) { data.rb = rb; }

    static constexpr float KillDestroyDelay = 2.f;
    static constexpr float FallDestroyDelay = 1.5f;

private:
    void PulledStep(float dt);
    void MissBelowKillHeight();
    void StickInto(const engine::Collision& collision);

    struct Run {
        // The look that spins, found at Start.
        engine::Ref<engine::Transform> render;
        bool isTrigerred = false;
        bool isRare = false;
        float curSpeed = 0.f;
        bool isKilled = false;
        bool isFallen = false;
        bool isInTarget = false;
        float pullForce = 0.f;
        engine::Ref<engine::Transform> pullTransform;
        glm::vec3 currentVelocity{0.f};
        bool isPulled = false;
    };
    engine::Fresh<Run> run_;
};

// Draws flying knives onto itself; enabled only while the invulnerability booster runs.
class MagnetController : public engine::Component {
public:
    struct Data {
        float pullForce = 10.f;
        float magnetRange = 50.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("pullForce", &Data::pullForce),
                                   JsonMember("magnetRange", &Data::magnetRange));
        }
    };
    Data data;

    void Awake() override { SetEnabled(false); }
    void Update() override;
    void SetActive(bool isOn) { SetEnabled(isOn); }
};

// On the main camera: a shake that fades out, around the camera's place when it began.
class CameraShake : public engine::Component {
public:
    // `randomness` in degrees: how far each new direction may turn from the last.
    void Shake(float duration, const glm::vec3& strength, int vibrato, float randomness);
    void LateUpdate() override;
    bool IsShaking() const { return run_.time < run_.duration; }

private:
    struct Run {
        glm::vec3 rest{0.f}, strength{0.f}, direction{1.f, 0.f, 0.f};
        float duration = 0.f, time = 0.f, nextTurn = 0.f, randomness = 90.f;
        int vibrato = 10;
    };
    engine::Fresh<Run> run_;
};

// On the miss effect: its own animation ends it.
class FailVFXController : public engine::Component {
public:
    void OnComplete() { engine::Object::Destroy(GetGameObject(), 0.2f); }
};

} // namespace TargetHit
