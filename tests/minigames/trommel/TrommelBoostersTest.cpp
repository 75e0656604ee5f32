// Each Trommel booster acting in a run, registered under universal booster names as the scene's
// configuration would.

#include "tests/minigames/trommel/TrommelTestKit.h"

namespace TrommelGame::test {
namespace {

class TrommelBoostersTest : public TrommelTest {
protected:
    void SetUp() override
    {
        TrommelTest::SetUp();
        LoadBoosters(R"([
            {"boosterName": "DoubleScore", "minigameKey": "Universal", "tier": 0, "id": 1, "enabled": true},
            {"boosterName": "TimeSlow", "minigameKey": "Universal", "tier": 0, "id": 2, "enabled": true},
            {"boosterName": "TrommelForceWave", "minigameKey": "Universal", "tier": 0, "id": 3, "enabled": true},
            {"boosterName": "TrommelDoubleStream", "minigameKey": "Universal", "tier": 0, "id": 4, "enabled": true}])");
    }
    template <class T>
    T* Actor(std::string_view name) const
    {
        return dynamic_cast<T*>(manager->GetBoosterActor(name, 0));
    }
    // A run in play with one wave of common stones and the double score switched on.
    DoubleScoreBoosterActor* PlayWithDoubleScore()
    {
        OneWave({"Common"}, 4.f, 30.f);
        BuildTrommel();
        StartPlay();
        auto* actor = Actor<DoubleScoreBoosterActor>("DoubleScore");
        if (!actor) return nullptr;
        actor->Activate();
        Step(1);
        return actor;
    }
    // The pause popup and back through the countdown: the boosters' activations repeat.
    void PauseAndResume()
    {
        manager->PauseGame(true);
        manager->OnUnpauseGame();
        manager->GameCountDownClosed();
        Seconds(0.3);
        Step(2);
    }
    // Plays on, holding the first stone in the straight stream, until it breaks.
    bool BreakFirstStone(int maxFrames = 60 * 10)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (manager->GetGameDataParam("STONECOUNT") > 0) return true;
            Step(1);
        }
        return false;
    }
};

TEST_F(TrommelBoostersTest, DoubleScoreDoublesEachStoneAndMarksItForFiveSeconds)
{
    auto* actor = PlayWithDoubleScore();
    ASSERT_TRUE(actor);
    EXPECT_EQ(manager->ScoreMultiplier().Value(), 2);
    ASSERT_TRUE(BreakFirstStone());
    Game()->SetWaterSteramEnabled(false);
    EXPECT_EQ(manager->Score().Value(), 2);
    EXPECT_EQ(actor->EffectsAlive(), 1);
    manager->AddScores(1, nullptr);
    EXPECT_EQ(actor->EffectsAlive(), 1) << "a score without a stone marks nothing";
    Seconds(5.1);
    EXPECT_EQ(actor->EffectsAlive(), 0);
    Seconds(5.0);
    EXPECT_EQ(actor->State().Value(), FW::MinigameBoosterActor::States::Cooldown);
    EXPECT_EQ(manager->ScoreMultiplier().Value(), 1);
}

// A pause and a resume repeat the activation; the stones are still doubled and marked once.
TEST_F(TrommelBoostersTest, DoubleScoreActivatedAgainAfterAPauseMarksEachStoneOnce)
{
    auto* actor = PlayWithDoubleScore();
    ASSERT_TRUE(actor);
    PauseAndResume();
    ASSERT_EQ(State(), MinigameStates::Active);
    ASSERT_EQ(actor->State().Value(), FW::MinigameBoosterActor::States::Active);
    ASSERT_TRUE(BreakFirstStone());
    Game()->SetWaterSteramEnabled(false);
    EXPECT_EQ(manager->Score().Value(), 2);
    EXPECT_EQ(actor->EffectsAlive(), 1) << "one mark per stone";
}

