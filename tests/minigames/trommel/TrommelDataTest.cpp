// Trommel's components' stored fields as a settings file would give them: each member reads under
// its own name into its own field, and a wrong-typed one fails the read naming it.

#include "minigames/trommel/GameManager.h"
#include "minigames/trommel/Stones.h"
#include "minigames/trommel/TrommelControls.h"
#include "tests/minigames/common/ComponentDataRead.h"

#include <gtest/gtest.h>

namespace {

using namespace TrommelGame;
using wnx::test::ReadDataMember;

TEST(TrommelDataTest, EachMemberReadsIntoItsFieldAndAWrongTypeNamesIt)
{
    const wnx::test::DataReadCase cases[] = {
        {R"({"pointsPerProgressLevel": 30})",
         [](auto t) { return ReadDataMember(t, &GameManager::Data::pointsPerProgressLevel); }, "30"},
        // An absent member keeps its default.
        {R"({})", [](auto t) { return ReadDataMember(t, &GameManager::Data::pointsPerProgressLevel); }, "50"},
        {R"({"pointsPerProgressLevel": 2.5})",
         [](auto t) { return ReadDataMember(t, &GameManager::Data::pointsPerProgressLevel); },
         "pointsPerProgressLevel: expected a 32-bit integer, got 2.5"},
        {R"({"healthMax": 40})", [](auto t) { return ReadDataMember(t, &StoneBase::Data::healthMax); }, "40"},
        {R"({"canFailGame": "yes"})", [](auto t) { return ReadDataMember(t, &StoneBase::Data::healthMax); },
         "canFailGame: expected a boolean, got a string"},
        {R"({"controlRadiusMillimeters": 12})",
         [](auto t) { return ReadDataMember(t, &TrommelUIFreeJoystickControl::Data::controlRadiusMillimeters); }, "12"},
    };
    wnx::test::ExpectDataReads(cases);
}

} // namespace
