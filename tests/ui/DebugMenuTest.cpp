#include "ui/DebugMenu.h"

#include "engine/core/GameObject.h"
#include "engine/imgui/DevGui.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/CallRecorder.h"
#include "frame/BuildInfo.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace MinigameCommons {
namespace {

using engine::DevGui;
using engine::DevGuiRecord;
using engine::DevGuiWidget;

// Answers with whatever player a test puts in, and keeps each launch as one line of text, such as
// "TrayGame challenge -1", so that tests can compare whole lists.
class FakeGameFlow final : public IDebugMenuGameFlow {
public:
    DebugPlayer GetDebugPlayer() const override { return player; }
    void PlayDebugMinigame(const std::string& minigameName, LaunchMode mode, int scheduledGameId) override
    {
        launches.push_back(minigameName + (mode == LaunchMode::Challenge ? " challenge " : " training ") +
                           std::to_string(scheduledGameId));
    }
    DebugPlayer player;
    std::vector<std::string> launches;
};

// A newline at the very end adds no empty line: "a\nb\n" gives two lines. A blank line in between
// is kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class DebugMenuTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The manifest name is static and outlives the test, so it is saved here and put back in
        // TearDown.
        _manifest = BuildInfo::ManifestFileName();
        // The expected rectangles follow from this size: the panel's 1600 is 80% of the height,
        // and the information text starts at 1400, or 70%.
        DevGui::SetDisplaySize({1000.f, 2000.f});
        const auto manifest = DataDir() / "manifest.json";
        std::ofstream(manifest) << R"({"scmCommitId": "abc1234", "scmBranch": "main", "buildStartTime": "12/28/2026 03:00:00",
                                       "cloudBuildTargetName": "linux-dev", "buildNumber": 17})";
        BuildInfo::SetManifestFileName(manifest);
        // The menu is fetched only after it has been initialised with the game flow.
        DebugMenu::InitDebugMenu(&gameFlow);
        menu = DebugMenu::instance();
    }
    void TearDown() override
    {
        BuildInfo::SetManifestFileName(_manifest);
        EngineTest::TearDown();
    }
    // Callers run a frame after each change before they ask; null means that nothing of that kind
    // and name was drawn.
    const DevGuiRecord* Shown(DevGuiWidget widget, std::string_view name) { return DevGui::Find(widget, name); }

    FakeGameFlow gameFlow;
    DebugMenu* menu = nullptr;
    std::filesystem::path _manifest;
};

TEST_F(DebugMenuTest, TheMenuDrawsNothingUntilMadeAvailableAndHidesAgainWhenSwitchedOff)
{
    Frames(1);
    EXPECT_TRUE(DevGui::LastPass().empty()) << DevGui::Describe();

    menu->IsBuildMenuAvailable = true;
    Frames(1);
    const DevGuiRecord* d = Shown(DevGuiWidget::Button, "D");
    ASSERT_NE(d, nullptr) << DevGui::Describe();
    EXPECT_EQ(d->rect, (engine::DevGuiRect{0.f, 0.f, 100.f, 80.f}));
    EXPECT_EQ(DevGui::LastPass().size(), 1u);

    DevGui::Press("D");
    // The press is handled during a frame, and a further frame draws what it changed. Where a test
    // only goes on to press the next button, one frame is enough.
    Frames(2);
    EXPECT_TRUE(menu->IsOpened());
    const DevGuiRecord* box = Shown(DevGuiWidget::Box, "");
    ASSERT_NE(box, nullptr) << DevGui::Describe();
    EXPECT_EQ(box->rect, (engine::DevGuiRect{0.f, 0.f, 1000.f, 1600.f}));
    EXPECT_EQ(Shown(DevGuiWidget::Button, "D"), nullptr);

    // Switched off, the open panel hides without closing, and shows open again.
    menu->IsBuildMenuAvailable = false;
    Frames(1);
    EXPECT_TRUE(DevGui::LastPass().empty());
    menu->IsBuildMenuAvailable = true;
    Frames(1);
    EXPECT_NE(Shown(DevGuiWidget::Box, ""), nullptr);
}

