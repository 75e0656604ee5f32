#include "minigames/trommel/Stones.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "frame/DependancyContainer.h"
#include "minigames/trommel/GameManager.h"
#include "minigames/trommel/Nozzle.h"
#include "minigames/trommel/Waves.h"
#include "services/SoundManager.h"

#include <algorithm>
#include <cmath>

namespace TrommelGame {

namespace {
constexpr std::string_view RockSound = "trommel_rock";
constexpr std::string_view RockBreakSound = "trommel_rock_break";
constexpr glm::vec3 Forward{0.f, 0.f, 1.f};

// The run's enabled stones.
struct EnabledStones {
    EnabledStones() { stones.reserve(256); }
    std::vector<StoneBase*> stones;
};

std::vector<StoneBase*>& Registry()
{
    return engine::EngineContext::Get<EnabledStones>().stones;
}

// Picks a point in the cube and rejects it outside the unit ball, which keeps directions even
// instead of favouring the cube's corners. Nearly half the draws fail, so eight in a row fail
// about 0.3% of the time; straight up is returned then. The lower bound avoids dividing by a
// length near zero.
glm::vec3 RandomUnit()
{
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 v{engine::Random::Range(-1.f, 1.f), engine::Random::Range(-1.f, 1.f), engine::Random::Range(-1.f, 1.f)};
        const float l = glm::length(v);
        if (l > 0.001f && l <= 1.f) return v / l;
    }
    return {0.f, 1.f, 0.f};
}
} // namespace

// ---- StoneBase

StoneBase::StoneBase(const StoneBase& other) = default;

// The span points into the live list: enabling or disabling a stone while walking it can move or
// shift the entries, so copy it first if the loop may do either.
std::span<StoneBase* const> StoneBase::All() { return Registry(); }

void StoneBase::OnEnable() { Registry().push_back(this); }

// Remove and erase keep the remaining stones in their enabling order.
void StoneBase::OnDisable()
{
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void StoneBase::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_.gameManager = container->GetService<GameManager>();
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    run_.healthCurrent = float(data.healthMax);
    run_.rigidBody = GetComponent<engine::Rigidbody>();
    run_.sphereCollider = GetComponent<engine::SphereCollider>();
    run_.stoneViews.clear();
    for (StoneView* view : GetGameObject()->GetComponentsInChildren<StoneView>(false))
        run_.stoneViews.emplace_back(view);
    if (!run_.stoneViews.empty()) {
        run_.stoneViewIndex = engine::Random::Range(0, static_cast<int>(run_.stoneViews.size()));
        for (std::size_t i = 0; i < run_.stoneViews.size(); ++i)
            run_.stoneViews[i]->GetGameObject()->SetActive(static_cast<int>(i) == run_.stoneViewIndex);
    }
    run_._state.AsObservable().Subscribe([this](State s) { OnStateChanged(s); }).AddTo(*lifetime);
}

StoneView* StoneBase::ActiveView() const
{
    if (run_.stoneViews.empty()) return nullptr;
    return run_.stoneViews[std::size_t(run_.stoneViewIndex)].Get();
}

void StoneBase::Setup(StoneChunkItem* chunkOwner, float flightTime)
{
    run_._chunkOwner = chunkOwner;
    run_._hasOwner = chunkOwner != nullptr;
    run_.moveTime = flightTime;
}

void StoneBase::TimingsScale(float scale)
{
    engine::Rigidbody* body = run_.rigidBody.Get();
    if (!body) body = run_.rigidBody = GetComponent<engine::Rigidbody>();
    if (!body) return;
    body->SetDrag(body->Drag() * scale * scale);
    if (scale != 0.f) data.maxForceAmount /= scale;
}

void StoneBase::FixedUpdate()
{
    if (!IsSolid()) return;
    const float step = engine::Time::FixedDeltaTime();
    run_.lifeTimeElpased += step;
    engine::Rigidbody* body = run_.rigidBody.Get();
    StoneChunkItem* owner = run_._chunkOwner.Get();
    const glm::vec3 at = GetTransform()->Position();
    if (owner && body) {
        const glm::vec3 d = owner->MoveTargetPosition() - at;
        const float distance = glm::length(d);
        float k = std::clamp(distance / data.maxForceDist, 0.f, 1.f);
        k = std::clamp(k, -data.maxForceAmount, data.maxForceAmount);
        if (distance > 0.f) body->AddForce(d / distance * k, engine::ForceMode::VelocityChange);
    }
    if (!owner || run_.lifeTimeElpased > 2.f * run_.moveTime) {
        BreakStone(false);
        return;
    }
    if (body) {
        const glm::vec3 axis = run_.gameManager ? run_.gameManager->GetTransform()->Position() : glm::vec3(0.f);
        const glm::vec3 out = at - glm::vec3(axis.x, axis.y, at.z);
        const float l = glm::length(out);
        if (l > 0.f) body->AddForce(out / l * OutwardForce);
    }
}

