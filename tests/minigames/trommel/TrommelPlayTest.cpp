// Whole headless runs of Trommel: against the local test server the bot's run reaches its results
// and the server ranks its score; an idle player loses every attempt to the red stones; the same
// seed and the same scripted input replay the same states.

#include "tests/minigames/framework/MinigameServerKit.h"

#include "engine/input/InputScript.h"
#include "engine/physics/SceneRunner.h"
#include "tests/minigames/trommel/TrommelTestKit.h"
#include "tests/support/PlayShots.h"
#include "tests/support/RunUntil.h"

namespace TrommelGame::test {
namespace {

TEST_F(TrommelTest, AnIdlePlayerLosesEveryAttemptToTheRedStones)
{
    BuildTrommel();
    StartPlay();
    ASSERT_TRUE(PlayUntil(MinigameStates::PlayerDeath, 60 * 90));
    EXPECT_EQ(Attempts(), 0);
    EXPECT_GE(manager->GetGameDataParam("REDSTONECOUNT"), 3);
    const auto* fail = recorder->Find(GameManager::ChunkFailEvent);
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->Param("life_count"), "2") << "three attempts less one, sent as a real number";
}

TEST_F(TrommelTest, TheBotBreaksStonesAndScores)
{
    BuildTrommel();
    AddBot();
    StartPlay();
    for (int frame = 0; frame < 60 * 60 && State() == MinigameStates::Active; ++frame) Step(1);
    EXPECT_GT(bot->movesSent, 0);
    EXPECT_GE(manager->Score().Value(), 10);
    EXPECT_GT(manager->GetGameDataParam("STONECOUNT"), manager->Score().Value() / 2);
}

// The bot's run as a player sees it at 2, 10 and 30 s of play: the drum, its back wall, the nozzle
// and the stones fill the screen, not the clear colour.
TEST_F(TrommelTest, TheBotsRunFillsTheScreenAtTwoTenAndThirtySecondsOfPlay)
{
    auto backend = engine::RenderBackend::CreateOffscreen(540, 960);
    ASSERT_NE(backend, nullptr);
    BuildTrommel();
    AddBot();
    StartPlay();
    wnx::test::ShootPlayAtTwoTenAndThirtySeconds(*backend, *manager, "trommel-scene");
}

// What a replay hashes beside every physics world: the aim, the jet's reach, the score and the tokens.
void HashRun(TrommelTest& t, engine::StateHash& hash)
{
    hash.Add(NozzleBase::GetPosPercent());
    if (JetParticleBased* jet = t.Jet()) hash.Add(jet->TailCutPosZ());
    hash.Add(t.manager->Score().Value());
    hash.Add(t.Game()->ProgressLevelTokens.Value());
    hash.Add(int(StoneBase::All().size()));
}

// The scene built, the countdown left to the harness, and a finger's script played.
void StartRun(TrommelTest& t)
{
    t.BuildTrommel();
    engine::Input::PlayScript(
        Minigames::test::SwayingFinger{.down = 24, .first = 30, .every = 10, .amplitude = 40.f, .spread = 9, .y = 700.f}
            .Script());
}

TEST(TrommelReplay, TheSameSeedAndInputGiveTheSameStates)
{
    const std::vector<int> frames{120, 360, 720};
    const auto first = Minigames::test::ReplayTwice<TrommelTest>(77, frames, HashRun, StartRun);
    const auto other = Minigames::test::ReplayOnce<TrommelTest>(78, frames, HashRun, StartRun);
    EXPECT_NE(first.back(), other.back()) << "another seed throws other stones";
}

// ---- against the local test server

using TrommelServerTest = FW::test::MinigameServerTest;

TEST_F(TrommelServerTest, ABotRunReachesResultsAndTheServerRanksItsScore)
{
    PlayRankedRun(FW::test::RankedRun<TrommelScene, TrommelBot>{
        .prepare =
            [] {
                engine::Screen::SetResolution(ScreenWidth, ScreenHeight);
                engine::Screen::SetDpi(ScreenDpi);
            },
        .makeBot = [](TrommelScene& scene) { return std::make_shared<TrommelBot>(scene.manager, scene.joystick); },
        // The bot plays a minute, then lets go: the red stones take the rest of its attempts.
        .steer =
            [](TrommelScene&, TrommelBot& bot, int frame) {
                if (frame == 60 * 60) bot.idle = true;
            },
        .maxFrames = 60 * 150,
        .played = [](TrommelScene&, TrommelBot& bot) { EXPECT_GT(bot.movesSent, 0); },
        .decline =
            [](FW::MinigameManager& manager) {
                ASSERT_EQ(manager.MinigameState().Value(), MinigameStates::PlayerDeath);
                manager.OnContinueTicketSuccess(false);
            },
    });
}

// Leaving the scene disposes and destroys its container at once; the scene itself plays on behind
// the loading screen until the next one has loaded.
class TrommelLeaveTest : public TrommelTest, public ::testing::WithParamInterface<Minigames::Framework::test::LeaveFrom> {};

TEST_P(TrommelLeaveTest, TheSceneRunsOnWithoutItsContainer)
{
    BuildTrommel();
    AddBot();
    StartPlay();
    ASSERT_TRUE(Minigames::Framework::test::PlayUntilScored(*manager, [this](double s) { Seconds(s); }));
    Minigames::Framework::test::LeaveAndRunOn(*manager, container, GetParam(), [this](double s) { Seconds(s); }, &challenges, *recorder,
                                              [] { return StoneBase::All().size(); });
}
INSTANTIATE_TEST_SUITE_P(LeaveFrom, TrommelLeaveTest, ::testing::ValuesIn(Minigames::Framework::test::AllLeavePoints),
                         Minigames::Framework::test::LeaveCaseName);

} // namespace
} // namespace TrommelGame::test
