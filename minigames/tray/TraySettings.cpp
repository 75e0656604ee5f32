#include "minigames/tray/TraySettings.h"

#include <array>
#include <utility>

namespace TrayGame {

namespace {

using Minigames::Framework::ReadSettings;
using Minigames::Framework::Refuse;
using Minigames::Framework::SettingsEnumFromName;
using Minigames::Framework::SettingsEnumName;

std::string At(std::size_t index)
{
    return "[" + std::to_string(index) + "]";
}

// The template files, one list each.
struct ChunksFile {
    std::vector<ChunkTemplateData> chunks;

    static constexpr auto JsonFields()
    {
        return std::make_tuple(Lobby::Model::Generated::JsonRequired("chunks", &ChunksFile::chunks));
    }
    std::optional<SettingsError> CheckRead() const
    {
        if (chunks.empty()) return Refuse("chunks", "at least one chunk template is needed");
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            for (std::size_t k = 0; k < i; ++k) {
                if (chunks[k].name == chunks[i].name)
                    return Refuse("chunks" + At(i) + ".name", "'" + chunks[i].name + "' is used twice");
            }
        }
        return std::nullopt;
    }
};

struct LevelObjectsFile {
    std::vector<LevelObjectTemplateData> levelObjects;

    static constexpr auto JsonFields()
    {
        return std::make_tuple(Lobby::Model::Generated::JsonRequired("levelObjects", &LevelObjectsFile::levelObjects));
    }
    std::optional<SettingsError> CheckRead() const
    {
        for (std::size_t i = 0; i < levelObjects.size(); ++i) {
            for (std::size_t k = 0; k < i; ++k) {
                if (levelObjects[k].type == levelObjects[i].type)
                    return Refuse("levelObjects" + At(i) + ".type", "used twice");
            }
        }
        return std::nullopt;
    }
};

struct EnvironmentsFile {
    std::vector<EnvironmentTemplateData> environments;

    static constexpr auto JsonFields()
    {
        return std::make_tuple(Lobby::Model::Generated::JsonRequired("environments", &EnvironmentsFile::environments));
    }
};

struct BoostersFile {
    std::vector<BoosterTemplateData> boosters;
    std::vector<BoosterTimingData> timings;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonRequired;
        return std::make_tuple(JsonRequired("boosters", &BoostersFile::boosters),
                               JsonRequired("timings", &BoostersFile::timings));
    }
};

template <class T>
std::optional<T> Read(std::string_view text, std::string* error)
{
    auto read = ReadSettings<T>(text);
    if (!read) {
        if (error) *error = read.Error().Message();
        return std::nullopt;
    }
    return std::move(read).Value();
}

} // namespace

std::optional<SettingsError> PlayerSettings::CheckRead() const
{
    if (ItemsInitialCount < 0) return Refuse("ItemsInitialCount", "must not be negative");
    if (LinesInitialCount < 0) return Refuse("LinesInitialCount", "must not be negative");
    if (MovementSpeed <= 0.f) return Refuse("MovementSpeed", "must be positive");
    return std::nullopt;
}

std::optional<SettingsError> ChunkGeneratorMilestone::CheckRead() const
{
    if (DurationSeconds <= 0) return Refuse("DurationSeconds", "must be positive");
    return std::nullopt;
}

std::optional<SettingsError> ChunkGeneratorSettings::CheckRead() const
{
    if (GeneratorMilestones.empty()) return Refuse("GeneratorMilestones", "at least one milestone is needed");
    return std::nullopt;
}

void SpawnPointData::AfterRead()
{
    if (givenType)
        type = *givenType;
    else if (kind == "TripleBalk")
        type = LevelObjectTypes::TripleBalk;
    else if (kind == "MovingThing")
        type = LevelObjectTypes::MovingThing;
    else if (kind == "TripleMovingThing")
        type = LevelObjectTypes::TripleMovingThing;
}

std::optional<SettingsError> SpawnPointData::CheckRead() const
{
    if (kind != "Universal" && kind != "MovingThing" && kind != "TripleMovingThing" && kind != "TripleBalk")
        return Refuse("kind", "unknown '" + kind + "'");
    if (kind == "Universal" && !givenType) return Refuse("type", "missing");
    if (moveTime <= 0.f) return Refuse("moveTime", "must be positive");
    return std::nullopt;
}

std::optional<SettingsError> GroundSegment::CheckRead() const
{
    if (toX <= fromX) return Refuse("to", "must lie beyond from");
    return std::nullopt;
}

