#include "minigames/trommel/TrommelBoosters.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "frame/DependancyContainer.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/trommel/Nozzle.h"
#include "minigames/trommel/Stones.h"
#include "minigames/trommel/Waves.h"
#include "services/SoundManager.h"

namespace TrommelGame {

using Minigames::Framework::MinigameBoosterActor;
using Minigames::Framework::MinigameScoreData;

namespace {
const glm::quat Identity(1.f, 0.f, 0.f, 0.f);

void PlayOnce(Audio::SoundManager* sound, std::string_view clip)
{
    if (sound) sound->PlaySound(clip, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
}

// A copy of the effect template at `at`, adopted by the container when there is one.
engine::GameObject* MakeEffect(engine::GameObject* effect, const glm::vec3& at, engine::Transform* parent,
                               MinigameCommons::DependancyContainer* container)
{
    if (!effect) return nullptr;
    // The container is given a zero position and the real one is set afterwards, so both branches
    // end with the same placement.
    engine::GameObject* copy = container ? container->Instantiate(effect, parent, glm::vec3(0.f), Identity)
                                         : engine::Object::Instantiate(effect, parent, false);
    if (copy) copy->GetTransform()->SetPositionAndRotation(at, Identity);
    return copy;
}
} // namespace

// ---- DoubleScoreBoosterActor

void DoubleScoreBoosterActor::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    MinigameBoosterActor::DependencyInitialize(container, lifetime);
    run_._gameManager = container->GetService<GameManager>();
    run_._container = MinigameCommons::ContainerHandle(container, lifetime);
}

void DoubleScoreBoosterActor::StateActive()
{
    MinigameBoosterActor::StateActive();
    if (!run_._gameManager) return;
    run_._gameManager->SetScoreMultiplier(scoreData.multipler);
    PlayOnce(Sound(), "shared_powerup_powerupScoreIn");
    // One subscription however often the activation repeats after a pause: a second one would
    // mark every stone twice.
    run_._activeStateDisposable.Clear();
    run_._gameManager->OnScoreEmitted()
        .Subscribe([this](const MinigameScoreData& score) {
            if (score.Emitter && score.Emitter->GetEmitterType() == "stone")
                OnStoneCleanup(score.Emitter->GetEmitWorldPosition());
        })
        .AddTo(run_._activeStateDisposable);
}

void DoubleScoreBoosterActor::OnStoneCleanup(const glm::vec3& worldPos)
{
    if (engine::GameObject* effect =
            MakeEffect(scoreData._stoneCleanupParticlePrefab.Get(), worldPos, nullptr, run_._container))
        run_._delayed.Add(effect, 5.f, run_._container);
}

void DoubleScoreBoosterActor::StateCooldown()
{
    run_._activeStateDisposable.Clear();
    if (run_._gameManager) run_._gameManager->SetScoreMultiplier(1);
    MinigameBoosterActor::StateCooldown();
}

void DoubleScoreBoosterActor::Update()
{
    MinigameBoosterActor::Update();
    run_._delayed.Advance(engine::Time::DeltaTime());
}

void DoubleScoreBoosterActor::Dispose()
{
    run_._activeStateDisposable.Dispose();
    run_._delayed.Clear();
    MinigameBoosterActor::Dispose();
}

// ---- DoubleSteramBoosterActor

void DoubleSteramBoosterActor::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    MinigameBoosterActor::DependencyInitialize(container, lifetime);
    run_.gameManager = container->GetService<GameManager>();
    run_._container = MinigameCommons::ContainerHandle(container, lifetime);
}

void DoubleSteramBoosterActor::StateActive()
{
    MinigameBoosterActor::StateActive();
    PlayOnce(Sound(), "trommel_bonus_doublenozzle");
    run_._swap.Start(run_.gameManager, NozzleType::Double, streamData.waterTurnOffTime);
}

void DoubleSteramBoosterActor::StateCooldown()
{
    MinigameBoosterActor::StateCooldown();
    run_._swap.Start(run_.gameManager, NozzleType::Default, streamData.waterTurnOffTime);
}

void DoubleSteramBoosterActor::Update()
{
    MinigameBoosterActor::Update();
    const float dt = engine::Time::DeltaTime();
    run_._effects.Advance(dt);
    // A swap still under way behind the loading screen would make its effect and the new nozzle
    // through the container that is gone.
    if (run_._disposed) return;
    run_._swap.Advance(dt, run_.gameManager, streamData.particleSpawnOffsetTime,
                       streamData.nozzleChngingParticlePrefab.Get(), run_._container, run_._effects);
}

// ---- NozzleSwap

