#include "minigames/targethit/TargetModel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Screen.h"
#include "frame/MainEventHandler.h"
#include "minigames/targethit/Knife.h"
#include "minigames/targethit/KnifeWaves.h"
#include "minigames/targethit/TargetHitRun.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace TargetHit {

namespace {

constexpr float DegToRad = 3.14159265358979f / 180.f;

// The width seen at `depth` in front of the camera with half the horizontal field of view h,
// by the two right triangles on either side of the view axis.
float VisibleWidth(float depth, float h)
{
    const float a = (180.f - 2.f * h / DegToRad) / 2.f * DegToRad;
    return std::cos(a) * (depth / std::sin(a) * 2.f);
}

float MoveTowards(float current, float target, float maxDelta)
{
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

} // namespace

// ---- GameModel

void GameModel::Awake()
{
    instance = this;
    Measure();
}

void GameModel::OnDestroy()
{
    if (instance.Get() == this) instance = nullptr;
}

void GameModel::Measure()
{
    _parts.clear();
    if (engine::GameObject* target = _target.Get()) {
        _cachedTarget = target->GetTransform()->Position();
        for (TargetZoneController* zone : target->GetComponentsInChildren<TargetZoneController>(true)) _parts.push_back(zone);
    }
    _activeParts = int(_parts.size());
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    camera->SetFieldOfView(verticalFov);
    const float h = std::atan(std::tan(verticalFov / 2.f * DegToRad) * camera->Aspect());
    const glm::vec3 cameraAt = camera->GetTransform()->Position();
    _boom = _cachedTarget.z - cameraAt.z;
    _fullRailLength = VisibleWidth(_boom, h);
    _railLength = _fullRailLength - 2.f * _railMargin;
    const glm::vec3 toLook = lookPoint - cameraAt;
    if (glm::dot(toLook, toLook) > 0.f)
        camera->GetTransform()->SetRotation(glm::quatLookAtLH(glm::normalize(toLook), glm::vec3(0.f, 1.f, 0.f)));
    _fullKnivesRailLength = VisibleWidth(knivesOrigin.z - cameraAt.z, h);
    _knivesRailLength = _fullKnivesRailLength - 2.f * knivesRailMargin;
}

void GameModel::ResetTubesAndColliders()
{
    _activeParts = int(_parts.size());
    for (const auto& part : _parts) {
        TargetZoneController* zone = part.Get();
        if (!zone) continue;
        if (engine::Transform* parent = zone->GetTransform()->Parent()) parent->GetGameObject()->SetActive(true);
        if (engine::GameObject* visual = zone->RenderPart()) {
            visual->SetActive(true);
            visual->GetTransform()->SetPosition(zone->InitialRenderPartPosition());
        }
    }
}

} // namespace TargetHit

// ---- the drag control

namespace Target {

void Movement::Awake()
{
    velocities.reserve(16);
    SetEnabled(false);
}

void Movement::EndDrag()
{
    drag = false;
    prevPointerPos = glm::vec2(std::numeric_limits<float>::quiet_NaN());
}

void Movement::Update()
{
    TargetHit::GameModel* model = TargetHit::GameModel::Instance();
    if (!drag && averageVelocity != 0.f) {
        if (model && int(velocities.size()) > model->VelocityBuffer()) velocities.erase(velocities.begin());
        averageVelocity = 0.f;
    }
    if (engine::Input::TouchCount() > 0) {
        const engine::Touch& touch = engine::Input::GetTouch(0);
        switch (touch.phase) {
        case engine::TouchPhase::Began:
            drag = true;
            prevPointerPos = touch.position;
            break;
        case engine::TouchPhase::Moved:
            if (drag) Step(touch.position.x, touch.position.y, engine::Time::DeltaTime());
            break;
        case engine::TouchPhase::Ended: EndDrag(); break;
        default: break;
        }
    } else if (drag) {
        EndDrag();
    }
}

void Movement::Step(float x, float y, float dt)
{
    TargetHit::GameModel* model = TargetHit::GameModel::Instance();
    const int width = engine::Screen::Width();
    if (!model || width <= 0) return;
    const float dxn = (x - prevPointerPos.x) / float(width);
    prevPointerPos = {x, y};
    // A frame of no scaled time (time scale 0) moves the goose but gives no speed sample.
    if (dt > 0.f) {
        velocities.push_back(dxn / dt);
        averageVelocity = std::accumulate(velocities.begin(), velocities.end(), 0.f) / float(velocities.size());
        if (int(velocities.size()) > model->VelocityBuffer()) velocities.erase(velocities.begin());
    }
    computedVelocityFactor = model->BaseVelocity();
    engine::Transform* t = GetTransform();
    glm::vec3 at = t->Position();
    float lo = model->MinTargetPos(), hi = model->MaxTargetPos();
    // Margins wider than the view leave no rail: the goose stays at its middle.
    if (lo > hi) lo = hi = (lo + hi) / 2.f;
    at.x = std::clamp(at.x + dxn * model->RailLength() * computedVelocityFactor, lo, hi);
    t->SetPosition(at);
}

} // namespace Target

