#include "minigames/trommel/BonusControllers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "frame/DependancyContainer.h"
#include "minigames/trommel/GameManager.h"
#include "minigames/trommel/Nozzle.h"
#include "minigames/trommel/Waves.h"
#include "services/SoundManager.h"

#include <algorithm>

namespace TrommelGame {

namespace {
const glm::quat Identity(1.f, 0.f, 0.f, 0.f);
constexpr float EffectLifeTime = 5.f;
} // namespace

// ---- BonusController

void BonusController::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    container = MinigameCommons::ContainerHandle(c, lifetime);
    gameManager = c->GetService<GameManager>();
    soundManager = c->GetService<Audio::SoundManager>();
}

void BonusController::PlayOnce(std::string_view clip) const
{
    if (soundManager) soundManager.Held()->PlaySound(clip, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
}

void BonusController::Start()
{
    activated = true;
    ActivateStart();
}

void BonusController::Update()
{
    if (!activated) return;
    realTimeElpased += engine::Time::UnscaledDeltaTime();
    _timeLeft = std::max(duration - realTimeElpased, 0.f);
    if (realTimeElpased >= duration) {
        activated = false;
        ActivateEnd();
    } else {
        ActivateUpdate();
    }
}

void BonusController::Deactivate()
{
    if (!activated) return;
    activated = false;
    ActivateEnd();
}

// ---- BonusControllerBomb

void BonusControllerBomb::ActivateStart() { camCtrl = engine::Object::FindObjectOfType<CameraController>(); }

void BonusControllerBomb::ActivateEnd()
{
    Explode();
    if (container)
        container.Container()->Destroy(GetGameObject());
    else engine::Object::Destroy(GetGameObject());
}

void BonusControllerBomb::Explode()
{
    const glm::vec3 at = GetTransform()->Position();
    // Walked over a copy: a stone broken here leaves the list of enabled stones.
    const std::vector<StoneBase*> stones(StoneBase::All().begin(), StoneBase::All().end());
    for (StoneBase* stone : stones) {
        const float d = glm::distance(stone->GetTransform()->Position(), at);
        if (d > explosionRadius) continue;
        const float damage = explosionRadius > 0.f ? float(healthDamage) * d / explosionRadius : 0.f;
        if (engine::Rigidbody* body = stone->GetComponent<engine::Rigidbody>())
            body->AddExplosionForce(explosionForce, at, explosionRadius, 0.f, engine::ForceMode::Impulse);
        stone->Destruction(damage, true);
    }
    if (const engine::GameObject* prefab = explosionParticlesPrefab.Get()) {
        engine::GameObject* particles = container ? container.Container()->Instantiate(prefab, nullptr, at, Identity)
                                                  : engine::Object::Instantiate(prefab, at, Identity);
        // Removed by the scene's clock: the bomb that made them is gone the same frame.
        if (particles) engine::Object::Destroy(particles, EffectLifeTime);
    }
    if (camCtrl) camCtrl.Held()->Shake(explosionCameraShakeDist, explosionCameraShakeTime);
}

// ---- BonusControllerDoubleScore

void BonusControllerDoubleScore::ActivateStart()
{
    duration = durationTime;
    if (gameManager) gameManager.Held()->SetScoreMultiplier(multipler);
    PlayOnce("trommel_bonus_doublescore");
}

void BonusControllerDoubleScore::ActivateEnd()
{
    if (gameManager) gameManager.Held()->SetScoreMultiplier(1);
}

// ---- BonusControllerDoubleSteram

void BonusControllerDoubleSteram::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    BonusController::DependencyInitialize(c, lifetime);
    duration = durationTime;
}

void BonusControllerDoubleSteram::ActivateStart()
{
    PlayOnce("trommel_bonus_doublenozzle");
    _swap.Start(gameManager, NozzleType::Double, waterTurnOffTime);
}

void BonusControllerDoubleSteram::ActivateEnd() { _swap.Start(gameManager, NozzleType::Default, waterTurnOffTime); }

void BonusControllerDoubleSteram::Update()
{
    BonusController::Update();
    const float dt = engine::Time::DeltaTime();
    _effects.Advance(dt);
    if (_disposed) return;
    _swap.Advance(dt, gameManager, particleSpawnOffsetTime, nozzleChngingParticlePrefab.Get(), container, _effects);
}

// ---- BonusControllerForceWave

void BonusControllerForceWave::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    BonusController::DependencyInitialize(c, lifetime);
    generator = c->GetService<ChunkGenerator>();
}

void BonusControllerForceWave::ActivateStart()
{
    duration = durationTime;
    if (const engine::GameObject* prefab = waveParticles.Get())
        if (engine::GameObject* wave = engine::Object::Instantiate(prefab, glm::vec3(0.f), Identity))
            _effects.Add(wave, duration + 1.f, nullptr);
    stonesToDamage.clear();
    if (StoneChunk* chunk = generator ? generator.Held()->CurrentChunk().Value() : nullptr)
        for (StoneBase* stone : chunk->GetAliveStones()) stonesToDamage.push_back({stone, stone->GetTransform()->Position().z, false});
    distancePassed = 0.f;
    _waveRunning = true;
    PlayOnce("trommel_water_forcewave");
    if (generator) generator.Held()->PauseGeneration();
}

void BonusControllerForceWave::Update()
{
    BonusController::Update();
    const float dt = engine::Time::DeltaTime();
    _effects.Advance(dt);
    if (!_waveRunning) return;
    if (distancePassed < dastance) {
        const float speed = durationTime > 0.f ? dastance / durationTime : dastance;
        distancePassed += speed * dt;
        Check();
        if (distancePassed < dastance) return;
    }
    _waveRunning = false;
    distancePassed = dastance;
    Check();
}

void BonusControllerForceWave::Check()
{
    for (StoneCheck& check : stonesToDamage) {
        StoneBase* stone = check.Stone.Get();
        if (!stone || check.Cleared || check.Dist > distancePassed) continue;
        ForceWaveHit(*stone, damage, crackVFX.Get(), _effects);
        check.Cleared = true;
    }
}

// ---- BonusTimeSlow

void BonusTimeSlow::ActivateStart()
{
    if (NozzleBase* nozzle = gameManager ? gameManager.Held()->CurrentNozzle() : nullptr) {
        savedDamage = nozzle->JetsDamage();
        _saved = true;
        nozzle->SetJetsDamage(savedDamage * damageMultipler);
    }
    PlayOnce("trommel_bonus_slow_time");
}

void BonusTimeSlow::ActivateUpdate()
{
    const float scale = slowAffection.Evaluate(std::clamp(duration > 0.f ? realTimeElpased / duration : 1.f, 0.f, 1.f));
    engine::Time::SetTimeScale(scale);
    engine::Time::SetFixedDeltaTime(scale * defaultFixedTimeStep);
}

void BonusTimeSlow::ActivateEnd() { Restore(); }

void BonusTimeSlow::Dispose() { Restore(); }

void BonusTimeSlow::Restore()
{
    engine::Time::SetTimeScale(1.f);
    engine::Time::SetFixedDeltaTime(defaultFixedTimeStep);
    if (!_saved) return;
    _saved = false;
    if (NozzleBase* nozzle = gameManager ? gameManager.Held()->CurrentNozzle() : nullptr) nozzle->SetJetsDamage(savedDamage);
}

} // namespace TrommelGame
