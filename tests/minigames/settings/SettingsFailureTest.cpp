// A game whose settings cannot be read says so in the log, names the member at fault, and runs as
// it does without the file.

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "minigames/dropdown/DropDownMinigameInstance.h"
#include "minigames/dropdown/DropDownScene.h"
#include "minigames/dunkmaster/DunkMasterRun.h"
#include "minigames/dunkmaster/DunkMasterScene.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SettingsFailureTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view message) {
            if (level == engine::LogLevel::Error) errors.emplace_back(message);
        });
        root = engine::GameObject::Create("SceneRoot");
    }
    void TearDown() override
    {
        engine::Object::DestroyImmediate(root);
        engine::Log::SetSink({});
        EngineTest::TearDown();
    }

    std::vector<std::string> errors;
    engine::GameObject* root = nullptr;
};

TEST_F(SettingsFailureTest, DunkMasterLogsTheMemberAndKeepsItsDefaults)
{
    const auto scene =
        DunkMaster::DunkMasterScene::Build(root->GetTransform(), R"({"controller": {"sessionTime": "long"}})");
    const std::string expected = "DunkMaster settings: controller.sessionTime: expected a number, got a string";
    EXPECT_EQ(scene.settingsError, expected);
    EXPECT_EQ(errors, std::vector<std::string>{expected});
    ASSERT_NE(scene.game, nullptr);
    EXPECT_FLOAT_EQ(scene.game->data.settings.sessionTime, 5.f);
    EXPECT_EQ(scene.game->data.hoopPositions.size(), 1u);
}

TEST_F(SettingsFailureTest, DropDownLogsTheMemberAndBuildsItsBuiltInTower)
{
    const auto scene = DropDownGame::DropDownScene::Build(root->GetTransform(), R"({"ball": {"radius": [0.3]}})");
    const std::string expected = "DropDown settings: ball.radius: expected a number, got an array";
    EXPECT_EQ(scene.settingsError, expected);
    EXPECT_EQ(errors, std::vector<std::string>{expected});
    ASSERT_NE(scene.scoreTable, nullptr);
    ASSERT_EQ(scene.scoreTable->difficultyPillars.size(), 1u);
    EXPECT_EQ(scene.scoreTable->difficultyPillars.front()->Name(), "Pillar");
}

} // namespace
