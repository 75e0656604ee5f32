#pragma once
// RollJump's editor tables, as assets/RollJump/Settings.json holds them: the platform kinds by
// score, the time scales by score, the camera's shakes, the shop's birds and backgrounds and their
// unlock conditions. Templates and looks are named; the scene finds the objects by those names.

#include <glm/glm.hpp>

#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "minigames/framework/SettingsFile.h"

namespace RollJumpGame {

struct RollJumpSettings {
    struct Platform {
        glm::vec2 generationThreshold{0.f, std::numeric_limits<float>::max()};
        std::string templateName;
        int weight = 10;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("generationThreshold", &Platform::generationThreshold),
                                   JsonMember("template", &Platform::templateName),
                                   JsonMember("weight", &Platform::weight));
        }
    };
    struct TimeScale {
        glm::vec2 generationThreshold{-1.f, std::numeric_limits<float>::max()};
        float timeScale = 1.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("generationThreshold", &TimeScale::generationThreshold),
                                   JsonMember("timeScale", &TimeScale::timeScale));
        }
    };
    struct Camera {
        int scoreThreshold = 0;
        glm::vec3 shakeForce{0.f}, longShakeForce{0.f}, longShakeEndingForce{0.f}, gameoverShakeForce{0.f};

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("scoreThreshold", &Camera::scoreThreshold),
                                   JsonMember("shakeForce", &Camera::shakeForce),
                                   JsonMember("longShakeForce", &Camera::longShakeForce),
                                   JsonMember("longShakeEndingForce", &Camera::longShakeEndingForce),
                                   JsonMember("gameoverShakeForce", &Camera::gameoverShakeForce));
        }
    };
    struct Item {
        int unlockID = -1;
        std::string ballPrefab;
        int ballCost = 100;
        bool isUnlocked = false;
        bool isBall = true;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("unlockID", &Item::unlockID), JsonMember("ballPrefab", &Item::ballPrefab),
                                   JsonMember("ballCost", &Item::ballCost), JsonMember("isUnlocked", &Item::isUnlocked),
                                   JsonMember("isBall", &Item::isBall));
        }
        // The shop's conditions run from -1 (none) to 11.
        std::optional<Minigames::Framework::SettingsError> CheckRead() const
        {
            if (unlockID < -1 || unlockID > 11)
                return Minigames::Framework::Refuse("unlockID", "expected an unlock from -1 to 11");
            return std::nullopt;
        }
    };
    struct Unlock {
        std::string conditionPrefix;
        int unlockValue = 1;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("conditionPrefix", &Unlock::conditionPrefix),
                                   JsonMember("unlockValue", &Unlock::unlockValue));
        }
    };

    std::vector<Platform> platforms;
    std::vector<TimeScale> timeScales;
    Camera camera;
    std::vector<Item> items, envItems;
    std::vector<Unlock> ballsUnlocks, backgroundsUnlocks;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        return std::make_tuple(
            JsonMember("platforms", &RollJumpSettings::platforms),
            JsonMember("timeScales", &RollJumpSettings::timeScales), JsonMember("camera", &RollJumpSettings::camera),
            JsonMember("items", &RollJumpSettings::items), JsonMember("envItems", &RollJumpSettings::envItems),
            JsonMember("ballsUnlocks", &RollJumpSettings::ballsUnlocks),
            JsonMember("backgroundsUnlocks", &RollJumpSettings::backgroundsUnlocks));
    }
};

} // namespace RollJumpGame
