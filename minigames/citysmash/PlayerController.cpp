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
constexpr float HomingRange = 100.f;
constexpr float GrazingDot = 0.2f;
constexpr float BurstRemoveDelay = 1.f;
constexpr float CelebrationSeconds = 1.f;

glm::vec3 Flat(const glm::vec3& v) { return {v.x, 0.f, v.z}; }
float LengthSquared(const glm::vec3& v) { return glm::dot(v, v); }

// Turns `v` by `degrees` about the world vertical (positive turns +z towards +x).
glm::vec3 TurnAboutVertical(const glm::vec3& v, float degrees)
{
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}
} // namespace

// ---- PoseTween

void PoseTween::Advance(engine::Transform& transform, float dt)
{
    if (!Running()) return;
    elapsed += dt;
    const float t = duration > 0.f ? std::min(1.f, elapsed / duration) : 1.f;
    const float eased = QZR::Easing::EaseInOut(t, QZR::EasingType::Sine);
    if (position) transform.SetPosition(glm::mix(fromPosition, toPosition, eased));
    if (rotation) {
        // The short way round each axis.
        glm::vec3 delta = toAngles - fromAngles;
        for (int i = 0; i < 3; ++i) delta[i] = std::remainder(delta[i], 360.f);
        transform.SetEulerAngles(fromAngles + delta * eased);
    }
    if (t >= 1.f) position = rotation = false;
}

// ---- PlayerController

const int PlayerController::IsShootingId = engine::Animator::StringToHash("isShooting");
const int PlayerController::GameOverId = engine::Animator::StringToHash("GameOver");
const int PlayerController::HitId = engine::Animator::StringToHash("Hit");
const int PlayerController::RoundCompleteId = engine::Animator::StringToHash("roundComplete");
const int PlayerController::ShootSpeedId = engine::Animator::StringToHash("shootSpeed");

void PlayerController::Awake() { Instance = this; }

void PlayerController::Start()
{
    engine::Transform* t = GetTransform();
    _playerStartingYPos = t->Position().y;
    _playerStartingXAngle = t->EulerAngles().x;
    _spawnPos = _spawnPosObject ? _spawnPosObject->GetTransform()->Position() : t->Position();
    if (_animClipShootLength > 0.f && _shootSpeed > 0.f) {
        _ballSpawnDelay = _animClipShootLength / _shootSpeed;
        for (engine::Animator* a : {_gooseAnimator.Get(), _bazookaAnimator.Get()})
            if (a) a->SetFloat(ShootSpeedId, _shootSpeed);
    }
    _gameManager = GameManager::Instance;
}

void PlayerController::Update() { _tween.Advance(*GetTransform(), engine::Time::DeltaTime()); }

void PlayerController::SetBoth(int id, bool value)
{
    for (engine::Animator* a : {_gooseAnimator.Get(), _bazookaAnimator.Get()})
        if (a) a->SetBool(id, value);
}

void PlayerController::TriggerBoth(int id)
{
    for (engine::Animator* a : {_gooseAnimator.Get(), _bazookaAnimator.Get()})
        if (a) a->SetTrigger(id);
}

void PlayerController::OnScreenPressed()
{
    _isPressing = true;
    if (!_spawnBallsCorr.IsRunning()) _spawnBallsCorr = StartCoroutine(SpawnBalls());
}

void PlayerController::OnScreenReleased()
{
    _isPressing = false;
    SetBoth(IsShootingId, false);
    _spawnBallsCorr.Stop();
    _spawnBallsCorr = {};
    BallBehaviour* last = _lastBall.Get();
    if (last && last->Exists())
        if (engine::Rigidbody* rb = last->Rb()) rb->SetVelocity(rb->Velocity() * _lastBallSpeedIncrease);
}

void PlayerController::FireOne()
{
    SimpleTemplatesPool* pool = _ballPrefab.Get();
    PoolableObject* spawned = pool ? pool->SpawnObject(_spawnPos, true) : nullptr;
    auto* ball = dynamic_cast<BallBehaviour*>(spawned);
    if (!ball) return;
    ball->GetTransform()->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    ++_fired;
    if (GameManager* run = _gameManager.Get()) run->PlaySoundEffect(run->_soundFireworkShot);
    _lastBall = ball;
    const engine::Transform* launcher = _bazookaAnimator ? _bazookaAnimator->GetTransform() : GetTransform();
    if (engine::Rigidbody* rb = ball->Rb()) rb->AddForce(launcher->Forward() * _ballImpulse, engine::ForceMode::Impulse);
}

engine::Routine PlayerController::SpawnBalls()
{
    while (_isPressing) {
        if (_canSpawnBalls) {
            SetBoth(IsShootingId, true);
            FireOne();
            co_await engine::WaitForSeconds(_ballSpawnDelay);
        } else {
            co_await engine::WaitForNextFrame{};
        }
    }
    _spawnBallsCorr = {};
}

