/*
 * Turns the minigame's JSON settings into a checked CitySmashSettings. Loading fetches the text,
 * parsing makes a document, and ReadAll walks it through Node, which remembers the path of each
 * value so that an error can name it. The sections for the run, player, firework and park are
 * optional and start from the struct's defaults, while the level data is required. The first
 * broken rule throws, and the public readers turn that into an empty result with a message, so a
 * caller gets either complete settings or none.
 */
#include "minigames/citysmash/CitySmashSettings.h"

#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace CitySmash {

namespace {

using nlohmann::json;

// Derives from runtime_error, so the one handler in ReadCitySmashSettings catches it together with
// the JSON library's own exceptions.
struct BadMember : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A node and its path; every read names the path when it fails.
class Node {
public:
    // Only a reference to the JSON value is kept, so the document must outlive its nodes.
    // Temporary nodes in a chain of At calls are fine, because each refers to the document and not
    // to the node before it.
    Node(const json& node, std::string path) : _node(node), _path(std::move(path)) {}

    // Answers false for anything that is not an object, so the optional reads below then leave
    // their defaults in place.
    bool Has(const char* key) const { return _node.is_object() && _node.contains(key); }
    // For required members. The path grows with a dot, as in "levels.spawnPoints"; the root's path
    // is empty, so its members get no leading dot.
    Node At(const char* key) const
    {
        if (!_node.is_object()) Fail("expected an object");
        if (!Has(key)) Fail(std::string(key) + ": missing");
        return Node(_node.at(key), _path.empty() ? key : _path + "." + key);
    }
    // Adds the index to the path, as in "levels.spawnPoints[2]". Callers keep the index below
    // Size.
    Node At(std::size_t i) const { return Node(_node.at(i), _path + "[" + std::to_string(i) + "]"); }
    // Fails on anything but an array, so a loop bounded by Size checks the type as well.
    std::size_t Size() const
    {
        if (!_node.is_array()) Fail("expected an array");
        return _node.size();
    }
    // The Read overloads share one rule: a missing member leaves `out` as it was, which keeps the
    // default, and a member of the wrong type is an error. A null counts as present and so is
    // refused. Whole numbers are accepted for a float.
    void Read(const char* key, float& out) const
    {
        if (!Has(key)) return;
        const json& v = _node.at(key);
        if (!v.is_number()) At(key).Fail("expected a number");
        out = v.get<float>();
    }
    void Read(const char* key, int& out) const
    {
        if (!Has(key)) return;
        const json& v = _node.at(key);
        // The check goes by how the number is written: 3 passes, 3.0 does not.
        if (!v.is_number_integer()) At(key).Fail("expected a whole number");
        out = v.get<int>();
    }
    void Read(const char* key, bool& out) const
    {
        if (!Has(key)) return;
        const json& v = _node.at(key);
        if (!v.is_boolean()) At(key).Fail("expected true or false");
        out = v.get<bool>();
    }
    void Read(const char* key, std::string& out) const
    {
        if (!Has(key)) return;
        const json& v = _node.at(key);
        if (!v.is_string()) At(key).Fail("expected a text");
        out = v.get<std::string>();
    }
    // The array must have exactly N entries, all numbers; [1, 2] read as three gives "expected 3
    // numbers".
    template <int N>
    glm::vec<N, float> Vec() const
    {
        if (!_node.is_array() || _node.size() != N) Fail("expected " + std::to_string(N) + " numbers");
        glm::vec<N, float> v(0.f);
        for (int i = 0; i < N; ++i) {
            if (!_node[std::size_t(i)].is_number()) Fail("expected " + std::to_string(N) + " numbers");
            v[i] = _node[std::size_t(i)].get<float>();
        }
        return v;
    }
    template <int N>
    void Read(const char* key, glm::vec<N, float>& out) const
    {
        if (Has(key)) out = At(key).Vec<N>();
    }
    // For array elements, which have no key to read by and so cannot fall back to a default.
    int Int() const
    {
        if (!_node.is_number_integer()) Fail("expected a whole number");
        return _node.get<int>();
    }
    // Since it never returns, the checks above can go straight on to use the value after calling
    // it.
    [[noreturn]] void Fail(const std::string& what) const { throw BadMember(_path.empty() ? what : _path + ": " + what); }

private:
    const json& _node;
    std::string _path;
};

// The negated comparison also refuses NaN. At is called only on failure, so a missing member
// passes when its default is above 0 and is reported as missing when it is not.
void Positive(const Node& n, const char* key, float value)
{
    if (!(value > 0.f)) n.At(key).Fail("must be above 0");
}

// Reads a table with one column per spawn point. With three spawn points [0, 1, 2] is a valid row
// and [0, 1] is not. Entries count from 0, and a table without rows is refused.
std::vector<std::vector<int>> ReadDifficultyRows(const Node& rows, std::size_t spawnPoints)
{
    std::vector<std::vector<int>> out;
    for (std::size_t r = 0; r < rows.Size(); ++r) {
        const Node row = rows.At(r);
        if (row.Size() != spawnPoints) row.Fail("expected one entry per spawn point");
        std::vector<int> entries;
        for (std::size_t i = 0; i < row.Size(); ++i) {
            const int d = row.At(i).Int();
            if (d < 0 || d >= CitySmashSettings::Difficulties) row.At(i).Fail("expected a difficulty from 0 to 4");
            entries.push_back(d);
        }
        out.push_back(std::move(entries));
    }
    if (out.empty()) rows.Fail("at least one row is needed");
    return out;
}

std::vector<DifficultyCount> ReadCounts(const Node& list)
{
    std::vector<DifficultyCount> out;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        DifficultyCount c;
        list.At(i).Read("name", c.name);
        list.At(i).Read("value", c.value);
        if (c.value < 0) list.At(i).At("value").Fail("must not be negative");
        out.push_back(std::move(c));
    }
    return out;
}

