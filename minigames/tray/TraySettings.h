#pragma once
// The Tray minigame's records: its enumerations, the settings asset (the track generator's and the
// train's settings) and the editor data of its templates (chunks, level objects, environments,
// boosters), each read from JSON under assets/TrayGame. A bad file is an error naming where it is
// wrong, never a half-read record.

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TrayGame {

enum class ChunkTypes : int {
    Single = 0,
    SingleToDouble = 1,
    Double = 2,
    DoubleToSingle = 3,
    GameStart = 4,
    EnviromentSingleTransition = 5,
    EnviromentDoubleTransition = 6,
};

enum class ChunkDifficulty : int {
    Easy = 0,
    Normal = 1,
    Hard = 2,
    Insane = 3,
    Inferno = 4,
    Impossible = 5,
    None = 6,
    HardDouble = 7,
    InsaneDouble = 8,
};

enum class EnvironmentTypes : int {
    Green = 0,
    Sand = 1,
    Factory = 2,
    GreenToSand = 3,
    GreenToFactory = 4,
    SandToGreen = 5,
    SandToFactory = 6,
    FactoryToGreen = 7,
    FactoryToSand = 8,
};

enum class LevelObjectTypes : int {
    Bonus = 0,
    Separator = 1,
    TripleBalk = 2,
    Combiner = 3,
    BottomBalk = 4,
    DrillHill = 5,
    DoubleBottomDrill = 6,
    SimpleCutter = 7,
    MovingThing = 8,
    TripleMovingThing = 9,
    Pit = 10,
    Hole = 11,
    TopFan = 12,
    Roller = 13,
    MiddleFan = 14,
    Net = 15,
    ScoreItem = 16,
};
inline constexpr int LevelObjectTypesCount = 17;

// The value's name: level-object templates and pools are named by it.
std::string_view ToName(LevelObjectTypes type);
std::string_view ToName(ChunkTypes type);
std::string_view ToName(ChunkDifficulty difficulty);
std::string_view ToName(EnvironmentTypes type);
std::optional<LevelObjectTypes> LevelObjectTypeFromName(std::string_view name);
std::optional<ChunkTypes> ChunkTypeFromName(std::string_view name);
std::optional<ChunkDifficulty> ChunkDifficultyFromName(std::string_view name);
std::optional<EnvironmentTypes> EnvironmentTypeFromName(std::string_view name);

// The transition between two plain environments; `from` itself for an equal pair or a
// transition type.
EnvironmentTypes TransitionEnvitomentType(EnvironmentTypes from, EnvironmentTypes to);

struct PlayerSettings {
    float Gravity = 0.f;
    float JumpHeight = 0.f;
    float JumpForcePercentReduction = 0.f;
    float MovementSpeed = 0.f;
    float PositionChangeSpeedMultipler = 0.f;
    int ItemsInitialCount = 0;
    float ItemsInterval = 0.f;
    int LinesInitialCount = 0;
    float LinesXOffset = 0.f;
    float ShieldJumpMultipler = 0.f;
};

struct ChunkDifficultyData {
    ChunkDifficulty Difficulty = ChunkDifficulty::Easy;
    int Weight = 0;
};

struct ChunkGeneratorMilestone {
    int DurationSeconds = 0;
    std::vector<ChunkDifficultyData> DifficultyData;
    float ScoreMultipler = 1.f;
    int BonusesCount = 0;
};

class ChunkSpawnCondition {
public:
    virtual ~ChunkSpawnCondition() = default;
    virtual bool CanBeConsumed() const { return true; }
};

class ChunkSpawnTimeCondition : public ChunkSpawnCondition {
public:
    int TrigerPlayTime = 0;

    bool CanBeConsumed() const override { return !consumed && seconds >= TrigerPlayTime; }
    void Consume() { consumed = true; }
    void OnGameTimeChanged(int gameTimeSeconds) { seconds = gameTimeSeconds; }
    bool Consumed() const { return consumed; }

private:
    bool consumed = false;
    int seconds = 0;
};

struct ChunkSpawnRule {
    ChunkSpawnTimeCondition condition;
    std::vector<ChunkDifficultyData> difficultyData;
};

struct ChunkGeneratorSettings {
    std::vector<ChunkGeneratorMilestone> GeneratorMilestones;
    std::vector<ChunkSpawnRule> SpawnRules;
    float ChunkSpawnDistance = 0.f;
    float ChunkClearDistance = 0.f;
};

struct TrayGameConfig {
    ::TrayGame::ChunkGeneratorSettings ChunkGeneratorSettings;
    ::TrayGame::PlayerSettings PlayerSettings;
};

// The settings asset.
class ConfigScriptable {
public:
    TrayGameConfig Config;

    // Replaces Config with the record read from `json`; false (Config unchanged) for a bad text.
    bool UpdateData(std::string_view json, std::string* error = nullptr);
};

// ---- editor data of the templates

struct SpawnPointData {
    // "Universal", "MovingThing", "TripleMovingThing" or "TripleBalk".
    std::string kind = "Universal";
    LevelObjectTypes type = LevelObjectTypes::Bonus;
    glm::vec3 position{0.f};
    float spawnChance = 1.f;
    float triggerDelayTime = 0.f;
    int startPosIndex = 0;
    float moveTime = 1.f;
    float holdTime = 1.f;
    // TripleBalk states by name with their weights; empty keeps the default five.
    std::vector<std::pair<std::string, int>> statesWeights;
};

struct GroundSegment {
    float fromX = 0.f;
    float toX = 0.f;
    float y = 0.f;
};

struct ChunkTemplateData {
    std::string name;
    ChunkTypes chunkType = ChunkTypes::Single;
    ChunkDifficulty difficulty = ChunkDifficulty::Easy;
    glm::vec3 endLocalPosition{0.f};
    float playerTriggerDistance = 64.f;
    int linesCount = 1;
    std::vector<std::string> environmentsNames;
    // Each lane: a chain of cubic Bezier segments, four local points per segment.
    std::vector<std::vector<glm::vec3>> splines;
    std::vector<GroundSegment> ground;
    std::vector<SpawnPointData> spawnPoints;
};

struct BoxData {
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};
};