void StoneBase::Destruction(float damage, bool byPlayer)
{
    run_.healthCurrent -= damage;
    const float p = std::clamp(run_.healthCurrent / float(data.healthMax), 0.f, 1.f);
    if (StoneView* view = ActiveView(); view && p < view->GetCondition()) {
        view->StoreCondition(p);
        view->ConditionChanged(p);
    }
    if (run_.healthCurrent <= 0.f && IsSolid()) BreakStone(byPlayer);
}

void StoneBase::DropAffection(const glm::vec3& dir, float sideForce, float backForce)
{
    engine::Rigidbody* body = run_.rigidBody.Get();
    if (!body) return;
    const glm::vec3 at = GetTransform()->Position();
    NozzleBase* nozzle = run_.gameManager ? run_.gameManager->CurrentNozzle() : nullptr;
    const glm::vec3 axis = nozzle ? nozzle->GetTransform()->Position() : glm::vec3(0.f);
    glm::vec3 n = glm::vec3(axis.x, axis.y, at.z) - at;
    const float l = glm::length(n);
    n = l > 0.f ? n / l : glm::vec3(0.f);
    body->AddForce(glm::cross(Forward, n) * dir.z * sideForce + Forward * backForce, engine::ForceMode::Acceleration);
}

void StoneBase::BreakStone(bool byPlayer)
{
    // A stone ends once: a second end would count it again and complete its item twice.
    if (run_._ended) return;
    run_._ended = true;
    run_._brokenByPlayer = byPlayer;
    run_._state.SetValue(State::Cracked);
    if (run_._discarded) return;
    if (run_.gameManager) {
        run_.gameManager->IncreaseGameDataParam("STONECOUNT", 1);
        if (data.canFailGame) run_.gameManager->IncreaseGameDataParam("REDSTONECOUNT", 1);
    }
}

void StoneBase::Discard()
{
    if (run_._ended) return;
    run_._discarded = true;
    BreakStone(false);
}

void StoneBase::OnStateChanged(State state)
{
    if (state != State::Cracked) return;
    if (engine::SphereCollider* collider = run_.sphereCollider.Get()) collider->SetEnabled(false);
    if (run_._discarded) return;
    // Asked of the scene each time: a service pointer kept past its container dangles.
    if (Audio::SoundManager* sound = run_.container.Get<Audio::SoundManager>())
        sound->PlaySound(data.randomBreakSound ? RockSound : RockBreakSound, Audio::PlayModes::Single,
                         Audio::SoundOutputMixers::Effects, 1.f, 1.f);
    OnCleaned(run_._brokenByPlayer);
}

// ---- kinds

glm::vec3 StoneCommon::GetEmitWorldPosition() const { return GetTransform()->Position(); }

void StoneCommon::OnCleaned(bool byPlayer)
{
    if (byPlayer && run_.gameManager) run_.gameManager->AddScores(commonData.scoreAmount, this);
}

glm::vec3 StoneBossCommon::GetEmitWorldPosition() const { return GetTransform()->Position(); }

void StoneBossCommon::OnCleaned(bool byPlayer)
{
    if (byPlayer && run_.gameManager) run_.gameManager->AddScores(bossData.scoresAmount, this);
}

float BombDamageAt(float healthDamage, float r, float radius)
{
    // As the game has always dealt it: linear from nothing at the centre to the full damage at
    // the rim, the reverse of a blast's usual fall-off.
    return radius > 0.f ? healthDamage * r / radius : 0.f;
}

void StoneBomb::OnCleaned(bool)
{
    const glm::vec3 at = GetTransform()->Position();
    // A snapshot: the damage breaks stones, and breaking may set off other bombs.
    StoneBase* targets[256];
    std::size_t count = 0;
    for (StoneBase* stone : All())
        if (count < std::size(targets)) targets[count++] = stone;
    engine::Ref<StoneBase> refs[256];
    for (std::size_t i = 0; i < count; ++i) refs[i] = targets[i];
    for (std::size_t i = 0; i < count; ++i) {
        StoneBase* stone = refs[i].Get();
        if (!stone) continue;
        const float r = glm::length(stone->GetTransform()->Position() - at);
        if (r > bombData.explosionRadius) continue;
        if (engine::Rigidbody* body = stone->Body())
            body->AddExplosionForce(bombData.explosionForce, at, bombData.explosionRadius, 0.f);
        stone->Destruction(BombDamageAt(float(bombData.healthDamage), r, bombData.explosionRadius), true);
    }
}

