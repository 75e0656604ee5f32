// The rules of a Trommel run: tokens toward the boss wave, the wave generator's picks, order,
// pauses and clearing, the stones' damage, bombs and the missed-stone trigger, and the jet's
// stream; with the settings file's checks.

#include "tests/minigames/trommel/TrommelTestKit.h"

#include "engine/physics/Collider.h"
#include "minigames/trommel/BonusControllers.h"
#include "minigames/trommel/Waves.h"

#include <cmath>

namespace TrommelGame::test {
namespace {

// One fixed step per frame, so that a count of frames is a count of physics steps.
constexpr float Step02 = 0.02f;

// Checks the rules by setting up a wave, running it and reading the counters it leaves. Changes to
// settingsData come before BuildTrommel(), and StartPlay() follows where a wave has to run.
// Stones, waves and tokens then meet in the shared game state: a break or a miss changes the
// score, the tokens, the attempts and the counts, and a cleared wave sends the generator to rest.
// Tests of flight, bombs and misses switch the water off, so that the jet cannot break the stones
// first.
class TrommelRulesTest : public TrommelTest {
protected:
    // One physics step per frame holds only while the engine's fixed step is also 0.02, so tests
    // that use this set it after building the scene.
    void PhysicsSteps(int steps) { Frames(steps, Step02); }
    // The first stone of the scene, once one is in flight.
    StoneBase* WaitForStone(int maxFrames = 600)
    {
        // The pointer returned is not cleared when the stone is destroyed; a test that runs past
        // that moment wraps it in a Ref.
        for (int i = 0; i < maxFrames; ++i) {
            if (!StoneBase::All().empty()) return StoneBase::All()[0];
            Step(1);
        }
        return nullptr;
    }
    // Frames until `predicate` holds; false after `maxFrames`.
    template <class F>
    bool StepUntil(F predicate, int maxFrames, float dt = FW::test::MinigameRunTest::Dt)
    {
        // Checked before each frame and once more after the last, so a condition that already
        // holds takes no frame and one met in the final frame still counts.
        for (int i = 0; i < maxFrames; ++i) {
            if (predicate()) return true;
            Frames(1, dt);
        }
        return predicate();
    }
};

// ---- tokens and the boss wave

TEST_F(TrommelRulesTest, AMultipliedStoneFillsTheTokensToFiftyAndQueuesOneBossWave)
{
    BuildTrommel();
    StartPlay();
    EXPECT_EQ(Game()->ProgressLevel.Value(), 1);
    EXPECT_EQ(Game()->ProgressLevelTokensMax.Value(), 50);
    // One short of full: a stone worth 1 with the multiplier 2 would make 51, and the excess is
    // dropped.
    Game()->ProgressLevelTokens.SetValue(49);
    manager->SetScoreMultiplier(2);
    manager->AddScores(1, nullptr);
    EXPECT_EQ(Game()->ProgressLevelTokens.Value(), 50) << "not 51";
    ASSERT_EQ(Generator()->PredefinedSequence().size(), 1u);
    EXPECT_TRUE(Generator()->PredefinedSequence()[0]->IsBoss());
    manager->AddScores(3, nullptr);
    EXPECT_EQ(Game()->ProgressLevelTokens.Value(), 50);
    EXPECT_EQ(Generator()->PredefinedSequence().size(), 1u) << "full tokens queue nothing more";

    // -1 is never a token count, so it would show that the subscription had not been called.
    int tokensSeenAtLevelUp = -1;
    rx::CompositeDisposable watch;
    // Skip(1) drops the value sent on subscribing, so that the lambda runs for the rise alone.
    Game()->ProgressLevel.AsObservable().Skip(1).Subscribe([&](int) { tokensSeenAtLevelUp = Game()->ProgressLevelTokens.Value(); }).AddTo(watch);
    Game()->ProgressLevelUp();
    EXPECT_EQ(tokensSeenAtLevelUp, 0) << "tokens are emptied before the level rises";
    EXPECT_EQ(Game()->ProgressLevel.Value(), 2);
    manager->AddScores(1, nullptr);
    // The multiplier is still 2, and the emptied tokens fill again: 0 + 1 * 2.
    EXPECT_EQ(Game()->ProgressLevelTokens.Value(), 2);
}

TEST_F(TrommelRulesTest, BossWavesRiseALevelEachTimeUntilTheLevelsRunOut)
{
    BuildTrommel();
    std::vector<int> levels;
    for (int i = 0; i < 4; ++i) {
        Generator()->AddBossChunk();
        // The wave just queued stands first, which is why front() shows the level of each new one.
        levels.push_back(Generator()->PredefinedSequence().front()->DifficultyLevel());
    }
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 1, 1}));
    // The counter goes on past the levels there are: 0, 1, 2 and 3 were asked for, and from 1 up
    // each request got the highest level present, 1.
    EXPECT_EQ(Generator()->NextBossDifficulty(), 4);
}

