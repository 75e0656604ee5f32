// The lobby scene as the game builds it, with the offer, chest and social screens hung on the
// shell's layout: the Social part takes the shell placeholder's place, opens the invite popup and
// reports its first visit; the chest icon stays hidden while no chest waits. Over a player of the
// local test server: the developer add-friend panel stays hidden and sends the typed id.

#include "lobby/logic/SocialSdkManager.h"
#include "lobby/screens/LobbyScreens.h"
#include "lobby/screens/SocialPart.h"
#include "lobby/screens/SpecialOfferViews.h"

#include "frame/MainEventHandler.h"
#include "ui/FtueEvent.h"
#include "ui/GUIPopup.h"
#include "tests/lobby/logic/LobbyControllersSupport.h"
#include "tests/lobby/shell/LobbyTestKit.h"
#include "tests/server/protocol/ProtocolTestSupport.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <memory>

namespace Lobby::Screens {
namespace {

using Shell::PartTypes;

constexpr std::string_view kSocial = "LobbyScreen/LobbyCanvas/MainUIView/SocialPart/";
constexpr std::string_view kPopup = "LobbyScreen/LobbyCanvas/InviteFriendsPopup";

// Runs the whole lobby without a logged-in player. SetUp stops after building it, so each test
// calls Open itself and can look at the state from the first frame on.
class SocialPartTest : public wnx::test::MessageBoxTest, public Shell::test::LobbyTestBase {
protected:
    void SetUp() override
    {
        MessageBoxTest::SetUp();
        if (HasFatalFailure()) return;
        // The game's template of the main screen, with the screens hung on it.
        LobbyScreens::RegisterPrefabs();
        // Subscribed before the lobby is built and opened, so an event sent too early would be
        // caught. That gives the check for an empty list after Open its meaning.
        _ftue = std::make_unique<rx::CompositeDisposable>();
        MainEventHandler::EventStream<Ftue::FtueAnalyticsEvent>()
            .Subscribe([this](const std::shared_ptr<Ftue::FtueAnalyticsEvent>& e) { _ftueEvents.push_back(e->analyticsEvent); })
            .AddTo(*_ftue);
        BuildLobby();
    }
    void TearDown() override
    {
        // The lobby closes while the subscription is still in place; the subscription then ends
        // before the base is torn down.
        Close();
        _ftue.reset();
        MessageBoxTest::TearDown();
    }
    std::unique_ptr<rx::CompositeDisposable> _ftue;
    std::vector<Ftue::FtueAnalyticsEvent::AnalyticsEvent> _ftueEvents;
};

// Walks the path of a player: visit the tab, open the popup from the part's button, close it with
// its own button.
TEST_F(SocialPartTest, TheSocialPartReplacesThePlaceholderAndOpensTheInvitePopup)
{
    Open();
    EXPECT_NE(dynamic_cast<MainViewSocialPart*>(Part(PartTypes::Social)), nullptr);
    EXPECT_EQ(engine::UiTestDriver::Find(std::string(kSocial) + "ComingSoonButton"), nullptr) << "the placeholder is gone";
    EXPECT_TRUE(_ftueEvents.empty());

    // Goes through the bar, as a tap would, and waits for the change of part to settle before
    // anything on the new part is checked or clicked.
    bar->SetState(PartTypes::Social, "tap");
    ASSERT_TRUE(UntilSettled());
    EXPECT_EQ(Current(), PartTypes::Social);
    ASSERT_FALSE(_ftueEvents.empty()) << "the first visit is reported to the tutorial";
    EXPECT_EQ(_ftueEvents.back(), Ftue::FtueAnalyticsEvent::AnalyticsEvent::FirstSocialTabOpen);
    EXPECT_TRUE(engine::UiTestDriver::IsShown(std::string(kSocial) + "InviteBanner")) << "no friends: the invite banner";

    auto* popup = engine::UiTestDriver::Find(kPopup)->GetComponent<GUIPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsVisible());
    ASSERT_TRUE(driver.Click(std::string(kSocial) + "InviteButton")) << driver.LastFailure();
    // Showing and hiding both take several frames, so each click is followed by a wait for the
    // state it leads to. Close is pressed only once the popup has fully appeared.
    ASSERT_TRUE(wnx::test::RunUntil([&] { return popup->State().Value() == PopupState::Appeared; }, 120, "the popup"));
    ASSERT_TRUE(driver.Click(std::string(kPopup) + "/Content/Close")) << driver.LastFailure();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return popup->State().Value() == PopupState::Hided; }, 120, "the popup to hide"));
}

