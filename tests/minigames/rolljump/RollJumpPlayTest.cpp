// Whole headless runs of RollJump played by the bot: against the local test server a played
// run reaches its results and the server ranks its score; an idle player loses every attempt;
// the same seed and the same scripted input replay the same states.

#include "tests/server/protocol/ProtocolTestSupport.h"

#include "engine/core/Application.h"
#include "engine/input/InputScript.h"
#include "engine/physics/SceneRunner.h"
#include "tests/minigames/rolljump/RollJumpTestKit.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace RollJumpGame::test {
namespace {

namespace Model = Lobby::Model::Generated;
using Lobby::Model::Generated::DateTime;
using Minigames::Framework::IMinigameLaunchArgs;
using Minigames::Framework::MinigameLaunchArgs;
using Minigames::Framework::test::TestSettings;

// Plays until the run has scored at least `points`, then lets go: the idle ball loses the rest.
void PlayUntilDeath(RollJumpTest& t, RollJumpBot& bot, int points, int maxFrames)
{
    for (int frame = 0; frame < maxFrames && t.State() != MinigameStates::PlayerDeath; ++frame) {
        if (t.Run().curScore >= points) bot.idle = true;
        t.Step(1);
    }
}

TEST_F(RollJumpTest, AnIdlePlayerLosesEveryAttempt)
{
    BuildRollJump();
    StartPlay();
    int frames = 0;
    while (State() != MinigameStates::PlayerDeath && frames < 60 * 60) {
        Step(1);
        ++frames;
    }
    ASSERT_EQ(State(), MinigameStates::PlayerDeath) << "after " << frames << " frames";
    EXPECT_EQ(manager->AttemptsLeft().Value(), 0);
    EXPECT_EQ(Run().curScore, 0);
    EXPECT_EQ(Count("rolljump_gameover"), 1);
}

TEST_F(RollJumpTest, TheBotScoresByLandingOnPlatforms)
{
    BuildRollJump();
    auto bot = std::make_shared<RollJumpBot>();
    engine::Input::AddSource(bot);
    StartPlay();
    PlayUntilDeath(*this, *bot, 20, 60 * 120);
    EXPECT_GE(Run().curScore, 20);
    EXPECT_GT(bot->movesSent, 0);
    ASSERT_EQ(State(), MinigameStates::PlayerDeath);
    manager->FinishGame();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return State() == MinigameStates::Results; }, 10, "results"));
    ASSERT_EQ(challenges.submitted.size(), 1u);
    EXPECT_EQ(challenges.submitted[0].minigameName, "RollJump");
    EXPECT_EQ(challenges.submitted[0].points, manager->Score().Value());
}

// One run's hashes: every physics world plus the ball, the camera and the score.
std::vector<std::uint64_t> Replay(std::uint32_t seed, const std::vector<int>& at)
{
    struct ReplayRun : RollJumpTest {
        void TestBody() override {}
    } t;
    t.seed = seed;
    t.SetUp();
    t.BuildRollJump();
    engine::InputScriptBuilder input;
    input.At(3).TouchDown(1, {540.f, 600.f});
    for (int i = 0; i < 40; ++i) input.At(10 + i * 12).TouchMove(1, {540.f + 260.f * float((i * 7) % 5 - 2), 600.f});
    engine::Input::PlayScript(input.Build());
    std::vector<std::uint64_t> hashes;
    int frame = 0;
    for (int next : at) {
        for (; frame < next; ++frame) {
            if (frame == 2) t.manager->GameCountDownClosed();
            t.Step(1);
        }
        engine::StateHash hash;
        engine::SceneRunner::HashWorlds(hash);
        hash.Add(t.Ball().GetTransform()->Position());
        hash.Add(t.Ball().Velocity());
        hash.Add(t.Camera().followRoot->Position());
        hash.Add(t.Run().curScore);
        hash.Add(int(t.scene.generator->platformsCount));
        hashes.push_back(hash.Value());
    }
    t.TearDown();
    return hashes;
}

TEST(RollJumpReplay, TheSameSeedAndInputGiveTheSameStates)
{
    const std::vector<int> frames{60, 240, 480};
    const auto first = Replay(77, frames);
    const auto second = Replay(77, frames);
    EXPECT_EQ(first, second);
    const auto other = Replay(78, frames);
    EXPECT_NE(first.back(), other.back()) << "another seed draws another column";
}

// ---- against the local test server

