// Each minigame played from the lobby to its results, as a player would: the day's challenge
// button pressed by name, the ticket spent on the local test server, the scene loaded by the game
// flow with its launch arguments, the rules and the countdown passed, the game's bot playing
// until its attempts are gone (the continue offer declined) or the test quits through the pause
// popup, the result popup showing the score the server ranked, and close bringing the lobby back.

#include "tests/app/GameRunKit.h"

#include "engine/input/Input.h"
#include "engine/core/Task.h"
#include "engine/platform/Store.h"
#include "frame/DependancyContainer.h"
#include "lobby/logic/ChallengeController.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/UserController.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/popups/ResultPopups.h"
#include "minigames/popups/RunPopups.h"
#include "minigames/rolljump/RollJumpMinigameInstance.h"

#include "tests/minigames/citysmash/CitySmashBot.h"
#include "tests/minigames/dropdown/DropDownBot.h"
#include "tests/minigames/rolljump/RollJumpBot.h"
#include "tests/minigames/targethit/TargetHitBot.h"
#include "tests/minigames/dunkmaster/DunkMasterBot.h"
#include "tests/minigames/tray/TrayBot.h"
#include "tests/minigames/trommel/TrommelBot.h"

#include <memory>
#include <optional>
#include <string>

namespace {

using Minigames::Framework::MinigameLaunchArgs;
using Minigames::Framework::MinigameManager;
using Minigames::Framework::MinigameMode;
using Minigames::Framework::MinigameStates;
using Minigames::Popups::RunPopupsScene;
using engine::UiTestDriver;

constexpr std::string_view kGameList = "LobbyScreen/LobbyCanvas/MainUIView/GamePart/GamesList/Viewport/Content/";
constexpr int kScheduledGameId = 40;

// A game's bot on the scripted input, and what it is told each frame of play: a bot that plays
// too well for its attempts to run out is told to give up once it has scored.
struct Player {
    std::shared_ptr<engine::IInputSource> source;
    std::function<void(const MinigameManager&, int frame)> steer;
};

// One game of the table: its key (the schedule's minigame, its name and its scene) and its bot,
// made for the loaded scene once the run is in play.
struct GameRow {
    const char* key;
    std::function<Player(MinigameCommons::DependancyContainer&)> bot;
    // Play longer than this and the test quits through the pause popup.
    double maxPlaySeconds = 150.0;
};

void PrintTo(const GameRow& row, std::ostream* os) { *os << row.key; }

// The lobby booted with one scheduled game, and its challenge run launched from there.
class LobbyRunTest : public wnx::test::GameRunTest {
protected:
    void TearDown() override
    {
        StopBot();
        GameRunTest::TearDown();
    }

    // Boots to the lobby with `key` the day's challenge; `tickets`, when given, is the player's
    // ticket balance on the server before the launch.
    void OpenLobby(const char* key, std::optional<int> tickets = std::nullopt)
    {
        server->Control("POST", "schedule", {{"games", wnx::test::Json::array({{{"id", kScheduledGameId}, {"minigameKey", key}}})}});
        flow = StartGame();
        ASSERT_NE(flow, nullptr);
        ASSERT_TRUE(RunUntil([&] { return InLobby(flow); })) << "the lobby";
        context = flow->CurrentContext().Value();
        ASSERT_NE(context, nullptr);
        playerId = context->UserController().Value()->User.Id().Value();
        if (!tickets) return;
        // The new player's welcome tickets are collected first (their box answered), so that they
        // add nothing later.
        const auto collected = [&] {
            const wnx::test::Json player = ServerPlayer(playerId);
            for (const wnx::test::Json& r : player["rewards"])
                if (r.value("status", std::string()) == "new" && r.value("source", std::string()) == "manual") return false;
            return true;
        };
        ASSERT_TRUE(RunUntil(collected)) << "the welcome reward";
        // Spent down through the game's own request, so that the player's mirror follows.
        Lobby::Logic::UserController& user = *context->UserController().Value();
        Lobby::Model::Generated::BalanceParams spend;
        spend.Ticket = user.User.Balance.Ticket().Value() - *tickets;
        engine::Task<bool> reduce = user.ReduceBalance(spend);
        ASSERT_TRUE(RunUntil([&] { return reduce.IsCompleted(); }));
        ASSERT_TRUE(reduce.IsCompletedSuccessfully() && reduce.Result());
        ASSERT_EQ(ServerTickets(), *tickets);
    }

