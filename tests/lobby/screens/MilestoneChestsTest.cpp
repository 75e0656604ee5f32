// The milestone chests over a logged-in player of the local test server: the icon counts the
// chests of the held "inbox" rewards of type "challenge", and its view walks them one reward per
// tap in key order, collecting each on the server as it comes to the middle.

#include "tests/lobby/screens/SocialScreensKit.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiTestDriver.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Lobby::Screens {
namespace {

namespace Model = Lobby::Model::Generated;

using engine::UiTestDriver;
using wnx::test::Json;
using wnx::test::PumpUntil;

// The button opens the view; the fade is what a test taps to send the shown reward off and move to
// the next.
constexpr std::string_view kChestButton = "SceneRoot/Canvas/Chest/Root/Button";
constexpr std::string_view kFade = "SceneRoot/Canvas/ChestView/Content/Fade";

// An empty uniqKey leaves the field out altogether, which is the keyless case and not a chest with
// an empty key. Rewards that share a key fall into one chest. The fixed name "gold" comes back in
// the view's title and in the analytics event.
Json Milestone(std::string_view uniqKey, Json balance, std::string_view type = "challenge")
{
    Json sourceData = {{"type", type}, {"name", "gold"}};
    if (!uniqKey.empty()) sourceData["uniqKey"] = uniqKey;
    return {{"source", "inbox"}, {"type", "inbox"}, {"sourceData", sourceData}, {"balance", balance}};
}

class MilestoneChestsTest : public test::SocialScreensTest {
protected:
    void SetUp() override
    {
        SocialScreensTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The seeded player holds a milestone reward of its own: taken away, so each test counts its own.
        const Json state = PlayerState();
        for (const Json& reward : state["rewards"])
            if (reward["source"] == "inbox" && reward["status"] == "new") {
                engine::net::HttpRequest request;
                request.Method = engine::net::HttpMethod::Post;
                request.Url = Server().Origin() + "/api";
                request.Headers = {{"Content-Type", "application/json; charset=utf-8"}, {"Authorization", _key}};
                request.Body = Json{{"query", "mutation { collectReward(id: " + std::to_string(reward["id"].get<int>()) + ") { id } }"}}.dump();
                ASSERT_EQ(Server().Http(std::move(request)).Status, 200);
            }
        Server().Control("POST", "reset", {});
    }
    void Seed(const Json& rewards) { Server().Control("POST", "player", {{"playerId", _playerId}, {"rewards", rewards}}); }
    void OpenChests()
    {
        Open([&](engine::Transform* canvas) { BuildChests(canvas); });
        engine::Engine::RunFrames(2, wnx::test::kFrameTime);
    }
    std::vector<std::string> MilestoneEvents() const
    {
        std::vector<std::string> out;
        for (const auto& [name, parameters] : _events)
            if (name == "milestone_reward_collect") out.push_back(parameters.at("milestone_reward_collect"));
        return out;
    }
    int HeldInboxRewards() const
    {
        return static_cast<int>(std::count_if(_rewards->Rewards().begin(), _rewards->Rewards().end(),
                                              [](const Model::Reward& r) { return r.Source.value_or("") == "inbox"; }));
    }
    bool TapWhenWaiting(UiTestDriver& ui)
    {
        if (!PumpUntil([&] { return chestView->IsPointWaiting(); })) return false;
        return ui.Click(kFade);
    }
    static std::string Count(IntMovingPointsReceptacle* counter) { return counter->data._countLabel->GetText(); }
};

// Five rewards take three routes: week-1 with two and week-2 with one form the two chests, the
// keyless one is collected at the count, and the one of type "other" is collected when the view
// opens.
TEST_F(MilestoneChestsTest, TwoChestsAreCountedAndWalkedInKeyOrderOneRewardPerTap)
{
    Seed(Json::array({Milestone("week-1", {{"spin", 3}}), Milestone("week-1", {{"ticket", 2}}),
                      Milestone("week-2", {{"spin", 1}}), Milestone("", {{"ticket", 5}}),
                      Milestone("week-3", {{"spin", 7}}, "other")}));
    OpenChests();
    // The keyless challenge reward is collected at the count, with no chest and no flight.
    ASSERT_TRUE(PumpUntil([&] { return Received("collectReward").size() == 1u; }));
    EXPECT_EQ(chest->ChestCount(), 2);
    EXPECT_TRUE(chest->IsShown());
    EXPECT_TRUE(UiTestDriver::IsShown("SceneRoot/Canvas/Chest/Root/Many"));
    EXPECT_EQ(UiTestDriver::LabelText("SceneRoot/Canvas/Chest/Root/Counter"), "2");

    // Taken before the click, because opening the view already collects spins and moves the
    // balance.
    const int before = _user->User.Balance.Spin().Value();
    UiTestDriver ui;
    ASSERT_TRUE(ui.Click(kChestButton)) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return chestView->IsPointWaiting(); }));
    EXPECT_EQ(chestView->Chests().size(), 2u) << "the other type was collected silently, not walked";
    EXPECT_EQ(UiTestDriver::LabelText("SceneRoot/Canvas/ChestView/Content/Title"), "Gold milestone");
    EXPECT_EQ(UiTestDriver::LabelText("SceneRoot/Canvas/ChestView/Content/RewardName"), "Spins");
    // The spins are in the balance from the moment they are shown; the counter waits for the pieces.
    ASSERT_TRUE(PumpUntil([&] { return _user->User.Balance.Spin().Value() == before + 3 + 7; }));
    // The balance has grown by 3 + 7, but the 3 spins of the shown reward have not flown yet, so
    // the counter holds them back and shows the silent 7 alone.
    EXPECT_EQ(Count(spins), std::to_string(before + 7));

    // This first tap sends the 3 spins to the counter. The next one waits for the tickets to take
    // their place, by which time the spins have landed.
    ASSERT_TRUE(ui.Click(kFade)) << ui.LastFailure();
    ASSERT_TRUE(TapWhenWaiting(ui)) << "the second reward of the first chest: " << ui.LastFailure();
    // The week-2 spin is not in the number yet, as its chest comes up only after this tap.
    EXPECT_EQ(Count(spins), std::to_string(before + 3 + 7)) << "landed";
    ASSERT_TRUE(PumpUntil([&] { return chestView->IsPointWaiting(); })) << "the second chest";
    EXPECT_EQ(UiTestDriver::LabelText("SceneRoot/Canvas/ChestView/Content/RewardName"), "Spins");
    ASSERT_TRUE(ui.Click(kFade)) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return !chestView->IsOpen(); })) << "the view closes after the last chest";
    EXPECT_TRUE(chestView->Chests().empty());
    // Three rewards were walked but just two events are sent, so the event belongs to the chest
    // and not to the reward.
    EXPECT_EQ(MilestoneEvents(), (std::vector<std::string>{"gold", "gold"})) << "once per chest";

    // All five were collected on the server; the icon hides with the last chest.
    ASSERT_TRUE(PumpUntil([&] { return Received("collectReward").size() == 5u; }));
    ASSERT_TRUE(PumpUntil([&] { return !chest->IsShown(); }));
    EXPECT_EQ(HeldInboxRewards(), 0);
}

