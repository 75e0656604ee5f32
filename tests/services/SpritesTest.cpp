#include "services/SpriteManager.h"
#include "services/SpritesProvider.h"
#include "services/TextProvider.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Takes over the log for as long as it lives and hands it back empty. The sink captures this, so
// the object must stay where it was made, and two of them should not overlap, because the later
// one replaces the earlier one's sink.
struct Logged {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    Logged()
    {
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view message) { lines.emplace_back(level, message); });
    }
    ~Logged() { engine::Log::SetSink({}); }
    int Count(engine::LogLevel level, std::string_view text) const
    {
        int n = 0;
        // A line counts when both level and full text match; part of a message is not enough.
        for (const auto& [l, m] : lines) n += l == level && m == text ? 1 : 0;
        return n;
    }
};

// GetShopIcon accepts this type although it is local to the tests, so it is a template that relies
// on the ImagePath member.
struct ShopItemRecord {
    std::optional<std::string> ImagePath;
};

class SpritesTest : public wnx::test::EngineTest {};

// Turns a missing sprite into text, so a table can expect "(none)" and failures stay readable.
const char* NameOf(const engine::Sprite* sprite) { return sprite ? sprite->Name().c_str() : "(none)"; }

TEST_F(SpritesTest, NamedGettersFindTheirAtlasAndSprite)
{
    struct Case {
        engine::Sprite* sprite;
        const char* atlas;
        const char* name;
    };
    // The getters build names in different ways: the booster icon joins its parts directly
    // ("CitySmash" and "split"), while the button icon puts an underscore between them and adds
    // "_grey" for its back. Tutorial steps count from zero in code and from one in the name, so
    // step 2 is "DunkMaster_Tutorial_3".
    const Case cases[] = {
        {SpritesProvider::GetMinigameIcon("TrayGame"), "Minigames", "MinigameTrayGame"},
        {SpritesProvider::GetLanguage("English"), "Languages", "English"},
        {SpritesProvider::GetRouletteMaterialBorder("rare"), "MaterialIcons", "rare_outer"},
        {SpritesProvider::GetBoosterIcon("CitySmash", "split"), "MaterialIcons", "CitySmashsplit"},
        {SpritesProvider::GetBoosterActvationButtonIcon("TrayGame", "power_wave"), "MinigameBoosters", "TrayGame_power_wave"},
        {SpritesProvider::GetBoosterActvationButtonBackIcon("TrayGame", "power_wave"), "MinigameBoosters", "TrayGame_power_wave_grey"},
        {SpritesProvider::GetMaterialIcon("ticket"), "MaterialIcons", "ticket"},
        {SpritesProvider::GetUIIcon("button_green"), "UI", "button_green"},
        {SpritesProvider::GetTutorialIcon(TextProvider::GetMinigameNameTutorialSpriteName("DunkMaster", 2)), "Tutorial", "DunkMaster_Tutorial_3"},
        {SpritesProvider::GetShopIcon(ShopItemRecord{"shop/spins"}), "ShopItems", "shop/spins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.sprite, nullptr);
        EXPECT_EQ(c.sprite->Name(), c.name);
        // Both routes give the very same object, so sprites can be compared by pointer.
        EXPECT_EQ(c.sprite, SpritesProvider::GetFromAtlas(c.atlas, c.name));
        ASSERT_NE(c.sprite->GetTexture(), nullptr);
    }
    // A record without an image path gives null, just as an unknown name does.
    EXPECT_EQ(SpritesProvider::GetShopIcon(ShopItemRecord{}), nullptr);
    EXPECT_EQ(SpritesProvider::GetMinigameIcon("NoSuchGame"), nullptr);
}

TEST_F(SpritesTest, ComplexNamesNeedExactlyOneSlash)
{
    // There must be text on both sides of the slash. A sprite whose own name contains a slash,
    // such as "shop/spins", cannot be reached this way and needs the call that takes atlas and
    // name separately.
    const std::pair<const char*, const char*> cases[] = {
        {"UI/button_green", "button_green"}, {"MaterialIcons/ticket", "ticket"}, {"UI/button/green", "(none)"},
        {"ShopItems/shop/spins", "(none)"},  {"button_green", "(none)"},          {"/button_green", "(none)"},
        {"UI/", "(none)"},                   {"", "(none)"},
    };
    for (const auto& [name, found] : cases) EXPECT_STREQ(NameOf(SpritesProvider::GetFromAtlas(name)), found) << name;
}

TEST_F(SpritesTest, GeneratedSpritesAreBlocksOfTheirColour)
{
    engine::Sprite* sprite = SpritesProvider::GetMinigameIcon("TargetHit"); // #E83D5A, 128 x 128
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetRect().width, 128.f);
    EXPECT_EQ(sprite->GetRect().height, 128.f);
    const auto* texture = dynamic_cast<const engine::Texture2D*>(sprite->GetTexture());
    ASSERT_NE(texture, nullptr);
    // The x position counts from the left edge of the sprite's rect within its texture, so adding
    // 64 lands in the middle of a block 128 wide.
    const int x = static_cast<int>(sprite->GetRect().x + 64.f), y = 64;
    EXPECT_EQ(texture->GetPixel32(x, y), engine::Color32(0xE8, 0x3D, 0x5A, 0xFF));
}

