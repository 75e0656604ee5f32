// Whole headless runs of DunkMaster played by the bot: against the local test server a played run
// reaches its results and the server ranks its score; a player who only runs onto the springboard
// loses every attempt, one who never jumps none; the same seed and the same scripted input replay
// the same states.

#include "tests/minigames/framework/MinigameServerKit.h"

#include "engine/input/InputScript.h"
#include "engine/physics/SceneRunner.h"
#include "tests/minigames/dunkmaster/DunkMasterTestKit.h"
#include "tests/support/Looks.h"
#include "tests/support/PlayShots.h"

namespace DunkMaster::test {
namespace {

TEST_F(DunkMasterTest, TheBotScoresBasketsUntilItLetsGo)
{
    BuildDunkMaster();
    auto bot = std::make_shared<DunkMasterBot>(scene);
    engine::Input::AddSource(bot);
    StartPlay();
    for (int frame = 0; frame < 60 * 120 && State() != MinigameStates::PlayerDeath; ++frame) {
        if (Game().CurScore() >= 60) bot->aimless = true;
        Step(1);
    }
    EXPECT_GE(Game().CurScore(), 60);
    EXPECT_GT(bot->movesSent, 0);
    EXPECT_GT(Count("dunkmaster_score_swoosh") + Count("dunkmaster_score_normal"), 0);
    ASSERT_EQ(State(), MinigameStates::PlayerDeath);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 0);
    FinishAndExpectTheScoreSent("DunkMaster");
}

// Every kind of object the scene builds for play draws in colours of its own: the court and its
// boards, the hoop with its ring, net, target and clock screen, the springboards, the ball
// character, the loose balls, the cannons and every spectator.
TEST_F(DunkMasterTest, EveryKindTheSceneBuildsDrawsInItsOwnColours)
{
    BuildDunkMaster();
    engine::Transform* root = Player().GetTransform()->Parent();
    std::vector<const engine::GameObject*> kinds;
    for (const char* name : {"Court", "Hoop", "Player"}) kinds.push_back(root->Find(name)->GetGameObject());
    for (int i = 0; i < 4; ++i)
        for (const std::string name : {"Springboard", "LooseBall", "Cannon"})
            kinds.push_back(root->Find(name + std::to_string(i))->GetGameObject());
    for (const auto& stand : scene.crowd->data.audienceControllers)
        for (const auto& spectator : stand->data.audienceMembers) kinds.push_back(spectator->GetGameObject());
    wnx::test::ExpectOwnColours(kinds);
}

// The bot's run as a player sees it at 2, 10 and 30 s of play: the court, the hoop and the
// character fill the screen, not the clear colour.
TEST_F(DunkMasterTest, TheBotsRunFillsTheScreenAtTwoTenAndThirtySecondsOfPlay)
{
    auto backend = engine::RenderBackend::CreateOffscreen(540, 960);
    ASSERT_NE(backend, nullptr);
    BuildDunkMaster();
    engine::Input::AddSource(std::make_shared<DunkMasterBot>(scene));
    StartPlay();
    wnx::test::ShootPlayAtTwoTenAndThirtySeconds(*backend, *manager, "dunkmaster-scene");
}

// A person's drag, as a scripted finger: pressed below the middle of the screen and pushed up
// (away from the viewer, toward the hoop) it runs the character onto the springboard in front of
// the hoop, whose throw carries it down through the ring; the finger lifts once it has scored.
// Held on instead, it runs on past the hoop into the far wall: the wall stops the throw, so the
// character stays on the court and the camera keeps it and the hoop in view. So from every camera
// placement the scene can draw: each looks along the court, so that up the screen is toward the
// hoop.
class DunkMasterPersonTest : public DunkMasterTest, public ::testing::WithParamInterface<int> {};

TEST_P(DunkMasterPersonTest, APersonsDragRunsOntoTheSpringboardAndDunks)
{
    BuildDunkMaster();
    ASSERT_EQ(scene.placement->data.cameraPositions.size(), 3u);
    const auto placement = scene.placement->data.cameraPositions[std::size_t(GetParam())];
    scene.placement->data.cameraPositions = {placement};
    scene.placement->Place();
    StartPlay();
    const auto drag = [](bool liftAfterTheBasket) {
        engine::InputScriptBuilder input;
        input.At(2).TouchDown(1, {540.f, 700.f});
        for (int i = 1; i <= 20; ++i) input.At(2 + i).TouchMove(1, {540.f, 700.f + 10.f * float(i)});
        if (liftAfterTheBasket) input.At(100).TouchUp(1, {540.f, 900.f});
        return input.Build();
    };
    engine::Input::PlayScript(drag(true));
    bool jumped = false, counted = false;
    for (int frame = 0; frame < 100 && manager->Score().Value() == 0; ++frame) {
        Step(1);
        jumped = jumped || Player().IsJumping();
        counted = counted || Game().CurSessionTime() < Game().data.settings.sessionTime;
    }
    EXPECT_TRUE(jumped) << "the springboard threw it";
    EXPECT_TRUE(counted) << "the jump started the shot clock";
    EXPECT_GT(manager->Score().Value(), 0) << "the throw went down through the ring";
    EXPECT_NEAR(Game().CurSessionTime(), Game().data.settings.sessionTime, 0.02f) << "the basket reset the clock";
    Seconds(2.0);
    EXPECT_FALSE(Player().IsJumping());
    EXPECT_LT(glm::length(Body().Velocity()), 0.5f) << "the lifted finger stops it";

    // The same drag held for ten seconds: across the court, over the far springboard's throw and
    // against the far wall, but never out of the court.
    engine::Input::PlayScript(drag(false));
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    for (int frame = 0; frame < 600; ++frame) {
        Step(1);
        const glm::vec3 at = Player().GetTransform()->Position();
        // Inside the walls' middles (the court's half width is 15, a wall 1 thick).
        ASSERT_LT(std::abs(at.x), 15.5f) << "frame " << frame;
        ASSERT_LT(std::abs(at.z), 15.5f) << "frame " << frame;
        ASSERT_GT(at.y, 0.f) << "frame " << frame;
    }
    const glm::vec3 hoop = camera->WorldToViewportPoint(scene.rim->Position());
    EXPECT_TRUE(hoop.x > 0.f && hoop.x < 1.f && hoop.y > 0.f && hoop.y < 1.f && hoop.z > 0.f) << "the hoop stays in view";
}

INSTANTIATE_TEST_SUITE_P(CameraPlacements, DunkMasterPersonTest, ::testing::Values(0, 1, 2));

TEST_F(DunkMasterTest, AnAimlessPlayerLosesEveryAttempt)
{
    BuildDunkMaster();
    auto bot = std::make_shared<DunkMasterBot>(scene);
    bot->aimless = true;
    engine::Input::AddSource(bot);
    StartPlay();
    ASSERT_TRUE(PlayUntil(MinigameStates::PlayerDeath, 60 * 90));
    EXPECT_EQ(manager->AttemptsLeft().Value(), 0);
    EXPECT_EQ(manager->Score().Value(), 0);
    EXPECT_GE(bot->jumpsSeen, 3);
    EXPECT_TRUE(Game().IsGameEnded());
}

TEST_F(DunkMasterTest, APlayerWhoNeverJumpsKeepsTheClockIdle)
{
    BuildDunkMaster();
    auto bot = std::make_shared<DunkMasterBot>(scene);
    bot->idle = true;
    engine::Input::AddSource(bot);
    StartPlay();
    Seconds(20.0);
    EXPECT_EQ(State(), MinigameStates::Active);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3);
    EXPECT_FLOAT_EQ(Game().CurSessionTime(), Game().data.settings.sessionTime);
}

