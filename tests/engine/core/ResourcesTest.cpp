// Registered assets and text files under the asset folder.

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace engine::test {
namespace {

struct Settings : Object {
    int level = 0;
};
// Registered as this type but loaded as Settings, to show that asking for a base class finds the
// derived asset.
struct SpecialSettings : Settings {};
struct OtherAsset : Object {};

class ResourcesTest : public wnx::test::EngineTest {
protected:
    // Missing parent folders are created first. The stream is a temporary that closes at the end
    // of the statement, so the text is written out before a test loads it.
    void Write(const std::filesystem::path& relative, const std::string& text)
    {
        const auto file = DataDir() / "assets" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};

TEST_F(ResourcesTest, AssetsAreBuiltOnceAndFoundByType)
{
    int built = 0;
    // The builder counts its calls. Registering does not run it: the first load does.
    Resources::RegisterAsset<SpecialSettings>("Settings/Game", [&] {
        ++built;
        auto s = std::make_unique<SpecialSettings>();
        s->level = 4;
        return s;
    });
    Resources::RegisterAsset<OtherAsset>("Other", [] { return std::make_unique<OtherAsset>(); });
    EXPECT_TRUE(Resources::IsRegistered("Settings/Game"));
    EXPECT_EQ(Resources::FindFirstLoaded<Settings>(), nullptr); // nothing loaded yet

    // An unrelated asset is loaded first, so the later search by type has something it must pass
    // over.
    Resources::Load<OtherAsset>("Other");
    Settings* settings = Resources::Load<Settings>("Settings/Game");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->level, 4);
    // The name is the part of the path after the last slash.
    EXPECT_EQ(settings->Name(), "Game");
    // A second load returns the same object and leaves the build count at 1.
    EXPECT_EQ(Resources::Load<Settings>("Settings/Game"), settings);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(Resources::Load<OtherAsset>("Settings/Game"), nullptr); // wrong type
    EXPECT_EQ(Resources::Load<Settings>("Settings/Missing"), nullptr);
    EXPECT_EQ(Resources::FindFirstLoaded<Settings>(), settings);
    EXPECT_EQ(Resources::FindFirstLoaded<SpecialSettings>(), settings);

    // The Ref turns null when its asset is destroyed. The raw settings pointer gets no such notice
    // and must not be used after UnloadAll.
    Ref<Settings> ref = settings;
    Resources::UnloadAll();
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(Resources::FindFirstLoaded<Settings>(), nullptr);
    // Unloading drops the object but keeps the registration, so this load runs the builder a
    // second time.
    EXPECT_NE(Resources::Load<Settings>("Settings/Game"), nullptr);
    EXPECT_EQ(built, 2);
}

TEST_F(ResourcesTest, TextFilesUnderTheAssetRoot)
{
    Resources::SetAssetRoot(DataDir() / "assets");
    Write("Localization/terms.csv", "Key,English\n");
    Write("settings.json", "{}");
    Write("notes.txt", "plain");

    // The optional keeps "no such text" apart from a file that is there but empty.
    struct Case {
        const char* path;
        std::optional<std::string> expected;
    };
    // Names without an extension are found as .csv, .json and .txt. "Localization/../../x" goes
    // down one folder and up two, so it ends outside the root and is refused, as is an absolute
    // path.
    const Case cases[] = {
        {"Localization/terms.csv", "Key,English\n"},
        {"Localization/terms", "Key,English\n"}, // extension tried
        {"settings", "{}"},
        {"notes", "plain"},
        {"missing.json", std::nullopt},
        {"Localization", std::nullopt},           // a folder
        {"../escape.txt", std::nullopt},          // leaves the root
        {"Localization/../../x", std::nullopt},
        {"/etc/hostname", std::nullopt},
        {"", std::nullopt},
    };
    // Log output is dropped here, since only the returned text is checked.
    Log::SetSink([](LogLevel, std::string_view) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Resources::LoadText(c.path), c.expected);
    }
}

TEST_F(ResourcesTest, DefaultRootIsTheSourceTreesAssets)
{
    // The full path can be checked only when the variable names the source folder; otherwise just
    // the last folder name is compared.
    if (const char* source = std::getenv("WNX_SOURCE_DIR"))
        EXPECT_EQ(Resources::AssetRoot(), std::filesystem::path(source) / "assets");
    else
        EXPECT_EQ(Resources::AssetRoot().filename(), "assets");
}

} // namespace
} // namespace engine::test