// ---- MissedStoneDestroyer

void MissedStoneDestroyer::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_.miniGameManager = container->GetService<Minigames::Framework::IMinigameManager>();
    run_.cameraController = container->GetService<CameraController>();
}

void MissedStoneDestroyer::OnTriggerEnter(engine::Collider* other)
{
    if (!other) return;
    StoneBase* stone = other->GetGameObject()->GetComponent<StoneBase>();
    if (!stone) return;
    if (stone->CanFailGame() && stone->IsSolid()) {
        if (run_.cameraController) run_.cameraController->Shake();
        if (run_.miniGameManager) run_.miniGameManager->AttemptFailed();
    }
    stone->BreakStone(false);
}

// ---- views

void StoneView::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(c, lifetime);
}

void StoneView::SetCondition(float percent)
{
    if (percent >= curCondition) return;
    curCondition = percent;
    ConditionChanged(percent);
}

void StoneView::DestroyDelay(engine::GameObject* object, float seconds)
{
    _timed.Add(object, seconds, run_.container);
}

void StoneView::Update() { _timed.Advance(engine::Time::DeltaTime()); }

// Detaches the pieces with their world placement kept and throws them outward from the view's
// position. A piece without a body is merely shown until its removal within two seconds.
void StoneView::ReleaseCore(const std::vector<engine::Ref<engine::GameObject>>& core, float force)
{
    const glm::vec3 at = GetTransform()->Position();
    engine::Transform* sceneRoot = GetTransform()->Root()->Parent();
    for (const auto& ref : core) {
        engine::GameObject* piece = ref.Get();
        if (!piece) continue;
        piece->SetActive(true);
        piece->GetTransform()->SetParent(sceneRoot, true);
        if (auto* body = piece->GetComponent<engine::Rigidbody>()) body->AddExplosionForce(force, at, 1.f);
        // Pieces outlive the stone, so the stone's own countdown cannot remove them.
        engine::Object::Destroy(piece, engine::Random::Range(0.f, 2.f));
    }
}

void StoneDebrisView::AfterAwake()
{
    hullDebris.clear();
    deathDebris.clear();
    if (engine::GameObject* hull = data.hullRoot.Get())
        for (int i = 0; i < hull->GetTransform()->ChildCount(); ++i) hullDebris.emplace_back(hull->GetTransform()->GetChild(i)->GetGameObject());
    hullDebrisTotal = static_cast<int>(hullDebris.size());
    if (engine::GameObject* core = data.deathDebrisRoot.Get())
        for (int i = 0; i < core->GetTransform()->ChildCount(); ++i) deathDebris.emplace_back(core->GetTransform()->GetChild(i)->GetGameObject());
    deathDebrisTotal = static_cast<int>(deathDebris.size());
}

void StoneDebrisView::MakeParticles(const engine::GameObject* prefab, const glm::vec3& at)
{
    const glm::quat none(1.f, 0.f, 0.f, 0.f);
    engine::Transform* sceneRoot = GetTransform()->Root()->Parent();
    engine::GameObject* copy = run_.container ? run_.container->Instantiate(prefab, sceneRoot, at, none)
                                              : engine::Object::Instantiate(prefab, at, none);
    if (!copy) return;
    copy->SetActive(true);
    engine::Object::Destroy(copy, ParticlesLifeTime);
}

void StoneDebrisView::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    StoneView::DependencyInitialize(c, lifetime);
    camCtrl = c->GetService<CameraController>();
}

void StoneDebrisView::Shake(float dist, float time)
{
    if (camCtrl) camCtrl->Shake(dist, time);
}

