// RollJump's components' stored fields as a settings file would give them: each member reads under
// its own name into its own field, and a wrong-typed one fails the read naming it.

#include "engine/ui/Text.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/rolljump/CameraController.h"
#include "minigames/rolljump/PlatformController.h"
#include "minigames/rolljump/RollJumpDecorations.h"
#include "minigames/rolljump/RollJumpMinigameInstance.h"
#include "minigames/rolljump/SnakeMovement.h"
#include "tests/minigames/common/ComponentDataRead.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace RollJumpGame;
using wnx::test::ReadDataMember;

TEST(RollJumpDataTest, EachMemberReadsIntoItsFieldAndAWrongTypeNamesIt)
{
    const wnx::test::DataReadCase cases[] = {
        {R"({"bounceForce": 12.5})", [](auto t) { return ReadDataMember(t, &SnakeMovement::Data::bounceForce); },
         "12.5"},
        {R"({"chirpFrequency": 0.5})", [](auto t) { return ReadDataMember(t, &SnakeMovement::Data::chirpFrequency); },
         "0.5"},
        {R"({"hasStartEndHighlight": false})",
         [](auto t) { return ReadDataMember(t, &SnakeMovement::Data::hasStartEndHighlight); }, "0"},
        // An absent member keeps its default.
        {R"({})", [](auto t) { return ReadDataMember(t, &SnakeMovement::Data::longBounceDuration); }, "1.2"},
        {R"({"gravity": "down"})", [](auto t) { return ReadDataMember(t, &SnakeMovement::Data::bounceForce); },
         "gravity: expected 3 numbers, got a string"},
        {R"({"settings": {"scoreThreshold": 7}})",
         [](std::string_view t) {
             const auto read = Minigames::Framework::ReadSettings<CameraController::Data>(t);
             return read ? std::to_string(read->settings.scoreThreshold) : read.Error().Message();
         },
         "7"},
        {R"({"settings": {"shakeForce": 1}})",
         [](auto t) { return ReadDataMember(t, &CameraController::Data::shakeTime); },
         "settings.shakeForce: expected 3 numbers, got an integer"},
        {R"({"score": 4})", [](auto t) { return ReadDataMember(t, &PlatformController::Data::score); }, "4"},
        {R"({"score": true})", [](auto t) { return ReadDataMember(t, &PlatformController::Data::score); },
         "score: expected a 32-bit integer, got a boolean"},
        {R"({"timeScales": [{"timeScale": 2}]})",
         [](auto t) { return ReadDataMember(t, &PlatformGenerator::Data::cloudsRate); }, "5"},
        {R"({"timeScales": [{"timeScale": "fast"}]})",
         [](auto t) { return ReadDataMember(t, &PlatformGenerator::Data::cloudsRate); },
         "timeScales[0].timeScale: expected a number, got a string"},
        {R"({"horBounds": [1]})", [](auto t) { return ReadDataMember(t, &MoveTween::Data::moveSpeed); },
         "horBounds: expected 2 numbers, got 1 elements"},
        {R"({"changeTime": 12})", [](auto t) { return ReadDataMember(t, &PresetsController::Data::changeTime); }, "12"},
        {R"({"destroyDistance": 20})",
         [](auto t) { return ReadDataMember(t, &CameraDestroyer::Data::destroyDistance); }, "20"},
        {R"({"gradientViewHeight": 8})",
         [](auto t) { return ReadDataMember(t, &GradientBackgroundController::Data::gradientViewHeight); }, "8"},
        {R"({"heightLimits": [0, 1, 2]})",
         [](auto t) { return ReadDataMember(t, &GradientBackgroundController::Data::gradientViewHeight); },
         "heightLimits: expected 2 numbers, got 3 elements"},
        {R"({"gradientToSpaceScoreThreshold": 20})",
         [](auto t) { return ReadDataMember(t, &RollJumpMinigameInstance::Data::gradientToSpaceScoreThreshold); },
         "20"},
        {R"({"respawningDelay": [1]})",
         [](auto t) { return ReadDataMember(t, &RollJumpMinigameInstance::Data::respawningDelay); },
         "respawningDelay: expected a number, got an array"},
        {R"({"travelDistance": 3})",
         [](auto t) { return ReadDataMember(t, &LoopRandomHorizontalMovement::Data::travelDistance); }, "3"},
        {R"({"bothDirections": "no"})",
         [](auto t) { return ReadDataMember(t, &LoopRandomHorizontalMovement::Data::travelDistance); },
         "bothDirections: expected a boolean, got a string"},
        {R"({"frequency": 2})", [](auto t) { return ReadDataMember(t, &RollJumpBobUpDown::Data::frequency); }, "2"},
        {R"({"backDelay": 0.25})", [](auto t) { return ReadDataMember(t, &ScaleTween::Data::backDelay); }, "0.25"},
        {R"({"toValue": 2})", [](auto t) { return ReadDataMember(t, &ScaleTween::Data::backDelay); },
         "toValue: expected 3 numbers, got an integer"},
        {R"({"moveSpeed": 5})", [](auto t) { return ReadDataMember(t, &UIMoveTween::Data::moveSpeed); }, "5"},
        {R"({"loop": true})", [](auto t) { return ReadDataMember(t, &CanvasGroupTween::Data::loop); }, "1"},
    };
    wnx::test::ExpectDataReads(cases);
}

} // namespace
