// The Leaders part against the local test server with a scripted board: the leader only in the
// first-place panel, the separator before place 101, milestone rows at the cursors, the "--"
// texts, the own row pinned to the view's edges, tabs and the friends filter, the timer looks
// and a board hidden while its request runs.

#include "tests/lobby/screens/LeadersScreensKit.h"

#include "engine/core/Engine.h"

#include <algorithm>

#include <chrono>

namespace Lobby::Screens::test {
namespace {

using namespace std::chrono_literals;
using engine::UiTestDriver;

// Rows(150) plus the panel and the separator give fixed indexes: entry i holds place i + 2 up to
// entry 98 (place 100), the separator is entry 99, and from entry 100 on the place is i + 1.
TEST_F(LeadersScreensTest, TheLeaderShowsOnlyInThePanelAndASeparatorStandsBeforePlace101)
{
    Seed(Rows(150));
    OpenLobby();
    ShowLeaders();
    // The wait counts the board's rows with the leader included, so it takes 150 here, while the
    // entries below reach 150 by another sum: 150 - 1 + 1.
    ASSERT_TRUE(UntilBoard(150));
    const std::vector<std::string> kinds = EntryKinds();
    ASSERT_EQ(kinds.size(), 150u) << "149 rows and one separator";
    EXPECT_EQ(kinds.front(), "2") << "the list starts with place 2";
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "1"), 0);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "sep"), 1);
    EXPECT_EQ(kinds[99], "sep");
    EXPECT_EQ(kinds[100], "101");
    EXPECT_EQ(UiTestDriver::LabelText(Path(kLeaders, "Leaderboard/FirstPlace/Nickname")), "P1");
    // The daily board ranks by the best score.
    EXPECT_EQ(UiTestDriver::LabelText(Path(kLeaders, "Leaderboard/FirstPlace/Score")), "5000");
    EXPECT_TRUE(UiTestDriver::IsShown(Path(kLeaders, "Leaderboard/FirstPlace/Description")));
    EXPECT_EQ(UiTestDriver::LabelText(Path(kLeaders, "Leaderboard/FirstPlace/Description")), "Best score of the day wins");

    // Only the rows near the view hold items.
    int attached = 0;
    // An entry that scrolled out of reach has a null ScrollItem. The upper bound of 12 out of 150
    // entries is what proves that items are attached by view position and not one per row.
    for (const auto& entry : List()->Entries()) attached += entry.ScrollItem ? 1 : 0;
    EXPECT_GT(attached, 0);
    EXPECT_LT(attached, 12);
    // The row shows maxPoints on the daily board: place 2 is i = 1 in Rows, so 5000 - 1 = 4999,
    // where its total would read 9999.
    EXPECT_EQ(RowText(List()->Entries()[0].ScrollItem.Get()), "2 P2 4999");
}

// Pins down where milestones are inserted: before the row that carries the cursors and in the
// order of the cursor array, with unknown cursor names dropped without leaving a gap.
TEST_F(LeadersScreensTest, MilestoneRowsStandAboveTheRowOfTheirCursorsInCursorOrder)
{
    Json rows = Rows(12);
    // Index 4 is place 5, so both milestones must land between 4 and 5. The unknown name stands in
    // the middle to show that skipping it does not stop the cursor after it.
    rows[4]["cursors"] = {"daily_top_3", "no_such_milestone", "daily_top_10"};
    Seed(rows);
    OpenLobby();
    ShowLeaders();
    ASSERT_TRUE(UntilBoard(12));
    const std::vector<std::string> kinds = EntryKinds();
    // Only the first six entries are compared. The 12 rows give 11 list rows and two milestones,
    // 13 entries in all, so the range stays inside the vector.
    const std::vector<std::string> head(kinds.begin(), kinds.begin() + 6);
    EXPECT_EQ(head, (std::vector<std::string>{"2", "3", "4", "milestone:Top 3", "milestone:Top 10", "5"}));
}

