// Tray's components' stored fields as a settings file would give them: each member reads under its
// own name into its own field, an absent one keeps its default, and a wrong-typed one fails the
// read naming it.

#include "minigames/tray/GameManager.h"
#include "minigames/tray/LevelObjects.h"
#include "minigames/tray/Track.h"
#include "minigames/tray/Train.h"
#include "minigames/tray/TrayBoosters.h"
#include "tests/minigames/common/ComponentDataRead.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace TrayGame;
using wnx::test::ReadDataMember;

// The moving thing's stops, as "x y z" each, or what the reader refused.
std::string Positions(std::string_view text)
{
    const auto read = Minigames::Framework::ReadSettings<MovingThingBase::Data>(text);
    if (!read) return read.Error().Message();
    std::string out;
    for (const glm::vec3& p : read->positions)
        out += (out.empty() ? "" : ", ") + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)) + " " +
               std::to_string(int(p.z));
    return out;
}

TEST(TrayDataTest, EachMemberReadsIntoItsFieldAndAWrongTypeNamesIt)
{
    const wnx::test::DataReadCase cases[] = {
        {R"({"collisionInvulnerabilityTimer": 1.5})",
         [](auto t) { return ReadDataMember(t, &GameManager::Data::collisionInvulnerabilityTimer); }, "1.5"},
        {R"({"collisionInvulnerabilityTimer": "long"})",
         [](auto t) { return ReadDataMember(t, &GameManager::Data::collisionInvulnerabilityTimer); },
         "collisionInvulnerabilityTimer: expected a number, got a string"},
        {R"({"preJumpTime": 0.3})", [](auto t) { return ReadDataMember(t, &PlayerLine::Data::preJumpTime); }, "0.3"},
        {R"({})", [](auto t) { return ReadDataMember(t, &PlayerLine::Data::preJumpTime); }, "0.2"},
        {R"({"preJumpTime": [0.3]})", [](auto t) { return ReadDataMember(t, &PlayerLine::Data::preJumpTime); },
         "preJumpTime: expected a number, got an array"},
        // A member whose field is named otherwise.
        {R"({"linesCount": 2})", [](auto t) { return ReadDataMember(t, &Chunk::Data::_linesCount); }, "2"},
        {R"({"linesCount": 1.5})", [](auto t) { return ReadDataMember(t, &Chunk::Data::_linesCount); },
         "linesCount: expected a 32-bit integer, got 1.5"},
        {R"({"endLocalPosition": [128, 0, 0]})",
         [](auto t) { return ReadDataMember(t, &Chunk::Data::endLocalPosition); }, "128 0 0"},
        {R"({"positions": [[0, 0, -16], [0, 0, 16]]})", Positions, "0 0 -16, 0 0 16"},
        {R"({"positions": [[0, 0]]})", Positions, "positions[0]: expected 3 numbers, got 2 elements"},
        {R"({"moveTimeRange": [0.2, 0.4]})",
         [](auto t) { return ReadDataMember(t, &MovingThingBase::Data::moveTimeRange); }, "0.2 0.4"},
        {R"({"targetSpeed": 80})", [](auto t) { return ReadDataMember(t, &AccelerationZone::Data::targetSpeed); },
         "80"},
        {R"({"paused": "no"})", [](auto t) { return ReadDataMember(t, &RotateObject::Data::paused); },
         "paused: expected a boolean, got a string"},
        {R"({"spawnLevelObjectType": "Combiner"})",
         [](auto t) { return ReadDataMember(t, &UniversalSpawnPoint::Data::spawnLevelObjectType); }, "3"},
        {R"({"environmentType": 1})", [](auto t) { return ReadDataMember(t, &Environment::Data::environmentType); },
         "environmentType: expected one of Green, Sand, Factory, GreenToSand, GreenToFactory, SandToGreen, "
         "SandToFactory, FactoryToGreen or FactoryToSand, got an integer"},
        {R"({"environmentType": "Sand"})",
         [](auto t) { return ReadDataMember(t, &Environment::Data::environmentType); }, "1"},
        {R"({"addAmount": 5})", [](auto t) { return ReadDataMember(t, &LongTaleBoosterActor::Data::_addAmount); }, "5"},
        {R"({"finalRunTime": true})",
         [](auto t) { return ReadDataMember(t, &PowerWaveBoosterActor::Data::_finalRunTime); },
         "finalRunTime: expected a number, got a boolean"},
    };
    wnx::test::ExpectDataReads(cases);
}

} // namespace