// Without any data the chest must not be shown, while the three offer places exist with their
// controllers and simply have no active display.
TEST_F(SocialPartTest, TheChestIconAndTheOfferPlacesWaitForTheirData)
{
    Open();
    // Gives the screens two frames in which they could wrongly show something, so the checks do
    // not pass merely for being early.
    engine::Engine::RunFrames(2, wnx::test::kFrameTime);
    EXPECT_FALSE(engine::UiTestDriver::IsShown("LobbyScreen/LobbyCanvas/TopBar/MilestoneChest/Root"));
    for (const char* place : {"LobbyScreen/LobbyCanvas/MainUIView/ShopPart/SpecialOfferShop",
                              "LobbyScreen/LobbyCanvas/MainUIView/GamePart/SpecialOfferButton",
                              "LobbyScreen/LobbyCanvas/SpecialOfferPopup"}) {
        engine::GameObject* go = engine::UiTestDriver::Find(place);
        ASSERT_NE(go, nullptr) << place;
        auto* controller = go->GetComponent<SpecialOfferViewController>();
        ASSERT_NE(controller, nullptr) << place;
        EXPECT_EQ(controller->ActiveDisplay(), nullptr) << place;
    }
}

// The same lobby over the controllers of a logged-in player, for checks that need the server to
// receive a request and change its state.
class SocialPartServerTest : public Logic::test::LobbyControllersFixture, public Shell::test::LobbyTestBase {
protected:
    void SetUp() override
    {
        LobbyControllersFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        engine::UiFactory::CreateEventSystem();
        LobbyScreens::RegisterPrefabs();
        BuildLobby();
        // Created once the fixture has its protocol and challenges, then bound with the user and
        // the challenges before Open, so that the parts find them when they start.
        _social = std::make_unique<Logic::SocialSdkManager>(*_protocol, _challenges.get(), _configuration);
        container->Bind(_user.get());
        container->Bind(_challenges.get());
        container->Bind<Logic::SocialSdkManager>(_social.get());
        Open();
    }
    void TearDown() override
    {
        // The screens close first, while the user, challenges and manager bound in the container
        // are still alive.
        Close();
        LobbyControllersFixture::TearDown();
    }
    void DisposeFeatureControllers() override
    {
        // The pointer is empty if SetUp stopped early, and again after the first call, so calling
        // this in either case does nothing.
        if (_social) _social->Dispose();
        _social.reset();
    }
    MainViewSocialPart* Social() const { return dynamic_cast<MainViewSocialPart*>(Part(PartTypes::Social)); }

    std::unique_ptr<Logic::SocialSdkManager> _social;
};

TEST_F(SocialPartServerTest, TheDeveloperPanelStaysHiddenAndItsButtonSendsTheTypedIdAsASocialSdkFriend)
{
    MainViewSocialPart* part = Social();
    ASSERT_NE(part, nullptr);
    const std::string panel = std::string(kSocial) + "DebugAddFriend";
    ASSERT_NE(engine::UiTestDriver::Find(panel), nullptr);
    bar->SetState(PartTypes::Social, "tap");
    ASSERT_TRUE(UntilSettled());
    EXPECT_FALSE(engine::UiTestDriver::Find(panel)->ActiveSelf());
    part->ShowDebugFriend().SetValue(true);
    EXPECT_FALSE(engine::UiTestDriver::Find(panel)->ActiveSelf()) << "switched on, it still stays hidden";
    engine::UiTestDriver driver;
    EXPECT_FALSE(driver.Click(panel + "/AddButton")) << "nothing to press";

    // Nothing typed sends nothing; the typed id goes as the only one.
    part->socialData.debugAddFriendButton->OnClick().Invoke();
    const int other = OtherPlayer("social-panel-friend");
    part->socialData.debugAddFriendInput->SetText(std::to_string(other));
    part->socialData.debugAddFriendButton->OnClick().Invoke();
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return !Received("addFriends").empty(); }));
    ASSERT_EQ(Received("addFriends").size(), 1u);
    const Server::test::ReceivedRequest added = ReceivedOnce("addFriends");
    EXPECT_EQ(Server::test::ArgumentText(added.Root(), "provider"), "SOCIAL_SDK");
    const GraphQlSyntax::Value* ids = added.Root().Argument("ids");
    ASSERT_NE(ids, nullptr);
    ASSERT_EQ(ids->list.size(), 1u);
    EXPECT_EQ(ids->list[0].text, std::to_string(other));
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return PlayerState()["friends"].size() == 1u; }));
}

} // namespace
} // namespace Lobby::Screens