TEST_F(TrommelRulesTest, WithoutBossWavesFullTokensQueueNothing)
{
    // Cleared before the scene is built from these settings.
    settingsData.generator.bossesChunkPool.clear();
    BuildTrommel();
    StartPlay();
    Game()->ProgressLevelTokens.SetValue(49);
    manager->AddScores(1, nullptr);
    EXPECT_EQ(Game()->ProgressLevelTokens.Value(), 50);
    EXPECT_TRUE(Generator()->PredefinedSequence().empty());
    // Play has to go on with full tokens even though no boss wave will come to empty them.
    Seconds(2.0);
    EXPECT_EQ(State(), MinigameStates::Active);
}

TEST_F(TrommelRulesTest, AClearedBossWaveRaisesTheLevelAndIsReported)
{
    OneWave({"Common"}, 1.f, 0.5f);
    ChunkData boss;
    boss.name = "QuickBoss";
    boss.isBoss = true;
    // A flight time of 0.5 s lets the boss stone end by itself after 1 s, twice its flight time,
    // so clearing the wave does not depend on the jet's aim.
    boss.items.push_back({0.f, 0.5f, "Straight", {}, "Boss"});
    settingsData.chunks.push_back(boss);
    settingsData.generator.bossesChunkPool = {"QuickBoss"};
    BuildTrommel();
    StartPlay();
    Generator()->AddBossChunk();
    // The ordinary wave first (its stone times out), the rest, then the boss wave.
    ASSERT_TRUE(StepUntil([&] { return Chunk() && Chunk()->IsBoss(); }, 60 * 5));
    // The level rises when the boss wave is cleared, not when it is queued.
    ASSERT_TRUE(StepUntil([&] { return Game()->ProgressLevel.Value() == 2; }, 60 * 5));
    const auto* event = recorder->Find(ChunkGenerator::BossDefeatEvent);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->Param("boss_name"), "QuickBoss");
    // No attempt was lost, so all three are reported.
    EXPECT_EQ(event->Param("life_count"), "3");
    EXPECT_EQ(event->Param("bonus_count"), "0");
}

// ---- the generator's picks and the wave clock

TEST_F(TrommelRulesTest, ARolledDifficultyTakesTheHighestLevelAtOrBelowIt)
{
    // Levels 0 and 2 with a gap between them: a Normal roll finds no wave of its own level and
    // steps down to 0, while a Hard one reaches 2.
    settingsData.generator.chunkPool = {"Easy1", "Medium1"};
    BuildTrommel();
    // Repeated because the pick may be random; the level must be the same each time.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(Generator()->PickChunk(FW::Difficulties::Hard));
        EXPECT_EQ(Generator()->PickChunk(FW::Difficulties::Hard)->DifficultyLevel(), 2);
        EXPECT_EQ(Generator()->PickChunk(FW::Difficulties::Normal)->DifficultyLevel(), 0);
    }
}

TEST_F(TrommelRulesTest, InvertingAWaveReversesItsTriggerOrder)
{
    // Unequal gaps, 1 s and then 2 s, make the reversal visible. Each trigger t becomes 3 - t, so
    // 0, 1, 3 turns into 3, 2, 0 and the items keep their places in the list.
    settingsData.chunks.push_back({"Trio", 0, 1.f, false, {{0.f, 7.f, "Straight", {}, "Common"}, {1.f, 7.f, "Straight", {}, "Common"}, {3.f, 7.f, "Straight", {}, "Common"}}});
    settingsData.generator.chunkPool = {"Trio"};
    BuildTrommel();
    StartPlay();
    ASSERT_TRUE(Chunk());
    std::vector<float> triggers;
    for (const auto& item : Chunk()->Items()) triggers.push_back(item->TriggerTime());
    EXPECT_EQ(triggers, (std::vector<float>{3.f, 2.f, 0.f})) << "an inverse chance of 1 always reverses";
}