void PlayerController::ActivatePlayer(bool isDeactiveBooster)
{
    _canSpawnBalls = true;
    if (isDeactiveBooster && _minigameManager) _minigameManager->ToggleIsBoosterInteractable(true);
}

void PlayerController::DeactivatePlayer(bool isDeactiveBooster)
{
    if (isDeactiveBooster && _minigameManager) _minigameManager->ToggleIsBoosterInteractable(false);
    _canSpawnBalls = false;
    OnScreenReleased();
}

void PlayerController::Damaged()
{
    if (_minigameManager && _minigameManager->IsInvulnerabilityActive().Value()) return;
    TriggerBoth(HitId);
}

void PlayerController::GameOverAnim() { SetBoth(GameOverId, true); }

void PlayerController::ResetPlayer()
{
    SetBoth(GameOverId, false);
    _tween = {};
    engine::Transform* t = GetTransform();
    t->SetPosition({_playerPosition.Position.x, _playerStartingYPos, _playerPosition.Position.z});
    t->SetEulerAngles({_playerStartingXAngle, _playerPosition.Angle.y, t->EulerAngles().z});
}

void PlayerController::MovePlayer() { StartApproach(); }

void PlayerController::StartApproach() { StartCoroutine(MovePlayerCorr()); }

engine::Routine PlayerController::MovePlayerCorr()
{
    engine::Transform* t = GetTransform();
    _tween = PoseTween{t->Position(), _playerPosition.Position, t->EulerAngles(), _playerPosition.Angle,
                       _platformChangeTime, 0.f, true, true};
    if (LevelManager* level = LevelManager::Instance.Get()) level->ActivatePlatform();
    co_await engine::WaitForSeconds(_gooseAppearDelay);
    if (GooseController* goose = GooseController::Instance.Get()) goose->ResetGoose();
    co_await engine::WaitForSeconds(_gooseAppearTime);
    _canSpawnBalls = true;
    if (_minigameManager) _minigameManager->ToggleIsBoosterInteractable(true);
}

void PlayerController::MovePlayerUp(bool isVictory)
{
    engine::Transform* t = GetTransform();
    const glm::vec3 at = t->Position();
    const glm::vec3 angles = t->EulerAngles();
    _tween = PoseTween{at, at, angles, {_playerStartingXAngle, angles.y, angles.z}, _platformChangeTime, 0.f, false, true};
    if (isVictory) {
        TriggerBoth(RoundCompleteId);
        engine::Ref<PlayerController> self(this);
        StartCoroutine(OnDelayDueToTimescale(CelebrationSeconds, [self] {
            if (self) self->OnNextLevel();
        }));
    } else {
        _tween.toPosition = {at.x, _playerStartingYPos, at.z};
        _tween.position = true;
    }
}

void PlayerController::OnNextLevel()
{
    if (LevelManager* level = LevelManager::Instance.Get()) {
        level->ShuffleArrays();
        level->GenerateElements();
    }
    engine::Ref<PlayerController> self(this);
    StartCoroutine(OnDelayDueToTimescale(CelebrationSeconds, [self] {
        if (self) self->MovePlayer();
    }));
}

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
    if (period <= 0.f) return;
    _time = std::fmod(_time + engine::Time::DeltaTime(), period);
    const float yaw = amplitude * std::sin(_time / period * 6.2831853f);
    GetTransform()->SetLocalEulerAngles({_rest.x, _rest.y + yaw, _rest.z});
}

// ---- GooseController

const int GooseController::_animIdleLowered = engine::Animator::StringToHash("IdleLowered");

void GooseController::Start()
{
    if (PlayerController* player = PlayerController::Instance.Get()) _transitionTime = player->GooseAppearTime();
}

void GooseController::DeactivateBeam()
{
    _lowered = true;
    for (engine::Animator* a : {_gooseAnimator.Get(), _rocketAnimator.Get()})
        if (a) a->SetBool(_animIdleLowered, true);
}

void GooseController::ActivateBeam()
{
    _lowered = false;
    for (engine::Animator* a : {_gooseAnimator.Get(), _rocketAnimator.Get()})
        if (a) a->SetBool(_animIdleLowered, false);
}

engine::Routine GooseController::ResetGooseCorr()
{
    co_await engine::WaitForSeconds(_transitionTime);
    ActivateBeam();
}

void GooseController::ResetGoose() { StartCoroutine(ResetGooseCorr()); }

// ---- BallBehaviour

BallBehaviour::BallBehaviour(const BallBehaviour& other) = default;

