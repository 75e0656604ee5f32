#pragma once
// The "RollJump" scene for tests, on the games' common kit (tests/minigames/common), with a bot
// that plays through the touch input as a player's finger would (RollJumpBot.h).

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/rolljump/CameraController.h"
#include "minigames/rolljump/PlatformController.h"
#include "minigames/rolljump/RollJumpBot.h"
#include "minigames/rolljump/RollJumpMinigameInstance.h"
#include "minigames/rolljump/RollJumpScene.h"
#include "minigames/rolljump/ShopController.h"
#include "minigames/rolljump/SnakeMovement.h"
#include "tests/minigames/common/GameSceneKit.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace RollJumpGame::test {

using namespace RollJumpGame::bots;

using Minigames::Framework::MinigameStates;

class RollJumpTest : public Minigames::test::GameSceneTest<RollJumpScene> {
public:
    // Without challenges the run has no daily challenge, and so no clock.
    RollJumpScene& BuildRollJump(bool withDailyChallenge = true)
    {
        withChallenges = withDailyChallenge;
        return BuildGame([](engine::Transform* root) { return RollJumpScene::Build(root); });
    }

    SnakeMovement& Ball() { return *scene.ball; }
    RollJumpMinigameInstance& Run() { return *scene.run; }
    CameraController& Camera() { return *scene.camera; }
};

} // namespace RollJumpGame::test