// Seconds of play from the wave's spawn to each item's launch.
std::vector<float> LaunchTimes(TrommelRulesTest& t, StoneChunk* chunk, int frames, int pauseAtFrame = -1)
{
    // -1 stands for "not launched yet"; it stays in the result if the item never leaves within the
    // given frames.
    std::vector<float> launched(chunk->Items().size(), -1.f);
    for (int f = 1; f <= frames; ++f) {
        // The pause comes before the frame is stepped, so that frame already runs paused. With the
        // default of -1 no frame matches and nothing is paused.
        if (f == pauseAtFrame) t.Generator()->PauseGeneration();
        t.Step(1);
        // Read after the step, so a launch in frame f is timed at f / 60, and only the first
        // change from NotStarted is recorded.
        for (std::size_t i = 0; i < launched.size(); ++i)
            if (launched[i] < 0.f && chunk->Items()[i]->ItemState().Value() != StoneChunkItem::States::NotStarted)
                launched[i] = float(f) / 60.f;
    }
    return launched;
}

TEST_F(TrommelRulesTest, AGenerationPauseDelaysEveryLaterLaunchByItsTime)
{
    // Triggers at 0, 1.5 and 3 s: one before the pause and two after it.
    OneWave({"Common", "Common", "Common"}, 1.5f, 20.f);
    BuildTrommel();
    StartPlay();
    StoneChunk* chunk = Chunk();
    ASSERT_TRUE(chunk);
    // The wave's clock need not stand at zero here, so each expected launch time is its trigger
    // less this start.
    const float start = chunk->TimeElapsed();
    // The wave's clock is at 1.0 after (1.0 - start) seconds.
    const int pauseFrame = int(std::lround((1.f - start) * 60.f));
    // Seven seconds reach past the last launch, due at 3 + 2 = 5 s on the wave's clock plus the
    // pause.
    const auto times = LaunchTimes(*this, chunk, 60 * 7, pauseFrame);
    ASSERT_GE(times[0], 0.f);
    EXPECT_NEAR(times[0], 0.f - start, 0.05f) << "launched before the pause";
    // The pause lasts 2 s, so the trigger at 1.5 comes at 3.5.
    EXPECT_NEAR(times[1], 1.5f - start + 2.f, 0.05f);
    // The same 2 s as for the second stone: the delay is added once and does not build up from one
    // launch to the next.
    EXPECT_NEAR(times[2], 3.f - start + 2.f, 0.05f);
}

TEST_F(TrommelRulesTest, ScaledWavesLaunchEveryStoneEvenWhenSlowedAboveOne)
{
    // Under a window counted unscaled, the last stone (scaled trigger 4.5) would never leave.
    OneWave({"Common", "Common"}, 3.f, 1.f);
    // A constant curve gives the same factor wherever on it the wave is read. At 1.5 the second
    // trigger moves from 3 s to 4.5 s, which the six seconds below cover.
    settingsData.generator.endlessmovingTimeScaleCurve = engine::AnimationCurve::Constant(0.f, 1.f, 1.5f);
    BuildTrommel();
    StartPlay();
    StoneChunk* chunk = Chunk();
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->Items()[1]->TimingsScale(), 1.5f);
    EXPECT_TRUE(StepUntil([&] { return chunk->Items()[1]->ItemState().Value() != StoneChunkItem::States::NotStarted; }, 60 * 6));
}

TEST_F(TrommelRulesTest, AnEmptyWaveClearsAndTheGeneratorRestsThenThrowsAgain)
{
    settingsData.chunks.push_back({"Empty", 0, 0.f, false, {}});
    settingsData.generator.chunkPool = {"Empty"};
    BuildTrommel();
    StartPlay();
    // A wave without stones has nothing to wait for and is cleared as soon as it is spawned, so
    // the generator is resting right after the start.
    EXPECT_EQ(Generator()->State().Value(), ChunkGenerator::States::Rest);
    Seconds(1.1);
    EXPECT_EQ(Generator()->State().Value(), ChunkGenerator::States::Rest) << "rested, spawned, cleared, resting again";
}

