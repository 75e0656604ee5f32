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
    // This angle is 90 degrees minus h, so the result equals 2 * depth * tan(h). At depth 12 with
    // h = 45 degrees the view is 24 wide.
    const float a = (180.f - 2.f * h / DegToRad) / 2.f * DegToRad;
    return std::cos(a) * (depth / std::sin(a) * 2.f);
}

// Lands exactly on the target instead of passing it: from 0.95 towards 1 with a step of 0.1 gives
// 1, not 1.05. Callers can therefore compare the result with 0.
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
    // Clears the reference only if it still points here, so a late destroy does not wipe out a
    // newer model that has already taken over.
    if (instance.Get() == this) instance = nullptr;
}

void GameModel::Measure()
{
    run_.parts.clear();
    if (engine::GameObject* target = data.target.Get()) {
        run_.cachedTarget = target->GetTransform()->Position();
        for (TargetZoneController* zone : target->GetComponentsInChildren<TargetZoneController>(true))
            run_.parts.push_back(zone);
    }
    run_.activeParts = int(run_.parts.size());
    engine::Camera* camera = data.camera.Get();
    if (!camera) return;
    camera->SetFieldOfView(data.verticalFov);
    const float h = std::atan(std::tan(data.verticalFov / 2.f * DegToRad) * camera->Aspect());
    const glm::vec3 cameraAt = camera->GetTransform()->Position();
    run_.boom = run_.cachedTarget.z - cameraAt.z;
    run_.fullRailLength = VisibleWidth(run_.boom, h);
    run_.railLength = run_.fullRailLength - 2.f * data.railMargin;
    const glm::vec3 toLook = data.lookPoint - cameraAt;
    if (glm::dot(toLook, toLook) > 0.f)
        camera->GetTransform()->SetRotation(glm::quatLookAtLH(glm::normalize(toLook), glm::vec3(0.f, 1.f, 0.f)));
    run_.fullKnivesRailLength = VisibleWidth(data.knivesOrigin.z - cameraAt.z, h);
    run_.knivesRailLength = run_.fullKnivesRailLength - 2.f * data.knivesRailMargin;
}

