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

// Returns a reference into the pool, or the fallback itself when the pool is empty. The index
// relies on the integer Range leaving out its upper bound, since size() is one past the last
// entry.
const SoundRegistryBind& Pick(const std::vector<SoundRegistryBind>& pool, const SoundRegistryBind& fallback)
{
    if (pool.empty()) return fallback;
    return pool[std::size_t(engine::Random::Range(0, int(pool.size())))];
}

// Does nothing when no GameController exists, so callers need no check of their own.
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

void ThrowObjectController::Awake()
{
    data.rb = GetComponent<engine::Rigidbody>();
}

void ThrowObjectController::Start()
{
    // A rare knife keeps the special pierce sound it was given at the throw.
    if (!run_.isRare) {
        data.soundKnifePierce = Pick(data.soundKnifePierces, data.soundKnifePierce);
        data.soundKnifeWoosh = Pick(data.soundKnifeWooshes, data.soundKnifeWoosh);
    }
    if (auto* renderer = GetComponentInChildren<engine::MeshRenderer>(true)) run_.render = renderer->GetTransform();
    run_.curSpeed = engine::Random::Range(data.spinSpeed.x, data.spinSpeed.y);
    if (!run_.isRare) Show(data.baseTrailVFX, true);
}

void ThrowObjectController::Update()
{
    const float dt = engine::Time::DeltaTime();
    if (!run_.isInTarget && run_.render) run_.render->Rotate({0.f, run_.curSpeed * dt, 0.f}, engine::Space::Self);
    if (run_.isPulled && !run_.isInTarget) PulledStep(dt);
    if (GetTransform()->Position().y < data.killY && !run_.isKilled && !run_.isInTarget) MissBelowKillHeight();
}

void ThrowObjectController::MissBelowKillHeight()
{
    run_.isKilled = true;
    engine::Object::Destroy(GetGameObject(), KillDestroyDelay);
    GameController* run = GameController::instance.Get();
    if (GameController::Shared().isGameOver || (run && run->IsInvulnerable())) return;
    // Set before the part is lost, so that no other knife counts while the last one goes.
    if (GameModel* model = GameModel::Instance(); model && model->ActiveParts() <= 1)
        GameController::Shared().isGameOver = true;
    if (engine::GameObject* effect =
            engine::Object::Instantiate(data.failVFX.Get(), GetTransform()->Position(), glm::quat(1.f, 0.f, 0.f, 0.f)))
        effect->SetActive(true);
    Haptics::Play(HapticType::Failure);
    if (engine::Camera* camera = engine::Camera::Main())
        if (auto* shake = camera->GetComponent<CameraShake>()) shake->Shake(0.5f, {1.1f, 1.1f, 0.f}, 10, 90.f);
    if (run) run->OnMiss();
}

void ThrowObjectController::SetRare()
{
    if (run_.isRare) return;
    run_.isRare = true;
    Show(data.baseTrailVFX, false);
    Show(data.specialTrailVFX, true);
    data.soundKnifeWoosh = data.soundKnifeWooshSpecial;
    data.soundKnifePierce = data.soundKnifePierceSpecial;
}

void ThrowObjectController::PlayThrowSFX()
{
    PlaySound(data.soundKnifeWoosh, 1.f);
}

void ThrowObjectController::OnTargetZoneEnter(engine::Transform* parent)
{
    if (run_.isTrigerred) return;
    run_.isInTarget = true;
    if (data.rb) data.rb->SetIsKinematic(true);
    if (data.hitCollider) data.hitCollider->SetIsTrigger(true);
    run_.isTrigerred = true;
    engine::Transform* t = GetTransform();
    t->SetPosition(t->Position() + glm::vec3(0.f, data.verticalOffset, 0.f));
    if (parent) t->SetParent(parent, true);
    if (data.caughtLayer >= 0) SetLayerOfTree(t, data.caughtLayer);
    if (!run_.isRare) Show(data.baseTrailVFX, false);
    GameController* run = GameController::instance.Get();
    if (run && run->data.audienceMaster) run->data.audienceMaster->CheerBoost(run_.isRare);
    PlaySound(data.soundKnifePierce, 1.f);
}

void ThrowObjectController::OnFall()
{
    if (run_.isKilled) return;
    run_.isKilled = true;
    run_.isFallen = true;
    if (data.fallCollider) data.fallCollider->SetIsTrigger(false);
    engine::Transform* t = GetTransform();
    if (data.rb) {
        data.rb->SetIsKinematic(false);
        data.rb->AddForce(-60.f * t->Up(), engine::ForceMode::Impulse);
    }
    t->SetParent(nullptr, true);
    engine::Object::Destroy(GetGameObject(), FallDestroyDelay);
}

