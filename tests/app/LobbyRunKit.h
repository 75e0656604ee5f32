#pragma once
// A minigame's run launched from the booted lobby, as a player launches it: the day's game
// scheduled, its button in the Game part pressed by name, the token spent on the local test
// server, the scene loaded by the game flow with its launch arguments and play begun; a game's
// bot plays on the scripted input.

#include "tests/app/GameRunKit.h"

#include "engine/core/Task.h"
#include "engine/input/Input.h"
#include "frame/DependancyContainer.h"
#include "lobby/logic/UserController.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/popups/RunPopups.h"

#include "minigames/tray/TrayBot.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace wnx::test {

using Minigames::Framework::MinigameLaunchArgs;
using Minigames::Framework::MinigameManager;
using Minigames::Framework::MinigameMode;
using Minigames::Framework::MinigameStates;
using Minigames::Popups::RunPopupsScene;
using engine::UiTestDriver;

inline constexpr std::string_view kGameList = "LobbyScreen/LobbyCanvas/MainUIView/GamePart/GamesList/Viewport/Content/";
inline constexpr int kScheduledGameId = 40;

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

inline void PrintTo(const GameRow& row, std::ostream* os) { *os << row.key; }

// The lobby booted with one scheduled game, and its challenge run launched from there.
class LobbyRunTest : public GameRunTest {
protected:
    void TearDown() override
    {
        StopBot();
        GameRunTest::TearDown();
    }

    // Boots to the lobby with `key` the day's challenge; `tickets`, when given, is the player's
    // ticket balance on the server before the launch. For a training run `key` is scheduled on
    // the next day too (the later days are the ones trained), and that day is kScheduledGameId.
    void OpenLobby(const char* key, std::optional<int> tickets = std::nullopt, MinigameMode mode = MinigameMode::Challenge)
    {
        Json days = Json::array({{{"id", kScheduledGameId}, {"minigameKey", key}}});
        if (mode == MinigameMode::Training) days.insert(days.begin(), Json{{"id", kScheduledGameId + 1}, {"minigameKey", key}});
        server->Control("POST", "schedule", {{"games", days}});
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
            const Json player = ServerPlayer(playerId);
            for (const Json& r : player["rewards"])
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

    // Presses the game's button of `mode` by name; its token is spent and the scene loads with
    // its launch arguments; then the rules (while the setting is on) are closed by their button
    // and the countdown closes by itself.
    void LaunchFromLobby(const char* key, MinigameMode mode = MinigameMode::Challenge)
    {
        const bool challenge = mode == MinigameMode::Challenge;
        const std::string button = std::string(kGameList) + key + (challenge ? "Challenge" : "Training");
        // The start-up's boxes (the new player's inbox reward) block the screen until answered.
        ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(button) && driver.Click(button); })) << driver.LastFailure();
        ASSERT_TRUE(RunUntil([&] { return InScene(flow, key); }, 2000, 30)) << "the minigame scene";
        container = flow->GetLoadingManager()->LastRootContainer();
        ASSERT_NE(container, nullptr);
        root = container->GetGameObject()->Name();
        auto* args = container->GetService<MinigameLaunchArgs>();
        ASSERT_NE(args, nullptr) << "the launch arguments";
        EXPECT_EQ(args->Mode(), mode);
        EXPECT_EQ(args->ScheduledGameId(), kScheduledGameId);
        if (challenge) {
            ASSERT_TRUE(args->TicketHash().has_value());
            hash = *args->TicketHash();
        } else {
            ASSERT_TRUE(args->TrainingTicketHash.has_value());
            hash = args->TrainingTicketHash->Hash;
        }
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
        const int frames = FramesIn(seconds);
        int frame = 0;
        for (; frame < frames && State() == MinigameStates::Active; ++frame) {
            if (player.steer) player.steer(*manager, frame);
            engine::Engine::Step(kFrameTime);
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
    // "<scene root>/RunPopupsCanvas/<popup>/Content/Window/<what>"
    std::string Popup(std::string_view popup, std::string_view what) const
    {
        return root + "/" + std::string(RunPopupsScene::CanvasName) + "/" + std::string(popup) + "/Content/Window/" +
               std::string(what);
    }
    int ServerTickets() { return ServerPlayer(playerId)["balance"]["ticket"].get<int>(); }
    // The kind of token the server spent for the run's hash; empty when it issued no such hash.
    std::string ServerHashKind()
    {
        const Json player = ServerPlayer(playerId);
        for (const Json& h : player["hashes"])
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

// The Tray bot, let go of once the run has scored: a train whose every queued jump is kept plays
// on too well for its attempts to run out within the play time.
class TrayPlayerSource final : public engine::IInputSource {
public:
    explicit TrayPlayerSource(TrayGame::GameManager* manager) : _bot(manager) {}
    void Poll(engine::InputEventQueue& out) override
    {
        if (!idle) _bot.Poll(out);
    }
    bool idle = false;

private:
    TrayGame::bots::TrayBot _bot;
};

inline Player TrayPlayer(MinigameCommons::DependancyContainer& container)
{
    auto source = std::make_shared<TrayPlayerSource>(container.GetService<TrayGame::GameManager>());
    return {source, [source](const MinigameManager& run, int) { source->idle = run.Score().Value() >= 200; }};
}

inline const GameRow kTray{"TrayGame", TrayPlayer};

} // namespace wnx::test