TEST_F(DebugMenuTest, TheBuildInformationLinesFollowWhatIsKnown)
{
    struct Case {
        const char* what;
        bool gameFlow;
        IDebugMenuGameFlow::PlayerLink link;
        std::optional<std::string> apiUrl;
        std::vector<std::string> middle; // the lines between "Build Version" and "Cloud Build"
    };
    using Link = IDebugMenuGameFlow::PlayerLink;
    const std::string os = "OS: " + BuildInfo::OperatingSystem();
    const std::vector<Case> cases{
        {"no game flow", false, Link::Present, std::nullopt, {os, "GameFlowController NULL"}},
        {"no server context", true, Link::NoContext, std::nullopt, {os, "GameFlowController Context NULL"}},
        {"no user controller", true, Link::NoUserController, std::nullopt, {os, "UserController NULL"}},
        {"a logged-in player", true, Link::Present, "https://api.staging.example.com/graphql",
         {"Server: staging", os, "UserID: 4711"}},
        {"an address without dots", true, Link::Present, "http://localhost:4000/api?key=secret",
         {"Server: http://localhost:4000/api?key=***", os, "UserID: 4711"}},
    };
    for (const Case& c : cases) {
        engine::Engine::Reset();
        // A reset points back at the built-in manifest.
        BuildInfo::SetManifestFileName(DataDir() / "manifest.json");
        DebugMenu::InitDebugMenu(c.gameFlow ? &gameFlow : nullptr);
        gameFlow.player = {c.link, 4711};
        if (c.apiUrl) {
            Lobby::Server::ServerInfo info;
            info.ApiUrl = *c.apiUrl;
            DebugMenu::SetServerInfo(info);
        }
        std::vector<std::string> expected{"Build Version: " + BuildInfo::BuildVersion()};
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        for (const char* line : {"Cloud Build: linux-dev 17", "Build Time: 12/28/2026 03:00:00", "Branch: main", "Commit: abc1234"})
            expected.push_back(line);
        EXPECT_EQ(Lines(DebugMenu::instance()->BuildInformation()), expected) << c.what;
    }
}

TEST_F(DebugMenuTest, AnOpenedPanelShowsTheBuildInformationOverTheBottomOfTheScreen)
{
    menu->IsBuildMenuAvailable = true;
    DevGui::Press("D");
    Frames(2);
    const DevGuiRecord* info = nullptr;
    // The whole text is one label, so it is recognised by how it starts.
    for (const DevGuiRecord& r : DevGui::LastPass())
        if (r.widget == DevGuiWidget::Label && r.label.starts_with("Build Version: ")) info = &r;
    ASSERT_NE(info, nullptr) << DevGui::Describe();
    // 1400 and 600 add up to the screen's 2000, so the text ends at the bottom edge.
    EXPECT_EQ(info->rect, (engine::DevGuiRect{0.f, 1400.f, 1000.f, 600.f}));
    EXPECT_EQ(info->fontSize, 40);
    EXPECT_EQ(info->alignment, engine::DevGuiAnchor::MiddleLeft);
    // The fixture's player is left at its defaults, which the menu reads as a missing context.
    EXPECT_NE(info->label.find("GameFlowController Context NULL\n"), std::string::npos);
}

TEST_F(DebugMenuTest, ANamedPageClosesAndGoesBackButTheRootStays)
{
    DebugSubMenu* page = menu->AdNetworkDebug();
    // Two entries for leaving the page, checked below, and two for the SDK, "Verify" and "Show
    // Rewarded Video".
    ASSERT_EQ(page->Elements().size(), 4u);
    EXPECT_EQ(page->Elements()[0]->Name(), "Close");
    EXPECT_EQ(page->Elements()[1]->Name(), "\u2022 \u2022");
    menu->IsBuildMenuAvailable = true;
    DevGui::Press("D");
    Frames(2);
    DevGui::Press("AdNetwork");
    Frames(2);
    EXPECT_EQ(menu->Top(), page);
    const DevGuiRecord* close = Shown(DevGuiWidget::Button, "Close");
    ASSERT_NE(close, nullptr) << DevGui::Describe();
    EXPECT_FLOAT_EQ(close->rect.height, 100.f);
    EXPECT_EQ(close->fontSize, 50);

    // This entry goes back one page and leaves the panel open.
    DevGui::Press("\u2022 \u2022");
    Frames(2);
    EXPECT_EQ(menu->Top(), menu->Root());
    menu->PopMenu();
    EXPECT_EQ(menu->Top(), menu->Root()) << "the root page is never popped";

    DevGui::Press("AdNetwork");
    Frames(1);
    // Close shuts the panel and also returns to the root, so the next opening starts there.
    DevGui::Press("Close");
    Frames(1);
    EXPECT_FALSE(menu->IsOpened());
    EXPECT_EQ(menu->Top(), menu->Root());

    page->ClearExceptReturnButton();
    // Despite the method's name two entries remain: Close and the one that goes back.
    EXPECT_EQ(page->Elements().size(), 2u);
}

