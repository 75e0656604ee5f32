// The train and the run manager on a flat track: items, lines, split and combine, the hit rules,
// the tap buffer and the double jump, pause, finish and the time score.

#include "tests/minigames/tray/TrayTestKit.h"

#include <algorithm>

namespace TrayGame::test {
namespace {

// The tests run a train on a flat track and check the rules that join the manager, the train and
// its lines. SetUp prepares the track and leaves the building to each test, which first sets the
// number of items it needs. Input goes in through the manager as taps, hits, pause and finish; the
// outcome is read from the lines, the attempts, the game state and the recorded events. Since a
// hit opens a window in which further hits cost nothing, tests that need a second one let time
// pass first.
class TrayTrainTest : public TrayTest {
protected:
    void SetUp() override
    {
        TrayTest::SetUp();
        FlatTrack();
    }
    // A fresh scene within one test.
    void Restart(int items)
    {
        // The order matters: the container goes while the engine is still up, and the item count
        // is written after SetUp because the settings are prepared afresh there. The caller still
        // has to build the scene.
        if (scene.container) scene.container->Dispose();
        scene = {};
        EngineTest::TearDown();
        SetUp();
        Settings().ItemsInitialCount = items;
    }
    std::vector<PlayerItem*> Items(int line) const
    {
        std::vector<PlayerItem*> out;
        for (const auto& r : Line(line)->PlayerItems()) out.push_back(r.Get());
        return out;
    }
    int ChunkFails() const
    {
        return static_cast<int>(std::count_if(recorder->events.begin(), recorder->events.end(),
                                              [](const auto& e) { return e.name == GameManager::ChunkFailEvent; }));
    }
    std::string LastLifeCount() const
    {
        // Searches from the newest event backwards. The text returned when there is none matches
        // no number, so a missing event shows up as a failed comparison.
        for (auto it = recorder->events.rbegin(); it != recorder->events.rend(); ++it)
            if (it->name == GameManager::ChunkFailEvent) return it->Param("life_count");
        return "<none>";
    }
};

TEST_F(TrayTrainTest, ASplitOfFiveItemsMovesTheOddIndicesHighestFirst)
{
    Settings().ItemsInitialCount = 5;
    BuildAndPlay();
    const auto before = Items(0);
    ASSERT_EQ(before.size(), 5u);
    Train()->Split();
    ASSERT_EQ(Train()->PlayerLines().size(), 2u);
    EXPECT_EQ(Items(0), (std::vector<PlayerItem*>{before[0], before[2], before[4]}));
    EXPECT_EQ(Items(1), (std::vector<PlayerItem*>{before[3], before[1]}));
    for (int line = 0; line < 2; ++line)
        for (int i = 0; i < Line(line)->Count(); ++i) EXPECT_EQ(Item(line, i)->PositionIndex(), i);
    EXPECT_EQ(Line(0)->PositionZ(), -16.f);
    EXPECT_EQ(Line(1)->PositionZ(), 16.f);
    EXPECT_EQ(Train()->PlayerItemsCount().Value(), 5);
    Train()->Split();
    EXPECT_EQ(Train()->PlayerLines().size(), 2u) << "a second split does nothing";
}

TEST_F(TrayTrainTest, AHeadHitOnAFullTwoLineTrainEmptiesItsLineAndCombineMakesTheLastItemTheHead)
{
    Settings().ItemsInitialCount = 6;
    BuildAndPlay();
    Train()->Split();
    ASSERT_EQ(Line(0)->Count(), 3);
    const auto second = Items(1);
    Manager()->KillPlayerItem(Item(0, 0), nullptr);
    EXPECT_EQ(Line(0)->Count(), 0) << "the head goes too while every line holds items";
    EXPECT_EQ(Train()->PlayerItemsCount().Value(), 3);
    EXPECT_EQ(Attempts(), 2);
    EXPECT_EQ(Manager()->ScoreMultiplier().Value(), 3);

    Seconds(2.0); // past the immortality window
    Manager()->KillPlayerItem(Item(1, 0), nullptr);
    EXPECT_EQ(Line(1)->Count(), 1) << "with one line empty a head hit costs only its tail";
    EXPECT_EQ(Attempts(), 1);

    Train()->Combine();
    ASSERT_EQ(Train()->PlayerLines().size(), 1u);
    EXPECT_EQ(Items(0), (std::vector<PlayerItem*>{second[0]}));
    EXPECT_EQ(Line(0)->PositionZ(), 0.f);
    Train()->Combine();
    EXPECT_EQ(Train()->PlayerLines().size(), 1u) << "combining one line does nothing";
}

TEST_F(TrayTrainTest, HeadHitsWithTwoAndWithOneAttemptLeft)
{
    struct Case {
        int attemptsBefore;
        bool breaks;
        int attemptsAfter;
        MinigameStates state;
    } cases[] = {{2, true, 1, MinigameStates::Active}, {1, false, 0, MinigameStates::PlayerDeath}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attemptsBefore);
        Restart(3);
        BuildAndPlay();
        // Spends attempts without hitting the train, so all three items are still there for the
        // hit under test. To get to 1 attempt the loop runs twice, for i = 3 and i = 2.
        for (int i = 3; i > c.attemptsBefore; --i) {
            Manager()->AttemptFailed();
            Seconds(0.1);
        }
        ASSERT_EQ(Attempts(), c.attemptsBefore);
        // Taken after the loop, so that only an event from the head hit itself counts as the one
        // more.
        const int failsBefore = ChunkFails();
        PlayerItem* head = Item(0, 0);
        // Has to be asked before the hit, because the answer depends on the attempts left: with 2
        // the obstacle gives way, with 1 the head's hit is the last and the obstacle stands.
        EXPECT_EQ(Manager()->ShouldBreakObstacle(head), c.breaks);
        EXPECT_TRUE(Manager()->ShouldBreakObstacle(Item(0, 1))) << "a tail item always breaks it";
        Manager()->KillPlayerItem(head, nullptr);
        EXPECT_EQ(Attempts(), c.attemptsAfter);
        EXPECT_EQ(Line(0)->Count(), 1) << "the tail is lost, the head stays";
        EXPECT_EQ(Item(0, 0), head);
        EXPECT_TRUE(Manager()->HasModificator(MinigameModificators::Immortality));
        EXPECT_EQ(ChunkFails(), failsBefore + 1);
        EXPECT_EQ(LastLifeCount(), std::to_string(c.attemptsAfter));
        // The last one eases time to a stop over the damage frame's flash first.
        EXPECT_TRUE(wnx::test::RunUntil([&] { return State() == c.state; }, 60, "the state after the hit"));
    }
}

TEST_F(TrayTrainTest, ATailHitCostsOneItemAndASecondHitInTheWindowNothing)
{
    Settings().ItemsInitialCount = 4;
    BuildAndPlay();
    // A hit on a tail item takes that one item, 4 to 3, and neither spends an attempt nor reports
    // a chunk failure.
    Manager()->KillPlayerItem(Item(0, 2), nullptr);
    EXPECT_EQ(Line(0)->Count(), 3);
    EXPECT_EQ(Attempts(), 3);
    EXPECT_EQ(ChunkFails(), 0);
    EXPECT_EQ(Manager()->ScoreMultiplier().Value(), 3) << "the multiplier is the train's length";

    Manager()->KillPlayerItem(Item(0, 0), nullptr);
    EXPECT_EQ(Attempts(), 2);
    Manager()->KillPlayerItem(Item(0, 0), nullptr);
    EXPECT_EQ(Attempts(), 2) << "inside the immortality window";
    Seconds(Manager()->CollisionInvulnerabilityTimer() + 0.2);
    EXPECT_FALSE(Manager()->HasModificator(MinigameModificators::Immortality));
}

TEST_F(TrayTrainTest, AnInitialCountOfZeroLeavesNoTrain)
{
    Settings().ItemsInitialCount = 0;
    Settings().LinesInitialCount = 0;
    Build();
    EXPECT_EQ(Train(), nullptr) << "an empty train reports its death at once and is removed";
    // The run goes on without a train, so a jump and a finish both have to cope with a null train
    // and still reach the results.
    ToActive();
    Manager()->PlayerJump();
    Manager()->FinishGame();
    EXPECT_EQ(State(), MinigameStates::Results);
}

TEST_F(TrayTrainTest, FollowersJumpLaterAndWeakerAndANewItemFollowsItsPredecessor)
{
    Settings().ItemsInitialCount = 3;
    BuildAndPlay();
    ASSERT_TRUE(Landed());
    Manager()->PlayerJump();
    // Read in the same frame as the tap, so the head's jump time equals it, and the followers are
    // due 0.1 s and 0.2 s later.
    const float now = static_cast<float>(engine::Time::TimeSinceStart());
    // Lifting a body by 13 against a pull of 400 takes a speed of sqrt(2 * 400 * 13), about 102.
    // The followers get 3 percent less per place: about 98.9 for item 1 and 95.9 for item 2.
    const float force = PlayerLine::CalculateVelocityToLift(13.f, -400.f);
    for (int i = 0; i < 3; ++i) {
        const JumpQueue& q = Item(0, i)->JumpDatas();
        ASSERT_EQ(q.Count(), 1) << i;
        EXPECT_NEAR(q.Front().JumpTime, now + 0.1f * static_cast<float>(i), 1e-4f) << i;
        EXPECT_NEAR(q.Front().JumpForce, force * (1.f - 0.03f * static_cast<float>(i)), 1e-3f) << i;
    }
    EXPECT_EQ(Manager()->GetGameDataParam("JUMPCOUNT"), 1);

    // A copy taken before the new item joins, so the comparison does not depend on what happens to
    // the queue afterwards.
    const JumpData last = Item(0, 2)->JumpDatas().Front();
    Manager()->AddPlayerItems(1);
    PlayerItem* added = Item(0, 3);
    EXPECT_EQ(added->ItemRigidBody()->Position(), Item(0, 2)->ItemRigidBody()->Position());
    ASSERT_EQ(added->JumpDatas().Count(), 1);
    EXPECT_NEAR(added->JumpDatas().Front().JumpTime, last.JumpTime + 0.1f, 1e-4f);
    // The new item's force drops by 0.03 itself, about 95.86 to 95.83, and not by 3 percent of the
    // full force, which would be about 3.
    EXPECT_NEAR(added->JumpDatas().Front().JumpForce, last.JumpForce - 0.03f, 1e-3f) << "an absolute subtraction";
    EXPECT_EQ(Manager()->GetGameDataParam("COLLECTNUGGETS"), 1);
}

TEST(TrayJumpQueue, KeepsEveryJumpInOrderWhateverItHoldsAndWhereItsRingStarts)
{
    // Each case: jumps dequeued first (to move the ring's start), then jumps queued at once.
    const struct {
        int dequeuedFirst;
        int queued;
    } cases[] = {{0, 1}, {0, 8}, {0, 9}, {3, 8}, {5, 13}, {7, 40}};
    for (const auto& c : cases) {
        JumpQueue queue;
        for (int i = 0; i < c.dequeuedFirst; ++i) queue.Enqueue({0.f, -1.f});
        for (int i = 0; i < c.dequeuedFirst; ++i) queue.Dequeue();
        for (int i = 0; i < c.queued; ++i) queue.Enqueue({static_cast<float>(i), static_cast<float>(i) * 10.f});
        ASSERT_EQ(queue.Count(), c.queued) << c.dequeuedFirst << "+" << c.queued << ": none dropped";
        for (int i = 0; i < c.queued; ++i) {
            ASSERT_FALSE(queue.Empty());
            EXPECT_EQ(queue.Front().JumpForce, static_cast<float>(i) * 10.f) << c.dequeuedFirst << "+" << c.queued << " #" << i;
            queue.Dequeue();
        }
        EXPECT_TRUE(queue.Empty());
    }
}

TEST_F(TrayTrainTest, ALongTrainsLastItemKeepsEveryJumpOfARapidRunOfTaps)
{
    // Twenty items: the last one's jump waits nineteen jump delays, longer than eight taps take.
    Settings().ItemsInitialCount = 20;
    BuildAndPlay();
    ASSERT_TRUE(Landed());
    PlayerItem* last = Item(0, Line(0)->Count() - 1);
    const float force = PlayerLine::CalculateVelocityToLift(13.f, -400.f);
    for (int tap = 0; tap < 12; ++tap) last->Jump(force + static_cast<float>(tap), 0.05f * static_cast<float>(tap + 1));
    ASSERT_EQ(last->JumpDatas().Count(), 12) << "no jump dropped";
    for (int tap = 0; tap < 12; ++tap) EXPECT_EQ(last->JumpDatas().At(tap).JumpForce, force + static_cast<float>(tap)) << tap;
    // Each falls due in turn and is applied, the queue emptying in order.
    int applied = 0;
    ASSERT_TRUE(wnx::test::RunUntil(
        [&] {
            applied = 12 - last->JumpDatas().Count();
            return last->JumpDatas().Empty();
        },
        wnx::test::FramesIn(2.0), "every queued jump applied"));
    EXPECT_EQ(applied, 12);
}

TEST_F(TrayTrainTest, AShieldMakesATapJumpStronger)
{
    Settings().ItemsInitialCount = 1;
    BuildAndPlay();
    ASSERT_TRUE(Landed());
    int source = 0;
    // The shield has to be on before the tap, because the force is fixed when the jump is queued.
    // 1.3 times about 102 gives roughly 133.
    Manager()->AddModificator(MinigameModificators::Shield, static_cast<const void*>(&source));
    Manager()->PlayerJump();
    EXPECT_NEAR(Item(0, 0)->JumpDatas().Front().JumpForce, PlayerLine::CalculateVelocityToLift(13.f, -400.f) * 1.3f, 1e-3f);
}

TEST_F(TrayTrainTest, TheDoubleJumpPeaksTwiceTheHeightWhileRisingAndOneMoreWhenFalling)
{
    for (bool falling : {false, true}) {
        SCOPED_TRACE(falling ? "tapped falling" : "tapped rising");
        Restart(1);
        BuildAndPlay();
        ASSERT_TRUE(Landed());
        const float ground = HeadY();
        Manager()->PlayerJump();
        float tapY = 0.f;
        if (falling) {
            // A downward speed of 20 puts the tap clearly past the top of the jump. The other
            // branch taps 3 above the ground, when the item is still on its way up.
            ASSERT_TRUE(wnx::test::RunUntil([&] { return Item(0, 0)->ItemRigidBody()->Velocity().y < -20.f; }, 60, "the fall"));
        } else {
            ASSERT_TRUE(wnx::test::RunUntil([&] { return HeadY() > ground + 3.f; }, 60, "the rise"));
        }
        tapY = HeadY();
        ASSERT_EQ(Line(0)->JumpState(), PlayerLine::JumpStates::Jump1);
        Manager()->PlayerJump();
        EXPECT_EQ(Line(0)->JumpState(), PlayerLine::JumpStates::Jump2);
        float apex = tapY;
        for (int i = 0; i < 90; ++i) {
            Step();
            apex = std::max(apex, HeadY());
        }
        // Tapped while rising, the top is 2 * 13 = 26 above the ground wherever the tap came.
        // Tapped while falling, it is 13 above the height at the tap. The tolerance allows for
        // motion in whole frames.
        const float expected = falling ? tapY + 13.f : ground + 26.f;
        EXPECT_NEAR(apex, expected, 2.5f);
    }
}

TEST_F(TrayTrainTest, ATapBufferedJustInsideTheWindowJumpsOnLandingAndJustOutsideIsDropped)
{
    // The landing frame of a double jump, counted from the second tap.
    const auto doubleJump = [&] {
        // The double jump uses up both jumps, so a third tap in the air can only be kept for the
        // landing. An ASSERT in here leaves just the lambda, which therefore has to return
        // nothing.
        ASSERT_TRUE(Landed());
        Manager()->PlayerJump();
        ASSERT_TRUE(wnx::test::RunUntil([&] { return !Line(0)->IsOnTheGround(); }, 30, "the take-off"));
        Step(3);
        Manager()->PlayerJump();
        ASSERT_EQ(Line(0)->JumpState(), PlayerLine::JumpStates::Jump2);
    };
    Restart(1);
    BuildAndPlay();
    doubleJump();
    int landing = 0;
    // The first run only measures how many frames pass from the second tap to the landing. The
    // later runs repeat the same steps, so this number tells them where the landing will be.
    while (!Line(0)->IsOnTheGround() && landing < 300) {
        Step();
        ++landing;
    }
    ASSERT_LT(landing, 300);

    struct Case {
        double before;
        bool jumps;
    } cases[] = {{0.15, true}, {0.25, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Restart(1);
        BuildAndPlay();
        doubleJump();
        // Counts back from the landing by the wanted time in whole frames. If Dt were 1/60, 0.15 s
        // would be 9 frames and 0.25 s would be 15; the limit of the window lies between the two.
        const int tapAt = landing - static_cast<int>(std::lround(c.before / Dt));
        Step(tapAt);
        // The tap must still fall in the air; on the ground it would be an ordinary jump and say
        // nothing about the buffer.
        ASSERT_FALSE(Line(0)->IsOnTheGround());
        Manager()->PlayerJump();
        ASSERT_TRUE(wnx::test::RunUntil([&] { return Line(0)->IsOnTheGround(); }, 60, "the landing"));
        // If the tap was kept, the line is already in its first jump again when the landing is
        // seen. If it was dropped, it is not.
        EXPECT_EQ(Line(0)->JumpState() == PlayerLine::JumpStates::Jump1, c.jumps);
    }
}

TEST_F(TrayTrainTest, PauseFreezesTheTrainUntilTheRunIsActiveAgain)
{
    BuildAndPlay();
    Manager()->PauseGame(true);
    EXPECT_TRUE(Train()->IsPaused().Value());
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    EXPECT_EQ(State(), MinigameStates::Pause);
    Manager()->PauseGame(false);
    EXPECT_TRUE(Train()->IsPaused().Value()) << "only the next Active unpauses";
    Manager()->OnUnpauseGame();
    ASSERT_EQ(State(), MinigameStates::Countdown);
    Manager()->GameCountDownClosed();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return State() == MinigameStates::Active; }, 60, "active again"));
    EXPECT_FALSE(Train()->IsPaused().Value());
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(TrayTrainTest, TimePointsAreMultipliedByTheTrainAndFinishActsOnce)
{
    Settings().ItemsInitialCount = 4;
    BuildAndPlay();
    const float x0 = Train()->PositionX();
    // Slightly more than three seconds, so the third time point has surely been given and the
    // fourth has not. Each point counts once per item: 3 * 4 = 12.
    Seconds(3.05);
    EXPECT_EQ(Manager()->Score().Value(), 12) << "three time points, four items";
    EXPECT_GT(Train()->PositionX(), x0 + 100.f) << "the train runs right";
    Manager()->FinishGame();
    EXPECT_EQ(State(), MinigameStates::Results);
    EXPECT_EQ(Train(), nullptr);
    // The train is gone by now, so the distance has to have been stored during the finish. A
    // second finish must not overwrite it.
    const int distance = Manager()->GetGameDataParam("DISTANCE");
    EXPECT_GT(distance, 100);
    EXPECT_FALSE(Generator()->AllowSpawn());
    Manager()->FinishGame();
    EXPECT_EQ(Manager()->GetGameDataParam("DISTANCE"), distance);
}

TEST_F(TrayTrainTest, OnlyTheFirstMinigameOfAProcessDeletesItsTotalScore)
{
    engine::PlayerPrefs::SetInt("TrayGame_total_score", 50);
    Build();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("TrayGame_total_score"));
    scene.container->Dispose();
    scene = {};
    // The first build removed the key, so it is written again. Unlike Restart, this test does not
    // restart the engine in between, so the second build counts as a later minigame of the same
    // process and keeps the 50.
    engine::PlayerPrefs::SetInt("TrayGame_total_score", 50);
    Build();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TrayGame_total_score", 0), 50);
}

} // namespace
} // namespace TrayGame::test
