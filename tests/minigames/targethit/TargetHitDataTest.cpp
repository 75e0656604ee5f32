// TargetHit's components' stored fields as a settings file would give them: each member reads
// under its own name into its own field, and a wrong-typed one fails the read naming it.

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
    };
    wnx::test::ExpectDataReads(cases);
}

} // namespace
