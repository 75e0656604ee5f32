#include "minigames/tray/TraySettings.h"

#include <nlohmann/json.hpp>

#include <array>
#include <stdexcept>

namespace TrayGame {

namespace {

using nlohmann::json;

constexpr std::array<std::string_view, LevelObjectTypesCount> LevelObjectNames = {
    "Bonus", "Separator", "TripleBalk", "Combiner", "BottomBalk", "DrillHill", "DoubleBottomDrill", "SimpleCutter",
    "MovingThing", "TripleMovingThing", "Pit", "Hole", "TopFan", "Roller", "MiddleFan", "Net", "ScoreItem"};
constexpr std::array<std::string_view, 7> ChunkTypeNames = {
    "Single", "SingleToDouble", "Double", "DoubleToSingle", "GameStart", "EnviromentSingleTransition",
    "EnviromentDoubleTransition"};
constexpr std::array<std::string_view, 9> DifficultyNames = {
    "Easy", "Normal", "Hard", "Insane", "Inferno", "Impossible", "None", "HardDouble", "InsaneDouble"};
constexpr std::array<std::string_view, 9> EnvironmentNames = {
    "Green", "Sand", "Factory", "GreenToSand", "GreenToFactory", "SandToGreen", "SandToFactory", "FactoryToGreen",
    "FactoryToSand"};

template <class E, std::size_t N>
std::optional<E> FromName(const std::array<std::string_view, N>& names, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

template <std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, int value)
{
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[static_cast<std::size_t>(value)] : "";
}

// A reading failure with the path of the member that caused it.
struct BadMember : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    Reader(const json& node, std::string path) : _node(node), _path(std::move(path)) {}

    bool Has(const char* key) const { return _node.is_object() && _node.contains(key); }
    Reader At(const char* key) const
    {
        if (!Has(key)) Fail(std::string(key) + ": missing");
        return Reader(_node.at(key), Path(key));
    }
    Reader At(std::size_t i) const { return Reader(_node.at(i), _path + "[" + std::to_string(i) + "]"); }
    std::size_t Size() const
    {
        if (!_node.is_array()) Fail("expected an array");
        return _node.size();
    }
    float Float(const char* key, std::optional<float> fallback = std::nullopt) const
    {
        if (!Has(key)) return Required(key, fallback);
        const json& v = _node.at(key);
        if (!v.is_number()) Fail(std::string(key) + ": expected a number");
        return v.get<float>();
    }
    int Int(const char* key, std::optional<int> fallback = std::nullopt) const
    {
        if (!Has(key)) return Required(key, fallback);
        const json& v = _node.at(key);
        if (!v.is_number_integer()) Fail(std::string(key) + ": expected a whole number");
        return v.get<int>();
    }
    bool Bool(const char* key, bool fallback) const
    {
        if (!Has(key)) return fallback;
        const json& v = _node.at(key);
        if (!v.is_boolean()) Fail(std::string(key) + ": expected true or false");
        return v.get<bool>();
    }
    std::string String(const char* key, std::optional<std::string> fallback = std::nullopt) const
    {
        if (!Has(key)) return Required(key, std::move(fallback));
        const json& v = _node.at(key);
        if (!v.is_string()) Fail(std::string(key) + ": expected a text");
        return v.get<std::string>();
    }
    glm::vec3 Vec3(const char* key, std::optional<glm::vec3> fallback = std::nullopt) const
    {
        if (!Has(key)) return Required(key, fallback);
        return At(key).AsVec3();
    }
    glm::vec3 AsVec3() const
    {
        if (!_node.is_array() || _node.size() != 3) Fail("expected [x, y, z]");
        for (const auto& n : _node)
            if (!n.is_number()) Fail("expected [x, y, z]");
        return {_node[0].get<float>(), _node[1].get<float>(), _node[2].get<float>()};
    }
    template <class E, std::size_t N>
    E Enum(const char* key, const std::array<std::string_view, N>& names, std::optional<E> fallback = std::nullopt) const
    {
        if (!Has(key)) return Required(key, fallback);
        const std::string name = String(key);
        auto value = FromName<E>(names, name);
        if (!value) Fail(std::string(key) + ": unknown '" + name + "'");
        return *value;
    }
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw BadMember(_path.empty() ? what : _path + "." + what);
    }

private:
    template <class T>
    T Required(const char* key, std::optional<T> fallback) const
    {
        if (!fallback) Fail(std::string(key) + ": missing");
        return *fallback;
    }
    std::string Path(const char* key) const { return _path.empty() ? key : _path + "." + key; }

    const json& _node;
    std::string _path;
};

std::vector<ChunkDifficultyData> ReadDifficulties(const Reader& list)
{
    std::vector<ChunkDifficultyData> out;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        Reader e = list.At(i);
        out.push_back({e.Enum<ChunkDifficulty>("Difficulty", DifficultyNames), e.Int("Weight")});
    }
    return out;
}

