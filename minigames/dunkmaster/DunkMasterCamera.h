#pragma once
// DunkMaster's view: the camera placement drawn at the start (which also turns the drag control),
// the rig that follows the character on the ground plane with a sideways lead, the marker that
// shows the running direction, and the screen-edge pointer toward an off-screen target.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "minigames/framework/SettingsFile.h"

#include <glm/glm.hpp>

#include <tuple>
#include <vector>

namespace engine {
class Camera;
class Renderer;
} // namespace engine

namespace DunkMaster {

class PlayerController;
class HintController;

class CameraController : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    struct Data {
        engine::Ref<engine::Transform> followTarget;
        float followDamping = 0.3f;
        float horizontalOffset = 10.f;
        float verticalOffset = 10.f;
        engine::AnimationCurve horOffsetCurve, vertOffsetCurve;
        float offsetDamping = 0.15f;
        glm::vec2 zoomRange{0.f, 20.f};
        glm::vec2 zoomThresholdRange{5.f, 20.f};
        float zoomDamping = 0.15f;
        engine::Ref<engine::Transform> offsetRoot;
        engine::Ref<engine::Transform> zoomRoot;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("followDamping", &Data::followDamping),
                                   JsonMember("horizontalOffset", &Data::horizontalOffset),
                                   JsonMember("verticalOffset", &Data::verticalOffset),
                                   JsonMember("horOffsetCurve", &Data::horOffsetCurve),
                                   JsonMember("vertOffsetCurve", &Data::vertOffsetCurve),
                                   JsonMember("offsetDamping", &Data::offsetDamping),
                                   JsonMember("zoomRange", &Data::zoomRange),
                                   JsonMember("zoomThresholdRange", &Data::zoomThresholdRange),
                                   JsonMember("zoomDamping", &Data::zoomDamping));
        }
    };
    Data data;

    void Start() override;
    void LateUpdate() override;

private:
    struct Run {
        glm::vec3 startOffset{0.f};
        glm::vec3 followDampingVel{0.f}, offsetDampingVel{0.f};
        float zoomDampingVel = 0.f;
        glm::vec3 curFollow{0.f};
        float curZoom = 0.f;
    };
    engine::Fresh<Run> run_;
};

class CameraPositionController : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    // Scene pieces only: nothing here is read from a file.
    struct Data {
        engine::Ref<HintController> hint;
        engine::Ref<engine::Transform> cameraRoot;
        engine::Ref<PlayerController> player;
        std::vector<engine::Ref<engine::Transform>> cameraPositions;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    // Runs once, when the scene's builder has put its objects in place.
    void Place();
};

class MoveMarkerController : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    struct Data {
        // The character's, found at Start.
        engine::Ref<engine::Transform> playerTransform;
        float distance = 3.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("distance", &Data::distance));
        }
    };
    Data data;

    void Start() override;
    void Update() override;
    void ApplyParams(float scale, float dist);

private:
    struct Run {
        glm::vec3 dir{0.f};
        engine::Ref<PlayerController> player;
    };
    engine::Fresh<Run> run_;
};

class HintPointer : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    struct Data {
        engine::Ref<engine::Transform> icon;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void UpdateIconAngle();
};

class HintController : public engine::Component {
public:
    static constexpr bool CopyStartsFresh = true;
    struct Data {
        engine::Ref<HintPointer> pointer;
        engine::Ref<engine::RectTransform> container;
        // The camera's yaw, set by its placement.
        float angleOffset = 0.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("angleOffset", &Data::angleOffset));
        }
    };
    Data data;

    void TryShowHint(engine::Transform* newHome, engine::GameObject* newPlayer);
    void Update() override;
    double ShownAt() const { return run_.shownAt; }
    // What the hint points at, until it is seen.
    engine::Transform* Home() const { return run_.home.Get(); }

private:
    struct Run {
        engine::Ref<engine::Transform> home;
        engine::Ref<engine::GameObject> player;
        double shownAt = 0.0;
    };
    engine::Fresh<Run> run_;
};

} // namespace DunkMaster

// Frustum tests for the hint.
class CameraUtility {
public:
    // The renderer's box (its mesh's bounds placed by its transform, else a unit box around its
    // object) lies at least partly inside the camera's view.
    static bool IsObjectVisible(const engine::Camera& camera, const engine::Renderer& renderer);
};
