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
    run_.container = MinigameCommons::ContainerHandle(c, lifetime);
    run_.gameManager = c->GetService<GameManager>();
}

void BonusController::PlayOnce(std::string_view clip) const
{
    // Asked of the scene each time: a service pointer kept past its container dangles.
    if (Audio::SoundManager* sound = run_.container.Get<Audio::SoundManager>())
        sound->PlaySound(clip, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
}

void BonusController::Start()
{
    run_.activated = true;
    ActivateStart();
}

void BonusController::Update()
{
    if (!run_.activated) return;
    run_.realTimeElpased += engine::Time::UnscaledDeltaTime();
    run_._timeLeft = std::max(data.duration - run_.realTimeElpased, 0.f);
    if (run_.realTimeElpased >= data.duration) {
        run_.activated = false;
        ActivateEnd();
    } else {
        ActivateUpdate();
    }
}

void BonusController::Deactivate()
{
    if (!run_.activated) return;
    run_.activated = false;
    ActivateEnd();
}

// ---- BonusControllerBomb

void BonusControllerBomb::ActivateStart()
{
    bombRun_.camCtrl = engine::Object::FindObjectOfType<CameraController>();
}

void BonusControllerBomb::ActivateEnd()
{
    Explode();
    if (run_.container)
        run_.container.Container()->Destroy(GetGameObject());
    else engine::Object::Destroy(GetGameObject());
}

void BonusControllerBomb::Explode()
{
    const glm::vec3 at = GetTransform()->Position();
    // Walked over a copy: a stone broken here leaves the list of enabled stones.
    const std::vector<StoneBase*> stones(StoneBase::All().begin(), StoneBase::All().end());
    for (StoneBase* stone : stones) {
        const float d = glm::distance(stone->GetTransform()->Position(), at);
        if (d > bombData.explosionRadius) continue;
        const float damage =
            bombData.explosionRadius > 0.f ? float(bombData.healthDamage) * d / bombData.explosionRadius : 0.f;
        if (engine::Rigidbody* body = stone->GetComponent<engine::Rigidbody>())
            body->AddExplosionForce(bombData.explosionForce, at, bombData.explosionRadius, 0.f,
                                    engine::ForceMode::Impulse);
        stone->Destruction(damage, true);
    }
    if (const engine::GameObject* prefab = bombData.explosionParticlesPrefab.Get()) {
        engine::GameObject* particles = run_.container
                                            ? run_.container.Container()->Instantiate(prefab, nullptr, at, Identity)
                                            : engine::Object::Instantiate(prefab, at, Identity);
        // Removed by the scene's clock: the bomb that made them is gone the same frame.
        if (particles) engine::Object::Destroy(particles, EffectLifeTime);
    }
    if (bombRun_.camCtrl) bombRun_.camCtrl->Shake(bombData.explosionCameraShakeDist, bombData.explosionCameraShakeTime);
}

// ---- BonusControllerDoubleScore

void BonusControllerDoubleScore::ActivateStart()
{
    data.duration = scoreData.durationTime;
    if (run_.gameManager) run_.gameManager->SetScoreMultiplier(scoreData.multipler);
    PlayOnce("trommel_bonus_doublescore");
}

void BonusControllerDoubleScore::ActivateEnd()
{
    if (run_.gameManager) run_.gameManager->SetScoreMultiplier(1);
}

// ---- BonusControllerDoubleSteram

void BonusControllerDoubleSteram::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    BonusController::DependencyInitialize(c, lifetime);
    data.duration = streamData.durationTime;
}

void BonusControllerDoubleSteram::ActivateStart()
{
    PlayOnce("trommel_bonus_doublenozzle");
    streamRun_._swap.Start(run_.gameManager, NozzleType::Double, streamData.waterTurnOffTime);
}

void BonusControllerDoubleSteram::ActivateEnd()
{
    streamRun_._swap.Start(run_.gameManager, NozzleType::Default, streamData.waterTurnOffTime);
}

