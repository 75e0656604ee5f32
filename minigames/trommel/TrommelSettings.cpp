/*
 * Turns the text of the Trommel settings file into a TrommelSettings record, or into one message
 * that names the member at fault. Nested readers walk the JSON tree and share a single error
 * string in which the first fault stays; an absent member keeps the record's default unless it is
 * required. After a read without faults, a second pass checks what no single record can see: that
 * names resolve to templates, and that the pools, nozzles and jet can be used. A fault in either
 * pass discards the whole record, so the reading code may leave it half filled.
 */
#include "minigames/trommel/TrommelSettings.h"

#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace TrommelGame {

namespace {

using nlohmann::json;
namespace FW = Minigames::Framework;

// Reads members of one JSON object; the first fault is kept with the member's full path.
class Reader {
public:
    // `error` must point to an empty string when a read begins. It is handed on to each nested
    // Reader, so a fault deep in the tree also turns Ok() false for the outer ones.
    Reader(const json& j, std::string path, std::string* error) : _j(j), _path(std::move(path)), _error(error) {}

    bool Ok() const { return _error->empty(); }
    // The root reader has an empty path, so its members appear bare, as in "drum", and theirs with
    // a dot, as in "drum.radius".
    std::string Path(std::string_view key) const { return _path.empty() ? std::string(key) : _path + "." + std::string(key); }

    // A later fault leaves the message alone, so the report names the fault met first even when
    // reading went on after it.
    bool Fail(std::string_view key, std::string_view why)
    {
        if (_error->empty()) *_error = Path(key) + ": " + std::string(why);
        return false;
    }
    // Null means the member is absent, which callers take as "keep the default". A member written
    // as JSON null is found, and then fails the caller's type check. The pointer leads into the
    // parsed tree.
    const json* Find(std::string_view key) const
    {
        auto it = _j.find(key);
        return it == _j.end() ? nullptr : &*it;
    }
    // The JSON number is converted to the type of the field: 2.7 read into an int becomes 2. A
    // true or false is not a number here and is refused.
    template <class T>
    void Number(std::string_view key, T& out)
    {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_number()) {
            Fail(key, "expected a number");
            return;
        }
        out = v->get<T>();
    }
    void Bool(std::string_view key, bool& out)
    {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_boolean()) {
            Fail(key, "expected true or false");
            return;
        }
        out = v->get<bool>();
    }
    // `required` concerns absence alone: a member that is present but holds an empty text passes.
    void Text(std::string_view key, std::string& out, bool required = false)
    {
        const json* v = Find(key);
        if (!v) {
            if (required) Fail(key, "missing");
            return;
        }
        if (!v->is_string()) {
            Fail(key, "expected a text");
            return;
        }
        out = v->get<std::string>();
    }
    void Texts(std::string_view key, std::vector<std::string>& out)
    {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) {
            Fail(key, "expected a list of texts");
            return;
        }
        // Cleared only once the member is known to be a list, so the file's list replaces the
        // default instead of adding to it, and an empty list leaves none.
        out.clear();
        for (const json& e : *v) {
            if (!e.is_string()) {
                Fail(key, "expected a list of texts");
                return;
            }
            out.push_back(e.get<std::string>());
        }
    }
    static bool IsVec3(const json& v)
    {
        return v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
    }
    void Vec3(std::string_view key, glm::vec3& out)
    {
        const json* v = Find(key);
        if (!v) return;
        if (!IsVec3(*v)) {
            Fail(key, "expected [x, y, z]");
            return;
        }
        out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    }
    void Vec3s(std::string_view key, std::vector<glm::vec3>& out)
    {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) {
            Fail(key, "expected a list of [x, y, z]");
            return;
        }
        // The default points go too: a nozzle starts with its own marks, and a file that lists one
        // mark ends with exactly that one.
        out.clear();
        for (const json& e : *v) {
            if (!IsVec3(e)) {
                Fail(key, "expected a list of [x, y, z]");
                return;
            }
            out.emplace_back(e[0].get<float>(), e[1].get<float>(), e[2].get<float>());
        }
    }
    // Each element of a list of objects, read by `read` with its own path.
    template <class T, class F>
    void Objects(std::string_view key, std::vector<T>& out, F read)
    {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) {
            Fail(key, "expected a list");
            return;
        }
        out.clear();
        // Ok() is tested before each element, so the loop ends after the first faulty one, and
        // reads none if an earlier member of the file has already failed.
        for (std::size_t i = 0; i < v->size() && Ok(); ++i) {
            const json& e = (*v)[i];
            // The index becomes part of the path, which gives names such as
            // "chunks[2].items[0].stone" for faults further down.
            const std::string path = Path(key) + "[" + std::to_string(i) + "]";
            if (!e.is_object()) {
                // Written directly because Fail would append a key to a path that already ends at
                // the element.
                if (_error->empty()) *_error = path + ": expected an object";
                return;
            }
            Reader r(e, path, _error);
            // The element is stored even when its read failed; the shared error then ends the
            // loop, and the record is dropped at the end of the read.
            out.push_back(read(r));
        }
    }
    // The nested Reader lives only for this call, so `read` must not keep a reference to it.
    template <class F>
    void Object(std::string_view key, F read)
    {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_object()) {
            Fail(key, "expected an object");
            return;
        }
        Reader r(*v, Path(key), _error);
        read(r);
    }

