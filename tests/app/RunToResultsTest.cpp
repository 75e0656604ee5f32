// Each minigame played from the lobby to its results, as a player would: the day's challenge
// button pressed by name, the ticket spent on the local test server, the scene loaded by the game
// flow with its launch arguments, the rules and the countdown passed, the game's bot playing
// until its attempts are gone (the continue offer declined) or the test quits through the pause
// popup, the result popup showing the score the server ranked, and close bringing the lobby back.

#include "tests/app/LobbyRunKit.h"

#include "engine/platform/Store.h"
#include "lobby/logic/ChallengeController.h"
#include "lobby/logic/ChallengesController.h"
#include "minigames/popups/ResultPopups.h"
#include "minigames/rolljump/RollJumpMinigameInstance.h"

#include "minigames/citysmash/CitySmashBot.h"
#include "minigames/dropdown/DropDownBot.h"
#include "minigames/rolljump/RollJumpBot.h"
#include "minigames/targethit/TargetHitBot.h"
#include "minigames/dunkmaster/DunkMasterBot.h"
#include "minigames/trommel/TrommelBot.h"

#include <string>

namespace {

using wnx::test::GameRow;
using wnx::test::kTray;
using wnx::test::LobbyRunTest;
using wnx::test::Player;
using Minigames::Framework::MinigameManager;
using Minigames::Framework::MinigameStates;
using Minigames::Popups::RunPopupsScene;
using engine::UiTestDriver;

class RunToResultsTest : public LobbyRunTest, public ::testing::WithParamInterface<GameRow> {};

TEST_P(RunToResultsTest, TheBotsRunFromTheLobbyEndsInResultsWithTheScoreTheServerRanked)
{
    const GameRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenLobby(row.key));
    ASSERT_NO_FATAL_FAILURE(LaunchFromLobby(row.key));
    EXPECT_EQ(ServerHashKind(), "ticket") << "a ticket spent for the run's hash";

    Play(row, row.maxPlaySeconds);
    if (State() == MinigameStates::Active) {
        ASSERT_NO_FATAL_FAILURE(QuitThroughThePause());
    } else {
        ASSERT_TRUE(RunUntil([&] { return State() == MinigameStates::PlayerDeath || State() == MinigameStates::Results; }))
            << "the run ended in state " << static_cast<int>(State());
        if (State() == MinigameStates::PlayerDeath) {
            ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(Popup("ChallengeContinue", "Close")); }))
                << "the continue offer";
            ASSERT_TRUE(Press(Popup("ChallengeContinue", "Close")));
        }
    }

    // The result popup of the challenge, its count skipped: the run's score, the server's board.
    const std::string quick = Popup("ChallengeResult", "Quick");
    ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(quick); })) << "the result popup";
    EXPECT_FALSE(UiTestDriver::IsShown(Popup("TrainingResult", "Close"))) << "one popup per mode";
    const int score = manager->Score().Value();
    EXPECT_GT(score, 0) << "the bot scored";
    RecordProperty("score", score);
    auto* popup = engine::Object::FindObjectOfType<Minigames::Popups::ChallengeResultPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->CurrentScore(), score);
    ASSERT_TRUE(Press(quick));
    EXPECT_EQ(UiTestDriver::LabelText(Popup("ChallengeResult", "Score")), std::to_string(score));

    Lobby::Logic::ChallengeController* daily = context->ChallengesController()->GetChallengeController(true);
    ASSERT_NE(daily, nullptr);
    const auto ranked = [&] {
        const auto board = daily->CurrentLeaderboard().Value();
        if (!board) return false;
        for (const auto& user : board->List)
            if (user.Id == playerId && user.TotalPoints == score) return true;
        return false;
    };
    ASSERT_TRUE(RunUntil(ranked)) << "the server ranks the run's score";
    bool used = false;
    const wnx::test::Json player = ServerPlayer(playerId);
    for (const wnx::test::Json& h : player["hashes"])
        if (h["hash"] == hash) used = h.value("usedForScore", false);
    EXPECT_TRUE(used) << "the score went in with the play's hash";

    ASSERT_TRUE(Press(Popup("ChallengeResult", "Close")));
    ASSERT_TRUE(RunUntil([&] { return InLobby(flow); })) << "the lobby back";
}

Player TrommelPlayer(MinigameCommons::DependancyContainer& container)
{
    auto bot = std::make_shared<TrommelGame::bots::TrommelBot>(
        container.GetService<TrommelGame::GameManager>(),
        engine::Object::FindObjectOfType<TrommelGame::TrommelUIFreeJoystickControl>());
    // A minute of play, then the red stones take the rest of its attempts.
    return {bot, [bot](const MinigameManager&, int frame) { bot->idle = frame >= wnx::test::FramesIn(60.0); }};
}