// The challenges as the lobby's controller will give them: the score goes to the server.
class ServerChallenges : public Minigames::Framework::IMinigameChallenges {
public:
    ServerChallenges(Lobby::Server::ServerProtocol& protocol, std::string periodKey, DateTime end)
        : _protocol(protocol), _periodKey(std::move(periodKey)), _end(end)
    {
    }
    std::optional<DateTime> EndTime(std::string_view type) const override
    {
        return type == Daily ? std::optional<DateTime>(_end) : std::nullopt;
    }
    std::optional<Minigames::Framework::ChallengeUserRecord> CurrentUserRecord(std::string_view) const override
    {
        return std::nullopt;
    }
    int GetLocalScore(const std::string&) const override { return 0; }
    void SubmitLocalScore(const std::string&, int) override {}
    void SubmitScore(const IMinigameLaunchArgs& args, const std::string& name, int points) override
    {
        Model::Sector sector;
        sector.Type = Model::SectorTypes::Current;
        sector.Label = "current-user";
        sector.Up = 25;
        sector.Down = 25;
        sector.ValueType = Model::ValueTypes::Position;
        submissions.push_back(_protocol.UpdateScore(name, Model::DateTime::FromUnixSeconds(std::time(nullptr)), points,
                                                    "single", _periodKey, std::vector<Model::Sector>{sector},
                                                    args.TicketHash().value_or(std::string()), std::nullopt));
    }

    std::vector<engine::Task<std::optional<std::vector<Model::LeaderboardUser>>>> submissions;

private:
    Lobby::Server::ServerProtocol& _protocol;
    std::string _periodKey;
    DateTime _end;
};

class RollJumpServerTest : public Lobby::Server::test::ProtocolTest {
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
        ::unsetenv("WNX_SCORE_KEY");
        ::unsetenv("WNX_BUILD_SETTINGS");
        ProtocolTest::TearDown();
        std::error_code ec;
        if (!_dataDir.empty()) std::filesystem::remove_all(_dataDir, ec);
    }

    std::filesystem::path _dataDir;
};

TEST_F(RollJumpServerTest, ABotRunReachesResultsAndTheServerRanksItsScore)
{
    const auto [hash, periodKey] = SpendTicket(3);
    ASSERT_FALSE(hash.empty());
    ServerChallenges challenges(*_protocol, periodKey, DateTime::FromUnixSeconds(std::time(nullptr) + 3600));

    // The run as the lobby will launch it: the launch arguments in the scene's container.
    Minigames::Framework::MinigameInstance::ResetFirstLaunch();
    engine::Screen::SetResolution(ScreenWidth, ScreenHeight);
    engine::Random::InitState(99);
    Lobby::Server::ServerTimeController clock(DateTime::FromUnixSeconds(std::time(nullptr)));
    auto analytics = std::make_shared<Analytics::AnalyticsAggregator>();
    TestSettings settings;
    MinigameLaunchArgs args;
    args.SetMode(Minigames::Framework::MinigameMode::Challenge);
    args.SetTicketHash(hash);
    auto* root = engine::GameObject::Create("SceneRoot");
    auto* container = root->AddComponent<MinigameCommons::DependancyContainer>();
    container->Bind<Analytics::AnalyticsAggregator>(analytics.get());
    container->Bind<Minigames::Framework::IMinigameChallenges>(&challenges);
    container->Bind<Minigames::Framework::IMinigamePlayerSettings>(&settings);
    container->Bind<Lobby::Server::ServerTimeController>(&clock);
    container->Bind<MinigameLaunchArgs>(&args);
    RollJumpScene scene = RollJumpScene::Build(root->GetTransform());
    ASSERT_EQ(scene.settingsError, "");
    container->Load();
    container->Appropriate(root);
    container->DependancyStart();
    auto* manager = scene.manager;
    auto state = [&] { return manager->MinigameState().Value(); };
    auto frame = [] { engine::Engine::RunFrames(1, 1.f / 60.f); };

    auto bot = std::make_shared<RollJumpBot>();
    engine::Input::AddSource(bot);
    frame();
    frame();
    ASSERT_EQ(state(), MinigameStates::Countdown);
    manager->GameCountDownClosed();
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return state() == MinigameStates::Active; }));
    for (int i = 0; i < 60 * 120 && state() != MinigameStates::PlayerDeath; ++i) {
        if (scene.run->curScore >= 20) bot->idle = true;
        frame();
    }
    ASSERT_EQ(state(), MinigameStates::PlayerDeath);
    const int score = manager->Score().Value();
    EXPECT_GT(score, 0);
    // The continue is declined.
    manager->FinishGame();
    ASSERT_EQ(state(), MinigameStates::Results);
    ASSERT_EQ(challenges.submissions.size(), 1u);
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
    container->Dispose();
}

} // namespace
} // namespace RollJumpGame::test
