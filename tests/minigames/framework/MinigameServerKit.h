#pragma once
// A run against the local test server: the lobby's challenges as far as a run needs them (the
// score goes out through the protocol, its reply kept), and a fixture with a logged-in player,
// the server's score key and a data folder of its own, and the scene's container as the lobby
// launches a run. PlayRankedRun is every game's ranked run: a ticket spent, the run launched with
// its hash, a bot playing it to the player's death, the continue declined and the score ranked by
// the server once; a game gives only its scene, its bot and how the bot lets go.

#include "tests/server/protocol/ProtocolTestSupport.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "frame/DependancyContainer.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/framework/MinigameInstance.h"
#include "minigames/framework/MinigameManager.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "tests/support/RunUntil.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace Minigames::Framework::test {

class ServerChallenges : public IMinigameChallenges {
public:
    using DateTime = Lobby::Model::Generated::DateTime;
    using Board = std::optional<std::vector<Lobby::Model::Generated::LeaderboardUser>>;

    ServerChallenges(Lobby::Server::ServerProtocol& protocol, std::string periodKey, DateTime end)
        : _protocol(protocol), _periodKey(std::move(periodKey)), _end(end)
    {
    }
    std::optional<DateTime> EndTime(std::string_view type) const override
    {
        return type == Daily ? std::optional<DateTime>(_end) : std::nullopt;
    }
    std::optional<ChallengeUserRecord> CurrentUserRecord(std::string_view) const override { return std::nullopt; }
    int GetLocalScore(const std::string&) const override { return 0; }
    void SubmitLocalScore(const std::string&, int) override {}
    void SubmitScore(const IMinigameLaunchArgs& args, const std::string& name, int points) override
    {
        namespace Model = Lobby::Model::Generated;
        Model::Sector sector;
        sector.Type = Model::SectorTypes::Current;
        sector.Label = "current-user";
        sector.Up = 25;
        sector.Down = 25;
        sector.ValueType = Model::ValueTypes::Position;
        submitted.push_back(points);
        submissions.push_back(_protocol.UpdateScore(name, DateTime::FromUnixSeconds(std::time(nullptr)), points, "single",
                                                    _periodKey, std::vector<Model::Sector>{sector},
                                                    args.TicketHash().value_or(std::string()), std::nullopt));
    }

    std::vector<int> submitted;
    std::vector<engine::Task<Board>> submissions;

private:
    Lobby::Server::ServerProtocol& _protocol;
    std::string _periodKey;
    DateTime _end;
};

// A scene root whose container holds what the lobby binds for a challenge run: analytics, the
// challenges, the player's settings (no rules popup), the server clock and the launch arguments
// with the play's hash. The minigame builds its objects under `root`, then Start adopts them.
class LaunchedRunScene {
public:
    LaunchedRunScene(IMinigameChallenges& challenges, const std::string& ticketHash)
        : clock(Lobby::Model::Generated::DateTime::FromUnixSeconds(std::time(nullptr))),
          analytics(std::make_shared<Analytics::AnalyticsAggregator>()), _challenges(&challenges)
    {
        args.SetMode(MinigameMode::Challenge);
        args.SetTicketHash(ticketHash);
        root = engine::GameObject::Create("SceneRoot");
        BindInto(root->AddComponent<MinigameCommons::DependancyContainer>());
    }
    LaunchedRunScene(const LaunchedRunScene&) = delete;
    LaunchedRunScene& operator=(const LaunchedRunScene&) = delete;

    // For a game whose scene brings its own container: the bindings go there, and the root made
    // for the scene is not needed.
    void Adopt(MinigameCommons::DependancyContainer* sceneContainer)
    {
        if (root) engine::Object::DestroyImmediate(root);
        root = sceneContainer->GetGameObject();
        BindInto(sceneContainer);
    }

    void Start()
    {
        container->Load();
        container->Appropriate(root);
        container->DependancyStart();
    }

    class NoRules : public IMinigamePlayerSettings {
    public:
        bool IsMinigameTutorialEnabled() const override { return false; }
    };

    Lobby::Server::ServerTimeController clock;
    std::shared_ptr<Analytics::AnalyticsAggregator> analytics;
    NoRules settings;
    MinigameLaunchArgs args;
    engine::GameObject* root = nullptr;
    MinigameCommons::DependancyContainer* container = nullptr;

private:
    void BindInto(MinigameCommons::DependancyContainer* into)
    {
        container = into;
        container->Bind<Analytics::AnalyticsAggregator>(analytics.get());
        container->Bind<IMinigameChallenges>(_challenges);
        container->Bind<IMinigamePlayerSettings>(&settings);
        container->Bind<Lobby::Server::ServerTimeController>(&clock);
        container->Bind<MinigameLaunchArgs>(&args);
    }

    IMinigameChallenges* _challenges;
};

// What one game puts into PlayRankedRun.
template <class Scene, class Bot>
struct RankedRun {
    // Before the scene is built: the screen and the game's statics.
    std::function<void()> prepare{};
    // Builds the game as the lobby launches it and starts the scene; by default the game's
    // scene under the launched root.
    std::function<Scene(LaunchedRunScene&)> launch{};
    // The bot, made once the scene is started; by default one made without arguments.
    std::function<std::shared_ptr<Bot>(Scene&)> makeBot{};
    // Before each frame of play (its index): how the bot lets go once it has scored.
    std::function<void(Scene&, Bot&, int)> steer{};
    // The frames the bot has to lose the run in.
    int maxFrames = 60 * 120;
    // Once play is over (the player's death, or the frames ran out): what the bot must have
    // done.
    std::function<void(Scene&, Bot&)> played{};
    // Declines the continue; by default the run is finished at the player's death.
    std::function<void(MinigameManager&)> decline{};
};

