// Whole headless runs of TargetHit played by the bot: against the local test server a played run
// reaches its results and the server ranks its score; an idle player loses every attempt; the
// same seed and the same scripted input replay the same states.

#include "tests/minigames/framework/MinigameServerKit.h"

#include "engine/input/InputScript.h"
#include "engine/physics/SceneRunner.h"
#include "tests/minigames/targethit/TargetHitTestKit.h"
#include "tests/support/Looks.h"
#include "tests/support/PlayShots.h"

namespace TargetHit::test {
namespace {

using Minigames::Framework::MinigameLaunchArgs;
using Minigames::Framework::test::TestSettings;

TEST_F(TargetHitTest, AnIdlePlayerLosesEveryAttempt)
{
    BuildTargetHit();
    auto bot = std::make_shared<TargetHitBot>();
    bot->idle = true;
    engine::Input::AddSource(bot);
    StartPlay();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return State() == MinigameStates::PlayerDeath; }, 60 * 90, "the last attempt"));
    EXPECT_EQ(manager->AttemptsLeft().Value(), 0);
    EXPECT_EQ(Model().ActiveParts(), 0);
    EXPECT_TRUE(GameController::Shared().isGameOver);
    EXPECT_EQ(Count("throwhit_umbrella_umbrellaBreak"), 3);
}

TEST_F(TargetHitTest, TheBotCatchesKnivesWaveAfterWave)
{
    BuildTargetHit();
    auto bot = std::make_shared<TargetHitBot>();
    engine::Input::AddSource(bot);
    StartPlay();
    int flips = 0;
    bool flipping = false;
    for (int frame = 0; frame < 60 * 60 && manager->Score().Value() < 40; ++frame) {
        Step(1);
        if (scene.flipping->IsFlipping() && !flipping) ++flips;
        flipping = scene.flipping->IsFlipping();
    }
    EXPECT_GE(manager->Score().Value(), 40);
    EXPECT_GT(bot->movesSent, 0);
    EXPECT_GE(flips, 2);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3) << "the bot misses nothing";
    bot->idle = true;
    ASSERT_TRUE(wnx::test::RunUntil([&] { return State() == MinigameStates::PlayerDeath; }, 60 * 90, "the idle end"));
    FinishAndExpectTheScoreSent("TargetHit");
}

// Every kind of object the scene builds for play draws in colours of its own: the knives, the
// effects, the goose, the umbrella's rings, the chef, the yard and every spectator.
TEST_F(TargetHitTest, EveryKindTheSceneBuildsDrawsInItsOwnColours)
{
    BuildTargetHit();
    engine::Transform* world = scene.archerTarget->Parent();
    ASSERT_NE(world, nullptr);
    const engine::Transform* templates = world->Find("Templates");
    ASSERT_NE(templates, nullptr);
    std::vector<const engine::GameObject*> kinds;
    for (const char* name : {"Knife", "Cleaver", "FailVFX", "DestroyThrowedVFX", "ScoreVFX", "DoubleScoreVFX", "MultiplyModeVFX", "PerfectVFX"}) {
        const engine::Transform* kind = templates->Find(name);
        ASSERT_NE(kind, nullptr) << name;
        kinds.push_back(kind->GetGameObject());
    }
    kinds.push_back(scene.goose->GetGameObject());
    kinds.push_back(scene.flipping->GetGameObject());
    kinds.push_back(scene.chef->GetGameObject());
    kinds.push_back(world->Find("Yard")->GetGameObject());
    for (const auto& stand : scene.crowd->data.audienceControllers)
        for (const auto& spectator : stand->data.audienceMembers) kinds.push_back(spectator->GetGameObject());
    wnx::test::ExpectOwnColours(kinds);
    // Each ring in the colour its settings give it.
    ASSERT_EQ(scene.generator->TubeVisuals().size(), 3u);
    for (const auto& ring : scene.generator->TubeVisuals()) {
        const engine::Material* material = ring->GetComponent<engine::MeshRenderer>()->SharedMaterial();
        ASSERT_NE(material, nullptr);
        EXPECT_NE(material->GetColorValue(), engine::Color::White()) << ring->Name();
    }
}

// The bot's run as a player sees it at 2, 10 and 30 s of play: the yard, the goose under its
// umbrella, the chef and the knives fill the screen, not the clear colour.
TEST_F(TargetHitTest, TheBotsRunFillsTheScreenAtTwoTenAndThirtySecondsOfPlay)
{
    auto backend = engine::RenderBackend::CreateOffscreen(540, 960);
    ASSERT_NE(backend, nullptr);
    BuildTargetHit();
    engine::Input::AddSource(std::make_shared<TargetHitBot>());
    StartPlay();
    wnx::test::ShootPlayAtTwoTenAndThirtySeconds(*backend, *manager, "targethit-scene");
}

// What a replay hashes beside every physics world: the goose, the umbrella, the score and the parts.
void HashRun(TargetHitTest& t, engine::StateHash& hash)
{
    hash.Add(t.scene.archerTarget->Position());
    hash.Add(t.Model().Target()->GetTransform()->Rotation());
    hash.Add(t.manager->Score().Value());
    hash.Add(t.Model().ActiveParts());
    hash.Add(int(t.Throws().ThrowedList().size()));
}

// The scene built, the countdown left to the harness, and a finger's script played.
void StartRun(TargetHitTest& t)
{
    t.BuildTargetHit();
    engine::Input::PlayScript(Minigames::test::SwayingFinger{}.Script());
}

TEST(TargetHitReplay, TheSameSeedAndInputGiveTheSameStates)
{
    const std::vector<int> frames{60, 300, 600};
    const auto first = Minigames::test::ReplayTwice<TargetHitTest>(77, frames, HashRun, StartRun);
    const auto other = Minigames::test::ReplayOnce<TargetHitTest>(78, frames, HashRun, StartRun);
    EXPECT_NE(first.back(), other.back()) << "another seed throws other knives";
}

// ---- against the local test server

using TargetHitServerTest = Minigames::Framework::test::MinigameServerTest;

TEST_F(TargetHitServerTest, ABotRunReachesResultsAndTheServerRanksItsScore)
{
    PlayRankedRun(Minigames::Framework::test::RankedRun<TargetHitScene, TargetHitBot>{
        .prepare = [] { engine::Screen::SetResolution(ScreenWidth, ScreenHeight); },
        .steer =
            [](TargetHitScene& scene, TargetHitBot& bot, int) {
                if (scene.manager->Score().Value() >= 20) bot.idle = true;
            },
        .maxFrames = 60 * 150,
    });
}

// Leaving the scene disposes and destroys its container at once; the scene itself plays on behind
// the loading screen until the next one has loaded.
class TargetHitLeaveTest : public TargetHitTest, public ::testing::WithParamInterface<Minigames::Framework::test::LeaveFrom> {};

TEST_P(TargetHitLeaveTest, TheSceneRunsOnWithoutItsContainer)
{
    BuildTargetHit();
    engine::Input::AddSource(std::make_shared<TargetHitBot>());
    StartPlay();
    ASSERT_TRUE(Minigames::Framework::test::PlayUntilScored(*manager, [this](double s) { Seconds(s); }));
    Minigames::Framework::test::LeaveAndRunOn(*manager, container, GetParam(), [this](double s) { Seconds(s); }, &challenges, *recorder);
}
INSTANTIATE_TEST_SUITE_P(LeaveFrom, TargetHitLeaveTest, ::testing::ValuesIn(Minigames::Framework::test::AllLeavePoints),
                         Minigames::Framework::test::LeaveCaseName);

} // namespace
} // namespace TargetHit::test
