#include "minigames/citysmash/CitySmashSettings.h"

#include "engine/core/Resources.h"

namespace CitySmash {

namespace {

using Minigames::Framework::Refuse;

std::string At(std::size_t index)
{
    return "[" + std::to_string(index) + "]";
}

// Each row names a difficulty (0 to 4) per spawn point.
std::optional<SettingsError> CheckRows(const std::vector<std::vector<int>>& rows, std::string_view member,
                                       std::size_t spawnPoints)
{
    const std::string name(member);
    if (rows.empty()) return Refuse(name, "at least one row is needed");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() != spawnPoints) return Refuse(name + At(r), "expected one entry per spawn point");
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            const int d = rows[r][i];
            if (d < 0 || d >= CitySmashSettings::Difficulties)
                return Refuse(name + At(r) + At(i), "expected a difficulty from 0 to 4");
        }
    }
    return std::nullopt;
}

template <class Preset>
std::optional<SettingsError>
CheckEveryDifficulty(const std::array<std::vector<Preset>, CitySmashSettings::Difficulties>& lists,
                     std::string_view member, std::size_t spawnPoints)
{
    for (std::size_t d = 0; d < lists.size(); ++d) {
        if (lists[d].size() < spawnPoints)
            return Refuse(std::string(member) + At(d), "expected an entry for every spawn point");
    }
    return std::nullopt;
}

} // namespace

std::optional<SettingsError> BuildingPreset::CheckRead() const
{
    if (!justMascot && blocks < 1) return Refuse("blocks", "a building needs at least one block");
    return std::nullopt;
}

std::optional<SettingsError> PlatformPreset::CheckRead() const
{
    if (buildings.empty()) return Refuse("buildings", "a platform needs at least one building");
    return std::nullopt;
}

std::optional<SettingsError> ArrowPreset::CheckRead() const
{
    if (!(length > 0.f)) return Refuse("length", "must be above 0");
    if (!(time > 0.f)) return Refuse("time", "must be above 0");
    if (!continuous && !(pingPongTime > 0.f)) return Refuse("pingPongTime", "must be above 0");
    return std::nullopt;
}

std::optional<SettingsError> FireworkLook::CheckRead() const
{
    if (mesh != "Sphere" && mesh != "Capsule" && mesh != "Cylinder" && mesh != "Cube")
        return Refuse("mesh", "unknown mesh '" + mesh + "'");
    return std::nullopt;
}

std::optional<SettingsError> DifficultyCount::CheckRead() const
{
    if (value < 0) return Refuse("value", "must not be negative");
    return std::nullopt;
}

std::optional<SettingsError> CitySmashRunSettings::CheckRead() const
{
    if (maxPlatformNum < 1) return Refuse("maxPlatformNum", "must be at least 1");
    return std::nullopt;
}

std::optional<SettingsError> CitySmashPlayerSettings::CheckRead() const
{
    if (!(ballImpulse > 0.f)) return Refuse("ballImpulse", "must be above 0");
    if (!(ballSpawnDelay > 0.f)) return Refuse("ballSpawnDelay", "must be above 0");
    return std::nullopt;
}

std::optional<SettingsError> CitySmashLevelSettings::CheckRead() const
{
    if (spawnPoints.empty()) return Refuse("spawnPoints", "at least one spawn point is needed");
    if (auto refused = CheckRows(platformDifficultyLevels, "platformDifficultyLevels", spawnPoints.size()))
        return refused;
    if (platformDifficultyLevels.size() < std::size_t(Difficulties))
        return Refuse("platformDifficultyLevels", "expected a row for each of the 5 platform difficulties");
    if (auto refused = CheckRows(arrowDifficultyLevels, "arrowDifficultyLevels", spawnPoints.size())) return refused;
    if (auto refused = CheckEveryDifficulty(platforms, "platforms", spawnPoints.size())) return refused;
    return CheckEveryDifficulty(arrows, "arrows", spawnPoints.size());
}

std::optional<SettingsError> CitySmashParkSettings::CheckRead() const
{
    if (parkTiles < 0) return Refuse("tiles", "must not be negative");
    if (plantsPerTile < 0) return Refuse("plantsPerTile", "must not be negative");
    return std::nullopt;
}

std::optional<CitySmashSettings> ReadCitySmashSettings(std::string_view jsonText, std::string* error)
{
    auto file = Minigames::Framework::ReadSettings<CitySmashSettingsFile>(jsonText);
    if (!file) {
        if (error) *error = file.Error().Message();
        return std::nullopt;
    }
    CitySmashSettings settings;
    static_cast<CitySmashRunSettings&>(settings) = std::move(file->run);
    static_cast<CitySmashPlayerSettings&>(settings) = std::move(file->player);
    static_cast<CitySmashFireworkSettings&>(settings) = std::move(file->firework);
    static_cast<CitySmashLevelSettings&>(settings) = std::move(file->levels);
    static_cast<CitySmashParkSettings&>(settings) = std::move(file->park);
    return settings;
}

// On success `error` is left untouched, which the scene builder relies on to tell the two cases
// apart. A null `error` is allowed and drops the message.
std::optional<CitySmashSettings> LoadCitySmashSettings(std::string* error)
{
    constexpr const char* path = "CitySmash/Settings";
    const auto text = engine::Resources::LoadText(path);
    if (!text) {
        if (error) *error = std::string("assets/") + path + ".json: not found";
        return std::nullopt;
    }
    std::string why;
    auto settings = ReadCitySmashSettings(*text, &why);
    // Puts the file in front of the reader's message, for example "assets/CitySmash/Settings.json:
    // run.maxPlatformNum: must be at least 1".
    if (!settings && error) *error = std::string("assets/") + path + ".json: " + why;
    return settings;
}

} // namespace CitySmash
