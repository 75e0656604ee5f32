#pragma once
// The lobby with its tournament screens over a logged-in player of the local test server: the
// challenge, reward, inbox and user controllers of a server context bound into the lobby's
// container on the fixture's hand-moved server clock, and the popup stack above the parts.

#include "lobby/screens/ChallengeInbox.h"
#include "lobby/screens/ChallengeWidgets.h"
#include "lobby/screens/GamePartTournamentBanner.h"
#include "lobby/screens/LeaderboardScrollController.h"
#include "lobby/screens/LeadersPart.h"
#include "lobby/screens/LeadersScreens.h"
#include "lobby/screens/LobbyScreens.h"

#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "services/LocalizationManager.h"

#include "tests/lobby/logic/LobbyControllersSupport.h"
#include "tests/lobby/shell/LobbyTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Lobby::Screens::test {

using wnx::test::Json;

// Scene paths are built from object names, so renaming an object on the way breaks each lookup
// below it.
inline constexpr std::string_view kLeaders = "LobbyScreen/LobbyCanvas/MainUIView/LeadersPart";
inline constexpr std::string_view kGame = "LobbyScreen/LobbyCanvas/MainUIView/GamePart";

inline std::string Path(std::string_view base, std::string_view rest) { return std::string(base) + "/" + std::string(rest); }

// The third column is empty on purpose: without its comma the English text would move into Desc.
// The {0} is filled when the text is shown, as in "Next win in 9 days".
inline constexpr std::string_view kTournamentTerms = R"(Key,Type,Desc,English
challenge_milestone_3,Text,,Top 3
challenge_milestone_10,Text,,Top 10
winner_reward_not_available,Text,,Next win in {0} days
challenge_description_daily,Text,,Best score of the day wins
LeaderboardTab_Daily,Text,,Daily
LeaderboardTab_Weekly,Text,,Weekly
challenge_time_description,Text,,Ends in
challenge_winner_daily,Text,,Well done {0}!
Inforbar_ChallengeEndsInTimeMins,Text,,Ends in {0}
ChallengeReward_daily,Text,,A gold bar
)";

class LeadersScreensTest : public Logic::test::LobbyControllersFixture, public Shell::test::LobbyTestBase {
protected:
    // The check after the base call is needed because a skip or a fatal failure in there only
    // leaves that function, and the rest of this one would run on controllers that were never
    // made.
    void SetUp() override
    {
        LobbyControllersFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        engine::UiFactory::CreateEventSystem();
    }
    // The lobby closes first because its container was given plain pointers to controllers that
    // the base fixture owns.
    void TearDown() override
    {
        Close();
        LobbyControllersFixture::TearDown();
    }

    // The lobby on the tournament screens' template with the controllers bound.
    void OpenLobby()
    {
        // Guards the front() calls below, which need at least one source. Merge keeps the terms
        // already loaded, and an empty result string means the import had no error.
        if (Localization::LocalizationManager::Sources().empty()) Localization::LocalizationManager::UpdateSources();
        ASSERT_EQ(Localization::LocalizationManager::Sources().front()->ImportCsv("", kTournamentTerms,
                                                                                  Localization::ImportMode::Merge, ','),
                  "");
        LobbyScreens::RegisterPrefabs();
        BuildLobby();
        // The bindings stand between BuildLobby and Open so that the controllers can be found when
        // the screens start. The fixture keeps ownership.
        container->Bind(_user.get());
        container->Bind(_time.get());
        container->Bind(_challenges.get());
        container->Bind(_rewards.get());
        container->Bind(_inbox.get());
        Open();
    }

    // Rows P<i> with falling totals from place 1, the player at `playerPlace` (0: absent).
    Json Rows(int count, int playerPlace = 0) const
    {
        Json rows = Json::array();
        for (int i = 0; i < count; ++i) {
            const int place = i + 1;
            const int id = place == playerPlace ? PlayerId() : 5000 + i;
            rows.push_back({{"id", id}, {"nickname", "P" + std::to_string(place)}, {"position", place},
                            {"totalPoints", 10000 - i}, {"maxPoints", 5000 - i}});
        }
        return rows;
    }
    // Each call sets the rows of one board type, so a test that switches tabs seeds daily and
    // weekly separately.
    void Seed(const Json& rows, const Json& friendsRows = Json::array(), const std::string& type = "daily")
    {
        Server().Control("POST", "leaderboard-rows", {{"type", type}, {"rows", rows}, {"friendsRows", friendsRows}});
    }
    int PlayerId() const { return _user->User.Id().Value(); }

    void ShowLeaders()
    {
        engine::UiTestDriver driver;
        ASSERT_TRUE(driver.Click("LobbyScreen/LobbyCanvas/TabBar/Tab_LeadersPart")) << driver.LastFailure();
        ASSERT_TRUE(UntilSettled());
    }
    LeaderboardScrollController* List() const
    {
        engine::GameObject* go = engine::UiTestDriver::Find(Path(kLeaders, LeadersScreens::LeaderboardName));
        return go ? go->GetComponent<LeaderboardScrollController>() : nullptr;
    }
    [[nodiscard]] ::testing::AssertionResult UntilBoard(std::size_t rows)
    {
        if (wnx::test::PumpUntil([&] { return List() && List()->Rows().size() == rows; })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the list never held " << rows << " rows";
    }
    static std::string Label(const engine::Ref<engine::Text>& text) { return text ? text->GetText() : std::string("<none>"); }
    // "place name points" of a row item.
    static std::string RowText(const engine::GameObject* item)
    {
        const auto* row = item ? item->GetComponent<LeaderboardScrollItem>() : nullptr;
        if (!row) return "<no row>";
        return Label(row->data.positionLabel) + " " + Label(row->data.playerName) + " " + Label(row->data.points);
    }
    // The list's entries in order: "sep", "milestone:<name>" or the row's place.
    std::vector<std::string> EntryKinds() const
    {
        std::vector<std::string> kinds;
        LeaderboardScrollController* list = List();
        for (const auto& entry : list->Entries()) {
            if (const LeaderboardUser* data = list->EntryData(entry)) kinds.push_back(std::to_string(data->Position));
            else if (!entry.Pool) {
                const auto* item = entry.ScrollItem ? entry.ScrollItem->GetComponent<LeaderboardMilestoneScrollItem>() : nullptr;
                kinds.push_back("milestone:" + (item ? Label(item->data.milestoneName) : std::string("?")));
            } else kinds.push_back("sep");
        }
        return kinds;
    }
    std::vector<std::string> Opened() const
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.name == "leaderboard_opened")
                out.push_back(e.parameters.at("leaderboard_type_opened") + "/" + e.parameters.at("leaderboard_friend_filter"));
        return out;
    }
    static void Frames(int count) { engine::Engine::RunFrames(count, wnx::test::kFrameTime); }
};

} // namespace Lobby::Screens::test
