// DunkMaster's components' stored fields as a settings file would give them.

#include "engine/anim/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/dunkmaster/DunkMasterCamera.h"
#include "minigames/dunkmaster/DunkMasterExtras.h"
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

// The character's throw force: read from its settings part, the game's default where absent.
std::string JumpForce(std::string_view text)
{
    const auto read = Minigames::Framework::ReadSettings<DunkMaster::PlayerController::Data>(text);
    return read ? std::to_string(int(read->settings.jumpForce)) : read.Error().Message();
}

// The controller's points for a basket, or what the reader refused.
std::string PointsPerBasket(std::string_view text)
{
    const auto read = Minigames::Framework::ReadSettings<DunkMaster::GameController::Data>(text);
    return read ? std::to_string(read->settings.pointsPerBasket) : read.Error().Message();
}

TEST(DunkMasterDataTest, TheCameraTheMarkerTheCharacterAndTheControllerReadTheirMembersAndAWrongTypeNamesIt)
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
        {R"({"settings": {"jumpForce": 25, "moveSpeed": 9}})", JumpForce, "25"},
        {R"({"settings": {"moveSpeed": 9}})", JumpForce, "30"},
        {R"({"sfxRunningVolume": 0.5})",
         [](auto t) { return ReadDataMember(t, &DunkMaster::PlayerController::Data::sfxRunningVolume); }, "0.5"},
        {R"({"isPlayer": 1})", [](auto t) { return ReadDataMember(t, &DunkMaster::PlayerController::Data::isPlayer); },
         "isPlayer: expected a boolean, got an integer"},
        {R"({"settings": {"jumpForce": "high"}})", JumpForce, "settings.jumpForce: expected a number, got a string"},
        {R"({"settings": {"pointsPerBasket": 12}})", PointsPerBasket, "12"},
        {R"({"settings": {"sessionTime": 0}})", PointsPerBasket, "settings.sessionTime: must be above 0"},
        {R"({"hoopPositions": [{"scoreThreshold": "x"}]})", PointsPerBasket,
         "hoopPositions[0].scoreThreshold: expected a 32-bit integer, got a string"},
    };
    wnx::test::ExpectDataReads(cases);
}

} // namespace