TEST_F(DebugMenuTest, AnEntryMayRebuildItsOwnPage)
{
    DebugSubMenu* page = menu->Root()->Add(std::make_unique<DebugSubMenu>(menu, "Tools"));
    int rebuilt = 0;
    // The lambda adds itself to the page again, so it needs a named variable with a declared type
    // that it can refer to.
    std::function<void()> rebuild = [&] {
        ++rebuilt;
        // This removes the very button whose handler is running, and the menu has to survive that.
        page->ClearExceptReturnButton();
        page->AddButton("Rebuild", rebuild);
    };
    page->AddButton("Rebuild", rebuild);
    menu->IsBuildMenuAvailable = true;
    DevGui::Press("D");
    Frames(1);
    DevGui::Press("Tools");
    Frames(1);
    DevGui::Press("Rebuild");
    Frames(2);
    // The new button has the same label as the old one, yet the single press must not reach it as
    // well. The three elements are the two for leaving and the rebuilt one.
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(page->Elements().size(), 3u);
}

TEST_F(DebugMenuTest, TheAdNetworkPageAsksTheSdkDirectly)
{
    // Adds the page to the root; the fixture doesn't do so by itself.
    menu->AdNetworkDebug();
    menu->IsBuildMenuAvailable = true;
    DevGui::Press("D");
    Frames(1);
    DevGui::Press("AdNetwork");
    Frames(1);
    DevGui::Press("Verify");
    Frames(1);
    DevGui::Press("Show Rewarded Video");
    Frames(1);
    EXPECT_EQ(engine::platform::AdNetwork::ShowCount(), 1);
    std::vector<std::string> calls;
    for (const auto& record : engine::platform::CallRecorder::ReadAll("ad_network")) calls.push_back(record["call"]);
    // The list holds no Init, since no ad manager exists here and the page's entries go straight
    // to the SDK.
    EXPECT_EQ(calls, (std::vector<std::string>{"ValidateIntegration", "ShowRewardedVideo"}));
}

TEST_F(DebugMenuTest, HideUiStopsTheMenuDrawingForGood)
{
    menu->HideUIButton();
    menu->IsBuildMenuAvailable = true;
    DevGui::Press("D");
    Frames(1);
    DevGui::Press("Hide UI");
    Frames(2);
    // IsBuildMenuAvailable is still true, so hiding the UI has to win over it.
    EXPECT_TRUE(DevGui::LastPass().empty()) << DevGui::Describe();
}

TEST_F(DebugMenuTest, ATextFieldsFontShrinksPastFifteenCharactersAndKeepsWhatIsTyped)
{
    // Up to 15 characters the font is three quarters of the height, 75 for 100. At 31 characters
    // half of that, 37.5, is cut to 37.
    EXPECT_EQ(TextFieldItem::FontSizeFor(100.f, 0), 75);
    EXPECT_EQ(TextFieldItem::FontSizeFor(100.f, 15), 75);
    EXPECT_EQ(TextFieldItem::FontSizeFor(100.f, 31), 37) << "half the size of a short text";

    // The page owns the item; field only points at it.
    TextFieldItem* field = menu->Root()->Add(std::make_unique<TextFieldItem>(menu, "FriendID"));
    // The label gets a function and not a text, so what is typed later shows up when it is drawn
    // again. Its name stays empty.
    LabelItem* label = menu->Root()->AddLabel([field] { return "typed " + field->Text(); });
    EXPECT_EQ(label->Name(), "");
    menu->IsBuildMenuAvailable = true;
    DevGui::Press("D");
    Frames(1);
    DevGui::SetText("FriendID", "12345");
    Frames(2);
    EXPECT_EQ(field->Text(), "12345");
    EXPECT_NE(Shown(DevGuiWidget::Label, "typed 12345"), nullptr) << DevGui::Describe();
}

