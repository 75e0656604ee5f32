// DunkMaster's rules in a built scene: the basket values of the swoosh streak, the shot clock's
// display, resets, expiry and the booster, the backboard target, the hoop's triggers, the drag
// control and the standing jump, the hoop's turns, the camera placement, the marker and the hint,
// and the scene-only players, zones and tails.

#include "tests/minigames/dunkmaster/DunkMasterTestKit.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "frame/ScenePhysicsSettings.h"
#include "minigames/dunkmaster/DunkMasterExtras.h"

#include <cmath>

namespace DunkMaster::test {
namespace {

// Looks a collider up by its object's name in the loaded scene. Gives null both when no such
// object exists and when it has no collider, so the layer test asserts on the result before using
// it.
engine::Collider* Trigger(std::string_view name)
{
    engine::GameObject* go = engine::GameObject::Find(std::string(name));
    return go ? go->GetComponent<engine::Collider>() : nullptr;
}

// The character falls through the ring from above: the upper trigger, then the ring's.
void Dunk(DunkMasterTest& t, bool touchRim)
{
    t.Fly(t.scene.rim->Position() + glm::vec3(0.f, 2.f, 0.f), {0.f, -5.f, 0.f});
    t.Player().OnTriggerEnter(Trigger(PlayerController::PreScoreTriggerName));
    if (touchRim) {
        // The ring touched on the way down, as the physics reports it.
        engine::Collision touch;
        touch.gameObject = engine::GameObject::Find("RimPiece0");
        ASSERT_NE(touch.gameObject, nullptr);
        t.Player().OnCollisionEnter(touch);
    }
    t.Player().OnTriggerEnter(Trigger(PlayerController::ScoreTriggerName));
}

TEST(DunkMasterBasketValue, TheStreakRaisesEachBasketUpToTheCap)
{
    // streak → points with the default 10, +5 per swoosh, capped at 30.
    const std::vector<std::pair<int, int>> table{{-1, 10}, {0, 10}, {1, 15}, {2, 20}, {3, 25}, {4, 30}, {5, 30}, {9, 30}};
    // A streak of 3 gives 10 + 3 * 5 = 25; a streak of 5 would give 35 and is held at 30. A
    // negative streak pays the base, just as zero does.
    for (auto [streak, points] : table) EXPECT_EQ(BasketValue(streak, 10, 5, 30), points) << "streak " << streak;
    // Other arguments show that base, step and cap are not fixed: 20 + 2 * 10 = 40, well below the
    // cap of 100.
    EXPECT_EQ(BasketValue(2, 20, 10, 100), 40);
}

TEST_F(DunkMasterTest, SwooshesInARowScoreMoreAndARimBasketEndsTheStreak)
{
    BuildDunkMaster();
    StartPlay();
    manager->SetScoreMultiplier(2);
    const std::vector<int> expected{15, 20, 25, 30, 30};
    int total = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Dunk(*this, false);
        total += expected[i] * 2;
        EXPECT_EQ(manager->Score().Value(), total) << "swoosh " << i + 1;
        EXPECT_EQ(Game().CurScore(), total);
        Player().SetJumping(false);
    }
    EXPECT_EQ(Player().HoopPerfectsCount(), 5);
    EXPECT_TRUE(Player().data.perfectsVFXs[2]->IsPlaying());
    EXPECT_EQ(Count("dunkmaster_score_swoosh"), 5);
    EXPECT_EQ(Count("dunkmaster_ball_fire_03"), 3);

