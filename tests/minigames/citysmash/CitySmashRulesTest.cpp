// The rules of CitySmash's run, fireworks, buildings, levels and park: strikes and what they cost,
// the deflection and homing of fireworks, bursts, how many hits a building takes, the difficulty
// tables, the presets' shuffle, the arrows' rotation and sinking, the transition waits.

#include "tests/minigames/citysmash/CitySmashTestKit.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"

#include <cmath>
#include <numeric>

namespace CitySmash::test {
namespace {

using Lobby::Model::Generated::DateTime;

// The launch speed most of these tests use. Checks on a firework's velocity compare its length
// with this value.
constexpr float Speed = 14.f;

// ---- the strike

// A firework flying into the death zone from the stage's side of it.
BallBehaviour* IntoDeathZone(CitySmashTest& t, float x)
{
    // The zone lies toward lower z, so the firework starts short of it and flies straight in. Only
    // x is left to the caller, which lets two fireworks enter side by side without meeting.
    return t.Launch({x, 0.3f, -7.6f}, {0.f, 0.f, -Speed});
}

TEST_F(CitySmashTest, TwoFireworksInTheDeathZoneCostOneAttempt)
{
    BuildCitySmash();
    StartPlay();
    BallBehaviour* first = IntoDeathZone(*this, -1.f);
    BallBehaviour* second = IntoDeathZone(*this, 1.f);
    for (int i = 0; i < 30 && !Run().IsStruck(); ++i) Step(1);
    ASSERT_TRUE(Run().IsStruck()) << "the first contact strikes";
    EXPECT_EQ(manager->AttemptsLeft().Value(), 2);
    EXPECT_TRUE(Run().IsRicochetRunning());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), Run().gameData.settings.timeScaleMod);
    EXPECT_FALSE(Player().CanSpawnBalls());
    EXPECT_TRUE(GooseController::Instance->IsLowered());
    for (int i = 0; i < 60; ++i) Step(1);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 2) << "the second contact during the strike costs nothing";
    EXPECT_GE(Count("citysmash_fireworks_fireworkBounce01") + Count("citysmash_fireworks_fireworkbounce02"), 2)
        << "both fireworks ricochet";
    // The struck firework flies off toward the goose: along the unit flattened direction, at its speed.
    BallBehaviour* struck = Run().StrikeBall();
    ASSERT_TRUE(struck == first || struck == second);
    // Out of the way, so that it cannot come back during the wait.
    struck->ForceExplode();
    // Firing comes back after the strike wait (3 s of game time, slowed by the ricochet at first).
    for (int i = 0; i < 60 * 8 && !Player().CanSpawnBalls(); ++i) Step(1);
    EXPECT_TRUE(Player().CanSpawnBalls());
    EXPECT_FALSE(Run().IsStruck());
    EXPECT_FALSE(GooseController::Instance->IsLowered());
}

TEST_F(CitySmashTest, AStruckFireworkFliesTowardTheGooseAtItsSpeed)
{
    BuildCitySmash();
    StartPlay();
    BallBehaviour* ball = IntoDeathZone(*this, 4.f);
    ball->Rb()->SetVelocity({0.f, 0.f, -Speed});
    const glm::vec3 at{4.f, 0.3f, -8.8f};
    // Position and velocity are overwritten and StrikeRicochet is called directly, with no step in
    // between, so the direction can be worked out from known numbers and physics cannot alter it
    // first.
    ball->GetTransform()->SetPosition(at);
    ball->StrikeRicochet();
    const glm::vec3 goose = GooseController::Instance->GetTransform()->Position();
    // The height difference is dropped before normalizing. Kept in, it would take a share of the
    // length, and the expected speed over the ground would fall below 14.
    const glm::vec3 expected = glm::normalize(glm::vec3(goose.x - at.x, 0.f, goose.z - at.z)) * Speed;
    const glm::vec3 v = ball->Rb()->Velocity();
    EXPECT_NEAR(v.x, expected.x, 1e-3f);
    EXPECT_NEAR(v.z, expected.z, 1e-3f);
    EXPECT_NEAR(glm::length(v), Speed, 1e-3f);
}

TEST_F(CitySmashTest, UnderInvulnerabilityTheDeathZoneTakesTheFireworkAndNothingElse)
{
    BuildCitySmash();
    StartPlay();
    manager->OnInvulnerabilityToggle(true, 5.f);
    BallBehaviour* ball = IntoDeathZone(*this, 0.f);
    for (int i = 0; i < 30 && ball->Exists(); ++i) Step(1);
    EXPECT_FALSE(ball->Exists()) << "the firework vanishes at once";
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3);
    EXPECT_FALSE(Run().IsStruck());
    EXPECT_FALSE(Run().IsRicochetRunning());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_FALSE(scene.goose->data.gooseAnimator->IsTriggerSet(PlayerController::HitId)) << "no hit pose";
    EXPECT_TRUE(Player().CanSpawnBalls());
}

