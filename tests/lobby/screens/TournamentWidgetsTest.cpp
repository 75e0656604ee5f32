// The tournament widgets of the lobby against the local test server: the winner's e-mail claim,
// the Game part's banner of info bars (slides by itself, drags that spring back or complete, taps
// that open the prize or the Shop part, the terms popup) and the challenge result screen, which
// waits while the Shop part is shown.

#include "tests/lobby/screens/LeadersScreensKit.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Screen.h"
#include "ui/PartsGestureSwitcher.h"
#include "ui/UIManager.h"
#include "services/TextProvider.h"

#include <algorithm>
#include <chrono>

namespace Lobby::Screens::test {
namespace {

using namespace std::chrono_literals;
using engine::UiTestDriver;

// Tests reach children by appending object names to these paths, so renaming an object in the
// lobby's hierarchy breaks a lookup at run time, not at compile time.
constexpr std::string_view kWinner = "LobbyScreen/LobbyCanvas/PopupStack/ChallengeWinnerRewardPopup/Content/Box";
constexpr std::string_view kBanner = "LobbyScreen/LobbyCanvas/MainUIView/GamePart/TournamentBanner";

class TournamentWidgetsTest : public LeadersScreensTest {
protected:
    GamePartTournamentBanner* Banner() const
    {
        return UiTestDriver::Find(kBanner)->GetComponent<GamePartTournamentBanner>();
    }
    float X(int bar) const { return Banner()->data.banners[static_cast<std::size_t>(bar)]->AnchoredPosition().x; }
    [[nodiscard]] ::testing::AssertionResult UntilStill() const
    {
        return wnx::test::RunUntil([this] { return !Banner()->IsSliding(); }, 2000, "the banners to come to rest");
    }
    // A drag across the banner by `fraction` of the screen's width over `frames` steps.
    void DragBanner(float fraction, int frames)
    {
        const glm::vec2 from = UiTestDriver::ScreenCenter(kBanner);
        const glm::vec2 to = from + glm::vec2(fraction * static_cast<float>(engine::Screen::Width()), 0.f);
        UiTestDriver driver;
        ASSERT_TRUE(driver.Drag(from, to, frames)) << driver.LastFailure();
    }
    std::size_t Count(std::string_view name) const
    {
        return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.name == name; }));
    }
};

TEST_F(TournamentWidgetsTest, TheWinnerSendsTheAddressOnlyWhenTypedTwiceAlikeAndTheGoldIsCollected)
{
    OpenLobby();
    // The popup is raised by this push from the server, not by a call on the client, so the next
    // wait has to leave time for the network.
    Server().Control("POST", "reward", {{"source", "daily_gold"}, {"balance", {{"ticket", 3}}}});
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return UiTestDriver::IsShown(Path(kWinner, "WinnerText")); }));
    EXPECT_EQ(UiTestDriver::LabelText(Path(kWinner, "WinnerText")),
              "Well done " + TextProvider::GetNickname(_user->User.Nickname().Value().value_or(""), PlayerId()) + "!");
    // This reads the object's own active flag, which the form switches, and not whether the whole
    // popup is visible at the moment.
    auto shown = [](std::string_view name) { return UiTestDriver::Find(Path(kWinner, name))->ActiveSelf(); };
    EXPECT_FALSE(shown("SendButton"));
    EXPECT_TRUE(shown("FakeSendButton"));
    for (const char* marker : {"MailOk", "MailWrong", "ConfirmOk", "ConfirmWrong"}) EXPECT_FALSE(shown(marker)) << marker;

    UiTestDriver driver;
    ASSERT_TRUE(driver.Type(Path(kWinner, "MailField"), "not-an-address")) << driver.LastFailure();
    EXPECT_TRUE(shown("MailWrong"));
    ASSERT_TRUE(driver.Type(Path(kWinner, "MailField"), "winner@example.org")) << driver.LastFailure();
    EXPECT_TRUE(shown("MailOk"));
    // The two addresses differ only in the first letter, so this fails if the comparison ever
    // starts to ignore case.
    ASSERT_TRUE(driver.Type(Path(kWinner, "ConfirmMailField"), "Winner@example.org")) << driver.LastFailure();
    EXPECT_TRUE(shown("ConfirmWrong")) << "letter case counts";
    EXPECT_FALSE(shown("SendButton"));
    // Up to here the typed texts have changed markers only; no address has left the client.
    EXPECT_TRUE(Received("updateUser").empty());

    ASSERT_TRUE(driver.Type(Path(kWinner, "ConfirmMailField"), "winner@example.org")) << driver.LastFailure();
    EXPECT_TRUE(shown("ConfirmOk"));
    ASSERT_TRUE(shown("SendButton"));
    // Pressed while the popup still fades in, when the stack takes no close yet; a second press
    // then must not send again.
    ASSERT_TRUE(driver.Click(Path(kWinner, "SendButton"))) << driver.LastFailure();
    ASSERT_TRUE(driver.Click(Path(kWinner, "SendButton"))) << driver.LastFailure();
    // Closed without waiting for the server.
    auto* popup = UiTestDriver::Find("LobbyScreen/LobbyCanvas/PopupStack/ChallengeWinnerRewardPopup")
                      ->GetComponent<ChallengeWinnerRewardPopup>();
    UIManager* stack = popup->GetUIManager();
    ASSERT_NE(stack, nullptr);
    // Both conditions are needed: the stack must have let the popup go and the popup must have
    // reached its own final state. Checking one alone could pass in the middle of the closing.
    ASSERT_TRUE(wnx::test::RunUntil(
        [&] { return stack->PopupStack().IsEmpty() && popup->State().Value() == PopupState::Hided; }, 120,
        "the winner popup to close"));
    EXPECT_FALSE(UiTestDriver::IsShown(Path(kWinner, "SendButton")));
    EXPECT_FALSE(stack->IsAsyncOperationExists()) << "the stack takes the next request";
    EXPECT_FALSE((gestures->LockerCount() > 0)) << "swiping is free again";
    // The requests are checked last, so that the assertions on closing above don't depend on how
    // quickly the server answers. Exactly one updateUser shows that the second press was ignored.
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return !Received("collectReward").empty(); }));
    EXPECT_EQ(PlayerState()["email"], "winner@example.org");
    EXPECT_TRUE(Received("updateUser").size() == 1u) << "one address sent";
}