class SpritesDataTest : public SpritesTest {
protected:
    void SetUp() override
    {
        SpritesTest::SetUp();
        // Opening a file for writing does not create its folders, so they must exist before Write
        // is called.
        fs::create_directories(DataDir() / "assets" / "Atlases");
        engine::Resources::SetAssetRoot(DataDir() / "assets");
    }
    void Write(const std::string& atlas, const std::string& text)
    {
        // The stream is a temporary, so the file is closed by the end of the statement and can be
        // read straight away.
        std::ofstream(DataDir() / "assets" / "Atlases" / (atlas + ".json")) << text;
    }
};

TEST_F(SpritesDataTest, AnAtlasThatIsNotFoundStaysNotFoundForTheRun)
{
    Logged log;
    EXPECT_EQ(SpritesProvider::GetAtlas("Later"), nullptr);
    Write("Later", R"({"sprites": [{"name": "a", "color": "#FF0000"}]})");
    EXPECT_EQ(SpritesProvider::GetAtlas("Later"), nullptr) << "the failed load is cached";
    // The miss is forgotten only here. The asset root is then set once more before the file is
    // looked up.
    engine::Engine::Reset();
    engine::Resources::SetAssetRoot(DataDir() / "assets");
    EXPECT_NE(SpritesProvider::GetFromAtlas("Later", "a"), nullptr) << "a reset forgets the cache";
}

TEST_F(SpritesDataTest, MalformedAtlasFilesYieldNoSprites)
{
    // One faulty entry is enough to reject the whole atlas: a missing name, an unreadable colour
    // or a texture that cannot be loaded leaves no atlas at all.
    const std::pair<const char*, const char*> cases[] = {
        {"NotJson", "{\"sprites\": ["},
        {"NoList", R"({"sprite": []})"},
        {"NoName", R"({"sprites": [{"color": "#FF0000"}]})"},
        {"BadColour", R"({"sprites": [{"name": "a", "color": "not a colour"}]})"},
        {"NoTexture", R"({"texture": "missing.png", "sprites": [{"name": "a", "rect": [0, 0, 4, 4]}]})"},
    };
    Logged log;
    for (const auto& [name, text] : cases) {
        Write(name, text);
        EXPECT_EQ(SpritesProvider::GetAtlas(name), nullptr) << name;
        EXPECT_EQ(SpritesProvider::GetFromAtlas(name, "a"), nullptr) << name;
    }
    // Each atlas is asked for twice but reports once, because the miss is cached. Five atlases
    // plus the missing texture make six lines.
    EXPECT_EQ(log.lines.size(), std::size(cases) + 1) << "one error per atlas (and the missing texture's own)";
}

TEST_F(SpritesDataTest, RegisteredAtlasesComeFirstAndPacksRegisterWithoutLow)
{
    Write("Icons", R"({"sprites": [{"name": "fromFile"}]})");
    // The registered path equals that of the file just written. The registration wins outright and
    // the two are not merged, so the file's sprite is not found.
    engine::Resources::RegisterAsset<engine::SpriteAtlas>("Atlases/Icons", [] {
        auto atlas = std::make_unique<engine::SpriteAtlas>("Icons");
        atlas->Add(engine::Sprite::Create(engine::Texture2D::WhiteTexture(), "registered"));
        return atlas;
    });
    EXPECT_NE(SpritesProvider::GetFromAtlas("Icons", "registered"), nullptr);
    EXPECT_EQ(SpritesProvider::GetFromAtlas("Icons", "fromFile"), nullptr);

    engine::SpriteAtlas pack("Pack_low"), again("Pack"), icons("Icons_low");
    pack.Add(engine::Sprite::Create(engine::Texture2D::WhiteTexture(), "p"));
    again.Add(engine::Sprite::Create(engine::Texture2D::WhiteTexture(), "q"));
    // "Pack_low" is stored as "Pack", so the second pack comes too late. "Icons_low" becomes
    // "Icons", which is already taken, and the null entry is skipped. The cache keeps the pointers
    // it is given, not copies.
    SpritesProvider::AtlasPackDownloaded({&pack, &again, &icons, nullptr});
    EXPECT_EQ(SpritesProvider::GetAtlas("Pack"), &pack) << "the first of a name wins";
    EXPECT_NE(SpritesProvider::GetFromAtlas("Pack/p"), nullptr);
    EXPECT_NE(SpritesProvider::GetFromAtlas("Icons", "registered"), nullptr) << "a registered name is kept";
    engine::Engine::Reset(); // the cache lets go of the pack before it is destroyed
}

// A 24-bit BMP of `width` x `height`, rows bottom first, every pixel `fill` but (x, y) `mark`.
void WriteBmp(const fs::path& path, int width, int height, engine::Color32 fill, int x, int y, engine::Color32 mark)
{
    // BMP rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and takes 12,
    // while a width of 8 needs exactly 24.
    const int rowBytes = (width * 3 + 3) & ~3;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(rowBytes * height);
    // The file header takes 14 bytes and the info header 40, so pixels start at 54. Zero filling
    // also sets the padding and the header fields not written below, including "no compression".
    std::vector<unsigned char> file(54 + dataSize, 0);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        // BMP numbers are stored with the lowest byte first, whatever the machine's own order.
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, 54 + dataSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    // Planes and bits per pixel are 16-bit fields; their high bytes are already zero, so one byte
    // is enough.
    file[26] = 1;
    file[28] = 24;
    put32(34, dataSize);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const engine::Color32 c = (col == x && row == y) ? mark : fill;
            unsigned char* p = &file[54 + static_cast<std::size_t>(row * rowBytes + col * 3)];
            // Pixels are stored blue, green, red. There is no room for alpha, so that of the given
            // colours is dropped.
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    }
    // Binary mode matters: text mode could turn a pixel byte that looks like a line break into two
    // bytes.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

TEST_F(SpritesDataTest, TextureAtlasesCutNamedRects)
{
    // The marked pixel (6, 1) lies in the right half, within the rect that starts at x = 4.
    WriteBmp(DataDir() / "assets" / "Atlases" / "Sheet.bmp", 8, 4, engine::Color32(10, 20, 30, 255), 6, 1,
             engine::Color32(200, 0, 0, 255));
    Write("Sheet", R"({"texture": "Atlases/Sheet.bmp", "pixelsPerUnit": 50,
                      "sprites": [{"name": "left", "rect": [0, 0, 4, 4]},
                                  {"name": "right", "rect": [4, 0, 4, 4], "pivot": [0, 1], "border": [1, 1, 1, 1]}]})");
    engine::Sprite* right = SpritesProvider::GetFromAtlas("Sheet/right");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->GetRect().x, 4.f);
    EXPECT_EQ(right->PixelsPerUnit(), 50.f);
    EXPECT_EQ(right->Pivot(), glm::vec2(0.f, 1.f));
    EXPECT_EQ(right->Border(), glm::vec4(1.f));
    const auto* texture = dynamic_cast<const engine::Texture2D*>(right->GetTexture());
    ASSERT_NE(texture, nullptr);
    // Texture rows count from the bottom, as in the file. Read upside down, the mark would sit at
    // y = 2 of the four rows.
    EXPECT_EQ(texture->GetPixel32(6, 1), engine::Color32(200, 0, 0, 255));
    EXPECT_EQ(texture->GetPixel32(1, 1), engine::Color32(10, 20, 30, 255));
    // Sprites cut from one sheet share its texture and differ in their rects.
    EXPECT_EQ(SpritesProvider::GetFromAtlas("Sheet", "left")->GetTexture(), texture);

    // With a texture, a sprite must say which part it takes; leaving out the rect rejects the
    // atlas.
    Write("SheetWithoutRect", R"({"texture": "Atlases/Sheet.bmp", "sprites": [{"name": "a"}]})");
    Logged log;
    EXPECT_EQ(SpritesProvider::GetAtlas("SheetWithoutRect"), nullptr);
}

