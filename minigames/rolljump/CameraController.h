#pragma once
// RollJump's camera rig (follows the ball up, never down once the run has points, shakes on
// bounces, moves back or holds still during a respawn) and the backdrop around it.

#include "engine/anim/Gradient.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/rolljump/RollJumpMotion.h"
#include "minigames/rolljump/RollJumpSettings.h"

#include <glm/glm.hpp>

#include <functional>
#include <tuple>
#include <vector>

namespace RollJumpGame {

class RollJumpMinigameInstance;
class SnakeMovement;

class CameraController : public engine::Component, public MinigameCommons::IDependency {
public:
    // Set in both DependencyInitialize and Start, so whichever runs first makes the rig reachable.
    static inline engine::Ref<CameraController> instance;
    static constexpr float MoveSmoothTime = 0.25f;
    // Length of the smoothed phase of a move; a short blend that closes the remaining gap follows
    // it.
    static constexpr float MoveSmoothSeconds = 1.f;
    static inline const glm::vec3 RocketFollowOffset{0.f, 5.f, 0.f};

    struct Data {
        engine::Ref<engine::Camera> rollJumpCamera;
        engine::Ref<engine::Transform> followRoot;
        engine::Ref<engine::Transform> zoomRoot;
        // The follow's score threshold and the shakes' forces, as the game's settings give them.
        RollJumpSettings::Camera settings;
        float startFollowDamping = 0.8f, followDamping = 0.1f, longJumpFollowDamping = 0.05f;
        float shakeTime = 0.3f, longShakeTime = 0.7f, longShakeEndingStartDelay = 1.4f, longShakeEndingTime = 0.3f,
              gameoverShakeTime = 0.7f;
        engine::Ref<engine::Transform> textVFXOrigin;
        std::vector<engine::Ref<engine::GameObject>> textVFXs;
        engine::Ref<engine::ParticleSystem> fallVFX;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("settings", &Data::settings), JsonMember("startFollowDamping", &Data::startFollowDamping),
                JsonMember("followDamping", &Data::followDamping),
                JsonMember("longJumpFollowDamping", &Data::longJumpFollowDamping),
                JsonMember("shakeTime", &Data::shakeTime), JsonMember("longShakeTime", &Data::longShakeTime),
                JsonMember("longShakeEndingStartDelay", &Data::longShakeEndingStartDelay),
                JsonMember("longShakeEndingTime", &Data::longShakeEndingTime),
                JsonMember("gameoverShakeTime", &Data::gameoverShakeTime));
        }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    // Stops a move in progress, and its completion callback is then not called.
    void Dispose() override { FollowCoSafelyStop(); }

    void Start() override;
    void LateUpdate() override;

    void ApplyShake(bool isLong);
    void ApplyGameoverShake();
    void GoToPosition(const glm::vec3& targetPosition, std::function<void()> onComplete);
    void GoBackToOrigin(std::function<void()> onComplete) { GoToPosition(glm::vec3(0.f), std::move(onComplete)); }
    void OffsetPosition(const glm::vec3& deltaPosition, std::function<void()> onComplete);
    void OffsetTargetPosition(const glm::vec3& offset) { run_.followOffset = offset; }
    void FollowCoSafelyStop() { run_.followCo.Stop(); }
    bool IsMoving() const { return run_.followCo.IsRunning(); }
    // How far the follow root has risen since the run (or the last move back) began.
    float Distance() const { return run_.distance; }

private:
    engine::Routine MoveRoutine(glm::vec3 target, std::function<void()> onComplete);
    void UpdateShakes(float dt);

    struct Run {
        float distance = 0.f;
        float startY = 0.f;
        glm::vec3 startOffset{0.f};
        glm::vec3 curPos{0.f}, targetPos{0.f}, followVelocity{0.f};
        glm::vec3 followOffset{0.f};
        bool isInitialized = false, isPrevLong = false;
        MinigameCommons::ContainerHandle container;
        engine::Ref<RollJumpMinigameInstance> minigameInstance;
        engine::Ref<SnakeMovement> ball;
        engine::RoutineHandle followCo;
        Shake shake, shakeEnding, gameoverShake;
    };
    engine::Fresh<Run> run_;
};

// The sky: two colours of a gradient picked by the height the camera has reached.
class GradientBackgroundController : public engine::Component {
public:
    struct Data {
        engine::Gradient colorGradient;
        glm::vec2 heightLimits{0.f, 500.f};
        float gradientViewHeight = 5.f;
        // The sprite behind everything, as horizontal bands bottom first, each an unlit material
        // that takes its share of the way from the bottom colour to the top one: plain colours
        // draw the same on every renderer, where a two-colour shader would need one of its own.
        std::vector<engine::Material*> skyBands;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("heightLimits", &Data::heightLimits),
                                   JsonMember("gradientViewHeight", &Data::gradientViewHeight));
        }
    };
    Data data;

    void Update() override;

private:
    struct Run {
        // The gradient's colours at the bottom and the top of the view.
        glm::vec4 bottomColor{1.f}, topColor{1.f};
    };
    engine::Fresh<Run> run_;
};

class VerticalParallaxController : public engine::Component, public MinigameCommons::IDependency {
public:
    struct Data {
        glm::vec2 parallaxBounds{0.f, 2.f};
        glm::vec2 distancesRange{0.f, 5.f};

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("parallaxBounds", &Data::parallaxBounds),
                                   JsonMember("distancesRange", &Data::distancesRange));
        }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void Update() override;

private:
    struct Run {
        engine::Ref<RollJumpMinigameInstance> minigameInstance;
        engine::Ref<SnakeMovement> ball;
    };
    engine::Fresh<Run> run_;
};

// A layer that rises at a fraction of the camera's rise.
class RollJumpFollowCameraDamp : public engine::Component {
public:
    struct Data {
        float damp = 0.1f;
        // The main camera's when the builder leaves it empty.
        engine::Ref<engine::Transform> mainCamera;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("damp", &Data::damp));
        }
    };
    Data data;

    void Start() override;
    void Update() override;

private:
    struct Run {
        float cameraInitialY = 0.f;
        glm::vec3 initialPos{0.f};
    };
    engine::Fresh<Run> run_;
};

class RollJumpBGColorOverHeight : public engine::Component {
public:
    struct Data {
        engine::Color startColor, finalColor;
        float startHeight = 0.f, finalHeight = 1.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("startHeight", &Data::startHeight),
                                   JsonMember("finalHeight", &Data::finalHeight));
        }
    };
    Data data;

    void Start() override;
    void Update() override;

private:
    struct Run {
        engine::Ref<engine::Camera> cam;
    };
    engine::Fresh<Run> run_;
};

class EnvironmentController : public engine::Component, public MinigameCommons::IDependency {
public:
    static inline engine::Ref<EnvironmentController> instance;
    // The backgrounds the shop offers, by item index.
    struct Data {
        std::vector<engine::Ref<engine::GameObject>> envPrefabs;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void Awake() override { instance = this; }
    void SetEnv(int envID);
    int CurrentEnv() const { return run_.curEnv; }

private:
    struct Run {
        engine::Ref<engine::GameObject> curEnvGO;
        int curEnv = -1;
        MinigameCommons::ContainerHandle container;
        engine::Ref<RollJumpMinigameInstance> minigameInstance;
    };
    engine::Fresh<Run> run_;
};

} // namespace RollJumpGame
