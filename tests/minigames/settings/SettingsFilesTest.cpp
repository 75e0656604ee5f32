// The seven games' settings assets through the one settings reader: each shipped file reads, one
// wrong-typed member fails the whole load naming that member, an absent member keeps its default,
// and a value out of its range is refused with its path.

#include "engine/core/Resources.h"
#include "minigames/citysmash/CitySmashSettings.h"
#include "minigames/dropdown/DropDownSettings.h"
#include "minigames/dunkmaster/DunkMasterSettings.h"
#include "minigames/framework/SettingsFile.h"
#include "minigames/rolljump/RollJumpSettings.h"
#include "minigames/targethit/TargetHitSettings.h"
#include "minigames/tray/TraySettings.h"
#include "minigames/trommel/TrommelSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace {

using Minigames::Framework::ReadSettings;

// Empty when the text reads; otherwise the member at fault and why.
using Reader = std::function<std::string(std::string_view)>;

template <class T>
std::string ReadAs(std::string_view text)
{
    const auto read = ReadSettings<T>(text);
    return read ? std::string() : read.Error().Message();
}

std::string CitySmashRead(std::string_view text)
{
    std::string error;
    return CitySmash::ReadCitySmashSettings(text, &error) ? std::string() : error;
}

std::string TrayConfigRead(std::string_view text)
{
    std::string error;
    return TrayGame::ReadTrayGameConfig(text, &error) ? std::string() : error;
}

std::string TrayChunksRead(std::string_view text)
{
    const auto objects = engine::Resources::LoadText("TrayGame/LevelObjects.json");
    const auto envs = engine::Resources::LoadText("TrayGame/Environments.json");
    const auto boosters = engine::Resources::LoadText("TrayGame/Boosters.json");
    if (!objects || !envs || !boosters) return "the other template files are missing";
    std::string error;
    return TrayGame::ReadTrayTemplates(text, *objects, *envs, *boosters, &error) ? std::string() : error;
}

std::string TrommelRead(std::string_view text)
{
    std::string error;
    return TrommelGame::ReadTrommelSettings(text, &error) ? std::string() : error;
}

struct GameFile {
    const char* game;
    const char* asset;
    Reader read;
    // A member of the shipped file that the case makes a text, and what the load must say.
    const char* pointer;
    const char* error;
};

const GameFile Files[] = {
    {"CitySmash", "CitySmash/Settings.json", CitySmashRead, "/player/ballImpulse",
     "player.ballImpulse: expected a number, got a string"},
    {"Tray", "TrayGame/TrayGameConfig.json", TrayConfigRead, "/PlayerSettings/MovementSpeed",
     "PlayerSettings.MovementSpeed: expected a number, got a string"},
    {"Tray", "TrayGame/Chunks.json", TrayChunksRead, "/chunks/1/ground/0/to",
     "chunks[1].ground[0].to: expected a number, got a string"},
    {"Trommel", "Trommel/Settings.json", TrommelRead, "/stones/0/healthMax",
     "stones[0].healthMax: expected a 32-bit integer, got a string"},
    {"DropDown", "DropDown/Settings.json", ReadAs<DropDownGame::DropDownSettings>, "/ball/radius",
     "ball.radius: expected a number, got a string"},
    {"DunkMaster", "DunkMaster/Settings.json", ReadAs<DunkMaster::DunkMasterSettings>, "/controller/sessionTime",
     "controller.sessionTime: expected a number, got a string"},
    {"TargetHit", "TargetHit/Data.json", ReadAs<TargetHit::TargetHitSettings>,
     "/difficultyData/manualWaves/1/knivesPresets/2/airTime",
     "difficultyData.manualWaves[1].knivesPresets[2].airTime: expected a number, got a string"},
    {"RollJump", "RollJump/Settings.json", ReadAs<RollJumpGame::RollJumpSettings>, "/camera/shakeForce",
     "camera.shakeForce: expected 3 numbers, got a string"},
};

nlohmann::json Shipped(const GameFile& file)
{
    const auto text = engine::Resources::LoadText(file.asset);
    EXPECT_TRUE(text) << file.asset;
    return nlohmann::json::parse(text.value_or("{}"));
}

TEST(SettingsFiles, EveryShippedFileReads)
{
    for (const GameFile& file : Files) EXPECT_EQ(file.read(Shipped(file).dump()), "") << file.asset;
}