    Dunk(*this, true);
    EXPECT_EQ(manager->Score().Value(), total + 20) << "a rim basket scores 10, times the multiplier";
    EXPECT_EQ(Player().HoopPerfectsCount(), 0);
    for (const auto& effect : Player().data.perfectsVFXs) EXPECT_FALSE(effect->IsPlaying());
    EXPECT_EQ(Count("dunkmaster_score_normal"), 1);
}

TEST_F(DunkMasterTest, OnlyAFallThroughTheRingFromAboveIsABasket)
{
    BuildDunkMaster();
    StartPlay();
    struct Case {
        const char* what;
        bool passAbove;
        float vy;
    };
    for (const Case& c : {Case{"rising through the ring", true, 5.f}, Case{"never above the ring", false, -5.f}}) {
        Fly(scene.rim->Position(), {0.f, c.vy, 0.f});
        if (c.passAbove) Player().OnTriggerEnter(Trigger(PlayerController::PreScoreTriggerName));
        Player().OnTriggerEnter(Trigger(PlayerController::ScoreTriggerName));
        EXPECT_EQ(manager->Score().Value(), 0) << c.what;
        EXPECT_FALSE(Player().HasBeenScored()) << c.what;
    }
    // One basket per jump.
    Dunk(*this, false);
    Player().OnTriggerEnter(Trigger(PlayerController::ScoreTriggerName));
    EXPECT_EQ(manager->Score().Value(), 15);
}

TEST_F(DunkMasterTest, TheShotClockShowsEachSecondAndBuzzesAtZero)
{
    // seconds left → digit: the change comes about 0.05 s before each whole second.
    const std::vector<std::pair<float, int>> digits{{5.f, 5}, {4.06f, 5}, {4.04f, 4}, {3.06f, 4}, {3.04f, 3},
                                                    {1.04f, 1}, {0.06f, 1}, {0.04f, 0}, {-0.2f, 0}};
    for (auto [left, digit] : digits) EXPECT_EQ(ShotClockSecond(left), digit) << left;

    BuildDunkMaster();
    StartPlay();
    std::vector<std::string> shown;
    Game().StartGameTimer();
    std::vector<engine::Color> colours;
    while (Game().CurSessionTime() > -0.001f && Game().CurSessionTime() < 5.01f &&
           manager->AttemptsLeft().Value() == 3) {
        // Held in the air, so the clock runs below zero without costing an attempt yet.
        Player().SetJumping(true);
        Step(1);
        const std::string& text = Game().data.curTimeText->GetText();
        if (shown.empty() || shown.back() != text) {
            shown.push_back(text);
            colours.push_back(Game().ScreenColor());
        }
        if (Game().CurSessionTime() < -0.1f) break;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(colours[2], Game().data.redScreen) << "the last three seconds flash red";
    EXPECT_EQ(colours[1], Game().data.greyScreen);
    EXPECT_TRUE(Game().InDangerTime());
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3) << "expired in the air: the landing decides";

    // Landing on the expired clock costs the attempt and leaves it full and idle.
    Player().SetJumping(false);
    Step(1);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 2);
    EXPECT_FLOAT_EQ(Game().CurSessionTime(), Game().data.settings.sessionTime);
    EXPECT_FALSE(Game().IsGameTimerActive());
    Step(wnx::test::FramesIn(Game().data.settings.sessionTime));
    EXPECT_FLOAT_EQ(Game().CurSessionTime(), Game().data.settings.sessionTime) << "idle until the next jump";
}

TEST_F(DunkMasterTest, ABasketResetsTheClockAndTheBackboardTargetKeepsIt)
{
    BuildDunkMaster();
    StartPlay();
    Game().StartGameTimer();
    Game().SetCurSessionTime(2.f);
    Fly(scene.rim->Position() + glm::vec3(0.f, 1.f, -1.f), {0.f, 5.f, 0.f});
    Player().OnTriggerEnter(Trigger(PlayerController::BackboardTargetName));
    EXPECT_EQ(manager->Score().Value(), 10);
    EXPECT_NEAR(Game().CurSessionTime(), 2.f, 1e-4f) << "a target hit does not reset the clock";
    EXPECT_TRUE(Game().IsBackboardTargetMoving());
    EXPECT_FALSE(Game().IsHoopTurning()) << "nor turn the hoop";
    // A second contact in the same jump scores nothing.
    Player().OnTriggerEnter(Trigger(PlayerController::BackboardTargetName));
    EXPECT_EQ(manager->Score().Value(), 10);
    // The target settles somewhere on the board.
    Seconds(1.6);
    const glm::vec3 target = Game().data.backboardTarget->LocalPosition();
    EXPECT_FALSE(Game().IsBackboardTargetMoving());
    EXPECT_GE(target.x, -1.2f);
    EXPECT_LE(target.x, 1.2f);
    EXPECT_GE(target.y, 0.7f);
    EXPECT_LE(target.y, 1.f);

    Game().SetCurSessionTime(1.2f);
    Game().UpdateCurTimeText();
    ASSERT_EQ(Game().data.curTimeText->GetText(), "2");
    Dunk(*this, false);
    EXPECT_FLOAT_EQ(Game().CurSessionTime(), 5.f);
    EXPECT_EQ(Game().data.curTimeText->GetText(), "5");
    EXPECT_EQ(Game().ScreenColor(), Game().data.lightGreyScreen) << "the reset flashes light grey";
    EXPECT_TRUE(Game().IsHoopTurning());
    Seconds(1.0);
    EXPECT_NE(Game().ScreenColor(), Game().data.lightGreyScreen) << "and fades back to grey";
}