PlatformPreset ReadPlatform(const Node& n)
{
    PlatformPreset p;
    n.Read("name", p.name);
    const Node buildings = n.At("buildings");
    for (std::size_t i = 0; i < buildings.Size(); ++i) {
        const Node b = buildings.At(i);
        BuildingPreset preset;
        b.Read("at", preset.at);
        b.Read("blocks", preset.blocks);
        b.Read("mascot", preset.mascot);
        b.Read("justMascot", preset.justMascot);
        // A building that is just a mascot always has one, whatever `mascot` says, and its block
        // count is not checked. Any other building needs at least one block.
        if (preset.justMascot) preset.mascot = true;
        else if (preset.blocks < 1) b.At("blocks").Fail("a building needs at least one block");
        p.buildings.push_back(preset);
    }
    if (p.buildings.empty()) buildings.Fail("a platform needs at least one building");
    return p;
}

ObstaclePreset ReadObstacle(const Node& n)
{
    ObstaclePreset o;
    n.Read("name", o.name);
    // The list itself is required but may be empty, which describes an obstacle set without
    // arrows.
    const Node arrows = n.At("arrows");
    for (std::size_t i = 0; i < arrows.Size(); ++i) {
        const Node a = arrows.At(i);
        ArrowPreset p;
        a.Read("at", p.at);
        a.Read("length", p.length);
        a.Read("yaw", p.yaw);
        a.Read("continuous", p.continuous);
        a.Read("randomizeStart", p.randomizeStart);
        a.Read("speed", p.speed);
        a.Read("time", p.time);
        a.Read("pingPongMin", p.pingPongMin);
        a.Read("pingPongMax", p.pingPongMax);
        a.Read("pingPongTime", p.pingPongTime);
        Positive(a, "length", p.length);
        // An arrow that swings back and forth may leave `time` out, but a `time` that is given
        // must be above 0 even if the arrow does not use it.
        if (a.Has("time") || p.continuous) Positive(a, "time", p.time);
        if (!p.continuous) Positive(a, "pingPongTime", p.pingPongTime);
        o.arrows.push_back(p);
    }
    return o;
}

// Fills one list per difficulty, using `read` for each entry. The length is checked first, which
// keeps d inside the fixed-size array.
template <class Preset, class F>
void ReadPresets(const Node& lists, std::array<std::vector<Preset>, CitySmashSettings::Difficulties>& out,
                 std::size_t spawnPoints, F read)
{
    if (lists.Size() != CitySmashSettings::Difficulties) lists.Fail("expected one list per difficulty (5)");
    for (std::size_t d = 0; d < lists.Size(); ++d) {
        const Node list = lists.At(d);
        for (std::size_t i = 0; i < list.Size(); ++i) out[d].push_back(read(list.At(i)));
        // A row may name the same difficulty for each spawn point. With three spawn points and the
        // row [2, 2, 2], difficulty 2 needs three presets to give each point its own.
        if (out[d].size() < spawnPoints) list.Fail("expected an entry for every spawn point");
    }
}