TEST(SettingsFiles, AWrongTypedMemberFailsTheLoadWithItsPath)
{
    for (const GameFile& file : Files) {
        nlohmann::json json = Shipped(file);
        const nlohmann::json::json_pointer pointer(file.pointer);
        ASSERT_TRUE(json.contains(pointer)) << file.asset << " has no " << file.pointer;
        json[pointer] = "wrong";
        EXPECT_EQ(file.read(json.dump()), file.error) << file.game;
    }
}

TEST(SettingsFiles, TextThatIsNoObjectIsRefusedAsSuch)
{
    for (const GameFile& file : Files) {
        for (const char* text : {"", "{", "[1, 2]", "\"text\""})
            EXPECT_EQ(file.read(text), "not a JSON object") << file.asset << ": " << text;
    }
}

TEST(SettingsFiles, AnAbsentMemberKeepsItsDefaultAndNullReadsAsAbsent)
{
    const auto dunk =
        ReadSettings<DunkMaster::DunkMasterSettings>(R"({"controller": {"pointsPerBasket": 12, "sessionTime": null}})");
    ASSERT_TRUE(dunk) << dunk.Error().Message();
    EXPECT_EQ(dunk->controller.pointsPerBasket, 12);
    EXPECT_FLOAT_EQ(dunk->controller.sessionTime, 5.f);
    EXPECT_FLOAT_EQ(dunk->balls.wallBounceForce, 100.f);
    EXPECT_TRUE(dunk->hoopPositions.empty());

    // Left out, a TargetHit member keeps what its component starts with.
    const auto target = ReadSettings<TargetHit::TargetHitSettings>(R"({"model": {"verticalFov": 50}})");
    ASSERT_TRUE(target) << target.Error().Message();
    EXPECT_EQ(target->model.verticalFov, 50.f);
    EXPECT_FALSE(target->model.lookPoint);
    EXPECT_FALSE(target->rings);
}

TEST(SettingsFiles, MissingRequiredMembersAndValuesOutOfRangeAreRefusedWithTheirPath)
{
    const struct {
        Reader read;
        std::string text, error;
    } cases[] = {
        {CitySmashRead, "{}", "levels: missing"},
        {TrayConfigRead, R"({"ChunkGeneratorSettings": {"GeneratorMilestones": [{"DurationSeconds": 3}]}})",
         "ChunkGeneratorSettings.GeneratorMilestones[0].DifficultyData: missing"},
        {TrommelRead, R"({"stones": [{"name": "S", "kind": null}]})", "stones[0].kind: missing"},
        {ReadAs<DunkMaster::DunkMasterSettings>, R"({"controller": {"sessionTime": 0}})",
         "controller.sessionTime: must be above 0"},
        {ReadAs<DunkMaster::DunkMasterSettings>, R"({"hoopPositions": [{"angles": [[0, 90]]}]})",
         "hoopPositions[0].angles[0]: expected 3 numbers, got 2 elements"},
        {ReadAs<DropDownGame::DropDownSettings>,
         R"({"scoreTable": {"difficultyThresholds": [0], "difficultyPillars": ["Gone"], "bonusPillars": ["P"]}, "pillars": [{"name": "P"}]})",
         "scoreTable.difficultyPillars[0]: no pillar is named \"Gone\""},
        {ReadAs<DropDownGame::DropDownSettings>, R"({"platforms": [{"name": "A", "pickups": [{"type": "Gem"}]}]})",
         "platforms[0].pickups[0].type: expected \"Points\" or \"Powerup\", got \"Gem\""},
        {ReadAs<TargetHit::TargetHitSettings>, R"({"difficultyData": {"manualWaves": [{"type": "Handmade"}]}})",
         "difficultyData.manualWaves[0].type: expected \"Manual\", \"Generated\" or \"None\", got \"Handmade\""},
        {ReadAs<RollJumpGame::RollJumpSettings>, R"({"items": [{"unlockID": 12}]})",
         "items[0].unlockID: expected an unlock from -1 to 11"},
        {TrayChunksRead,
         R"({"chunks": [{"name": "A", "type": "Single", "difficulty": "Tough", "end": [5, 0, 0], "ground": []}]})",
         "chunks[0].difficulty: unknown 'Tough': expected Easy, Normal, Hard, Insane, Inferno, Impossible, None, "
         "HardDouble or "
         "InsaneDouble"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read(c.text), c.error) << c.text;
}

} // namespace