TEST_F(CitySmashTest, TheLastAttemptWithTimeLeftOpensTheContinueAndClearsTheFireworks)
{
    BuildCitySmash();
    StartPlay();
    BallBehaviour* flying = Launch({0.f, 0.3f, 0.f}, {Speed, 0.f, 0.f});
    for (int lost = 0; lost < 3; ++lost) {
        Run().AttemptFailed();
        if (lost < 2) {
            EXPECT_TRUE(Run().IsStrikeWaitRunning());
            flying = Launch({0.f, 0.3f, 0.f}, {Speed, 0.f, 0.f});
        }
    }
    EXPECT_EQ(manager->AttemptsLeft().Value(), 0);
    EXPECT_TRUE(scene.goose->data.gooseAnimator->GetBool(PlayerController::GameOverId));
    for (int i = 0; i < 10 && State() != MinigameStates::PlayerDeath; ++i) Step(1);
    ASSERT_EQ(State(), MinigameStates::PlayerDeath);
    EXPECT_TRUE(flying->HasBurst() || !flying->Exists()) << "PlayerDeath clears the fireworks";
    EXPECT_TRUE(Run().Balls().empty());
    // Accepted: the goose's pose is reset and the run counts down again.
    manager->OnContinueGameAccepted();
    EXPECT_FALSE(scene.goose->data.gooseAnimator->GetBool(PlayerController::GameOverId));
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3);
    EXPECT_EQ(State(), MinigameStates::Countdown);
}

TEST_F(CitySmashTest, WithoutTimeLeftTheLastAttemptIsAnOrdinaryStrike)
{
    // The clock ends 5 s before the challenge: 2 s of play.
    challenges.dailyEnd = DateTime::FromUnixSeconds(StartSeconds + 7);
    BuildCitySmash();
    StartPlay();
    for (int i = 0; i < 120 && manager->GameTimeSecondsLeft().Value() >= 1; ++i) Step(1);
    ASSERT_EQ(manager->GameTimeSecondsLeft().Value(), 0);
    ASSERT_EQ(State(), MinigameStates::Active);
    // The same three losses as in the test above, but with the clock at 0. The third one starts a
    // strike wait instead of leading to PlayerDeath, because there is no time left to continue
    // with.
    for (int i = 0; i < 3; ++i) Run().AttemptFailed();
    EXPECT_TRUE(Run().IsStrikeWaitRunning());
    EXPECT_NE(State(), MinigameStates::PlayerDeath);
}

TEST_F(CitySmashTest, APauseFreezesTheStrikeWaitAndTheResumeApproachesAgain)
{
    BuildCitySmash();
    StartPlay();
    Run().AttemptFailed();
    ASSERT_TRUE(Run().IsStrikeWaitRunning());
    manager->PauseGame(true);
    ASSERT_EQ(State(), MinigameStates::Pause);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.f);
    // Five seconds are longer than the 3 s strike wait. A wait that counted real time instead of
    // game time would be over by the next check.
    Seconds(5.0);
    EXPECT_TRUE(Run().IsStrikeWaitRunning()) << "game time stood still";
    manager->OnUnpauseGame();
    // Resuming goes through a countdown, and the run is active again only after that has closed.
    manager->GameCountDownClosed();
    Seconds(0.3);
    ASSERT_EQ(State(), MinigameStates::Active);
    // The approach after the resume allows firing after its own 1.4 s.
    Seconds(1.5);
    // About 1.8 s have passed since the countdown closed: enough for the approach of 1.4 s, too
    // little for the strike wait of 3 s. The two waits run side by side, and the approach allows
    // firing before the strike wait ends.
    EXPECT_TRUE(Player().CanSpawnBalls());
    EXPECT_TRUE(Run().IsStrikeWaitRunning());
}

// ---- firing

TEST_F(CitySmashTest, APressFiresWhileHeldAndEachReleaseSpeedsTheLastFirework)
{
    BuildCitySmash();
    Step(2);
    // This press is not released until further down, so the shots that follow the countdown come
    // from a finger that was already on the screen.
    Player().OnScreenPressed();
    Step(5);
    EXPECT_EQ(Player().FireworksFired(), 0) << "a press while firing is not allowed fires nothing";
    CountdownToActive();
    for (int i = 0; i < 120 && Player().FireworksFired() == 0; ++i) Step(1);
    EXPECT_EQ(Player().FireworksFired(), 1) << "the held press fires once firing is allowed";
    // The next shots come 0.3 s and 0.6 s after the first, so 0.65 s gives three and stops short
    // of a fourth at 0.9 s.
    Seconds(0.65);
    EXPECT_EQ(Player().FireworksFired(), 3) << "one firework every 0.3 s";
    const auto& balls = Run().Balls();
    ASSERT_FALSE(balls.empty());
    // New fireworks are added at the end of the list, so the last entry is the one a release
    // speeds up.
    BallBehaviour* last = balls.back().Get();
    const float before = glm::length(last->Rb()->Velocity());
    Player().OnScreenReleased();
    EXPECT_NEAR(glm::length(last->Rb()->Velocity()), before * 1.15f, 1e-3f);
    // No press lies between the two releases, yet the factor applies again: 1.15 times 1.15 is
    // about 1.32 times the speed before.
    Player().OnScreenReleased();
    EXPECT_NEAR(glm::length(last->Rb()->Velocity()), before * 1.15f * 1.15f, 1e-3f) << "every release again";
    Seconds(0.5);
    EXPECT_EQ(Player().FireworksFired(), 3);
}

// ---- fireworks: deflection, homing, bursts