private:
    // Held by reference, so the parsed tree must outlive the Reader and must not change while it
    // is in use.
    const json& _j;
    std::string _path;
    std::string* _error;
};

// Only the name and the kind are required. The numeric defaults already satisfy the range checks
// at the end, so these trip only on values the file gives.
StoneData ReadStone(Reader& r)
{
    StoneData s;
    r.Text("name", s.name, true);
    std::string kind;
    // A template without its stone component could never end, and its wave would never clear.
    r.Text("kind", kind, true);
    // The kind must match exactly, including upper and lower case. A missing kind has already been
    // reported as missing, which is why the last branch asks Ok() first.
    if (kind == "Common") s.kind = StoneKind::Common;
    else if (kind == "BossCommon") s.kind = StoneKind::BossCommon;
    else if (kind == "Bomb") s.kind = StoneKind::Bomb;
    else if (kind == "Bonus") s.kind = StoneKind::Bonus;
    else if (r.Ok()) r.Fail("kind", "expected Common, BossCommon, Bomb or Bonus, got \"" + kind + "\"");
    r.Number("healthMax", s.healthMax);
    r.Bool("canFailGame", s.canFailGame);
    r.Bool("randomBreakSound", s.randomBreakSound);
    r.Number("scoreAmount", s.scoreAmount);
    r.Number("healthDamage", s.healthDamage);
    r.Number("explosionForce", s.explosionForce);
    r.Number("explosionRadius", s.explosionRadius);
    r.Number("radius", s.radius);
    r.Number("mass", s.mass);
    r.Number("drag", s.drag);
    r.Number("debrisViews", s.debrisViews);
    r.Number("hullPieces", s.hullPieces);
    r.Bool("scalableView", s.scalableView);
    if (r.Ok() && s.healthMax <= 0) r.Fail("healthMax", "must be above 0");
    if (r.Ok() && (s.radius <= 0.f || s.mass <= 0.f)) r.Fail("radius", "radius and mass must be above 0");
    return s;
}

ItemData ReadItem(Reader& r)
{
    ItemData item;
    r.Number("triggerTime", item.triggerTime);
    r.Number("moveTime", item.moveTime);
    r.Text("pathPrefab", item.pathPrefab);
    r.Texts("pathPrefabs", item.pathPrefabs);
    r.Text("stone", item.stone, true);
    r.Number("left", item.left);
    r.Number("right", item.right);
    r.Vec3("position", item.position);
    if (r.Ok() && item.moveTime <= 0.f) r.Fail("moveTime", "must be above 0");
    // One fixed path, a list to choose from, or both will do; only an item with neither is
    // refused. Whether the names exist is checked later, when the paths are known.
    if (r.Ok() && item.pathPrefab.empty() && item.pathPrefabs.empty()) r.Fail("pathPrefab", "an item needs a path");
    return item;
}

// A chunk without items is accepted: as a wave it clears as soon as it is initialized.
ChunkData ReadChunk(Reader& r)
{
    ChunkData c;
    r.Text("name", c.name, true);
    r.Number("difficultyLevel", c.difficultyLevel);
    r.Number("inverseChance", c.inverseChance);
    r.Bool("isBoss", c.isBoss);
    r.Objects("items", c.items, ReadItem);
    return c;
}

// `n` arrives as a copy of the current nozzle, so members absent from the file keep their values.
// The nozzle's name is not read from the file.
NozzleData ReadNozzle(Reader& r, NozzleData n)
{
    r.Vec3("jetsRoot", n.jetsRoot);
    r.Vec3s("marks", n.marks);
    return n;
}

void ReadGenerator(Reader& r, GeneratorData& g)
{
    r.Objects("milestones", g.milestones.Milestones, [](Reader& m) {
        FW::DifficultyMilestone milestone;
        m.Number("durationSeconds", milestone.DurationSeconds);
        m.Objects("difficulties", milestone.DifficultyDatas, [](Reader& d) {
            FW::DifficultyData data;
            int level = 0;
            d.Number("difficulty", level);
            // The cast below runs even for a level out of range, but the fault recorded here makes
            // the caller discard the record, so such a value never leaves the read.
            if (level < 0 || level > 5) d.Fail("difficulty", "expected 0 (Easy) to 5 (Impossible)");
            data.Difficulty = FW::Difficulties(level);
            d.Number("weight", data.Weight);
            return data;
        });
        return milestone;
    });
    if (const json* curve = r.Find("timeScaleCurve")) {
        std::vector<engine::Keyframe> keys;
        // An empty list counts as a fault, so a curve from the file has at least one key.
        bool ok = curve->is_array() && !curve->empty();
        if (ok)
            for (const json& k : *curve) {
                if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
                    ok = false;
                    break;
                }
                // The first number is the key's time and the second its value. The generator
                // evaluates the curve at the played share of all milestone time, so [0.5, 0.8]
                // sets the scale to 0.8 halfway through.
                keys.emplace_back(k[0].get<float>(), k[1].get<float>());
            }
        if (!ok) r.Fail("timeScaleCurve", "expected a list of [time, value]");
        else {
            g.endlessmovingTimeScaleCurve = engine::AnimationCurve(std::move(keys));
            // Tangents are smoothed in a pass of their own, when the curve already holds all its
            // keys.
            for (int i = 0; i < g.endlessmovingTimeScaleCurve.Length(); ++i) g.endlessmovingTimeScaleCurve.SmoothTangents(i);
        }
    }
    r.Texts("chunkPool", g.chunkPool);
    r.Texts("bossesChunkPool", g.bossesChunkPool);
    r.Number("pauseTime", g.pauseTime);
    r.Number("restTime", g.restTime);
}

