#pragma once
// CitySmash's editor data, read from assets/CitySmash/Settings.json: the run's, the shooter's and
// the fireworks' scene values, the firework looks, the level tables (spawn points, both difficulty
// tables, the win and loss counts, the platform and obstacle presets per difficulty) and the park.
// A bad file is an error naming the member at fault, never a half-read record.

#include <glm/glm.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CitySmash {

struct BuildingPreset {
    glm::vec2 at{0.f}; // x and z on the platform
    int blocks = 3;
    bool mascot = false;
    bool justMascot = false;
};

struct PlatformPreset {
    std::string name;
    std::vector<BuildingPreset> buildings;
};

struct ArrowPreset {
    glm::vec2 at{0.f};
    float length = 3.f;
    float yaw = 0.f;
    bool continuous = true;
    bool randomizeStart = false;
    float speed = 50.f, time = 3.f;
    float pingPongMin = 45.f, pingPongMax = 90.f, pingPongTime = 2.f;
};

struct ObstaclePreset {
    std::string name;
    std::vector<ArrowPreset> arrows;
};

struct FireworkLook {
    std::string mesh = "Capsule"; // Sphere, Capsule, Cylinder or Cube
    glm::vec3 from{1.f}, to{1.f};  // the trail's colours over its lifetime
};

struct DifficultyCount {
    std::string name;
    int value = 0;
};

struct CitySmashSettings {
    static constexpr int Difficulties = 5;

    // the run
    float gameOverDelay = 0.5f, platformClearedDelay = 0.5f, levelCompleteDelay = 0.5f, strikeDelay = 3.f;
    int pointsPerBlockDestroyed = 10;
    float blockFallTimer = 0.2f;
    int maxPlatformNum = 1;
    float timeScaleMod = 0.15f, ricochetDelay = 0.5f;
    // the shooter
    float ballImpulse = 14.f, ballSpawnDelay = 0.3f, lastBallSpeedIncrease = 1.15f;
    glm::vec3 shootingPosition{0.f, 0.f, -7.f}, shootingAngle{0.f};
    float platformChangeTime = 1.f, gooseAppearTime = 1.f, gooseAppearDelay = 0.4f;
    // the fireworks
    int maxNumberOfBounces = 8;
    float additionalAngleOnBounce = 20.f;
    bool autoAimAtBuildings = true;
    int numberOfBouncesForAutoAim = 4;
    float sfxTrailVolume = 0.15f;
    std::vector<FireworkLook> fireworkTypes;
    // the levels
    std::vector<glm::vec3> spawnPoints;
    std::vector<std::vector<int>> platformDifficultyLevels, arrowDifficultyLevels;
    std::vector<DifficultyCount> diffIncreaseArrowVictoryCount, diffDecreaseArrowLoseCount;
    std::array<int, 4> platformVictoryCounts{2, 7, 20, 40};
    std::array<std::vector<PlatformPreset>, Difficulties> platforms;
    std::array<std::vector<ObstaclePreset>, Difficulties> arrows;
    // the park
    float parkGroundAppearTimer = 0.7f, parkObjectsTotalAppearTimer = 1.8f, objectsAppearDelay = 0.2f;
    int parkTiles = 4, plantsPerTile = 4;
};

// nullopt with the member at fault ("levels.platforms[1][0].buildings[2].blocks: ...").
std::optional<CitySmashSettings> ReadCitySmashSettings(std::string_view jsonText, std::string* error = nullptr);
// The asset under assets/; nullopt with the file or the member at fault.
std::optional<CitySmashSettings> LoadCitySmashSettings(std::string* error = nullptr);

} // namespace CitySmash
