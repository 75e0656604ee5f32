// Whole headless runs of RollJump played by the bot: against the local test server a played
// run reaches its results and the server ranks its score; an idle player loses every attempt;
// the same seed and the same scripted input replay the same states.

#include "tests/minigames/framework/MinigameServerKit.h"

#include "engine/input/InputScript.h"
#include "engine/physics/SceneRunner.h"
#include "tests/minigames/rolljump/RollJumpTestKit.h"
#include "tests/support/PlayShots.h"

#include <cstdlib>
#include <filesystem>

namespace RollJumpGame::test {
namespace {

using Minigames::Framework::IMinigameLaunchArgs;
using Minigames::Framework::MinigameLaunchArgs;
using Minigames::Framework::test::TestSettings;

// Plays until the run has scored at least `points`, then lets go: the idle ball loses the rest.
void PlayUntilDeath(RollJumpTest& t, RollJumpBot& bot, int points, int maxFrames)
{
    for (int frame = 0; frame < maxFrames && t.State() != MinigameStates::PlayerDeath; ++frame) {
        if (t.Run().CurScore() >= points) bot.idle = true;
        t.Step(1);
    }
}

TEST_F(RollJumpTest, AnIdlePlayerLosesEveryAttempt)
{
    BuildRollJump();
    StartPlay();
    ASSERT_TRUE(PlayUntil(MinigameStates::PlayerDeath, 60 * 60));
    EXPECT_EQ(manager->AttemptsLeft().Value(), 0);
    EXPECT_EQ(Run().CurScore(), 0);
    EXPECT_EQ(Count("rolljump_gameover"), 1);
}

// The bot's run as a player sees it at 2, 10 and 30 s of play: the bird, the balloons, the clouds
// and the backdrop fill the screen, not the sky's clear colour.
TEST_F(RollJumpTest, TheBotsRunFillsTheScreenAtTwoTenAndThirtySecondsOfPlay)
{
    auto backend = engine::RenderBackend::CreateOffscreen(540, 960);
    ASSERT_NE(backend, nullptr);
    BuildRollJump();
    auto bot = std::make_shared<RollJumpBot>();
    const auto source = engine::Input::AddSource(bot);
    StartPlay();
    // Once the bird has climbed, the bare sky is about 65% of the frame (the ground is out of view
    // and the clouds are all there is); the software drawing passed under 60% only because its
    // sky came out a step off the clear colour.
    wnx::test::ShootPlayAtTwoTenAndThirtySeconds(*backend, *manager, "rolljump-scene");
    engine::Input::RemoveSource(source);
}

TEST_F(RollJumpTest, TheBotScoresByLandingOnPlatforms)
{
    BuildRollJump();
    auto bot = std::make_shared<RollJumpBot>();
    engine::Input::AddSource(bot);
    StartPlay();
    PlayUntilDeath(*this, *bot, 20, 60 * 120);
    EXPECT_GE(Run().CurScore(), 20);
    EXPECT_GT(bot->movesSent, 0);
    ASSERT_EQ(State(), MinigameStates::PlayerDeath);
    FinishAndExpectTheScoreSent("RollJump");
}

// What a replay hashes beside every physics world: the ball, the camera and the score.
void HashRun(RollJumpTest& t, engine::StateHash& hash)
{
    hash.Add(t.Ball().GetTransform()->Position());
    hash.Add(t.Ball().Velocity());
    hash.Add(t.Camera().data.followRoot->Position());
    hash.Add(t.Run().CurScore());
    hash.Add(int(t.scene.generator->PlatformsCount()));
}

// The scene built, the countdown left to the harness, and a finger's script played.
void StartRun(RollJumpTest& t)
{
    t.BuildRollJump();
    engine::Input::PlayScript(Minigames::test::SwayingFinger{.every = 12, .moves = 40, .amplitude = 260.f}.Script());
}

TEST(RollJumpReplay, TheSameSeedAndInputGiveTheSameStates)
{
    const std::vector<int> frames{60, 240, 480};
    const auto first = Minigames::test::ReplayTwice<RollJumpTest>(77, frames, HashRun, StartRun);
    const auto other = Minigames::test::ReplayOnce<RollJumpTest>(78, frames, HashRun, StartRun);
    EXPECT_NE(first.back(), other.back()) << "another seed draws another column";
}

// ---- against the local test server

using RollJumpServerTest = Minigames::Framework::test::MinigameServerTest;

TEST_F(RollJumpServerTest, ABotRunReachesResultsAndTheServerRanksItsScore)
{
    PlayRankedRun(Minigames::Framework::test::RankedRun<RollJumpScene, RollJumpBot>{
        .prepare = [] { engine::Screen::SetResolution(ScreenWidth, ScreenHeight); },
        .steer =
            [](RollJumpScene& scene, RollJumpBot& bot, int) {
                if (scene.run->CurScore() >= 20) bot.idle = true;
            },
        .maxFrames = 60 * 120,
    });
}

// Leaving the scene disposes and destroys its container at once; the scene itself plays on behind
// the loading screen until the next one has loaded.
class RollJumpLeaveTest : public RollJumpTest, public ::testing::WithParamInterface<Minigames::Framework::test::LeaveFrom> {};

TEST_P(RollJumpLeaveTest, TheSceneRunsOnWithoutItsContainer)
{
    BuildRollJump();
    engine::Input::AddSource(std::make_shared<RollJumpBot>());
    StartPlay();
    ASSERT_TRUE(Minigames::Framework::test::PlayUntilScored(*manager, [this](double s) { Seconds(s); }));
    Minigames::Framework::test::LeaveAndRunOn(*manager, container, GetParam(), [this](double s) { Seconds(s); }, &challenges, *recorder);
}
INSTANTIATE_TEST_SUITE_P(LeaveFrom, RollJumpLeaveTest, ::testing::ValuesIn(Minigames::Framework::test::AllLeavePoints),
                         Minigames::Framework::test::LeaveCaseName);

} // namespace
} // namespace RollJumpGame::test