// Store schemes ------------------------------------------------------------------------------------

TEST(SpriteManagerKeyTest, IconKeysByTheFirstFragmentFound)
{
    // Order matters where names hold several fragments: "spin_and_tickets" gives "spin", and
    // "training_ticket" has to be tried before "ticket", which it contains. Fragments without
    // their first letter match either case, so "ime" is found in "universalTimeSlow".
    const std::pair<const char*, const char*> cases[] = {
        {"spins_pack", "spin"},
        {"spin_and_tickets", "spin"},
        {"training_ticket_pack", "training_ticket"},
        {"tickets_small", "ticket"},
        {"universal_double_score", "ouble"},
        {"universal_invulnerability", "nvulnerability"},
        {"universalTimeSlow", "ime"},
        {"boosters_bundle", ""},
    };
    Logged log;
    for (const auto& [name, key] : cases) EXPECT_EQ(SpriteManager::GetItemIconSchemaKey(name), key) << name;
    // Only the last name matches nothing; it gives an empty key and one warning.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "UNKNOWN KEY"), 1);
}

class SpriteManagerTest : public SpritesTest {
protected:
    void SetUp() override
    {
        SpritesTest::SetUp();
        // Create builds the manager from the registered template, so registration has to come
        // first.
        SpriteManager::RegisterDefaultPrefab();
    }
};