TEST_F(DebugMenuTest, OnlyBothAccessCodesWithThePlayersIdToggleTheMenu)
{
    struct Case {
        const char* what;
        std::string email;
        std::string message;
        bool matches;
    };
    // The message must be its code with the player's id joined on, here 42. The other rows each
    // break one part of the rule: the id, an extra blank, a shortened code, the order of the
    // fields.
    const Case cases[] = {
        {"both codes", "Ab3dEf7hJk", "Qr#5st!Uv9" "42", true},
        {"another player's id", "Ab3dEf7hJk", "Qr#5st!Uv9" "43", false},
        {"no id", "Ab3dEf7hJk", "Qr#5st!Uv9", false},
        {"a blank after the e-mail code", "Ab3dEf7hJk ", "Qr#5st!Uv9" "42", false},
        {"the e-mail code's first part", "Ab3dEf", "Qr#5st!Uv9" "42", false},
        {"the codes swapped", "Qr#5st!Uv9" "42", "Ab3dEf7hJk", false},
        {"empty fields", "", "", false},
    };
    ::setenv("WNX_BUILD_SETTINGS", "/nonexistent/build-settings.json", 1);
    // The settings path above names no existing file, so codes can come only from the two
    // variables. While neither is set, a message with just the right id must not pass.
    EXPECT_FALSE(DebugMenu::MatchesAccessCodes("", "42", 42)) << "a build without codes has none";
    ::setenv("WNX_DEBUG_MENU_EMAIL_CODE", "Ab3dEf7hJk", 1);
    EXPECT_FALSE(DebugMenu::MatchesAccessCodes("Ab3dEf7hJk", "42", 42)) << "one code alone opens nothing";
    ::setenv("WNX_DEBUG_MENU_MESSAGE_CODE", "Qr#5st!Uv9", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DebugMenu::MatchesAccessCodes(c.email, c.message, 42), c.matches);
        // The rows share one menu, so each compares with the state before it. Only the first
        // matches, which leaves the menu available after the loop.
        const bool before = menu->IsBuildMenuAvailable;
        EXPECT_EQ(menu->ToggleByAccessCodes(c.email, c.message, 42), c.matches);
        EXPECT_EQ(menu->IsBuildMenuAvailable, c.matches ? !before : before);
    }
    EXPECT_TRUE(menu->ToggleByAccessCodes("Ab3dEf7hJk", "Qr#5st!Uv942", 42));
    EXPECT_FALSE(menu->IsBuildMenuAvailable) << "entered twice, the menu is hidden again";

    ::setenv("WNX_DEBUG_MENU_EMAIL_CODE", "other-mail", 1);
    ::setenv("WNX_DEBUG_MENU_MESSAGE_CODE", "other-text-", 1);
    // The codes are looked up at each call: once the variables change, the old pair fails and the
    // new one works without a new menu.
    EXPECT_FALSE(DebugMenu::MatchesAccessCodes("Ab3dEf7hJk", "Qr#5st!Uv942", 42)) << "the build's codes are the ones";
    EXPECT_TRUE(DebugMenu::MatchesAccessCodes("other-mail", "other-text-42", 42));
    ::unsetenv("WNX_DEBUG_MENU_EMAIL_CODE");
    ::unsetenv("WNX_DEBUG_MENU_MESSAGE_CODE");
    ::unsetenv("WNX_BUILD_SETTINGS");
}

TEST_F(DebugMenuTest, AMinigamePageLaunchesThroughTheGameFlowAndOnlyInDevelopmentBuilds)
{
    DebugSubMenu* dev = menu->CreateDebugSubMenu(*menu->Root(), "TrayGame", true);
    DebugSubMenu* release = menu->CreateDebugSubMenu(*menu->Root(), "TrommelGame", false);
    const auto names = [](const DebugSubMenu* page) {
        std::vector<std::string> out;
        for (const auto& item : page->Elements()) out.push_back(item->Name());
        return out;
    };
    EXPECT_EQ(names(dev), (std::vector<std::string>{"Close", "\u2022 \u2022", "Launch as Challenge", "Launch as Training"}));
    // A launch starts a run without a spend: not in a release, which the support form's codes open too.
    EXPECT_EQ(names(release), (std::vector<std::string>{"Close", "\u2022 \u2022"}));

    menu->IsBuildMenuAvailable = true;
    for (const char* entry : {"Launch as Challenge", "Launch as Training"}) {
        DevGui::Press("D");
        Frames(1);
        DevGui::Press("TrayGame");
        Frames(1);
        DevGui::Press(entry);
        Frames(2);
        EXPECT_FALSE(menu->IsOpened()) << entry;
        EXPECT_EQ(menu->Top(), dev) << "the page stays on the stack";
        menu->Close();
    }
    EXPECT_EQ(gameFlow.launches, (std::vector<std::string>{"TrayGame challenge -1", "TrayGame training -1"}));
}

TEST_F(DebugMenuTest, RemovingThePageOnShowGoesBackToTheRootAndKeepsThePanelOpen)
{
    DebugSubMenu* page = menu->AdNetworkDebug();
    menu->IsBuildMenuAvailable = true;
    DevGui::Press("D");
    Frames(1);
    DevGui::Press("AdNetwork");
    Frames(1);
    ASSERT_EQ(menu->Top(), page);
    // The page is on show while it is removed, so the menu has to leave it first. Its entry goes
    // from the root too, and as it was the only one, the root ends up empty.
    menu->RemovePage(page);
    Frames(2);
    EXPECT_EQ(menu->Top(), menu->Root());
    EXPECT_TRUE(menu->IsOpened());
    EXPECT_TRUE(menu->Root()->Elements().empty());
    EXPECT_EQ(Shown(DevGuiWidget::Button, "AdNetwork"), nullptr);
}

} // namespace
} // namespace MinigameCommons