TEST_F(TrommelRulesTest, AGeneratorWhoseContainerIsGoneSpawnsNoMoreWaves)
{
    // Empty waves put the generator at rest when the container goes, with its next spawn still
    // ahead.
    settingsData.chunks.push_back({"Empty", 0, 0.f, false, {}});
    settingsData.generator.chunkPool = {"Empty"};
    BuildTrommel();
    StartPlay();
    ASSERT_EQ(Generator()->State().Value(), ChunkGenerator::States::Rest);
    // Leaving the scene disposes and destroys its container; the scene itself runs on until the
    // next one has loaded.
    const std::size_t stones = StoneBase::All().size();
    FW::test::DisposeSceneContainer(container);
    // Longer than one rest, as the test above sees a whole round within 1.1 s; a generator still
    // running would have spawned by now.
    Seconds(2.5);
    EXPECT_EQ(StoneBase::All().size(), stones);
}

TEST_F(TrommelRulesTest, ACommonStoneRemovedByTheManagersTriggerStillClearsItsWave)
{
    OneWave({"Common"}, 1.f, 8.f);
    BuildTrommel();
    // The trigger sits on the manager's own object, and the box spans z = 19 to 21 across the
    // straight path, so the stone meets it in mid-flight.
    auto* trigger = Game()->GetGameObject()->AddComponent<engine::BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetCenter({0.f, -5.f, 20.f});
    trigger->SetSize({12.f, 6.f, 2.f});
    StartPlay();
    Game()->SetWaterSteramEnabled(false);
    StoneChunk* chunk = Chunk();
    ASSERT_TRUE(chunk);
    // Left alone, the stone would last 16 s, twice its flight time. Reaching Rest within 8 s shows
    // that its removal by the trigger cleared the wave.
    ASSERT_TRUE(StepUntil([&] { return Generator()->State().Value() == ChunkGenerator::States::Rest; }, 60 * 8));
    EXPECT_EQ(manager->Score().Value(), 0);
    EXPECT_EQ(manager->GetGameDataParam("STONECOUNT"), 0) << "removed, not broken";
}

// ---- stones

TEST_F(TrommelRulesTest, BombDamageGrowsToTheFullDamageAtItsRim)
{
    struct Case {
        float r;
        float damage;
    };
    // Damage rises in proportion to the distance: 300 * 3.5 / 7 = 150. A stone at the very centre
    // takes none.
    for (const Case c : {Case{0.f, 0.f}, Case{3.5f, 150.f}, Case{7.f, 300.f}})
        EXPECT_FLOAT_EQ(BombDamageAt(300.f, c.r, 7.f), c.damage) << "at " << c.r;
}

TEST_F(TrommelRulesTest, ABombDamagesTheStonesWithinItsRadiusOnly)
{
    // No gap between the launches, so all three stones are in flight almost at once.
    OneWave({"Common", "Common", "Common"}, 0.f, 30.f);
    BuildTrommel();
    StartPlay();
    Game()->SetWaterSteramEnabled(false);
    ASSERT_TRUE(StepUntil([&] { return StoneBase::All().size() == 3; }, 60));
    // Three stones placed in a line along z from a bomb made at the origin's side.
    std::vector<StoneBase*> stones = Stones();
    auto* bombObject = engine::GameObject::Create("TestBomb");
    auto* bomb = bombObject->AddComponent<StoneBomb>();
    bombObject->GetTransform()->SetPosition({0.f, -5.f, 10.f});
    // Half the radius of 7, exactly on the rim, and just outside it.
    const float offsets[] = {3.5f, 7.f, 7.01f};
    for (int i = 0; i < 3; ++i) {
        // Held still, so that the distances to the bomb stay exact.
        stones[std::size_t(i)]->Body()->SetIsKinematic(true);
        stones[std::size_t(i)]->GetTransform()->SetPosition({0.f, -5.f, 10.f + offsets[i]});
    }
    // The first stone (health 100) breaks; the second takes exactly the full damage.
    stones[1]->Destruction(-200.f, false);
    // Handed to the container only once the bomb and the stones are in place.
    container->Appropriate(bombObject);
    bomb->BreakStone(false);
    EXPECT_FALSE(stones[0]->IsSolid()) << "150 breaks a stone of 100, credited to the player";
    EXPECT_TRUE(stones[0]->BrokenByPlayer());
    // The negative damage above raised this stone from 100 to 300, and the full 300 at the rim
    // brings it to exactly 0. The rim itself is therefore within the radius.
    EXPECT_FLOAT_EQ(stones[1]->HealthCurrent(), 0.f);
    EXPECT_FLOAT_EQ(stones[2]->HealthCurrent(), 100.f) << "beyond the radius";
}