class FireworkRulesTest : public CitySmashTest {
public:
    // The run is built and already active when a test of this fixture begins, so its tests go
    // straight to launching. The three objects serve as the other side of contacts made by hand;
    // what sets them apart for the firework is their layer, and the plain one keeps the layer it
    // was created with.
    void SetUp() override
    {
        CitySmashTest::SetUp();
        BuildCitySmash();
        StartPlay();
        wall = engine::GameObject::Create("TestWall");
        wall->SetLayer(BallBehaviour::WallsLayer);
        other = engine::GameObject::Create("TestOther");
        burst = engine::GameObject::Create("TestBurst");
        burst->SetLayer(BallBehaviour::BurstLayer);
    }
    // A wall contact that leaves the firework moving with `after` (already sent back by the wall).
    void WallContact(BallBehaviour& ball, const glm::vec3& normal, const glm::vec3& after)
    {
        // The velocity goes in before the contact is reported, because the handler starts from the
        // course the firework has at that moment.
        ball.Rb()->SetVelocity(after);
        ball.OnCollisionEnter(ContactWith(wall, ball.GetTransform()->Position(), normal));
    }
    engine::GameObject *wall = nullptr, *other = nullptr, *burst = nullptr;
};

TEST_F(FireworkRulesTest, AGrazingBounceDeflectsToOneSideOnlyAndAHeadOnOneToBoth)
{
    struct Case {
        const char* name;
        glm::vec3 normal, velocity;
        bool grazing;
    };
    const Case cases[] = {
        {"along a left wall", {1.f, 0.f, 0.f}, {0.f, 0.f, Speed}, true},
        {"along a right wall", {-1.f, 0.f, 0.f}, {0.f, 0.f, Speed}, true},
        {"along the far wall", {0.f, 0.f, -1.f}, {Speed, 0.f, 0.f}, true},
        {"straight off the far wall", {0.f, 0.f, -1.f}, {0.f, 0.f, -Speed}, false},
    };
    BallBehaviour* ball = Launch({0.f, 0.3f, 0.f}, {0.f, 0.f, Speed});
    ball->data.autoAimAtBuildings = false;
    for (const Case& c : cases) {
        float lowest = 1e9f, highest = -1e9f;
        for (int draw = 0; draw < 200; ++draw) {
            ball->Rb()->SetVelocity(c.velocity);
            ball->Deflect(c.normal);
            const glm::vec3 v = ball->Rb()->Velocity();
            // The signed angle turned, positive from +z toward +x.
            const float turned = glm::degrees(std::atan2(v.x, v.z) - std::atan2(c.velocity.x, c.velocity.z));
            const float wrapped = std::remainder(turned, 360.f);
            lowest = std::min(lowest, wrapped);
            highest = std::max(highest, wrapped);
            EXPECT_NEAR(glm::length(v), Speed, 1e-3f) << c.name;
            if (c.grazing) {
                EXPECT_GE(glm::dot(v, c.normal), -1e-3f) << c.name << ": turns away from the wall";
            }
        }
        const float a = ball->data.additionalAngleOnBounce;
        EXPECT_GE(lowest, -a - 1e-3f) << c.name;
        EXPECT_LE(highest, a + 1e-3f) << c.name;
        if (c.grazing) {
            EXPECT_TRUE(lowest >= -1e-3f || highest <= 1e-3f) << c.name << ": one side only";
        } else {
            EXPECT_TRUE(lowest < -a / 2 && highest > a / 2) << c.name << ": both sides";
        }
    }
}

TEST_F(FireworkRulesTest, EveryFourthWallBounceHomesAndOtherContactsRestartTheCount)
{
    BallBehaviour* ball = Launch({0.f, 0.3f, -2.f}, {Speed, 0.f, 0.f});
    ball->data.maxNumberOfBounces = 100;
    ASSERT_FALSE(Run().Buildings().empty());
    // The nearest building to the firework, measured at ground height.
    const engine::GameObject* nearest = nullptr;
    float best = 1e9f;
    for (const auto& b : Run().Buildings()) {
        glm::vec3 p = b->GetTransform()->Position();
        p.y = 0.f;
        const float d = glm::distance(ball->GetTransform()->Position(), p);
        if (d < best) best = d, nearest = b.Get();
    }
    auto homed = [&] {
        const glm::vec3 to = nearest->GetTransform()->Position() - ball->GetTransform()->Position();
        const glm::vec3 v = glm::normalize(ball->Rb()->Velocity());
        return glm::dot(v, glm::normalize(glm::vec3(to.x, 0.f, to.z))) > 0.999f;
    };
    std::vector<int> homing;
    for (int bounce = 1; bounce <= 10; ++bounce) {
        WallContact(*ball, {1.f, 0.f, 0.f}, {Speed * 0.8f, 0.f, Speed * 0.6f});
        if (homed()) homing.push_back(bounce);
        if (bounce == 6) ball->OnCollisionEnter(ContactWith(other, ball->GetTransform()->Position(), {0.f, 0.f, 1.f}));
    }
    // Bounce 4, then the fourth wall bounce after the other contact that followed bounce 6.
    EXPECT_EQ(homing, (std::vector<int>{4, 10}));
}

TEST_F(FireworkRulesTest, ASlowFireworkIsSpedUpToTheLaunchSpeedAfterAContact)
{
    // Launched at a speed of 1, far below the usual one, so that the contact has something to make
    // up for.
    BallBehaviour* ball = Launch({0.f, 0.3f, 0.f}, {1.f, 0.f, 0.f});
    ball->OnCollisionEnter(ContactWith(other, ball->GetTransform()->Position(), {0.f, 0.f, 1.f}));
    EXPECT_NEAR(glm::length(ball->Rb()->Velocity()), Player().BallImpulse(), 1e-3f);
}

