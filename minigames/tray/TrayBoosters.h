#pragma once
// The Tray minigame's in-game boosters, on the framework's booster actor: a longer train, a
// protection that shatters what is near when it ends, a wave that shatters what lies ahead, a
// ballistic jump to the end of a chunk, and a gift that is only its modificators.

#include "engine/core/Fresh.h"
#include "minigames/framework/MinigameBoosterContract.h"

#include <glm/glm.hpp>

#include <array>

namespace engine {
class ParticleSystem;
}

namespace TrayGame {

class GameManager;
class ChunkGenerator;

class LongTaleBoosterActor : public Minigames::Framework::MinigameBoosterActor {
public:
    int _addAmount = 3;
    void StateActive() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;

private:
    GameManager* _gameManager = nullptr;
};

class InvulnerabilityBoosterActor : public Minigames::Framework::MinigameBoosterActor {
public:
    float _endBreakObjectDistance = 16.f;
    engine::Ref<engine::ParticleSystem> _breakParticles;
    void StateActive() override;
    void StateCooldown() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;

private:
    GameManager* _gameManager = nullptr;
    ChunkGenerator* _chunkGenerator = nullptr;
};

class PowerWaveBoosterActor : public Minigames::Framework::MinigameBoosterActor {
public:
    float _levelObjectsBreakDistance = 64.f;
    engine::Ref<engine::GameObject> _waveParticlesPrototype;
    float _finalRunTime = 1.5f;
    float _finalRunVelocity = 30.f;
    float _smoothTime = 0.06f;

    PowerWaveBoosterActor() = default;
    PowerWaveBoosterActor(const PowerWaveBoosterActor& other) = default;

    void StateActive() override;
    void ActiveStateUpdate() override;
    void StateCooldown() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Update() override;
    float WavePosX() const { return _wavePosX; }
    engine::GameObject* Wave(int i) const { return _particleInstances[static_cast<std::size_t>(i)].Get(); }
    bool IsFinalRunning() const { return _finalRunElapsed >= 0.f; }

private:
    void UpdateWave(float reach);
    void PlaceWaves();
    void BreakAhead(float originX, float distance);

    engine::Fresh<std::array<engine::Ref<engine::GameObject>, 2>> _particleInstances;
    engine::Fresh<glm::vec3> _playerWorldPos;
    engine::Fresh<float> _wavePosX;
    engine::Fresh<GameManager*> _gameManager;
    engine::Fresh<ChunkGenerator*> _chunkGenerator;
    // The final run, a frame-driven step kept in place; below 0 while it does not run.
    engine::Fresh<float, engine::Real(-1.f)> _finalRunElapsed;
    engine::Fresh<bool> _finalFirstFrame;
    engine::Fresh<float> _smoothVelocity;
    engine::Fresh<glm::vec3> _splinePosShared;
    engine::Fresh<glm::vec3> _splineLookDirShared;
};

class SuperJumpBooster : public Minigames::Framework::MinigameBoosterActor {
public:
    float jumpHeight = 50.f;
    float minJumpDist = 64.f;
    void StateActive() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;

private:
    GameManager* gameManager = nullptr;
    ChunkGenerator* chunkGenerator = nullptr;
};

class GoldenGiftBoosterActor : public Minigames::Framework::MinigameBoosterActor {};

} // namespace TrayGame