TEST_F(TrommelRulesTest, TheMissedStoneTriggerCostsAnAttemptOnlyForRedStones)
{
    struct Case {
        const char* stone;
        bool invulnerable;
        int attemptsAfter;
        int shakes;
    };
    for (const Case c : {Case{"Red", false, 2, 1}, Case{"Red", true, 3, 1}, Case{"Common", false, 3, 0}}) {
        SCOPED_TRACE(std::string(c.stone) + (c.invulnerable ? " invulnerable" : ""));
        // Attempts, counts and shakes start afresh, so that one case does not add to the next.
        Restart();
        ASSERT_TRUE(settingsData.FindStone(c.stone));
        OneWave({c.stone}, 1.f, 3.f);
        BuildTrommel();
        StartPlay();
        Game()->SetWaterSteramEnabled(false);
        if (c.invulnerable) manager->OnInvulnerabilityToggle(true, 100.f);
        // STONECOUNT rises for a missed stone too, which makes it the sign that the bottom was
        // reached, whatever the kind of stone.
        ASSERT_TRUE(StepUntil([&] { return manager->GetGameDataParam("STONECOUNT") == 1; }, 60 * 6));
        EXPECT_EQ(Attempts(), c.attemptsAfter);
        // Invulnerability saves the attempt but not the shake; the camera reacts to a red stone
        // either way.
        EXPECT_EQ(scene.camera->ShakeCount(), c.shakes);
        // Red stones are counted as missed even when they cost nothing.
        EXPECT_EQ(manager->GetGameDataParam("REDSTONECOUNT"), std::string(c.stone) == "Red" ? 1 : 0);
        EXPECT_EQ(manager->Score().Value(), 0);
    }
}

TEST_F(TrommelRulesTest, ARedStoneMissedAfterTheCameraShakerIsGoneStillCostsAnAttempt)
{
    OneWave({"Red"}, 1.f, 3.f);
    BuildTrommel();
    StartPlay();
    Game()->SetWaterSteramEnabled(false);
    // Once the stone is in flight, so that nothing more asks the container for the shaker: the
    // trigger and the stone's view were handed it when they loaded, and must not reach it now.
    ASSERT_TRUE(WaitForStone());
    engine::Object::DestroyImmediate(scene.camera);
    scene.camera = nullptr;
    ASSERT_TRUE(StepUntil([&] { return manager->GetGameDataParam("STONECOUNT") == 1; }, 60 * 6));
    EXPECT_EQ(Attempts(), 2);
    EXPECT_EQ(manager->GetGameDataParam("REDSTONECOUNT"), 1);
}

TEST_F(TrommelRulesTest, AStoneLeftAloneBreaksAfterTwiceItsFlightTime)
{
    OneWave({"Common"}, 1.f, 30.f);
    settingsData.generator.endlessmovingTimeScaleCurve = engine::AnimationCurve::Constant(0.f, 1.f, 0.5f);
    BuildTrommel();
    StartPlay();
    Game()->SetWaterSteramEnabled(false);
    StoneBase* stone = WaitForStone();
    ASSERT_TRUE(stone);
    EXPECT_FLOAT_EQ(stone->MoveTime(), 15.f);
    EXPECT_FLOAT_EQ(stone->Body()->Drag(), settingsData.FindStone("Common")->drag * 0.25f);
    EXPECT_FLOAT_EQ(stone->data.maxForceAmount, 4.f);
    engine::Ref<StoneBase> ref = stone;
    // Held away from the bottom, it flies until its time is twice up.
    for (int i = 0; i < 60 * 29 && ref; ++i) {
        if (ref->GetTransform()->Position().z < 10.f) ref->GetTransform()->SetPosition({0.f, -5.f, 20.f});
        Step(1);
    }
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->IsSolid());
    EXPECT_TRUE(StepUntil([&] { return !ref || !ref->IsSolid(); }, 60 * 2));
    EXPECT_EQ(manager->Score().Value(), 0) << "a timed-out stone scores nothing";
}

// ---- the jet