TEST_F(FireworkRulesTest, ABurstLayerBurstsAtOnceAndTheBounceLimitBurstsTheLast)
{
    BallBehaviour* ball = Launch({0.f, 0.3f, 0.f}, {Speed, 0.f, 0.f});
    ball->OnCollisionEnter(ContactWith(burst, ball->GetTransform()->Position(), {-1.f, 0.f, 0.f}));
    EXPECT_TRUE(ball->HasBurst());
    EXPECT_EQ(ball->BounceCount(), 0) << "not a bounce";
    EXPECT_EQ(std::count_if(Run().Balls().begin(), Run().Balls().end(), [&](const auto& b) { return b.Get() == ball; }), 0);
    Seconds(1.1);
    EXPECT_FALSE(ball->Exists()) << "removed a second after the burst";

    BallBehaviour* bouncer = Launch({0.f, 0.3f, 0.f}, {Speed, 0.f, 0.f});
    for (int i = 1; i < bouncer->data.maxNumberOfBounces; ++i) {
        WallContact(*bouncer, {-1.f, 0.f, 0.f}, {-Speed, 0.f, 0.f});
        ASSERT_FALSE(bouncer->HasBurst()) << "bounce " << i;
    }
    WallContact(*bouncer, {-1.f, 0.f, 0.f}, {-Speed, 0.f, 0.f});
    EXPECT_TRUE(bouncer->HasBurst());
    EXPECT_EQ(glm::length(bouncer->Rb()->Velocity()), 0.f);
}

TEST_F(FireworkRulesTest, LeavingTheLaunchTriggerPutsTheFireworkOnTheStrikeLayer)
{
    BallBehaviour* ball = nullptr;
    // Fired through the player rather than with Launch, because the test needs a firework that
    // starts inside the launch trigger.
    Player().OnScreenPressed();
    Step(1);
    ASSERT_FALSE(Run().Balls().empty());
    ball = Run().Balls().back().Get();
    Player().OnScreenReleased();
    // Read before any further step, while the firework is still on the layer it was fired with.
    const int spawnLayer = ball->GetGameObject()->Layer();
    for (int i = 0; i < 30 && ball->GetGameObject()->Layer() == spawnLayer; ++i) Step(1);
    EXPECT_EQ(ball->GetGameObject()->Layer(), BallBehaviour::OutOfSpawnLayer);
}

// ---- buildings and mascots

TEST_F(CitySmashTest, ABuildingOfNBlocksTakesNCountedHits)
{
    for (int blocks : {1, 2, 3, 5}) {
        SCOPED_TRACE(blocks);
        // Each height starts from a fresh scene with no recorded sounds, so score and sound counts
        // do not carry over from the one before.
        Restart();
        sounds.clear();
        // The second building keeps the platform from being cleared when the first one falls,
        // which would start a transition in the middle of the checks.
        BuildCitySmash(OnePlatform({{{0.f, 3.f}, blocks}, {{3.f, 3.f}, 1}}));
        StartPlay();
        std::vector<DestroyableObjectBehaviour*> buildings = StandingBuildings();
        ASSERT_EQ(buildings.size(), 2u);
        DestroyableObjectBehaviour& building = *buildings[0];
        EXPECT_EQ(int(building.Blocks().size()), blocks);
        // The firework is at rest, as the hits are delivered through Hit and not by flight.
        BallBehaviour* ball = Launch({0.f, 0.3f, -3.f}, glm::vec3(0.f));
        const float ground = building.GetTransform()->Position().y;
        for (int hit = 1; hit <= blocks; ++hit) {
            Hit(building, *ball);
            if (hit < blocks) {
                Hit(building, *ball); // while it sinks: not counted
                // Waits until the building has sunk; a hit during that time would not count.
                Seconds(0.3);
                EXPECT_NEAR(building.GetTransform()->Position().y, ground - float(hit), 0.05f) << "one block lower";
            }
        }
        EXPECT_EQ(manager->Score().Value(), blocks * Run().PointsPerBlockDestroyed());
        EXPECT_EQ(Count("citysmash_destructable_destructablebreak"), blocks - 1) << "every block but the last";
        Step(1);
        EXPECT_EQ(StandingBuildings().size(), 1u);
    }
}

TEST_F(CitySmashTest, AMascotOnlyBuildingEndsAtTheFirstHitAndFlingsTheMascot)
{
    BuildCitySmash(OnePlatform({{{0.f, 3.f}, 0, true, true}, {{3.f, 3.f}, 2}}));
    StartPlay();
    DestroyableObjectBehaviour& building = *StandingBuildings()[0];
    ASSERT_TRUE(building.data.isJustMascot);
    PinataMascotController* mascot = building.data.pinataObject.Get();
    ASSERT_TRUE(mascot);
    engine::Transform* body = mascot->GetTransform()->GetChild(0);
    BallBehaviour* ball = Launch({0.f, 0.3f, -3.f}, glm::vec3(0.f));
    Hit(building, *ball);
    EXPECT_EQ(manager->Score().Value(), Run().PointsPerBlockDestroyed());
    ASSERT_TRUE(body->GetGameObject()->GetComponent<engine::Rigidbody>()) << "the body is flung";
    EXPECT_EQ(mascot->GetTransform()->Parent(), nullptr) << "detached from the building";
    Step(1);
    EXPECT_EQ(StandingBuildings().size(), 1u);
    const float startY = body->Position().y;
    Seconds(0.1);
    EXPECT_GT(body->Position().y, startY) << "thrown up";
    engine::Ref<PinataMascotController> alive(mascot);
    Seconds(0.2);
    EXPECT_FALSE(alive) << "bursts 0.2 s after the fling";
}