void NozzleSwap::Start(GameManager* gameManager, NozzleType type, float waterTurnOffTime)
{
    if (!gameManager) return;
    gameManager->SetWaterSteramEnabled(false);
    _type = type;
    _stage = Stage::WaterOff;
    _left = waterTurnOffTime;
}

void NozzleSwap::Advance(float dt, GameManager* gameManager, float particleSpawnOffsetTime, engine::GameObject* changeEffect,
                         MinigameCommons::DependancyContainer* container, TimedEffects& effects)
{
    if (_stage == Stage::Idle || !gameManager) return;
    _left -= dt;
    if (_left > 0.f) return;
    if (_stage == Stage::WaterOff) {
        if (NozzleBase* nozzle = gameManager->CurrentNozzle(); nozzle && nozzle->JetsRoot()) {
            engine::Transform* root = nozzle->JetsRoot();
            effects.Add(MakeEffect(changeEffect, root->Position(), root, container), 5.f, container);
        }
        _stage = Stage::Effect;
        _left += particleSpawnOffsetTime;
        if (_left > 0.f) return;
    }
    _stage = Stage::Idle;
    gameManager->CreateNozzle(_type);
}

void ForceWaveHit(StoneBase& stone, float damage, engine::GameObject* crackVFX, TimedEffects& effects)
{
    const glm::vec3 at = stone.GetTransform()->Position();
    stone.DropAffection(at + glm::vec3(0.f, 0.f, 1.f), 100.f, 500.f);
    stone.Destruction(damage, true);
    if (!stone.IsSolid() && crackVFX) effects.Add(MakeEffect(crackVFX, at, nullptr, nullptr), 5.f, nullptr);
}

// ---- ForceWaveBoosterActor

void ForceWaveBoosterActor::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    MinigameBoosterActor::DependencyInitialize(container, lifetime);
    run_._generator = container->GetService<ChunkGenerator>();
    run_._container = MinigameCommons::ContainerHandle(container, lifetime);
}

void ForceWaveBoosterActor::StateActive()
{
    MinigameBoosterActor::StateActive();
    run_._effects.Add(MakeEffect(waveData.waveParticles.Get(), glm::vec3(0.f), nullptr, nullptr), Duration() + 1.f,
                      nullptr);
    if (StoneChunk* chunk = run_._generator ? run_._generator->CurrentChunk().Value() : nullptr) {
        run_._stoneBases.clear();
        for (StoneBase* stone : chunk->GetAliveStones()) run_._stoneBases.emplace_back(stone);
    }
    WaveCheck();
    PlayOnce(Sound(), "shared_powerup_powerupSpecialIn");
    PlayOnce(Sound(), "trommel_water_forcewave");
    if (run_._generator) run_._generator->PauseGeneration();
}

void ForceWaveBoosterActor::WaveCheck()
{
    for (const auto& ref : run_._stoneBases) {
        StoneBase* stone = ref.Get();
        if (!stone) continue;
        if (stone->GetTransform()->Position().z > waveData._distance) continue;
        ForceWaveHit(*stone, waveData.damage, waveData.crackVFX.Get(), run_._effects);
    }
}

void ForceWaveBoosterActor::Update()
{
    MinigameBoosterActor::Update();
    run_._effects.Advance(engine::Time::DeltaTime());
}

// ---- TimeSlowBoosterActor

void TimeSlowBoosterActor::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    MinigameTimeSlowBooster::DependencyInitialize(container, lifetime);
    run_.gameManager = container->GetService<GameManager>();
}

void TimeSlowBoosterActor::StateActive()
{
    MinigameTimeSlowBooster::StateActive();
    RaiseDamage();
}

void TimeSlowBoosterActor::ActiveStateUpdate()
{
    MinigameTimeSlowBooster::ActiveStateUpdate();
    RaiseDamage();
}

// The base damage is kept once, from the first nozzle that has its jets, and every nozzle made
// while the slow runs gets the raised damage; repeating the activation never multiplies again.
void TimeSlowBoosterActor::RaiseDamage()
{
    NozzleBase* nozzle = run_.gameManager ? run_.gameManager->CurrentNozzle() : nullptr;
    if (!nozzle || nozzle->Jets().empty()) return;
    if (!run_._saved) {
        run_.savedDamage = nozzle->JetsDamage();
        run_._saved = true;
    }
    const float raised = run_.savedDamage * slowData.damageMultipler;
    if (nozzle->JetsDamage() != raised) nozzle->SetJetsDamage(raised);
}

void TimeSlowBoosterActor::StateCooldown()
{
    if (NozzleBase* nozzle = run_.gameManager ? run_.gameManager->CurrentNozzle() : nullptr; nozzle && run_._saved)
        nozzle->SetJetsDamage(run_.savedDamage);
    run_._saved = false;
    MinigameTimeSlowBooster::StateCooldown();
}

} // namespace TrommelGame