TEST_F(TrommelRulesTest, TheJetBreaksAStoneInThirtyFourStepsOfThree)
{
    OneWave({"Common"}, 1.f, 30.f);
    BuildTrommel();
    // The same length as the frames PhysicsSteps() runs, so that one frame deals one step's
    // damage.
    engine::Time::SetFixedDeltaTime(Step02);
    StartPlay();
    // The water stays off during the approach, so the stone is still at full health when the
    // counting starts.
    Game()->SetWaterSteramEnabled(false);
    StoneBase* stone = WaitForStone();
    ASSERT_TRUE(stone);
    ASSERT_TRUE(StepUntil([&] { return stone->GetTransform()->Position().z < 25.f; }, 60 * 20)) << stone->GetTransform()->Position().z;
    Game()->SetWaterSteramEnabled(true);
    engine::Ref<StoneBase> ref = stone;
    std::vector<float> losses;
    float health = stone->HealthCurrent();
    for (int i = 0; i < 200 && ref && ref->IsSolid(); ++i) {
        PhysicsSteps(1);
        // The step that breaks the stone also destroys it, so that last loss cannot be read and is
        // not in the list.
        if (!ref) break;
        // Steps before the water reaches the stone change nothing and are left out.
        if (ref->HealthCurrent() != health) losses.push_back(health - ref->HealthCurrent());
        health = ref->HealthCurrent();
    }
    // 33 steps leave 1 of 100; the 34th breaks the stone, which is gone at the end of that frame.
    ASSERT_EQ(losses.size(), 33u);
    // 150 damage a second over a step of 0.02 s makes 3.
    for (float loss : losses) EXPECT_NEAR(loss, 3.f, 1e-4f);
    EXPECT_NEAR(health, 1.f, 1e-3f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(manager->Score().Value(), 1);
}

TEST_F(TrommelRulesTest, OfTwoStonesInLineOnlyTheNearerTakesTheWater)
{
    // Launched 2 s apart, the two stones follow each other down the same path.
    OneWave({"Common", "Common"}, 2.f, 30.f);
    BuildTrommel();
    engine::Time::SetFixedDeltaTime(Step02);
    StartPlay();
    Game()->SetWaterSteramEnabled(false);
    ASSERT_TRUE(StepUntil([&] { return StoneBase::All().size() == 2; }, 60 * 4));
    std::vector<StoneBase*> stones = Stones();
    // The smaller z is nearer to the jet; the positions are compared so that the test does not
    // depend on the order of All().
    const bool firstNearer = stones[0]->GetTransform()->Position().z < stones[1]->GetTransform()->Position().z;
    engine::Ref<StoneBase> nearer = firstNearer ? stones[0] : stones[1];
    engine::Ref<StoneBase> farther = firstNearer ? stones[1] : stones[0];
    Game()->SetWaterSteramEnabled(true);
    // Fourteen steps of 3 leave 58, long enough for water passing the nearer stone to show on the
    // farther one.
    ASSERT_TRUE(StepUntil([&] { return nearer->HealthCurrent() < 60.f; }, 200, Step02));
    ASSERT_TRUE(farther);
    EXPECT_FLOAT_EQ(farther->HealthCurrent(), 100.f);
    EXPECT_LT(Jet()->TailCutPosZ(), farther->GetTransform()->Position().z) << "the stream ends at the nearer stone";
}

TEST_F(TrommelRulesTest, TheStreamsReachGrowsBackAtTheWaterSpeedAfterABreak)
{
    OneWave({"Common"}, 1.f, 30.f);
    BuildTrommel();
    engine::Time::SetFixedDeltaTime(Step02);
    StartPlay();
    ASSERT_TRUE(Jet());
    EXPECT_FLOAT_EQ(Jet()->StepLen(), 1.f);
    // The time the water, at 65 a second, needs for one step length of 1.
    EXPECT_FLOAT_EQ(Jet()->SmoothTime(), 1.f / 65.f);
    Game()->SetWaterSteramEnabled(false);
    StoneBase* stone = WaitForStone();
    ASSERT_TRUE(stone);
    engine::Ref<StoneBase> ref = stone;
    // Breaking a stone this close cuts the stream well short of its length of 40, which leaves it
    // room to grow.
    ASSERT_TRUE(StepUntil([&] { return ref->GetTransform()->Position().z < 20.f; }, 60 * 30));
    Game()->SetWaterSteramEnabled(true);
    ASSERT_TRUE(StepUntil([&] { return !ref || !ref->IsSolid(); }, 60 * 20, Step02));
    std::vector<float> reach;
    // Each step adds 65 * 0.02 = 1.3, so 40 steps could cover 52 and the reach is sure to arrive
    // at its end.
    for (int i = 0; i < 40; ++i) {
        PhysicsSteps(1);
        reach.push_back(Jet()->TailCutPosZ());
    }
    // Only the first ten readings: from below 20 they reach 33 at most, so the growth is still
    // even and the limit plays no part.
    for (std::size_t i = 1; i < 10; ++i) EXPECT_NEAR(reach[i] - reach[i - 1], 65.f * Step02, 1e-3f) << i << ": " << reach[i - 1] << " " << reach[i];
    // 40 + 1.3 = 41.3: the last step may go past the stream's length before the growth stops.
    EXPECT_NEAR(reach.back(), 40.f + 65.f * Step02, 1e-3f) << "up to the stream's length plus one step's growth";
    Game()->SetWaterSteramEnabled(false);
    PhysicsSteps(5);
    EXPECT_NEAR(Jet()->TailCutPosZ(), reach.back(), 1e-3f) << "water off keeps the reach";
}

// ---- the nozzle

TEST_F(TrommelRulesTest, TheAimPositionTurnsTheNozzleAcrossItsArc)
{
    BuildTrommel();
    StartPlay();
    struct Case {
        float percent;
        glm::vec3 down;
    };
    // Sine and cosine of 45°. Positions 0 and 1 turn the nozzle by -135° and +135°, so its down
    // direction ends up pointing sideways and upward.
    const float s = std::sqrt(0.5f);
    for (const Case& c : {Case{0.f, {-s, s, 0.f}}, Case{0.5f, {0.f, -1.f, 0.f}}, Case{1.f, {s, s, 0.f}}, Case{1.4f, {s, s, 0.f}},
                         Case{-0.3f, {-s, s, 0.f}}}) {
        Nozzle()->PosPercent(c.percent);
        // The nozzle's own down axis, carried into world space by its rotation.
        const glm::vec3 down = Nozzle()->GetTransform()->Rotation() * glm::vec3(0.f, -1.f, 0.f);
        EXPECT_NEAR(down.x, c.down.x, 1e-4f) << c.percent;
        EXPECT_NEAR(down.y, c.down.y, 1e-4f) << c.percent;
        // Only the turn is limited to the arc. The stored position keeps 1.4 or -0.3, so code that
        // reads it cannot count on 0 to 1.
        EXPECT_FLOAT_EQ(NozzleBase::GetPosPercent(), c.percent) << "stored unclamped";
    }
    // A replacement nozzle takes the stored aim unchanged.
    Game()->CreateNozzle(NozzleType::Double);
    // The last case left -0.3, and creating a nozzle neither clamps nor resets it.
    EXPECT_FLOAT_EQ(NozzleBase::GetPosPercent(), -0.3f);
    Step(1);
    EXPECT_EQ(Nozzle()->Jets().size(), 2u);
    EXPECT_FLOAT_EQ(Nozzle()->ControlRadius(), 5.f);
}

TEST_F(TrommelRulesTest, PausingAndResumingMakesAFreshNozzleAtTheSameAim)
{
    BuildTrommel();
    StartPlay();
    Nozzle()->PosPercent(0.8f);
    // Kept for comparing addresses only; the old nozzle is not used through it after the resume.
    const NozzleBase* before = Nozzle();
    manager->PauseGame(true);
    EXPECT_EQ(State(), MinigameStates::Pause);
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    manager->OnUnpauseGame();
    manager->GameCountDownClosed();
    // Play does not count as resumed until this time has run, so the state is asserted before the
    // new nozzle is looked at.
    Seconds(0.3);
    ASSERT_EQ(State(), MinigameStates::Active);
    EXPECT_NE(Nozzle(), before);
    EXPECT_FLOAT_EQ(NozzleBase::GetPosPercent(), 0.8f);
    // (0.8 - 0.5) * 270° = 81°: the new nozzle is really turned, not just given the stored number.
    EXPECT_NEAR(Nozzle()->AimAngle(), 0.3f * 270.f, 1e-3f);
    Step(1);
    EXPECT_TRUE(Game()->WaterSteramEnabled());
}

TEST_F(TrommelRulesTest, AFinishInResultsChangesNothing)
{
    BuildTrommel();
    StartPlay();
    manager->FinishGame();
    ASSERT_EQ(State(), MinigameStates::Results);
    EXPECT_FALSE(Game()->WaterSteramEnabled());
    // Taken after the first finish, so that only a second submission would change it.
    const auto submitted = challenges.submitted.size();
    manager->FinishGame();
    EXPECT_EQ(challenges.submitted.size(), submitted);
}

// ---- the settings file

TEST(TrommelSettingsTest, BadFilesAreRefusedWithTheMemberAtFault)
{
    struct Case {
        const char* json;
        const char* error;
    };
    const char* base = R"("paths": [{"name": "P", "points": [[0,0,0],[0,0,1],[0,0,2],[0,0,3]]}],
                          "generator": {"chunkPool": ["C"]})";
    const auto file = [&](const std::string& stones, const std::string& chunks) {
        return "{" + std::string(base) + ", \"stones\": " + stones + ", \"chunks\": " + chunks + "}";
    };
    const std::string goodStones = R"([{"name": "S", "kind": "Common"}])";
    const std::string goodChunks = R"([{"name": "C", "items": [{"stone": "S", "pathPrefab": "P"}]}])";
    ASSERT_TRUE(ReadTrommelSettings(file(goodStones, goodChunks)));
    const std::string cases[][2] = {
        {"not json", "not a JSON object"},
        {file(R"([{"name": "S"}])", goodChunks), "stones[0].kind: missing"},
        {file(R"([{"name": "S", "kind": "Pebble"}])", goodChunks), "stones[0].kind: unknown 'Pebble'"},
        {file(goodStones, R"([{"name": "C", "items": [{"stone": "T", "pathPrefab": "P"}]}])"),
         "chunks[0].items[0].stone: no stone template"},
        {file(goodStones, R"([{"name": "C", "difficultyLevel": 1, "items": []}])"),
         "generator.chunkPool: needs a chunk of difficultyLevel 0"},
        {file(goodStones, R"([{"name": "C", "items": [{"stone": "S", "pathPrefab": "P", "moveTime": "slow"}]}])"),
         "chunks[0].items[0].moveTime: expected a number"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadTrommelSettings(c[0], &error)) << c[0];
        EXPECT_NE(error.find(c[1]), std::string::npos) << error;
    }
}