Player RollJumpPlayer(MinigameCommons::DependancyContainer&)
{
    auto bot = std::make_shared<RollJumpGame::bots::RollJumpBot>();
    return {bot, [bot](const MinigameManager& run, int) { bot->idle = run.Score().Value() >= 20; }};
}

Player TargetHitPlayer(MinigameCommons::DependancyContainer&)
{
    auto bot = std::make_shared<TargetHit::bots::TargetHitBot>();
    return {bot, [bot](const MinigameManager& run, int) { bot->idle = run.Score().Value() >= 20; }};
}

Player DropDownPlayer(MinigameCommons::DependancyContainer&)
{
    using DropDownGame::bots::DropDownBot;
    auto bot = std::make_shared<DropDownBot>();
    return {bot, [bot](const MinigameManager& run, int) {
                if (run.Score().Value() >= 100) bot->aim = DropDownBot::Aim::Danger;
            }};
}

Player CitySmashPlayer(MinigameCommons::DependancyContainer&)
{
    auto bot = std::make_shared<CitySmash::bots::CitySmashBot>();
    return {bot, [bot](const MinigameManager& run, int) { bot->careless = run.Score().Value() >= 100; }};
}

// Dunks until it has scored, then only runs onto the springboard, so the shot clock takes its attempts.
Player DunkMasterPlayer(MinigameCommons::DependancyContainer&)
{
    auto bot = std::make_shared<DunkMaster::bots::DunkMasterBot>(DunkMaster::bots::FindLoadedScene());
    return {bot, [bot](const MinigameManager& manager, int) {
                if (manager.Score().Value() >= 30) bot->aimless = true;
            }};
}

const GameRow kDunkMaster{"DunkMaster", DunkMasterPlayer};

INSTANTIATE_TEST_SUITE_P(Minigames, RunToResultsTest,
                         ::testing::Values(kTray, GameRow{"TrommelGame", TrommelPlayer}, GameRow{"RollJump", RollJumpPlayer},
                                           GameRow{"TargetHit", TargetHitPlayer}, GameRow{"DropDown", DropDownPlayer},
                                           GameRow{"CitySmash", CitySmashPlayer, 240.0}, kDunkMaster),
                         [](const ::testing::TestParamInfo<GameRow>& info) { return std::string(info.param.key); });

// The last ticket went into the launch: at the death the offer sells one through its store
// tile, the purchase is credited and claimed, and the run goes on, having spent the bought ticket
// once however often continue was pressed.
TEST_F(LobbyRunTest, WithoutATicketTheContinueOfferBuysOneInTheRunAndTheRunGoesOn)
{
    engine::platform::StoreStandIn::SetCatalogue({{"continue_ticket", "Continue", 0.49, "$0.49", "USD", true}});
    ASSERT_NO_FATAL_FAILURE(OpenLobby(kTray.key, 1));
    ASSERT_NO_FATAL_FAILURE(LaunchFromLobby(kTray.key));
    ASSERT_EQ(ServerTickets(), 0);
    ASSERT_EQ(context->UserController().Value()->User.Balance.Ticket().Value(), 0);

    Play(kTray, 120.0);
    ASSERT_TRUE(RunUntil([&] { return State() == MinigameStates::PlayerDeath; })) << "the bot's attempts are gone";
    const std::string offer = Popup("ChallengeContinue", "Continue");
    ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(offer); })) << "the continue offer";
    ASSERT_TRUE(Press(offer));
    driver.Click(offer);
    const std::string buy = Popup("ChallengeContinue", "Tile/Buy");
    ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(buy); })) << "the store tile";
    EXPECT_EQ(UiTestDriver::LabelText(Popup("ChallengeContinue", "Tile/Price")), "$0.49");
    ASSERT_TRUE(Press(buy));

    const std::string fade = root + "/" + std::string(RunPopupsScene::CanvasName) + "/Proceedings/Content/Fade";
    ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(fade); })) << "the bought ticket at the centre";
    EXPECT_EQ(State(), MinigameStates::PlayerDeath) << "the offer waits for the claim";
    ASSERT_TRUE(Press(fade));
    ASSERT_TRUE(RunUntil([&] { return State() == MinigameStates::Active; })) << "the run goes on";
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3);
    EXPECT_EQ(ServerTickets(), 0) << "the bought ticket paid the continue";
    EXPECT_EQ(ServerPlayer(playerId)["purchasesCount"], 1);

    ASSERT_NO_FATAL_FAILURE(QuitThroughThePause());
    ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(Popup("ChallengeResult", "Close")); })) << "the results";
    ASSERT_TRUE(Press(Popup("ChallengeResult", "Close")));
    ASSERT_TRUE(RunUntil([&] { return InLobby(flow); })) << "the lobby back";
}

} // namespace
