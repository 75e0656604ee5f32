#pragma once
// A run against the local test server: the lobby's challenges as far as a run needs them (the
// score goes out through the protocol, its reply kept), and a fixture with a logged-in player,
// the server's score key and a data folder of its own, and the scene's container as the lobby
// launches a run.

#include "tests/server/protocol/ProtocolTestSupport.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "frame/DependancyContainer.h"
#include "minigames/framework/MinigameContract.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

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
          analytics(std::make_shared<Analytics::AnalyticsAggregator>())
    {
        args.SetMode(MinigameMode::Challenge);
        args.SetTicketHash(ticketHash);
        root = engine::GameObject::Create("SceneRoot");
        container = root->AddComponent<MinigameCommons::DependancyContainer>();
        container->Bind<Analytics::AnalyticsAggregator>(analytics.get());
        container->Bind<IMinigameChallenges>(&challenges);
        container->Bind<IMinigamePlayerSettings>(&settings);
        container->Bind<Lobby::Server::ServerTimeController>(&clock);
        container->Bind<MinigameLaunchArgs>(&args);
    }
    LaunchedRunScene(const LaunchedRunScene&) = delete;
    LaunchedRunScene& operator=(const LaunchedRunScene&) = delete;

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

    std::filesystem::path _dataDir;
};

} // namespace Minigames::Framework::test
