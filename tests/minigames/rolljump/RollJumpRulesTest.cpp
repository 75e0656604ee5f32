// RollJump's rules in a built scene: the start branch, a fall with attempts left and with none,
// the continue, centre hits, the generator's draws and distance push, the drag anchoring at the
// screen edges, the camera's one-way follow and the shop's first-run keys.

#include "tests/minigames/rolljump/RollJumpTestKit.h"

#include "engine/prefs/PlayerPrefs.h"
#include "minigames/rolljump/RollJumpDecorations.h"
#include "tests/support/Looks.h"

#include <glm/gtc/epsilon.hpp>

namespace RollJumpGame::test {
namespace {

TEST_F(RollJumpTest, AFreshRunStartsPlayFromTheCountdown)
{
    BuildRollJump();
    Step(2);
    EXPECT_FALSE(Run().instanceData.gameHUD->ActiveSelf());
    CountdownToActive();
    EXPECT_TRUE(Run().instanceData.gameHUD->ActiveSelf());
    EXPECT_FALSE(Run().instanceData.titleHUD->ActiveSelf());
    EXPECT_TRUE(Run().IsFirstTouchOccured());
    EXPECT_GE(scene.generator->InstantiatedCount(), 5u);
    // Started with 5 up a few frames ago.
    EXPECT_LE(Ball().Velocity().y, 5.f);
    EXPECT_GT(Ball().Velocity().y, 5.f - 9.87f * 0.1f);
    // The crowd clapped and cheered once: interest 1, back to 0 after the clap's 1.6 s.
    const auto& stand = *scene.crowd->data.audienceControllers.front();
    EXPECT_EQ(stand.InterestLevel(), 1);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_TRUE(manager->IsBoosterInteractable().Value());
}

TEST_F(RollJumpTest, AFallWithAttemptsLeftRespawnsAndStartsAgain)
{
    BuildRollJump();
    StartPlay();
    sounds.clear();
    // Far below the camera and falling.
    Ball().GetTransform()->SetPosition({0.f, -20.f, 0.f});
    Ball().SetVelocity({0.f, -3.f, 0.f});
    Step(1);
    EXPECT_EQ(Ball().State(), BallStates::Dead);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 2);
    EXPECT_EQ(Count("minigame_life_lost"), 2);
    EXPECT_FALSE(Run().instanceData.gameHUD->ActiveSelf());
    EXPECT_FALSE(manager->IsBoosterInteractable().Value());
    EXPECT_EQ(scene.crowd->data.audienceControllers.front()->InterestLevel(), 0);
    EXPECT_TRUE(Run().RestartWithBooster());

