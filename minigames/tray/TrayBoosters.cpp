#include "minigames/tray/TrayBoosters.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "frame/DependancyContainer.h"
#include "minigames/tray/GameManager.h"
#include "minigames/tray/LevelObjects.h"
#include "minigames/tray/Track.h"
#include "minigames/tray/Train.h"
#include "services/SoundManager.h"

#include <cmath>

namespace TrayGame {

using Minigames::Framework::MinigameBoosterActor;
using Minigames::Framework::MinigameStates;

namespace {

void PlayOnce(Audio::SoundManager* sound, std::string_view clip)
{
    if (sound) sound->PlaySound(clip, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
}

// Breaks every spawned level object not yet broken whose x the test accepts.
template <class Select>
void BreakLevelObjects(const ChunkGenerator* generator, Select select)
{
    if (!generator) return;
    for (const auto& chunkRef : generator->SpawnedChunks()) {
        const Chunk* chunk = chunkRef.Get();
        if (!chunk) continue;
        // Only x is tested, so objects at the same x on different lines break together. Objects
        // already broken are passed over, which lets the wave repeat this every frame.
        for (const auto& ref : chunk->SpawnedLevelObjects())
            if (LevelObjectBase* object = ref.Get(); object && !object->IsBrokenByPlayer() && select(object->GetTransform()->Position().x))
                object->BreakObstacles();
    }
}

} // namespace

void LongTaleBoosterActor::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    MinigameBoosterActor::DependencyInitialize(container, lifetime);
    run_._gameManager = container->GetService<GameManager>();
}

void LongTaleBoosterActor::StateActive()
{
    MinigameBoosterActor::StateActive();
    if (run_._gameManager) run_._gameManager->AddPlayerItems(longTaleData._addAmount);
    PlayOnce(Sound(), "shared_powerup_powerupScoreIn");
}

void InvulnerabilityBoosterActor::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                       rx::CompositeDisposable* lifetime)
{
    MinigameBoosterActor::DependencyInitialize(container, lifetime);
    run_._gameManager = container->GetService<GameManager>();
    run_._chunkGenerator = container->GetService<ChunkGenerator>();
}

void InvulnerabilityBoosterActor::StateActive()
{
    MinigameBoosterActor::StateActive();
    PlayOnce(Sound(), "shared_powerup_powerupSpecialIn");
}

void InvulnerabilityBoosterActor::StateCooldown()
{
    PlayerController* train = run_._gameManager ? run_._gameManager->Player() : nullptr;
    if (train && run_._gameManager->MinigameState().Value() == MinigameStates::Active) {
        const glm::vec3 at = train->GetTransform()->Position();
        BreakLevelObjects(run_._chunkGenerator, [this, at](float x) {
            return std::abs(x - at.x) <= invulnerabilityData._endBreakObjectDistance;
        });
        if (engine::ParticleSystem* particles = invulnerabilityData._breakParticles.Get()) {
            particles->GetTransform()->SetPosition(at);
            particles->Play(true);
        }
    }
    MinigameBoosterActor::StateCooldown();
}

void PowerWaveBoosterActor::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    MinigameBoosterActor::DependencyInitialize(container, lifetime);
    run_._gameManager = container->GetService<GameManager>();
    run_._chunkGenerator = container->GetService<ChunkGenerator>();
    for (auto& wave : run_._particleInstances) {
        engine::GameObject* prototype = waveData._waveParticlesPrototype.Get();
        engine::GameObject* copy = prototype ? engine::Object::Instantiate(prototype) : engine::GameObject::Create("Wave");
        copy->GetTransform()->SetParent(GetTransform(), false);
        copy->GetTransform()->SetPosition(run_._playerWorldPos);
        copy->SetActive(true);
        wave = copy;
    }
}

void PowerWaveBoosterActor::UpdateWave(float reach)
{
    if (PlayerController* train = run_._gameManager ? run_._gameManager->Player() : nullptr)
        run_._playerWorldPos = train->GetTransform()->Position();
    run_._wavePosX = SmoothDamp(run_._wavePosX, run_._playerWorldPos.x + reach, run_._smoothVelocity,
                                waveData._smoothTime, engine::Time::DeltaTime());
}

