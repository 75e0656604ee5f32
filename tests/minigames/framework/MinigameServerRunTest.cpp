// A whole run against the local test server: the ticket is spent there, the run plays through a
// death, a continue and a second death to its results, and its score goes to the server once,
// with the ticket's single-use hash, and lands on the leaderboard.

#include "tests/server/protocol/ProtocolTestSupport.h"

#include "engine/core/Application.h"
#include "tests/minigames/framework/MinigameTestKit.h"

#include <cstdlib>
#include <filesystem>

namespace Minigames::Framework::test {
namespace {

namespace Model = Lobby::Model::Generated;

// The lobby's challenges controller as far as this run needs it: the score goes to the server
// through the protocol and the reply (the new leaderboard) is kept.
class ServerChallenges : public IMinigameChallenges {
public:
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

// The server ranks the minigames it knows.
class ServerKnownGame : public ScriptedMinigame {
public:
    std::string MinigameName() const override { return std::string(MinigameManager::MinigameName_TrayGame); }
};

class MinigameServerRunTest : public Lobby::Server::test::ProtocolTest {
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

TEST_F(MinigameServerRunTest, TheScoreIsSubmittedOnceWithThePlayHashAndRanked)
{
    const auto [hash, periodKey] = SpendTicket(3);
    ASSERT_FALSE(hash.empty());
    Server().Control("POST", "reset", {});

    MinigameInstance::ResetFirstLaunch();
    Lobby::Server::ServerTimeController clock(DateTime::FromUnixSeconds(std::time(nullptr)));
    ServerChallenges challenges(*_protocol, periodKey, DateTime::FromUnixSeconds(std::time(nullptr) + 3600));
    auto analytics = std::make_shared<Analytics::AnalyticsAggregator>();
    auto recorder = std::make_shared<RecordingAnalytics>();
    analytics->WithAdapter(recorder);
    TestSettings settings;
    MinigameLaunchArgs args;
    args.SetMode(MinigameMode::Challenge);
    args.SetTicketHash(hash);

    auto* root = engine::GameObject::Create("SceneRoot");
    auto* container = root->AddComponent<MinigameCommons::DependancyContainer>();
    container->Bind<Analytics::AnalyticsAggregator>(analytics.get());
    container->Bind<IMinigameChallenges>(&challenges);
    container->Bind<IMinigamePlayerSettings>(&settings);
    container->Bind<Lobby::Server::ServerTimeController>(&clock);
    container->Bind<MinigameLaunchArgs>(&args);
    auto* game = engine::GameObject::Create("TrayGame")->AddComponent<ServerKnownGame>();
    game->GetTransform()->SetParent(root->GetTransform(), false);
    auto* managerObject = engine::GameObject::Create("MinigameManager");
    managerObject->GetTransform()->SetParent(root->GetTransform(), false);
    auto* manager = managerObject->AddComponent<MinigameManager>();
    container->Load();
    container->Appropriate(root);
    container->DependancyStart();

    auto play = [&](int points) {
        ASSERT_EQ(manager->MinigameState().Value(), MinigameStates::Countdown);
        manager->GameCountDownClosed();
        ASSERT_TRUE(wnx::test::PumpUntil([&] { return manager->MinigameState().Value() == MinigameStates::Active; }));
        game->Earn(points);
        for (int i = 0; i < 3; ++i) game->Fail();
        ASSERT_EQ(manager->MinigameState().Value(), MinigameStates::PlayerDeath);
    };
    play(40);
    manager->OnContinueTicketSuccess(true);
    play(25);
    manager->OnContinueTicketSuccess(false);
    manager->FinishGame();
    ASSERT_EQ(challenges.submissions.size(), 1u);
    const auto board = Await(challenges.submissions[0]);
    ASSERT_TRUE(board);
    bool ranked = false;
    for (const auto& row : *board)
        if (row.Id == _playerId) {
            ranked = true;
            EXPECT_EQ(row.TotalPoints, 65);
        }
    EXPECT_TRUE(ranked) << "the player's row is on the leaderboard";
    const auto request = ReceivedOnce("updateRecord");
    EXPECT_EQ(Lobby::Server::test::ArgumentText(request.Root(), "hash"), hash);
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return recorder->Find("minigame_finish") != nullptr; }));
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"minigame_start", "minigame_finish"}));
    container->Dispose();
}

} // namespace
} // namespace Minigames::Framework::test