    Seconds(1.1);
    EXPECT_EQ(Ball().State(), BallStates::Respawning);
    EXPECT_TRUE(Camera().IsMoving());
    ASSERT_TRUE(wnx::test::RunUntil([&] { return Run().instanceData.gameHUD->ActiveSelf(); }, 120, "the new start"));
    EXPECT_EQ(Ball().State(), BallStates::Alive);
    EXPECT_TRUE(manager->IsBoosterInteractable().Value());
    EXPECT_FALSE(Ball().IsInLongJump()) << "a low start has no rocket";
}

TEST_F(RollJumpTest, TheLastFallEndsInTheContinuePromptAndAContinuePlaysOn)
{
    BuildRollJump();
    StartPlay();
    for (int fall = 0; fall < 3; ++fall) {
        ASSERT_TRUE(wnx::test::RunUntil(
            [&] { return Run().instanceData.gameHUD->ActiveSelf() && Ball().State() == BallStates::Alive; }, 400,
            "play"));
        Ball().GetTransform()->SetPosition({0.f, Camera().data.followRoot->Position().y - 20.f, 0.f});
        Ball().SetVelocity({0.f, -3.f, 0.f});
        Step(1);
    }
    EXPECT_EQ(Count("rolljump_gameover"), 1);
    EXPECT_TRUE(Run().AttemptsOver());
    ASSERT_TRUE(wnx::test::RunUntil([&] { return State() == MinigameStates::PlayerDeath; }, 120, "the continue prompt"));
    EXPECT_EQ(Ball().State(), BallStates::Dead);

    manager->OnContinueTicketSuccess(true);
    EXPECT_EQ(State(), MinigameStates::Countdown);
    EXPECT_FALSE(Run().AttemptsOver());
    CountdownToActive();
    // The respawn asked by the countdown ends in a play start, so the HUD shows and play goes on.
    ASSERT_TRUE(
        wnx::test::RunUntil([&] { return Run().instanceData.gameHUD->ActiveSelf(); }, 240, "play after the continue"));
    EXPECT_EQ(Ball().State(), BallStates::Alive);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(RollJumpTest, ARespawnWithoutACameraCompletesAtOnce)
{
    BuildRollJump();
    StartPlay();
    engine::Object::DestroyImmediate(scene.camera);
    Run().OnGameOver();
    Run().DelayedRespawn(0.f, true);
    Step(2);
    EXPECT_FALSE(Run().IsRespawning());
    EXPECT_TRUE(Run().instanceData.gameHUD->ActiveSelf());
}

TEST_F(RollJumpTest, ACentreHitScoresTwiceAndAnOffCentreOneOnce)
{
    BuildRollJump();
    StartPlay();
    struct Case {
        float offset;
        int score;
        bool multiplied;
    };
    const Case cases[] = {{0.f, 4, true}, {0.19f, 4, true}, {0.25f, 2, false}, {-0.9f, 2, false}};
    for (const Case& c : cases) {
        engine::GameObject* copy = engine::Object::Instantiate(
            scene.generator->data.platformPrefab.Get(), glm::vec3(1.f, 40.f, 0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
        copy->SetActive(true);
        auto* platform = copy->GetComponent<PlatformController>();
        platform->SetBallReference(&Ball());
        platform->SetMinigameInstanceReference(&Run());
        Ball().GetTransform()->SetPosition({1.f + c.offset, 40.2f, 0.f});
        Ball().SetVelocity({0.f, -2.f, 0.f});
        const int before = Run().CurScore();
        platform->CheckCollision(Ball().GetGameObject());
        EXPECT_EQ(Run().CurScore() - before, c.score) << "offset " << c.offset;
        EXPECT_EQ(PlatformController::IsScoreMultiplied(), c.multiplied);
        EXPECT_FLOAT_EQ(Ball().Velocity().y, Ball().data.bounceForce) << "the bounce";
        // A second landing scores nothing more.
        Ball().SetVelocity({0.f, -2.f, 0.f});
        platform->CheckCollision(Ball().GetGameObject());
        EXPECT_EQ(Run().CurScore() - before, c.score);
        engine::Object::Destroy(copy);
    }
    EXPECT_EQ(manager->Score().Value(), Run().CurScore());
}

TEST_F(RollJumpTest, ARisingBallPassesThroughAndOtherLayersAreIgnored)
{
    BuildRollJump();
    StartPlay();
    engine::GameObject* copy = engine::Object::Instantiate(scene.generator->data.platformPrefab.Get(),
                                                           glm::vec3(0.f, 40.f, 0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
    copy->SetActive(true);
    auto* platform = copy->GetComponent<PlatformController>();
    platform->SetBallReference(&Ball());
    platform->SetMinigameInstanceReference(&Run());
    Ball().SetVelocity({0.f, 3.f, 0.f});
    platform->CheckCollision(Ball().GetGameObject());
    EXPECT_FALSE(platform->IsTriggered());
    Ball().SetVelocity({0.f, -3.f, 0.f});
    platform->CheckCollision(scene.camera->GetGameObject());
    EXPECT_FALSE(platform->IsTriggered());
    EXPECT_FLOAT_EQ(Ball().Velocity().y, -3.f);
}

TEST_F(RollJumpTest, WeightedDrawsCoverTheWholeRangeAndFallBackWithoutAnEntry)
{
    BuildRollJump();
    PlatformGenerator& g = *scene.generator;
    auto* a = scene.generator->data.platformPrefab.Get();
    auto* b = engine::GameObject::Create("Other");
    g.data.platforms = {{{0.f, 100.f}, a, 10}, {{0.f, 100.f}, b, 10}, {{100.f, 200.f}, b, 5}};
    EXPECT_EQ(g.EligibleWeight(50.f), 20);
    int first = 0, second = 0;
    for (int r = 0; r < g.EligibleWeight(50.f); ++r) (g.ChooseEntry(50.f, r)->platform.Get() == a ? first : second)++;
    EXPECT_EQ(first, 10);
    EXPECT_EQ(second, 10);
    // Both bounds are strict: a height on a window's edge is outside it.
    EXPECT_EQ(g.EligibleWeight(100.f), 0);
    EXPECT_EQ(g.ChooseEntry(100.f, 0), nullptr);

    // No eligible entry: the start template keeps the column going.
    g.data.platforms.clear();
    StartPlay();
    const std::size_t before = g.InstantiatedCount();
    g.SetNextSpawnOrigin({0.f, Ball().GetTransform()->Position().y, 0.f});
    g.SpawnPlatform(false);
    EXPECT_GT(g.InstantiatedCount(), before);
}

TEST_F(RollJumpTest, ANewPlatformTooCloseToTheLastIsPushedAside)
{
    BuildRollJump();
    StartPlay();
    PlatformGenerator& g = *scene.generator;
    auto spawnAfter = [&](float lastX, std::uint32_t drawSeed) {
        engine::Random::InitState(drawSeed);
        const float drawn = engine::Random::Range(g.data.spawnHorOffsets.x, g.data.spawnHorOffsets.y);
        engine::GameObject* last = engine::Object::Instantiate(
            g.data.platformPrefab.Get(), glm::vec3(drawn + lastX, 0.f, 0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
        last->SetActive(true);
        g.SetLastPlatform(last->GetComponent<PlatformController>());
        g.SetNextSpawnOrigin({0.f, Ball().GetTransform()->Position().y + 1.f, 0.f});
        engine::Random::InitState(drawSeed);
        g.SpawnPlatform(false);
        return std::pair{drawn, g.LastPlatform()->GetTransform()->Position().x - (drawn + lastX)};
    };
    for (std::uint32_t s = 1; s < 40; ++s) {
        const auto [drawn, pushed] = spawnAfter(-0.4f, s);
        // Pushed to 1 right of the last one, or 1 left of it past the range's right edge.
        if (drawn - 0.4f + 1.f <= g.data.spawnHorOffsets.y)
            EXPECT_NEAR(pushed, 1.f, 1e-4f) << drawn;
        else EXPECT_NEAR(pushed, -1.f, 1e-4f) << drawn;
    }
    const auto [drawn, pushed] = spawnAfter(-2.f, 3);
    EXPECT_NEAR(pushed, 2.f, 1e-4f) << "far enough: the drawn place stays";
}

TEST_F(RollJumpTest, TheDragAnchorFollowsTheFingerPastBothEdges)
{
    BuildRollJump();
    StartPlay();
    SnakeMovement& ball = Ball();
    const float w = ScreenWidth;
    ball.OnTouchStart({0.5f * w, 500.f});
    ball.OnTouchHeld({0.95f * w, 500.f}, {0.45f * w, 0.f});
    // The finger is 0.45 of the width from its start, and the drag is scaled by 1.2: 0.5 + 0.54 =
    // 1.04, past the right edge. The anchor moves back by 1.04 - 0.95 = 0.09 to 0.41, which would
    // put the position exactly under the finger.
    EXPECT_NEAR(ball.NormalizedPos().x, 0.5f + 1.2f * 0.45f, 1e-4f);
    EXPECT_NEAR(ball.TouchEndPosition().x, 0.5f - (1.04f - 0.95f), 1e-4f);
    // Back a little: it acts at once from the moved anchor.
    ball.OnTouchHeld({0.9f * w, 500.f}, {-0.05f * w, 0.f});
    // The distance is still counted from the touch's start: 0.41 + 1.2 * 0.4 = 0.89. With the old
    // anchor it would be 0.98.
    EXPECT_NEAR(ball.NormalizedPos().x, 0.41f + 1.2f * 0.4f, 1e-4f);

    ball.OnTouchStart({0.9f * w, 500.f});
    const float anchor = ball.TouchEndPosition().x;
    ball.OnTouchHeld({0.05f * w, 500.f}, {-0.85f * w, 0.f});
    const float n = anchor - 1.2f * 0.85f;
    EXPECT_NEAR(ball.NormalizedPos().x, n, 1e-4f);
    // The anchor check below makes sense only if the drag really went past the left limit, so the
    // test stops here otherwise.
    ASSERT_LT(n, 0.02f);
    EXPECT_NEAR(ball.TouchEndPosition().x, anchor - (n - 0.05f), 1e-4f);
    // Too small a movement is ignored.
    const glm::vec2 before = ball.NormalizedPos();
    ball.OnTouchHeld({0.0505f * w, 500.f}, {0.0005f * w, 0.f});
    EXPECT_EQ(ball.NormalizedPos(), before);
}

TEST_F(RollJumpTest, TheCameraGoesOnlyUpOnceTheScorePassesItsThreshold)
{
    BuildRollJump();
    StartPlay();
    CameraController& camera = Camera();
    // The ball stands still while the game HUD is hidden; the camera still follows it.
    Run().instanceData.gameHUD->SetActive(false);
    auto placeBall = [&](float y) { Ball().GetTransform()->SetPosition({0.f, y, 0.f}); };
    Run().SetCurScore(camera.data.settings.scoreThreshold);
    placeBall(camera.data.followRoot->Position().y - 3.f);
    Step(30);
    const float atThreshold = camera.data.followRoot->Position().y;
    placeBall(atThreshold - 3.f - 4.f);
    Step(90);
    EXPECT_LT(camera.data.followRoot->Position().y, atThreshold - 2.f)
        << "at the threshold it still follows down, slowly";

    Run().SetCurScore(camera.data.settings.scoreThreshold + 1);
    float previous = camera.data.followRoot->Position().y;
    for (int i = 0; i < 30; ++i) {
        placeBall(previous - 3.f - 2.f);
        Step(1);
        EXPECT_GE(camera.data.followRoot->Position().y, previous);
        previous = camera.data.followRoot->Position().y;
    }
    placeBall(previous - 3.f + 4.f);
    Step(20);
    EXPECT_GT(camera.data.followRoot->Position().y, previous + 3.f) << "and up it follows, quickly";
    EXPECT_EQ(camera.data.followRoot->Position().x, 0.f);
}

TEST_F(RollJumpTest, TheShopCreatesItsKeysOnTheFirstRun)
{
    BuildRollJump();
    Step(2);
    ASSERT_TRUE(scene.shop->IsBuilt());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurSelectedItem", -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurSelectedEnv", -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("BirdBlue", 0), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("EnvMeadow", 0), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("BirdGold"));
    EXPECT_EQ(EnvironmentController::instance->CurrentEnv(), 0);
    EXPECT_TRUE(scene.shop->data.items.front().isShowed);
    // The gold bird is unlocked by its settings and not seen yet.
    EXPECT_TRUE(scene.shop->data.alertRoot->ActiveSelf());
    EXPECT_TRUE(engine::PlayerPrefs::GetInt("RJ_BallUnlock_0", 0) == 1);

    // A locked entry changes nothing.
    scene.shop->ShopItems()[1]->Click();
    EXPECT_EQ(scene.shop->CurSelectedItem(), 0);
    EXPECT_TRUE(scene.shop->ShopItems()[0]->data.checkRoot->ActiveSelf());
    // Selecting every unlocked entry once clears the alert.
    scene.shop->ShopItems()[2]->Click();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurSelectedItem", -1), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("BirdGold", 0), 1);
    EXPECT_FALSE(scene.shop->data.alertRoot->ActiveSelf());
    EXPECT_TRUE(scene.shop->ShopItems()[2]->data.checkRoot->ActiveSelf());
}

TEST_F(RollJumpTest, AStoredSelectionBeyondTheListShowsTheFirstEntry)
{
    engine::PlayerPrefs::SetInt("CurSelectedItem", 9);
    BuildRollJump();
    Step(2);
    EXPECT_EQ(scene.shop->CurSelectedItem(), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurSelectedItem", -1), 9);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("BirdBlue")) << "the key existed, so nothing was seeded";
}

TEST_F(RollJumpTest, TheRawScoreIgnoresTheMultiplier)
{
    BuildRollJump();
    StartPlay();
    manager->SetScoreMultiplier(2);
    Run().OnAddScore(2, nullptr);
    EXPECT_EQ(Run().CurScore(), 2);
    EXPECT_EQ(manager->Score().Value(), 4);
    EXPECT_EQ(Run().BestScore(), 0) << "no BestScore key";
}

} // namespace
} // namespace RollJumpGame::test

namespace RollJumpGame::test {
namespace {

class RollJumpDecorationsTest : public wnx::test::EngineTest {};

TEST_F(RollJumpDecorationsTest, AMoverCrossesInItsDistanceOverItsSpeedInEitherDirection)
{
    for (bool both : {false, true}) {
        for (std::uint32_t seed = 1; seed < 12; ++seed) {
            engine::Random::InitState(seed);
            auto* mover = engine::GameObject::Create("Cloud")->AddComponent<LoopRandomHorizontalMovement>();
            mover->data.bothDirections = both;
            Frames(1);
            const float crossing = mover->CrossingLeft() + 1.f / 60.f;
            EXPECT_NEAR(crossing, mover->data.travelDistance / std::abs(mover->Speed()), 1e-3f);
            if (!both) {
                EXPECT_GT(mover->Speed(), 0.f) << "one way: it travels right";
                EXPECT_NEAR(mover->GetTransform()->LocalPosition().x, mover->Speed() / 60.f, 1e-4f)
                    << "from the left end";
            }
            engine::Object::Destroy(mover->GetGameObject());
            Frames(1);
        }
    }
}

// The look's punch swings about its rest scale, within its strength, and ends on that scale: a
// rocket bounce, the invulnerability booster's long rocket, a normal bounce.
struct PunchCase {
    const char* name;
    void (*punch)(RollJumpTest&);
    glm::vec3 strength;
};
void PrintTo(const PunchCase& c, std::ostream* os) { *os << c.name; }

class RollJumpPunchTest : public RollJumpTest, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(RollJumpPunchTest, ThePunchSwingsAboutTheRestScaleAndEndsOnIt)
{
    BuildRollJump();
    StartPlay();
    ASSERT_FALSE(Ball().IsPunching());
    GetParam().punch(*this);
    ASSERT_TRUE(Ball().IsPunching());
    glm::vec3 widest(0.f);
    ASSERT_TRUE(wnx::test::RunUntil(
        [&] {
            widest = glm::max(widest, glm::abs(Ball().data.scalePart->LocalScale() - glm::vec3(1.f)));
            // Held rising outside the rocket, so that no fall freezes the look mid-punch.
            if (!Ball().IsInLongJump()) Ball().SetVelocity({0.f, 2.f, 0.f});
            return !Ball().IsPunching() && !Ball().IsInLongJump();
        },
        wnx::test::FramesIn(8.0), "the punch and the rocket over"));
    const glm::vec3 bound = glm::abs(GetParam().strength) + glm::vec3(1e-3f);
    EXPECT_LE(widest.x, bound.x);
    EXPECT_LE(widest.y, bound.y);
    EXPECT_LE(widest.z, bound.z);
    // The rocket's scale back (0.3 s) may still run once the punch is over.
    ASSERT_TRUE(wnx::test::RunUntil(
        [&] {
            Ball().SetVelocity({0.f, 2.f, 0.f});
            return glm::all(glm::epsilonEqual(Ball().data.scalePart->LocalScale(), glm::vec3(1.f), 1e-5f));
        },
        wnx::test::FramesIn(1.0), "the look back at its rest scale"));
}

INSTANTIATE_TEST_SUITE_P(
    Punches, RollJumpPunchTest,
    ::testing::Values(PunchCase{"RocketBounce", [](RollJumpTest& t) { t.Ball().OnBounce(true, false); }, {-0.3f, 1.f, 0.f}},
                      PunchCase{"InvulnerabilityBooster5s", [](RollJumpTest& t) { t.Run().OnInvulnerabilityToggle(true, 5.f); },
                                {-0.3f, 1.f, 0.f}},
                      PunchCase{"NormalBounce", [](RollJumpTest& t) { t.Ball().OnBounce(false, false); }, {0.3f, -0.5f, 0.f}}),
    [](const ::testing::TestParamInfo<PunchCase>& info) { return std::string(info.param.name); });

// The pad is a drifting balloon; the respawn freezes the run while the ball drops back onto it.
TEST_F(RollJumpTest, TheRespawnPadHoldsStillUnderTheRespawningBallUntilItLandsOnIt)
{
    BuildRollJump();
    StartPlay();
    Ball().GetTransform()->SetPosition({0.f, -20.f, 0.f});
    Ball().SetVelocity({0.f, -3.f, 0.f});
    ASSERT_TRUE(wnx::test::RunUntil([&] { return Ball().State() == BallStates::Respawning; }, wnx::test::FramesIn(3.0),
                                    "the respawn"));
    engine::Transform* pad = Ball().data.flyingPlatform.Get();
    ASSERT_NE(pad, nullptr);
    const glm::vec3 placed = pad->Position();
    EXPECT_NEAR(placed.x, 0.f, 1e-5f);
    EXPECT_NEAR(placed.y, Ball().GetTransform()->Position().y - 2.f, 1e-4f) << "2 below the ball";
    // The new start throws the ball up; it then falls back onto the pad, which throws it up harder.
    bool rose = false;
    ASSERT_TRUE(wnx::test::RunUntil(
        [&] {
            if (Ball().State() == BallStates::Alive && Ball().Velocity().y > 0.f) rose = true;
            // Once the ball has landed the pad drifts on.
            if (rose && Ball().Velocity().y > Ball().data.bounceOnStart + 1.f) return true;
            EXPECT_NEAR(pad->Position().x, placed.x, 1e-5f);
            EXPECT_NEAR(pad->Position().y, placed.y, 1e-5f);
            return false;
        },
        wnx::test::FramesIn(6.0), "the ball bounced off the pad"));
    EXPECT_EQ(Ball().State(), BallStates::Alive);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 2) << "only the first fall cost an attempt";
}

// Every kind of object the scene builds for play draws in colours of its own: the balloons of each
// kind, the clouds, each bird, each backdrop, the respawn pad and every spectator of the crowd.
TEST_F(RollJumpTest, EveryKindTheSceneBuildsDrawsInItsOwnColours)
{
    BuildRollJump();
    const engine::Transform* templates = container->GetTransform()->Find("Templates");
    ASSERT_NE(templates, nullptr);
    std::vector<const engine::GameObject*> kinds;
    for (const char* name : {"Balloon", "MovingBalloon", "Trampoline", "Clouds", "BirdBlue", "BirdRed", "BirdGold", "EnvMeadow", "EnvSpace"}) {
        const engine::Transform* kind = templates->Find(name);
        ASSERT_NE(kind, nullptr) << name;
        kinds.push_back(kind->GetGameObject());
    }
    kinds.push_back(Ball().data.flyingPlatform->GetGameObject());
    for (const auto& stand : scene.crowd->data.audienceControllers)
        for (const auto& spectator : stand->data.audienceMembers) kinds.push_back(spectator->GetGameObject());
    for (const engine::GameObject* kind : kinds) EXPECT_THAT(wnx::test::LookFaults(kind), ::testing::IsEmpty()) << kind->Name();
}

} // namespace
} // namespace RollJumpGame::test
