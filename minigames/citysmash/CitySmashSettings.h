#pragma once
// CitySmash's editor data, read from assets/CitySmash/Settings.json: the run's, the shooter's and
// the fireworks' scene values, the firework looks, the level tables (spawn points, both difficulty
// tables, the win and loss counts, the platform and obstacle presets per difficulty) and the park.
// Each group of the file is a record of its own; the settings hold them all, so the game reads
// one flat record. A bad file is an error naming the member at fault, never a half-read record.

#include <glm/glm.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "minigames/framework/SettingsFile.h"

namespace CitySmash {

using Minigames::Framework::SettingsError;

struct BuildingPreset {
    glm::vec2 at{0.f}; // x and z on the platform
    int blocks = 3;
    bool mascot = false;
    bool justMascot = false;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        return std::make_tuple(JsonMember("at", &BuildingPreset::at), JsonMember("blocks", &BuildingPreset::blocks),
                               JsonMember("mascot", &BuildingPreset::mascot),
                               JsonMember("justMascot", &BuildingPreset::justMascot));
    }
    // A mascot standing alone is still a mascot.
    void AfterRead()
    {
        if (justMascot) mascot = true;
    }
    std::optional<SettingsError> CheckRead() const;
};

struct PlatformPreset {
    std::string name;
    std::vector<BuildingPreset> buildings;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        return std::make_tuple(JsonMember("name", &PlatformPreset::name),
                               JsonRequired("buildings", &PlatformPreset::buildings));
    }
    std::optional<SettingsError> CheckRead() const;
};

struct ArrowPreset {
    glm::vec2 at{0.f};
    float length = 3.f;
    float yaw = 0.f;
    bool continuous = true;
    bool randomizeStart = false;
    float speed = 50.f, time = 3.f;
    float pingPongMin = 45.f, pingPongMax = 90.f, pingPongTime = 2.f;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        return std::make_tuple(JsonMember("at", &ArrowPreset::at), JsonMember("length", &ArrowPreset::length),
                               JsonMember("yaw", &ArrowPreset::yaw), JsonMember("continuous", &ArrowPreset::continuous),
                               JsonMember("randomizeStart", &ArrowPreset::randomizeStart),
                               JsonMember("speed", &ArrowPreset::speed), JsonMember("time", &ArrowPreset::time),
                               JsonMember("pingPongMin", &ArrowPreset::pingPongMin),
                               JsonMember("pingPongMax", &ArrowPreset::pingPongMax),
                               JsonMember("pingPongTime", &ArrowPreset::pingPongTime));
    }
    std::optional<SettingsError> CheckRead() const;
};

struct ObstaclePreset {
    std::string name;
    std::vector<ArrowPreset> arrows;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        return std::make_tuple(JsonMember("name", &ObstaclePreset::name),
                               JsonRequired("arrows", &ObstaclePreset::arrows));
    }
};

struct FireworkLook {
    std::string mesh = "Capsule"; // Sphere, Capsule, Cylinder or Cube
    glm::vec3 from{1.f}, to{1.f};  // the trail's colours over its lifetime

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        return std::make_tuple(JsonMember("mesh", &FireworkLook::mesh), JsonMember("from", &FireworkLook::from),
                               JsonMember("to", &FireworkLook::to));
    }
    std::optional<SettingsError> CheckRead() const;
};

struct DifficultyCount {
    std::string name;
    int value = 0;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        return std::make_tuple(JsonMember("name", &DifficultyCount::name),
                               JsonMember("value", &DifficultyCount::value));
    }
    std::optional<SettingsError> CheckRead() const;
};

// The file's "run".
struct CitySmashRunSettings {
    float gameOverDelay = 0.5f, platformClearedDelay = 0.5f, levelCompleteDelay = 0.5f, strikeDelay = 3.f;
    int pointsPerBlockDestroyed = 10;
    float blockFallTimer = 0.2f;
    int maxPlatformNum = 1;
    float timeScaleMod = 0.15f, ricochetDelay = 0.5f;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using R = CitySmashRunSettings;
        return std::make_tuple(
            JsonMember("gameOverDelay", &R::gameOverDelay),
            JsonMember("platformClearedDelay", &R::platformClearedDelay),
            JsonMember("levelCompleteDelay", &R::levelCompleteDelay), JsonMember("strikeDelay", &R::strikeDelay),
            JsonMember("pointsPerBlockDestroyed", &R::pointsPerBlockDestroyed),
            JsonMember("blockFallTimer", &R::blockFallTimer), JsonMember("maxPlatformNum", &R::maxPlatformNum),
            JsonMember("timeScaleMod", &R::timeScaleMod), JsonMember("ricochetDelay", &R::ricochetDelay));
    }
    std::optional<SettingsError> CheckRead() const;
};