TEST_F(DunkMasterTest, TheInvulnerabilityBoosterBreaksTheClockScreen)
{
    BuildDunkMaster();
    StartPlay();
    Game().StartGameTimer();
    Game().SetCurSessionTime(0.5f);
    scene.run->OnInvulnerabilityToggle(true, 5.f);
    EXPECT_TRUE(Game().data.brokenScreen->ActiveSelf());
    EXPECT_FALSE(Game().data.jumbotronScreen->GetGameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(Game().CurSessionTime(), 5.f);
    EXPECT_EQ(Game().data.curTimeText->GetText(), "");
    Seconds(7.0);
    EXPECT_FLOAT_EQ(Game().CurSessionTime(), 5.f) << "the clock stands still";
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3);
    scene.run->OnInvulnerabilityToggle(false, 0.f);
    EXPECT_FALSE(Game().data.brokenScreen->ActiveSelf());
    EXPECT_EQ(Game().data.curTimeText->GetText(), "5");
    Step(6);
    EXPECT_LT(Game().CurSessionTime(), 5.f) << "armed before, counting again";
}

TEST_F(DunkMasterTest, AStandingJumpGoesStraightUp)
{
    BuildDunkMaster();
    StartPlay();
    Body().SetVelocity(glm::vec3(0.f));
    Player().OnJump();
    const glm::vec3 v = Body().Velocity();
    EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.z));
    EXPECT_EQ(v, glm::vec3(0.f, 30.f, 0.f));
    EXPECT_EQ(Player().JumpVelocity(), glm::vec3(0.f));
    EXPECT_TRUE(Game().IsGameTimerActive()) << "a jump arms the clock";
    EXPECT_EQ(Count("dunkmaster_springboard_bounce"), 1);

    // Running: 2.2 times the run speed forward.
    Player().SetJumping(false);
    Body().SetVelocity({0.f, 0.f, -7.f});
    Player().OnJump();
    EXPECT_NEAR(Body().Velocity().z, -15.4f, 1e-4f);
    EXPECT_FLOAT_EQ(Body().Velocity().y, 30.f);
}

TEST_F(DunkMasterTest, TheDragSetsTheDirectionTurnedByTheCameraAndLiftingStops)
{
    BuildDunkMaster();
    StartPlay();
    Player().SetDirectionAngle(90.f);
    Player().OnTouchStart({500.f, 500.f});
    // The finger on its anchor has no direction (not a NaN one).
    Player().OnTouchHeld({500.f, 500.f});
    EXPECT_EQ(Player().TargetMoveDirection(), glm::vec3(0.f));
    // Screen up becomes the camera's forward; the drag's length sets no speed.
    Player().OnTouchHeld({500.f, 560.f});
    EXPECT_NEAR(Player().TargetMoveDirection().x, 1.f, 1e-5f);
    EXPECT_NEAR(Player().TargetMoveDirection().z, 0.f, 1e-5f);
    // Far from the anchor, the anchor follows the finger.
    Player().OnTouchHeld({500.f, 900.f});
    EXPECT_NEAR(Player().StartTouch().y, 900.f - 1080.f * 0.1f * std::sqrt(2.f), 0.01f);
    Step(10);
    EXPECT_GT(glm::length(Body().Velocity()), 6.f);
    Player().OnTouchUp();
    EXPECT_EQ(Body().Velocity(), glm::vec3(0.f)) << "stops at once on the ground";

    Fly({0.f, 6.f, 8.f}, {0.f, 10.f, -10.f});
    Player().OnTouchUp();
    EXPECT_NE(Body().Velocity(), glm::vec3(0.f)) << "keeps flying in the air";
}