void ThrowObjectController::OnCollisionEnter(const engine::Collision& collision)
{
    if (run_.isFallen) StickInto(collision);
}

void ThrowObjectController::StickInto(const engine::Collision& collision)
{
    run_.isFallen = false;
    GameController* run = GameController::instance.Get();
    if (!run || run->data.maxFallenCount <= 0) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    --run->data.maxFallenCount;
    if (data.rb) {
        data.rb->SetIsKinematic(true);
        engine::Object::Destroy(data.rb.Get());
    }
    if (data.fallCollider) {
        data.fallCollider->SetIsTrigger(true);
        data.fallCollider->GetGameObject()->SetActive(false);
    }
    if (data.hitCollider) data.hitCollider->GetGameObject()->SetActive(false);
    engine::Transform* t = GetTransform();
    glm::vec3 scale = t->LocalScale();
    scale.y = -scale.y;
    t->SetLocalScale(scale);
    if (data.fallPoint) {
        t->SetPosition(t->Position() + data.fallPoint->LocalPosition());
        t->SetPosition(t->Position() + (collision.GetContact(0).point - data.fallPoint->Position()));
    }
    t->SetEulerAngles({180.f, 0.f, 0.f});
    const float turn = engine::Random::Range(0.f, 360.f);
    const float tilt = engine::Random::Range(-25.f, 25.f);
    if (run_.render) run_.render->SetEulerAngles({tilt, turn, 0.f});
    if (collision.transform) t->SetParent(collision.transform, true);
    Show(data.specialTrailVFX, false);
    Show(data.baseTrailVFX, false);
    PlaySound(data.soundKnifePierce, 1.f);
}

void ThrowObjectController::OnPauseContinueVelocityToggle(bool isResumed)
{
    engine::Rigidbody* body = data.rb.Get();
    if (!body) return;
    if (isResumed) {
        body->SetUseGravity(true);
        body->SetVelocity(run_.currentVelocity);
        return;
    }
    body->SetUseGravity(false);
    const glm::vec3 v = body->Velocity();
    if (v != glm::vec3(0.f)) {
        run_.currentVelocity = v;
        body->SetVelocity(glm::vec3(0.f));
    }
}

void ThrowObjectController::OnPull(float pullForce, engine::Transform* magnetTransform)
{
    PlaySound(data.soundKnifeMagnetAttract, 0.6f);
    if (data.rb) data.rb->SetVelocity(glm::vec3(0.f));
    run_.pullForce = pullForce;
    run_.isPulled = true;
    run_.pullTransform = magnetTransform;
}

void ThrowObjectController::PulledStep(float dt)
{
    engine::Transform* magnet = run_.pullTransform.Get();
    engine::Rigidbody* body = data.rb.Get();
    if (!magnet || !body) return;
    const glm::vec3 target = magnet->Position();
    const glm::vec3 at = GetTransform()->Position();
    body->AddForce((target - at) * run_.pullForce * dt, engine::ForceMode::Impulse);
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
        if (p.y <= at.y || glm::distance(p, at) > data.magnetRange) continue;
        knife->OnPull(data.pullForce, GetTransform());
    }
}

// ---- the camera shake

void CameraShake::Shake(float duration, const glm::vec3& strength, int vibrato, float randomness)
{
    if (!IsShaking()) run_.rest = GetTransform()->LocalPosition();
    run_.duration = duration;
    run_.time = 0.f;
    run_.nextTurn = 0.f;
    run_.strength = strength;
    run_.vibrato = vibrato > 0 ? vibrato : 1;
    run_.randomness = randomness;
}

void CameraShake::LateUpdate()
{
    if (!IsShaking()) return;
    run_.time += engine::Time::DeltaTime();
    engine::Transform* t = GetTransform();
    if (!IsShaking()) {
        t->SetLocalPosition(run_.rest);
        return;
    }
    if (run_.time >= run_.nextTurn) {
        // The next direction turns from the last by up to `randomness` degrees, and back.
        const float turn = engine::Random::Range(-run_.randomness, run_.randomness) * DegToRad;
        run_.direction = glm::vec3(-run_.direction.x * std::cos(turn) + run_.direction.y * std::sin(turn),
                                   -run_.direction.x * std::sin(turn) - run_.direction.y * std::cos(turn), 0.f);
        if (glm::dot(run_.direction, run_.direction) < 1e-6f) run_.direction = {1.f, 0.f, 0.f};
        run_.direction = glm::normalize(run_.direction);
        run_.nextTurn += 1.f / float(run_.vibrato);
    }
    const float fade = 1.f - run_.time / run_.duration;
    t->SetLocalPosition(run_.rest + run_.direction * run_.strength * fade);
}

} // namespace TargetHit
