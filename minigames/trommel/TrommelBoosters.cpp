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
    _gameManager = container->GetService<GameManager>();
    _container = MinigameCommons::ContainerHandle(container, lifetime);
}

void DoubleScoreBoosterActor::StateActive()
{
    MinigameBoosterActor::StateActive();
    if (!_gameManager) return;
    _gameManager->SetScoreMultiplier(multipler);
    PlayOnce(Sound(), "shared_powerup_powerupScoreIn");
    // One subscription however often the activation repeats after a pause: a second one would
    // mark every stone twice.
    _activeStateDisposable->Clear();
    _gameManager->OnScoreEmitted()
        .Subscribe([this](const MinigameScoreData& score) {
            if (score.Emitter && score.Emitter->GetEmitterType() == "stone") OnStoneCleanup(score.Emitter->GetEmitWorldPosition());
        })
        .AddTo(_activeStateDisposable);
}

void DoubleScoreBoosterActor::OnStoneCleanup(const glm::vec3& worldPos)
{
    if (engine::GameObject* effect = MakeEffect(_stoneCleanupParticlePrefab.Get(), worldPos, nullptr, _container))
        _delayed.Add(effect, 5.f, _container);
}

void DoubleScoreBoosterActor::StateCooldown()
{
    _activeStateDisposable->Clear();
    if (_gameManager) _gameManager->SetScoreMultiplier(1);
    MinigameBoosterActor::StateCooldown();
}

void DoubleScoreBoosterActor::Update()
{
    MinigameBoosterActor::Update();
    _delayed.Advance(engine::Time::DeltaTime());
}

void DoubleScoreBoosterActor::Dispose()
{
    _activeStateDisposable->Dispose();
    _delayed.Clear();
    MinigameBoosterActor::Dispose();
}

// ---- DoubleSteramBoosterActor

void DoubleSteramBoosterActor::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    MinigameBoosterActor::DependencyInitialize(container, lifetime);
    gameManager = container->GetService<GameManager>();
    _container = MinigameCommons::ContainerHandle(container, lifetime);
}

void DoubleSteramBoosterActor::StateActive()
{
    MinigameBoosterActor::StateActive();
    PlayOnce(Sound(), "trommel_bonus_doublenozzle");
    _swap.Start(gameManager, NozzleType::Double, waterTurnOffTime);
}

void DoubleSteramBoosterActor::StateCooldown()
{
    MinigameBoosterActor::StateCooldown();
    _swap.Start(gameManager, NozzleType::Default, waterTurnOffTime);
}

void DoubleSteramBoosterActor::Update()
{
    MinigameBoosterActor::Update();
    const float dt = engine::Time::DeltaTime();
    _effects.Advance(dt);
    // A swap still under way behind the loading screen would make its effect and the new nozzle
    // through the container that is gone.
    if (_disposed) return;
    _swap.Advance(dt, gameManager, particleSpawnOffsetTime, nozzleChngingParticlePrefab.Get(), _container, _effects);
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
    _generator = container->GetService<ChunkGenerator>();
    _container = MinigameCommons::ContainerHandle(container, lifetime);
}

void ForceWaveBoosterActor::StateActive()
{
    MinigameBoosterActor::StateActive();
    _effects.Add(MakeEffect(waveParticles.Get(), glm::vec3(0.f), nullptr, nullptr), Duration() + 1.f, nullptr);
    if (StoneChunk* chunk = _generator ? _generator->CurrentChunk().Value() : nullptr) {
        _stoneBases.clear();
        for (StoneBase* stone : chunk->GetAliveStones()) _stoneBases.emplace_back(stone);
    }
    WaveCheck();
    PlayOnce(Sound(), "shared_powerup_powerupSpecialIn");
    PlayOnce(Sound(), "trommel_water_forcewave");
    if (_generator) _generator->PauseGeneration();
}

void ForceWaveBoosterActor::WaveCheck()
{
    for (const auto& ref : _stoneBases) {
        StoneBase* stone = ref.Get();
        if (!stone) continue;
        if (stone->GetTransform()->Position().z > _distance) continue;
        ForceWaveHit(*stone, damage, crackVFX.Get(), _effects);
    }
}

void ForceWaveBoosterActor::Update()
{
    MinigameBoosterActor::Update();
    _effects.Advance(engine::Time::DeltaTime());
}

// ---- TimeSlowBoosterActor

void TimeSlowBoosterActor::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    MinigameTimeSlowBooster::DependencyInitialize(container, lifetime);
    gameManager = container->GetService<GameManager>();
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
    NozzleBase* nozzle = gameManager ? gameManager->CurrentNozzle() : nullptr;
    if (!nozzle || nozzle->Jets().empty()) return;
    if (!_saved) {
        savedDamage = nozzle->JetsDamage();
        _saved = true;
    }
    const float raised = savedDamage * damageMultipler;
    if (nozzle->JetsDamage() != raised) nozzle->SetJetsDamage(raised);
}

void TimeSlowBoosterActor::StateCooldown()
{
    if (NozzleBase* nozzle = gameManager ? gameManager->CurrentNozzle() : nullptr; nozzle && _saved) nozzle->SetJetsDamage(savedDamage);
    _saved = false;
    MinigameTimeSlowBooster::StateCooldown();
}

} // namespace TrommelGame
