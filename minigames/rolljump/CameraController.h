#pragma once
// RollJump's camera rig (follows the ball up, never down once the run has points, shakes on
// bounces, moves back or holds still during a respawn) and the backdrop around it.

#include "engine/anim/Gradient.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/rolljump/RollJumpMotion.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace RollJumpGame {

class RollJumpMinigameInstance;
class SnakeMovement;

class CameraController : public engine::Component, public MinigameCommons::IDependency {
public:
    static inline engine::Ref<CameraController> instance;
    static constexpr float MoveSmoothTime = 0.25f;
    static constexpr float MoveSmoothSeconds = 1.f;
    static inline const glm::vec3 RocketFollowOffset{0.f, 5.f, 0.f};

    engine::Ref<engine::Camera> _rollJumpCamera;
    engine::Ref<engine::Transform> followRoot;
    engine::Ref<engine::Transform> zoomRoot;
    int scoreThreshold = 0;
    float startFollowDamping = 0.8f, followDamping = 0.1f, longJumpFollowDamping = 0.05f;
    glm::vec3 shakeForce{0.f}, longShakeForce{0.f}, longShakeEndingForce{0.f}, gameoverShakeForce{0.f};
    float shakeTime = 0.3f, longShakeTime = 0.7f, longShakeEndingStartDelay = 1.4f, longShakeEndingTime = 0.3f,
          gameoverShakeTime = 0.7f;
    engine::Ref<engine::Transform> textVFXOrigin;
    std::vector<engine::Ref<engine::GameObject>> textVFXs;
    engine::Ref<engine::ParticleSystem> fallVFX;
    float distance = 0.f;
    float startY = 0.f;
    glm::vec3 startOffset{0.f};
    glm::vec3 curPos{0.f}, targetPos{0.f}, followVelocity{0.f};
    glm::vec3 followOffset{0.f};
    bool isInitialized = false, isPrevLong = false;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { FollowCoSafelyStop(); }

    void Start() override;
    void LateUpdate() override;

    void ApplyShake(bool isLong);
    void ApplyGameoverShake();
    void GoToPosition(const glm::vec3& targetPosition, std::function<void()> onComplete);
    void GoBackToOrigin(std::function<void()> onComplete) { GoToPosition(glm::vec3(0.f), std::move(onComplete)); }
    void OffsetPosition(const glm::vec3& deltaPosition, std::function<void()> onComplete);
    void OffsetTargetPosition(const glm::vec3& offset) { followOffset = offset; }
    void FollowCoSafelyStop() { _followCo.Stop(); }
    bool IsMoving() const { return _followCo.IsRunning(); }

private:
    engine::Routine MoveRoutine(glm::vec3 target, std::function<void()> onComplete);
    void UpdateShakes(float dt);

    engine::Fresh<MinigameCommons::ContainerHandle> _container;
    engine::Ref<RollJumpMinigameInstance> _minigameInstance;
    engine::Ref<SnakeMovement> _ball;
    engine::RoutineHandle _followCo;
    Shake _shake, _shakeEnding, _gameoverShake;
};

// The sky: two colours of a gradient picked by the height the camera has reached.
class GradientBackgroundController : public engine::Component {
public:
    engine::Gradient colorGradient;
    glm::vec2 heightLimits{0.f, 500.f};
    float gradientViewHeight = 5.f;
    // The sprite material's "_Color" and "_Color2".
    glm::vec4 _Color{1.f}, _Color2{1.f};
    // The sprite behind everything, as horizontal bands bottom first, each an unlit material that
    // takes its share of the way from "_Color" to "_Color2": plain colours draw the same on every
    // renderer, where a two-colour shader would need one of its own.
    std::vector<engine::Material*> skyBands;
    void Update() override;
};

class VerticalParallaxController : public engine::Component, public MinigameCommons::IDependency {
public:
    glm::vec2 parallaxBounds{0.f, 2.f};
    glm::vec2 distancesRange{0.f, 5.f};
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void Update() override;

private:
    engine::Ref<RollJumpMinigameInstance> _minigameInstance;
    engine::Ref<SnakeMovement> _ball;
};

// A layer that rises at a fraction of the camera's rise.
class RollJumpFollowCameraDamp : public engine::Component {
public:
    float damp = 0.1f;
    engine::Ref<engine::Transform> mainCamera;
    float cameraInitialY = 0.f;
    glm::vec3 initialPos{0.f};
    void Start() override;
    void Update() override;
};

class RollJumpBGColorOverHeight : public engine::Component {
public:
    engine::Color startColor, finalColor;
    float startHeight = 0.f, finalHeight = 1.f;
    engine::Ref<engine::Camera> cam;
    void Start() override;
    void Update() override;
};

class EnvironmentController : public engine::Component, public MinigameCommons::IDependency {
public:
    static inline engine::Ref<EnvironmentController> instance;
    std::vector<engine::Ref<engine::GameObject>> envPrefabs;
    engine::Ref<engine::GameObject> curEnvGO;
    int curEnv = -1;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void Awake() override { instance = this; }
    void SetEnv(int envID);

private:
    engine::Fresh<MinigameCommons::ContainerHandle> _container;
    engine::Ref<RollJumpMinigameInstance> _minigameInstance;
};

} // namespace RollJumpGame
