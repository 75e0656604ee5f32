// CitySmash's components' stored fields as a settings file would give them: each member reads under
// its own name into its own field, and a wrong-typed one fails the read naming it.

#include "engine/physics/Rigidbody.h"
#include "minigames/citysmash/Buildings.h"
#include "minigames/citysmash/ForestController.h"
#include "minigames/citysmash/GameManager.h"
#include "minigames/citysmash/LevelManager.h"
#include "minigames/citysmash/PlayerController.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/framework/MinigameManager.h"
#include "tests/minigames/common/ComponentDataRead.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace CitySmash;
using wnx::test::ReadDataMember;

TEST(CitySmashDataTest, EachMemberReadsIntoItsFieldAndAWrongTypeNamesIt)
{
    const wnx::test::DataReadCase cases[] = {
        {R"({"maxNumberOfBounces": 3})",
         [](auto t) { return ReadDataMember(t, &BallBehaviour::Data::maxNumberOfBounces); }, "3"},
        {R"({"sfxTrailVolume": 0.5})", [](auto t) { return ReadDataMember(t, &BallBehaviour::Data::sfxTrailVolume); },
         "0.5"},
        {R"({"autoAimAtBuildings": 1})",
         [](auto t) { return ReadDataMember(t, &BallBehaviour::Data::autoAimAtBuildings); },
         "autoAimAtBuildings: expected a boolean, got an integer"},
        {R"({"shootSpeed": 2})", [](auto t) { return ReadDataMember(t, &PlayerController::Data::shootSpeed); }, "2"},
        {R"({"settings": {"ballImpulse": "hard"}})",
         [](auto t) { return ReadDataMember(t, &PlayerController::Data::shootSpeed); },
         "settings.ballImpulse: expected a number, got a string"},
        {R"({"period": 4})", [](auto t) { return ReadDataMember(t, &LauncherSway::Data::period); }, "4"},
        {R"({"transitionTime": 0.25})",
         [](auto t) { return ReadDataMember(t, &GooseController::Data::transitionTime); }, "0.25"},
        {R"({"dropToY": -2})", [](auto t) { return ReadDataMember(t, &ArrowsRotationController::Data::dropToY); },
         "-2"},
        {R"({"pingPongCurve": "smooth"})",
         [](auto t) { return ReadDataMember(t, &ArrowsRotationController::Data::dropToY); },
         "pingPongCurve: expected a list of [time, value]"},
        {R"({"platformDeactivateTime": 2})",
         [](auto t) { return ReadDataMember(t, &LevelManager::Data::platformDeactivateTime); }, "2"},
        {R"({"diff3PlatformVictoryCount": 9})",
         [](auto t) { return ReadDataMember(t, &LevelManager::Data::diff3PlatformVictoryCount); }, "9"},
        {R"({"settings": {"objectsAppearDelay": 0.5}})",
         [](std::string_view t) {
             const auto read = Minigames::Framework::ReadSettings<ForestController::Data>(t);
             return read ? std::to_string(read->settings.objectsAppearDelay) : read.Error().Message();
         },
         "0.500000"},
        {R"({"angles": [[0, 90]]})",
         [](std::string_view t) {
             const auto read = Minigames::Framework::ReadSettings<TankController::Data>(t);
             return read ? std::string() : read.Error().Message();
         },
         "angles[0]: expected 3 numbers, got 2 elements"},
        {R"({"maxHitType": 3})", [](auto t) { return ReadDataMember(t, &PinataMascotController::Data::maxHitType); },
         "3"},
        {R"({"sfxDelayMax": "late"})",
         [](auto t) { return ReadDataMember(t, &PinataMascotController::Data::sfxDelayMax); },
         "sfxDelayMax: expected a number, got a string"},
        {R"({"isJustMascot": true})",
         [](auto t) { return ReadDataMember(t, &CitySmash::DestroyableObjectBehaviour::Data::isJustMascot); }, "1"},
        {R"({"explodeOffset": [0, 9]})",
         [](auto t) { return ReadDataMember(t, &CitySmash::DestroyableObjectBehaviour::Data::velocityDamper); },
         "explodeOffset: expected 3 numbers, got 2 elements"},
        {R"({"settings": {"strikeDelay": 4}})",
         [](std::string_view t) {
             const auto read = Minigames::Framework::ReadSettings<GameManager::Data>(t);
             return read ? std::to_string(read->settings.strikeDelay) : read.Error().Message();
         },
         "4.000000"},
        {R"({"settings": {"maxPlatformNum": "two"}})",
         [](std::string_view t) {
             const auto read = Minigames::Framework::ReadSettings<GameManager::Data>(t);
             return read ? std::string() : read.Error().Message();
         },
         "settings.maxPlatformNum: expected a 32-bit integer, got a string"},
    };
    wnx::test::ExpectDataReads(cases);
}

} // namespace
