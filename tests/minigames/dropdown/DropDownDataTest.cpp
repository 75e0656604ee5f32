// DropDown's platform's stored fields as a settings file would give them.

#include "engine/anim/Animator.h"
#include "minigames/dropdown/DropDownBall.h"
#include "minigames/dropdown/DropDownCamera.h"
#include "minigames/dropdown/DropDownTower.h"
#include "tests/minigames/common/ComponentDataRead.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DropDownGame::DropDownPlatform;
using wnx::test::ReadDataMember;

TEST(DropDownDataTest, EachMemberReadsIntoItsFieldAndAWrongTypeNamesIt)
{
    struct Case {
        const char* text;
        float DropDownPlatform::Data::*member;
        std::string expected;
    } cases[] = {
        {R"({"sfxPlatBreakVolume": 0.8})", &DropDownPlatform::Data::sfxPlatBreakVolume, "0.8"},
        {R"({"yOffset": 0.5})", &DropDownPlatform::Data::yOffset, "0.5"},
        {R"({})", &DropDownPlatform::Data::yOffset, "0.1"},
        {R"({"isBonus": "yes"})", &DropDownPlatform::Data::yOffset, "isBonus: expected a boolean, got a string"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadDataMember(c.text, c.member), c.expected) << c.text;
}

TEST(DropDownDataTest, TheCameraReadsItsMembersAndAWrongTypeNamesIt)
{
    using DropDownGame::DropDownCameraController;
    const wnx::test::DataReadCase cases[] = {
        {R"({"camShakePower": 2})",
         [](auto t) { return ReadDataMember(t, &DropDownCameraController::Data::m_camShakePower); }, "2"},
        {R"({"camOffset": 3})",
         [](auto t) { return ReadDataMember(t, &DropDownCameraController::Data::m_camShakePower); },
         "camOffset: expected 3 numbers, got an integer"},
    };
    wnx::test::ExpectDataReads(cases);
}

} // namespace