TEST_F(LeadersScreensTest, DashesStandForAZeroScoreAndForNoPlace)
{
    Json rows = Rows(4);
    rows[1]["maxPoints"] = 0;
    rows[2]["position"] = 2147483647;
    rows[3]["maxPoints"] = nullptr;
    rows[3]["shift"] = 3;
    Seed(rows);
    OpenLobby();
    ShowLeaders();
    ASSERT_TRUE(UntilBoard(4));
    const auto& entries = List()->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(RowText(entries[0].ScrollItem.Get()), "2 P2 --");
    EXPECT_EQ(RowText(entries[1].ScrollItem.Get()), "-- P3 4998");
    EXPECT_EQ(RowText(entries[2].ScrollItem.Get()), "4 P4 ") << "no score, no points";
    auto* row = entries[2].ScrollItem->GetComponent<LeaderboardScrollItem>();
    EXPECT_TRUE(row->data.rootShiftItems->ActiveSelf());
    for (const auto& shift : row->data.shiftItems)
        EXPECT_EQ(shift.Root->ActiveSelf(), shift.Type == LeaderboardScrollItem::ShiftType::Positive);
    EXPECT_EQ(Label(row->data.shiftItems[1].Label), "3");
}

TEST_F(LeadersScreensTest, TheOwnRowPinsToTheBottomUntilItsPlaceIsReachedThenToTheTop)
{
    Seed(Rows(60, 40));
    OpenLobby();
    ShowLeaders();
    ASSERT_TRUE(UntilBoard(60));
    LeaderboardScrollController* list = List();
    engine::RectTransform* own = list->data.localPlayerItem->RectTransform();
    engine::RectTransform* content = list->data.scrollRect->Content();
    const float v = list->data.viewport->GetRect().height;
    const float h = 100.f;
    ASSERT_TRUE(own->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(RowText(own->GetGameObject()), "40 P40 4961");
    auto viewY = [&] { return own->AnchoredPosition().y + content->AnchoredPosition().y; };
    EXPECT_FLOAT_EQ(viewY(), h / 2.f - v) << "pinned to the bottom edge";

    // A press on the pinned row scrolls its place into the middle of the view.
    UiTestDriver driver;
    ASSERT_TRUE(driver.Click(Path(kLeaders, "Leaderboard/ListFrame/List/Viewport/Content/LocalPlayer"))) << driver.LastFailure();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return !list->IsScrolling(); }, 120, "the scroll to end"));
    const float place = -(38.f * h) - h / 2.f; // place 40 is the 39th entry
    EXPECT_NEAR(own->AnchoredPosition().y, place, 0.01f) << "at its own place once in view";
    EXPECT_GT(viewY(), h / 2.f - v);
    EXPECT_LT(viewY(), -h / 2.f);

    // Scrolled past, it pins to the top edge.
    content->SetAnchoredPosition({0.f, 50.f * h});
    Frames(2);
    EXPECT_FLOAT_EQ(viewY(), -h / 2.f) << "pinned to the top edge";
}