TEST_F(CitySmashTest, AMascotCyclesItsHitsSweatsOnTheLastBlockAndOnlyTheFirstTwoLaugh)
{
    BuildCitySmash(OnePlatform({{{-3.f, 3.f}, 5, true}, {{0.f, 3.f}, 2, true}, {{3.f, 3.f}, 2, true}}));
    StartPlay();
    std::vector<DestroyableObjectBehaviour*> buildings = StandingBuildings();
    PinataMascotController* mascot = buildings[0]->data.pinataObject.Get();
    BallBehaviour* ball = Launch({0.f, 0.3f, -3.f}, glm::vec3(0.f));
    std::vector<int> variants;
    for (int hit = 0; hit < 4; ++hit) {
        variants.push_back(mascot->CurrentHitType());
        Hit(*buildings[0], *ball);
        Seconds(0.3);
    }
    EXPECT_EQ(variants, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_TRUE(mascot->data.pinataAnimator->GetBool(PinataMascotController::WorriedId)) << "one block left";
    EXPECT_EQ(mascot->GetTransform()->Parent(), nullptr);

    // With one laugh: the first mascot laughs, the second does nothing, the third only cheers.
    Run().gameData.soundMascotLaughs.resize(1);
    sounds.clear();
    Run().AttemptFailed();
    Seconds(1.0);
    EXPECT_EQ(Count("shared_pinatas_pinatasLaugh01"), 1);
}

// ---- levels and difficulty

TEST_F(CitySmashTest, PlatformDifficultyFollowsTheLevelsCleared)
{
    BuildCitySmash();
    // Levels cleared -> the platform difficulty row in use (presets of that + 1).
    const std::pair<int, int> expected[] = {{0, 0}, {1, 0}, {2, 1}, {6, 1}, {7, 2}, {19, 2}, {20, 3}, {39, 3}, {40, 4}, {60, 4}};
    int cleared = 0;
    for (auto [levels, difficulty] : expected) {
        // The count carries over from pair to pair, so the pairs must be in rising order. Going
        // from 7 to 19 adds twelve levels.
        while (cleared < levels) {
            Level().IncreaseLevelIndex();
            ++cleared;
        }
        EXPECT_EQ(Level().LevelIndex(), levels);
        EXPECT_EQ(Level().CurrentPlatformDifficulty(), difficulty) << levels << " levels cleared";
    }
}

TEST_F(CitySmashTest, ArrowDifficultyRisesWithWinsInARowAndStopsAtTheLastRow)
{
    BuildCitySmash();
    // The asset's counts: 1 win from difficulty 0, 2 from 1, 2 from 2, 3 from 3; five rows.
    std::vector<int> seen;
    for (int level = 0; level < 10; ++level) {
        Level().IncreaseLevelIndex();
        seen.push_back(Level().CurrentArrowDifficulty());
    }
    // The first win reaches row 1. The next two reach row 2 at the third win, two more reach row 3
    // at the fifth, and three more reach row 4 at the eighth, where it stays.
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 2, 3, 3, 3, 4, 4, 4}));
    // The default of -1 tells a key that was not written from one that holds 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(LevelManager::ArrowDifficultyKey, -1), 4);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(LevelManager::VictoriesKey, -1), 0);
    // A marker value the game would not reach here. It shows whether the next level writes the
    // key.
    engine::PlayerPrefs::SetInt(LevelManager::VictoriesKey, 99);
    Level().IncreaseLevelIndex();
    EXPECT_EQ(Level().ConsecutiveVictories(), 0) << "at the last row the counters stop";
    EXPECT_EQ(engine::PlayerPrefs::GetInt(LevelManager::VictoriesKey, -1), 99) << "and nothing is written";
}

TEST_F(CitySmashTest, CountsOfZeroRaiseTheArrowDifficultyAfterEveryLevel)
{
    CitySmashSettings s = OnePlatform({{{0.f, 3.f}, 1}});
    s.arrowDifficultyLevels = {{0}, {1}, {2}, {3}};
    // With a count of 0 a single cleared level is enough to move up. The table has four rows, so
    // the difficulty stops at 3.
    s.diffIncreaseArrowVictoryCount = {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}};
    BuildCitySmash(s);
    for (int expected : {1, 2, 3, 3}) {
        Level().IncreaseLevelIndex();
        EXPECT_EQ(Level().CurrentArrowDifficulty(), expected);
    }
}

TEST(CitySmashShuffle, NoEntryKeepsItsPlace)
{
    // A fixed seed makes the draws the same in each run of the test.
    engine::Random::InitState(11);
    // A single entry has nowhere else to go, so it is the one case that stays in place.
    std::vector<int> one{7};
    LevelManager::ShuffleArray(one);
    EXPECT_EQ(one, std::vector<int>{7});
    for (int run = 0; run < 20; ++run) {
        std::vector<int> two{1, 2};
        LevelManager::ShuffleArray(two);
        EXPECT_EQ(two, (std::vector<int>{2, 1})) << "two entries always swap";
        std::vector<int> five(5);
        // Each value equals its index before the shuffle, so a value that still matches its index
        // afterwards has not moved.
        std::iota(five.begin(), five.end(), 0);
        LevelManager::ShuffleArray(five);
        for (int i = 0; i < 5; ++i) EXPECT_NE(five[std::size_t(i)], i);
    }
}