TEST_F(DunkMasterTest, WithContinueMovingTheDirectionStaysAndANewTouchWaitsForAMove)
{
    BuildDunkMaster();
    StartPlay();
    Player().data.settings.continueMoving = true;
    Player().SetDirectionAngle(0.f);
    Player().OnTouchStart({500.f, 500.f});
    Player().OnTouchHeld({560.f, 500.f});
    EXPECT_NEAR(Player().TargetMoveDirection().x, 1.f, 1e-5f);
    Player().OnTouchUp();
    EXPECT_NEAR(Player().TargetMoveDirection().x, 1.f, 1e-5f);
    Player().OnTouchStart({300.f, 300.f});
    Player().OnTouchHeld({300.f, 300.f});
    EXPECT_NEAR(Player().TargetMoveDirection().x, 1.f, 1e-5f) << "unchanged until the finger moves";
    Player().OnTouchHeld({300.f, 360.f});
    EXPECT_NEAR(Player().TargetMoveDirection().z, 1.f, 1e-5f);
}

TEST_F(DunkMasterTest, LandingEndsTheJumpAndAJumpWithoutABasketBreaksTheStreak)
{
    BuildDunkMaster();
    StartPlay();
    Dunk(*this, false);
    ASSERT_EQ(Player().HoopPerfectsCount(), 1);
    // Lands after the basket: the streak survives.
    ASSERT_TRUE(wnx::test::RunUntil([&] { return !Player().IsJumping(); }, 240, "the landing"));
    EXPECT_EQ(Player().HoopPerfectsCount(), 1);
    EXPECT_EQ(Player().TargetMoveDirection(), glm::vec3(0.f));
    EXPECT_EQ(Count("dunkmaster_ball_bounce"), 1);
    // A jump without a basket ends it.
    Fly({-6.f, 3.f, -6.f}, {0.f, 1.f, 0.f});
    ASSERT_TRUE(wnx::test::RunUntil([&] { return !Player().IsJumping(); }, 240, "the second landing"));
    EXPECT_EQ(Player().HoopPerfectsCount(), 0);
    EXPECT_FALSE(Player().data.perfectsVFXs[0]->IsPlaying());
}

TEST_F(DunkMasterTest, AJumpStartsTheClockAndOnlyALandingAfterItRanOutCostsAnAttempt)
{
    BuildDunkMaster();
    StartPlay();
    Step(wnx::test::FramesIn(Game().data.settings.sessionTime));
    EXPECT_FLOAT_EQ(Game().CurSessionTime(), 5.f) << "idle before the first jump";
    // A throw straight up lands long before 5 s.
    Fly({-6.f, 0.5f, -6.f}, {0.f, 30.f, 0.f});
    ASSERT_TRUE(wnx::test::RunUntil([&] { return !Player().IsJumping(); }, 240, "the landing"));
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3);
    EXPECT_LT(Game().CurSessionTime(), 5.f);
    ASSERT_TRUE(wnx::test::RunUntil([&] { return manager->AttemptsLeft().Value() == 2; }, 6 * 60, "the lost attempt"));
}

TEST(DunkMasterHoop, TheOrientationComesFromTheLastEntryAtOrBelowTheScore)
{
    // The last entry has no angles, yet it is still the one found from 150 up: the choice depends
    // on the thresholds alone.
    const std::vector<HoopPositions> positions{{1, {glm::vec3(0.f)}}, {60, {glm::vec3(0.f, 90.f, 0.f)}}, {150, {}}};
    const std::vector<std::pair<int, int>> table{{0, -1}, {1, 0}, {59, 0}, {60, 1}, {149, 1}, {150, 2}, {1000, 2}};
    for (auto [score, index] : table) {
        const HoopPositions* found = HoopPositionsFor(positions, score);
        // The index comes from subtracting pointers, so the function must return an entry of this
        // very vector, not a copy. Null, for a score below the first threshold, is tabled as -1.
        EXPECT_EQ(found ? int(found - positions.data()) : -1, index) << "score " << score;
    }
}