TEST_F(SpriteManagerTest, TheTemplateCarriesTheShippedSchemes)
{
    SpriteManager* manager = SpriteManager::Create();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(SpriteManager::instance(), manager);
    // The result points at the manager's own scheme, not at a copy, which is why addresses are
    // compared.
    EXPECT_EQ(manager->GetShopItemIconSchema("tickets_small"), &manager->TicketsIconSchema());
    EXPECT_EQ(manager->GetShopItemIconSchema("spins_pack"), &manager->SpinsIconSchema());
    EXPECT_EQ(manager->GetShopItemIconSchema("universal_double_score"), &manager->BoosterDoubleScoreIconSchema());
    EXPECT_EQ(manager->GetShopItemIconSchema("training_ticket"), &manager->TrainingTicketsIconSchema());
    EXPECT_EQ(manager->GetIconTierOneSprite("ticket"), SpritesProvider::GetFromAtlas("MaterialIcons/ticket"));
    // This takes the short key itself and returns the first image of the scheme stored under it.
    EXPECT_EQ(manager->GetIconTierOneSprite("ime"), SpritesProvider::GetFromAtlas("MaterialIcons/universalTimeSlow"));
    EXPECT_EQ(manager->TicketsIconSchema().iconCountTiersForNextIconImage, (std::vector<int>{1, 10}));
    EXPECT_EQ(manager->TicketsIconSchema().IconImages.size(), 2u);
    EXPECT_EQ(manager->BoosterSchema().buttonMesh.Get(), SpritesProvider::GetFromAtlas("UI/button_green"));
    EXPECT_NE(manager->PackSchema().backgroundColors[0], manager->SpinsSchema().backgroundColors[0]);
}

TEST_F(SpriteManagerTest, UnknownKeysAreLoggedAndGiveNothing)
{
    SpriteManager* manager = SpriteManager::Create();
    ASSERT_NE(manager, nullptr);
    Logged log;
    EXPECT_EQ(manager->GetShopItemIconSchema("boosters_bundle"), nullptr);
    // The error quotes the item name as given, although the key derived from it is empty.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "ERROR --> KEY: 'boosters_bundle' IS NOT PRESENT IN DICTIONARY"), 1);
    EXPECT_EQ(manager->GetIconTierOneSprite("tickets"), nullptr) << "tier-one sprites are looked up by key, not by name";
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "ERROR --> KEY: 'tickets' IS NOT PRESENT IN DICTIONARY"), 1);
}

TEST_F(SpriteManagerTest, SchemesWithoutImagesHaveNoTierOneSprite)
{
    engine::GameObject* go = engine::GameObject::Create("Sprites");
    auto* manager = go->AddComponent<SpriteManager>();
    ASSERT_EQ(manager->LoadSettings(R"({"spinsIconSchema": {"IconImages": ["UI/spin", "UI/missing"]}})"),
              SpriteManager::SettingsRead::Read);
    EXPECT_EQ(manager->GetIconTierOneSprite("spin"), SpritesProvider::GetFromAtlas("UI/spin"));
    EXPECT_EQ(manager->SpinsIconSchema().IconImages.size(), 1u) << "names that find no sprite are left out";
    EXPECT_EQ(manager->GetIconTierOneSprite("ticket"), nullptr);
    EXPECT_NE(manager->GetShopItemIconSchema("tickets_small"), nullptr);
    struct Refused {
        const char* text;
        SpriteManager::SettingsRead why;
    };
    for (const Refused& refused : {Refused{"[1, 2]", SpriteManager::SettingsRead::NotAnObject},
                                   Refused{"\"schemes\"", SpriteManager::SettingsRead::NotAnObject},
                                   Refused{"{\"spinsIconSchema\": ", SpriteManager::SettingsRead::NotJson},
                                   Refused{"", SpriteManager::SettingsRead::NotJson}}) {
        SCOPED_TRACE(refused.text);
        EXPECT_EQ(manager->LoadSettings(refused.text), refused.why);
        EXPECT_EQ(manager->GetIconTierOneSprite("spin"), SpritesProvider::GetFromAtlas("UI/spin"))
            << "a refused file changes nothing";
    }
}

} // namespace
