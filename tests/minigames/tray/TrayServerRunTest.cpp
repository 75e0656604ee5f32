// A bot plays a Tray run against the local test server: the run is launched with the launch
// arguments of a spent ticket, plays until the bot's attempts are gone and the continue is
// declined, and its score reaches the server once, with the ticket's hash, and is ranked.

#include "tests/server/protocol/ProtocolTestSupport.h"

#include "engine/core/Application.h"
#include "tests/minigames/tray/TrayTestKit.h"

#include <cstdlib>
#include <filesystem>

namespace TrayGame::test {
namespace {

namespace Model = Lobby::Model::Generated;
using Model::DateTime;

// The lobby's challenges as far as a run needs them: the score goes out through the protocol.
class ServerChallenges : public FW::IMinigameChallenges {
public:
    ServerChallenges(Lobby::Server::ServerProtocol& protocol, std::string periodKey, DateTime end)
        : _protocol(protocol), _periodKey(std::move(periodKey)), _end(end)
    {
    }
    std::optional<DateTime> EndTime(std::string_view type) const override
    {
        return type == Daily ? std::optional<DateTime>(_end) : std::nullopt;
    }
    std::optional<FW::ChallengeUserRecord> CurrentUserRecord(std::string_view) const override { return std::nullopt; }
    int GetLocalScore(const std::string&) const override { return 0; }
    void SubmitLocalScore(const std::string&, int) override {}
    void SubmitScore(const FW::IMinigameLaunchArgs& args, const std::string& name, int points) override
    {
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
    std::vector<engine::Task<std::optional<std::vector<Model::LeaderboardUser>>>> submissions;

private:
    Lobby::Server::ServerProtocol& _protocol;
    std::string _periodKey;
    DateTime _end;
};

class TrayServerRunTest : public Lobby::Server::test::ProtocolTest {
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
        if (_source) engine::Input::RemoveSource(_source);
        if (_scene.container) _scene.container->Dispose();
        ::unsetenv("WNX_SCORE_KEY");
        ::unsetenv("WNX_BUILD_SETTINGS");
        ProtocolTest::TearDown();
        std::error_code ec;
        if (!_dataDir.empty()) std::filesystem::remove_all(_dataDir, ec);
    }

    std::filesystem::path _dataDir;
    TrayScene _scene;
    engine::Input::SourceId _source{};
};

TEST_F(TrayServerRunTest, TheBotsScoreReachesTheServerOnceWithThePlayHash)
{
    const auto [hash, periodKey] = SpendTicket(3);
    ASSERT_FALSE(hash.empty());
    FW::MinigameManager::ResetFirstLaunch();
    Lobby::Server::ServerTimeController clock(DateTime::FromUnixSeconds(std::time(nullptr)));
    ServerChallenges challenges(*_protocol, periodKey, DateTime::FromUnixSeconds(std::time(nullptr) + 3600));
    auto analytics = std::make_shared<Analytics::AnalyticsAggregator>();
    FW::test::TestSettings settings;
    FW::MinigameLaunchArgs args;
    args.SetMode(FW::MinigameMode::Challenge);
    args.SetTicketHash(hash);

    std::string error;
    auto assets = LoadTrayAssets(&error);
    ASSERT_TRUE(assets) << error;
    _scene = BuildTrayScene(*assets);
    _scene.container->Bind<Analytics::AnalyticsAggregator>(analytics.get());
    _scene.container->Bind<FW::IMinigameChallenges>(&challenges);
    _scene.container->Bind<FW::IMinigamePlayerSettings>(&settings);
    _scene.container->Bind<Lobby::Server::ServerTimeController>(&clock);
    _scene.container->Bind<FW::MinigameLaunchArgs>(&args);
    StartTrayScene(_scene);
    GameManager* manager = _scene.manager;
    ASSERT_TRUE(manager->IsTimed()) << "the daily challenge gives the run its clock";
    ASSERT_EQ(manager->MinigameState().Value(), MinigameStates::Countdown);
    manager->GameCountDownClosed();
    auto bot = std::make_shared<TrayBot>(manager);
    _source = engine::Input::AddSource(bot);

    // The bot plays until its attempts are gone, or for a minute and a half of play.
    const auto over = [&] { return manager->MinigameState().Value() == MinigameStates::PlayerDeath; };
    for (int frame = 0; frame < wnx::test::FramesIn(90.0) && !over(); ++frame) engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    EXPECT_GT(bot->Taps(), 0);
    if (over()) manager->OnContinueTicketSuccess(false);
    else manager->FinishGame();
    ASSERT_EQ(manager->MinigameState().Value(), MinigameStates::Results);
    const int score = manager->Score().Value();
    EXPECT_GT(score, 0);
    manager->FinishGame();
    ASSERT_EQ(challenges.submissions.size(), 1u) << "submitted once";
    EXPECT_EQ(challenges.submitted[0], score);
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

} // namespace
} // namespace TrayGame::test