struct LevelObjectTemplateData {
    LevelObjectTypes type = LevelObjectTypes::Bonus;
    // Obstacles: trigger boxes that hit the train.
    std::vector<BoxData> obstacles;
    // The pickup's own trigger (bonus, separator, combiner, score item, speed zone).
    std::optional<BoxData> trigger;
    // Movers: the stations (positions, or Euler angles for a cutter) and the ranges.
    std::vector<glm::vec3> positions;
    int defaultPositionIndex = 0;
    glm::vec2 moveTimeRange{0.5f, 1.f};
    glm::vec2 delayTimeRange{0.f, 1.f};
    // Score items: (modificator number, points).
    std::vector<std::pair<int, int>> scoreConfigs;
    // Speed zone.
    float zoneTime = 0.5f;
    float zoneTargetSpeed = 100.f;
    // Random looks (number of variants) of the plain obstacles.
    int visualVariants = 0;
};

struct EnvironmentTemplateData {
    std::string name;
    EnvironmentTypes environmentType = EnvironmentTypes::Green;
};

struct BoosterTemplateData {
    // "LongTale", "Invulnerability", "PowerWave", "SuperJump" or "GoldenGift".
    std::string kind;
    std::string boosterName;
    std::vector<int> modificators;
    bool canActWithOthers = false;
};

struct BoosterTimingData {
    std::string name;
    float duration = 0.f;
    float cooldown = 0.f;
};

struct TrayTemplates {
    std::vector<ChunkTemplateData> chunks;
    std::vector<LevelObjectTemplateData> levelObjects;
    std::vector<EnvironmentTemplateData> environments;
    std::vector<BoosterTemplateData> boosters;
    std::vector<BoosterTimingData> timings;
};

// Each reads its file's text; nullopt with the reason ("chunks[2].type: unknown 'Tripple'").
std::optional<TrayGameConfig> ReadTrayGameConfig(std::string_view json, std::string* error = nullptr);
std::optional<TrayTemplates> ReadTrayTemplates(std::string_view chunksJson, std::string_view levelObjectsJson,
                                               std::string_view environmentsJson, std::string_view boostersJson,
                                               std::string* error = nullptr);

} // namespace TrayGame
