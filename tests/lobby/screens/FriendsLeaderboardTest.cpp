// The Social part's friends leaderboard over a logged-in player of the local test server: each
// friends board the daily challenge publishes is shown row by row in its order, and a board
// overtaken by a newer one while the friendships were asked for never shows.

#include "lobby/screens/FriendsLeaderboard.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/DependancyContainer.h"
#include "tests/ui/PopupKit.h"
#include "tests/lobby/logic/LobbyControllersSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Lobby::Screens {
namespace {

using wnx::test::Json;
using wnx::test::PassLabel;
using wnx::test::PumpUntil;

class FriendsLeaderboardTest : public Logic::test::LobbyControllersFixture {
protected:
    void TearDown() override
    {
        if (_container) _container->Dispose();
        LobbyControllersFixture::TearDown();
    }
    void Open()
    {
        auto* root = engine::GameObject::Create("SceneRoot");
        _container = root->AddComponent<MinigameCommons::DependancyContainer>();
        _container->Bind<Logic::ChallengesController>(_challenges.get());
        _container->Bind<Logic::UserController>(_user.get());
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        canvas->GetTransform()->SetParent(root->GetTransform(), false);
        auto* boardRect = engine::UiFactory::CreateRect(canvas->GetTransform(), "FriendsBoard", {1000.f, 800.f});
        board = boardRect->GetGameObject()->AddComponent<FriendsLeaderboardScrollController>();
        board->data.contentRoot = engine::UiFactory::CreateRect(boardRect, "Content", {1000.f, 800.f});
        auto* templates = engine::UiFactory::CreateRect(boardRect, "Templates");
        auto* row = engine::UiFactory::CreateRect(templates, "Row", {1000.f, 100.f});
        auto* item = row->GetGameObject()->AddComponent<LeaderboardScrollItem>();
        item->data.positionLabel = PassLabel(row, "Position");
        item->data.playerName = PassLabel(row, "Name");
        item->data.points = PassLabel(row, "Points");
        board->data.itemsPrototype = item;
        templates->GetGameObject()->SetActive(false);
        _container->Load();
        _container->Appropriate(root);
        _container->DependancyStart();
    }
    void Script(const Json& friendsRows)
    {
        Server().Control("POST", "leaderboard-rows", {{"type", "daily"}, {"rows", Json::array()}, {"friendsRows", friendsRows}});
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> out;
        for (const auto& row : board->Rows())
            out.push_back(row->data.positionLabel->GetText() + " " + row->data.playerName->GetText() + " " +
                          row->data.points->GetText());
        return out;
    }
    Logic::ChallengeController& Daily() { return *_challenges->GetChallengeController("daily"); }

    MinigameCommons::DependancyContainer* _container = nullptr;
    FriendsLeaderboardScrollController* board = nullptr;
};

TEST_F(FriendsLeaderboardTest, EachPublishedFriendsBoardIsShownInItsOrderAndOnlyTheLatestStays)
{
    Open();
    EXPECT_TRUE(board->Rows().empty()) << "no board yet";
    // Total and maximum points differ on purpose: "Ann 40" can only come from maxPoints, as the
    // total would give "Ann 50".
    Script(Json::array({{{"id", 11}, {"nickname", "Ann"}, {"totalPoints", 50}, {"maxPoints", 40}},
                        {{"id", 12}, {"nickname", "Bob"}, {"totalPoints", 30}, {"maxPoints", 25}}}));
    Daily().RequestCurrentPeriodFriendsLeaderboard();
    ASSERT_TRUE(PumpUntil([&] { return board->Rows().size() == 2u; }));
    ASSERT_EQ(Rows().size(), 2u);
    // Searches for name and points together and leaves the position label open.
    EXPECT_NE(Rows()[0].find("Ann 40"), std::string::npos) << Rows()[0] << ": the maximum points";
    EXPECT_NE(Rows()[1].find("Bob 25"), std::string::npos) << Rows()[1];

    // Two boards in quick succession: the first one's rows never replace the second one's.
    Script(Json::array({{{"id", 13}, {"nickname", "Cid"}, {"totalPoints", 9}, {"maxPoints", 9}}}));
    Daily().RequestCurrentPeriodFriendsLeaderboard();
    Script(Json::array());
    // The first board accounts for one friendships request, so two mean that the second has
    // reached the server. The other conditions make sure nothing is running or queued when the
    // third board is requested.
    ASSERT_TRUE(PumpUntil([&] { return Received("friendships").size() >= 2u && !_connection->IsRequestRunning() && _connection->QueuedCount() == 0; }));
    Daily().RequestCurrentPeriodFriendsLeaderboard();
    ASSERT_TRUE(PumpUntil([&] { return board->Rows().empty(); })) << "an empty board leaves the list empty";
    // The list may be empty before a late answer for an earlier board comes in, so more frames are
    // pumped and the list is checked again.
    wnx::test::PumpFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(board->Rows().empty());
}

} // namespace
} // namespace Lobby::Screens
