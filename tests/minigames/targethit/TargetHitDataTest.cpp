// TargetHit's components' stored fields as a settings file would give them: each member reads
// under its own name into its own field, and a wrong-typed one fails the read naming it.

#include "minigames/crowd/AudienceController.h"
#include "minigames/targethit/KnifeWaves.h"
#include "minigames/targethit/TargetGenerator.h"
#include "minigames/targethit/TargetHitExtras.h"
#include "minigames/targethit/TargetHitRun.h"
#include "minigames/targethit/TargetModel.h"
#include "tests/minigames/common/ComponentDataRead.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace TargetHit;
using wnx::test::ReadDataMember;

TEST(TargetHitDataTest, EachMemberReadsIntoItsFieldAndAWrongTypeNamesIt)
{
    const wnx::test::DataReadCase cases[] = {
        {R"({"verticalFov": 50})", [](auto t) { return ReadDataMember(t, &GameModel::Data::verticalFov); }, "50"},
        {R"({"railMargin": 0.5})", [](auto t) { return ReadDataMember(t, &GameModel::Data::railMargin); }, "0.5"},
        {R"({"velocityBuffer": 2.5})", [](auto t) { return ReadDataMember(t, &GameModel::Data::velocityBuffer); },
         "velocityBuffer: expected a 32-bit integer, got 2.5"},
        {R"({"knivesOrigin": [1, 2]})", [](auto t) { return ReadDataMember(t, &GameModel::Data::verticalFov); },
         "knivesOrigin: expected 3 numbers, got 2 elements"},
        {R"({"blendModOut": 3})",
         [](auto t) { return ReadDataMember(t, &TargetHitContestantController::Data::blendModOut); }, "3"},
        {R"({"radius": 1.5})", [](auto t) { return ReadDataMember(t, &TargetZoneController::Data::radius); }, "1.5"},
        {R"({"killY": -4})", [](auto t) { return ReadDataMember(t, &ThrowObjectController::Data::killY); }, "-4"},
        {R"({"caughtLayer": "knives"})", [](auto t) { return ReadDataMember(t, &ThrowObjectController::Data::killY); },
         "caughtLayer: expected a 32-bit integer, got a string"},
        {R"({"magnetRange": 20})", [](auto t) { return ReadDataMember(t, &MagnetController::Data::magnetRange); },
         "20"},
        // The run controller's tunables, as its settings part names them; an absent one keeps its default.
        {R"({"maxMultiplyMode": 3})", [](auto t) { return ReadDataMember(t, &GameController::Data::maxMultiplyMode); },
         "3"},
        {R"({"maxMultiplyMode": 3})", [](auto t) { return ReadDataMember(t, &GameController::Data::maxFallenCount); },
         "100"},
        {R"({"sfxGoosePitch": 0.9})", [](auto t) { return ReadDataMember(t, &GameController::Data::sfxGoosePitch); },
         "0.9"},
        {R"({"chefChuckleDelay": 2})",
         [](auto t) { return ReadDataMember(t, &GameController::Data::chefChuckleDelay); }, "2"},
        {R"({"isTimeScaleEnabled": 1})",
         [](auto t) { return ReadDataMember(t, &GameController::Data::isTimeScaleEnabled); },
         "isTimeScaleEnabled: expected a boolean, got an integer"},
        {R"({"timeScaleRange": [1, 1.5]})",
         [](auto t) { return ReadDataMember(t, &GameController::Data::timeScaleRange); }, "1 1.5"},
        {R"({"multiplyModeDelay": [0.1]})",
         [](auto t) { return ReadDataMember(t, &GameController::Data::maxMultiplyMode); },
         "multiplyModeDelay: expected 2 numbers, got 1 elements"},
        {R"({"torqueMultiplier": 180})",
         [](auto t) { return ReadDataMember(t, &ThrowController::Data::torqueMultiplier); }, "180"},
        {R"({"chefSpeedMod": "fast"})", [](auto t) { return ReadDataMember(t, &ThrowController::Data::chefSpeedMod); },
         "chefSpeedMod: expected a number, got a string"},
        {R"({"rareGenerationRange": 6})",
         [](auto t) { return ReadDataMember(t, &ThrowController::Data::chefSpeedMod); },
         "rareGenerationRange: expected 2 numbers, got an integer"},
        {R"({"chefDelay": 0.5})", [](auto t) { return ReadDataMember(t, &ChefController::Data::chefDelay); }, "0.5"},
        {R"({"ringsLocalPosition": [0, 1]})",
         [](auto t) { return ReadDataMember(t, &TargetGenerator::Data::ringsLocalPosition); },
         "ringsLocalPosition: expected 3 numbers, got 2 elements"},
        {R"({"targetScore": 12})",
         [](auto t) { return ReadDataMember(t, &RechargableTimerController::Data::targetScore); }, "12"},
        {R"({"firstSceneName": "Lobby"})",
         [](auto t) { return ReadDataMember(t, &RechargableTimerController::Data::firstSceneName); }, "Lobby"},
        {R"({"levelTime": true})",
         [](auto t) { return ReadDataMember(t, &RechargableTimerController::Data::levelTime); },
         "levelTime: expected a number, got a boolean"},
        {R"({"targetMaxPos": "far"})", [](auto t) { return ReadDataMember(t, &TargetsGenerator::Data::targetScales); },
         "targetMaxPos: expected 3 numbers, got a string"},
        {R"({"targetMaxPos": [1, 2, 3]})",
         [](auto t) { return ReadDataMember(t, &TargetsGenerator::Data::targetMaxPos); }, "1 2 3"},
        {R"({})", [](auto t) { return ReadDataMember(t, &TargetsGenerator::Data::targetScales); }, "1 1"},
        {R"({"swipeOffset": 12})",
         [](auto t) { return ReadDataMember(t, &UnlockableWeaponsGalleryController::Data::swipeOffset); }, "12"},
        {R"({"gravity": 20})", [](auto t) { return ReadDataMember(t, &ProjectileArcRenderer::Data::gravity); }, "20"},
        {R"({"isImmortal": true})", [](auto t) { return ReadDataMember(t, &DebugMenu::Data::isImmortal); }, "1"},
    };
    wnx::test::ExpectDataReads(cases);
}

} // namespace
