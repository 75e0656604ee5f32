#pragma once
// The editor-made data of the "TrommelGame" scene as records, read from assets/Trommel: the wave
// generator (milestones, time-scale curve, chunk and boss pools), the flight paths, the stone,
// chunk, nozzle and jet templates, the drum, and the boosters with their timing rows. A bad file
// is an error naming the member at fault, never a half-read record.

#include "engine/anim/AnimationCurve.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/framework/PlayerReinforcement.h"
#include "minigames/framework/SettingsFile.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace TrommelGame {

using Minigames::Framework::SettingsError;

// A flight path: cubic Bezier segments, four points each, local to the path object.
struct PathData {
    std::string name;
    std::vector<glm::vec3> points;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        return std::make_tuple(JsonRequired("name", &PathData::name), JsonMember("points", &PathData::points));
    }
};

enum class StoneKind { Common, BossCommon, Bomb, Bonus };

struct StoneData {
    std::string name;
    StoneKind kind = StoneKind::Common;
    int healthMax = 100;
    bool canFailGame = false;
    bool randomBreakSound = true;
    int scoreAmount = 1;
    // Bombs.
    int healthDamage = 300;
    float explosionForce = 500.f;
    float explosionRadius = 7.f;
    // Body.
    float radius = 1.f;
    float mass = 1.f;
    float drag = 2.f;
    // Views: debris views with this many hull pieces, then one scalable view when asked.
    int debrisViews = 1;
    int hullPieces = 6;
    bool scalableView = true;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        using R = StoneData;
        // A template without its stone component could never end, and its wave would never clear.
        return std::make_tuple(
            JsonRequired("name", &R::name), JsonRequired("kind", &R::kind), JsonMember("healthMax", &R::healthMax),
            JsonMember("canFailGame", &R::canFailGame), JsonMember("randomBreakSound", &R::randomBreakSound),
            JsonMember("scoreAmount", &R::scoreAmount), JsonMember("healthDamage", &R::healthDamage),
            JsonMember("explosionForce", &R::explosionForce), JsonMember("explosionRadius", &R::explosionRadius),
            JsonMember("radius", &R::radius), JsonMember("mass", &R::mass), JsonMember("drag", &R::drag),
            JsonMember("debrisViews", &R::debrisViews), JsonMember("hullPieces", &R::hullPieces),
            JsonMember("scalableView", &R::scalableView));
    }
    std::optional<SettingsError> CheckRead() const;
};

struct ItemData {
    float triggerTime = 0.f;
    float moveTime = 6.f;
    std::string pathPrefab;
    std::vector<std::string> pathPrefabs;
    std::string stone;
    float left = 0.f, right = 0.f;
    glm::vec3 position{0.f};

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        using R = ItemData;
        return std::make_tuple(JsonMember("triggerTime", &R::triggerTime), JsonMember("moveTime", &R::moveTime),
                               JsonMember("pathPrefab", &R::pathPrefab), JsonMember("pathPrefabs", &R::pathPrefabs),
                               JsonRequired("stone", &R::stone), JsonMember("left", &R::left),
                               JsonMember("right", &R::right), JsonMember("position", &R::position));
    }
    std::optional<SettingsError> CheckRead() const;
};

struct ChunkData {
    std::string name;
    int difficultyLevel = 0;
    float inverseChance = 0.f;
    bool isBoss = false;
    std::vector<ItemData> items;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        using R = ChunkData;
        return std::make_tuple(JsonRequired("name", &R::name), JsonMember("difficultyLevel", &R::difficultyLevel),
                               JsonMember("inverseChance", &R::inverseChance), JsonMember("isBoss", &R::isBoss),
                               JsonMember("items", &R::items));
    }
};

struct GeneratorData {
    Minigames::Framework::MinigameDifficultyMilestones milestones;
    engine::AnimationCurve endlessmovingTimeScaleCurve = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
    std::vector<std::string> chunkPool;
    std::vector<std::string> bossesChunkPool;
    float pauseTime = 2.f;
    float restTime = 1.f;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using R = GeneratorData;
        return std::make_tuple(
            JsonMember("milestones", &R::milestones), JsonMember("timeScaleCurve", &R::endlessmovingTimeScaleCurve),
            JsonMember("chunkPool", &R::chunkPool), JsonMember("bossesChunkPool", &R::bossesChunkPool),
            JsonMember("pauseTime", &R::pauseTime), JsonMember("restTime", &R::restTime));
    }
};

struct NozzleData {
    std::string name;
    // The jets root's place under the nozzle, and the jet marks under the jets root.
    glm::vec3 jetsRoot{0.f, -5.f, 0.f};
    std::vector<glm::vec3> marks{glm::vec3(0.f)};

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        return std::make_tuple(JsonMember("jetsRoot", &NozzleData::jetsRoot), JsonMember("marks", &NozzleData::marks));
    }
};

