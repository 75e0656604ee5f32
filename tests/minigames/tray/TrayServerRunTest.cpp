// A bot plays a Tray run against the local test server: the run is launched with the launch
// arguments of a spent ticket, plays until the bot's attempts are gone and the continue is
// declined, and its score reaches the server once, with the ticket's hash, and is ranked.

#include "tests/minigames/framework/MinigameServerKit.h"
#include "tests/minigames/tray/TrayTestKit.h"

namespace TrayGame::test {
namespace {

namespace Model = Lobby::Model::Generated;
using Model::DateTime;

class TrayServerRunTest : public FW::test::MinigameServerTest {
protected:
    void TearDown() override
    {
        if (_source) engine::Input::RemoveSource(_source);
        if (_scene.container) _scene.container->Dispose();
        MinigameServerTest::TearDown();
    }

    TrayScene _scene;
    engine::Input::SourceId _source{};
};

TEST_F(TrayServerRunTest, TheBotsScoreReachesTheServerOnceWithThePlayHash)
{
    const auto [hash, periodKey] = SpendTicket(3);
    ASSERT_FALSE(hash.empty());
    FW::MinigameManager::ResetFirstLaunch();
    Lobby::Server::ServerTimeController clock(DateTime::FromUnixSeconds(std::time(nullptr)));
    FW::test::ServerChallenges challenges(*_protocol, periodKey, DateTime::FromUnixSeconds(std::time(nullptr) + 3600));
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
    ASSERT_EQ(challenges.submitted.size(), 1u) << "submitted once";
    EXPECT_EQ(challenges.submitted[0], score);
    ExpectRankedOnce(challenges, score, hash);
}

} // namespace
} // namespace TrayGame::test
