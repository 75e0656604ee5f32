#pragma once
// Components developers place in scenes to measure, navigate and try things out: a frame-rate
// counter (which also narrows the message-box camera after scene changes), the scene-reload key,
// a page switcher and an information panel for developer screens, and a spawner of object
// templates at the pointer. The reload key and the spawner act only in development builds
// (WNX_DEV): in a release a stray key or tap must not reload a scene or litter it. (The editor's
// camera follower has no place here: this engine has no editor.)

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/imgui/DevGui.h"
#include "server/model/JsonValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace MinigameCommons {

constexpr bool IsDevelopmentBuild =
#if defined(WNX_DEV)
    true;
#else
    false;
#endif

class FPSCounter : public engine::Component {
public:
    static constexpr double MessageBoxCameraDelaySeconds = 1.5;

    struct Data {
        int frameRange = 60;
        float currentUpdateInterval = 1.f;
        engine::Ref<engine::Camera> messageBoxCamera;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("frameRange", &Data::frameRange),
                                   JsonMember("currentUpdateInterval", &Data::currentUpdateInterval));
        }
    };
    Data data;

    int AverageFPS() const { return run_.averageFPS; }
    int HighestFPS() const { return run_.highestFPS; }
    int LowestFPS() const { return run_.lowestFPS; }
    int CurrentFPS() const { return run_.currentFPS; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine NarrowMessageBoxCamera();

    struct Run {
        int averageFPS{0};
        int highestFPS{0};
        int lowestFPS{0};
        int currentFPS{0};
        std::vector<int> fpsBuffer{};
        int fpsBufferIndex{0};
        float currentUpdateElapsed{0.f};
        std::optional<engine::Event<engine::Scene*, engine::Scene*>::Id> sceneChanged{};
    };
    engine::Fresh<Run> run_;
};

class DebugHelper : public engine::Component {
public:
    static DebugHelper* Instance() { return _instance.Get(); }

    void Awake() override;
    void Update() override;
    // Reloads the active scene through the scene loader, so the scene's root container is
    // disposed and its parameters bound again as on every scene change.
    void ReloadScene();

private:
    static inline engine::Ref<DebugHelper> _instance;
    std::optional<engine::Task<>> _reload;
};

class DevPages : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> pages;

    void Start() override { ShowPage(0); }
    void OnCloseServerPage() { ShowPage(1); }
    void OnCloseUserPage() { ShowPage(2); }
    // Activates page `index` only; an index outside the list deactivates every page.
    void ShowPage(int index);
};

class Spawner : public engine::Component {
public:
    static constexpr float MaxRayDistance = 100.f;
    // A copy's floating text shows "+" and a number in this range.
    static constexpr int MinPoints = 5;
    static constexpr int MaxPoints = 99;

    std::vector<engine::Ref<engine::GameObject>> TextFloat;
    int index = 0;
    float LifeTime = 5.f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // The copy made by the last pointer press, while it lives.
    engine::GameObject* LastSpawned() const { return _lastSpawned.Get(); }

private:
    void OnGUI();

    engine::DevGui::PassId _pass = 0;
    engine::Ref<engine::GameObject> _lastSpawned;
};

// The information panel of a developer screen: two texts shown and hidden by its button.
class DebugMenuController : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::Text> platformInfoText;
        engine::Ref<engine::Text> arrowInfoText;
    };
    Data data;

    static DebugMenuController* Instance() { return _instance.Get(); }

    void Awake() override;
    // Flips the panel; both texts' objects are active exactly while it shows.
    void OnDebugButtonClicked();
    void UpdateDebugInfo(const std::string& platformName, const std::string& arrowName);
    bool IsShowingDebugInfo() const { return run_.isShowingDebugInfo; }

private:
    static inline engine::Ref<DebugMenuController> _instance;
    struct Run {
        bool isShowingDebugInfo{false};
    };
    engine::Fresh<Run> run_;
};

// Bound to a developer screen's claim button, which does nothing.
class GameDevelopmentHelper : public engine::Component {
public:
    void ReturnToClaim() {}
};

// A power-up button's parts as a developer screen lays them out; no behaviour of its own.
struct Powerup {
    float coolDown = 0.f;
    engine::Ref<engine::Image> powerupIcon;
    engine::Ref<engine::Image> powerupStroke;
    engine::Ref<engine::Text> countdownText;
    float currentCoolDown = 0.f;
};

} // namespace MinigameCommons