TEST_F(DunkMasterTest, TheHoopTurnsAfterABasketToAnAngleOfItsScore)
{
    settingsJson = R"({"hoopPositions": [{"scoreThreshold": 1, "angles": [[0, 90, 0]]}]})";
    BuildDunkMaster();
    StartPlay();
    Dunk(*this, false);
    Seconds(0.5);
    EXPECT_NEAR(engine::EulerFromQuat(Game().data.hoopRotationRoot->Rotation()).y, 0.f, 1e-3f) << "waits 0.75 s";
    Seconds(1.0);
    EXPECT_FALSE(Game().IsHoopTurning());
    EXPECT_NEAR(engine::EulerFromQuat(Game().data.hoopRotationRoot->Rotation()).y, 90.f, 0.05f);
    EXPECT_NEAR(scene.rim->Position().x, 1.3f, 0.01f) << "the ring went round with it";
}

TEST_F(DunkMasterTest, OneCameraPlacementSetsTheViewAndTurnsTheDrag)
{
    settingsJson = R"({"cameraPositions": [{"position": [20, 14, 0], "euler": [25, 270, 0]}]})";
    BuildDunkMaster();
    EXPECT_NEAR(Player().DirectionAngle(), 270.f, 1e-3f);
    EXPECT_NEAR(scene.hint->data.angleOffset, 270.f, 1e-3f);
    StartPlay();
    const float height = scene.camera->GetTransform()->Position().y;
    Fly({0.f, 0.5f, 12.f}, {0.f, 30.f, 0.f});
    Seconds(0.4);
    EXPECT_FLOAT_EQ(scene.camera->GetTransform()->Position().y, height) << "jumps do not lift the camera";
}

TEST_F(DunkMasterTest, TheMarkerShowsTheDirectionAndSitsOnTheCharacterWhenTheFingerLifts)
{
    BuildDunkMaster();
    StartPlay();
    Player().SetDirectionAngle(0.f);
    Player().OnTouchStart({500.f, 500.f});
    Player().OnTouchHeld({560.f, 500.f});
    Step(1);
    const glm::vec3 at = Player().GetTransform()->Position();
    EXPECT_NEAR(glm::length(scene.marker->GetTransform()->Position() - (at + glm::vec3(3.f, 0.f, 0.f))), 0.f, 0.2f);
    const glm::quat facing = scene.marker->GetTransform()->Rotation();
    Player().OnTouchUp();
    Step(1);
    EXPECT_NEAR(glm::length(scene.marker->GetTransform()->Position() - Player().GetTransform()->Position()), 0.f, 1e-3f);
    EXPECT_EQ(scene.marker->GetTransform()->Rotation(), facing) << "keeps its last facing";
}