namespace TargetHit {

// ---- the goose

void TargetHitContestantController::Update()
{
    const float dt = engine::Time::DeltaTime();
    const float v = _movementScript ? _movementScript->averageVelocity : 0.f;
    _avgVel = v;
    GameController* run = GameController::instance.Get();
    engine::Animator* animator = _contestantAnimator.Get();
    if (!_gameEnd) {
        if (-_animThreshold <= v && v <= _animThreshold) {
            if (_currentBlend != 0.f) _currentBlend = MoveTowards(_currentBlend, 0.f, _blendModOut * dt);
            if (animator) animator->SetFloat(BlendId, _currentBlend);
        } else {
            _currentBlend = MoveTowards(_currentBlend, v < 0.f ? -1.f : 1.f, _blendModBetween * dt);
            if (animator) animator->SetFloat(BlendId, _currentBlend);
            if (!_isShuffle) {
                _isShuffle = true;
                if (run && !run->_soundGooseShuffle.IsEmpty()) {
                    if (!_shuffleStart) {
                        _shuffleStart = std::make_shared<AudioEvent>();
                        _shuffleStart->audioClipName = run->_soundGooseShuffle.GetValue();
                        _shuffleStart->mode = Audio::PlayModes::Loop;
                        _shuffleStart->pitch = 0.8f;
                    }
                    MainEventHandler::AddToEventStream(_shuffleStart);
                }
            }
        }
    }
    if (animator) animator->SetFloat(SpeedId, std::abs(v) > _deltaThreshold ? std::abs(v) + 2.f : 1.f);
    if (v == 0.f || _gameEnd) {
        if (run && !run->_soundGooseShuffle.IsEmpty()) {
            if (!_shuffleStop) {
                _shuffleStop = std::make_shared<AudioStopEvent>();
                _shuffleStop->audioClipName = run->_soundGooseShuffle.GetValue();
            }
            MainEventHandler::AddToEventStream(_shuffleStop);
        }
        _isShuffle = false;
    }
}

// ---- spin and flip

void Flipping::Start()
{
    instance = this;
    if (_flipClip) _clipLength = _flipClip->Length();
}

void Flipping::OnDestroy()
{
    if (instance.Get() == this) instance = nullptr;
}

void Flipping::StartFlip()
{
    isFlipPreparing = false;
    isFlipping = true;
    if (GameController* run = GameController::instance.Get()) run->GooseHonk(0.f);
    _stage = Stage::Honked;
    _stageTime = 0.f;
}

void Flipping::Update()
{
    const float dt = engine::Time::DeltaTime();
    if (isFlipPreparing && !isFlipping) {
        ThrowController* throws = ThrowController::instance.Get();
        if (!throws || throws->IsAllTriggered()) StartFlip();
    }
    if (_stage != Stage::None) {
        // Each stage is checked from the frame after the one that began it.
        const float third = _clipLength / 3.f;
        switch (_stage) {
        case Stage::Honked:
            if (_stageTime >= 0.5f) {
                if (_umbrellaAnimator) _umbrellaAnimator->SetTrigger(FlipId);
                if (_gooseAnimator) _gooseAnimator->SetTrigger(FlipId);
                if (ThrowController* throws = ThrowController::instance.Get()) throws->DestroyAllThrowed(true, third);
                _stage = Stage::Falling;
                _stageTime = 0.f;
                return;
            }
            break;
        case Stage::Falling:
            if (_stageTime >= third) {
                if (GameController* run = GameController::instance.Get())
                    run->PlaySoundEffect(run->_soundUmbrellaShake, Audio::PlayModes::Single, 1.f, 1.f);
                _stage = Stage::Settling;
                _stageTime = 0.f;
                return;
            }
            break;
        case Stage::Settling:
            if (_stageTime >= 2.f * third) {
                isFlipping = false;
                _stage = Stage::None;
            }
            break;
        case Stage::None: break;
        }
        _stageTime += dt;
    }
    if (!isFlipping) {
        if (engine::Transform* root = rotateRoot.Get()) {
            const float speed = GameModel::Instance() ? GameModel::Instance()->RotatingVelocity() : 0.f;
            root->Rotate({0.f, speed * dt, 0.f}, engine::Space::Self);
        }
    }
}

// ---- zones

void TargetZoneController::Awake()
{
    owner = GetComponentInParent<CollisionCoordinator>(true);
    flipper = GetComponentInParent<Flipping>(true);
    MeasureRadius();
}

void TargetZoneController::MeasureRadius()
{
    if (auto* collider = GetComponentInChildren<engine::MeshCollider>(true)) {
        if (engine::Mesh* mesh = collider->SharedMesh())
            radius = mesh->GetBounds().extents.x * collider->GetTransform()->LossyScale().x;
    }
}

void TargetZoneController::Start()
{
    if (engine::GameObject* visual = renderPart.Get())
        _initialRenderPartPosition = {0.f, visual->GetTransform()->Position().y, 0.f};
}

void TargetZoneController::Update()
{
    if (!isBouncing) return;
    engine::GameObject* visual = renderPart.Get();
    _bounceTime += engine::Time::DeltaTime();
    if (_bounceTime >= BounceTime || !visual) {
        isBouncing = false;
        if (visual) visual->GetTransform()->SetLocalScale(glm::vec3(1.f));
        return;
    }
    // A punch of 0.1 with 7 swings and full elasticity, dying out over the bounce.
    const float t = _bounceTime / BounceTime;
    const float swing = 0.1f * (1.f - t) * std::sin(t * 7.f * 3.14159265f);
    visual->GetTransform()->SetLocalScale(glm::vec3(1.f + swing));
}

void TargetZoneController::OnTriggerEnter(engine::Collider* other)
{
    CollisionCoordinator* coordinator = owner.Get();
    if (!coordinator || !other) return;
    coordinator->RegisterCollision(other->GetComponentInParent<ThrowObjectController>(true), this);
}

void TargetZoneController::OnHit(const glm::vec3& hitPos, bool isRare)
{
    const bool flipping = flipper && flipper->IsFlipping();
    if (!flipping && !isBouncing && renderPart) {
        isBouncing = true;
        _bounceTime = 0.f;
    }
    GameController* run = GameController::instance.Get();
    if (GameController::Run().isGameOver || !run) return;
    if (setting.starsVFX && isRare) {
        ++run->multiplyMode;
        Haptics::Play(HapticType::HeavyImpact);
        setting.starsVFX->Play();
        if (!setting.perfectsVFX.empty()) {
            const int pick = engine::Random::Range(0, int(setting.perfectsVFX.size()));
            const glm::vec3 at = perfectSpawnPoint ? perfectSpawnPoint->Position() : GetTransform()->Position();
            if (engine::GameObject* effect = engine::Object::Instantiate(setting.perfectsVFX[std::size_t(pick)].Get(), at,
                                                                         glm::quat(1.f, 0.f, 0.f, 0.f))) {
                effect->SetActive(true);
                engine::Object::Destroy(effect, 1.f);
            }
            run->PlaySoundEffect(run->_soundKnifeHitSpecialBullseye, Audio::PlayModes::Single, 1.f, 1.f);
        } else {
            run->PlaySoundEffect(run->_soundKnifeHitSpecial, Audio::PlayModes::Single, 1.f, 1.f);
        }
    } else {
        if (isRare) run->multiplyMode = 0;
        Haptics::Play(HapticType::LightImpact);
    }
    run->OnScore(setting.baseScore, hitPos);
}

// ---- catches

void CollisionCoordinator::RegisterCollision(ThrowObjectController* initiator, TargetZoneController* receiver)
{
    frameCollisions.push_back({initiator, receiver});
}

void CollisionCoordinator::FixedUpdate()
{
    // Every knife that touched a zone is caught once; later pairs of a caught knife drop out.
    for (std::size_t i = 0; i < frameCollisions.size(); ++i) {
        TargetZoneController* zone = frameCollisions[i].receiver.Get();
        ThrowObjectController* knife = frameCollisions[i].initiator.Get();
        if (!zone || zone->Radius() >= 100.f || !knife || knife->IsInTarget()) continue;
        engine::GameObject* visual = zone->RenderPart();
        knife->OnTargetZoneEnter(visual ? visual->GetTransform() : zone->GetTransform());
        const glm::vec3 hitPos = knife->fallCollider ? knife->fallCollider->GetTransform()->Position()
                                                     : knife->GetTransform()->Position();
        zone->OnHit(hitPos, knife->isRare);
    }
    frameCollisions.clear();
}

} // namespace TargetHit
