#pragma once
// The Tray minigame's records: its enumerations, the settings asset (the track generator's and the
// train's settings) and the editor data of its templates (chunks, level objects, environments,
// boosters), each read from JSON under assets/TrayGame. A bad file is an error naming where it is
// wrong, never a half-read record.

#include <glm/glm.hpp>

#include "minigames/framework/SettingsFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace TrayGame {

using Minigames::Framework::SettingsError;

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

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        using R = PlayerSettings;
        return std::make_tuple(
            JsonRequired("Gravity", &R::Gravity), JsonRequired("JumpHeight", &R::JumpHeight),
            JsonRequired("JumpForcePercentReduction", &R::JumpForcePercentReduction),
            JsonRequired("MovementSpeed", &R::MovementSpeed),
            JsonRequired("PositionChangeSpeedMultipler", &R::PositionChangeSpeedMultipler),
            JsonRequired("ItemsInitialCount", &R::ItemsInitialCount), JsonRequired("ItemsInterval", &R::ItemsInterval),
            JsonRequired("LinesInitialCount", &R::LinesInitialCount), JsonRequired("LinesXOffset", &R::LinesXOffset),
            JsonRequired("ShieldJumpMultipler", &R::ShieldJumpMultipler));
    }
    std::optional<SettingsError> CheckRead() const;
};

struct ChunkDifficultyData {
    ChunkDifficulty Difficulty = ChunkDifficulty::Easy;
    int Weight = 0;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonRequired;
        return std::make_tuple(JsonRequired("Difficulty", &ChunkDifficultyData::Difficulty),
                               JsonRequired("Weight", &ChunkDifficultyData::Weight));
    }
};

struct ChunkGeneratorMilestone {
    int DurationSeconds = 0;
    std::vector<ChunkDifficultyData> DifficultyData;
    float ScoreMultipler = 1.f;
    int BonusesCount = 0;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        using R = ChunkGeneratorMilestone;
        return std::make_tuple(
            JsonRequired("DurationSeconds", &R::DurationSeconds), JsonRequired("DifficultyData", &R::DifficultyData),
            JsonMember("ScoreMultipler", &R::ScoreMultipler), JsonMember("BonusesCount", &R::BonusesCount));
    }
    std::optional<SettingsError> CheckRead() const;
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

    static constexpr auto JsonFields()
    {
        return std::make_tuple(
            Lobby::Model::Generated::JsonRequired("TrigerPlayTime", &ChunkSpawnTimeCondition::TrigerPlayTime));
    }

private:
    bool consumed = false;
    int seconds = 0;
};

struct ChunkSpawnRule {
    ChunkSpawnTimeCondition condition;
    std::vector<ChunkDifficultyData> difficultyData;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        return std::make_tuple(JsonRequired("condition", &ChunkSpawnRule::condition),
                               JsonMember("difficultyData", &ChunkSpawnRule::difficultyData));
    }
};

struct ChunkGeneratorSettings {
    std::vector<ChunkGeneratorMilestone> GeneratorMilestones;
    std::vector<ChunkSpawnRule> SpawnRules;
    float ChunkSpawnDistance = 0.f;
    float ChunkClearDistance = 0.f;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        using R = ChunkGeneratorSettings;
        return std::make_tuple(JsonRequired("GeneratorMilestones", &R::GeneratorMilestones),
                               JsonMember("SpawnRules", &R::SpawnRules),
                               JsonRequired("ChunkSpawnDistance", &R::ChunkSpawnDistance),
                               JsonRequired("ChunkClearDistance", &R::ChunkClearDistance));
    }
    std::optional<SettingsError> CheckRead() const;
};

struct TrayGameConfig {
    ::TrayGame::ChunkGeneratorSettings ChunkGeneratorSettings;
    ::TrayGame::PlayerSettings PlayerSettings;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonRequired;
        return std::make_tuple(JsonRequired("ChunkGeneratorSettings", &TrayGameConfig::ChunkGeneratorSettings),
                               JsonRequired("PlayerSettings", &TrayGameConfig::PlayerSettings));
    }
};