PlayerSettings ReadPlayerSettings(const Reader& r)
{
    PlayerSettings s;
    s.Gravity = r.Float("Gravity");
    s.JumpHeight = r.Float("JumpHeight");
    s.JumpForcePercentReduction = r.Float("JumpForcePercentReduction");
    s.MovementSpeed = r.Float("MovementSpeed");
    s.PositionChangeSpeedMultipler = r.Float("PositionChangeSpeedMultipler");
    s.ItemsInitialCount = r.Int("ItemsInitialCount");
    s.ItemsInterval = r.Float("ItemsInterval");
    s.LinesInitialCount = r.Int("LinesInitialCount");
    s.LinesXOffset = r.Float("LinesXOffset");
    s.ShieldJumpMultipler = r.Float("ShieldJumpMultipler");
    if (s.ItemsInitialCount < 0 || s.LinesInitialCount < 0) r.Fail("the initial counts must not be negative");
    if (s.MovementSpeed <= 0.f) r.Fail("MovementSpeed: must be positive");
    return s;
}

TrayGameConfig ReadConfig(const Reader& root)
{
    TrayGameConfig cfg;
    const Reader gen = root.At("ChunkGeneratorSettings");
    const Reader milestones = gen.At("GeneratorMilestones");
    for (std::size_t i = 0; i < milestones.Size(); ++i) {
        Reader m = milestones.At(i);
        ChunkGeneratorMilestone milestone;
        milestone.DurationSeconds = m.Int("DurationSeconds");
        if (milestone.DurationSeconds <= 0) m.Fail("DurationSeconds: must be positive");
        milestone.DifficultyData = ReadDifficulties(m.At("DifficultyData"));
        milestone.ScoreMultipler = m.Float("ScoreMultipler", 1.f);
        milestone.BonusesCount = m.Int("BonusesCount", 0);
        cfg.ChunkGeneratorSettings.GeneratorMilestones.push_back(std::move(milestone));
    }
    if (cfg.ChunkGeneratorSettings.GeneratorMilestones.empty()) milestones.Fail("at least one milestone is needed");
    if (gen.Has("SpawnRules")) {
        const Reader rules = gen.At("SpawnRules");
        for (std::size_t i = 0; i < rules.Size(); ++i) {
            Reader r = rules.At(i);
            ChunkSpawnRule rule;
            rule.condition.TrigerPlayTime = r.At("condition").Int("TrigerPlayTime");
            if (r.Has("difficultyData")) rule.difficultyData = ReadDifficulties(r.At("difficultyData"));
            cfg.ChunkGeneratorSettings.SpawnRules.push_back(std::move(rule));
        }
    }
    cfg.ChunkGeneratorSettings.ChunkSpawnDistance = gen.Float("ChunkSpawnDistance");
    cfg.ChunkGeneratorSettings.ChunkClearDistance = gen.Float("ChunkClearDistance");
    cfg.PlayerSettings = ReadPlayerSettings(root.At("PlayerSettings"));
    return cfg;
}

