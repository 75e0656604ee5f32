// DropDown's platform's stored fields as a settings file would give them.

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "minigames/dropdown/DropDownAudio.h"
#include "minigames/dropdown/DropDownBall.h"
#include "minigames/dropdown/DropDownCamera.h"
#include "minigames/dropdown/DropDownMinigameInstance.h"
#include "minigames/dropdown/DropDownTower.h"
#include "tests/minigames/common/ComponentDataRead.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

TEST(DropDownDataTest, TheBallThePickupsThePillarsAndTheCounterReadTheirMembers)
{
    using namespace DropDownGame;
    // The pickups' kinds are written by name.
    const auto pickup = [](std::string_view text) {
        const auto read = Minigames::Framework::ReadSettings<DropDownPickupObject::Data>(text);
        if (!read) return read.Error().Message();
        return std::string(Minigames::Framework::SettingsEnumName(read->pickupType)) + "/" +
               std::string(Minigames::Framework::SettingsEnumName(read->scoreType));
    };
    const wnx::test::DataReadCase cases[] = {
        {R"({"smashThreshold": 4})", [](auto t) { return ReadDataMember(t, &DropDownBall::Data::m_smashThreshold); },
         "4"},
        {R"({"settings": {"baseAngularDrag": 2}})",
         [](std::string_view t) {
             const auto read = Minigames::Framework::ReadSettings<DropDownBall::Data>(t);
             return read ? std::to_string(read->settings.baseAngularDrag) : read.Error().Message();
         },
         "2.000000"},
        {R"({"settings": {"maxVelocity": 12}})",
         [](auto t) { return ReadDataMember(t, &DropDownBall::Data::m_blinkDuration); },
         "settings.maxVelocity: expected 3 numbers, got an integer"},
        {R"({"invincibilityDuration": "long"})",
         [](auto t) { return ReadDataMember(t, &DropDownBall::Data::m_invincibilityDuration); },
         "invincibilityDuration: expected a number, got a string"},
        {R"({"pickupType": "Powerup", "scoreType": "Large"})", pickup, "Powerup/Large"},
        {R"({})", pickup, "Points/Small"},
        {R"({"scoreType": "Huge"})", pickup, "scoreType: unknown 'Huge': expected None, Small or Large"},
        {R"({"sfxPickupVolume": 1})",
         [](auto t) { return ReadDataMember(t, &DropDownPickupObject::Data::sfxPickupVolume); }, "1"},
        {R"({"settings": {"platformCount": 6}})",
         [](std::string_view t) {
             const auto read = Minigames::Framework::ReadSettings<DropDownPillarConstructor::Data>(t);
             return read ? std::to_string(read->settings.platformCount) : read.Error().Message();
         },
         "6"},
        {R"({"rotAngles": [45, "x"]})",
         [](std::string_view t) {
             const auto read = Minigames::Framework::ReadSettings<DropDownPillarConstructor::Data>(t);
             return read ? std::string() : read.Error().Message();
         },
         "rotAngles[1]: expected a number, got a string"},
        {R"({"powerupBoostLength": 3})",
         [](auto t) { return ReadDataMember(t, &ProtoSimpleScoring::Data::m_powerupBoostLength); }, "3"},
        {R"({"scoreHeader": 1})", [](auto t) { return ReadDataMember(t, &ProtoSimpleScoring::Data::m_scoreHeader); },
         "scoreHeader: expected a string, got an integer"},
        {R"({"powerupTimeCooldown": 2})",
         [](auto t) { return ReadDataMember(t, &DropDownPowerUpManager::Data::m_powerupTimeCooldown); }, "2"},
        {R"({"endWait": 1.5})", [](auto t) { return ReadDataMember(t, &DropDownMinigameInstance::Data::m_endWait); },
         "1.5"},
        {R"({"repositionXAt": 6})", [](auto t) { return ReadDataMember(t, &CloudMovement::Data::repositionXAt); }, "6"},
    };
    wnx::test::ExpectDataReads(cases);
}

} // namespace
