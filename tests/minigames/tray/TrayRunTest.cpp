// Whole runs on the shipped track: a bot that taps before obstacles, a bot that does nothing, and
// the golden replay of the registered scene (same seed, same taps, same state hash).

#include "tests/minigames/tray/TrayTestKit.h"

#include "engine/input/InputScript.h"
#include "engine/physics/SceneRunner.h"
#include "tests/minigames/common/GameSceneKit.h"
#include "tests/support/PlayShots.h"

namespace TrayGame::test {
namespace {

// A run here is driven only through input: Play adds a bot as an input source, and the bot decides
// on its taps by reading the manager, the train and the track at each poll.
class TrayRunTest : public TrayTest {
protected:
    void TearDown() override
    {
        // The bot keeps a plain pointer to the manager, so it leaves the input before the base
        // class disposes the scene.
        if (_source) engine::Input::RemoveSource(_source);
        TrayTest::TearDown();
    }
    // The scene is built first because the bot takes its manager. The returned pointer does not
    // own the bot; it stays good while the input holds the source.
    TrayBot* Play(bool idle)
    {
        BuildAndPlay();
        auto bot = std::make_shared<TrayBot>(Manager(), idle);
        _source = engine::Input::AddSource(bot);
        return bot.get();
    }
    int ChunkFails() const
    {
        return static_cast<int>(std::count_if(recorder->events.begin(), recorder->events.end(),
                                              [](const auto& e) { return e.name == GameManager::ChunkFailEvent; }));
    }
    engine::Input::SourceId _source{};
};

TEST_F(TrayRunTest, ABotThatDoesNothingLosesItsAttempts)
{
    TrayBot* bot = Play(true);
    ASSERT_TRUE(wnx::test::RunUntil([&] { return State() == MinigameStates::PlayerDeath; }, wnx::test::FramesIn(90.0),
                                    "the continue prompt"));
    EXPECT_EQ(bot->Taps(), 0);
    EXPECT_EQ(Attempts(), 0);
    // Each of the three attempts is lost with one fail event, so events and attempts have to
    // agree.
    EXPECT_EQ(ChunkFails(), 3);
    const auto* last = recorder->Find(GameManager::ChunkFailEvent);
    ASSERT_TRUE(last);
    EXPECT_NE(last->Param("chunkname"), "null") << "the chunk under the train is named";
    // Declining the continue is what takes the run from PlayerDeath to Results.
    Manager()->OnContinueTicketSuccess(false);
    EXPECT_EQ(State(), MinigameStates::Results);
}

// The bot's run as a player sees it at 2, 10 and 30 s of play: the track, the train and the land
// around it fill the screen, not the sky's clear colour.
TEST_F(TrayRunTest, TheBotsRunFillsTheScreenAtTwoTenAndThirtySecondsOfPlay)
{
    auto backend = engine::RenderBackend::CreateOffscreen(540, 960);
    ASSERT_NE(backend, nullptr);
    Play(false);
    wnx::test::ShootPlayAtTwoTenAndThirtySeconds(*backend, *Manager(), "tray-scene");
}

TEST_F(TrayRunTest, ABotThatTapsBeforeObstaclesPassesThemAndScores)
{
    TrayBot* bot = Play(false);
    Seconds(20.0);
    EXPECT_GT(bot->Taps(), 3);
    EXPECT_GT(Manager()->GetGameDataParam("OBSTACLECOUNT"), 3);
    EXPECT_GT(Manager()->GetGameDataParam("JUMPCOUNT"), 3);
    EXPECT_GT(Attempts(), 0) << "it lives longer than the idle bot's run";
    EXPECT_GT(Manager()->Score().Value(), 20);
    EXPECT_GT(Generator()->SpawnedChunksTotalCount(), 4);
    // The total count keeps growing, while the list of live chunks must stay short however far the
    // train goes.
    EXPECT_LE(Generator()->SpawnedChunks().size(), 8u) << "chunks behind are cleared";
}

class TrayReplayTest : public wnx::test::EngineTest {
protected:
    // The registered scene, tapped every 45 frames from frame 70.
    static engine::SceneRunSettings TappedRun()
    {
        RegisterTrayGameScene();
        engine::SceneRunSettings s;
        s.scene = "TrayGame";
        std::string script;
        for (int frame = 70; frame < 1500; frame += 45) script += std::to_string(frame) + " tap 1 200 300\n";
        s.inputScript = script;
        // The test stands in for the scene loader: it starts the root container with no parameters.
        s.beforeFrame = [](int) {
            if (engine::GameObject* root = engine::GameObject::Find("TrayGame"))
                if (auto* container = root->GetComponent<MinigameCommons::DependancyContainer>(); container && !container->IsLoaded()) {
                    container->Load();
                    container->DependancyStart();
                }
            if (auto* manager = engine::Object::FindObjectOfType<GameManager>())
                if (manager->MinigameState().Value() == MinigameStates::Countdown) manager->GameCountDownClosed();
        };
        return s;
    }
    static void HashRun(engine::StateHash& h)
    {
        const auto* manager = engine::Object::FindObjectOfType<GameManager>();
        h.Add(manager ? manager->Score().Value() : -1);
        h.Add(manager ? manager->AttemptsLeft().Value() : -1);
        h.Add(manager && manager->Player() ? manager->Player()->PlayerItemsCount().Value() : -1);
        h.Add(manager && manager->Generator() ? manager->Generator()->SpawnedChunksTotalCount() : -1);
    }
};

TEST_F(TrayReplayTest, TheSameSeedAndTapsGiveTheSameStateHash)
{
    const std::vector<int> frames{300, 900, 1500};
    const auto first = Minigames::test::ReplayTwice(11, frames, HashRun, TappedRun());
    EXPECT_NE(first[0], first[1]) << "the run moves on";
    const auto other = Minigames::test::ReplayOnce(12, frames, HashRun, TappedRun());
    EXPECT_NE(other.back(), first.back()) << "another seed lays another track";
}

// Leaving the scene disposes and destroys its container at once; the scene itself plays on behind
// the loading screen until the next one has loaded.
class TrayLeaveTest : public TrayRunTest, public ::testing::WithParamInterface<Minigames::Framework::test::LeaveFrom> {};

TEST_P(TrayLeaveTest, TheSceneRunsOnWithoutItsContainer)
{
    Play(false);
    ASSERT_TRUE(Minigames::Framework::test::PlayUntilScored(*Manager(), [](double s) { Seconds(s); }));
    MinigameCommons::DependancyContainer* container = scene.container;
    Minigames::Framework::test::LeaveAndRunOn(
        *Manager(), container, GetParam(), [](double s) { Seconds(s); }, nullptr, *recorder);
}
INSTANTIATE_TEST_SUITE_P(LeaveFrom, TrayLeaveTest, ::testing::ValuesIn(Minigames::Framework::test::AllLeavePoints),
                         Minigames::Framework::test::LeaveCaseName);

} // namespace
} // namespace TrayGame::test
