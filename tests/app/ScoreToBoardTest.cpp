// A run's score reaches the board the way the run command plays: one score key made for the run
// and handed to the local server and to the game in their environment (never read back from the
// server), a run launched from the lobby and played by its bot to its end, and the one score
// agreed on everywhere: the HUD's last number, the continue offer's, the result popup's, the
// points the server decrypted from updateRecord and the lobby's Best.

#include "tests/app/LobbyRunKit.h"

#include "minigames/popups/ContinuePopups.h"

#include "frame/Base64.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::UiTestDriver;
using wnx::test::Json;
using wnx::test::kTray;
using wnx::test::LobbyRunTest;
using Minigames::Framework::MinigameStates;

// 32 random bytes in Base64, as scripts/run.sh makes them.
std::string MakeScoreKey()
{
    std::random_device random;
    std::vector<std::uint8_t> bytes(32);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    return Base64::Encode(bytes);
}

class ScoreToBoardTest : public LobbyRunTest {
public:
    // As scripts/run.sh does: the key in the environment before the server starts.
    static void SetUpTestSuite()
    {
        scoreKey = new std::string(MakeScoreKey());
        ::setenv("WNX_SCORE_KEY", scoreKey->c_str(), 1);
        server = new wnx::test::TestServer();
        server->Start();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
        delete scoreKey;
        scoreKey = nullptr;
    }

protected:
    void SetUp() override
    {
        LobbyRunTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The game reads its key where the run command leaves it.
        ::setenv("WNX_SCORE_KEY", scoreKey->c_str(), 1);
    }

    // The scores the server took for the player, as it decrypted them.
    std::vector<int> ServerScores()
    {
        std::vector<int> points;
        const Json answer = server->Control("GET", "scores");
        for (const Json& s : answer["scores"])
            if (s["userId"] == playerId && s["minigameKey"] == kTray.key) points.push_back(s["points"].get<int>());
        return points;
    }
    std::string HudScore() const { return UiTestDriver::LabelText(root + "/TrayCanvas/TrayHUD/ScoreLabel/Count"); }

    static inline std::string* scoreKey = nullptr;
};

TEST_F(ScoreToBoardTest, TheRunsScoreIsTheSameOnTheHudTheOfferTheResultsTheBoardAndTheLobby)
{
    ASSERT_FALSE(scoreKey->empty());
    EXPECT_EQ(server->Control("GET", "score-key")["scoreKey"], *scoreKey) << "the server took the key it was handed";
    ASSERT_NO_FATAL_FAILURE(OpenLobby(kTray.key));
    ASSERT_NO_FATAL_FAILURE(LaunchFromLobby(kTray.key));

    Play(kTray, 150.0);
    ASSERT_TRUE(RunUntil([&] { return State() == MinigameStates::PlayerDeath; })) << "the bot's attempts are gone";
    const int atDeath = manager->Score().Value();
    ASSERT_GT(atDeath, 0) << "the bot scored";
    ASSERT_TRUE(RunUntil([&] { return UiTestDriver::LabelText(Popup("ChallengeContinue", "Countdown")) == "10"; }))
        << "the offer's count ends";
    EXPECT_EQ(UiTestDriver::LabelText(Popup("ChallengeContinue", "Score")), std::to_string(atDeath))
        << "the offer shows the score the run has when it opens";
    ASSERT_TRUE(Press(Popup("ChallengeContinue", "Close")));

    ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(Popup("ChallengeResult", "Quick")); })) << "the results";
    const int score = manager->Score().Value();
    EXPECT_EQ(score, atDeath) << "nothing scored once the offer opened";
    ASSERT_TRUE(Press(Popup("ChallengeResult", "Quick")));
    EXPECT_EQ(UiTestDriver::LabelText(Popup("ChallengeResult", "Score")), std::to_string(score));
    // Points still flying into the HUD's label when the run froze land once time runs again.
    EXPECT_TRUE(RunUntil([&] { return HudScore() == std::to_string(score); }, 300, 5))
        << "the HUD's last number " << HudScore() << " is the run's " << score;

    ASSERT_TRUE(RunUntil([&] { return !ServerScores().empty(); })) << "updateRecord took the score";
    EXPECT_EQ(ServerScores(), std::vector<int>{score}) << "the server decrypted the HUD's score, once";

    ASSERT_TRUE(Press(Popup("ChallengeResult", "SeeResults")));
    ASSERT_TRUE(RunUntil([&] { return InLobby(flow); })) << "the lobby back";
    const std::string best = std::string(wnx::test::kGameList) + kTray.key + "Challenge/Body/BestScore";
    ASSERT_TRUE(RunUntil([&] {
        return UiTestDriver::LabelText(best).find(std::to_string(score)) != std::string::npos;
    })) << "the lobby's best reads "
        << UiTestDriver::LabelText(best);
    EXPECT_EQ(UiTestDriver::LabelText(best), "Best: " + std::to_string(score));
}

} // namespace
