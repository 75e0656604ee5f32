#pragma once
// The Tray run: the framework's run manager with the train, the track generator switched on and
// off, the hit rules that level objects invoke, the train's length as the score multiplier and the
// lost attempts reported to analytics; and the emitter that pays points for time survived.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/tray/TraySettings.h"

#include <memory>
#include <tuple>

namespace engine {
class Transform;
}
namespace MinigameCommons {
class DependancyContainer;
}

namespace TrayGame {

class ChunkGenerator;
class PlayerController;
class PlayerItem;
class PlayerLine;
// Declared ahead because the emitter keeps a pointer to the manager, which is defined after it.
class GameManager;

class GameTimeScoresEmitter : public ExtendedComponent,
                              public Minigames::Framework::IMinigameScoresEmitter,
                              public MinigameCommons::IDependency {
public:
    static constexpr bool CopyStartsFresh = true;

    bool IsMultiplierNeeded() const override { return true; }
    glm::vec3 GetEmitWorldPosition() const override;
    std::string GetEmitterType() const override { return "gameTime"; }
    int ScoreAmount() const { return 0; }
    float AccumulativePart() const { return run_._scoreAccumulativePart; }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void Update() override;

private:
    struct Run {
        float _scoreAccumulativePart = 0.f;
        engine::Ref<ChunkGenerator> _chunkGenerator;
        engine::Ref<GameManager> _gameManager;
        bool _isEmissionEnabled = false;
        float _milestoneScoreMultiplier = 1.f;
    };
    engine::Fresh<Run> run_;
};

class GameManager : public Minigames::Framework::MinigameManager {
public:
    // A developer switch: the chunks draw their debug labels.
    static constexpr bool DrawChunkDebugInfo = false;
    static constexpr std::string_view ChunkFailEvent = "traygame_chunk_fail";

    struct Data {
        engine::Ref<PlayerController> playerPrefab;
        engine::Ref<engine::Transform> startPoint;
        // Seconds a hit train cannot be hit again.
        float collisionInvulnerabilityTimer = 0.f;
        // The game's settings asset, shared by the copies.
        std::shared_ptr<ConfigScriptable> localGameConfig;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("collisionInvulnerabilityTimer", &Data::collisionInvulnerabilityTimer));
        }
    };
    Data gameData;

    GameManager();
    // Written out: whatever name the original was given, a copy is this game's manager again.
    GameManager(const GameManager& other);

    // ---- the framework's operations
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StartGame() override;
    void PauseGame(bool isPaused) override;
    void OnContinueGameAccepted() override;
    void FinishGame() override;
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

    // ---- for the rest of the minigame
    rx::ReadOnlyReactiveProperty<PlayerController*> PlayerControllerProperty() const { return run_._playerController; }
    PlayerController* Player() const { return run_._playerController.Value(); }
    glm::vec3 PlayerPosition();
    const TrayGameConfig& LocalGameConfig() const;
    float CollisionInvulnerabilityTimer() const { return gameData.collisionInvulnerabilityTimer; }
    void PlayerJump();
    PlayerItem* AddItemToPlayer(PlayerLine* line);
    void AddPlayerItems(int count);
    bool ShouldBreakObstacle(const PlayerItem* playerItem) const;
    void KillPlayerItem(PlayerItem* playerItem, const void* obstKiller);
    bool IsPlayerHasShield() const;
    bool HasModificator(Minigames::Framework::MinigameModificators modificator) const;
    ChunkGenerator* Generator() const { return run_._chunkGenerator; }

private:
    void OnAttemptFailed(int attemptsCurrent, int attemptsPrev);
    void CreatePlayer();
    PlayerController* SpawnPlayer(const glm::vec3& spawnPosition);
    void OnPlayerDeath();
    void PlayerCollisionInvulnerabilityEnable(bool enable);
    engine::Routine CollisionInvulnerabilityRoutine();

    struct Run {
        engine::Ref<ChunkGenerator> _chunkGenerator;
        rx::ReactiveProperty<PlayerController*> _playerController{nullptr};
        engine::Ref<GameTimeScoresEmitter> _gameTimeScoresEmitter;
        engine::RoutineHandle _collisionInvulnerabilityCoroutine;
        glm::vec3 _playerPosition{0.f};
        rx::CompositeDisposable _playerDisposable;
        rx::CompositeDisposable _unpauseWait;
        bool _trayDisposed = false;
    };
    engine::Fresh<Run> run_;
};

} // namespace TrayGame
