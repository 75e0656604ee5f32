/*
 * Checks per-scene physics settings read from JSON assets: layer names, ignored layer pairs and
 * gravity. The fixture writes small assets into a temporary root; LoadSettings finds one by scene
 * name, parses it through a cache and installs it into the global PhysicsSettings, which the tests
 * then query. A missing asset or a malformed one leaves the installed settings as they were. Other
 * tests cover the name lookups in both directions and the assignment of layers down a transform
 * tree.
 */
#include "frame/ScenePhysicsSettings.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSettings.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::PhysicsSettings;

class ScenePhysicsSettingsTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        root = DataDir() / "assets";
        std::filesystem::create_directories(root);
        engine::Resources::SetAssetRoot(root);
        // Names are numbered from layer 8, so MessageBox is 8, Ball 9 and Hoop 10. The pair [8, 9]
        // therefore concerns MessageBox and Ball, and [10, 10] makes Hoop ignore itself.
        Write("TagManager_Arena.json", R"({
            "Names": ["MessageBox", "Ball", "Hoop"],
            "ignoredPairs": [[8, 9], [10, 10]],
            "gravity": [0, -20, 1.5]
        })");
        std::string full = R"({"Names": ["Only"], "collisions": [)";
        // A full 32 x 32 table in row order, where true means the pair is ignored. Only row 3,
        // column 4 is set, at index 3 * 32 + 4 = 100.
        for (int i = 0; i < 1024; ++i) full += (i == 3 * 32 + 4) ? "true," : "false,";
        // Turns the comma after the last element into the closing bracket, as a trailing comma is
        // not valid JSON.
        full.back() = ']';
        full += "}";
        Write("TagManager_Full.json", full);
        // The names are well formed but gravity has two components instead of three, which is
        // enough to reject the asset.
        Write("TagManager_Broken.json", R"({"Names": ["A"], "gravity": [0, 1]})");
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following load reads it. An existing file is overwritten.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }

    std::filesystem::path root;
};

TEST_F(ScenePhysicsSettingsTest, LoadSettingsInstallsTheScenesSwitchesAndGravity)
{
    ScenePhysicsSettings::LoadSettings("Arena");
    EXPECT_TRUE(PhysicsSettings::GetIgnoreLayerCollision(8, 9));
    // A pair listed once applies in both directions.
    EXPECT_TRUE(PhysicsSettings::GetIgnoreLayerCollision(9, 8));
    EXPECT_TRUE(PhysicsSettings::GetIgnoreLayerCollision(10, 10));
    EXPECT_FALSE(PhysicsSettings::GetIgnoreLayerCollision(8, 10));
    EXPECT_FALSE(PhysicsSettings::GetIgnoreLayerCollision(0, 0));
    EXPECT_EQ(PhysicsSettings::Gravity(), glm::vec3(0.f, -20.f, 1.5f));
    // The mask is the inverse view of the same switches: ignoring layer 9 clears bit 9 in the mask
    // of layer 8.
    EXPECT_EQ(PhysicsSettings::CollisionMask(8) & (1u << 9), 0u);

    // A scene without an asset keeps what is in force.
    ScenePhysicsSettings::LoadSettings("NoSuchScene");
    EXPECT_TRUE(PhysicsSettings::GetIgnoreLayerCollision(8, 9));
    EXPECT_EQ(PhysicsSettings::Gravity(), glm::vec3(0.f, -20.f, 1.5f));

    // The next scene with its own asset replaces every switch, and takes the default gravity.
    ScenePhysicsSettings::LoadSettings("Full");
    EXPECT_FALSE(PhysicsSettings::GetIgnoreLayerCollision(8, 9));
    // This asset gives no gravity, so the default is installed and the previous scene's value does
    // not carry over.
    EXPECT_EQ(PhysicsSettings::Gravity(), glm::vec3(0.f, -35.f, 0.f));
}

TEST_F(ScenePhysicsSettingsTest, PairsAreAppliedOuterThenInnerSoTheLaterElementOfAPairWins)
{
    // Element 3*32+4 is on but 4*32+3 is off: switching the symmetric pair (4, 3) back on comes later.
    ScenePhysicsSettings::LoadSettings("Full");
    EXPECT_FALSE(PhysicsSettings::GetIgnoreLayerCollision(3, 4));
    ASSERT_NE(ScenePhysicsSettings::GetSettings("Full"), nullptr);
    // The parsed table still holds the true element; it was the order of installation that lost
    // it, not the parsing.
    EXPECT_TRUE(ScenePhysicsSettings::GetSettings("Full")->collisions[3 * 32 + 4]);
}

TEST_F(ScenePhysicsSettingsTest, ASceneIsSetUpWhenItLoads)
{
    engine::SceneManager::RegisterScene("Arena", [](engine::Scene&) {});
    // The listener sits on a static event, so its id is kept and it is removed at the end;
    // otherwise it would go on reacting to later scene loads.
    auto id = engine::SceneManager::SceneLoaded().Add(
        [](engine::Scene* scene, engine::LoadSceneMode) { ScenePhysicsSettings::LoadSettings(scene->Name()); });
    engine::SceneManager::LoadScene("Arena");
    EXPECT_TRUE(PhysicsSettings::GetIgnoreLayerCollision(8, 9));
    EXPECT_EQ(PhysicsSettings::Gravity().y, -20.f);
    engine::SceneManager::SceneLoaded().Remove(id);
}

