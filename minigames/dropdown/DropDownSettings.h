#pragma once
// DropDown's editor tables, as assets/DropDown/Settings.json holds them: the score table, the
// tower's shape, the ball's and the camera's values, the platform and pillar templates. Templates
// are named; the score table and the pillars refer to them by those names.

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "minigames/dropdown/DropDownMinigameInstance.h"
#include "minigames/framework/SettingsFile.h"

namespace DropDownGame {

struct DropDownSettings {
    // The score table's numbers, and its pillars by name.
    struct ScoreTable : DropDownScoreTable {
        std::vector<std::string> difficultyPillarNames;
        std::vector<std::string> bonusPillarNames;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            using T = DropDownScoreTable;
            return std::make_tuple(JsonMember("scorePlatformBreak", &T::scorePlatformBreak),
                                   JsonMember("scoreCoinCollectSmall", &T::scoreCoinCollectSmall),
                                   JsonMember("scoreCoinCollectLarge", &T::scoreCoinCollectLarge),
                                   JsonMember("difficultyThresholds", &T::difficultyThresholds),
                                   JsonMember("difficultyPillars", &ScoreTable::difficultyPillarNames),
                                   JsonMember("bonusStartThreshold", &T::bonusStartThreshold),
                                   JsonMember("bonusThresholdMultiplier", &T::bonusThresholdMultiplier),
                                   JsonMember("bonusBaseIncrement", &T::bonusBaseIncrement),
                                   JsonMember("bonusPillars", &ScoreTable::bonusPillarNames));
        }
    };
    struct Tower {
        float radius = 2.f;
        glm::vec3 segmentSize{1.7f, 0.4f, 1.6f};
        glm::vec3 loadTriggerSize{7.f, 0.5f, 7.f};

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("radius", &Tower::radius), JsonMember("segmentSize", &Tower::segmentSize),
                                   JsonMember("loadTriggerSize", &Tower::loadTriggerSize));
        }
    };
    struct Ball {
        // Absent: on the tower's ring, two below its top.
        std::optional<glm::vec3> start;
        float radius = 0.3f;
        float drag = 2.f;
        glm::vec3 maxVelocity{0.f, 12.f, 0.f};
        glm::vec3 meteorStr{0.f, -10.f, 0.f};
        glm::vec3 rotationMin{-1.f}, rotationMax{1.f};
        float baseAngularDrag = 1.f;
        float angularDragMod = 0.9f;
        float damageClipLength = 1.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("start", &Ball::start), JsonMember("radius", &Ball::radius), JsonMember("drag", &Ball::drag),
                JsonMember("maxVelocity", &Ball::maxVelocity), JsonMember("meteorStr", &Ball::meteorStr),
                JsonMember("rotationMin", &Ball::rotationMin), JsonMember("rotationMax", &Ball::rotationMax),
                JsonMember("baseAngularDrag", &Ball::baseAngularDrag),
                JsonMember("angularDragMod", &Ball::angularDragMod),
                JsonMember("damageClipLength", &Ball::damageClipLength));
        }
    };
    struct Camera {
        glm::vec3 offset{0.f, 3.f, 0.f};
        glm::vec3 cameraLocal{0.f, 2.f, 9.f};
        glm::vec3 cameraEuler{30.f, 180.f, 0.f};
        float shakeDuration = 1.f;
        float shakePower = 1.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("offset", &Camera::offset), JsonMember("cameraLocal", &Camera::cameraLocal),
                JsonMember("cameraEuler", &Camera::cameraEuler), JsonMember("shakeDuration", &Camera::shakeDuration),
                JsonMember("shakePower", &Camera::shakePower));
        }
    };
    struct Pickup {
        float segment = 0.f;
        std::string type = "Points";
        std::string score = "Small";

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("segment", &Pickup::segment), JsonMember("type", &Pickup::type),
                                   JsonMember("score", &Pickup::score));
        }
        std::optional<Minigames::Framework::SettingsError> CheckRead() const
        {
            if (type != "Points" && type != "Powerup")
                return Minigames::Framework::Refuse("type", "expected \"Points\" or \"Powerup\", got \"" + type + "\"");
            if (score != "Small" && score != "Large" && score != "None")
                return Minigames::Framework::Refuse("score",
                                                    "expected \"Small\", \"Large\" or \"None\", got \"" + score + "\"");
            return std::nullopt;
        }
    };
    // A ring of segments: "S" safe, "D" danger, "E" a gap. Unnamed or empty, it makes no template.
    struct Platform {
        std::string name;
        std::string segments;
        bool bonus = false;
        std::vector<Pickup> pickups;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("name", &Platform::name), JsonMember("segments", &Platform::segments),
                                   JsonMember("bonus", &Platform::bonus), JsonMember("pickups", &Platform::pickups));
        }
    };
    // Unnamed, it makes no template.
    struct Pillar {
        std::string name;
        std::vector<std::string> platforms;
        int platformCount = 10;
        glm::vec3 platformOffset{0.f, 4.f, 0.f};
        bool platRandom = true;
        bool rotRandom = true;
        float yOffsetFromPlayerToPool = 25.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("name", &Pillar::name), JsonMember("platforms", &Pillar::platforms),
                                   JsonMember("platformCount", &Pillar::platformCount),
                                   JsonMember("platformOffset", &Pillar::platformOffset),
                                   JsonMember("platRandom", &Pillar::platRandom),
                                   JsonMember("rotRandom", &Pillar::rotRandom),
                                   JsonMember("yOffsetFromPlayerToPool", &Pillar::yOffsetFromPlayerToPool));
        }
    };

    ScoreTable scoreTable;
    Tower tower;
    Ball ball;
    Camera camera;
    std::vector<Platform> platforms;
    std::vector<Pillar> pillars;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        return std::make_tuple(
            JsonMember("scoreTable", &DropDownSettings::scoreTable), JsonMember("tower", &DropDownSettings::tower),
            JsonMember("ball", &DropDownSettings::ball), JsonMember("camera", &DropDownSettings::camera),
            JsonMember("platforms", &DropDownSettings::platforms), JsonMember("pillars", &DropDownSettings::pillars));
    }
    // Every difficulty rank needs its pillar, and a bonus pillar must exist.
    std::optional<Minigames::Framework::SettingsError> CheckRead() const
    {
        using Minigames::Framework::Refuse;
        const auto named = [this](const std::string& name) {
            for (const Pillar& pillar : pillars) {
                if (!pillar.name.empty() && pillar.name == name) return true;
            }
            return false;
        };
        if (scoreTable.difficultyPillarNames.empty() ||
            scoreTable.difficultyPillarNames.size() != scoreTable.difficultyThresholds.size())
            return Refuse("scoreTable.difficultyPillars", "expected one pillar per difficulty threshold (" +
                                                              std::to_string(scoreTable.difficultyThresholds.size()) +
                                                              ")");
        if (scoreTable.bonusPillarNames.empty())
            return Refuse("scoreTable.bonusPillars", "at least one pillar is needed");
        for (std::size_t i = 0; i < scoreTable.difficultyPillarNames.size(); ++i) {
            if (!named(scoreTable.difficultyPillarNames[i]))
                return Refuse("scoreTable.difficultyPillars[" + std::to_string(i) + "]",
                              "no pillar is named \"" + scoreTable.difficultyPillarNames[i] + "\"");
        }
        for (std::size_t i = 0; i < scoreTable.bonusPillarNames.size(); ++i) {
            if (!named(scoreTable.bonusPillarNames[i]))
                return Refuse("scoreTable.bonusPillars[" + std::to_string(i) + "]",
                              "no pillar is named \"" + scoreTable.bonusPillarNames[i] + "\"");
        }
        return std::nullopt;
    }
};

} // namespace DropDownGame