TEST_F(LeadersScreensTest, TabsFollowTheChallengesAndTheFriendsFilterTogglesTwice)
{
    // The two friend rows differ in count from the 20 daily rows and the 5 weekly ones, so
    // UntilBoard can tell from the size alone which board has arrived.
    Seed(Rows(20), Json::array({{{"id", 7}, {"nickname", "Friend"}, {"position", 1}, {"totalPoints", 3}},
                                {{"id", 8}, {"nickname", "Pal"}, {"position", 2}, {"totalPoints", 2}, {"maxPoints", 2}}}));
    Seed(Rows(5), Json::array(), "weekly");
    OpenLobby();
    ShowLeaders();
    ASSERT_TRUE(UntilBoard(20));
    auto* switcher = UiTestDriver::Find(Path(kLeaders, "Header"))->GetComponent<LeadersPartLeaderboardTabSwitcher>();
    ASSERT_EQ(switcher->ChallengeTabs().size(), 2u) << "daily and weekly are enabled";
    EXPECT_EQ(UiTestDriver::LabelText(Path(kLeaders, "Header/Tabs/Tab_daily/ActiveView/Text")), "Daily");
    EXPECT_TRUE(UiTestDriver::Find(Path(kLeaders, "Header/Tabs/Tab_daily/ActiveView"))->ActiveSelf());
    EXPECT_FALSE(UiTestDriver::Find(Path(kLeaders, "Header/Tabs/Tab_weekly/ActiveView"))->ActiveSelf());
    EXPECT_FALSE(UiTestDriver::Find(Path(kLeaders, "Header/WinnersButton"))->ActiveSelf());
    EXPECT_EQ(Opened(), (std::vector<std::string>{"daily/False"})) << "the part's appearance";

    UiTestDriver driver;
    ASSERT_TRUE(driver.Click(Path(kLeaders, "Header/FriendsButton"))) << driver.LastFailure();
    ASSERT_TRUE(UntilBoard(2));
    EXPECT_TRUE(UiTestDriver::Find(Path(kLeaders, "Header/FriendsButton/ActiveView"))->ActiveSelf());
    EXPECT_EQ(UiTestDriver::LabelText(Path(kLeaders, "Leaderboard/FirstPlace/Nickname")), "Friend");
    ASSERT_TRUE(driver.Click(Path(kLeaders, "Header/FriendsButton"))) << driver.LastFailure();
    ASSERT_TRUE(UntilBoard(20));
    EXPECT_FALSE(UiTestDriver::Find(Path(kLeaders, "Header/FriendsButton/ActiveView"))->ActiveSelf());
    // The whole history is compared, so a toggle that reported twice or not at all would fail here
    // even if the right board is on screen.
    EXPECT_EQ(Opened(), (std::vector<std::string>{"daily/False", "daily/True", "daily/False"}));

    ASSERT_TRUE(driver.Click(Path(kLeaders, "Header/Tabs/Tab_weekly"))) << driver.LastFailure();
    ASSERT_TRUE(UntilBoard(5));
    EXPECT_TRUE(UiTestDriver::Find(Path(kLeaders, "Header/Tabs/Tab_weekly/ActiveView"))->ActiveSelf());
    EXPECT_EQ(Opened().back(), "weekly/False");
    // The weekly board ranks by the total.
    EXPECT_EQ(UiTestDriver::LabelText(Path(kLeaders, "Leaderboard/FirstPlace/Score")), "10000");
}

TEST_F(LeadersScreensTest, AStaleBoardIsHiddenWhileItsRequestRunsAndTheOldBoardNeverComesBack)
{
    Seed(Rows(20));
    Seed(Rows(7), Json::array(), "weekly");
    OpenLobby();
    ShowLeaders();
    ASSERT_TRUE(UntilBoard(20));
    // Set after the daily board has loaded, so that board arrives without the wait and the weekly
    // request is the one held back. This opens a window in which the old rows could still be seen.
    Server().Control("POST", "delay", {{"ms", 400}, {"match", "challenge"}});
    UiTestDriver driver;
    ASSERT_TRUE(driver.Click(Path(kLeaders, "Header/Tabs/Tab_weekly"))) << driver.LastFailure();
    // Read straight after the click with no frames pumped, so the clearing has to happen in the
    // click itself and not when the reply comes.
    EXPECT_TRUE(List()->Entries().empty()) << "the daily rows are gone at once";
    EXPECT_FALSE(UiTestDriver::Find(Path(kLeaders, "Leaderboard/FirstPlace"))->ActiveSelf());
    ASSERT_TRUE(UntilBoard(7));
    // 600 ms is longer than the 400 ms delay, so a reply still on its way when the weekly board
    // appeared would have arrived by now and changed the count of 7.
    wnx::test::PumpFor(600ms);
    EXPECT_EQ(List()->Rows().size(), 7u) << "the daily reply never reaches the list";
}

