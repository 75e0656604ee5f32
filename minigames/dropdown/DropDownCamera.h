#pragma once
// The camera rig that follows the falling ball down and never up and shakes when an attempt is
// lost; background layers that follow a share of the camera's descent; drifting clouds.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <glm/glm.hpp>

#include <vector>

namespace DropDownGame {

class DropDownCameraController : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_playerObject;
    glm::vec3 m_camOffset{0.f, 3.f, 0.f};
    engine::Ref<engine::GameObject> m_camObjectMain;
    float m_camShakeDuration = 1.f;
    float m_camShakePower = 1.f;
    bool m_isShaking = false;

    void FixedUpdate() override;
    void CamShake();
    engine::Routine Shake(float shakeTime);
};

struct FollowDampData {
    engine::Ref<engine::Transform> FollowTransform;
    float DampAmount = 0.f;
    glm::vec3 InitialPos{0.f};

    void SetPositionOffsets();
};

class DropDownCameraFollowDamp : public engine::Component {
public:
    std::vector<FollowDampData> _dampFollowData;
    engine::Ref<engine::Transform> mainCamTransform;
    float cameraInitialY = 0.f;
    bool _isInitComplete = false;

    void Awake() override { InitCamera(); }
    void LateUpdate() override { FollowCamera(); }

    void InitCamera();
    void InitFollowDampItems();
    void FollowCamera();
};

class CloudMovement : public engine::Component {
public:
    float _minSpeed = 0.005f;
    float _maxSpeed = 0.05f;
    float _speed = 0.f;
    float repositionXAt = 4.5f;

    void Awake() override;
    void Update() override;
};

} // namespace DropDownGame