// Chest "a" holds a training ticket and an empty balance, neither of which has a counter to fly
// to. The walk must collect both without waiting for a tap, or it would stop at a reward that is
// never shown.
TEST_F(MilestoneChestsTest, ARewardWithoutACounterIsCollectedAndTheWalkGoesOn)
{
    Seed(Json::array({Milestone("a", {{"trainingTicket", 2}}), Milestone("a", Json::object()),
                      Milestone("b", {{"ticket", 1}})}));
    OpenChests();
    ASSERT_EQ(chest->ChestCount(), 2);
    const int training = _user->User.Balance.TrainingTicket().Value();
    UiTestDriver ui;
    ASSERT_TRUE(ui.Click(kChestButton)) << ui.LastFailure();
    // Neither reward of the first chest can fly: the view goes straight to the ticket.
    ASSERT_TRUE(PumpUntil([&] { return chestView->IsPointWaiting(); }));
    EXPECT_EQ(UiTestDriver::LabelText("SceneRoot/Canvas/ChestView/Content/RewardName"), "Tickets");
    // By the time the ticket of chest "b" waits, the first chest has been dealt with, so its gain
    // must already be in the balance.
    EXPECT_EQ(_user->User.Balance.TrainingTicket().Value(), training + 2) << "collected all the same";
    ASSERT_TRUE(ui.Click(kFade)) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return !chestView->IsOpen(); }));
    ASSERT_TRUE(PumpUntil([&] { return Received("collectReward").size() == 3u; }));
}

// A second opening reads the same held rewards again, and adding them to the chest under way would
// show and collect them twice.
TEST_F(MilestoneChestsTest, OpeningAgainDuringTheWalkShowsNoRewardTwice)
{
    Seed(Json::array({Milestone("a", {{"spin", 1}}), Milestone("a", {{"spin", 2}})}));
    OpenChests();
    UiTestDriver ui;
    ASSERT_TRUE(ui.Click(kChestButton)) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return chestView->IsPointWaiting(); }));
    ASSERT_EQ(chestView->Chests().size(), 1u);
    ASSERT_EQ(chestView->Chests()[0].second.size(), 2u);
    // The icon is drawn above the view and can be tapped again.
    chest->OnButtonClick();
    ASSERT_EQ(chestView->Chests()[0].second.size(), 2u) << "the chest is not filled twice";
    ASSERT_TRUE(ui.Click(kFade)) << ui.LastFailure();
    ASSERT_TRUE(TapWhenWaiting(ui)) << ui.LastFailure();
    // Two taps must be enough to close the view; a doubled chest would still have rewards left.
    // The two requests below show the same on the server's side.
    ASSERT_TRUE(PumpUntil([&] { return !chestView->IsOpen(); }));
    ASSERT_TRUE(PumpUntil([&] { return Received("collectReward").size() == 2u; }));
}

// Separates counting from showing: a disabled icon still follows the reward list, but becomes
// visible only after it is enabled.
TEST_F(MilestoneChestsTest, AHiddenIconRefreshesWhenItIsEnabledAgain)
{
    OpenChests();
    EXPECT_EQ(chest->ChestCount(), 0);
    EXPECT_FALSE(chest->IsShown());
    chest->GetGameObject()->SetActive(false);
    // The reward is added while the lobby is already open, so it has to reach the client by
    // itself; the wait on HeldInboxRewards marks that moment before the count is read.
    Server().Control("POST", "reward", {{"playerId", _playerId}, {"source", "inbox"}, {"type", "inbox"},
                                        {"sourceData", {{"type", "challenge"}, {"uniqKey", "late"}, {"name", "gold"}}},
                                        {"balance", {{"spin", 1}}}});
    ASSERT_TRUE(PumpUntil([&] { return HeldInboxRewards() == 1; }));
    EXPECT_EQ(chest->ChestCount(), 1) << "counted";
    EXPECT_FALSE(chest->IsShown()) << "but not shown while disabled";
    chest->GetGameObject()->SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return chest->IsShown(); }));
}

} // namespace
} // namespace Lobby::Screens
