#pragma once
// The "DropDown" scene for tests, on the games' common kit (tests/minigames/common), with the
// bot of DropDownBot.h.

#include "engine/input/Input.h"
#include "minigames/dropdown/DropDownBall.h"
#include "minigames/dropdown/DropDownBot.h"
#include "minigames/dropdown/DropDownCamera.h"
#include "minigames/dropdown/DropDownMinigameInstance.h"
#include "minigames/dropdown/DropDownScene.h"
#include "minigames/dropdown/DropDownTower.h"
#include "tests/minigames/common/GameSceneKit.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace DropDownGame::test {

using namespace DropDownGame::bots;

using Minigames::Framework::MinigameStates;

class DropDownTest : public Minigames::test::GameSceneTest<DropDownScene> {
public:
    // The scene from the asset, or from the settings text given.
    DropDownScene& BuildDropDown(std::optional<std::string> settingsJson = std::nullopt)
    {
        return BuildGame([&](engine::Transform* root) {
            return settingsJson ? DropDownScene::Build(root, *settingsJson) : DropDownScene::Build(root);
        });
    }

    DropDownBall& Ball() { return *scene.ball; }
    DropDownMinigameInstance& Run() { return *scene.run; }
    ProtoSimpleScoring& Scoring() { return *scene.scoring; }
};

} // namespace DropDownGame::test