// The settings asset.
class ConfigScriptable {
public:
    TrayGameConfig Config;

    // Replaces Config with the record read from `json`; false (Config unchanged) for a bad text.
    bool UpdateData(std::string_view json, std::string* error = nullptr);
};

// ---- editor data of the templates

// A TripleBalk state by name, with its weight.
struct StateWeightData {
    std::string State;
    int Weight = 0;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonRequired;
        return std::make_tuple(JsonRequired("State", &StateWeightData::State),
                               JsonRequired("Weight", &StateWeightData::Weight));
    }
};

struct SpawnPointData {
    // "Universal", "MovingThing", "TripleMovingThing" or "TripleBalk".
    std::string kind = "Universal";
    // A universal point must name its type; the others name it by their kind unless they give one.
    std::optional<LevelObjectTypes> givenType;
    LevelObjectTypes type = LevelObjectTypes::Bonus;
    glm::vec3 position{0.f};
    float spawnChance = 1.f;
    float triggerDelayTime = 0.f;
    int startPosIndex = 0;
    float moveTime = 1.f;
    float holdTime = 1.f;
    // TripleBalk states by name with their weights; empty keeps the default five.
    std::vector<StateWeightData> statesWeights;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        using R = SpawnPointData;
        return std::make_tuple(JsonMember("kind", &R::kind), JsonMember("type", &R::givenType),
                               JsonRequired("position", &R::position), JsonMember("chance", &R::spawnChance),
                               JsonMember("delay", &R::triggerDelayTime),
                               JsonMember("startPosIndex", &R::startPosIndex), JsonMember("moveTime", &R::moveTime),
                               JsonMember("holdTime", &R::holdTime), JsonMember("statesWeights", &R::statesWeights));
    }
    void AfterRead();
    std::optional<SettingsError> CheckRead() const;
};

struct GroundSegment {
    float fromX = 0.f;
    float toX = 0.f;
    float y = 0.f;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        return std::make_tuple(JsonRequired("from", &GroundSegment::fromX), JsonRequired("to", &GroundSegment::toX),
                               JsonMember("y", &GroundSegment::y));
    }
    std::optional<SettingsError> CheckRead() const;
};

// An environment a chunk may stand in, by its template's name.
struct ChunkEnvironmentData {
    std::string name;

    static constexpr auto JsonFields()
    {
        return std::make_tuple(Lobby::Model::Generated::JsonRequired("name", &ChunkEnvironmentData::name));
    }
};

struct ChunkTemplateData {
    std::string name;
    ChunkTypes chunkType = ChunkTypes::Single;
    ChunkDifficulty difficulty = ChunkDifficulty::Easy;
    glm::vec3 endLocalPosition{0.f};
    float playerTriggerDistance = 64.f;
    int linesCount = 1;
    std::vector<ChunkEnvironmentData> environments;
    // Each lane: a chain of cubic Bezier segments, four local points per segment.
    std::vector<std::vector<glm::vec3>> splines;
    std::vector<GroundSegment> ground;
    std::vector<SpawnPointData> spawnPoints;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        using R = ChunkTemplateData;
        return std::make_tuple(JsonRequired("name", &R::name), JsonRequired("type", &R::chunkType),
                               JsonRequired("difficulty", &R::difficulty), JsonRequired("end", &R::endLocalPosition),
                               JsonMember("playerTriggerDistance", &R::playerTriggerDistance),
                               JsonMember("lines", &R::linesCount), JsonMember("environments", &R::environments),
                               JsonMember("splines", &R::splines), JsonRequired("ground", &R::ground),
                               JsonMember("spawnPoints", &R::spawnPoints));
    }
    std::optional<SettingsError> CheckRead() const;
};

struct BoxData {
    glm::vec3 center{0.f};
    glm::vec3 size{1.f};

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        return std::make_tuple(JsonMember("center", &BoxData::center), JsonRequired("size", &BoxData::size));
    }
    std::optional<SettingsError> CheckRead() const;
};

