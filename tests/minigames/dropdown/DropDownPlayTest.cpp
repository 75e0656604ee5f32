// Whole headless runs of DropDown: against the local test server a run the bot plays reaches its
// results and the server ranks its score; an idle player loses every attempt; the same seed and
// the same scripted input replay the same states.

#include "tests/minigames/framework/MinigameServerKit.h"

#include "engine/input/InputScript.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SceneRunner.h"
#include "tests/minigames/dropdown/DropDownTestKit.h"
#include "tests/support/Looks.h"
#include "tests/support/PlayShots.h"

namespace DropDownGame::test {
namespace {

TEST_F(DropDownTest, AnIdlePlayerLosesEveryAttempt)
{
    BuildDropDown();
    StartPlay();
    ASSERT_TRUE(PlayUntil(MinigameStates::PlayerDeath, 60 * 90));
    EXPECT_EQ(manager->AttemptsLeft().Value(), 0);
    EXPECT_GE(Count("dropdownElectrocute01") + Count("dropdownElectrocute02"), 3) << "a strike per attempt";
    EXPECT_EQ(Count("dropdownExplode"), 1) << "the ball is destroyed at the last";
    EXPECT_FALSE(Ball().GetGameObject()->ActiveSelf());
}

// Plays until the run has scored `points`, then turns danger under the ball until it is lost.
void PlayUntilDeath(DropDownTest& t, DropDownBot& bot, int points, int maxFrames)
{
    for (int frame = 0; frame < maxFrames && t.State() != MinigameStates::PlayerDeath; ++frame) {
        if (t.manager->Score().Value() >= points) bot.aim = DropDownBot::Aim::Danger;
        t.Step(1);
    }
}

TEST_F(DropDownTest, TheBotScoresThroughTheGapsAndTheTowerGrowsBelow)
{
    BuildDropDown();
    auto bot = std::make_shared<DropDownBot>();
    engine::Input::AddSource(bot);
    StartPlay();
    const float startY = Ball().GetTransform()->Position().y;
    PlayUntilDeath(*this, *bot, 300, 60 * 240);
    EXPECT_GE(manager->Score().Value(), 300);
    EXPECT_GT(bot->movesSent, 0);
    EXPECT_LT(Ball().GetTransform()->Position().y, startY - 80.f) << "the ball fell through more than two pillars";
    ASSERT_EQ(State(), MinigameStates::PlayerDeath);
    FinishAndExpectTheScoreSent("DropDown");
}

// Every kind of object the scene builds for play draws in colours of its own: each ring of
// segments (safe and danger apart), each pillar's column, the pickups, the ball with its strike
// and boost looks, and the backdrop layers with their clouds.
TEST_F(DropDownTest, EveryKindTheSceneBuildsDrawsInItsOwnColours)
{
    BuildDropDown();
    engine::Transform* root = scene.tower->Parent();
    const engine::Transform* templates = root->Find("Templates");
    ASSERT_NE(templates, nullptr);
    std::vector<const engine::GameObject*> kinds;
    for (int i = 0; i < templates->ChildCount(); ++i) {
        const engine::GameObject* kind = templates->GetChild(i)->GetGameObject();
        // The score pop is a text, drawn by the canvas.
        if (kind->Name() != "ScoreText") kinds.push_back(kind);
    }
    EXPECT_GE(kinds.size(), 10u) << "the platforms and the pillars";
    kinds.push_back(Ball().GetGameObject());
    for (const char* layer : {"Sky", "Mountains", "Hills"}) kinds.push_back(root->Find(layer)->GetGameObject());
    wnx::test::ExpectOwnColours(kinds);
    // Safe and danger segments are told apart by colour.
    const engine::Transform* ring = templates->Find("EasyDanger");
    ASSERT_NE(ring, nullptr);
    const auto colour = [](const engine::Transform* segment, const char* part) {
        return segment->Find(part)->GetGameObject()->GetComponent<engine::MeshRenderer>()->SharedMaterial()->GetColorValue();
    };
    EXPECT_NE(colour(ring->Find("Segment0"), "Danger"), colour(ring->Find("Segment1"), "Safe"));
}

// The bot's run as a player sees it at 2, 10 and 30 s of play: the tower, its rings and the
// backdrop fill the screen, not the clear colour.
TEST_F(DropDownTest, TheBotsRunFillsTheScreenAtTwoTenAndThirtySecondsOfPlay)
{
    auto backend = engine::RenderBackend::CreateOffscreen(540, 960);
    ASSERT_NE(backend, nullptr);
    BuildDropDown();
    engine::Input::AddSource(std::make_shared<DropDownBot>());
    StartPlay();
    wnx::test::ShootPlayAtTwoTenAndThirtySeconds(*backend, *manager, "dropdown-scene");
}

// What a replay hashes beside every physics world: the ball, the tower's turn and the scores.
void HashRun(DropDownTest& t, engine::StateHash& hash)
{
    hash.Add(t.Ball().GetTransform()->Position());
    hash.Add(t.scene.tower->Rotation());
    hash.Add(t.Ball().TargetRotation());
    hash.Add(t.manager->Score().Value());
    hash.Add(t.Scoring().CurrentScore());
    hash.Add(t.manager->AttemptsLeft().Value());
}

// The scene built, the countdown left to the harness, and a finger's script played.
void StartRun(DropDownTest& t)
{
    t.BuildDropDown();
    engine::Input::PlayScript(Minigames::test::SwayingFinger{.first = 30, .amplitude = 90.f, .y = 800.f}.Script());
}

TEST(DropDownReplay, TheSameSeedAndInputGiveTheSameStates)
{
    const std::vector<int> frames{60, 300, 600};
    const auto first = Minigames::test::ReplayTwice<DropDownTest>(77, frames, HashRun, StartRun);
    const auto other = Minigames::test::ReplayOnce<DropDownTest>(78, frames, HashRun, StartRun);
    EXPECT_NE(first.back(), other.back()) << "another seed draws other platforms";
}

// The registered scene under the engine's scene runner: scripted from its text format, the
// countdown closed as the countdown popup would.
engine::SceneRunSettings RegisteredRun()
{
    DropDownScene::Register();
    engine::SceneRunSettings s;
    s.scene = std::string(DropDownMinigameInstance::Name);
    s.inputScript = "10 touch 1 down 540 800\n"
                    "+30 touch 1 move 700 800\n+40 touch 1 move 400 800\n+40 touch 1 move 640 800\n"
                    "+60 touch 1 move 300 800\n+50 touch 1 move 560 800\n+70 touch 1 up\n";
    // The scene loader's part first: the root container adopts and starts the scene.
    s.beforeFrame = [](int frame) {
        if (frame == 1)
            if (engine::GameObject* root = engine::GameObject::Find("SceneRoot"))
                if (auto* container = root->GetComponent<MinigameCommons::DependancyContainer>(); container && !container->IsLoaded()) {
                    container->Load();
                    container->Appropriate(root);
                    container->DependancyStart();
                }
        if (frame == 3)
            if (engine::GameObject* go = engine::GameObject::Find("MinigameManager"))
                if (auto* manager = go->GetComponent<Minigames::Framework::MinigameManager>()) manager->GameCountDownClosed();
    };
    return s;
}

// The run's own state beside the worlds: the tower's turn, the ball's target, score and difficulty.
void HashRegisteredRun(engine::StateHash& hash)
{
    DropDownMinigameInstance* run = DropDownMinigameInstance::instance.Get();
    if (!run || !run->instanceData.m_ballObject) return;
    hash.Add(run->GetTransform()->Rotation());
    hash.Add(run->instanceData.m_ballObject->TargetRotation());
    hash.Add(run->Score().Value());
    hash.Add(run->CurrentDifficulty());
}

TEST(DropDownReplay, TheRegisteredSceneReplaysUnderTheSceneRunner)
{
    engine::Screen::SetResolution(ScreenWidth, ScreenHeight);
    const std::vector<int> frames{120, 420, 720};
    const auto first = Minigames::test::ReplayTwice(5, frames, HashRegisteredRun, RegisteredRun());
    EXPECT_NE(first[0], first[1]) << "the run plays";
    const auto other = Minigames::test::ReplayOnce(6, frames, HashRegisteredRun, RegisteredRun());
    EXPECT_NE(first.back(), other.back());
}

// ---- against the local test server

using DropDownServerTest = Minigames::Framework::test::MinigameServerTest;

TEST_F(DropDownServerTest, ABotRunReachesResultsAndTheServerRanksItsScore)
{
    PlayRankedRun(Minigames::Framework::test::RankedRun<DropDownScene, DropDownBot>{
        .prepare = [] { engine::Screen::SetResolution(ScreenWidth, ScreenHeight); },
        .steer =
            [](DropDownScene& scene, DropDownBot& bot, int) {
                if (scene.manager->Score().Value() >= 100) bot.aim = DropDownBot::Aim::Danger;
            },
        .maxFrames = 60 * 180,
    });
}

// Leaving the scene disposes and destroys its container at once; the scene itself plays on behind
// the loading screen until the next one has loaded.
class DropDownLeaveTest : public DropDownTest, public ::testing::WithParamInterface<Minigames::Framework::test::LeaveFrom> {};

TEST_P(DropDownLeaveTest, TheSceneRunsOnWithoutItsContainer)
{
    BuildDropDown();
    engine::Input::AddSource(std::make_shared<DropDownBot>());
    StartPlay();
    ASSERT_TRUE(Minigames::Framework::test::PlayUntilScored(*manager, [this](double s) { Seconds(s); }));
    Minigames::Framework::test::LeaveAndRunOn(*manager, container, GetParam(), [this](double s) { Seconds(s); }, &challenges, *recorder);
}
INSTANTIATE_TEST_SUITE_P(LeaveFrom, DropDownLeaveTest, ::testing::ValuesIn(Minigames::Framework::test::AllLeavePoints),
                         Minigames::Framework::test::LeaveCaseName);

} // namespace
} // namespace DropDownGame::test
