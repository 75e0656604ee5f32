#pragma once
// The Tray minigame's in-game boosters, on the framework's booster actor: a longer train, a
// protection that shatters what is near when it ends, a wave that shatters what lies ahead, a
// ballistic jump to the end of a chunk, and a gift that is only its modificators.

#include "engine/core/Fresh.h"
#include "minigames/framework/MinigameBoosterContract.h"
#include "server/model/JsonValue.h"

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
    struct Data {
        int _addAmount = 3;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("addAmount", &Data::_addAmount));
        }
    };
    Data longTaleData;

    void StateActive() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;

private:
    struct Run {
        engine::Ref<GameManager> _gameManager;
    };
    engine::Fresh<Run> run_;
};

class InvulnerabilityBoosterActor : public Minigames::Framework::MinigameBoosterActor {
public:
    struct Data {
        float _endBreakObjectDistance = 16.f;
        engine::Ref<engine::ParticleSystem> _breakParticles;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("endBreakObjectDistance", &Data::_endBreakObjectDistance));
        }
    };
    Data invulnerabilityData;

    void StateActive() override;
    void StateCooldown() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;

private:
    struct Run {
        engine::Ref<GameManager> _gameManager;
        engine::Ref<ChunkGenerator> _chunkGenerator;
    };
    engine::Fresh<Run> run_;
};

class PowerWaveBoosterActor : public Minigames::Framework::MinigameBoosterActor {
public:
    struct Data {
        float _levelObjectsBreakDistance = 64.f;
        engine::Ref<engine::GameObject> _waveParticlesPrototype;
        float _finalRunTime = 1.5f;
        float _finalRunVelocity = 30.f;
        float _smoothTime = 0.06f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("levelObjectsBreakDistance", &Data::_levelObjectsBreakDistance),
                                   JsonMember("finalRunTime", &Data::_finalRunTime),
                                   JsonMember("finalRunVelocity", &Data::_finalRunVelocity),
                                   JsonMember("smoothTime", &Data::_smoothTime));
        }
    };
    Data waveData;

    PowerWaveBoosterActor() = default;
    PowerWaveBoosterActor(const PowerWaveBoosterActor& other) = default;

    void StateActive() override;
    void ActiveStateUpdate() override;
    void StateCooldown() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Update() override;
    float WavePosX() const { return run_._wavePosX; }
    engine::GameObject* Wave(int i) const { return run_._particleInstances[static_cast<std::size_t>(i)].Get(); }
    bool IsFinalRunning() const { return run_._finalRunElapsed >= 0.f; }

private:
    void UpdateWave(float reach);
    void PlaceWaves();
    void BreakAhead(float originX, float distance);
    struct Run {
        std::array<engine::Ref<engine::GameObject>, 2> _particleInstances{};
        glm::vec3 _playerWorldPos{};
        float _wavePosX{};
        engine::Ref<GameManager> _gameManager;
        engine::Ref<ChunkGenerator> _chunkGenerator;
        // The final run, a frame-driven step kept in place; below 0 while it does not run.
        float _finalRunElapsed{-1.f};
        bool _finalFirstFrame{};
        float _smoothVelocity{};
        glm::vec3 _splinePosShared{};
        glm::vec3 _splineLookDirShared{};
    };
    engine::Fresh<Run> run_;
};

class SuperJumpBooster : public Minigames::Framework::MinigameBoosterActor {
public:
    struct Data {
        float jumpHeight = 50.f;
        float minJumpDist = 64.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("jumpHeight", &Data::jumpHeight),
                                   JsonMember("minJumpDist", &Data::minJumpDist));
        }
    };
    Data superJumpData;

    void StateActive() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;

private:
    struct Run {
        engine::Ref<GameManager> gameManager;
        engine::Ref<ChunkGenerator> chunkGenerator;
    };
    engine::Fresh<Run> run_;
};

class GoldenGiftBoosterActor : public Minigames::Framework::MinigameBoosterActor {};

} // namespace TrayGame