// What a replay hashes beside every physics world: the character, the camera, the hoop and the score.
void HashRun(DunkMasterTest& t, engine::StateHash& hash)
{
    hash.Add(t.Player().GetTransform()->Position());
    hash.Add(t.Body().Velocity());
    hash.Add(t.scene.camera->GetTransform()->Position());
    hash.Add(t.Player().DirectionAngle());
    hash.Add(t.Game().CurSessionTime());
    hash.Add(t.Game().CurScore());
}

// The scene built, the countdown left to the harness, and a finger's script played.
void StartRun(DunkMasterTest& t)
{
    t.BuildDunkMaster();
    engine::InputScriptBuilder input;
    input.At(3).TouchDown(1, {540.f, 700.f});
    for (int i = 0; i < 40; ++i)
        input.At(10 + i * 9).TouchMove(1, {540.f + 90.f * float((i * 7) % 5 - 2), 700.f + 80.f * float((i * 3) % 5 - 2)});
    engine::Input::PlayScript(input.Build());
}

TEST(DunkMasterReplay, TheSameSeedAndInputGiveTheSameStates)
{
    const std::vector<int> frames{60, 240, 420};
    const auto first = Minigames::test::ReplayTwice<DunkMasterTest>(77, frames, HashRun, StartRun);
    const auto other = Minigames::test::ReplayOnce<DunkMasterTest>(78, frames, HashRun, StartRun);
    EXPECT_NE(first.back(), other.back()) << "another seed draws another camera placement";
}

// ---- against the local test server

using DunkMasterServerTest = Minigames::Framework::test::MinigameServerTest;

TEST_F(DunkMasterServerTest, ABotRunReachesResultsAndTheServerRanksItsScore)
{
    PlayRankedRun(Minigames::Framework::test::RankedRun<DunkMasterScene, DunkMasterBot>{
        .prepare = [] { engine::Screen::SetResolution(ScreenWidth, ScreenHeight); },
        .makeBot = [](DunkMasterScene& scene) { return std::make_shared<DunkMasterBot>(scene); },
        .steer =
            [](DunkMasterScene& scene, DunkMasterBot& bot, int) {
                if (scene.game->CurScore() >= 30) bot.aimless = true;
            },
        .maxFrames = 60 * 120,
    });
}

// Leaving the scene disposes and destroys its container at once; the scene itself plays on behind
// the loading screen until the next one has loaded.
class DunkMasterLeaveTest : public DunkMasterTest, public ::testing::WithParamInterface<Minigames::Framework::test::LeaveFrom> {};

TEST_P(DunkMasterLeaveTest, TheSceneRunsOnWithoutItsContainer)
{
    BuildDunkMaster();
    engine::Input::AddSource(std::make_shared<DunkMasterBot>(scene));
    StartPlay();
    ASSERT_TRUE(Minigames::Framework::test::PlayUntilScored(*manager, [this](double s) { Seconds(s); }));
    Minigames::Framework::test::LeaveAndRunOn(*manager, container, GetParam(), [this](double s) { Seconds(s); }, &challenges, *recorder);
}
INSTANTIATE_TEST_SUITE_P(LeaveFrom, DunkMasterLeaveTest, ::testing::ValuesIn(Minigames::Framework::test::AllLeavePoints),
                         Minigames::Framework::test::LeaveCaseName);

} // namespace
} // namespace DunkMaster::test