void BonusControllerDoubleSteram::Update()
{
    BonusController::Update();
    const float dt = engine::Time::DeltaTime();
    streamRun_._effects.Advance(dt);
    if (streamRun_._disposed) return;
    streamRun_._swap.Advance(dt, run_.gameManager, streamData.particleSpawnOffsetTime,
                             streamData.nozzleChngingParticlePrefab.Get(), run_.container, streamRun_._effects);
}

// ---- BonusControllerForceWave

void BonusControllerForceWave::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    BonusController::DependencyInitialize(c, lifetime);
    waveRun_.generator = c->GetService<ChunkGenerator>();
}

void BonusControllerForceWave::ActivateStart()
{
    data.duration = waveData.durationTime;
    if (const engine::GameObject* prefab = waveData.waveParticles.Get())
        if (engine::GameObject* wave = engine::Object::Instantiate(prefab, glm::vec3(0.f), Identity))
            waveRun_._effects.Add(wave, data.duration + 1.f, nullptr);
    waveRun_.stonesToDamage.clear();
    if (StoneChunk* chunk = waveRun_.generator ? waveRun_.generator->CurrentChunk().Value() : nullptr)
        for (StoneBase* stone : chunk->GetAliveStones())
            waveRun_.stonesToDamage.push_back({stone, stone->GetTransform()->Position().z, false});
    waveRun_.distancePassed = 0.f;
    waveRun_._waveRunning = true;
    PlayOnce("trommel_water_forcewave");
    if (waveRun_.generator) waveRun_.generator->PauseGeneration();
}

void BonusControllerForceWave::Update()
{
    BonusController::Update();
    const float dt = engine::Time::DeltaTime();
    waveRun_._effects.Advance(dt);
    if (!waveRun_._waveRunning) return;
    if (waveRun_.distancePassed < waveData.dastance) {
        const float speed = waveData.durationTime > 0.f ? waveData.dastance / waveData.durationTime : waveData.dastance;
        waveRun_.distancePassed += speed * dt;
        Check();
        if (waveRun_.distancePassed < waveData.dastance) return;
    }
    waveRun_._waveRunning = false;
    waveRun_.distancePassed = waveData.dastance;
    Check();
}

void BonusControllerForceWave::Check()
{
    for (StoneCheck& check : waveRun_.stonesToDamage) {
        StoneBase* stone = check.Stone.Get();
        if (!stone || check.Cleared || check.Dist > waveRun_.distancePassed) continue;
        ForceWaveHit(*stone, waveData.damage, waveData.crackVFX.Get(), waveRun_._effects);
        check.Cleared = true;
    }
}

// ---- BonusTimeSlow

void BonusTimeSlow::ActivateStart()
{
    if (NozzleBase* nozzle = run_.gameManager ? run_.gameManager->CurrentNozzle() : nullptr) {
        slowRun_.savedDamage = nozzle->JetsDamage();
        slowRun_._saved = true;
        nozzle->SetJetsDamage(slowRun_.savedDamage * slowData.damageMultipler);
    }
    PlayOnce("trommel_bonus_slow_time");
}

void BonusTimeSlow::ActivateUpdate()
{
    const float scale = slowData.slowAffection.Evaluate(
        std::clamp(data.duration > 0.f ? run_.realTimeElpased / data.duration : 1.f, 0.f, 1.f));
    engine::Time::SetTimeScale(scale);
    engine::Time::SetFixedDeltaTime(scale * defaultFixedTimeStep);
}

void BonusTimeSlow::ActivateEnd() { Restore(); }

void BonusTimeSlow::Dispose() { Restore(); }

void BonusTimeSlow::Restore()
{
    engine::Time::SetTimeScale(1.f);
    engine::Time::SetFixedDeltaTime(defaultFixedTimeStep);
    if (!slowRun_._saved) return;
    slowRun_._saved = false;
    if (NozzleBase* nozzle = run_.gameManager ? run_.gameManager->CurrentNozzle() : nullptr)
        nozzle->SetJetsDamage(slowRun_.savedDamage);
}

} // namespace TrommelGame
