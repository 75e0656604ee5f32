#pragma once
// The Trommel run: the framework's run manager with the water nozzle the player aims, the wave
// generator started at the first play, the time scale and looping sounds that follow the run's
// state, the progress level (tokens toward a boss wave) and the lost attempts sent to analytics.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "minigames/framework/MinigameManager.h"
#include "services/AudioEvents.h"

#include <tuple>
#include <vector>

namespace engine {
class Transform;
}
namespace MinigameCommons {
class DependancyContainer;
}

namespace TrommelGame {

class ChunkGenerator;
class NozzleBase;

enum class NozzleType : int { Default = 0, Double = 1 };

class GameManager : public Minigames::Framework::MinigameManager, public engine::ICollisionHandler {
public:
    static constexpr std::string_view SceneName = "TrommelGame";
    static constexpr std::string_view ChunkFailEvent = "traygame_chunk_fail";

    struct Data {
        engine::Ref<engine::Transform> nozzleSpawnPoint;
        std::vector<engine::Ref<engine::GameObject>> nozzlePrefabs;
        engine::Ref<engine::GameObject> waterStreamSoundObject;
        engine::Ref<engine::GameObject> waterIdleSoundObject;
        engine::Ref<engine::GameObject> trommelRotationSoundObject;
        int pointsPerProgressLevel = 50;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("pointsPerProgressLevel", &Data::pointsPerProgressLevel));
        }
    };
    Data gameData;

    rx::ReactiveProperty<int> ProgressLevel{0};
    rx::ReactiveProperty<int> ProgressLevelTokens{0};
    rx::ReactiveProperty<int> ProgressLevelTokensMax{0};

    GameManager();
    // Written out: whatever name the original was given, a copy is this game's manager again.
    GameManager(const GameManager& other);

    // ---- the framework's operations
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StartGame() override;
    void FinishGame() override;
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

    // ---- for the rest of the minigame
    rx::ReadOnlyReactiveProperty<NozzleBase*> Nozzle() const { return gameRun_.nozzle; }
    NozzleBase* CurrentNozzle() const { return gameRun_.nozzle.Value(); }
    bool WaterSteramEnabled() const;
    void SetWaterSteramEnabled(bool enabled);
    void CreateNozzle(NozzleType nozzleType);
    void ProgressLevelUp();
    ChunkGenerator* Generator() const { return gameRun_.chunkGenerator; }
    MinigameCommons::DependancyContainer* Container() const { return SceneContainer().Container(); }
    float PrevNozzlePos() const { return gameRun_.prevNozzlePos; }

    // A common stone entering a trigger on the manager's object leaves the run.
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void StateChanged(Minigames::Framework::MinigameStates state);
    void OnAttemptsChanged(float previous, float current);
    void OnScoreChanged(int delta);
    void UpdateSoundObjects(Minigames::Framework::MinigameStates state);
    void Play(std::string_view clip, Audio::PlayModes mode);
    void Stop(std::string_view clip);

    struct Run {
        engine::Ref<ChunkGenerator> chunkGenerator;
        rx::ReactiveProperty<NozzleBase*> nozzle{nullptr};
        float prevNozzlePos = 0.5f;
        bool trommelDisposed = false;
    };
    engine::Fresh<Run> gameRun_;
};

} // namespace TrommelGame