struct JetData {
    int pointCount = 40;
    float lenght = 40.f;
    float speed = 65.f;
    float width = 1.f;
    float damagePerSecond = 150.f;
    float sideInfluenceForce = 20.f;
    float backInfluenceForce = 5.f;
    int maxParticles = 64;
    float emissionRate = 60.f;
    float particleLifetime = 0.6f;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using R = JetData;
        return std::make_tuple(
            JsonMember("pointCount", &R::pointCount), JsonMember("lenght", &R::lenght), JsonMember("speed", &R::speed),
            JsonMember("width", &R::width), JsonMember("damagePerSecond", &R::damagePerSecond),
            JsonMember("sideInfluenceForce", &R::sideInfluenceForce),
            JsonMember("backInfluenceForce", &R::backInfluenceForce), JsonMember("maxParticles", &R::maxParticles),
            JsonMember("emissionRate", &R::emissionRate), JsonMember("particleLifetime", &R::particleLifetime));
    }
};

struct DrumData {
    float radius = 6.f;
    float length = 44.f;
    int segments = 24;
    float rotationSpeed = 20.f;
    float rotationSpeedFactor = 2.f;
    // The missed-stone trigger spans z from -2 to this.
    float missedZ = 1.5f;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using R = DrumData;
        return std::make_tuple(JsonMember("radius", &R::radius), JsonMember("length", &R::length),
                               JsonMember("segments", &R::segments), JsonMember("rotationSpeed", &R::rotationSpeed),
                               JsonMember("rotationSpeedFactor", &R::rotationSpeedFactor),
                               JsonMember("missedZ", &R::missedZ));
    }
};

enum class BoosterKind { DoubleScore, DoubleStream, ForceWave, TimeSlow };

struct BoosterData {
    BoosterKind kind = BoosterKind::DoubleScore;
    std::string boosterName;
    std::vector<Minigames::Framework::MinigameModificators> modificators;
    int multipler = 2;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        using R = BoosterData;
        return std::make_tuple(JsonRequired("kind", &R::kind), JsonRequired("boosterName", &R::boosterName),
                               JsonMember("modificators", &R::modificators), JsonMember("multipler", &R::multipler));
    }
};

struct BoosterTimingData {
    std::string name;
    float duration = 0.f;
    float cooldown = 0.f;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using Lobby::Model::Generated::JsonRequired;
        return std::make_tuple(JsonRequired("name", &BoosterTimingData::name),
                               JsonMember("duration", &BoosterTimingData::duration),
                               JsonMember("cooldown", &BoosterTimingData::cooldown));
    }
};

struct TrommelSettings {
    GeneratorData generator;
    std::vector<PathData> paths;
    std::vector<StoneData> stones;
    std::vector<ChunkData> chunks;
    NozzleData nozzleDefault{"NozzleDefault"};
    NozzleData nozzleDouble{"NozzleDouble", glm::vec3(0.f, -5.f, 0.f), {glm::vec3(-0.6f, 0.f, 0.f), glm::vec3(0.6f, 0.f, 0.f)}};
    JetData jet;
    DrumData drum;
    int pointsPerProgressLevel = 50;
    std::vector<BoosterData> boosters;
    std::vector<BoosterTimingData> timings;

    static constexpr auto JsonFields()
    {
        using Lobby::Model::Generated::JsonMember;
        using R = TrommelSettings;
        return std::make_tuple(
            JsonMember("generator", &R::generator), JsonMember("paths", &R::paths), JsonMember("stones", &R::stones),
            JsonMember("chunks", &R::chunks), JsonMember("nozzleDefault", &R::nozzleDefault),
            JsonMember("nozzleDouble", &R::nozzleDouble), JsonMember("jet", &R::jet), JsonMember("drum", &R::drum),
            JsonMember("pointsPerProgressLevel", &R::pointsPerProgressLevel), JsonMember("boosters", &R::boosters),
            JsonMember("timings", &R::timings));
    }
    // The names the file gives resolve, and the pools can serve (ValidateTrommelSettings).
    std::optional<SettingsError> CheckRead() const;

    const StoneData* FindStone(std::string_view name) const;
    const PathData* FindPath(std::string_view name) const;
    const ChunkData* FindChunk(std::string_view name) const;
};

// The settings file's text; nullopt with the member at fault. Every name a chunk, an item or a
// pool gives must name a template of the file.
std::optional<TrommelSettings> ReadTrommelSettings(std::string_view json, std::string* error = nullptr);
// Names that do not resolve, or a pool that cannot serve: the first fault, empty when sound.
std::string ValidateTrommelSettings(const TrommelSettings& settings);
// assets/Trommel/Settings.json.
std::optional<TrommelSettings> LoadTrommelSettings(std::string* error = nullptr);

} // namespace TrommelGame

template <>
struct Minigames::Framework::SettingsEnumNames<TrommelGame::StoneKind> {
    static constexpr std::array<std::string_view, 4> Names{"Common", "BossCommon", "Bomb", "Bonus"};
};
template <>
struct Minigames::Framework::SettingsEnumNames<TrommelGame::BoosterKind> {
    static constexpr std::array<std::string_view, 4> Names{"DoubleScore", "DoubleStream", "ForceWave", "TimeSlow"};
};