TEST_F(ScenePhysicsSettingsTest, LayerNamesComeFromTheSceneTableThenTheGlobalOne)
{
    struct Case {
        std::string scene, name;
        int layer;
    };
    const Case names[] = {
        {"Arena", "MessageBox", 8}, {"Arena", "Hoop", 10}, {"Arena", "UI", 5},
        {"Arena", "Nothing", -1},   {"NoSuchScene", "MessageBox", -1}, {"NoSuchScene", "Default", 0},
    };
    // A name missing from the scene's table falls back to the global layers, as UI does with 5,
    // and -1 means it is in neither. Without a scene asset only the global names are found.
    for (const Case& c : names) EXPECT_EQ(ScenePhysicsSettings::NameToLayer(c.scene, c.name), c.layer) << c.name;

    const Case layers[] = {
        {"Arena", "MessageBox", 8}, {"Arena", "Hoop", 10}, {"Arena", "", 11},
        {"Arena", "", 7},           {"Arena", "", 0},      {"NoSuchScene", "", 8},
    };
    for (const Case& c : layers) EXPECT_EQ(ScenePhysicsSettings::LayerToName(c.scene, c.layer), c.name) << c.layer;
}

TEST_F(ScenePhysicsSettingsTest, SettingsAreReadOnceAndAMissingAssetIsCachedToo)
{
    EXPECT_EQ(ScenePhysicsSettings::GetSettings("Late"), nullptr);
    Write("TagManager_Late.json", R"({"Names": ["X"]})");
    // The failed lookup is remembered, so writing the file afterwards has no effect.
    EXPECT_EQ(ScenePhysicsSettings::GetSettings("Late"), nullptr);

    const LayerNames* arena = ScenePhysicsSettings::GetSettings("Arena");
    Write("TagManager_Arena.json", R"({"Names": ["Changed"]})");
    // Getting the same pointer back shows that the cached object was neither reloaded nor replaced
    // by the rewritten file.
    EXPECT_EQ(ScenePhysicsSettings::GetSettings("Arena"), arena);
    EXPECT_EQ(arena->Names.front(), "MessageBox");
}

TEST_F(ScenePhysicsSettingsTest, AMalformedAssetIsReportedAndChangesNothing)
{
    std::vector<std::string> errors;
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view m) {
        if (level == engine::LogLevel::Error) errors.emplace_back(m);
    });
    // A gravity unlike the default or any asset's shows that the rejected asset installed nothing.
    PhysicsSettings::SetGravity({1, 2, 3});
    ScenePhysicsSettings::LoadSettings("Broken");
    EXPECT_EQ(PhysicsSettings::Gravity(), glm::vec3(1, 2, 3));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("TagManager_Broken"), std::string::npos);

    // One fault each: a top level that is not an object, a name that is not a string, a collision
    // table without its 1024 elements, a layer beyond 31, a gravity that is not an array, and text
    // that does not parse.
    const char* bad[] = {
        "[1, 2]", "{\"Names\": [1]}", "{\"collisions\": [true]}", "{\"ignoredPairs\": [[0, 32]]}",
        "{\"gravity\": \"down\"}", "{not json",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_EQ(LayerNames::FromJson(text, &error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST_F(ScenePhysicsSettingsTest, ApplyToChildrenStopsAtObjectsAlreadyOnALayer)
{
    auto* top = engine::GameObject::Create("top");
    auto* plain = engine::GameObject::Create("plain", top->GetTransform());
    auto* marked = engine::GameObject::Create("marked", top->GetTransform());
    auto* underMarked = engine::GameObject::Create("underMarked", marked->GetTransform());
    auto* deep = engine::GameObject::Create("deep", plain->GetTransform());
    marked->SetLayer(3);

    ScenePhysicsSettings::ApplyToChildren(8, top->GetTransform());
    EXPECT_EQ(top->Layer(), 8);
    EXPECT_EQ(plain->Layer(), 8);
    EXPECT_EQ(deep->Layer(), 8);
    // Layer 0 counts as unset. The walk stops at marked, which has layer 3, and so does not reach
    // underMarked, which keeps 0.
    EXPECT_EQ(marked->Layer(), 3);
    EXPECT_EQ(underMarked->Layer(), 0);

    // An object already on a layer is left alone with everything below it.
    ScenePhysicsSettings::ApplyToChildren(9, top->GetTransform());
    EXPECT_EQ(deep->Layer(), 8);
}

TEST_F(ScenePhysicsSettingsTest, TheLobbyAssetNamesTheMessageBoxLayer)
{
    engine::Resources::SetAssetRoot({});
    // Lookups are cached, misses included, so the cache is emptied after the root changes to have
    // the asset read from the root now in force.
    ScenePhysicsSettings::ClearCache();
    EXPECT_GE(ScenePhysicsSettings::NameToLayer("MainScene", "MessageBox"), 8);
}

} // namespace