TEST_F(DunkMasterTest, AHintTargetThatComesIntoViewHidesThePointerForGood)
{
    BuildDunkMaster();
    StartPlay();
    engine::GameObject* far = engine::CreatePrimitive(engine::PrimitiveType::Cube, "FarTarget");
    far->GetTransform()->SetPosition({0.f, 0.f, 500.f});
    scene.hint->TryShowHint(far->GetTransform(), Player().GetGameObject());
    Step(1);
    EXPECT_TRUE(scene.hint->data.pointer->GetGameObject()->ActiveSelf()) << "off screen: shown";
    far->GetTransform()->SetPosition(Player().GetTransform()->Position());
    Step(1);
    EXPECT_FALSE(scene.hint->data.pointer->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(scene.hint->Home());
    far->GetTransform()->SetPosition({0.f, 0.f, 500.f});
    Step(1);
    EXPECT_FALSE(scene.hint->data.pointer->GetGameObject()->ActiveSelf()) << "stays off until a new target";
}

TEST_F(DunkMasterTest, ATeamZonePaysAPointPerEntryAndTheAggregatorRanksPlayers)
{
    BuildDunkMaster();
    auto* aggregatorObject = engine::GameObject::Create("Players");
    aggregatorObject->SetActive(false);
    auto* players = aggregatorObject->AddComponent<PlayersAggregator>();
    players->data.playerControllers = {scene.player};
    aggregatorObject->SetActive(true);
    ASSERT_EQ(PlayersAggregator::instance.Get(), players);
    ASSERT_NE(players->MainPlayerData(), nullptr);
    EXPECT_EQ(players->MainPlayerData()->playerName, "You");
    EXPECT_EQ(players->MainPlayer(), scene.player);

    auto* zoneObject = engine::GameObject::Create("Zone");
    auto* zone = zoneObject->AddComponent<TeamZoneController>();
    engine::Collider* body = Player().GetComponent<engine::Collider>();
    Step(1);
    zone->OnTriggerEnter(body);
    EXPECT_EQ(manager->Score().Value(), 0) << "nothing before the run starts";
    CountdownToActive();
    manager->SetScoreMultiplier(3);
    zone->OnTriggerEnter(body);
    EXPECT_EQ(players->MainPlayerData()->score, 1);
    EXPECT_EQ(manager->Score().Value(), 3);
    EXPECT_EQ(players->Winner(), scene.player);
    EXPECT_EQ(players->Looser(), scene.player);
}

TEST_F(DunkMasterTest, ATailPartStandsWithinItsOffsetAndRunsAtTwiceIt)
{
    BuildDunkMaster();
    auto* partObject = engine::GameObject::Create("Tail");
    auto* body = partObject->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    auto* part = partObject->AddComponent<TailPartController>();
    part->data.head = scene.player;
    const glm::vec3 head = Player().GetTransform()->Position();
    for (float distance : {0.5f, 1.f, 1.5f, 2.f, 4.f}) {
        partObject->GetTransform()->SetPosition({head.x + distance, 0.f, head.z});
        body->SetPosition({head.x + distance, 0.f, head.z});
        part->Update();
        const float d = glm::length(head - glm::vec3(head.x + distance, 0.f, head.z));
        const float expected = 7.f * std::clamp((d - 1.f) / 1.f, 0.f, 1.f);
        EXPECT_NEAR(part->CurMoveSpeed(), expected, 1e-3f) << distance;
    }
}

TEST_F(DunkMasterTest, TheSceneNamesItsLayersAndTheEngineKeepsTheWallLayer)
{
    BuildDunkMaster();
    // The scene's own layers have to start at 8, which keeps them clear of the engine's wall
    // layer, 6.
    for (const char* layer : {"player", "ball", "hoop", "hoop_shield", "hoop_score"})
        EXPECT_GE(ScenePhysicsSettings::NameToLayer("DunkMaster", layer), 8) << layer;
    EXPECT_EQ(engine::Layers::NameToLayer("wall"), 6);
    EXPECT_EQ(engine::GameObject::Find("Wall0")->Layer(), 6);
    for (const char* name : {"BackboardTarget", "PreScoreTrigger", "ScoreTrigger"}) {
        engine::Collider* c = Trigger(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(c->IsTrigger());
        EXPECT_EQ(c->GetGameObject()->Layer(), ScenePhysicsSettings::NameToLayer("DunkMaster", "hoop_score"));
    }
}

TEST_F(DunkMasterTest, AMalformedSettingsTextSaysSoAndTheSceneStillBuilds)
{
    auto* root = engine::GameObject::Create("SceneRoot");
    DunkMasterScene broken = DunkMasterScene::Build(root->GetTransform(), "{not json");
    EXPECT_EQ(broken.settingsError, "DunkMaster settings: not a JSON object");
    ASSERT_NE(broken.game, nullptr);
    EXPECT_EQ(broken.game->data.hoopPositions.size(), 1u);
    EXPECT_FLOAT_EQ(broken.game->data.settings.sessionTime, 5.f);
    engine::Object::DestroyImmediate(root);
}

} // namespace
} // namespace DunkMaster::test