class MinigameServerTest : public Lobby::Server::test::ProtocolTest {
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "wnx-test-XXXXXX").string();
        if (char* dir = ::mkdtemp(pattern.data())) _dataDir = dir;
        engine::Application::SetPersistentDataPath(_dataDir);
        const auto key = Server().Control("GET", "score-key");
        ::setenv("WNX_SCORE_KEY", key["scoreKey"].get<std::string>().c_str(), 1);
        ::setenv("WNX_BUILD_SETTINGS", "/nonexistent/build-settings.json", 1);
        auto start = _protocol->PerformInitialRequest();
        ASSERT_TRUE(Await(start));
    }
    void TearDown() override
    {
        if (_botSource) engine::Input::RemoveSource(_botSource);
        if (_launched && _launched->container) _launched->container->Dispose();
        ::unsetenv("WNX_SCORE_KEY");
        ::unsetenv("WNX_BUILD_SETTINGS");
        ProtocolTest::TearDown();
        std::error_code ec;
        if (!_dataDir.empty()) std::filesystem::remove_all(_dataDir, ec);
    }

    // The run's one submission reached the server with the play's hash, and the board it answered
    // ranks the player with `score`.
    void ExpectRankedOnce(ServerChallenges& challenges, int score, const std::string& hash)
    {
        ASSERT_EQ(challenges.submissions.size(), 1u) << "submitted once";
        const auto board = Await(challenges.submissions[0]);
        ASSERT_TRUE(board);
        bool ranked = false;
        for (const auto& row : *board)
            if (row.Id == _playerId) {
                ranked = true;
                EXPECT_EQ(row.TotalPoints, score);
            }
        EXPECT_TRUE(ranked) << "the player's row is on the leaderboard";
        const auto request = ReceivedOnce("updateRecord");
        EXPECT_EQ(Lobby::Server::test::ArgumentText(request.Root(), "hash"), hash);
    }

    // The run of one game from the spent ticket to the server's ranking; `playedScene`, when given,
    // keeps the scene for what the game checks after.
    template <class Scene, class Bot>
    void PlayRankedRun(const RankedRun<Scene, Bot>& run, Scene* playedScene = nullptr)
    {
        const auto [hash, periodKey] = SpendTicket(3);
        ASSERT_FALSE(hash.empty());
        _challenges.emplace(*_protocol, periodKey,
                            Lobby::Model::Generated::DateTime::FromUnixSeconds(std::time(nullptr) + 3600));
        // The ticket was spent in this run: the game's scene starts as after a restart.
        MinigameFirstLaunch::Reset();
        engine::Random::InitState(99);
        if (run.prepare) run.prepare();
        _launched = std::make_unique<LaunchedRunScene>(*_challenges, hash);
        Scene scene;
        if (run.launch) {
            scene = run.launch(*_launched);
        } else if constexpr (requires(engine::Transform* root) { Scene::Build(root); }) {
            scene = Scene::Build(_launched->root->GetTransform());
            ASSERT_EQ(scene.settingsError, "");
            _launched->Start();
        } else {
            FAIL() << "a scene without Build is launched by the game's own launch";
        }
        MinigameManager* manager = scene.manager;
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(manager->IsTimed()) << "the daily challenge gives the run its clock";
        auto state = [&] { return manager->MinigameState().Value(); };

        std::shared_ptr<Bot> bot;
        if (run.makeBot) bot = run.makeBot(scene);
        else if constexpr (std::is_default_constructible_v<Bot>) bot = std::make_shared<Bot>();
        ASSERT_TRUE(bot) << "a bot plays the run";
        _botSource = engine::Input::AddSource(bot);
        ASSERT_TRUE(wnx::test::RunUntil([&] { return state() == MinigameStates::Countdown; }, 10, "the countdown"));
        manager->GameCountDownClosed();
        ASSERT_TRUE(wnx::test::PumpUntil([&] { return state() == MinigameStates::Active; }));
        int frame = 0;
        for (; frame < run.maxFrames && state() != MinigameStates::PlayerDeath; ++frame) {
            if (run.steer) run.steer(scene, *bot, frame);
            engine::Engine::RunFrames(1, wnx::test::kFrameTime);
        }
        if (run.played) run.played(scene, *bot);
        if (run.decline) {
            run.decline(*manager);
        } else {
            ASSERT_EQ(state(), MinigameStates::PlayerDeath)
                << "after " << frame << " frames, score " << manager->Score().Value();
            manager->FinishGame();
        }
        ASSERT_EQ(state(), MinigameStates::Results);
        const int score = manager->Score().Value();
        EXPECT_GT(score, 0);
        ASSERT_EQ(_challenges->submitted.size(), 1u) << "submitted once";
        EXPECT_EQ(_challenges->submitted[0], score);
        ExpectRankedOnce(*_challenges, score, hash);
        if (playedScene) *playedScene = scene;
    }

    ServerChallenges& Challenges() { return *_challenges; }

    std::filesystem::path _dataDir;
    std::optional<ServerChallenges> _challenges;
    std::unique_ptr<LaunchedRunScene> _launched;
    engine::Input::SourceId _botSource{};
};

} // namespace Minigames::Framework::test
