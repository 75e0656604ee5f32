#pragma once
// The four ways to aim the nozzle, each a UI component of the scene: two hold buttons that turn
// it at a smoothed speed, a handle dragged along an arc, the direction from the screen centre to
// the finger, and a floating horizontal joystick. Each acts on the run's current nozzle; while
// there is none, input does nothing.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/input/TouchGestures.h"
#include "engine/render/Color.h"
#include "engine/rx/Disposable.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/framework/MinigameContract.h"
#include "server/model/JsonValue.h"

#include <glm/glm.hpp>

#include <tuple>
#include <vector>

namespace engine {
class Image;
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
}

namespace TrommelGame {

class GameManager;
class NozzleBase;

enum class NozzleControlType { Buttons = 0, ArcSlider = 1, FreeFinger = 2, FreeJoystick = 3 };

// Follows the run's current nozzle from initialisation on.
class NozzleFollower : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    NozzleBase* Nozzle() const { return run_.nozzle; }

private:
    struct Run {
        engine::Ref<GameManager> gameManager{};
        engine::Ref<NozzleBase> nozzle{};
    };
    engine::Fresh<Run> run_;
};

class TrommelUI2SidedControls : public NozzleFollower {
public:
    struct Data {
        engine::Ref<engine::Image> leftButtonImage;
        engine::Ref<engine::Image> rightButtonImage;
        engine::Color pressedColor{0.7f, 0.7f, 0.7f, 1.f};
        engine::Color defaultColor{1.f, 1.f, 1.f, 1.f};
    };
    Data data;

    void LeftButtonDown() { Press(data.leftButtonImage.Get(), leftPressed); }
    void LeftButtonUp() { Release(data.leftButtonImage.Get(), leftPressed); }
    void RightButtonDown() { Press(data.rightButtonImage.Get(), rightPressed); }
    void RightButtonUp() { Release(data.rightButtonImage.Get(), rightPressed); }
    void Update() override;

private:
    void Press(engine::Image* image, bool& flag);
    void Release(engine::Image* image, bool& flag);

    bool leftPressed = false;
    bool rightPressed = false;
    bool anyUnpressed = false;
};

// The arc's centre: its right axis is where the arc is centred.
class TrommelUIArcControlsOrigin : public ExtendedComponent {
public:
    struct Data {
        int segments = 20;
        float xradius = 200.f;
        float yradius = 200.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("segments", &Data::segments), JsonMember("xradius", &Data::xradius),
                                   JsonMember("yradius", &Data::yradius));
        }
    };
    Data data;

    void Awake() override;
    void Start() override;
    float Radius() const;
    glm::vec3 originDir() const { return originBaseDir; }
    const std::vector<glm::vec3>& Points() const { return points; }

private:
    glm::vec3 originBaseDir{1.f, 0.f, 0.f};
    std::vector<glm::vec3> points;
};

class TrommelUIArcControlCircle;

class TrommelUIArcControls : public NozzleFollower {
public:
    struct Data {
        float controlDegRange = 30.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("controlDegRange", &Data::controlDegRange));
        }
    };
    Data data;

    void Awake() override;
    void OnCircleDrag(TrommelUIArcControlCircle* circle, const glm::vec2& position);
    // Sets the aim from the direction; true when it lies outside the arc.
    bool Control(const glm::vec3& dir);

private:
    engine::Ref<TrommelUIArcControlsOrigin> ctrlOrigin;
    float strlRadius = 0.f;
};

// The drag handle; a drag event moves it through the scene's first arc control.
class TrommelUIArcControlCircle : public ExtendedComponent {
public:
    void OnDrag(const glm::vec2& screenPosition);
};

class TrommelUIFingerTouchControl : public NozzleFollower {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Control(const glm::vec2& dir);

private:
    struct Run {
        glm::vec2 touchOrigin{0.f};
        rx::CompositeDisposable touches;
    };
    engine::Fresh<Run> touchRun_;
};

class TrommelUIFreeJoystickControl : public NozzleFollower {
public:
    struct Data {
        float controlRadiusMillimeters = 10.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("controlRadiusMillimeters", &Data::controlRadiusMillimeters));
        }
    };
    Data data;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Control(float turnAmount);
    static float ScreenPointsFromMillimeters(float mm);
    static float ScreenMillimetersFromPoints(float points);
    glm::vec2 TouchOrigin() const { return joystickRun_.touchOrigin; }
    int ActiveFinger() const { return joystickRun_.activeFinger; }

private:
    void OnTouchStart(const engine::GestureTouch& touch);
    void OnTouchDown(const engine::GestureTouch& touch);
    void OnTouchUp(const engine::GestureTouch& touch);
    void Release();

    struct Run {
        glm::vec2 touchOrigin{0.f};
        int activeFinger = -1;
        rx::CompositeDisposable touches;
    };
    engine::Fresh<Run> joystickRun_;
};

// Gives the drum the look of the run's mode.
class TrommelVisualSwitcher : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct ModeSettings {
        Minigames::Framework::MinigameMode Mode = Minigames::Framework::MinigameMode::Training;
        engine::Ref<engine::Mesh> InsideMesh;
        engine::Ref<engine::Material> Material;
        engine::Ref<engine::Mesh> backgroundMesh;
        engine::Ref<engine::Material> backgroundMaterial;
    };

    struct Data {
        engine::Ref<engine::MeshFilter> insideMeshFilter;
        engine::Ref<engine::MeshRenderer> insideMeshRenderrer;
        engine::Ref<engine::MeshRenderer> outsideMeshRenderrer;
        engine::Ref<engine::MeshFilter> backgroundMeshFilter;
        engine::Ref<engine::MeshRenderer> backgroundMeshRenderrer;
        std::vector<ModeSettings> modesSettings;
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override {}
    void Dispose() override {}
    // The first entry of that mode; nothing without one.
    void SetGameMode(Minigames::Framework::MinigameMode mode);
};

} // namespace TrommelGame
