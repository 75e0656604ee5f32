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

// The first motivation text, or what the reader refused.
std::string FirstMotivation(std::string_view text)
{
    const auto read = Minigames::Framework::ReadSettings<DunkMaster::MotivationMessage::Data>(text);
    if (!read) return read.Error().Message();
    if (read->texts.empty()) return "none";
    return std::to_string(read->texts.front().percentage) + " " + read->texts.front().text;
}

TEST(DunkMasterDataTest, TheSceneOnlyPiecesReadTheirMembersAndAWrongTypeNamesIt)
{
    using wnx::test::ReadDataMember;
    const wnx::test::DataReadCase cases[] = {
        {R"({"teamID": 2})", [](auto t) { return ReadDataMember(t, &DunkMaster::TeamZoneController::Data::teamID); },
         "2"},
        {R"({"teamID": "red"})",
         [](auto t) { return ReadDataMember(t, &DunkMaster::TeamZoneController::Data::teamID); },
         "teamID: expected a 32-bit integer, got a string"},
        {R"({"offset": 2})", [](auto t) { return ReadDataMember(t, &DunkMaster::TailPartController::Data::offset); },
         "2"},
        {R"({"offset": 2})", [](auto t) { return ReadDataMember(t, &DunkMaster::TailPartController::Data::moveSpeed); },
         "7"},
        {R"({"removeScaleDelay": [0]})",
         [](auto t) { return ReadDataMember(t, &DunkMaster::TailPartController::Data::moveSpeed); },
         "removeScaleDelay: expected a number, got an array"},
        {R"({"texts": [{"percentage": 40, "text": "Great!"}]})", FirstMotivation, "40 Great!"},
        {R"({"cooldown": 1})", FirstMotivation, "none"},
        {R"({"texts": [{"percentage": 40, "text": 3}]})", FirstMotivation,
         "texts[0].text: expected a string, got an integer"},
        {R"({"showTime": 2})", [](auto t) { return ReadDataMember(t, &DunkMaster::MotivationMessage::Data::showTime); },
         "2"},
    };
    wnx::test::ExpectDataReads(cases);
}

} // namespace