BoosterData ReadBooster(Reader& r)
{
    BoosterData b;
    std::string kind;
    r.Text("kind", kind, true);
    if (kind == "DoubleScore") b.kind = BoosterKind::DoubleScore;
    else if (kind == "DoubleStream") b.kind = BoosterKind::DoubleStream;
    else if (kind == "ForceWave") b.kind = BoosterKind::ForceWave;
    else if (kind == "TimeSlow") b.kind = BoosterKind::TimeSlow;
    else if (r.Ok()) r.Fail("kind", "expected DoubleScore, DoubleStream, ForceWave or TimeSlow");
    r.Text("boosterName", b.boosterName, true);
    r.Number("multipler", b.multipler);
    if (const json* mods = r.Find("modificators")) {
        if (!mods->is_array()) r.Fail("modificators", "expected a list of numbers");
        else
            for (const json& m : *mods) {
                // Only whole numbers pass: 3 is accepted, but 3.0 is stored as a floating-point
                // value and refused. The range is checked before the cast to the enum.
                if (!m.is_number_integer() || m.get<int>() < 0 || m.get<int>() > 8) {
                    r.Fail("modificators", "expected numbers from 0 to 8");
                    break;
                }
                b.modificators.push_back(FW::MinigameModificators(m.get<int>()));
            }
    }
    return b;
}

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
    // With exceptions turned off, malformed text yields a discarded value instead of a throw, and
    // it is reported together with a root that is not an object.
    const json root = json::parse(text, nullptr, false);
    std::string why;
    if (root.is_discarded() || !root.is_object()) why = "not a JSON object";
    TrommelSettings s;
    if (why.empty()) {
        // `why` is the error string shared by all the readers of this file; while it is empty, the
        // read has had no fault.
        Reader r(root, "", &why);
        r.Object("generator", [&](Reader& g) { ReadGenerator(g, s.generator); });
        r.Objects("paths", s.paths, [](Reader& p) {
            PathData path;
            p.Text("name", path.name, true);
            p.Vec3s("points", path.points);
            return path;
        });
        r.Objects("stones", s.stones, ReadStone);
        r.Objects("chunks", s.chunks, ReadChunk);
        r.Object("nozzleDefault", [&](Reader& n) { s.nozzleDefault = ReadNozzle(n, s.nozzleDefault); });
        r.Object("nozzleDouble", [&](Reader& n) { s.nozzleDouble = ReadNozzle(n, s.nozzleDouble); });
        r.Object("jet", [&](Reader& j) {
            j.Number("pointCount", s.jet.pointCount);
            j.Number("lenght", s.jet.lenght);
            j.Number("speed", s.jet.speed);
            j.Number("width", s.jet.width);
            j.Number("damagePerSecond", s.jet.damagePerSecond);
            j.Number("sideInfluenceForce", s.jet.sideInfluenceForce);
            j.Number("backInfluenceForce", s.jet.backInfluenceForce);
            j.Number("maxParticles", s.jet.maxParticles);
            j.Number("emissionRate", s.jet.emissionRate);
            j.Number("particleLifetime", s.jet.particleLifetime);
        });
        r.Object("drum", [&](Reader& d) {
            d.Number("radius", s.drum.radius);
            d.Number("length", s.drum.length);
            d.Number("segments", s.drum.segments);
            d.Number("rotationSpeed", s.drum.rotationSpeed);
            d.Number("rotationSpeedFactor", s.drum.rotationSpeedFactor);
            d.Number("missedZ", s.drum.missedZ);
        });
        r.Number("pointsPerProgressLevel", s.pointsPerProgressLevel);
        r.Objects("boosters", s.boosters, ReadBooster);
        r.Objects("timings", s.timings, [](Reader& t) {
            BoosterTimingData row;
            t.Text("name", row.name, true);
            t.Number("duration", row.duration);
            t.Number("cooldown", row.cooldown);
            return row;
        });
        // Names are checked only after a fault-free read, when the lists are complete. The text {}
        // reads without a fault, since all sections are optional, and then fails here because the
        // chunk pool has no level-0 chunk.
        if (why.empty()) why = ValidateTrommelSettings(s);
    }
    if (!why.empty()) {
        // `error` may be null, and it is left untouched on success.
        if (error) *error = why;
        return std::nullopt;
    }
    return s;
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
