#include "minigames/trommel/TrommelSettings.h"

#include "engine/core/Resources.h"

#include <algorithm>
#include <utility>

namespace TrommelGame {

namespace {

using Minigames::Framework::Refuse;

template <class T>
const T* FindByName(const std::vector<T>& list, std::string_view name)
{
    // A linear search in file order: of two templates with the same name the first is used, and
    // the duplicate is not reported.
    auto it = std::find_if(list.begin(), list.end(), [&](const T& e) { return e.name == name; });
    // The pointer leads into the vector, so it is valid only until that list is changed or its
    // settings are destroyed.
    return it == list.end() ? nullptr : &*it;
}

} // namespace

std::optional<SettingsError> StoneData::CheckRead() const
{
    if (healthMax <= 0) return Refuse("healthMax", "must be above 0");
    if (radius <= 0.f || mass <= 0.f) return Refuse("radius", "radius and mass must be above 0");
    return std::nullopt;
}

std::optional<SettingsError> ItemData::CheckRead() const
{
    if (moveTime <= 0.f) return Refuse("moveTime", "must be above 0");
    if (pathPrefab.empty() && pathPrefabs.empty()) return Refuse("pathPrefab", "an item needs a path");
    return std::nullopt;
}

std::optional<SettingsError> TrommelSettings::CheckRead() const
{
    // The fault's text names its member already.
    std::string fault = ValidateTrommelSettings(*this);
    if (fault.empty()) return std::nullopt;
    return Refuse({}, std::move(fault));
}

const StoneData* TrommelSettings::FindStone(std::string_view name) const { return FindByName(stones, name); }
const PathData* TrommelSettings::FindPath(std::string_view name) const { return FindByName(paths, name); }
const ChunkData* TrommelSettings::FindChunk(std::string_view name) const { return FindByName(chunks, name); }

// Returns at the first fault. Stone health, radius and mass and an item's move time are checked
// while reading and not here, so settings built or changed in code do not get those checks from
// this call.
std::string ValidateTrommelSettings(const TrommelSettings& s)
{
    // Each segment owns four points, with no point shared between neighbours: 4 or 8 points pass,
    // while 0 or 6 are refused.
    for (std::size_t p = 0; p < s.paths.size(); ++p)
        if (s.paths[p].points.size() < 4 || s.paths[p].points.size() % 4 != 0)
            return "paths[" + std::to_string(p) + "].points: expected four points per segment";
    for (std::size_t c = 0; c < s.chunks.size(); ++c) {
        const ChunkData& chunk = s.chunks[c];
        for (std::size_t i = 0; i < chunk.items.size(); ++i) {
            const ItemData& item = chunk.items[i];
            const std::string at = "chunks[" + std::to_string(c) + "].items[" + std::to_string(i) + "]";
            // A stone must always resolve. The single path is checked only when it is given, but
            // each name in the list must exist, since the item may draw any of them.
            if (!s.FindStone(item.stone)) return at + ".stone: no stone template \"" + item.stone + "\"";
            if (!item.pathPrefab.empty() && !s.FindPath(item.pathPrefab))
                return at + ".pathPrefab: no path \"" + item.pathPrefab + "\"";
            for (const std::string& path : item.pathPrefabs)
                if (!s.FindPath(path)) return at + ".pathPrefabs: no path \"" + path + "\"";
        }
    }
    // Pool names must be resolved before the level-0 test below, because that test dereferences
    // the result of FindChunk without checking it.
    for (const std::string& name : s.generator.chunkPool)
        if (!s.FindChunk(name)) return "generator.chunkPool: no chunk \"" + name + "\"";
    for (const std::string& name : s.generator.bossesChunkPool)
        if (!s.FindChunk(name)) return "generator.bossesChunkPool: no chunk \"" + name + "\"";
    // Without a level-0 wave a roll of Easy finds nothing to throw, and the run stalls.
    const bool hasEasy = std::any_of(s.generator.chunkPool.begin(), s.generator.chunkPool.end(), [&](const std::string& n) {
        return s.FindChunk(n)->difficultyLevel == 0;
    });
    if (!hasEasy) return "generator.chunkPool: needs a chunk of difficultyLevel 0";
    // Both nozzles have marks by default, so in a file this catches a list of marks that was
    // written out empty.
    if (s.nozzleDefault.marks.empty() || s.nozzleDouble.marks.empty()) return "nozzles: a nozzle needs a jet mark";
    if (s.jet.pointCount < 2 || s.jet.lenght <= 0.f || s.jet.speed <= 0.f) return "jet: pointCount, lenght and speed must be above 1, 0, 0";
    if (s.pointsPerProgressLevel <= 0) return "pointsPerProgressLevel: must be above 0";
    return {};
}

std::optional<TrommelSettings> ReadTrommelSettings(std::string_view text, std::string* error)
{
    auto settings = Minigames::Framework::ReadSettings<TrommelSettings>(text);
    if (!settings) {
        if (error) *error = settings.Error().Message();
        return std::nullopt;
    }
    return std::move(settings).Value();
}

std::optional<TrommelSettings> LoadTrommelSettings(std::string* error)
{
    const auto text = engine::Resources::LoadText("Trommel/Settings.json");
    if (!text) {
        if (error) *error = "Trommel/Settings.json: not found";
        return std::nullopt;
    }
    std::string why;
    // The reader's message goes to a local string first, so that the file name can be put in front
    // of it.
    auto settings = ReadTrommelSettings(*text, &why);
    if (!settings && error) *error = "Trommel/Settings.json: " + why;
    return settings;
}

} // namespace TrommelGame
