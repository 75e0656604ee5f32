#pragma once
// The camera rig that follows the falling ball down and never up and shakes when an attempt is
// lost; background layers that follow a share of the camera's descent; drifting clouds.

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "minigames/framework/SettingsFile.h"

#include <glm/glm.hpp>

#include <tuple>
#include <vector>

namespace DropDownGame {

class DropDownCameraController : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::GameObject> m_playerObject;
        glm::vec3 m_camOffset{0.f, 3.f, 0.f};
        engine::Ref<engine::GameObject> m_camObjectMain;
        float m_camShakeDuration = 1.f;
        float m_camShakePower = 1.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("camOffset", &Data::m_camOffset),
                                   JsonMember("camShakeDuration", &Data::m_camShakeDuration),
                                   JsonMember("camShakePower", &Data::m_camShakePower));
        }
    };
    Data data;

    void FixedUpdate() override;
    void CamShake();
    engine::Routine Shake(float shakeTime);
    bool IsShaking() const { return run_.m_isShaking; }

private:
    struct Run {
        bool m_isShaking = false;
    };
    engine::Fresh<Run> run_;
};

struct FollowDampData {
    engine::Ref<engine::Transform> FollowTransform;
    float DampAmount = 0.f;
    glm::vec3 InitialPos{0.f};

    void SetPositionOffsets();
};

class DropDownCameraFollowDamp : public engine::Component {
public:
    // Scene pieces only: nothing here is read from a file.
    struct Data {
        // The layers; each takes its start position at InitFollowDampItems.
        std::vector<FollowDampData> dampFollowData;
        // The main camera's when the builder leaves it empty.
        engine::Ref<engine::Transform> mainCamTransform;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void Awake() override { InitCamera(); }
    void LateUpdate() override { FollowCamera(); }

    void InitCamera();
    void InitFollowDampItems();
    void FollowCamera();

private:
    struct Run {
        float cameraInitialY = 0.f;
        bool isInitComplete = false;
    };
    engine::Fresh<Run> run_;
};

class CloudMovement : public engine::Component {
public:
    struct Data {
        float minSpeed = 0.005f;
        float maxSpeed = 0.05f;
        float repositionXAt = 4.5f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("minSpeed", &Data::minSpeed), JsonMember("maxSpeed", &Data::maxSpeed),
                                   JsonMember("repositionXAt", &Data::repositionXAt));
        }
    };
    Data data;

    void Awake() override;
    void Update() override;
    // Drawn once, when the cloud wakes.
    float Speed() const { return run_.speed; }

private:
    struct Run {
        float speed = 0.f;
    };
    engine::Fresh<Run> run_;
};

} // namespace DropDownGame