TEST_F(CitySmashTest, AClearedLevelGeneratesTheNextFromShuffledPresetsAndApproaches)
{
    BuildCitySmash(OnePlatform({{{0.f, 3.f}, 1}}));
    StartPlay();
    ASSERT_EQ(Level().Platforms().size(), 1u);
    engine::Ref<PlatformController> first = Level().Platforms()[0];
    BallBehaviour* ball = Launch({0.f, 0.3f, -3.f}, {Speed, 0.f, 0.f});
    Hit(*StandingBuildings()[0], *ball);
    EXPECT_TRUE(Run().IsInTransition());
    EXPECT_EQ(Run().CurrentPlatformIndex(), 1);
    EXPECT_FALSE(Player().CanSpawnBalls());
    EXPECT_FALSE(ball->Exists() && !ball->HasBurst()) << "the fireworks are cleared";
    Seconds(1.1);
    EXPECT_FALSE(first) << "the cleared platform goes a second later";
    // The park's wait (2.8 s), the celebration (1 s), the level, the approach (1 s later, 1.4 s).
    Seconds(2.8 + 1.0 + 1.0 + 1.5);
    EXPECT_EQ(Level().LevelIndex(), 1);
    EXPECT_EQ(Run().CurrentPlatformIndex(), 0);
    EXPECT_FALSE(Run().IsInTransition());
    EXPECT_EQ(StandingBuildings().size(), 1u) << "the next level's platform is in play";
    EXPECT_TRUE(Player().CanSpawnBalls());
}

TEST_F(CitySmashTest, AFireworkThatClearsThePlatformAfterTheSceneIsLeftBuildsNoNextLevel)
{
    BuildCitySmash(OnePlatform({{{0.f, 3.f}, 1}}));
    StartPlay();
    BallBehaviour* ball = Launch({0.f, 0.3f, -3.f}, {Speed, 0.f, 0.f});
    ASSERT_EQ(StandingBuildings().size(), 1u);
    // Fetched before the container goes, as the hit below needs a building that was standing in
    // the scene being left.
    DestroyableObjectBehaviour* last = StandingBuildings()[0];
    // Leaving the scene disposes and destroys its container; the firework in flight lands after.
    Minigames::Framework::test::DisposeSceneContainer(container);
    Hit(*last, *ball);
    // The same time in which the test above gets its next level, so an empty list here means that
    // none was built.
    Seconds(2.8 + 1.0 + 1.0 + 1.5);
    EXPECT_TRUE(Level().Platforms().empty()) << "no next level's platform";
}

TEST_F(CitySmashTest, AFingerHeldWhileTheSceneIsLeftFiresNoMoreFireworks)
{
    BuildCitySmash(OnePlatform({{{0.f, 3.f}, 3}}));
    StartPlay();
    Player().OnScreenPressed();
    Seconds(0.5);
    const int fired = Player().FireworksFired();
    // Without a shot before leaving, the equal counts at the end would prove nothing.
    ASSERT_GT(fired, 0);
    Minigames::Framework::test::DisposeSceneContainer(container);
    // At one shot every 0.3 s, a held finger would fire about six more in this time.
    Seconds(2.0);
    EXPECT_EQ(Player().FireworksFired(), fired) << "the pool of a scene left makes nothing";
}

TEST_F(CitySmashTest, WithSeveralPlatformsTheClearedOneIsRemovedAndTheNextOneComes)
{
    // Widens the settings for one platform to three. The difficulty rows need one entry per spawn
    // point, and the preset lists are copied to the same length so that there is a preset for each
    // place.
    CitySmashSettings s = OnePlatform({{{0.f, 3.f}, 1}});
    s.spawnPoints = {glm::vec3(0.f), glm::vec3(0.f), glm::vec3(0.f)};
    for (auto& row : s.platformDifficultyLevels) row = {row[0], row[0], row[0]};
    for (auto& row : s.arrowDifficultyLevels) row = {row[0], row[0], row[0]};
    for (auto& list : s.platforms) list = {list[0], list[0], list[0]};
    for (auto& list : s.arrows) list = {list[0], list[0], list[0]};
    s.maxPlatformNum = 3;
    BuildCitySmash(s);
    StartPlay();
    ASSERT_EQ(Level().Platforms().size(), 3u);
    // Copies the references in generation order, as the level's own list changes while platforms
    // are cleared and removed.
    std::vector<engine::Ref<PlatformController>> generated(Level().Platforms().begin(), Level().Platforms().end());
    for (int cleared = 0; cleared < 3; ++cleared) {
        SCOPED_TRACE(cleared);
        ASSERT_EQ(Level().ActivePlatform(), generated[std::size_t(cleared)].Get()) << "played in generation order";
        ASSERT_EQ(StandingBuildings().size(), 1u);
        BallBehaviour* ball = Launch({0.f, 0.3f, -3.f}, glm::vec3(0.f));
        Hit(*StandingBuildings()[0], *ball);
        Seconds(1.1);
        EXPECT_FALSE(generated[std::size_t(cleared)]) << "the cleared platform is the one removed";
        for (std::size_t later = std::size_t(cleared) + 1; later < generated.size(); ++later)
            EXPECT_TRUE(generated[later]);
        // After the first two platforms only the park's wait and the approach follow. After the
        // third the celebration and the building of a new level come on top, so the wait is
        // longer.
        Seconds(cleared < 2 ? 2.8 + 1.5 : 2.8 + 3.5);
    }
    EXPECT_EQ(Level().LevelIndex(), 1);
}

// ---- arrows

