#pragma once
// DunkMaster's editor values, as assets/DunkMaster/Settings.json holds them: the controller's
// numbers, the hoop's orientations by score, the camera's placements and lens, the character's
// numbers and the loose balls' bounce. Every member has its editor default.

#include <glm/glm.hpp>

#include <optional>
#include <tuple>
#include <vector>

#include "minigames/framework/SettingsFile.h"
#include "server/model/JsonValue.h"

namespace DunkMaster {

// An entry of the hoop's orientations: from `scoreThreshold` on, the hoop turns to one of
// `angles` (Euler degrees) after a basket.
struct HoopPositions {
    int scoreThreshold = 1;
    std::vector<glm::vec3> angles;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        return std::make_tuple(JsonMember("scoreThreshold", &HoopPositions::scoreThreshold),
                               JsonMember("angles", &HoopPositions::angles));
    }
};

struct DunkMasterSettings {
    struct Controller {
        int maximumPointsNoRim = 30;
        int swooshAdditivePoints = 5;
        int pointsPerBasket = 10;
        float sessionTime = 5.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("maximumPointsNoRim", &Controller::maximumPointsNoRim),
                                   JsonMember("swooshAdditivePoints", &Controller::swooshAdditivePoints),
                                   JsonMember("pointsPerBasket", &Controller::pointsPerBasket),
                                   JsonMember("sessionTime", &Controller::sessionTime));
        }
        // A clock of no length would lose an attempt on every frame.
        std::optional<Minigames::Framework::SettingsError> CheckRead() const
        {
            if (!(sessionTime > 0.f)) return Minigames::Framework::Refuse("sessionTime", "must be above 0");
            return std::nullopt;
        }
    };
    struct CameraPlacement {
        glm::vec3 position{0.f, 14.f, 26.f};
        glm::vec3 euler{25.f, 180.f, 0.f};

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("position", &CameraPlacement::position),
                                   JsonMember("euler", &CameraPlacement::euler));
        }
    };
    struct Camera {
        float fieldOfView = 60.f;
        glm::vec2 zoomRange{0.f, 20.f};
        glm::vec2 zoomThresholdRange{5.f, 20.f};

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("fieldOfView", &Camera::fieldOfView),
                                   JsonMember("zoomRange", &Camera::zoomRange),
                                   JsonMember("zoomThresholdRange", &Camera::zoomThresholdRange));
        }
    };
    struct Player {
        bool continueMoving = false;
        float moveSpeed = 7.f;
        float jumpMoveSpeed = 15.f;
        float jumpForce = 30.f;
        float moveDirectionDamping = 0.01f;
        float markerDistance = 3.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("continueMoving", &Player::continueMoving), JsonMember("moveSpeed", &Player::moveSpeed),
                JsonMember("jumpMoveSpeed", &Player::jumpMoveSpeed), JsonMember("jumpForce", &Player::jumpForce),
                JsonMember("moveDirectionDamping", &Player::moveDirectionDamping),
                JsonMember("markerDistance", &Player::markerDistance));
        }
    };
    struct Balls {
        float wallBounceForce = 100.f;

        static constexpr auto JsonFields()
        {
            return std::make_tuple(Lobby::Model::Generated::JsonMember("wallBounceForce", &Balls::wallBounceForce));
        }
    };

    Controller controller;
    // Empty: one orientation, straight on, from the first point.
    std::vector<HoopPositions> hoopPositions;
    // Empty: one placement with the defaults above.
    std::vector<CameraPlacement> cameraPositions;
    Camera camera;
    Player player;
    Balls balls;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        return std::make_tuple(JsonMember("controller", &DunkMasterSettings::controller),
                               JsonMember("hoopPositions", &DunkMasterSettings::hoopPositions),
                               JsonMember("cameraPositions", &DunkMasterSettings::cameraPositions),
                               JsonMember("camera", &DunkMasterSettings::camera),
                               JsonMember("player", &DunkMasterSettings::player),
                               JsonMember("balls", &DunkMasterSettings::balls));
    }
};

} // namespace DunkMaster