void GameModel::ResetTubesAndColliders()
{
    run_.activeParts = int(run_.parts.size());
    for (const auto& part : run_.parts) {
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

// ---- the run_.drag control

namespace Target {

void Movement::Awake()
{
    run_.velocities.reserve(16);
    SetEnabled(false);
}

void Movement::BeginDrag(glm::vec2 at)
{
    run_.drag = true;
    run_.prevPointerPos = at;
}

void Movement::EndDrag()
{
    run_.drag = false;
    run_.prevPointerPos = glm::vec2(std::numeric_limits<float>::quiet_NaN());
}

void Movement::Update()
{
    TargetHit::GameModel* model = TargetHit::GameModel::Instance();
    if (!run_.drag && run_.averageVelocity != 0.f) {
        if (model && int(run_.velocities.size()) > model->VelocityBuffer())
            run_.velocities.erase(run_.velocities.begin());
        run_.averageVelocity = 0.f;
    }
    if (engine::Input::TouchCount() > 0) {
        const engine::Touch& touch = engine::Input::GetTouch(0);
        switch (touch.phase) {
        case engine::TouchPhase::Began:
            BeginDrag(touch.position);
            break;
        case engine::TouchPhase::Moved:
            if (run_.drag) Step(touch.position.x, touch.position.y, engine::Time::DeltaTime());
            break;
        case engine::TouchPhase::Ended: EndDrag(); break;
        default: break;
        }
    } else if (run_.drag) {
        EndDrag();
    }
}

void Movement::Step(float x, float y, float dt)
{
    TargetHit::GameModel* model = TargetHit::GameModel::Instance();
    const int width = engine::Screen::Width();
    if (!model || width <= 0) return;
    const float dxn = (x - run_.prevPointerPos.x) / float(width);
    run_.prevPointerPos = {x, y};
    // A frame of no scaled time (time scale 0) moves the goose but gives no speed sample.
    if (dt > 0.f) {
        run_.velocities.push_back(dxn / dt);
        run_.averageVelocity =
            std::accumulate(run_.velocities.begin(), run_.velocities.end(), 0.f) / float(run_.velocities.size());
        if (int(run_.velocities.size()) > model->VelocityBuffer()) run_.velocities.erase(run_.velocities.begin());
    }
    run_.computedVelocityFactor = model->BaseVelocity();
    engine::Transform* t = GetTransform();
    glm::vec3 at = t->Position();
    float lo = model->MinTargetPos(), hi = model->MaxTargetPos();
    // Margins wider than the view leave no rail: the goose stays at its middle.
    if (lo > hi) lo = hi = (lo + hi) / 2.f;
    at.x = std::clamp(at.x + dxn * model->RailLength() * run_.computedVelocityFactor, lo, hi);
    t->SetPosition(at);
}

} // namespace Target

namespace TargetHit {

// ---- the goose

void TargetHitContestantController::Update()
{
    const float dt = engine::Time::DeltaTime();
    const float v = data.movementScript ? data.movementScript->AverageVelocity() : 0.f;
    run_.avgVel = v;
    GameController* run = GameController::instance.Get();
    engine::Animator* animator = data.contestantAnimator.Get();
    if (!run_.gameEnd) {
        if (-data.animThreshold <= v && v <= data.animThreshold) {
            if (run_.currentBlend != 0.f)
                run_.currentBlend = MoveTowards(run_.currentBlend, 0.f, data.blendModOut * dt);
            if (animator) animator->SetFloat(BlendId, run_.currentBlend);
        } else {
            run_.currentBlend = MoveTowards(run_.currentBlend, v < 0.f ? -1.f : 1.f, data.blendModBetween * dt);
            if (animator) animator->SetFloat(BlendId, run_.currentBlend);
            if (!run_.isShuffle) {
                run_.isShuffle = true;
                if (run && !run->data.soundGooseShuffle.IsEmpty()) {
                    if (!run_.shuffleStart) {
                        run_.shuffleStart = std::make_shared<AudioEvent>();
                        run_.shuffleStart->audioClipName = run->data.soundGooseShuffle.GetValue();
                        run_.shuffleStart->mode = Audio::PlayModes::Loop;
                        run_.shuffleStart->pitch = 0.8f;
                    }
                    MainEventHandler::AddToEventStream(run_.shuffleStart);
                }
            }
        }
    }
    if (animator) animator->SetFloat(SpeedId, std::abs(v) > data.deltaThreshold ? std::abs(v) + 2.f : 1.f);
    if (v == 0.f || run_.gameEnd) {
        if (run && !run->data.soundGooseShuffle.IsEmpty()) {
            if (!run_.shuffleStop) {
                run_.shuffleStop = std::make_shared<AudioStopEvent>();
                run_.shuffleStop->audioClipName = run->data.soundGooseShuffle.GetValue();
            }
            MainEventHandler::AddToEventStream(run_.shuffleStop);
        }
        run_.isShuffle = false;
    }
}

// ---- spin and flip

void Flipping::Start()
{
    instance = this;
    if (data.flipClip) run_.clipLength = data.flipClip->Length();
}

void Flipping::OnDestroy()
{
    if (instance.Get() == this) instance = nullptr;
}

void Flipping::StartFlip()
{
    run_.isFlipPreparing = false;
    run_.isFlipping = true;
    if (GameController* run = GameController::instance.Get()) run->GooseHonk(0.f);
    run_.stage = Stage::Honked;
    run_.stageTime = 0.f;
}

void Flipping::Update()
{
    const float dt = engine::Time::DeltaTime();
    if (run_.isFlipPreparing && !run_.isFlipping) {
        ThrowController* throws = ThrowController::instance.Get();
        if (!throws || throws->IsAllTriggered()) StartFlip();
    }
    if (run_.stage != Stage::None) {
        // Each stage is checked from the frame after the one that began it.
        const float third = run_.clipLength / 3.f;
        switch (run_.stage) {
        case Stage::Honked:
            if (run_.stageTime >= 0.5f) {
                if (data.umbrellaAnimator) data.umbrellaAnimator->SetTrigger(FlipId);
                if (data.gooseAnimator) data.gooseAnimator->SetTrigger(FlipId);
                if (ThrowController* throws = ThrowController::instance.Get()) throws->DestroyAllThrowed(true, third);
                run_.stage = Stage::Falling;
                run_.stageTime = 0.f;
                return;
            }
            break;
        case Stage::Falling:
            if (run_.stageTime >= third) {
                if (GameController* run = GameController::instance.Get())
                    run->PlaySoundEffect(run->data.soundUmbrellaShake, Audio::PlayModes::Single, 1.f, 1.f);
                run_.stage = Stage::Settling;
                run_.stageTime = 0.f;
                return;
            }
            break;
        case Stage::Settling:
            if (run_.stageTime >= 2.f * third) {
                run_.isFlipping = false;
                run_.stage = Stage::None;
            }
            break;
        case Stage::None: break;
        }
        run_.stageTime += dt;
    }
    if (!run_.isFlipping) {
        if (engine::Transform* root = data.rotateRoot.Get()) {
            const float speed = GameModel::Instance() ? GameModel::Instance()->RotatingVelocity() : 0.f;
            root->Rotate({0.f, speed * dt, 0.f}, engine::Space::Self);
        }
    }
}

// ---- zones

void TargetZoneController::Awake()
{
    run_.owner = GetComponentInParent<CollisionCoordinator>(true);
    run_.flipper = GetComponentInParent<Flipping>(true);
    MeasureRadius();
}

void TargetZoneController::MeasureRadius()
{
    if (auto* collider = GetComponentInChildren<engine::MeshCollider>(true)) {
        if (engine::Mesh* mesh = collider->SharedMesh())
            data.radius = mesh->GetBounds().extents.x * collider->GetTransform()->LossyScale().x;
    }
}

void TargetZoneController::Start()
{
    if (engine::GameObject* visual = data.renderPart.Get())
        run_.initialRenderPartPosition = {0.f, visual->GetTransform()->Position().y, 0.f};
}

void TargetZoneController::Update()
{
    if (!run_.isBouncing) return;
    engine::GameObject* visual = data.renderPart.Get();
    run_.bounceTime += engine::Time::DeltaTime();
    if (run_.bounceTime >= BounceTime || !visual) {
        run_.isBouncing = false;
        if (visual) visual->GetTransform()->SetLocalScale(glm::vec3(1.f));
        return;
    }
    // A punch of 0.1 with 7 swings and full elasticity, dying out over the bounce.
    const float t = run_.bounceTime / BounceTime;
    const float swing = 0.1f * (1.f - t) * std::sin(t * 7.f * 3.14159265f);
    visual->GetTransform()->SetLocalScale(glm::vec3(1.f + swing));
}

void TargetZoneController::OnTriggerEnter(engine::Collider* other)
{
    CollisionCoordinator* coordinator = run_.owner.Get();
    if (!coordinator || !other) return;
    coordinator->RegisterCollision(other->GetComponentInParent<ThrowObjectController>(true), this);
}

void TargetZoneController::OnHit(const glm::vec3& hitPos, bool isRare)
{
    const bool flipping = run_.flipper && run_.flipper->IsFlipping();
    if (!flipping && !run_.isBouncing && data.renderPart) {
        run_.isBouncing = true;
        run_.bounceTime = 0.f;
    }
    GameController* run = GameController::instance.Get();
    if (GameController::Shared().isGameOver || !run) return;
    if (data.setting.starsVFX && isRare) {
        run->RaiseMultiplyMode();
        Haptics::Play(HapticType::HeavyImpact);
        data.setting.starsVFX->Play();
        if (!data.setting.perfectsVFX.empty()) {
            const int pick = engine::Random::Range(0, int(data.setting.perfectsVFX.size()));
            const glm::vec3 at =
                data.perfectSpawnPoint ? data.perfectSpawnPoint->Position() : GetTransform()->Position();
            if (engine::GameObject* effect = engine::Object::Instantiate(
                    data.setting.perfectsVFX[std::size_t(pick)].Get(), at, glm::quat(1.f, 0.f, 0.f, 0.f))) {
                effect->SetActive(true);
                engine::Object::Destroy(effect, 1.f);
            }
            run->PlaySoundEffect(run->data.soundKnifeHitSpecialBullseye, Audio::PlayModes::Single, 1.f, 1.f);
        } else {
            run->PlaySoundEffect(run->data.soundKnifeHitSpecial, Audio::PlayModes::Single, 1.f, 1.f);
        }
    } else {
        if (isRare) run->ResetMultiplyMode();
        Haptics::Play(HapticType::LightImpact);
    }
    run->OnScore(data.setting.baseScore, hitPos);
}

// ---- catches

void CollisionCoordinator::RegisterCollision(ThrowObjectController* initiator, TargetZoneController* receiver)
{
    run_.frameCollisions.push_back({initiator, receiver});
}

void CollisionCoordinator::FixedUpdate()
{
    // Every knife that touched a zone is caught once; later pairs of a caught knife drop out.
    for (std::size_t i = 0; i < run_.frameCollisions.size(); ++i) {
        TargetZoneController* zone = run_.frameCollisions[i].receiver.Get();
        ThrowObjectController* knife = run_.frameCollisions[i].initiator.Get();
        if (!zone || zone->Radius() >= 100.f || !knife || knife->IsInTarget()) continue;
        engine::GameObject* visual = zone->RenderPart();
        knife->OnTargetZoneEnter(visual ? visual->GetTransform() : zone->GetTransform());
        const glm::vec3 hitPos = knife->data.fallCollider ? knife->data.fallCollider->GetTransform()->Position()
                                                          : knife->GetTransform()->Position();
        zone->OnHit(hitPos, knife->IsRare());
    }
    run_.frameCollisions.clear();
}

} // namespace TargetHit