template <class F>
auto Guarded(std::string_view text, std::string* error, F read) -> std::optional<decltype(read(std::declval<const json&>()))>
{
    try {
        const json doc = json::parse(text);
        return read(doc);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

BoxData ReadBox(const Reader& r)
{
    BoxData b;
    b.center = r.Vec3("center", glm::vec3(0.f));
    b.size = r.Vec3("size");
    if (b.size.x <= 0.f || b.size.y <= 0.f || b.size.z <= 0.f) r.Fail("size: must be positive");
    return b;
}

ChunkTemplateData ReadChunk(const Reader& r)
{
    ChunkTemplateData c;
    c.name = r.String("name");
    if (c.name.empty()) r.Fail("name: empty");
    c.chunkType = r.Enum<ChunkTypes>("type", ChunkTypeNames);
    c.difficulty = r.Enum<ChunkDifficulty>("difficulty", DifficultyNames);
    c.endLocalPosition = r.Vec3("end");
    if (c.endLocalPosition.x <= 0.f) r.Fail("end: the chunk's length must be positive");
    c.playerTriggerDistance = r.Float("playerTriggerDistance", 64.f);
    c.linesCount = r.Int("lines", 1);
    if (r.Has("environments")) {
        Reader envs = r.At("environments");
        for (std::size_t i = 0; i < envs.Size(); ++i) {
            Reader e = envs.At(i);
            c.environmentsNames.push_back(e.String("name"));
        }
    }
    if (r.Has("splines")) {
        Reader splines = r.At("splines");
        for (std::size_t i = 0; i < splines.Size(); ++i) {
            Reader points = splines.At(i);
            std::vector<glm::vec3> lane;
            for (std::size_t k = 0; k < points.Size(); ++k) lane.push_back(points.At(k).AsVec3());
            if (lane.size() < 4 || (lane.size() - 1) % 3 != 0) points.Fail("a spline needs 3n + 1 points");
            c.splines.push_back(std::move(lane));
        }
    }
    Reader ground = r.At("ground");
    for (std::size_t i = 0; i < ground.Size(); ++i) {
        Reader g = ground.At(i);
        GroundSegment s{g.Float("from"), g.Float("to"), g.Float("y", 0.f)};
        if (s.toX <= s.fromX) g.Fail("to: must lie beyond from");
        c.ground.push_back(s);
    }
    if (r.Has("spawnPoints")) {
        Reader points = r.At("spawnPoints");
        for (std::size_t i = 0; i < points.Size(); ++i) {
            Reader p = points.At(i);
            SpawnPointData s;
            s.kind = p.String("kind", std::string("Universal"));
            if (s.kind != "Universal" && s.kind != "MovingThing" && s.kind != "TripleMovingThing" &&
                s.kind != "TripleBalk")
                p.Fail("kind: unknown '" + s.kind + "'");
            s.type = p.Enum<LevelObjectTypes>("type", LevelObjectNames,
                                              s.kind == "Universal" ? std::nullopt
                                              : s.kind == "TripleBalk"
                                                  ? std::optional(LevelObjectTypes::TripleBalk)
                                                  : std::optional(s.kind == "MovingThing" ? LevelObjectTypes::MovingThing
                                                                                          : LevelObjectTypes::TripleMovingThing));
            s.position = p.Vec3("position");
            s.spawnChance = p.Float("chance", 1.f);
            s.triggerDelayTime = p.Float("delay", 0.f);
            s.startPosIndex = p.Int("startPosIndex", 0);
            s.moveTime = p.Float("moveTime", 1.f);
            s.holdTime = p.Float("holdTime", 1.f);
            if (s.moveTime <= 0.f) p.Fail("moveTime: must be positive");
            if (p.Has("statesWeights")) {
                Reader w = p.At("statesWeights");
                for (std::size_t k = 0; k < w.Size(); ++k)
                    s.statesWeights.emplace_back(w.At(k).String("State"), w.At(k).Int("Weight"));
            }
            c.spawnPoints.push_back(std::move(s));
        }
    }
    return c;
}

LevelObjectTemplateData ReadLevelObject(const Reader& r)
{
    LevelObjectTemplateData d;
    d.type = r.Enum<LevelObjectTypes>("type", LevelObjectNames);
    if (r.Has("obstacles")) {
        Reader list = r.At("obstacles");
        for (std::size_t i = 0; i < list.Size(); ++i) d.obstacles.push_back(ReadBox(list.At(i)));
    }
    if (r.Has("trigger")) d.trigger = ReadBox(r.At("trigger"));
    if (r.Has("positions")) {
        Reader list = r.At("positions");
        for (std::size_t i = 0; i < list.Size(); ++i) d.positions.push_back(list.At(i).AsVec3());
    }
    d.defaultPositionIndex = r.Int("defaultPositionIndex", 0);
    if (r.Has("moveTimeRange")) {
        const glm::vec3 v = r.Vec3("moveTimeRange");
        d.moveTimeRange = {v.x, v.y};
    }
    if (r.Has("delayTimeRange")) {
        const glm::vec3 v = r.Vec3("delayTimeRange");
        d.delayTimeRange = {v.x, v.y};
    }
    if (r.Has("scoreConfigs")) {
        Reader list = r.At("scoreConfigs");
        for (std::size_t i = 0; i < list.Size(); ++i)
            d.scoreConfigs.emplace_back(list.At(i).Int("Modificator"), list.At(i).Int("ScoresToAdd"));
    }
    d.zoneTime = r.Float("time", 0.5f);
    d.zoneTargetSpeed = r.Float("targetSpeed", 100.f);
    d.visualVariants = r.Int("visualVariants", 0);
    const bool moving = d.type == LevelObjectTypes::MovingThing || d.type == LevelObjectTypes::TripleMovingThing ||
                        d.type == LevelObjectTypes::SimpleCutter;
    if (moving && d.positions.empty()) r.Fail("positions: a moving object needs at least one station");
    return d;
}

} // namespace

std::string_view ToName(LevelObjectTypes type) { return NameOf(LevelObjectNames, static_cast<int>(type)); }
std::string_view ToName(ChunkTypes type) { return NameOf(ChunkTypeNames, static_cast<int>(type)); }
std::string_view ToName(ChunkDifficulty difficulty) { return NameOf(DifficultyNames, static_cast<int>(difficulty)); }
std::string_view ToName(EnvironmentTypes type) { return NameOf(EnvironmentNames, static_cast<int>(type)); }
std::optional<LevelObjectTypes> LevelObjectTypeFromName(std::string_view name)
{
    return FromName<LevelObjectTypes>(LevelObjectNames, name);
}
std::optional<ChunkTypes> ChunkTypeFromName(std::string_view name) { return FromName<ChunkTypes>(ChunkTypeNames, name); }
std::optional<ChunkDifficulty> ChunkDifficultyFromName(std::string_view name)
{
    return FromName<ChunkDifficulty>(DifficultyNames, name);
}
std::optional<EnvironmentTypes> EnvironmentTypeFromName(std::string_view name)
{
    return FromName<EnvironmentTypes>(EnvironmentNames, name);
}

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

bool ConfigScriptable::UpdateData(std::string_view json, std::string* error)
{
    auto cfg = ReadTrayGameConfig(json, error);
    if (!cfg) return false;
    Config = std::move(*cfg);
    return true;
}

std::optional<TrayGameConfig> ReadTrayGameConfig(std::string_view text, std::string* error)
{
    return Guarded(text, error, [](const json& doc) { return ReadConfig(Reader(doc, "")); });
}

std::optional<TrayTemplates> ReadTrayTemplates(std::string_view chunksJson, std::string_view levelObjectsJson,
                                               std::string_view environmentsJson, std::string_view boostersJson,
                                               std::string* error)
{
    TrayTemplates t;
    auto chunks = Guarded(chunksJson, error, [](const json& doc) {
        Reader list = Reader(doc, "").At("chunks");
        std::vector<ChunkTemplateData> out;
        for (std::size_t i = 0; i < list.Size(); ++i) {
            out.push_back(ReadChunk(list.At(i)));
            for (std::size_t k = 0; k + 1 < out.size(); ++k)
                if (out[k].name == out.back().name) list.At(i).Fail("name: '" + out.back().name + "' is used twice");
        }
        if (out.empty()) list.Fail("at least one chunk template is needed");
        return out;
    });
    if (!chunks) return std::nullopt;
    t.chunks = std::move(*chunks);
    auto objects = Guarded(levelObjectsJson, error, [](const json& doc) {
        Reader list = Reader(doc, "").At("levelObjects");
        std::vector<LevelObjectTemplateData> out;
        for (std::size_t i = 0; i < list.Size(); ++i) {
            out.push_back(ReadLevelObject(list.At(i)));
            for (std::size_t k = 0; k + 1 < out.size(); ++k)
                if (out[k].type == out.back().type) list.At(i).Fail("type: used twice");
        }
        return out;
    });
    if (!objects) return std::nullopt;
    t.levelObjects = std::move(*objects);
    auto envs = Guarded(environmentsJson, error, [](const json& doc) {
        Reader list = Reader(doc, "").At("environments");
        std::vector<EnvironmentTemplateData> out;
        for (std::size_t i = 0; i < list.Size(); ++i)
            out.push_back({list.At(i).String("name"), list.At(i).Enum<EnvironmentTypes>("type", EnvironmentNames)});
        return out;
    });
    if (!envs) return std::nullopt;
    t.environments = std::move(*envs);
    auto boosters = Guarded(boostersJson, error, [](const json& doc) {
        Reader root(doc, "");
        std::pair<std::vector<BoosterTemplateData>, std::vector<BoosterTimingData>> out;
        Reader list = root.At("boosters");
        for (std::size_t i = 0; i < list.Size(); ++i) {
            Reader b = list.At(i);
            BoosterTemplateData d;
            d.kind = b.String("kind");
            if (d.kind != "LongTale" && d.kind != "Invulnerability" && d.kind != "PowerWave" && d.kind != "SuperJump" &&
                d.kind != "GoldenGift" && d.kind != "TimeSlow")
                b.Fail("kind: unknown '" + d.kind + "'");
            d.boosterName = b.String("boosterName");
            if (b.Has("modificators")) {
                Reader m = b.At("modificators");
                for (std::size_t k = 0; k < m.Size(); ++k) {
                    const json& v = doc.at("boosters").at(i).at("modificators").at(k);
                    if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 8)
                        m.Fail("[" + std::to_string(k) + "]: expected a modificator number 0..8");
                    d.modificators.push_back(v.get<int>());
                }
            }
            d.canActWithOthers = b.Bool("canActWithOthers", false);
            out.first.push_back(std::move(d));
        }
        Reader timings = root.At("timings");
        for (std::size_t i = 0; i < timings.Size(); ++i) {
            Reader r = timings.At(i);
            out.second.push_back({r.String("name"), r.Float("duration"), r.Float("cooldown")});
        }
        return out;
    });
    if (!boosters) return std::nullopt;
    t.boosters = std::move(boosters->first);
    t.timings = std::move(boosters->second);
    return t;
}

} // namespace TrayGame
