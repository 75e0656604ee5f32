#pragma once
// A knife from its throw to its end: spinning in flight, pulled by the magnet, caught by a ring,
// shaken off at a flip and stuck into the ground, or fallen past its kill height (a miss). The
// magnet draws flying knives onto the umbrella while the invulnerability booster runs.

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "services/SoundRegistry.h"

#include <glm/glm.hpp>

#include <vector>

namespace TargetHit {

class ThrowObjectController : public engine::Component, public engine::ICollisionHandler {
public:
    float verticalOffset = 0.f;
    glm::vec2 spinSpeed{360.f, 720.f};
    float killY = -10.f;
    engine::Ref<engine::GameObject> failVFX;
    engine::Ref<engine::GameObject> specialTrailVFX, baseTrailVFX;
    engine::Ref<engine::BoxCollider> hitCollider, fallCollider;
    engine::Ref<engine::Transform> fallPoint;
    SoundRegistryBind _soundKnifePierce, _soundKnifeWoosh;
    std::vector<SoundRegistryBind> _soundKnifePierces, _soundKnifeWooshes;
    SoundRegistryBind _soundKnifePierceSpecial, _soundKnifeWooshSpecial;
    SoundRegistryBind _soundKnifeMagnetAttract;
    // The layer a caught knife moves to, which meets neither the zones nor other knives, so that
    // the knives stuck in the umbrella cost the physics step nothing; -1 keeps its layer.
    int caughtLayer = -1;

    engine::Ref<engine::Transform> render;
    bool isTrigerred = false;
    bool isRare = false;
    float curSpeed = 0.f;
    bool isKilled = false;
    bool isFallen = false;
    bool isInTarget = false;
    float _pullForce = 0.f;
    engine::Ref<engine::Transform> _pullTransform;
    glm::vec3 _currentVelocity{0.f};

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

    bool IsInTarget() const { return isInTarget; }
    bool IsPulled() const { return _isPulled; }
    void SetIsPulled(bool pulled) { _isPulled = pulled; }
    engine::Rigidbody* Rb() const { return _rb.Get(); }
    void SetRb(engine::Rigidbody* rb) { _rb = rb; }

    static constexpr float KillDestroyDelay = 2.f;
    static constexpr float FallDestroyDelay = 1.5f;

private:
    void PulledStep(float dt);
    void MissBelowKillHeight();
    void StickInto(const engine::Collision& collision);

    engine::Ref<engine::Rigidbody> _rb;
    bool _isPulled = false;
};

// Draws flying knives onto itself; enabled only while the invulnerability booster runs.
class MagnetController : public engine::Component {
public:
    float _pullForce = 10.f;
    float _magnetRange = 50.f;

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
    bool IsShaking() const { return _time < _duration; }

private:
    glm::vec3 _rest{0.f}, _strength{0.f}, _direction{1.f, 0.f, 0.f};
    float _duration = 0.f, _time = 0.f, _nextTurn = 0.f, _randomness = 90.f;
    int _vibrato = 10;
};

// On the miss effect: its own animation ends it.
class FailVFXController : public engine::Component {
public:
    void OnComplete() { engine::Object::Destroy(GetGameObject(), 0.2f); }
};

} // namespace TargetHit