void BallBehaviour::Awake()
{
    if (!_rb) _rb = GetComponent<engine::Rigidbody>();
    if (!_meshRenderer) _meshRenderer = GetComponentInChildren<engine::MeshRenderer>(true);
    _constructor = GetComponent<FireWorkConstructor>();
    _templateDestroyVfx = ballDestroyVfxPrefab;
    _spawnLayer = GetGameObject()->Layer();
}

void BallBehaviour::OnCreateFromPool()
{
    PoolableObject::OnCreateFromPool();
    _exists = true;
    _burst = false;
    _bounceCount = 0;
    _autoAimBounceCount = 0;
    _nearestBuilding = nullptr;
    _destroyTimeLeft = 0.f;
    GetGameObject()->SetLayer(_spawnLayer);
    ballDestroyVfxPrefab = _templateDestroyVfx;
    if (engine::Rigidbody* rb = _rb.Get()) {
        rb->SetVelocity(glm::vec3(0.f));
        rb->SetAngularVelocity(glm::vec3(0.f));
    }
    if (_meshRenderer) _meshRenderer->SetEnabled(true);
    if (FireWorkConstructor* constructor = _constructor.Get()) constructor->Construct();
    if (_trailParticle) _trailParticle->Play(false);
    _gameManager = GameManager::Instance;
    if (GameManager* run = _gameManager.Get()) {
        run->AddBall(this);
        run->PlayRandomSoundEffect(run->_soundFireworkTrails, _sfxTrailVolume);
    }
}

void BallBehaviour::OnReturnToPool()
{
    _exists = false;
    // Parked fireworks stay active (switching a body off and on rebuilds it): out of sight below
    // the stage, still, on the launch layer, which nothing down there touches.
    GetGameObject()->SetLayer(_spawnLayer);
    GetTransform()->SetPosition(ParkingPlace);
    if (engine::Rigidbody* rb = _rb.Get()) {
        rb->SetVelocity(glm::vec3(0.f));
        rb->SetAngularVelocity(glm::vec3(0.f));
    }
    if (_trailParticle) _trailParticle->Stop(false, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    if (_meshRenderer) _meshRenderer->SetEnabled(false);
    PoolableObject::OnReturnToPool();
}

void BallBehaviour::Update()
{
    if (!_burst || !_exists) return;
    _destroyTimeLeft -= engine::Time::DeltaTime();
    if (_destroyTimeLeft <= 0.f) DestroySelf();
}

void BallBehaviour::PlayEffect(PoolableEffect* effect, const glm::vec3& at) const
{
    GameManager* run = _gameManager.Get();
    if (EffectsPool* pool = run ? run->effectsPool() : nullptr) pool->CreateAndPlayEffect(effect, at);
}

void BallBehaviour::FaceVelocity()
{
    engine::Rigidbody* rb = _rb.Get();
    if (!rb) return;
    const glm::vec3 v = rb->Velocity();
    if (LengthSquared(Flat(v)) < 1e-8f) return;
    rb->SetRotation(engine::QuatFromEuler({0.f, glm::degrees(std::atan2(v.x, v.z)), 0.f}));
}

void BallBehaviour::OnCollisionEnter(const engine::Collision& collision)
{
    if (!_exists || _burst) return;
    engine::Rigidbody* rb = _rb.Get();
    GameManager* run = _gameManager.Get();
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
        PlayEffect(ballDestroyVfxPrefab.Get(), collision.transform ? collision.transform->Position() : GetTransform()->Position());
        Destroy();
        return;
    }
    if (++_bounceCount >= _maxNumberOfBounces) {
        if (run) run->RemoveBall(this);
        PlayEffect(ballDestroyVfxPrefab.Get(), collision.GetContact(0).point);
        Destroy();
        return;
    }
    if (layer == WallsLayer) {
        PlayEffect(_bounceVfxPrefab.Get(), collision.GetContact(0).point);
        if (run) run->PlayRandomSoundEffect(run->_soundBounces);
        WallBounce(collision.GetContact(0).normal);
        return;
    }
    _autoAimBounceCount = 0;
}

void BallBehaviour::WallBounce(const glm::vec3& normal)
{
    if (_autoAimAtBuildings && ++_autoAimBounceCount >= _numberOfBouncesForAutoAim) {
        _autoAimBounceCount = 0;
        Home();
    } else {
        Deflect(normal);
    }
    FaceVelocity();
}