TEST_F(TrommelBoostersTest, TimeSlowRaisesTheJetsDamageOnceAndRestoresIt)
{
    BuildTrommel();
    StartPlay();
    ASSERT_TRUE(Jet());
    auto* actor = Actor<TimeSlowBoosterActor>("TimeSlow");
    ASSERT_TRUE(actor);
    actor->Activate();
    Step(1);
    EXPECT_FLOAT_EQ(Nozzle()->JetsDamage(), 750.f);
    EXPECT_LT(engine::Time::TimeScale(), 1.f);
    // A lost attempt cuts the other boosters short, not this one.
    manager->AttemptFailed();
    Step(1);
    EXPECT_EQ(actor->State().Value(), FW::MinigameBoosterActor::States::Active);
    // A pause and a resume build a fresh nozzle and repeat the activation: still five times, once.
    PauseAndResume();
    ASSERT_EQ(State(), MinigameStates::Active);
    EXPECT_FLOAT_EQ(Nozzle()->JetsDamage(), 750.f);
    EXPECT_FLOAT_EQ(actor->SavedDamage(), 150.f);
    // Six seconds of game time at half speed.
    Seconds(13.0);
    EXPECT_EQ(actor->State().Value(), FW::MinigameBoosterActor::States::Cooldown);
    EXPECT_FLOAT_EQ(Nozzle()->JetsDamage(), 150.f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(TrommelBoostersTest, ForceWaveHitsTheStonesWithinItsReachAndPausesTheWaves)
{
    OneWave({"Common", "Common", "Common"}, 0.f, 30.f);
    BuildTrommel();
    StartPlay();
    Game()->SetWaterSteramEnabled(false);
    ASSERT_TRUE(wnx::test::RunUntil([] { return StoneBase::All().size() == 3u; }, wnx::test::FramesIn(1.0),
                                    "the wave's three stones"));
    std::vector<engine::Ref<StoneBase>> stones;
    for (StoneBase* stone : StoneBase::All()) stones.emplace_back(stone);
    const float zs[] = {10.f, 35.f, 35.2f};
    for (int i = 0; i < 3; ++i) {
        stones[std::size_t(i)]->Body()->SetIsKinematic(true);
        stones[std::size_t(i)]->GetTransform()->SetPosition({0.f, -5.f, zs[i]});
    }
    auto* actor = Actor<ForceWaveBoosterActor>("TrommelForceWave");
    ASSERT_TRUE(actor);
    actor->Activate();
    Step(1);
    EXPECT_EQ(actor->StonesListed(), 3);
    EXPECT_TRUE(!stones[0] || !stones[0]->IsSolid());
    EXPECT_TRUE(!stones[1] || !stones[1]->IsSolid()) << "z = 35 is within reach";
    ASSERT_TRUE(stones[2]);
    EXPECT_FLOAT_EQ(stones[2]->HealthCurrent(), 100.f);
    EXPECT_TRUE(Generator()->IsPaused());
    EXPECT_EQ(manager->Score().Value(), 2);
}

TEST_F(TrommelBoostersTest, DoubleStreamSwapsTheNozzleAfterTheWaterHasStopped)
{
    BuildTrommel();
    StartPlay();
    // An aim off the centre, so that keeping it through the swap can be told from a reset to 0.5.
    Nozzle()->PosPercent(0.3f);
    auto* actor = Actor<DoubleSteramBoosterActor>("TrommelDoubleStream");
    ASSERT_TRUE(actor);
    actor->Activate();
    Step(1);
    EXPECT_FALSE(Game()->WaterSteramEnabled());
    // The swap falls between this check and the one about 0.2 s later.
    Seconds(0.7);
    EXPECT_EQ(Nozzle()->Jets().size(), 1u) << "still the default nozzle";
    Seconds(0.2);
    Step(1);
    ASSERT_EQ(Nozzle()->Jets().size(), 2u);
    EXPECT_TRUE(Game()->WaterSteramEnabled()) << "the new nozzle's jets start on";
    EXPECT_FLOAT_EQ(NozzleBase::GetPosPercent(), 0.3f);
    Seconds(10.0);
    EXPECT_EQ(actor->State().Value(), FW::MinigameBoosterActor::States::Cooldown);
    EXPECT_EQ(Nozzle()->Jets().size(), 1u) << "back to the default nozzle";
}

TEST_F(TrommelBoostersTest, ABoosterLeftMidwayRunsOnWithoutTheContainer)
{
    // Left just after the activation: the double stream's swap is pending, the others' effects
    // and durations are running; the run on lasts past every duration.
    for (const char* name : {"TrommelDoubleStream", "DoubleScore", "TrommelForceWave", "TimeSlow"}) {
        SCOPED_TRACE(name);
        Restart();
        BuildTrommel();
        StartPlay();
        ASSERT_TRUE(BreakFirstStone());
        auto* actor = manager->GetBoosterActor(name, 0);
        ASSERT_TRUE(actor);
        actor->Activate();
        Seconds(0.2);
        const std::size_t stones = StoneBase::All().size();
        FW::test::DisposeSceneContainer(container);
        Seconds(12.0);
        EXPECT_LE(StoneBase::All().size(), stones);
    }
}

} // namespace
} // namespace TrommelGame::test