void PowerWaveBoosterActor::StateActive()
{
    MinigameBoosterActor::StateActive();
    if (PlayerController* train = run_._gameManager ? run_._gameManager->Player() : nullptr)
        run_._playerWorldPos = train->GetTransform()->Position();
    run_._wavePosX = run_._playerWorldPos.x + waveData._levelObjectsBreakDistance;
    for (const auto& wave : run_._particleInstances)
        if (engine::GameObject* go = wave.Get()) {
            go->SetActive(false);
            go->SetActive(true);
        }
    PlaceWaves();
}

void PowerWaveBoosterActor::ActiveStateUpdate()
{
    run_._finalRunElapsed = -1.f;
    UpdateWave(waveData._levelObjectsBreakDistance);
    PlaceWaves();
    BreakAhead(run_._playerWorldPos.x, waveData._levelObjectsBreakDistance);
}

void PowerWaveBoosterActor::StateCooldown()
{
    run_._finalRunElapsed = 0.f;
    run_._finalFirstFrame = true;
    MinigameBoosterActor::StateCooldown();
}

void PowerWaveBoosterActor::Update()
{
    MinigameBoosterActor::Update();
    if (run_._finalRunElapsed < 0.f) return;
    if (!run_._finalFirstFrame) run_._finalRunElapsed += engine::Time::DeltaTime();
    run_._finalFirstFrame = false;
    if (run_._finalRunElapsed >= waveData._finalRunTime) {
        for (const auto& wave : run_._particleInstances)
            if (engine::GameObject* go = wave.Get()) go->SetActive(false);
        run_._finalRunElapsed = -1.f;
        return;
    }
    const float reach = waveData._levelObjectsBreakDistance + waveData._finalRunVelocity * run_._finalRunElapsed;
    UpdateWave(reach);
    BreakAhead(run_._playerWorldPos.x, reach);
    PlaceWaves();
}

void PowerWaveBoosterActor::BreakAhead(float originX, float distance)
{
    BreakLevelObjects(run_._chunkGenerator,
                      [originX, distance](float x) { return x >= originX && x <= originX + distance; });
}

void PowerWaveBoosterActor::PlaceWaves()
{
    const Chunk* chunk = run_._chunkGenerator ? run_._chunkGenerator->GetChunkOnPositionX(run_._wavePosX) : nullptr;
    if (!chunk) return;
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* wave = run_._particleInstances[static_cast<std::size_t>(i)].Get();
        if (!wave) continue;
        chunk->GetSplineData(i, run_._wavePosX, run_._splinePosShared, run_._splineLookDirShared);
        glm::vec3 dir{run_._splineLookDirShared.x, run_._splineLookDirShared.y, 0.f};
        dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec3(1.f, 0.f, 0.f);
        if (i >= chunk->LinesCount()) run_._splinePosShared.y += 200.f;
        wave->GetTransform()->SetPosition(run_._splinePosShared);
        wave->GetTransform()->SetRotation(glm::quatLookAt(dir, glm::vec3(0.f, 1.f, 0.f)));
    }
}

void SuperJumpBooster::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    MinigameBoosterActor::DependencyInitialize(container, lifetime);
    run_.gameManager = container->GetService<GameManager>();
    run_.chunkGenerator = container->GetService<ChunkGenerator>();
}

void SuperJumpBooster::StateActive()
{
    MinigameBoosterActor::StateActive();
    PlayerController* train = run_.gameManager ? run_.gameManager->Player() : nullptr;
    if (!train || !run_.chunkGenerator) return;
    const float x = train->PositionX();
    const Chunk* chunk = run_.chunkGenerator->GetChunkOnPositionX(x);
    if (chunk && chunk->EndWorldPosition().x - x < superJumpData.minJumpDist) chunk = chunk->NextChunk();
    if (!chunk) return;
    train->TryToSuperJump(chunk->EndWorldPosition(), superJumpData.jumpHeight);
}

} // namespace TrayGame