void StoneDebrisView::ConditionChanged(float percent)
{
    const float c = std::clamp(data.solidityOverTime.Evaluate(curCondition), 0.f, 1.f);
    const int keep = static_cast<int>(std::ceil((1.f - c) * float(hullDebrisTotal) - 1e-4f));
    int shed = static_cast<int>(hullDebris.size()) - keep;
    engine::Transform* sceneRoot = GetTransform()->Root()->Parent();
    while (shed-- > 0 && !hullDebris.empty()) {
        const auto index = std::size_t(engine::Random::Range(0, static_cast<int>(hullDebris.size())));
        engine::GameObject* piece = hullDebris[index].Get();
        hullDebris.erase(hullDebris.begin() + static_cast<std::ptrdiff_t>(index));
        if (!piece) continue;
        piece->GetTransform()->SetParent(sceneRoot, true);
        auto* body = piece->AddComponent<engine::Rigidbody>();
        glm::vec3 v = RandomUnit();
        v.y = std::abs(v.y);
        body->SetVelocity(v * debrisData.destructionForce);
        body->AddTorque(glm::vec3(engine::Random::Range(0.f, 360.f), engine::Random::Range(0.f, 360.f),
                                  engine::Random::Range(0.f, 360.f)) *
                        debrisData.destructionTorque);
        engine::Object::Destroy(piece, 1.f);
        if (debrisData.shakeOnDebris) Shake(debrisData.debrisCamShakeDist, debrisData.debrisCamShakeTime);
        if (const engine::GameObject* particles = debrisData.debrisParticlePrefab.Get())
            MakeParticles(particles, piece->GetTransform()->Position());
    }
    if (percent <= 0.f) {
        ReleaseCore(deathDebris, debrisData.coreExplosionForce);
        deathDebris.clear();
        if (engine::GameObject* particles = debrisData.lifeTimeParticles.Get()) {
            particles->GetTransform()->SetParent(sceneRoot, true);
            engine::Object::Destroy(particles, ParticlesLifeTime);
            debrisData.lifeTimeParticles = nullptr;
        }
        if (const engine::GameObject* particles = debrisData.deathParticlePrefab.Get())
            MakeParticles(particles, data.deathDebrisRoot ? data.deathDebrisRoot->GetTransform()->Position()
                                                          : GetTransform()->Position());
        if (debrisData.shakeOnDeath) Shake(debrisData.deathCamShakeDist, debrisData.deathCamShakeTime);
    }
}

void StoneScalableView::AfterAwake()
{
    deathDebris.clear();
    if (engine::GameObject* hull = data.hullRoot.Get(); hull && hull->GetTransform()->ChildCount() > 0) {
        transformToScale = hull->GetTransform()->GetChild(0);
        initialScale = transformToScale->LocalScale().x;
        targetScale = initialScale * scalableData.deltaScale;
    }
    if (engine::GameObject* core = data.deathDebrisRoot.Get())
        for (int i = 0; i < core->GetTransform()->ChildCount(); ++i) deathDebris.emplace_back(core->GetTransform()->GetChild(i)->GetGameObject());
}

float StoneScalableView::HullScale() const
{
    const engine::Transform* t = transformToScale.Get();
    return t ? t->LocalScale().x : 0.f;
}

void StoneScalableView::ConditionChanged(float percent)
{
    curCondition = percent;
    if (engine::Transform* t = transformToScale.Get())
        t->SetLocalScale(glm::vec3(initialScale + (targetScale - initialScale) *
                                                      std::clamp(data.solidityOverTime.Evaluate(percent), 0.f, 1.f)));
    if (percent <= 0.f) {
        ReleaseCore(deathDebris, scalableData.coreExplosionForce);
        deathDebris.clear();
    }
}

// ---- StoneBreakedCore

void StoneBreakedCore::Awake()
{
    rigidBodies.clear();
    for (engine::Rigidbody* body : GetGameObject()->GetComponentsInChildren<engine::Rigidbody>(true)) rigidBodies.emplace_back(body);
}

void StoneBreakedCore::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(c, lifetime);
}

void StoneBreakedCore::Start()
{
    for (const auto& ref : rigidBodies) {
        engine::Rigidbody* body = ref.Get();
        if (!body) continue;
        const glm::vec3 direction(engine::Random::Range(0.f, 1.f), engine::Random::Range(0.f, 1.f), engine::Random::Range(0.f, 1.f));
        const float length = glm::length(direction);
        body->AddForce(length > 0.f ? direction / length * data.force : glm::vec3(0.f), engine::ForceMode::Impulse);
        _timed.Add(body->GetGameObject(), engine::Random::Range(0.f, data.lifeTime), run_.container);
    }
}

// ---- CameraController

void CameraController::Start() { originPos = GetTransform()->Position(); }

// Replaces a running shake instead of adding to it; offsets are measured from the position kept by
// Start, so they don't pile up.
void CameraController::Shake(float dist, float time)
{
    ++_shakes;
    _punch = RandomUnit() * dist;
    _duration = time;
    _elapsed = 0.f;
}

void CameraController::Update()
{
    // Also covers a duration of zero, which would otherwise reach the division below.
    if (_elapsed >= _duration) return;
    _elapsed += engine::Time::DeltaTime();
    if (_elapsed >= _duration) {
        // Set exactly, so no leftover offset remains after the last frame.
        GetTransform()->SetPosition(originPos);
        return;
    }
    // Out and back with a decaying overshoot: ten swings, the last one at rest.
    const float t = _elapsed / _duration;
    // For a punch of length 0.5, the first peak at t = 0.05 is 0.475 out, and the next, at 0.15,
    // is 0.425 the other way.
    GetTransform()->SetPosition(originPos + _punch * (1.f - t) * std::sin(t * 10.f * 3.14159265f));
}

} // namespace TrommelGame
