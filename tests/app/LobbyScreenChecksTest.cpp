// The lobby as a player sees it, in the booted game against the local test server: every part and
// every popup a part opens is laid out readably (no labels or buttons on top of each other or out
// of their parents, no missing-term marker, every button reachable at its centre) and a popup's dim
// covers the whole canvas. Screens still known to fail a check are listed in a table that fails
// once they pass.

#include "tests/app/GameRunKit.h"

#include "engine/ui/ScreenChecks.h"
#include "lobby/shell/MainUIView.h"
#include "lobby/shell/MainUIViewPartsSwitcher.h"
#include "tests/support/RunUntil.h"
#include "tests/support/ScreenExpectations.h"

#include <array>
#include <string>

namespace {

using engine::ScreenChecks;
using engine::UiTestDriver;
using Lobby::Shell::PartTypes;

constexpr std::string_view kCanvas = "LobbyScreen/LobbyCanvas/";

constexpr std::array<wnx::test::KnownBrokenScreen, 0> kKnownBroken{};

class LobbyScreenChecksTest : public wnx::test::GameRunTest {
protected:
    // The lobby with the start-up's reward boxes answered.
    bool OpenLobby()
    {
        flow = StartGame();
        if (!flow || !RunUntil([&] { return InLobby(flow); })) return false;
        const auto context = flow->CurrentContext().Value();
        if (!context) return false;
        const int playerId = context->UserController().Value()->User.Id().Value();
        return RunUntil([&] { return WelcomeRewardsCollected(playerId) && !UiTestDriver::IsShown(RewardBox); });
    }

    // Switches by the tab bar and waits for the slide to end.
    bool ShowPart(const char* tab, PartTypes type)
    {
        if (!RunUntil([&] { return driver.Click(std::string(kCanvas) + "TabBar/" + tab); })) return false;
        return RunUntil([&] { return PartInPlace(type); });
    }

    // The layout checks of one screen.
    void Check(std::string_view screen, std::string_view path)
    {
        const engine::GameObject* root = UiTestDriver::Find(path);
        ASSERT_NE(root, nullptr) << path;
        wnx::test::ExpectScreen(kKnownBroken, screen, "layout", ScreenChecks::Layout(root));
    }

    // Opens a popup by a press, checks its layout and its dim (`dim`: the popup stack's shade
    // under it; else its own first image) and closes it by another press.
    void CheckPopup(std::string_view screen, const std::string& open, const std::string& popup, const std::string& close,
                    const std::string& dim = {})
    {
        SCOPED_TRACE(std::string(screen));
        ASSERT_TRUE(Press(open));
        ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(close); }, wnx::test::FramesIn(1.0), 2)) << "the popup opens";
        // Its fade has ended.
        RunUntil([] { return false; }, wnx::test::FramesIn(0.4), 0);
        Check(screen, popup);
        const engine::GameObject* shade = UiTestDriver::Find(dim.empty() ? popup : dim);
        ASSERT_NE(shade, nullptr) << (dim.empty() ? popup : dim);
        wnx::test::ExpectScreen(kKnownBroken, screen, "dim",
                                dim.empty() ? ScreenChecks::PopupDimGaps(shade) : ScreenChecks::DimGaps(shade));
        ASSERT_TRUE(Press(close));
        ASSERT_TRUE(RunUntil([&] { return !UiTestDriver::IsShown(close); }, wnx::test::FramesIn(1.0), 2)) << "the popup closes";
    }

    GameFlowController* flow = nullptr;
};

TEST_F(LobbyScreenChecksTest, EveryLobbyPartAndPopupIsReadableAndUsable)
{
    ASSERT_TRUE(OpenLobby());
    struct Part {
        const char* tab;
        PartTypes type;
        const char* screen;
        const char* name;
    };
    for (const Part& part : {Part{"Tab_ShopPart", PartTypes::Shop, "lobby/ShopPart", "ShopPart"},
                             Part{"Tab_SpinPart", PartTypes::Spin, "lobby/SpinPart", "SpinPart"},
                             Part{"Tab_GamePart", PartTypes::Game, "lobby/GamePart", "GamePart"},
                             Part{"Tab_LeadersPart", PartTypes::Leaders, "lobby/LeadersPart", "LeadersPart"},
                             Part{"Tab_SocialPart", PartTypes::Social, "lobby/SocialPart", "SocialPart"}}) {
        SCOPED_TRACE(part.screen);
        ASSERT_TRUE(ShowPart(part.tab, part.type));
        if (part.type == PartTypes::Shop) {
            const std::string buy = std::string(kCanvas) + "MainUIView/ShopPart/Shop/TicketsBox/Content/TicketCard/Buy";
            ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(buy); })) << "the store's cards";
        }
        Check(part.screen, std::string(kCanvas) + "MainUIView/" + part.name);
        Check(std::string(part.screen) + "/TopBar", std::string(kCanvas) + "TopBar");
    }

    const std::string stack = std::string(kCanvas) + "PopupStack/";
    ASSERT_TRUE(ShowPart("Tab_GamePart", PartTypes::Game));
    CheckPopup("popup/Settings", std::string(kCanvas) + "TopBar/SettingsButton", stack + "SettingsPopup",
               stack + "SettingsPopup/Content/CloseButton", stack + "SettingsPopupPauseFade");
    CheckPopup("popup/ChallengeTerms", std::string(kCanvas) + "MainUIView/GamePart/TournamentBanner/Bar_daily/InfoButton",
               std::string(kCanvas) + "ChallengeTermsPopup", std::string(kCanvas) + "ChallengeTermsPopup/Content/Close");
    ASSERT_TRUE(ShowPart("Tab_SocialPart", PartTypes::Social));
    CheckPopup("popup/InviteFriends", std::string(kCanvas) + "MainUIView/SocialPart/InviteButton",
               std::string(kCanvas) + "InviteFriendsPopup", std::string(kCanvas) + "InviteFriendsPopup/Content/Close");
}

} // namespace