    // Presses the challenge button by name; the ticket is spent and the scene loads with its
    // launch arguments; then the rules (while the setting is on) are closed by their button and
    // the countdown closes by itself.
    void LaunchFromLobby(const char* key)
    {
        const std::string button = std::string(kGameList) + key + "Challenge";
        // The start-up's boxes (the new player's inbox reward) block the screen until answered.
        ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(button) && driver.Click(button); })) << driver.LastFailure();
        ASSERT_TRUE(RunUntil([&] { return InScene(flow, key); }, 2000, 30)) << "the minigame scene";
        container = flow->GetLoadingManager()->LastRootContainer();
        ASSERT_NE(container, nullptr);
        root = container->GetGameObject()->Name();
        auto* args = container->GetService<MinigameLaunchArgs>();
        ASSERT_NE(args, nullptr) << "the launch arguments";
        EXPECT_EQ(args->Mode(), MinigameMode::Challenge);
        EXPECT_EQ(args->ScheduledGameId(), kScheduledGameId);
        ASSERT_TRUE(args->TicketHash().has_value());
        hash = *args->TicketHash();
        manager = container->GetService<MinigameManager>();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(RunUntil([&] {
            if (State() == MinigameStates::Rules && UiTestDriver::IsShown(Popup("Rules", "Play")))
                driver.Click(Popup("Rules", "Play"));
            return State() == MinigameStates::Active;
        })) << "play begins";
    }

    // The bot plays while the run is active, for at most `seconds` of play.
    void Play(const GameRow& row, double seconds)
    {
        Player player = row.bot(*container);
        _source = engine::Input::AddSource(player.source);
        const int frames = wnx::test::FramesIn(seconds);
        int frame = 0;
        for (; frame < frames && State() == MinigameStates::Active; ++frame) {
            if (player.steer) player.steer(*manager, frame);
            engine::Engine::Step(wnx::test::kFrameTime);
        }
        RecordProperty("frames_played", frame);
        StopBot();
    }
    void StopBot()
    {
        if (_source) engine::Input::RemoveSource(_source);
        _source = {};
    }
    // A run still in play is quit through the pause popup's button.
    void QuitThroughThePause()
    {
        manager->PauseGame(true);
        ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(Popup("Paused", "Quit")); })) << "the pause popup";
        ASSERT_TRUE(Press(Popup("Paused", "Quit")));
    }

    MinigameStates State() const { return manager->MinigameState().Value(); }
    // "<scene root>/RunPopupsCanvas/<popup>/Content/<what>"
    std::string Popup(std::string_view popup, std::string_view what) const
    {
        return root + "/" + std::string(RunPopupsScene::CanvasName) + "/" + std::string(popup) + "/Content/" +
               std::string(what);
    }
    int ServerTickets() { return ServerPlayer(playerId)["balance"]["ticket"].get<int>(); }
    // The kind of token the server spent for the run's hash; empty when it issued no such hash.
    std::string ServerHashKind()
    {
        const wnx::test::Json player = ServerPlayer(playerId);
        for (const wnx::test::Json& h : player["hashes"])
            if (h["hash"] == hash) return h.value("kind", std::string());
        return {};
    }

    GameFlowController* flow = nullptr;
    std::shared_ptr<Lobby::Logic::ServerContext> context;
    int playerId = 0;
    MinigameCommons::DependancyContainer* container = nullptr;
    std::string root;
    std::string hash;
    MinigameManager* manager = nullptr;

private:
    engine::Input::SourceId _source{};
};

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
        ASSERT_TRUE(RunUntil([&] { return State() == MinigameStates::PlayerDeath || State() == MinigameStates::Results; }));
        if (State() == MinigameStates::PlayerDeath) {
            ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(Popup("ChallengeContinue", "Close")); }))
                << "the continue offer";
            ASSERT_TRUE(Press(Popup("ChallengeContinue", "Close")));
        }
    }

    // The result popup of the challenge, its count skipped: the score doubled, the server's board.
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
    EXPECT_EQ(UiTestDriver::LabelText(Popup("ChallengeResult", "Score")), std::to_string(2 * score));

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

Player TrayPlayer(MinigameCommons::DependancyContainer& container)
{
    return {std::make_shared<TrayGame::test::TrayBot>(container.GetService<TrayGame::GameManager>()), nullptr};
}

Player TrommelPlayer(MinigameCommons::DependancyContainer& container)
{
    auto bot = std::make_shared<TrommelGame::test::TrommelBot>(
        container.GetService<TrommelGame::GameManager>(),
        engine::Object::FindObjectOfType<TrommelGame::TrommelUIFreeJoystickControl>());
    // A minute of play, then the red stones take the rest of its attempts.
    return {bot, [bot](const MinigameManager&, int frame) { bot->idle = frame >= wnx::test::FramesIn(60.0); }};
}

Player RollJumpPlayer(MinigameCommons::DependancyContainer&)
{
    auto bot = std::make_shared<RollJumpGame::test::RollJumpBot>();
    return {bot, [bot](const MinigameManager& run, int) { bot->idle = run.Score().Value() >= 20; }};
}

Player TargetHitPlayer(MinigameCommons::DependancyContainer&)
{
    auto bot = std::make_shared<TargetHit::test::TargetHitBot>();
    return {bot, [bot](const MinigameManager& run, int) { bot->idle = run.Score().Value() >= 20; }};
}

Player DropDownPlayer(MinigameCommons::DependancyContainer&)
{
    using DropDownGame::test::DropDownBot;
    auto bot = std::make_shared<DropDownBot>();
    return {bot, [bot](const MinigameManager& run, int) {
                if (run.Score().Value() >= 100) bot->aim = DropDownBot::Aim::Danger;
            }};
}

Player CitySmashPlayer(MinigameCommons::DependancyContainer&)
{
    auto bot = std::make_shared<CitySmash::test::CitySmashBot>();
    return {bot, [bot](const MinigameManager& run, int) { bot->careless = run.Score().Value() >= 100; }};
}

const GameRow kTray{"TrayGame", TrayPlayer};

// Dunks until it has scored, then only runs onto the springboard, so the shot clock takes its attempts.
Player DunkMasterPlayer(MinigameCommons::DependancyContainer&)
{
    auto bot = std::make_shared<DunkMaster::test::DunkMasterBot>(DunkMaster::test::FindLoadedScene());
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
// once however often continue was pressed. Off until the bought ticket's claim shows in a scene
// launched from the lobby: the purchase starts, but its overlay never comes up there.
TEST_F(LobbyRunTest, DISABLED_WithoutATicketTheContinueOfferBuysOneInTheRunAndTheRunGoesOn)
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
