// A bot plays a Tray run against the local test server: the run is launched with the launch
// arguments of a spent ticket, plays until the bot's attempts are gone and the continue is
// declined, and its score reaches the server once, with the ticket's hash, and is ranked.

#include "tests/minigames/framework/MinigameServerKit.h"
#include "tests/minigames/tray/TrayTestKit.h"

namespace TrayGame::test {
namespace {

using TrayServerRunTest = FW::test::MinigameServerTest;

TEST_F(TrayServerRunTest, TheBotsScoreReachesTheServerOnceWithThePlayHash)
{
    std::string error;
    auto assets = LoadTrayAssets(&error);
    ASSERT_TRUE(assets) << error;
    TrayScene played;
    ASSERT_NO_FATAL_FAILURE(PlayRankedRun(
        FW::test::RankedRun<TrayScene, TrayBot>{
            .launch =
                [&](FW::test::LaunchedRunScene& launched) {
                    TrayScene scene = BuildTrayScene(*assets);
                    launched.Adopt(scene.container);
                    StartTrayScene(scene);
                    return scene;
                },
            .makeBot = [](TrayScene& scene) { return std::make_shared<TrayBot>(scene.manager); },
            // The bot plays until its attempts are gone, or for a minute and a half of play.
            .maxFrames = wnx::test::FramesIn(90.0),
            .played = [](TrayScene&, TrayBot& bot) { EXPECT_GT(bot.Taps(), 0); },
            .decline =
                [](FW::MinigameManager& manager) {
                    if (manager.MinigameState().Value() == MinigameStates::PlayerDeath) manager.OnContinueTicketSuccess(false);
                    else manager.FinishGame();
                },
        },
        &played));
    played.manager->FinishGame();
    EXPECT_EQ(Challenges().submitted.size(), 1u) << "a finished run submits no more";
}

} // namespace
} // namespace TrayGame::test