TEST_F(TournamentWidgetsTest, TheBannerSlidesOnByItselfAndTheDotsFollow)
{
    OpenLobby();
    GamePartTournamentBanner* banner = Banner();
    ASSERT_EQ(banner->data.banners.size(), 3u);
    auto dotIsActive = [&](int i) {
        return banner->data.indicators[static_cast<std::size_t>(i)]->GetColor() == banner->data.activeIndicatorColor;
    };
    std::vector<int> shown{banner->CurrentIndex()};
    for (int slide = 0; slide < 3; ++slide) {
        Frames(wnx::test::FramesIn(8.0) + 2);
        ASSERT_TRUE(UntilStill());
        shown.push_back(banner->CurrentIndex());
        EXPECT_TRUE(dotIsActive(banner->CurrentIndex()));
        EXPECT_FLOAT_EQ(X(banner->CurrentIndex()), banner->HomeX());
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 2, 1, 0})) << "the strip moves left, bringing the previous page in";
}

TEST_F(TournamentWidgetsTest, ASlowQuarterDragSpringsBackAndTheSameFlickCompletes)
{
    OpenLobby();
    GamePartTournamentBanner* banner = Banner();
    DragBanner(0.25f, 60);
    ASSERT_TRUE(UntilStill());
    EXPECT_EQ(banner->CurrentIndex(), 0) << "a slow quarter springs back";
    EXPECT_FLOAT_EQ(X(0), banner->HomeX());

    // The distance is the same as before and only the time is a tenth, so the speed alone decides
    // that this drag completes.
    DragBanner(0.25f, 6);
    ASSERT_TRUE(UntilStill());
    EXPECT_EQ(banner->CurrentIndex(), 1) << "a flick to the right brings the next page";
    EXPECT_FLOAT_EQ(X(1), banner->HomeX());

    // This one is as slow as the first drag, so distance alone completes it. Dragging left lowers
    // the index, from 1 back to 0, just as dragging right raised it.
    DragBanner(-0.6f, 60);
    ASSERT_TRUE(UntilStill());
    EXPECT_EQ(banner->CurrentIndex(), 0) << "past half the width completes whatever its length";
    EXPECT_EQ(Current(), Shell::PartTypes::Game) << "the banner's drags never switch parts";
}

TEST_F(TournamentWidgetsTest, ATapOpensThePrizeOrTheShopAndTheInfoButtonTheTerms)
{
    OpenLobby();
    UiTestDriver driver;
    ASSERT_TRUE(driver.Click(kBanner)) << driver.LastFailure();
    auto* bar = UiTestDriver::Find(Path(kBanner, "Bar_daily"))->GetComponent<ChallengeInfoBar>();
    RealGoldPopup* gold = bar->ShownGoldPopup();
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->goldData.goldCountLabel->GetText(), "A gold bar");
    ASSERT_NE(gold->EnvironmentInstance(), nullptr);
    EXPECT_TRUE(gold->EnvironmentInstance()->GetComponent<RealGoldEnvironment>()->data.dailyPrize->ActiveSelf());
    EXPECT_EQ(gold->EnvironmentInstance()->GetComponent<RealGoldEnvironment>()->Flag(), 1);
    EXPECT_TRUE((gestures->LockerCount() > 0));
    EXPECT_EQ(Count("ottery_open"), 1u);
    ASSERT_TRUE(
        wnx::test::RunUntil([&] { return gold->goldData.showUiAnim->IsInEndState(); }, 120, "the prize texts to show"));
    ASSERT_TRUE(driver.Click("LobbyScreen/LobbyCanvas/RealGoldPopup/Content/Ui/Close")) << driver.LastFailure();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return Count("ottery_closed") == 1; }, 120, "the prize to close"));
    EXPECT_FALSE((gestures->LockerCount() > 0));

    // The info button opens the terms; closing them sends "info_closed" and lets swipes go.
    ASSERT_TRUE(driver.Click(Path(kBanner, "Bar_daily/InfoButton"))) << driver.LastFailure();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return UiTestDriver::IsShown("LobbyScreen/LobbyCanvas/ChallengeTermsPopup/Content/Close"); },
                                    120, "the terms to show"));
    EXPECT_TRUE((gestures->LockerCount() > 0));
    ASSERT_TRUE(driver.Click("LobbyScreen/LobbyCanvas/ChallengeTermsPopup/Content/Close")) << driver.LastFailure();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return Count("info_closed") == 1; }, 120, "the terms to close"));
    EXPECT_FALSE((gestures->LockerCount() > 0));
}