// A score item's points for one modificator.
struct ScoreConfigData {
    int Modificator = 0;
    int ScoresToAdd = 0;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonRequired;
        return std::make_tuple(JsonRequired("Modificator", &ScoreConfigData::Modificator),
                               JsonRequired("ScoresToAdd", &ScoreConfigData::ScoresToAdd));
    }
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
    std::vector<ScoreConfigData> scoreConfigs;
    // Speed zone.
    float zoneTime = 0.5f;
    float zoneTargetSpeed = 100.f;
    // Random looks (number of variants) of the plain obstacles.
    int visualVariants = 0;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        using R = LevelObjectTemplateData;
        return std::make_tuple(
            JsonRequired("type", &R::type), JsonMember("obstacles", &R::obstacles), JsonMember("trigger", &R::trigger),
            JsonMember("positions", &R::positions), JsonMember("defaultPositionIndex", &R::defaultPositionIndex),
            JsonMember("moveTimeRange", &R::moveTimeRange), JsonMember("delayTimeRange", &R::delayTimeRange),
            JsonMember("scoreConfigs", &R::scoreConfigs), JsonMember("time", &R::zoneTime),
            JsonMember("targetSpeed", &R::zoneTargetSpeed), JsonMember("visualVariants", &R::visualVariants));
    }
    std::optional<SettingsError> CheckRead() const;
};

struct EnvironmentTemplateData {
    std::string name;
    EnvironmentTypes environmentType = EnvironmentTypes::Green;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonRequired;
        return std::make_tuple(JsonRequired("name", &EnvironmentTemplateData::name),
                               JsonRequired("type", &EnvironmentTemplateData::environmentType));
    }
};

struct BoosterTemplateData {
    // "LongTale", "Invulnerability", "PowerWave", "SuperJump" or "GoldenGift".
    std::string kind;
    std::string boosterName;
    std::vector<int> modificators;
    bool canActWithOthers = false;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        using R = BoosterTemplateData;
        return std::make_tuple(JsonRequired("kind", &R::kind), JsonRequired("boosterName", &R::boosterName),
                               JsonMember("modificators", &R::modificators),
                               JsonMember("canActWithOthers", &R::canActWithOthers));
    }
    std::optional<SettingsError> CheckRead() const;
};

struct BoosterTimingData {
    std::string name;
    float duration = 0.f;
    float cooldown = 0.f;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonRequired;
        return std::make_tuple(JsonRequired("name", &BoosterTimingData::name),
                               JsonRequired("duration", &BoosterTimingData::duration),
                               JsonRequired("cooldown", &BoosterTimingData::cooldown));
    }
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

template <>
struct Minigames::Framework::SettingsEnumNames<TrayGame::LevelObjectTypes> {
    static constexpr std::array<std::string_view, TrayGame::LevelObjectTypesCount> Names{
        "Bonus",        "Separator",   "TripleBalk",        "Combiner", "BottomBalk", "DrillHill", "DoubleBottomDrill",
        "SimpleCutter", "MovingThing", "TripleMovingThing", "Pit",      "Hole",       "TopFan",    "Roller",
        "MiddleFan",    "Net",         "ScoreItem"};
};
template <>
struct Minigames::Framework::SettingsEnumNames<TrayGame::ChunkTypes> {
    static constexpr std::array<std::string_view, 7> Names{"Single",
                                                           "SingleToDouble",
                                                           "Double",
                                                           "DoubleToSingle",
                                                           "GameStart",
                                                           "EnviromentSingleTransition",
                                                           "EnviromentDoubleTransition"};
};
template <>
struct Minigames::Framework::SettingsEnumNames<TrayGame::ChunkDifficulty> {
    static constexpr std::array<std::string_view, 9> Names{
        "Easy", "Normal", "Hard", "Insane", "Inferno", "Impossible", "None", "HardDouble", "InsaneDouble"};
};
template <>
struct Minigames::Framework::SettingsEnumNames<TrayGame::EnvironmentTypes> {
    static constexpr std::array<std::string_view, 9> Names{"Green",         "Sand",           "Factory",
                                                           "GreenToSand",   "GreenToFactory", "SandToGreen",
                                                           "SandToFactory", "FactoryToGreen", "FactoryToSand"};
};
