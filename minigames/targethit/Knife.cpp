#include "minigames/targethit/Knife.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/targethit/KnifeWaves.h"
#include "minigames/targethit/TargetHitRun.h"
#include "minigames/targethit/TargetModel.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace TargetHit {

namespace {

constexpr float DegToRad = 3.14159265358979f / 180.f;

const SoundRegistryBind& Pick(const std::vector<SoundRegistryBind>& pool, const SoundRegistryBind& fallback)
{
    if (pool.empty()) return fallback;
    return pool[std::size_t(engine::Random::Range(0, int(pool.size())))];
}

void PlaySound(const SoundRegistryBind& bind, float volume)
{
    if (GameController* run = GameController::instance.Get()) run->PlaySoundEffect(bind, Audio::PlayModes::Single, volume, 1.f);
}

void SetLayerOfTree(engine::Transform* t, int layer)
{
    t->GetGameObject()->SetLayer(layer);
    for (int i = 0; i < t->ChildCount(); ++i) SetLayerOfTree(t->GetChild(i), layer);
}

void Show(const engine::Ref<engine::GameObject>& object, bool on)
{
    if (object) object->SetActive(on);
}

} // namespace

void ThrowObjectController::Awake() { _rb = GetComponent<engine::Rigidbody>(); }

void ThrowObjectController::Start()
{
    // A rare knife keeps the special pierce sound it was given at the throw.
    if (!isRare) {
        _soundKnifePierce = Pick(_soundKnifePierces, _soundKnifePierce);
        _soundKnifeWoosh = Pick(_soundKnifeWooshes, _soundKnifeWoosh);
    }
    if (auto* renderer = GetComponentInChildren<engine::MeshRenderer>(true)) render = renderer->GetTransform();
    curSpeed = engine::Random::Range(spinSpeed.x, spinSpeed.y);
    if (!isRare) Show(baseTrailVFX, true);
}

void ThrowObjectController::Update()
{
    const float dt = engine::Time::DeltaTime();
    if (!isInTarget && render) render->Rotate({0.f, curSpeed * dt, 0.f}, engine::Space::Self);
    if (_isPulled && !isInTarget) PulledStep(dt);
    if (GetTransform()->Position().y < killY && !isKilled && !isInTarget) MissBelowKillHeight();
}

void ThrowObjectController::MissBelowKillHeight()
{
    isKilled = true;
    engine::Object::Destroy(GetGameObject(), KillDestroyDelay);
    GameController* run = GameController::instance.Get();
    if (GameController::Run().isGameOver || (run && run->IsInvulnerable())) return;
    // Set before the part is lost, so that no other knife counts while the last one goes.
    if (GameModel* model = GameModel::Instance(); model && model->ActiveParts() <= 1)
        GameController::Run().isGameOver = true;
    if (engine::GameObject* effect = engine::Object::Instantiate(failVFX.Get(), GetTransform()->Position(),
                                                                 glm::quat(1.f, 0.f, 0.f, 0.f)))
        effect->SetActive(true);
    Haptics::Play(HapticType::Failure);
    if (engine::Camera* camera = engine::Camera::Main())
        if (auto* shake = camera->GetComponent<CameraShake>()) shake->Shake(0.5f, {1.1f, 1.1f, 0.f}, 10, 90.f);
    if (run) run->OnMiss();
}

void ThrowObjectController::SetRare()
{
    if (isRare) return;
    isRare = true;
    Show(baseTrailVFX, false);
    Show(specialTrailVFX, true);
    _soundKnifeWoosh = _soundKnifeWooshSpecial;
    _soundKnifePierce = _soundKnifePierceSpecial;
}

void ThrowObjectController::PlayThrowSFX() { PlaySound(_soundKnifeWoosh, 1.f); }

void ThrowObjectController::OnTargetZoneEnter(engine::Transform* parent)
{
    if (isTrigerred) return;
    isInTarget = true;
    if (_rb) _rb->SetIsKinematic(true);
    if (hitCollider) hitCollider->SetIsTrigger(true);
    isTrigerred = true;
    engine::Transform* t = GetTransform();
    t->SetPosition(t->Position() + glm::vec3(0.f, verticalOffset, 0.f));
    if (parent) t->SetParent(parent, true);
    if (caughtLayer >= 0) SetLayerOfTree(t, caughtLayer);
    if (!isRare) Show(baseTrailVFX, false);
    GameController* run = GameController::instance.Get();
    if (run && run->_audienceMaster) run->_audienceMaster->CheerBoost(isRare);
    PlaySound(_soundKnifePierce, 1.f);
}

void ThrowObjectController::OnFall()
{
    if (isKilled) return;
    isKilled = true;
    isFallen = true;
    if (fallCollider) fallCollider->SetIsTrigger(false);
    engine::Transform* t = GetTransform();
    if (_rb) {
        _rb->SetIsKinematic(false);
        _rb->AddForce(-60.f * t->Up(), engine::ForceMode::Impulse);
    }
    t->SetParent(nullptr, true);
    engine::Object::Destroy(GetGameObject(), FallDestroyDelay);
}

