#include "minigames/citysmash/PlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "frame/Easing.h"
#include "minigames/citysmash/GameManager.h"
#include "minigames/citysmash/LevelManager.h"
#include "minigames/framework/MinigameManager.h"

#include <cmath>
#include <limits>

namespace CitySmash {

namespace {
// Buildings at this distance or farther are not picked as a homing target.
constexpr float HomingRange = 100.f;
// Compared with the dot product of flight direction and wall normal: below 0.2 the firework leaves
// within about 11.5 degrees of the wall.
constexpr float GrazingDot = 0.2f;
// Seconds between a burst and the removal of the firework.
constexpr float BurstRemoveDelay = 1.f;
// Used twice after a victory, before the new level is built and again before the player sets off,
// so about 2 s in all.
constexpr float CelebrationSeconds = 1.f;

glm::vec3 Flat(const glm::vec3& v) { return {v.x, 0.f, v.z}; }
float LengthSquared(const glm::vec3& v) { return glm::dot(v, v); }

// Turns `v` by `degrees` about the world vertical (positive turns +z towards +x).
glm::vec3 TurnAboutVertical(const glm::vec3& v, float degrees)
{
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    // Length and height stay the same: (0, 0, 10) turned by 90 degrees becomes (10, 0, 0).
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}
} // namespace

// ---- PoseTween

void PoseTween::Advance(engine::Transform& transform, float dt)
{
    if (!Running()) return;
    elapsed += dt;
    // A duration of 0 goes straight to the end pose in one frame.
    const float t = duration > 0.f ? std::min(1.f, elapsed / duration) : 1.f;
    const float eased = QZR::Easing::EaseInOut(t, QZR::EasingType::Sine);
    if (position) transform.SetPosition(glm::mix(fromPosition, toPosition, eased));
    if (rotation) {
        // The short way round each axis.
        glm::vec3 delta = toAngles - fromAngles;
        // The remainder lies between -180 and 180. From 350 to 10 degrees the difference of -340
        // becomes 20, so the turn passes through 360 instead of going back almost a full circle.
        for (int i = 0; i < 3; ++i) delta[i] = std::remainder(delta[i], 360.f);
        transform.SetEulerAngles(fromAngles + delta * eased);
    }
    // Dropping both flags after the end pose is written leaves the transform free for others to
    // set.
    if (t >= 1.f) position = rotation = false;
}

// ---- PlayerController

const int PlayerController::IsShootingId = engine::Animator::StringToHash("isShooting");
const int PlayerController::GameOverId = engine::Animator::StringToHash("GameOver");
const int PlayerController::HitId = engine::Animator::StringToHash("Hit");
const int PlayerController::RoundCompleteId = engine::Animator::StringToHash("roundComplete");
const int PlayerController::ShootSpeedId = engine::Animator::StringToHash("shootSpeed");

void PlayerController::Awake() { Instance = this; }

void PlayerController::StoreMinigameManagerReference(Minigames::Framework::MinigameManager* manager)
{
    run_.minigameManager = manager;
}

void PlayerController::Start()
{
    engine::Transform* t = GetTransform();
    run_.playerStartingYPos = t->Position().y;
    run_.playerStartingXAngle = t->EulerAngles().x;
    run_.spawnPos = data.spawnPosObject ? data.spawnPosObject->GetTransform()->Position() : t->Position();
    if (data.animClipShootLength > 0.f && data.shootSpeed > 0.f) {
        data.settings.ballSpawnDelay = data.animClipShootLength / data.shootSpeed;
        for (engine::Animator* a : {data.gooseAnimator.Get(), data.bazookaAnimator.Get()})
            if (a) a->SetFloat(ShootSpeedId, data.shootSpeed);
    }
    run_.gameManager = GameManager::Instance;
}

void PlayerController::Update()
{
    run_.tween.Advance(*GetTransform(), engine::Time::DeltaTime());
}

void PlayerController::SetBoth(int id, bool value)
{
    for (engine::Animator* a : {data.gooseAnimator.Get(), data.bazookaAnimator.Get()})
        if (a) a->SetBool(id, value);
}

void PlayerController::TriggerBoth(int id)
{
    for (engine::Animator* a : {data.gooseAnimator.Get(), data.bazookaAnimator.Get()})
        if (a) a->SetTrigger(id);
}

void PlayerController::OnScreenPressed()
{
    run_.isPressing = true;
    if (!run_.spawnBallsCorr.IsRunning()) run_.spawnBallsCorr = StartCoroutine(SpawnBalls());
}

void PlayerController::OnScreenReleased()
{
    run_.isPressing = false;
    SetBoth(IsShootingId, false);
    run_.spawnBallsCorr.Stop();
    run_.spawnBallsCorr = {};
    BallBehaviour* last = run_.lastBall.Get();
    if (last && last->Exists())
        if (engine::Rigidbody* rb = last->Rb()) rb->SetVelocity(rb->Velocity() * data.settings.lastBallSpeedIncrease);
}

void PlayerController::FireOne()
{
    SimpleTemplatesPool* pool = data.ballPrefab.Get();
    PoolableObject* spawned = pool ? pool->SpawnObject(run_.spawnPos, true) : nullptr;
    auto* ball = dynamic_cast<BallBehaviour*>(spawned);
    if (!ball) return;
    ball->GetTransform()->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    ++run_.fired;
    if (GameManager* run = run_.gameManager.Get()) run->PlaySoundEffect(run->gameData.soundFireworkShot);
    run_.lastBall = ball;
    const engine::Transform* launcher = data.bazookaAnimator ? data.bazookaAnimator->GetTransform() : GetTransform();
    if (engine::Rigidbody* rb = ball->Rb())
        rb->AddForce(launcher->Forward() * data.settings.ballImpulse, engine::ForceMode::Impulse);
}

engine::Routine PlayerController::SpawnBalls()
{
    while (run_.isPressing) {
        if (run_.canSpawnBalls) {
            SetBoth(IsShootingId, true);
            FireOne();
            co_await engine::WaitForSeconds(data.settings.ballSpawnDelay);
        } else {
            co_await engine::WaitForNextFrame{};
        }
    }
    run_.spawnBallsCorr = {};
}

void PlayerController::ActivatePlayer(bool isDeactiveBooster)
{
    run_.canSpawnBalls = true;
    if (isDeactiveBooster && run_.minigameManager) run_.minigameManager->ToggleIsBoosterInteractable(true);
}

void PlayerController::DeactivatePlayer(bool isDeactiveBooster)
{
    if (isDeactiveBooster && run_.minigameManager) run_.minigameManager->ToggleIsBoosterInteractable(false);
    run_.canSpawnBalls = false;
    OnScreenReleased();
}

void PlayerController::Damaged()
{
    if (run_.minigameManager && run_.minigameManager->IsInvulnerabilityActive().Value()) return;
    TriggerBoth(HitId);
}

void PlayerController::GameOverAnim() { SetBoth(GameOverId, true); }

void PlayerController::ResetPlayer()
{
    SetBoth(GameOverId, false);
    run_.tween = {};
    engine::Transform* t = GetTransform();
    t->SetPosition({data.settings.shootingPosition.x, run_.playerStartingYPos, data.settings.shootingPosition.z});
    t->SetEulerAngles({run_.playerStartingXAngle, data.settings.shootingAngle.y, t->EulerAngles().z});
}

void PlayerController::MovePlayer() { StartApproach(); }

void PlayerController::StartApproach() { StartCoroutine(MovePlayerCorr()); }

engine::Routine PlayerController::MovePlayerCorr()
{
    engine::Transform* t = GetTransform();
    run_.tween = PoseTween{t->Position(),
                           data.settings.shootingPosition,
                           t->EulerAngles(),
                           data.settings.shootingAngle,
                           data.settings.platformChangeTime,
                           0.f,
                           true,
                           true};
    if (LevelManager* level = LevelManager::Instance.Get()) level->ActivatePlatform();
    co_await engine::WaitForSeconds(data.settings.gooseAppearDelay);
    if (GooseController* goose = GooseController::Instance.Get()) goose->ResetGoose();
    co_await engine::WaitForSeconds(data.settings.gooseAppearTime);
    run_.canSpawnBalls = true;
    if (run_.minigameManager) run_.minigameManager->ToggleIsBoosterInteractable(true);
}

void PlayerController::MovePlayerUp(bool isVictory)
{
    engine::Transform* t = GetTransform();
    const glm::vec3 at = t->Position();
    const glm::vec3 angles = t->EulerAngles();
    run_.tween =
        PoseTween{at,  at,    angles, {run_.playerStartingXAngle, angles.y, angles.z}, data.settings.platformChangeTime,
                  0.f, false, true};
    if (isVictory) {
        TriggerBoth(RoundCompleteId);
        engine::Ref<PlayerController> self(this);
        StartCoroutine(OnDelayDueToTimescale(CelebrationSeconds, [self] {
            if (self) self->OnNextLevel();
        }));
    } else {
        run_.tween.toPosition = {at.x, run_.playerStartingYPos, at.z};
        run_.tween.position = true;
    }
}

void PlayerController::OnNextLevel()
{
    if (LevelManager* level = LevelManager::Instance.Get()) {
        // Shuffling has to come first, since GenerateElements picks presets by their place in the
        // lists.
        level->ShuffleArrays();
        level->GenerateElements();
    }
    engine::Ref<PlayerController> self(this);
    StartCoroutine(OnDelayDueToTimescale(CelebrationSeconds, [self] {
        if (self) self->MovePlayer();
    }));
}

// Counts down by frame time and then calls onComplete once. A duration of 0 or less calls it
// without waiting a frame.
engine::Routine PlayerController::OnDelayDueToTimescale(float duration, std::function<void()> onComplete)
{
    while (duration > 0.f) {
        co_await engine::WaitForNextFrame{};
        duration -= engine::Time::DeltaTime();
    }
    if (onComplete) onComplete();
}

// ---- LauncherSway

void LauncherSway::Update()
{
    if (data.period <= 0.f) return;
    run_.time = std::fmod(run_.time + engine::Time::DeltaTime(), data.period);
    const float yaw = data.amplitude * std::sin(run_.time / data.period * 6.2831853f);
    GetTransform()->SetLocalEulerAngles({run_.rest.x, run_.rest.y + yaw, run_.rest.z});
}

// ---- GooseController

const int GooseController::_animIdleLowered = engine::Animator::StringToHash("IdleLowered");

void GooseController::Start()
{
    if (PlayerController* player = PlayerController::Instance.Get()) data.transitionTime = player->GooseAppearTime();
}

void GooseController::DeactivateBeam()
{
    run_.lowered = true;
    for (engine::Animator* a : {data.gooseAnimator.Get(), data.rocketAnimator.Get()})
        if (a) a->SetBool(_animIdleLowered, true);
}

void GooseController::ActivateBeam()
{
    run_.lowered = false;
    for (engine::Animator* a : {data.gooseAnimator.Get(), data.rocketAnimator.Get()})
        if (a) a->SetBool(_animIdleLowered, false);
}

engine::Routine GooseController::ResetGooseCorr()
{
    co_await engine::WaitForSeconds(data.transitionTime);
    ActivateBeam();
}

void GooseController::ResetGoose() { StartCoroutine(ResetGooseCorr()); }

// ---- BallBehaviour

BallBehaviour::BallBehaviour(const BallBehaviour& other) = default;

void BallBehaviour::Awake()
{
    if (!data.rb) data.rb = GetComponent<engine::Rigidbody>();
    if (!data.meshRenderer) data.meshRenderer = GetComponentInChildren<engine::MeshRenderer>(true);
    run_.constructor = GetComponent<FireWorkConstructor>();
    run_.templateDestroyVfx = data.ballDestroyVfxPrefab;
    run_.spawnLayer = GetGameObject()->Layer();
}

void BallBehaviour::OnCreateFromPool()
{
    PoolableObject::OnCreateFromPool();
    run_.exists = true;
    run_.burst = false;
    run_.bounceCount = 0;
    run_.autoAimBounceCount = 0;
    run_.nearestBuilding = nullptr;
    run_.destroyTimeLeft = 0.f;
    GetGameObject()->SetLayer(run_.spawnLayer);
    data.ballDestroyVfxPrefab = run_.templateDestroyVfx;
    if (engine::Rigidbody* rb = data.rb.Get()) {
        rb->SetVelocity(glm::vec3(0.f));
        rb->SetAngularVelocity(glm::vec3(0.f));
    }
    if (data.meshRenderer) data.meshRenderer->SetEnabled(true);
    if (FireWorkConstructor* constructor = run_.constructor.Get()) constructor->Construct();
    if (data.trailParticle) data.trailParticle->Play(false);
    run_.gameManager = GameManager::Instance;
    if (GameManager* run = run_.gameManager.Get()) {
        run->AddBall(this);
        run->PlayRandomSoundEffect(run->gameData.soundFireworkTrails, data.sfxTrailVolume);
    }
}

void BallBehaviour::OnReturnToPool()
{
    run_.exists = false;
    // Parked fireworks stay active (switching a body off and on rebuilds it): out of sight below
    // the stage, still, on the launch layer, which nothing down there touches.
    GetGameObject()->SetLayer(run_.spawnLayer);
    GetTransform()->SetPosition(ParkingPlace);
    if (engine::Rigidbody* rb = data.rb.Get()) {
        rb->SetVelocity(glm::vec3(0.f));
        rb->SetAngularVelocity(glm::vec3(0.f));
    }
    if (data.trailParticle) data.trailParticle->Stop(false, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    if (data.meshRenderer) data.meshRenderer->SetEnabled(false);
    PoolableObject::OnReturnToPool();
}

void BallBehaviour::Update()
{
    if (!run_.burst || !run_.exists) return;
    run_.destroyTimeLeft -= engine::Time::DeltaTime();
    if (run_.destroyTimeLeft <= 0.f) DestroySelf();
}

void BallBehaviour::PlayEffect(PoolableEffect* effect, const glm::vec3& at) const
{
    GameManager* run = run_.gameManager.Get();
    if (EffectsPool* pool = run ? run->effectsPool() : nullptr) pool->CreateAndPlayEffect(effect, at);
}

void BallBehaviour::FaceVelocity()
{
    engine::Rigidbody* rb = data.rb.Get();
    if (!rb) return;
    const glm::vec3 v = rb->Velocity();
    if (LengthSquared(Flat(v)) < 1e-8f) return;
    rb->SetRotation(engine::QuatFromEuler({0.f, glm::degrees(std::atan2(v.x, v.z)), 0.f}));
}

void BallBehaviour::OnCollisionEnter(const engine::Collision& collision)
{
    if (!run_.exists || run_.burst) return;
    engine::Rigidbody* rb = data.rb.Get();
    GameManager* run = run_.gameManager.Get();
    PlayerController* player = PlayerController::Instance.Get();
    const float minimum = player ? player->BallImpulse() : 0.f;
    if (rb) {
        // The template's material is fully elastic: the contact sends the firework back along the
        // normal with the speed it came in with.
        const glm::vec3 otherVelocity = collision.rigidbody ? collision.rigidbody->Velocity() : glm::vec3(0.f);
        const glm::vec3 incoming = otherVelocity - collision.relativeVelocity;
        const glm::vec3 n = collision.GetContact(0).normal;
        const bool strip = collision.gameObject && collision.gameObject->GetComponent<DeathZone>();
        if (!strip && collision.contactCount > 0 && glm::dot(incoming, n) < 0.f)
            rb->SetVelocity(Flat(glm::reflect(incoming, n)));
        const glm::vec3 v = rb->Velocity();
        const float speed = glm::length(v);
        if (speed < minimum) rb->SetVelocity(speed > 1e-6f ? v / speed * minimum : GetTransform()->Forward() * minimum);
    }
    const int layer = collision.gameObject ? collision.gameObject->Layer() : -1;
    if (layer == BurstLayer) {
        if (run) run->RemoveBall(this);
        PlayEffect(data.ballDestroyVfxPrefab.Get(),
                   collision.transform ? collision.transform->Position() : GetTransform()->Position());
        Destroy();
        return;
    }
    if (++run_.bounceCount >= data.maxNumberOfBounces) {
        if (run) run->RemoveBall(this);
        PlayEffect(data.ballDestroyVfxPrefab.Get(), collision.GetContact(0).point);
        Destroy();
        return;
    }
    if (layer == WallsLayer) {
        PlayEffect(data.bounceVfxPrefab.Get(), collision.GetContact(0).point);
        if (run) run->PlayRandomSoundEffect(run->gameData.soundBounces);
        WallBounce(collision.GetContact(0).normal);
        return;
    }
    run_.autoAimBounceCount = 0;
}

void BallBehaviour::WallBounce(const glm::vec3& normal)
{
    if (data.autoAimAtBuildings && ++run_.autoAimBounceCount >= data.numberOfBouncesForAutoAim) {
        run_.autoAimBounceCount = 0;
        Home();
    } else {
        Deflect(normal);
    }
    FaceVelocity();
}

bool BallBehaviour::Home()
{
    engine::Rigidbody* rb = data.rb.Get();
    GameManager* run = run_.gameManager.Get();
    if (!rb || !run) return false;
    const glm::vec3 at = GetTransform()->Position();
    float nearest = HomingRange;
    for (const auto& ref : run->Buildings()) {
        engine::GameObject* building = ref.Get();
        if (!building) continue;
        glm::vec3 p = building->GetTransform()->Position();
        p.y = 0.f;
        const float d = glm::distance(at, p);
        if (d < nearest) {
            nearest = d;
            run_.nearestBuilding = building->GetTransform();
        }
    }
    engine::Transform* target = run_.nearestBuilding.Get();
    if (!target || target->GetGameObject()->IsDestroyRequested()) return false;
    const glm::vec3 toTarget = target->Position() - at;
    if (LengthSquared(toTarget) < 1e-12f) return false;
    const glm::vec3 direction = glm::normalize(toTarget);
    rb->SetVelocity(glm::vec3(direction.x, 0.f, direction.z) * glm::length(rb->Velocity()));
    return true;
}

void BallBehaviour::Deflect(const glm::vec3& normal)
{
    engine::Rigidbody* rb = data.rb.Get();
    if (!rb) return;
    const glm::vec3 v = rb->Velocity();
    if (LengthSquared(v) < 1e-12f) return;
    const glm::vec3 unit = glm::normalize(v);
    const float a = data.additionalAngleOnBounce;
    float angle;
    if (glm::dot(unit, normal) < GrazingDot)
        angle = glm::cross(unit, normal).y >= 0.f ? engine::Random::Range(0.f, a) : engine::Random::Range(-a, 0.f);
    else
        angle = engine::Random::Range(-a, a);
    rb->SetVelocity(TurnAboutVertical(v, angle));
}

void BallBehaviour::OnTriggerExit(engine::Collider*)
{
    if (run_.exists) GetGameObject()->SetLayer(OutOfSpawnLayer);
}

void BallBehaviour::StrikeRicochet()
{
    const glm::vec3 at = GetTransform()->Position();
    PlayEffect(data.bounceVfxPrefab.Get(), at);
    GameManager* run = run_.gameManager.Get();
    if (run) run->PlayRandomSoundEffect(run->gameData.soundBounces);
    if (run && run->IsInvulnerabilityActive().Value()) {
        DestroySelf();
        return;
    }
    engine::Rigidbody* rb = data.rb.Get();
    GooseController* goose = GooseController::Instance.Get();
    if (!rb || !goose) return;
    // Away from the strip, toward the goose: the unit flattened direction from the firework.
    const glm::vec3 toGoose = Flat(goose->GetTransform()->Position() - at);
    if (LengthSquared(toGoose) > 1e-12f) rb->SetVelocity(glm::normalize(toGoose) * glm::length(rb->Velocity()));
    FaceVelocity();
}

void BallBehaviour::ForceExplode()
{
    PlayEffect(data.ballDestroyVfxPrefab.Get(), GetTransform()->Position());
    if (GameManager* run = run_.gameManager.Get()) run->PlayRandomSoundEffect(run->gameData.soundFireworkExplosions);
    Destroy();
}

void BallBehaviour::Destroy()
{
    if (run_.burst) return;
    run_.burst = true;
    if (data.trailParticle) data.trailParticle->Stop(false);
    if (data.meshRenderer) data.meshRenderer->SetEnabled(false);
    if (engine::Rigidbody* rb = data.rb.Get()) rb->SetVelocity(glm::vec3(0.f));
    run_.destroyTimeLeft = BurstRemoveDelay;
}

void BallBehaviour::DestroySelf()
{
    if (!run_.exists) return;
    if (GameManager* run = run_.gameManager.Get()) run->RemoveBall(this);
    run_.exists = false;
    if (ParentPool())
        ReturnToPool();
    else engine::Object::Destroy(GetGameObject());
}

// ---- FireWorkConstructor

void FireWorkConstructor::Construct()
{
    if (data.fireworkTypes.empty()) return;
    run_.lastType = engine::Random::Range(0, int(data.fireworkTypes.size()));
    const FireWorkType& type = data.fireworkTypes[std::size_t(run_.lastType)];
    GameManager* run = GameManager::Instance.Get();
    if (EffectsPool* pool = run ? run->effectsPool() : nullptr)
        pool->CreateAndPlayEffect(type.fireworkLaunchVFXPrefab.Get(), GetTransform()->Position());
    if (type.fireworkMesh && data.targetMesh) data.targetMesh->SetSharedMesh(type.fireworkMesh.Get());
    if (type.fireworkGradient) {
        run_.gradient = &*type.fireworkGradient;
        if (data.targetPS) data.targetPS->Main().startColor = run_.gradient->Evaluate(0.f);
        // The body takes its kind's first colour, so that the kinds read apart in flight.
        if (data.ball && data.ball->data.meshRenderer)
            if (engine::Material* material = data.ball->data.meshRenderer->GetMaterial())
                material->SetColorValue(engine::Color(run_.gradient->Evaluate(0.f)));
    }
    if (type.fireworkExplosionVFXPrefab && data.ball)
        data.ball->data.ballDestroyVfxPrefab = type.fireworkExplosionVFXPrefab;
}

} // namespace CitySmash
