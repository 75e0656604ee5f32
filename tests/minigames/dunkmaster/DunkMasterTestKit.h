#pragma once
// The "DunkMaster" scene for tests, on the games' common kit (tests/minigames/common), with a
// bot that plays through the touch input as a player's finger would (DunkMasterBot.h).

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/Rigidbody.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/dunkmaster/DunkMasterBot.h"
#include "minigames/dunkmaster/DunkMasterCamera.h"
#include "minigames/dunkmaster/DunkMasterRun.h"
#include "minigames/dunkmaster/DunkMasterScene.h"
#include "minigames/dunkmaster/PlayerController.h"
#include "tests/minigames/common/GameSceneKit.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace DunkMaster::test {

using namespace DunkMaster::bots;

using Minigames::Framework::MinigameStates;

class DunkMasterTest : public Minigames::test::GameSceneTest<DunkMasterScene> {
public:
    void SetUp() override { GameSceneTest::SetUp(); }

    DunkMasterScene& BuildDunkMaster()
    {
        return BuildGame([&](engine::Transform* root) {
            return settingsJson.empty() ? DunkMasterScene::Build(root) : DunkMasterScene::Build(root, settingsJson);
        });
    }

    PlayerController& Player() { return *scene.player; }
    GameController& Game() { return *scene.game; }
    engine::Rigidbody& Body() { return *scene.player->Body(); }
    // Puts the character in the air as a throw does, at `at` with velocity `v`.
    void Fly(const glm::vec3& at, const glm::vec3& v)
    {
        Body().SetPosition(at);
        Player().OnJump();
        Body().SetVelocity(v);
    }

    // Empty: the scene's own settings asset.
    std::string settingsJson;
};

} // namespace DunkMaster::test