std::optional<SettingsError> ChunkTemplateData::CheckRead() const
{
    if (name.empty()) return Refuse("name", "empty");
    if (endLocalPosition.x <= 0.f) return Refuse("end", "the chunk's length must be positive");
    for (std::size_t i = 0; i < splines.size(); ++i) {
        if (splines[i].size() < 4 || (splines[i].size() - 1) % 3 != 0)
            return Refuse("splines" + At(i), "a spline needs 3n + 1 points");
    }
    return std::nullopt;
}

std::optional<SettingsError> BoxData::CheckRead() const
{
    if (size.x <= 0.f || size.y <= 0.f || size.z <= 0.f) return Refuse("size", "must be positive");
    return std::nullopt;
}

std::optional<SettingsError> LevelObjectTemplateData::CheckRead() const
{
    const bool moving = type == LevelObjectTypes::MovingThing || type == LevelObjectTypes::TripleMovingThing ||
                        type == LevelObjectTypes::SimpleCutter;
    if (moving && positions.empty()) return Refuse("positions", "a moving object needs at least one station");
    return std::nullopt;
}

std::optional<SettingsError> BoosterTemplateData::CheckRead() const
{
    if (kind != "LongTale" && kind != "Invulnerability" && kind != "PowerWave" && kind != "SuperJump" &&
        kind != "GoldenGift" && kind != "TimeSlow")
        return Refuse("kind", "unknown '" + kind + "'");
    for (std::size_t i = 0; i < modificators.size(); ++i) {
        if (modificators[i] < 0 || modificators[i] > 8)
            return Refuse("modificators" + At(i), "expected a modificator number 0..8");
    }
    return std::nullopt;
}

std::string_view ToName(LevelObjectTypes type)
{
    return SettingsEnumName(type);
}
std::string_view ToName(ChunkTypes type)
{
    return SettingsEnumName(type);
}
std::string_view ToName(ChunkDifficulty difficulty)
{
    return SettingsEnumName(difficulty);
}
std::string_view ToName(EnvironmentTypes type)
{
    return SettingsEnumName(type);
}
std::optional<LevelObjectTypes> LevelObjectTypeFromName(std::string_view name)
{
    return SettingsEnumFromName<LevelObjectTypes>(name);
}
std::optional<ChunkTypes> ChunkTypeFromName(std::string_view name)
{
    return SettingsEnumFromName<ChunkTypes>(name);
}
std::optional<ChunkDifficulty> ChunkDifficultyFromName(std::string_view name)
{
    return SettingsEnumFromName<ChunkDifficulty>(name);
}
std::optional<EnvironmentTypes> EnvironmentTypeFromName(std::string_view name)
{
    return SettingsEnumFromName<EnvironmentTypes>(name);
}

// Gives the transition piece between two plain environments: Green to Factory yields
// GreenToFactory. When there is nothing to bridge, because both are equal or either one is itself
// a transition, the result is the first argument unchanged.
EnvironmentTypes TransitionEnvitomentType(EnvironmentTypes from, EnvironmentTypes to)
{
    using E = EnvironmentTypes;
    switch (from) {
    case E::Green: return to == E::Sand ? E::GreenToSand : to == E::Factory ? E::GreenToFactory : from;
    case E::Sand: return to == E::Green ? E::SandToGreen : to == E::Factory ? E::SandToFactory : from;
    case E::Factory: return to == E::Green ? E::FactoryToGreen : to == E::Sand ? E::FactoryToSand : from;
    default: return from;
    }
}

// Parses into a separate object and replaces Config only on success, so bad data leaves the
// current settings in force.
bool ConfigScriptable::UpdateData(std::string_view json, std::string* error)
{
    auto cfg = ReadTrayGameConfig(json, error);
    if (!cfg) return false;
    Config = std::move(*cfg);
    return true;
}

std::optional<TrayGameConfig> ReadTrayGameConfig(std::string_view text, std::string* error)
{
    return Read<TrayGameConfig>(text, error);
}

std::optional<TrayTemplates> ReadTrayTemplates(std::string_view chunksJson, std::string_view levelObjectsJson,
                                               std::string_view environmentsJson, std::string_view boostersJson,
                                               std::string* error)
{
    auto chunks = Read<ChunksFile>(chunksJson, error);
    if (!chunks) return std::nullopt;
    auto objects = Read<LevelObjectsFile>(levelObjectsJson, error);
    if (!objects) return std::nullopt;
    auto envs = Read<EnvironmentsFile>(environmentsJson, error);
    if (!envs) return std::nullopt;
    auto boosters = Read<BoostersFile>(boostersJson, error);
    if (!boosters) return std::nullopt;
    TrayTemplates t;
    t.chunks = std::move(chunks->chunks);
    t.levelObjects = std::move(objects->levelObjects);
    t.environments = std::move(envs->environments);
    t.boosters = std::move(boosters->boosters);
    t.timings = std::move(boosters->timings);
    return t;
}

} // namespace TrayGame