TEST_F(TournamentWidgetsTest, TheChallengeResultWaitsWhileTheShopIsShownAndComesOnce)
{
    OpenLobby();
    bar->SetState(Shell::PartTypes::Shop, "test");
    ASSERT_TRUE(UntilSettled());
    Server().Control("POST", "player", {{"playerId", _playerId},
                                        {"inboxMessages", Json::array({{{"name", "challenge_daily_result"},
                                                                        {"data", {{"type", "challenge"}, {"position", "4"}, {"scoring", "1200"}}}},
                                                                       {{"name", "challenge_weekly_result"},
                                                                        {"data", {{"type", "challenge"}, {"position", "9"}, {"scoring", "5000"}}}}})}});
    _inbox->RequestInbox();
    auto* inbox = UiTestDriver::Find("LobbyScreen/LobbyCanvas/ChallengeInbox")->GetComponent<ChallengeInboxViewController>();
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return inbox->IsWaitingForPart(); }));
    // A view opened by mistake would be made at once and be in sight within its own fade.
    ChallengeInboxView* look = inbox->data.viewTemplate->GetComponent<ChallengeInboxView>();
    ASSERT_NE(look, nullptr);
    const int fadeFrames = wnx::test::FramesIn(look->data.showHideAnim->TotalDuration());
    Frames(fadeFrames);
    EXPECT_EQ(inbox->CurrentView(), nullptr) << "not over the Shop part";
    EXPECT_TRUE(Received("collectInboxMessages").empty());

    bar->SetState(Shell::PartTypes::Leaders, "test");
    ASSERT_TRUE(UntilSettled());
    ChallengeInboxView* view = inbox->CurrentView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->data.dailyPositionLabel->GetText(), "4");
    EXPECT_EQ(view->data.weeklyScoreLabel->GetText(), "5000");
    EXPECT_EQ(view->AnalyticsParameters(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"score_daily", "1200"}, {"score_weekly", "5000"}, {"milestone_type", "others"}, {"triggered_screen", "leaders_screen"}}));
    EXPECT_TRUE((gestures->LockerCount() > 0));
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return !Received("collectInboxMessages").empty(); })) << "collected as it shows";

    bar->SetState(Shell::PartTypes::Game, "test");
    ASSERT_TRUE(UntilSettled());
    Frames(fadeFrames);
    EXPECT_EQ(Count("challenge_result_screen_open"), 1u) << "shown once";

    UiTestDriver driver;
    ASSERT_TRUE(wnx::test::RunUntil([&] { return UiTestDriver::IsShown("LobbyScreen/LobbyCanvas/ChallengeInboxView/Ok/OkButton"); },
                                    240, "the OK button to show"));
    ASSERT_TRUE(driver.Click("LobbyScreen/LobbyCanvas/ChallengeInboxView/Ok/OkButton")) << driver.LastFailure();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return inbox->CurrentView() == nullptr; }, 120, "the screen to go"));
    EXPECT_EQ(Count("challenge_result_screen_closed"), 1u);
    EXPECT_FALSE((gestures->LockerCount() > 0));
}

// The list of delays may be shorter than the steps that ask for them. With two delays, index 1
// gives 0.2, while index 2 is past the end and gives 0; an empty list gives 0 from the start.
TEST(ChallengeInboxDelays, AMissingDelayCountsAsZero)
{
    const std::vector<float> delays{0.1f, 0.2f};
    EXPECT_FLOAT_EQ(ChallengeInboxView::DelayAt(delays, 1), 0.2f);
    EXPECT_FLOAT_EQ(ChallengeInboxView::DelayAt(delays, 2), 0.f);
    EXPECT_FLOAT_EQ(ChallengeInboxView::DelayAt({}, 0), 0.f);
}

} // namespace
} // namespace Lobby::Screens::test