// A component's stored fields are read from a file by their names, as the settings are: the
// generator takes its settings' part whole, and a wrong-typed member fails the read with its path.
template <class D>
std::string FailedPath(std::string_view text)
{
    const auto read = Minigames::Framework::ReadSettings<D>(text);
    return read ? "(read)" : read.Error().Path;
}

TEST(TrommelComponentDataTest, StoredFieldsReadByNameAndAWrongTypeNamesItsMember)
{
    const auto generator = Minigames::Framework::ReadSettings<ChunkGenerator::Data>(
        R"({"settings": {"pauseTime": 0.5, "restTime": 3, "chunkPool": ["Easy1"]}})");
    ASSERT_TRUE(generator) << generator.Error().Message();
    EXPECT_FLOAT_EQ(generator.Value().settings.pauseTime, 0.5f);
    EXPECT_FLOAT_EQ(generator.Value().settings.restTime, 3.f);
    EXPECT_TRUE(generator.Value().chunkPool.empty()) << "the builder wires the templates the names name";

    const auto stone =
        Minigames::Framework::ReadSettings<StoneBase::Data>(R"({"healthMax": 250, "canFailGame": true})");
    ASSERT_TRUE(stone) << stone.Error().Message();
    EXPECT_EQ(stone.Value().healthMax, 250);
    EXPECT_TRUE(stone.Value().canFailGame);
    EXPECT_TRUE(stone.Value().randomBreakSound) << "an absent member keeps its default";

    const struct {
        std::string (*read)(std::string_view);
        const char* text;
        const char* path;
    } wrong[] = {
        {FailedPath<ChunkGenerator::Data>, R"({"settings": {"pauseTime": "soon"}})", "settings.pauseTime"},
        {FailedPath<StoneBase::Data>, R"({"healthMax": 1.5})", "healthMax"},
        {FailedPath<NozzleBase::Data>, R"({"rotatedLimits": [-120]})", "rotatedLimits"},
        {FailedPath<BonusControllerBomb::Data>, R"({"explosionRadius": "wide"})", "explosionRadius"},
        {FailedPath<StoneChunkItem::Data>, R"({"moveTime": null, "triggerTime": {}})", "triggerTime"},
    };
    for (const auto& c : wrong) EXPECT_EQ(c.read(c.text), c.path) << c.text;
}

} // namespace
} // namespace TrommelGame::test
