#pragma once
// How the Tray train looks, and the views around the run: the item's model by its place and the
// active modificators, the score label with its multiplier, the damage frame, the HUD, the camera
// that follows the train, the developer overlay and the scene's leftover components.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/framework/MinigameViews.h"
#include "server/model/JsonValue.h"
#include "ui/MovingPoint.h"

#include <vector>

namespace engine {
class Text;
class Button;
} // namespace engine
class MBTweenAnimationAbstract;
class MBTweenAnimation;

namespace TrayGame {

class GameManager;
class ChunkGenerator;
class PlayerItem;

class PlayerItemVisualSwitcher : public engine::Component, public MinigameCommons::IDependency {
public:
    struct ModificatorsConfigs {
        Minigames::Framework::MinigameModificators Modificator = Minigames::Framework::MinigameModificators::Shield;
        bool IsHead = false;
        engine::Ref<engine::GameObject> ModelRoot;
    };
    struct Data {
        engine::Ref<engine::GameObject> _headDefault;
        std::vector<engine::Ref<engine::GameObject>> tailNormal;
        std::vector<ModificatorsConfigs> _modificatorsConfigs;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void OnPlayerItemDeath(bool isDead);
    void OnPositionIndexChanged(int index);
    void UpdateVisual();
    int TailRandomIndex() const { return run_._tailRandomIndex; }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    struct Run {
        engine::Ref<GameManager> _gameManager;
        engine::Ref<PlayerItem> _playerItem;
        int _positionIndex = 0;
        int _tailRandomIndex = 0;
        bool _isDead = true;
    };
    engine::Fresh<Run> run_;
};

class TrayMultiplierCounter : public engine::Component {
public:
    struct Data {
        engine::Ref<MBTweenAnimationAbstract> redAnimation;
        engine::Ref<MBTweenAnimationAbstract> greenAnimation;
        engine::Ref<MBTweenAnimationAbstract> scaleAnimation;
        engine::Ref<engine::Text> counter;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void UpdateCounter(int value);
    int PrevValue() const { return run_.prevValue; }

private:
    struct Run {
        int prevValue = 1;
    };
    engine::Fresh<Run> run_;
};

class ScoreLabel : public IntMovingPointsReceptacle, public MinigameCommons::ITypeProvider {
public:
    struct Data {
        engine::Ref<TrayMultiplierCounter> _multipler;
        engine::Ref<engine::GameObject> _scoreMovingPointPrefab;
        std::vector<engine::Ref<engine::RectTransform>> _bezierHandlePoints;
        float _movingPointsDisposeDelay = 3.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("movingPointsDisposeDelay", &Data::_movingPointsDisposeDelay));
        }
    };
    Data labelData;

    ScoreLabel() = default;
    ScoreLabel(const ScoreLabel& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

protected:
    rx::IReadOnlyReactiveProperty<int> GetProperty() override { return run_._score; }

private:
    void OnScoreEmitted(const Minigames::Framework::MinigameScoreData& data);
    void OnPlayerControllerChanged(class PlayerController* playerController);
    struct Run {
        engine::Ref<GameManager> _gameManager;
        rx::CompositeDisposable _playerDisposable{};
        rx::ReactiveProperty<int> _score{};
    };
    engine::Fresh<Run> run_;
};

class TrayDamageFrame : public engine::Component, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<MBTweenAnimation> showHideAnimation;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    int Flashes() const { return run_._flashes; }
    void OnAttemptFailed();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    struct Run {
        MinigameCommons::ContainerHandle container;
        int _flashes = 0;
    };
    engine::Fresh<Run> run_;
};

class TrayHUD : public Minigames::Framework::MinigameHUD {
public:
    // Beside the HUD's own data.
    struct Data {
        engine::Ref<engine::Button> restartButton;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data hudData;

    void Dispose() override;
};

class CameraController : public engine::Component, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider {
public:
    struct Data {
        float smoothTimeX = 0.1f;
        float smoothTimeY = 1.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("smoothTimeX", &Data::smoothTimeX),
                                   JsonMember("smoothTimeY", &Data::smoothTimeY));
        }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;
    void LateUpdate() override;

private:
    struct Run {
        float velocityX = 0.f;
        float velocityY = 0.f;
        float targetPosX = 0.f;
        float targetPosY = 0.f;
        engine::Ref<ChunkGenerator> chunkGenerator;
        engine::Ref<GameManager> gameManager;
        glm::vec3 groundPos{0.f};
    };
    engine::Fresh<Run> run_;
};

class TrayGameDebugInfo : public engine::Component, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::GameObject> debugInfoRoot;
        engine::Ref<engine::Text> playTimeLabel, milestoneInfoLabel, playerSpeedLabel, scoreMultipler,
            modificatorsLabel;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    TrayGameDebugInfo() = default;
    TrayGameDebugInfo(const TrayGameDebugInfo& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { run_.playerDisposable.Clear(); }

private:
    void ShowModificators();
    struct Run {
        engine::Ref<GameManager> gameManager;
        rx::CompositeDisposable playerDisposable{};
        int _milestone{};
        float _progress{};
    };
    engine::Fresh<Run> run_;
};

class MainMenu : public engine::Component, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<engine::Button> startButton;
        engine::Ref<engine::Text> scoresText;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void OnEnable() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

private:
    struct Run {
        engine::Ref<GameManager> gameManager;
        int cachedScore = 0;
    };
    engine::Fresh<Run> run_;
};

class UIManager : public engine::Component, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider {
public:
    struct Data {
        std::vector<engine::Ref<engine::GameObject>> statesUI;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*) override {}
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;
};

// Loads "TrayGame" straight through the engine when its object starts.
class GameSceneLoader : public engine::Component {
public:
    void Start() override;
};

} // namespace TrayGame