TEST_F(LeadersScreensTest, TheTimerMovesOnALookAtEachThresholdOnePerRefresh)
{
    Seed(Rows(3));
    Logic::ChallengeController* daily = _challenges->GetChallengeController("daily");
    ASSERT_NE(daily, nullptr);
    const Model::Generated::DateTime end = daily->EndTime().Value();
    // A day has 1440 minutes, and 432 / 1440 = 0.3. The clock is set before the lobby opens, so
    // the timer has to pick the right look on its first showing.
    SetServerNow(end - std::chrono::minutes(432)); // 30 % of the day left
    OpenLobby();
    ShowLeaders();
    EXPECT_TRUE(UiTestDriver::IsShown(Path(kLeaders, "Timer/Look1"))) << "past the first threshold";
    EXPECT_FALSE(UiTestDriver::IsShown(Path(kLeaders, "Timer/Look0")));
    EXPECT_EQ(UiTestDriver::LabelText(Path(kLeaders, "Timer/Look1/Description")), "Ends in");
    EXPECT_NE(UiTestDriver::LabelText(Path(kLeaders, "Timer/Look1/Counter")), "");

    // A day has 86400 seconds, and 7776 / 86400 = 0.09. Moving the server time alone is not
    // enough: the timer needs the next refresh, which the step of just over a second below brings
    // on.
    SetServerNow(end - std::chrono::seconds(7776)); // 9 %
    AdvanceClock(1.05);
    Frames(1);
    EXPECT_TRUE(UiTestDriver::IsShown(Path(kLeaders, "Timer/Look2")));
    EXPECT_FALSE(UiTestDriver::IsShown(Path(kLeaders, "Timer/Look1")));
}

TEST_F(LeadersScreensTest, ALeaderWhoWonLatelyShowsWhenTheWinIsAvailableAgain)
{
    Json rows = Rows(3);
    Logic::ChallengeController* daily = _challenges->GetChallengeController("daily");
    const Model::Generated::DateTime now = Now();
    // The seed's daily limit is 10 wins' worth of days: won 1 day ago, 9 days left.
    const std::string wonAt = (now - std::chrono::hours(24)).ToString();
    rows[0]["wonAt"] = wonAt;
    // The server time is taken from the parsed text and not from `now`, so the gap is exactly 24
    // hours even if the text form drops part of a second. A gap a little shorter would leave over
    // nine days, which rounds up to ten.
    SetServerNow(*Model::Generated::DateTime::Parse(wonAt) + std::chrono::hours(24));
    Seed(rows);
    ASSERT_NE(daily, nullptr);
    OpenLobby();
    ShowLeaders();
    ASSERT_TRUE(UntilBoard(3));
    EXPECT_EQ(UiTestDriver::LabelText(Path(kLeaders, "Leaderboard/FirstPlace/NotAvailable")), "Next win in 9 days");
    EXPECT_FALSE(UiTestDriver::Find(Path(kLeaders, "Leaderboard/FirstPlace/Description"))->ActiveSelf());
}

// The count of whole steps until the limit, a step never under a minute.
TEST(LeaderboardFirstPlaceCount, AlwaysAdvancesAndRoundsUp)
{
    using Lobby::Model::Generated::DateTime;
    // A fixed start keeps the cases independent of the real clock; they differ only in gap and
    // step.
    const DateTime t0 = DateTime::FromUnixMicroseconds(1'700'000'000'000'000);
    struct Case {
        std::int64_t gapMinutes;
        std::int64_t step;
        std::int64_t expected;
    };
    // A gap of zero or less gives 0. Otherwise a started step counts in full: 1440 minutes by 1440
    // is 1, while 1441 is 2. Steps of 0 and -4 are taken as one minute, so gaps of 10 and 3 give
    // 10 and 3 and not a division by zero or an endless count.
    for (const Case& c : {Case{0, 1440, 0}, Case{-5, 1440, 0}, Case{1, 1440, 1}, Case{1440, 1440, 1}, Case{1441, 1440, 2},
                          Case{12960, 1440, 9}, Case{10, 0, 10}, Case{3, -4, 3}})
        EXPECT_EQ(LeaderboardFirstPlaceItem::StepsUntil(t0, t0 + std::chrono::minutes(c.gapMinutes), c.step), c.expected)
            << c.gapMinutes << " minutes by " << c.step;
}

} // namespace
} // namespace Lobby::Screens::test