void ThrowObjectController::OnCollisionEnter(const engine::Collision& collision)
{
    if (isFallen) StickInto(collision);
}

void ThrowObjectController::StickInto(const engine::Collision& collision)
{
    isFallen = false;
    GameController* run = GameController::instance.Get();
    if (!run || run->maxFallenCount <= 0) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    --run->maxFallenCount;
    if (_rb) {
        _rb->SetIsKinematic(true);
        engine::Object::Destroy(_rb.Get());
    }
    if (fallCollider) {
        fallCollider->SetIsTrigger(true);
        fallCollider->GetGameObject()->SetActive(false);
    }
    if (hitCollider) hitCollider->GetGameObject()->SetActive(false);
    engine::Transform* t = GetTransform();
    glm::vec3 scale = t->LocalScale();
    scale.y = -scale.y;
    t->SetLocalScale(scale);
    if (fallPoint) {
        t->SetPosition(t->Position() + fallPoint->LocalPosition());
        t->SetPosition(t->Position() + (collision.GetContact(0).point - fallPoint->Position()));
    }
    t->SetEulerAngles({180.f, 0.f, 0.f});
    const float turn = engine::Random::Range(0.f, 360.f);
    const float tilt = engine::Random::Range(-25.f, 25.f);
    if (render) render->SetEulerAngles({tilt, turn, 0.f});
    if (collision.transform) t->SetParent(collision.transform, true);
    Show(specialTrailVFX, false);
    Show(baseTrailVFX, false);
    PlaySound(_soundKnifePierce, 1.f);
}

void ThrowObjectController::OnPauseContinueVelocityToggle(bool isResumed)
{
    engine::Rigidbody* body = _rb.Get();
    if (!body) return;
    if (isResumed) {
        body->SetUseGravity(true);
        body->SetVelocity(_currentVelocity);
        return;
    }
    body->SetUseGravity(false);
    const glm::vec3 v = body->Velocity();
    if (v != glm::vec3(0.f)) {
        _currentVelocity = v;
        body->SetVelocity(glm::vec3(0.f));
    }
}

void ThrowObjectController::OnPull(float pullForce, engine::Transform* magnetTransform)
{
    PlaySound(_soundKnifeMagnetAttract, 0.6f);
    if (_rb) _rb->SetVelocity(glm::vec3(0.f));
    _pullForce = pullForce;
    _isPulled = true;
    _pullTransform = magnetTransform;
}

void ThrowObjectController::PulledStep(float dt)
{
    engine::Transform* magnet = _pullTransform.Get();
    engine::Rigidbody* body = _rb.Get();
    if (!magnet || !body) return;
    const glm::vec3 target = magnet->Position();
    const glm::vec3 at = GetTransform()->Position();
    body->AddForce((target - at) * _pullForce * dt, engine::ForceMode::Impulse);
    if (at.y < target.y) {
        body->SetVelocity(glm::vec3(0.f));
        body->SetPosition(target);
    }
}

// ---- the magnet

void MagnetController::Update()
{
    ThrowController* throws = ThrowController::instance.Get();
    if (!throws) return;
    const glm::vec3 at = GetTransform()->Position();
    for (const auto& ref : throws->ThrowedList()) {
        ThrowObjectController* knife = ref.Get();
        if (!knife || knife->IsInTarget() || knife->IsPulled()) continue;
        const glm::vec3 p = knife->GetTransform()->Position();
        if (p.y <= at.y || glm::distance(p, at) > _magnetRange) continue;
        knife->OnPull(_pullForce, GetTransform());
    }
}

// ---- the camera shake

void CameraShake::Shake(float duration, const glm::vec3& strength, int vibrato, float randomness)
{
    if (!IsShaking()) _rest = GetTransform()->LocalPosition();
    _duration = duration;
    _time = 0.f;
    _nextTurn = 0.f;
    _strength = strength;
    _vibrato = vibrato > 0 ? vibrato : 1;
    _randomness = randomness;
}

void CameraShake::LateUpdate()
{
    if (!IsShaking()) return;
    _time += engine::Time::DeltaTime();
    engine::Transform* t = GetTransform();
    if (!IsShaking()) {
        t->SetLocalPosition(_rest);
        return;
    }
    if (_time >= _nextTurn) {
        // The next direction turns from the last by up to `randomness` degrees, and back.
        const float turn = engine::Random::Range(-_randomness, _randomness) * DegToRad;
        _direction = glm::vec3(-_direction.x * std::cos(turn) + _direction.y * std::sin(turn),
                               -_direction.x * std::sin(turn) - _direction.y * std::cos(turn), 0.f);
        if (glm::dot(_direction, _direction) < 1e-6f) _direction = {1.f, 0.f, 0.f};
        _direction = glm::normalize(_direction);
        _nextTurn += 1.f / float(_vibrato);
    }
    const float fade = 1.f - _time / _duration;
    t->SetLocalPosition(_rest + _direction * _strength * fade);
}

} // namespace TargetHit
