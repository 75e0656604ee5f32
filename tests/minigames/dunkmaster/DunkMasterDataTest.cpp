// DunkMaster's loose ball's stored fields as a settings file would give them.

#include "engine/render/MeshRenderer.h"
#include "minigames/dunkmaster/DunkMasterCamera.h"
#include "minigames/dunkmaster/PlayerController.h"
#include "tests/minigames/common/ComponentDataRead.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using DunkMaster::BallController;

std::string WallBounce(std::string_view text)
{
    const auto read = Minigames::Framework::ReadSettings<BallController::Data>(text);
    return read ? std::to_string(int(read->settings.wallBounceForce)) : read.Error().Message();
}

TEST(DunkMasterDataTest, TheBallsSettingsReadIntoItsDataAndAWrongTypeNamesIt)
{
    struct Case {
        const char* text;
        std::string expected;
    } cases[] = {
        {R"({"settings": {"wallBounceForce": 40}})", "40"},
        {R"({})", "100"},
        {R"({"settings": {"wallBounceForce": [40]}})", "settings.wallBounceForce: expected a number, got an array"},
    };
    for (const Case& c : cases) EXPECT_EQ(WallBounce(c.text), c.expected) << c.text;
}

TEST(DunkMasterDataTest, TheCameraAndTheMarkerReadTheirMembersAndAWrongTypeNamesIt)
{
    using wnx::test::ReadDataMember;
    const wnx::test::DataReadCase cases[] = {
        {R"({"followDamping": 0.5})",
         [](auto t) { return ReadDataMember(t, &DunkMaster::CameraController::Data::followDamping); }, "0.5"},
        {R"({"horOffsetCurve": 2})",
         [](auto t) { return ReadDataMember(t, &DunkMaster::CameraController::Data::zoomDamping); },
         "horOffsetCurve: expected a list of [time, value]"},
        {R"({"distance": 4})",
         [](auto t) { return ReadDataMember(t, &DunkMaster::MoveMarkerController::Data::distance); }, "4"},
    };
    wnx::test::ExpectDataReads(cases);
}

} // namespace