bool BallBehaviour::Home()
{
    engine::Rigidbody* rb = _rb.Get();
    GameManager* run = _gameManager.Get();
    if (!rb || !run) return false;
    const glm::vec3 at = GetTransform()->Position();
    float nearest = HomingRange;
    for (const auto& ref : run->Buildings) {
        engine::GameObject* building = ref.Get();
        if (!building) continue;
        glm::vec3 p = building->GetTransform()->Position();
        p.y = 0.f;
        const float d = glm::distance(at, p);
        if (d < nearest) {
            nearest = d;
            _nearestBuilding = building->GetTransform();
        }
    }
    engine::Transform* target = _nearestBuilding.Get();
    if (!target || target->GetGameObject()->IsDestroyRequested()) return false;
    const glm::vec3 toTarget = target->Position() - at;
    if (LengthSquared(toTarget) < 1e-12f) return false;
    const glm::vec3 direction = glm::normalize(toTarget);
    rb->SetVelocity(glm::vec3(direction.x, 0.f, direction.z) * glm::length(rb->Velocity()));
    return true;
}

void BallBehaviour::Deflect(const glm::vec3& normal)
{
    engine::Rigidbody* rb = _rb.Get();
    if (!rb) return;
    const glm::vec3 v = rb->Velocity();
    if (LengthSquared(v) < 1e-12f) return;
    const glm::vec3 unit = glm::normalize(v);
    const float a = _additionalAngleOnBounce;
    float angle;
    if (glm::dot(unit, normal) < GrazingDot)
        angle = glm::cross(unit, normal).y >= 0.f ? engine::Random::Range(0.f, a) : engine::Random::Range(-a, 0.f);
    else
        angle = engine::Random::Range(-a, a);
    rb->SetVelocity(TurnAboutVertical(v, angle));
}

void BallBehaviour::OnTriggerExit(engine::Collider*)
{
    if (_exists) GetGameObject()->SetLayer(OutOfSpawnLayer);
}

void BallBehaviour::StrikeRicochet()
{
    const glm::vec3 at = GetTransform()->Position();
    PlayEffect(_bounceVfxPrefab.Get(), at);
    GameManager* run = _gameManager.Get();
    if (run) run->PlayRandomSoundEffect(run->_soundBounces);
    if (run && run->IsInvulnerabilityActive().Value()) {
        DestroySelf();
        return;
    }
    engine::Rigidbody* rb = _rb.Get();
    GooseController* goose = GooseController::Instance.Get();
    if (!rb || !goose) return;
    // Away from the strip, toward the goose: the unit flattened direction from the firework.
    const glm::vec3 toGoose = Flat(goose->GetTransform()->Position() - at);
    if (LengthSquared(toGoose) > 1e-12f) rb->SetVelocity(glm::normalize(toGoose) * glm::length(rb->Velocity()));
    FaceVelocity();
}

void BallBehaviour::ForceExplode()
{
    PlayEffect(ballDestroyVfxPrefab.Get(), GetTransform()->Position());
    if (GameManager* run = _gameManager.Get()) run->PlayRandomSoundEffect(run->_soundfireworkExplosions);
    Destroy();
}

void BallBehaviour::Destroy()
{
    if (_burst) return;
    _burst = true;
    if (_trailParticle) _trailParticle->Stop(false);
    if (_meshRenderer) _meshRenderer->SetEnabled(false);
    if (engine::Rigidbody* rb = _rb.Get()) rb->SetVelocity(glm::vec3(0.f));
    _destroyTimeLeft = BurstRemoveDelay;
}

void BallBehaviour::DestroySelf()
{
    if (!_exists) return;
    if (GameManager* run = _gameManager.Get()) run->RemoveBall(this);
    _exists = false;
    if (ParentPool())
        ReturnToPool();
    else engine::Object::Destroy(GetGameObject());
}

// ---- FireWorkConstructor

void FireWorkConstructor::Construct()
{
    if (_fireworkTypes.empty()) return;
    _lastType = engine::Random::Range(0, int(_fireworkTypes.size()));
    const FireWorkType& type = _fireworkTypes[std::size_t(_lastType)];
    GameManager* run = GameManager::Instance.Get();
    if (EffectsPool* pool = run ? run->effectsPool() : nullptr)
        pool->CreateAndPlayEffect(type.fireworkLaunchVFXPrefab.Get(), GetTransform()->Position());
    if (type.fireworkMesh && _targetMesh) _targetMesh->SetSharedMesh(type.fireworkMesh.Get());
    if (type.fireworkGradient) {
        _gradient = &*type.fireworkGradient;
        if (_targetPS) _targetPS->Main().startColor = _gradient->Evaluate(0.f);
        // The body takes its kind's first colour, so that the kinds read apart in flight.
        if (_ball && _ball->_meshRenderer)
            if (engine::Material* material = _ball->_meshRenderer->GetMaterial()) material->SetColorValue(engine::Color(_gradient->Evaluate(0.f)));
    }
    if (type.fireworkExplosionVFXPrefab && _ball) _ball->ballDestroyVfxPrefab = type.fireworkExplosionVFXPrefab;
}

} // namespace CitySmash