TEST(CitySmashArrows, TheCurveIsSampledAtTheShareOfThePeriodGone)
{
    const struct {
        float T, timer, expected;
    } cases[] = {{3.f, 3.f, 0.f}, {3.f, 1.5f, 0.5f}, {3.f, 0.f, 1.f}, {1.f, 0.25f, 0.75f}, {2.f, 0.5f, 0.75f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(ArrowsRotationController::CurvePoint(c.T, c.timer), c.expected);
}

TEST_F(CitySmashTest, ArrowsRotateAndSinkWhileInvulnerable)
{
    ArrowPreset arrow;
    arrow.at = {0.f, -1.f};
    arrow.speed = 60.f;
    BuildCitySmash(OnePlatform({{{0.f, 3.f}, 2}}, {arrow}));
    StartPlay();
    PlatformController* platform = Level().ActivePlatform();
    ASSERT_TRUE(platform && platform->data.Arrows);
    ArrowsRotationController* rotor = platform->data.Arrows->GetComponentInChildren<ArrowsRotationController>();
    ASSERT_TRUE(rotor && rotor->IsRotating());
    const float yaw = rotor->GetTransform()->EulerAngles().y;
    Seconds(0.5);
    EXPECT_NEAR(std::abs(std::remainder(rotor->GetTransform()->EulerAngles().y - yaw, 360.f)), 30.f, 1.5f)
        << "60 degrees a second under a flat curve";

    manager->OnInvulnerabilityToggle(true, 5.f);
    Seconds(0.25);
    const float halfway = rotor->GetTransform()->LocalPosition().y;
    EXPECT_LT(halfway, 0.f);
    EXPECT_GT(halfway, -0.7f);
    Seconds(0.85);
    EXPECT_FLOAT_EQ(rotor->GetTransform()->LocalPosition().y, -0.7f);
    manager->OnInvulnerabilityToggle(false, 0.f);
    Seconds(1.1);
    EXPECT_FLOAT_EQ(rotor->GetTransform()->LocalPosition().y, 0.f);
}

TEST_F(CitySmashTest, APlatformActivatedUnderInvulnerabilitySinksItsArrowsAtOnce)
{
    ArrowPreset arrow;
    arrow.at = {0.f, -1.f};
    BuildCitySmash(OnePlatform({{{0.f, 3.f}, 2}}, {arrow}));
    Step(2);
    manager->OnInvulnerabilityToggle(true, 10.f);
    CountdownToActive();
    PlatformController* platform = Level().ActivePlatform();
    ASSERT_TRUE(platform && platform->data.Arrows);
    ArrowsRotationController* rotor = platform->data.Arrows->GetComponentInChildren<ArrowsRotationController>();
    EXPECT_TRUE(rotor->IsDropping());
    Seconds(1.1);
    EXPECT_FLOAT_EQ(rotor->GetTransform()->LocalPosition().y, -0.7f);
}

// ---- the park

TEST_F(CitySmashTest, TheParkSetsTheTransitionWaitsAndGrowsOnePlantEveryStep)
{
    BuildCitySmash();
    Step(2);
    EXPECT_NEAR(Run().PlatformClearedDelayTotal(), 2.8f, 1e-5f);
    EXPECT_NEAR(Run().LevelCompleteDelayTotal(), 2.8f, 1e-5f);
    engine::GameObject* tile = scene.forest->data.parkFloorTiles[0].Get();
    EXPECT_FLOAT_EQ(tile->GetTransform()->LocalPosition().y, -1.f);
    std::vector<engine::Animator*> plants = tile->GetComponentsInChildren<engine::Animator>();
    ASSERT_EQ(plants.size(), 4u);
    for (auto* plant : plants) EXPECT_EQ(plant->GetTransform()->LocalScale(), glm::vec3(0.f));
    CountdownToActive();
    scene.forest->ActivateForestBlock(0);
    auto grown = [&] {
        return std::count_if(plants.begin(), plants.end(), [](engine::Animator* p) { return p->GetBool(ForestController::IsGrowId); });
    };
    Seconds(0.7 + 0.2 + 0.05);
    EXPECT_NEAR(tile->GetTransform()->Position().y, 0.f, 1e-4f);
    EXPECT_EQ(grown(), 1);
    Seconds(0.2);
    EXPECT_EQ(grown(), 2);
    Seconds(0.4);
    EXPECT_EQ(grown(), 4);
}

TEST_F(CitySmashTest, WithoutAParkTheTransitionWaitsAreZero)
{
    // The park is taken out of the scene through the callback, and the run must cope with its
    // absence: both waits are then exactly 0.
    BuildCitySmash(std::nullopt, [](CitySmashScene& s) { engine::Object::DestroyImmediate(s.forest->GetGameObject()); });
    Step(2);
    EXPECT_EQ(Run().PlatformClearedDelayTotal(), 0.f);
    EXPECT_EQ(Run().LevelCompleteDelayTotal(), 0.f);
}

// The progress display, which nothing in the run drives: a coloured image gets a punch of 1.2 over
// 0.5 s that swings about its rest scale and ends on it; a second one ends the first at rest.
TEST_F(CitySmashTest, TheProgressImageColouredIsPunchedAndEndsAtItsRestScale)
{
    BuildCitySmash();
    auto* display = engine::GameObject::Create("Progress")->AddComponent<LevelProgressionController>();
    display->data.color = engine::Color(1.f, 0.5f, 0.f, 1.f);
    std::vector<engine::Image*> images;
    for (int i = 0; i < 2; ++i) {
        engine::Image* image = engine::GameObject::Create("Image" + std::to_string(i))->AddComponent<engine::Image>();
        image->GetTransform()->SetLocalScale(glm::vec3(2.f));
        images.push_back(image);
        display->data.images.emplace_back(image);
    }
    display->ChangeColor(0);
    EXPECT_EQ(images[0]->GetColor(), display->data.color);
    EXPECT_EQ(display->PunchedImage(), 0);
    float widest = 0.f, narrowest = 10.f;
    for (int frame = 0; frame < 30 && display->PunchedImage() == 0; ++frame) {
        Step(1);
        widest = std::max(widest, images[0]->GetTransform()->LocalScale().x);
        narrowest = std::min(narrowest, images[0]->GetTransform()->LocalScale().x);
    }
    EXPECT_GT(widest, 2.5f) << "it swells toward 2 + 1.2";
    EXPECT_LT(narrowest, 2.f) << "and swings back below its rest";
    EXPECT_EQ(display->PunchedImage(), -1) << "done within 0.5 s";
    EXPECT_EQ(images[0]->GetTransform()->LocalScale(), glm::vec3(2.f));

    display->ChangeColor(0);
    Step(5);
    display->ChangeColor(1);
    EXPECT_EQ(images[0]->GetTransform()->LocalScale(), glm::vec3(2.f)) << "the first punch ends at rest";
    Seconds(1.0);
    EXPECT_EQ(images[1]->GetTransform()->LocalScale(), glm::vec3(2.f));
    display->ChangeColor(5);
    EXPECT_EQ(display->PunchedImage(), -1) << "an image it does not have";
}

// ---- settings

TEST(CitySmashSettingsFile, TheAssetReads)
{
    std::string error;
    const auto settings = LoadCitySmashSettings(&error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->platformDifficultyLevels.size(), 5u);
    // There must be at least as many presets as spawn points in each difficulty's list, so that a
    // level can fill all its places from one list.
    for (const auto& list : settings->platforms) EXPECT_GE(list.size(), settings->spawnPoints.size());
}

TEST(CitySmashSettingsFile, ABadFileNamesTheMemberAtFault)
{
    const std::string levels =
        R"("spawnPoints": [[0,0,0]], "platformDifficultyLevels": [[0],[1],[2],[3],[4]], "arrowDifficultyLevels": [[0]],
           "diffIncreaseArrowVictoryCount": [], "diffDecreaseArrowLoseCount": [],)";
    const std::string platforms = R"("platforms": [[{"buildings": [{"blocks": 2}]}], [{"buildings": [{"blocks": 2}]}],
           [{"buildings": [{"blocks": 2}]}], [{"buildings": [{"blocks": 2}]}], [{"buildings": [{"blocks": 2}]}]],)";
    const std::string arrows = R"("arrows": [[{"arrows": []}], [{"arrows": []}], [{"arrows": []}], [{"arrows": []}], [{"arrows": []}]])";
    // Levels whose platform difficulty table is `rows`, all else sound.
    const auto withRows = [&](const std::string& rows) {
        return R"({"levels": {"spawnPoints": [[0,0,0]], "platformDifficultyLevels": )" + rows +
               R"(, "arrowDifficultyLevels": [[0]], "diffIncreaseArrowVictoryCount": [], "diffDecreaseArrowLoseCount": [],)" +
               platforms + arrows + "}}";
    };
    const struct {
        std::string text, error;
    } cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{", "not a JSON object"},
        {"{}", "levels: missing"},
        {"{\"levels\": {" + levels + platforms + arrows + "}}", ""},
        {"{\"player\": {\"ballImpulse\": 0}, \"levels\": {" + levels + platforms + arrows + "}}",
         "player.ballImpulse: must be above 0"},
        {"{\"levels\": {" + levels + R"("platforms": [[{"buildings": [{"blocks": 0}]}]],)" + arrows + "}}",
         "levels.platforms: expected 5 elements, got 1"},
        {"{\"levels\": {" + levels + R"("platforms": [[{"buildings": [{"blocks": 0}]}], [], [], [], []],)" + arrows +
             "}}",
         "levels.platforms[0][0].buildings[0].blocks: a building needs at least one block"},
        {"{\"levels\": {" + levels + platforms +
             R"("arrows": [[{"arrows": [{"continuous": false, "pingPongTime": 0}]}], [{"arrows": []}], [{"arrows": []}], [{"arrows": []}], [{"arrows": []}]])" +
             "}}",
         "levels.arrows[0][0].arrows[0].pingPongTime: must be above 0"},
        {withRows("[[0, 1], [1], [2], [3], [4]]"),
         "levels.platformDifficultyLevels[0]: expected one entry per spawn point"},
        {withRows("[[7], [1], [2], [3], [4]]"),
         "levels.platformDifficultyLevels[0][0]: expected a difficulty from 0 to 4"},
        {withRows("[[0], [1]]"),
         "levels.platformDifficultyLevels: expected a row for each of the 5 platform difficulties"},
        {withRows("[[0], [1], [2], [3], \"4\"]"),
         "levels.platformDifficultyLevels[4]: expected an array, got a string"},
        {R"({"levels": {"spawnPoints": [[0,0,0]]}})", "levels.platformDifficultyLevels: missing"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto settings = ReadCitySmashSettings(c.text, &error);
        EXPECT_EQ(settings.has_value(), c.error.empty()) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

} // namespace
} // namespace CitySmash::test
