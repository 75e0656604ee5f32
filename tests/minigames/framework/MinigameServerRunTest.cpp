// A whole run against the local test server: the ticket is spent there, the run plays through a
// death, a continue and a second death to its results, and its score goes to the server once,
// with the ticket's single-use hash, and lands on the leaderboard.

#include "tests/minigames/framework/MinigameServerKit.h"
#include "tests/minigames/framework/MinigameTestKit.h"

namespace Minigames::Framework::test {
namespace {

namespace Model = Lobby::Model::Generated;

// The server ranks the minigames it knows.
class ServerKnownGame : public ScriptedMinigame {
public:
    std::string MinigameName() const override { return std::string(MinigameManager::MinigameName_TrayGame); }
};

class MinigameServerRunTest : public MinigameServerTest {};

TEST_F(MinigameServerRunTest, TheScoreIsSubmittedOnceWithThePlayHashAndRanked)
{
    const auto [hash, periodKey] = SpendTicket(3);
    ASSERT_FALSE(hash.empty());
    Server().Control("POST", "reset", {});

    MinigameFirstLaunch::Reset();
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
    ExpectRankedOnce(challenges, 65, hash);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return recorder->Find("minigame_finish") != nullptr; }));
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"minigame_start", "minigame_finish"}));
    container->Dispose();
}

} // namespace
} // namespace Minigames::Framework::test