// Begins with the struct's defaults and overwrites what the document provides. Range checks follow
// the reads of their section, so they see the final value.
CitySmashSettings ReadAll(const Node& root)
{
    CitySmashSettings s;
    if (root.Has("run")) {
        const Node r = root.At("run");
        r.Read("gameOverDelay", s.gameOverDelay);
        r.Read("platformClearedDelay", s.platformClearedDelay);
        r.Read("levelCompleteDelay", s.levelCompleteDelay);
        r.Read("strikeDelay", s.strikeDelay);
        r.Read("pointsPerBlockDestroyed", s.pointsPerBlockDestroyed);
        r.Read("blockFallTimer", s.blockFallTimer);
        r.Read("maxPlatformNum", s.maxPlatformNum);
        r.Read("timeScaleMod", s.timeScaleMod);
        r.Read("ricochetDelay", s.ricochetDelay);
        if (s.maxPlatformNum < 1) r.At("maxPlatformNum").Fail("must be at least 1");
    }
    if (root.Has("player")) {
        const Node p = root.At("player");
        p.Read("ballImpulse", s.ballImpulse);
        p.Read("ballSpawnDelay", s.ballSpawnDelay);
        p.Read("lastBallSpeedIncrease", s.lastBallSpeedIncrease);
        p.Read("shootingPosition", s.shootingPosition);
        p.Read("shootingAngle", s.shootingAngle);
        p.Read("platformChangeTime", s.platformChangeTime);
        p.Read("gooseAppearTime", s.gooseAppearTime);
        p.Read("gooseAppearDelay", s.gooseAppearDelay);
        Positive(p, "ballImpulse", s.ballImpulse);
        Positive(p, "ballSpawnDelay", s.ballSpawnDelay);
    }
    if (root.Has("firework")) {
        const Node f = root.At("firework");
        f.Read("maxNumberOfBounces", s.maxNumberOfBounces);
        f.Read("additionalAngleOnBounce", s.additionalAngleOnBounce);
        f.Read("autoAimAtBuildings", s.autoAimAtBuildings);
        f.Read("numberOfBouncesForAutoAim", s.numberOfBouncesForAutoAim);
        f.Read("sfxTrailVolume", s.sfxTrailVolume);
        if (f.Has("types")) {
            const Node types = f.At("types");
            for (std::size_t i = 0; i < types.Size(); ++i) {
                FireworkLook look;
                types.At(i).Read("mesh", look.mesh);
                types.At(i).Read("from", look.from);
                types.At(i).Read("to", look.to);
                // These are the names the scene builder can turn into a mesh. A look without a
                // mesh is judged by its default name.
                if (look.mesh != "Sphere" && look.mesh != "Capsule" && look.mesh != "Cylinder" && look.mesh != "Cube")
                    types.At(i).At("mesh").Fail("unknown mesh '" + look.mesh + "'");
                s.fireworkTypes.push_back(look);
            }
        }
    }
    // Spawn points are read before the other level data, because their number sets the width of
    // the difficulty rows and the least number of presets.
    const Node levels = root.At("levels");
    const Node points = levels.At("spawnPoints");
    for (std::size_t i = 0; i < points.Size(); ++i) s.spawnPoints.push_back(points.At(i).Vec<3>());
    if (s.spawnPoints.empty()) points.Fail("at least one spawn point is needed");
    s.platformDifficultyLevels = ReadDifficultyRows(levels.At("platformDifficultyLevels"), s.spawnPoints.size());
    // More than five rows are allowed, fewer are not. The arrow table needs just one.
    if (s.platformDifficultyLevels.size() < CitySmashSettings::Difficulties)
        levels.At("platformDifficultyLevels").Fail("expected a row for each of the 5 platform difficulties");
    s.arrowDifficultyLevels = ReadDifficultyRows(levels.At("arrowDifficultyLevels"), s.spawnPoints.size());
    s.diffIncreaseArrowVictoryCount = ReadCounts(levels.At("diffIncreaseArrowVictoryCount"));
    s.diffDecreaseArrowLoseCount = ReadCounts(levels.At("diffDecreaseArrowLoseCount"));
    if (levels.Has("platformVictoryCounts")) {
        const Node counts = levels.At("platformVictoryCounts");
        if (counts.Size() != 4) counts.Fail("expected the counts of difficulties 2 to 5");
        for (std::size_t i = 0; i < 4; ++i) s.platformVictoryCounts[i] = counts.At(i).Int();
    }
    ReadPresets(levels.At("platforms"), s.platforms, s.spawnPoints.size(), ReadPlatform);
    ReadPresets(levels.At("arrows"), s.arrows, s.spawnPoints.size(), ReadObstacle);
    if (root.Has("park")) {
        const Node p = root.At("park");
        p.Read("parkGroundAppearTimer", s.parkGroundAppearTimer);
        p.Read("parkObjectsTotalAppearTimer", s.parkObjectsTotalAppearTimer);
        p.Read("objectsAppearDelay", s.objectsAppearDelay);
        p.Read("tiles", s.parkTiles);
        p.Read("plantsPerTile", s.plantsPerTile);
        if (s.parkTiles < 0 || s.plantsPerTile < 0) p.Fail("the counts must not be negative");
    }
    return s;
}

} // namespace

std::optional<CitySmashSettings> ReadCitySmashSettings(std::string_view jsonText, std::string* error)
{
    // The last argument turns parse exceptions off, so broken text comes back as a discarded
    // value. Valid JSON that is not an object, such as [], is refused with the same message.
    const json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    try {
        // The settings hold copies of the values, so they remain valid after the document goes
        // away on return.
        return ReadAll(Node(doc, ""));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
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