// The file's "player": the shooter.
struct CitySmashPlayerSettings {
    float ballImpulse = 14.f, ballSpawnDelay = 0.3f, lastBallSpeedIncrease = 1.15f;
    glm::vec3 shootingPosition{0.f, 0.f, -7.f}, shootingAngle{0.f};
    float platformChangeTime = 1.f, gooseAppearTime = 1.f, gooseAppearDelay = 0.4f;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using R = CitySmashPlayerSettings;
        return std::make_tuple(
            JsonMember("ballImpulse", &R::ballImpulse), JsonMember("ballSpawnDelay", &R::ballSpawnDelay),
            JsonMember("lastBallSpeedIncrease", &R::lastBallSpeedIncrease),
            JsonMember("shootingPosition", &R::shootingPosition), JsonMember("shootingAngle", &R::shootingAngle),
            JsonMember("platformChangeTime", &R::platformChangeTime),
            JsonMember("gooseAppearTime", &R::gooseAppearTime), JsonMember("gooseAppearDelay", &R::gooseAppearDelay));
    }
    std::optional<SettingsError> CheckRead() const;
};

// The file's "firework".
struct CitySmashFireworkSettings {
    int maxNumberOfBounces = 8;
    float additionalAngleOnBounce = 20.f;
    bool autoAimAtBuildings = true;
    int numberOfBouncesForAutoAim = 4;
    float sfxTrailVolume = 0.15f;
    std::vector<FireworkLook> fireworkTypes;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using R = CitySmashFireworkSettings;
        return std::make_tuple(JsonMember("maxNumberOfBounces", &R::maxNumberOfBounces),
                               JsonMember("additionalAngleOnBounce", &R::additionalAngleOnBounce),
                               JsonMember("autoAimAtBuildings", &R::autoAimAtBuildings),
                               JsonMember("numberOfBouncesForAutoAim", &R::numberOfBouncesForAutoAim),
                               JsonMember("sfxTrailVolume", &R::sfxTrailVolume),
                               JsonMember("types", &R::fireworkTypes));
    }
};

// The file's "levels".
struct CitySmashLevelSettings {
    static constexpr int Difficulties = 5;

    std::vector<glm::vec3> spawnPoints;
    std::vector<std::vector<int>> platformDifficultyLevels, arrowDifficultyLevels;
    std::vector<DifficultyCount> diffIncreaseArrowVictoryCount, diffDecreaseArrowLoseCount;
    std::array<int, 4> platformVictoryCounts{2, 7, 20, 40};
    std::array<std::vector<PlatformPreset>, Difficulties> platforms;
    std::array<std::vector<ObstaclePreset>, Difficulties> arrows;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        using R = CitySmashLevelSettings;
        return std::make_tuple(JsonRequired("spawnPoints", &R::spawnPoints),
                               JsonRequired("platformDifficultyLevels", &R::platformDifficultyLevels),
                               JsonRequired("arrowDifficultyLevels", &R::arrowDifficultyLevels),
                               JsonRequired("diffIncreaseArrowVictoryCount", &R::diffIncreaseArrowVictoryCount),
                               JsonRequired("diffDecreaseArrowLoseCount", &R::diffDecreaseArrowLoseCount),
                               JsonMember("platformVictoryCounts", &R::platformVictoryCounts),
                               JsonRequired("platforms", &R::platforms), JsonRequired("arrows", &R::arrows));
    }
    std::optional<SettingsError> CheckRead() const;
};

// The file's "park".
struct CitySmashParkSettings {
    float parkGroundAppearTimer = 0.7f, parkObjectsTotalAppearTimer = 1.8f, objectsAppearDelay = 0.2f;
    int parkTiles = 4, plantsPerTile = 4;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using R = CitySmashParkSettings;
        return std::make_tuple(JsonMember("parkGroundAppearTimer", &R::parkGroundAppearTimer),
                               JsonMember("parkObjectsTotalAppearTimer", &R::parkObjectsTotalAppearTimer),
                               JsonMember("objectsAppearDelay", &R::objectsAppearDelay),
                               JsonMember("tiles", &R::parkTiles), JsonMember("plantsPerTile", &R::plantsPerTile));
    }
    std::optional<SettingsError> CheckRead() const;
};

struct CitySmashSettings : CitySmashRunSettings,
                           CitySmashPlayerSettings,
                           CitySmashFireworkSettings,
                           CitySmashLevelSettings,
                           CitySmashParkSettings {};

// The file as it is laid out, one member per group; only "levels" must be there.
struct CitySmashSettingsFile {
    CitySmashRunSettings run;
    CitySmashPlayerSettings player;
    CitySmashFireworkSettings firework;
    CitySmashLevelSettings levels;
    CitySmashParkSettings park;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        using R = CitySmashSettingsFile;
        return std::make_tuple(JsonMember("run", &R::run), JsonMember("player", &R::player),
                               JsonMember("firework", &R::firework), JsonRequired("levels", &R::levels),
                               JsonMember("park", &R::park));
    }
};

// nullopt with the member at fault ("levels.platforms[1][0].buildings[2].blocks: ...").
std::optional<CitySmashSettings> ReadCitySmashSettings(std::string_view jsonText, std::string* error = nullptr);
// The asset under assets/; nullopt with the file or the member at fault.
std::optional<CitySmashSettings> LoadCitySmashSettings(std::string* error = nullptr);

} // namespace CitySmash
