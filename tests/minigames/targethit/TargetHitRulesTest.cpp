// TargetHit's rules: the ring builder's tube meshes, the rails, the drag clamp, scoring and the
// bonus cap, misses and the loss of ring parts, the catch arbitration, the waves' order and
// draws, the throw delays, rare knives, pausing knives in flight and the magnet.

#include "tests/minigames/targethit/TargetHitTestKit.h"

#include "engine/input/InputScript.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "frame/VisualEffects.h"

#include <cmath>
#include <optional>
#include <set>

namespace TargetHit::test {
namespace {

// ---- the ring builder

TEST(TargetHitTube, FourSidesGiveFourBandsOfTenVerticesAndNinetySixIndices)
{
    // 4 sides need 5 vertex pairs in each band, as the seam pair is stored twice to carry both
    // ends of the texture. That gives 4 bands x 5 pairs x 2 = 40 vertices, and 4 bands x 4 sides x
    // 2 triangles x 3 = 96 indices. The second argument of BuildMesh is the inner radius.
    Tube tube;
    tube.sidesAmount = 4;
    tube.radius = 2.f;
    tube.height = 0.5f;
    engine::Mesh mesh;
    tube.BuildMesh(mesh, 1.f);
    ASSERT_EQ(mesh.VertexCount(), 40);
    ASSERT_EQ(mesh.triangles.size(), 96u);
    ASSERT_EQ(mesh.normals.size(), 40u);
    ASSERT_EQ(mesh.uv.size(), 40u);

    struct Vertex {
        int index;
        glm::vec3 position, normal;
        glm::vec2 uv;
    };
    // Written from the layout: bands of 10 (bottom, top, outer, inner), pairs inner-outer or
    // top-bottom, pair k at 90k degrees.
    const Vertex expected[] = {
        {0, {1.f, 0.f, 0.f}, {0.f, -1.f, 0.f}, {0.f, 0.f}},
        {1, {2.f, 0.f, 0.f}, {0.f, -1.f, 0.f}, {1.f, 0.f}},
        {3, {0.f, 0.f, 2.f}, {0.f, -1.f, 0.f}, {1.f, 0.25f}},
        {10, {1.f, 0.5f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f}},
        {21, {2.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f}},
        {24, {-2.f, 0.5f, 0.f}, {-1.f, 0.f, 0.f}, {0.5f, 0.f}},
        {30, {1.f, 0.5f, 0.f}, {-1.f, 0.f, 0.f}, {0.f, 0.f}},
        {31, {1.f, 0.f, 0.f}, {-1.f, 0.f, 0.f}, {0.f, 1.f}},
        // The seam pair repeats pair 0 with texture coordinate 1.
        {8, {1.f, 0.f, 0.f}, {0.f, -1.f, 0.f}, {0.f, 1.f}},
        {29, {2.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {1.f, 1.f}},
    };
    // An index splits into band, pair and side. Vertex 24 is in band 2 (20 to 29, the outer wall),
    // pair 2, first of the pair: 180 degrees, top edge, so (-2, 0.5, 0) and u = 2 / 4 = 0.5.
    for (const Vertex& v : expected) {
        SCOPED_TRACE("vertex " + std::to_string(v.index));
        const std::size_t i = std::size_t(v.index);
        EXPECT_NEAR(glm::distance(mesh.vertices[i], v.position), 0.f, 1e-5f);
        EXPECT_NEAR(glm::distance(mesh.normals[i], v.normal), 0.f, 1e-5f);
        EXPECT_NEAR(glm::distance(mesh.uv[i], v.uv), 0.f, 1e-5f);
    }
    // First triangles of each band: bottom and inner wall one way, top and outer wall the other.
    const int firsts[4][6] = {{3, 2, 0, 1, 3, 0}, {10, 12, 13, 10, 13, 11}, {20, 22, 23, 20, 23, 21}, {33, 32, 30, 31, 33, 30}};
    // A band takes 4 sides x 6 = 24 indices, so band * 24 is its first side. The opposite winding
    // keeps the triangles facing the way their normals point; a change to it has to be made band
    // by band.
    for (int band = 0; band < 4; ++band)
        for (int k = 0; k < 6; ++k) EXPECT_EQ(mesh.triangles[std::size_t(band * 24 + k)], firsts[band][k]) << "band " << band;
    // Extents are half sizes. With 4 sides there are vertices at 0 and 180 degrees, so the x
    // extent reaches the full radius.
    EXPECT_NEAR(mesh.GetBounds().extents.x, 2.f, 1e-5f);
}

// Runs with the engine but without the game scene that BuildTargetHit sets up, so the test makes
// the few objects the generator needs by hand.
class TargetHitBuilder : public wnx::test::EngineTest {};

TEST_F(TargetHitBuilder, EachRingSpansFromThePreviousRadiusAndItsZoneIsWiredToIt)
{
    auto* umbrella = engine::GameObject::Create("Umbrella");
    umbrella->AddComponent<CollisionCoordinator>();
    auto* generator = umbrella->AddComponent<TargetGenerator>();
    generator->data.visualsRoot = engine::GameObject::Create("Visuals", umbrella->GetTransform())->GetTransform();
    generator->data.collidersRoot = engine::GameObject::Create("Colliders", umbrella->GetTransform())->GetTransform();
    generator->data.ringsLocalPosition = {0.f, 0.25f, 0.f};
    auto* templates = engine::GameObject::Create("Templates");
    templates->SetActive(false);
    auto* zoneTemplate = engine::GameObject::Create("HitZone", templates->GetTransform());
    auto* zoneObject = engine::GameObject::Create("Zone", zoneTemplate->GetTransform());
    zoneObject->AddComponent<TargetZoneController>();
    zoneObject->AddComponent<engine::MeshCollider>()->SetIsTrigger(true);
    for (int i = 1; i <= 3; ++i) {
        Tube tube;
        tube.radius = float(i);
        generator->data.tubes.push_back(tube);
        TubeCollider zone;
        zone.targetZoneController = zoneTemplate;
        zone.tubeColliderSettings.baseScore = 4 - i;
        generator->data.hitZones.push_back(zone);
    }
    generator->GenerateMeshes();
    generator->GenerateHitZones();
    ASSERT_EQ(generator->Meshes().size(), 3u);
    ASSERT_EQ(generator->TubeVisuals().size(), 3u);
    const auto zones = umbrella->GetComponentsInChildren<TargetZoneController>();
    ASSERT_EQ(zones.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("ring " + std::to_string(i));
        float inner = 1e9f, outer = 0.f;
        for (const glm::vec3& v : generator->Meshes()[i]->vertices) {
            const float d = std::hypot(v.x, v.z);
            inner = std::min(inner, d);
            outer = std::max(outer, d);
        }
        EXPECT_NEAR(inner, float(i), 1e-5f) << "the first ring is a full disc";
        EXPECT_NEAR(outer, float(i + 1), 1e-5f);
        EXPECT_NEAR(zones[i]->Radius(), float(i + 1), 1e-5f);
        EXPECT_EQ(zones[i]->RenderPart(), generator->TubeVisuals()[i].Get());
        EXPECT_EQ(zones[i]->PerfectSpawnPoint(), generator->TubeVisuals()[i]->GetTransform());
        EXPECT_EQ(zones[i]->data.setting.baseScore, 3 - int(i));
        EXPECT_EQ(zones[i]->Owner(), umbrella->GetComponent<CollisionCoordinator>());
        EXPECT_EQ(generator->TubeVisuals()[i]->GetComponent<engine::MeshFilter>()->SharedMesh(),
                  generator->Meshes()[i]);
        EXPECT_EQ(zones[i]->GetTransform()->Parent()->LocalPosition(), generator->data.ringsLocalPosition);
    }
}

// ---- rails and drag

TEST_F(TargetHitTest, TheRailsFitTheCamerasViewAtTheirDepths)
{
    BuildTargetHit();
    // 60 degrees up and down on a 1080 x 1920 screen: tan(h) = tan(30) x 0.5625.
    const float tanH = std::tan(30.f * 3.14159265f / 180.f) * 1080.f / 1920.f;
    // tanH is about 0.3248, so at depth 12 the view is about 7.79 wide. The goose's rail leaves
    // out 2 of that, about 5.79; the knives' rail, at depth 22, is 14.29 - 4 = 10.29.
    EXPECT_NEAR(Model().FullRailLength(), 2.f * 12.f * tanH, 1e-3f);
    EXPECT_NEAR(Model().RailLength(), 2.f * 12.f * tanH - 2.f, 1e-3f);
    EXPECT_NEAR(Model().KnivesRailLength(), 2.f * 22.f * tanH - 4.f, 1e-3f);
    // Both rails are centred on x = 0, so one end of each is enough to check: half the length,
    // with the sign of its side.
    EXPECT_NEAR(Model().MinTargetPos(), -Model().RailLength() / 2.f, 1e-4f);
    EXPECT_NEAR(Model().MaxKnifeStartPos(), Model().KnivesRailLength() / 2.f, 1e-4f);
    EXPECT_EQ(Model().ActiveParts(), 3);
}

TEST_F(TargetHitTest, TheGooseNeverLeavesItsRailHoweverFastTheDrag)
{
    BuildTargetHit();
    StartPlay();
    Target::Movement& drag = *scene.movement;
    struct Case {
        float from, to;
        float expected;
    } cases[] = {
        {540.f, 540.f + 5000.f, Model().MaxTargetPos()},
        {540.f, 540.f - 5000.f, Model().MinTargetPos()},
        // A tenth of the screen: 0.1 x 1.1 x the rail.
        {540.f, 648.f, 0.11f * Model().RailLength()},
    };
    for (const Case& c : cases) {
        scene.archerTarget->SetPosition({0.f, 0.f, 0.f});
        drag.BeginDrag({c.from, 500.f});
        drag.Step(c.to, 500.f, 1.f / 60.f);
        EXPECT_NEAR(GooseX(), c.expected, 1e-4f) << c.to;
    }
    // A frame without scaled time moves the goose but adds no endless speed.
    drag.BeginDrag({540.f, 500.f});
    drag.Step(560.f, 500.f, 0.f);
    EXPECT_TRUE(std::isfinite(drag.AverageVelocity()));
}

TEST_F(TargetHitTest, ReleasingTheFingerStopsTheShuffleAndTheBlendReturns)
{
    BuildTargetHit();
    StartPlay();
    engine::InputScriptBuilder input;
    input.At(1).TouchDown(1, {540.f, 500.f});
    for (int i = 0; i < 10; ++i) input.At(2 + i).TouchMove(1, {560.f + 20.f * float(i), 500.f});
    input.At(12).TouchUp(1, {760.f, 500.f});
    const auto swipe = engine::Input::PlayScript(input.Build());
    ASSERT_TRUE(
        wnx::test::RunUntil([&] { return swipe->Finished(); }, wnx::test::FramesIn(1.0), "the swipe's release"));
    EXPECT_GT(scene.movement->AverageVelocity(), 0.f);
    EXPECT_GT(scene.goose->CurrentBlend(), 0.5f);
    EXPECT_EQ(Count("shared_goose_gooseShuffle"), 1);
    Step(3);
    EXPECT_EQ(scene.movement->AverageVelocity(), 0.f);
    EXPECT_FALSE(scene.goose->IsShuffling());
    const float blend = scene.goose->CurrentBlend();
    Step(6);
    EXPECT_NEAR(scene.goose->CurrentBlend(), std::max(0.f, blend - 5.f * 6.f / 60.f), 1e-4f);
}

// ---- scoring

TEST_F(TargetHitTest, AHitAddsItsRingsScorePlusTheCappedBonus)
{
    struct Case {
        int bonus, base, multiplier;
        int added, bonusAfter;
        const char* effect;
    } cases[] = {
        {6, 3, 1, 8, 5, "ScoreVFX"},
        {2, 3, 1, 5, 2, "ScoreVFX"},
        {1, 2, 2, 3, 1, "DoubleScoreVFX"},
        {0, 1, 1, 1, 0, "ScoreVFX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bonus " + std::to_string(c.bonus) + " base " + std::to_string(c.base));
        Restart();
        BuildTargetHit();
        StartPlay();
        Throws().SetAutoThrowDelay(1e6f);
        std::vector<int> scored;
        const auto id = GameController::Shared().OnScored.Add([&](int s) { scored.push_back(s); });
        manager->SetScoreMultiplier(c.multiplier);
        Run().SetMultiplyMode(c.bonus);
        const int before = manager->Score().Value();
        Run().OnScore(c.base, {0.f, 1.f, 0.f});
        GameController::Shared().OnScored.Remove(id);
        EXPECT_EQ(manager->Score().Value() - before, c.added * c.multiplier);
        EXPECT_EQ(Run().MultiplyMode(), c.bonusAfter);
        EXPECT_EQ(scored, std::vector<int>{c.base});
        EXPECT_NE(engine::GameObject::Find(c.effect), nullptr);
        Seconds(0.4);
        int bonusEffects = 0;
        for (auto* life : engine::Object::FindObjectsOfType<ParticeSystemTimedLife>())
            if (life->Name() == "MultiplyModeVFX") ++bonusEffects;
        EXPECT_EQ(bonusEffects, c.bonusAfter);
    }
}

TEST_F(TargetHitTest, ARareKnifeInTheStarZoneRaisesTheBonusAndElsewhereResetsIt)
{
    struct Case {
        std::size_t zone;
        bool rare;
        int bonusAfter;
        int heavy;
    } cases[] = {{0, true, 3, 1}, {1, true, 0, 0}, {0, false, 2, 0}, {2, false, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("zone " + std::to_string(c.zone) + (c.rare ? " rare" : ""));
        Restart();
        BuildTargetHit();
        StartPlay();
        Run().SetMultiplyMode(2);
        Model().Parts()[c.zone]->OnHit({0.f, 0.6f, 0.f}, c.rare);
        EXPECT_EQ(Run().MultiplyMode(), c.bonusAfter);
        EXPECT_EQ(Haptics::Count(HapticType::HeavyImpact), c.heavy);
        EXPECT_EQ(Haptics::Count(HapticType::LightImpact), 1 - c.heavy);
        EXPECT_EQ(Count("throwhit_knife_knifeHitSpecialBullseye"), c.heavy);
        EXPECT_TRUE(Model().Parts()[c.zone]->IsBouncing());
    }
}

TEST_F(TargetHitTest, ACatchAfterTheLastPartBouncesTheRingButScoresNothing)
{
    BuildTargetHit();
    StartPlay();
    GameController::Shared().isGameOver = true;
    Model().Parts()[1]->OnHit({0.f, 0.6f, 0.f}, false);
    EXPECT_TRUE(Model().Parts()[1]->IsBouncing());
    EXPECT_EQ(manager->Score().Value(), 0);
    Seconds(0.35);
    EXPECT_FALSE(Model().Parts()[1]->IsBouncing());
    EXPECT_EQ(Model().Parts()[1]->RenderPart()->GetTransform()->LocalScale(), glm::vec3(1.f));
}

// ---- catches

TEST_F(TargetHitTest, EveryKnifeThatTouchedAZoneInAStepIsCaughtOnce)
{
    BuildTargetHit();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    ThrowObjectController* first = ThrowAt(0.5f);
    ThrowObjectController* second = ThrowAt(0.5f);
    ASSERT_TRUE(first && second);
    auto& coordinator = *Model().Target()->GetComponent<CollisionCoordinator>();
    TargetZoneController* inner = Model().Parts()[0].Get();
    TargetZoneController* outer = Model().Parts()[2].Get();
    coordinator.RegisterCollision(first, inner);
    coordinator.RegisterCollision(second, outer);
    coordinator.RegisterCollision(first, outer);
    coordinator.RegisterCollision(nullptr, inner);
    coordinator.FixedUpdate();
    EXPECT_TRUE(first->IsInTarget());
    EXPECT_TRUE(second->IsInTarget());
    EXPECT_EQ(first->GetTransform()->Parent(), inner->RenderPart()->GetTransform());
    EXPECT_EQ(second->GetTransform()->Parent(), outer->RenderPart()->GetTransform());
    EXPECT_EQ(manager->Score().Value(), inner->data.setting.baseScore + outer->data.setting.baseScore);
    EXPECT_TRUE(coordinator.FrameCollisions().empty());
    EXPECT_TRUE(first->Rb()->IsKinematic());
    EXPECT_TRUE(first->data.hitCollider->IsTrigger());
}

TEST_F(TargetHitTest, AKnifeAimedAtTheGooseIsCaughtByTheUmbrella)
{
    BuildTargetHit();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    ThrowObjectController* knife = ThrowAt(GooseFraction(), 1.2f);
    ASSERT_TRUE(knife);
    engine::Ref<ThrowObjectController> ref = knife;
    ASSERT_TRUE(wnx::test::RunUntil([&] { return ref && ref->IsInTarget(); }, 120, "the catch"));
    EXPECT_GT(manager->Score().Value(), 0);
    EXPECT_NE(knife->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3);
    EXPECT_GE(Count("throwhit_knife_knifePierce01") + Count("throwhit_knife_knifePierce02"), 1);
}

// ---- misses

TEST_F(TargetHitTest, AMissBreaksTheOuterPartOffAndSpendsAnAttempt)
{
    BuildTargetHit();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    engine::Time::SetTimeScale(0.5f);
    ThrowObjectController* knife = ThrowAt(0.f, 1.f);
    ASSERT_TRUE(knife);
    engine::Ref<ThrowObjectController> ref = knife;
    ASSERT_TRUE(wnx::test::RunUntil([&] { return manager->AttemptsLeft().Value() == 2; }, 600, "the miss"));
    EXPECT_TRUE(ref && ref->IsKilled());
    EXPECT_EQ(Model().ActiveParts(), 2);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f) << "two parts left end the slow motion";
    EXPECT_EQ(Count("throwhit_umbrella_umbrellaBreak"), 1);
    EXPECT_EQ(Count("shared_goose_gooseHit"), 1);
    EXPECT_EQ(Haptics::Count(HapticType::Failure), 1);
    EXPECT_EQ(scene.crowd->data.audienceControllers.front()->InterestLevel(), 0);
    // The outer part drops and goes; the chef chuckles a second after the miss.
    engine::GameObject* outer = Model().Parts()[2]->RenderPart();
    Seconds(0.4);
    EXPECT_FALSE(outer->ActiveSelf());
    EXPECT_FALSE(Model().Parts()[2]->GetTransform()->Parent()->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Model().Parts()[1]->RenderPart()->ActiveSelf());
    Seconds(0.7);
    EXPECT_EQ(Count("throwhit_chef_chefChuckle"), 1);
    Seconds(2.0);
    EXPECT_FALSE(ref) << "destroyed 2 s after it fell";
}

TEST_F(TargetHitTest, AMissWhileInvulnerableChangesNothing)
{
    BuildTargetHit();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    manager->OnInvulnerabilityToggle(true, 30.f);
    EXPECT_TRUE(scene.magnet->IsEnabled());
    scene.magnet->SetActive(false);
    ThrowAt(0.f, 1.f);
    Seconds(3.0);
    EXPECT_EQ(Model().ActiveParts(), 3);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3);
    EXPECT_EQ(Count("throwhit_umbrella_umbrellaBreak"), 0);
}

// The ramp blends the time scale over its clock between the thresholds, and only while it is on,
// the run goes on and more than two ring parts are left. Nothing in the run advances its clock,
// so a run with the ramp on keeps the time scale it had.
TEST_F(TargetHitTest, TheTimeScaleRampBlendsOverItsClockBetweenTheThresholds)
{
    BuildTargetHit();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    EXPECT_FALSE(Run().data.isTimeScaleEnabled) << "off in the scene";
    Run().data.isTimeScaleEnabled = true;
    Seconds(1.0);
    EXPECT_EQ(Run().RampClock(), 0.f) << "nothing advances the clock";
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    struct Case {
        float clock;
        std::optional<float> scale;
    } cases[] = {{0.f, std::nullopt}, {39.98f, std::nullopt}, {39.995f, 1.f}, {40.f, 1.f}, {55.f, 1.15f}, {70.f, 1.3f},
                 {70.005f, 1.3f}, {70.02f, std::nullopt}};
    for (const Case& c : cases) {
        Run().SetRampClock(c.clock);
        const std::optional<float> scale = Run().RampedTimeScale();
        ASSERT_EQ(scale.has_value(), c.scale.has_value()) << "at " << c.clock;
        if (scale) {
            EXPECT_NEAR(*scale, *c.scale, 1e-5f) << "at " << c.clock;
        }
    }
    Run().SetRampClock(55.f);
    Step(2);
    EXPECT_NEAR(engine::Time::TimeScale(), 1.15f, 1e-5f) << "set each physics step";
    Run().data.isTimeScaleEnabled = false;
    EXPECT_FALSE(Run().RampedTimeScale());
    Run().data.isTimeScaleEnabled = true;
    Model().RemovePart();
    EXPECT_FALSE(Run().RampedTimeScale()) << "two parts left";
    Run().InitializeGame();
    EXPECT_EQ(Run().RampClock(), 0.f) << "a new activation starts the clock again";
}

TEST_F(TargetHitTest, TheThirdMissEndsPlayAndABoughtContinueRestoresTheUmbrella)
{
    BuildTargetHit();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    const float firstHeight = Model().Parts()[0]->InitialRenderPartPosition().y;
    scene.archerTarget->SetPosition({1.f, 0.f, 0.f});
    for (int i = 0; i < 3; ++i) {
        Run().OnMiss();
        Seconds(0.4);
    }
    EXPECT_TRUE(GameController::Shared().isGameOver);
    EXPECT_EQ(Model().ActiveParts(), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TH_PlayedCount"), 4);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TH_Coins", -1), 0);
    EXPECT_FALSE(Throws().IsEnabled());
    EXPECT_FALSE(scene.movement->IsEnabled());
    EXPECT_TRUE(Run().WillResetPlayer());
    EXPECT_EQ(State(), MinigameStates::PlayerDeath);
    // The last part's fall stands still with the clock the continue prompt stopped.
    EXPECT_FALSE(Model().Parts()[1]->RenderPart()->ActiveSelf());
    EXPECT_FALSE(Model().Parts()[2]->RenderPart()->ActiveSelf());

    manager->OnContinueGameAccepted();
    ASSERT_EQ(State(), MinigameStates::Countdown);
    manager->GameCountDownClosed();
    Seconds(0.3);
    ASSERT_EQ(State(), MinigameStates::Active);
    EXPECT_EQ(Model().ActiveParts(), 3);
    EXPECT_FALSE(GameController::Shared().isGameOver);
    EXPECT_FALSE(Run().WillResetPlayer());
    EXPECT_EQ(GooseX(), 0.f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TH_PlayedCount"), 3);
    for (const auto& part : Model().Parts()) {
        EXPECT_TRUE(part->RenderPart()->ActiveSelf());
        EXPECT_TRUE(part->GetTransform()->Parent()->GetGameObject()->ActiveSelf());
        EXPECT_EQ(part->RenderPart()->GetTransform()->Position(), glm::vec3(0.f, firstHeight, 0.f));
    }
    EXPECT_TRUE(Throws().IsEnabled());
}

TEST_F(TargetHitTest, AMissWithNoPartLeftRemovesNothing)
{
    BuildTargetHit();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    for (int i = 0; i < 3; ++i) Model().RemovePart();
    Run().OnMiss();
    EXPECT_EQ(Model().ActiveParts(), 0);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 2);
    Seconds(0.4);
    EXPECT_EQ(Run().FallingParts(), 0u);
    for (const auto& part : Model().Parts()) EXPECT_TRUE(part->RenderPart()->ActiveSelf());
}

// ---- pause

TEST_F(TargetHitTest, APauseFreezesKnivesInTheAirAndAResumeGivesBackTheirVelocity)
{
    BuildTargetHit();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    engine::Ref<ThrowObjectController> knife = ThrowAt(GooseFraction(), 1.5f);
    Step(10);
    const glm::vec3 velocity = knife->Rb()->Velocity();
    Run().SetMultiplyMode(3);
    manager->PauseGame(true);
    ASSERT_EQ(State(), MinigameStates::Pause);
    Step(1);
    const glm::vec3 at = knife->GetTransform()->Position();
    Step(30);
    EXPECT_EQ(knife->GetTransform()->Position(), at);
    EXPECT_EQ(knife->Rb()->Velocity(), glm::vec3(0.f));
    EXPECT_FALSE(knife->Rb()->UseGravity());
    EXPECT_EQ(knife->PausedVelocity(), velocity);

    manager->OnUnpauseGame();
    ASSERT_EQ(State(), MinigameStates::Countdown);
    manager->GameCountDownClosed();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return State() == MinigameStates::Active; }, 60, "play again"));
    EXPECT_EQ(Run().MultiplyMode(), 0);
    EXPECT_EQ(Model().ActiveParts(), 3);
    EXPECT_TRUE(knife->Rb()->UseGravity());
    EXPECT_TRUE(knife->IsInTarget() || glm::distance(knife->Rb()->Velocity(), velocity) < 0.5f);
    ASSERT_TRUE(wnx::test::RunUntil([&] { return knife && knife->IsInTarget(); }, 120, "the catch after the pause"));
}

// ---- waves

std::shared_ptr<Data> Waves(bool automaticFirst)
{
    // Generated waves have levels 0 to 3 and manual ones 0 to 2. The uneven lists matter: they
    // show that the manual waves set the cap, as G3 is never reached in the order below.
    auto data = std::make_shared<Data>();
    data->difficultyData.isAutomaticFirst = automaticFirst;
    for (int level = 0; level < 4; ++level) {
        Wave g;
        g.type = WaveType::Generated;
        g.name = "G" + std::to_string(level);
        g.difficultyLevel = level;
        g.numberOfKnives = 2;
        data->difficultyData.autoGeneratedWaves.push_back(g);
    }
    for (int level = 0; level < 3; ++level) {
        Wave m;
        m.type = WaveType::Manual;
        m.name = "M" + std::to_string(level);
        m.difficultyLevel = level;
        // The setter also sets the number of knives to the number of presets, 2 here, which
        // writing the list directly would not do.
        m.SetPresets({KnifeDifficultyPreset{}, KnifeDifficultyPreset{}});
        data->difficultyData.manualWaves.push_back(m);
    }
    return data;
}

class TargetHitWaves : public wnx::test::EngineTest {
public:
    ThrowController* Controller(std::shared_ptr<Data> data)
    {
        auto* go = engine::GameObject::Create("ThrowController");
        auto* controller = go->AddComponent<ThrowController>();
        controller->data.waves = std::move(data);
        Frames(1);
        return controller;
    }
};

TEST_F(TargetHitWaves, GeneratedAndManualWavesAlternateAndTheLevelRisesToTheCap)
{
    struct Case {
        bool automaticFirst;
        std::vector<std::string> order;
    } cases[] = {
        {true, {"G0", "M0", "G1", "M1", "G2", "M2", "G2", "M2"}},
        // The cap is not known yet at the first draw, so a Manual first wave leaves the level at 0.
        {false, {"M0", "G0", "M0", "G1", "M1", "G2", "M2", "G2", "M2"}},
    };
    for (const Case& c : cases) {
        ThrowController* controller = Controller(Waves(c.automaticFirst));
        std::vector<std::string> order{controller->CurrentWave()->name};
        while (order.size() < c.order.size()) {
            controller->ChangeWave();
            order.push_back(controller->CurrentWave()->name);
        }
        EXPECT_EQ(order, c.order) << "automatic first: " << c.automaticFirst;
        EXPECT_EQ(controller->MaxWaveManual(), 2);
    }
}

TEST_F(TargetHitWaves, EveryCandidateOfALevelCanBeDrawnAndAMissingLevelFallsBack)
{
    engine::Random::InitState(5);
    DifficultyData data;
    for (const char* name : {"first", "second", "third"}) {
        Wave m;
        m.type = WaveType::Manual;
        m.name = name;
        data.manualWaves.push_back(m);
    }
    data.manualWaves.back().difficultyLevel = 1;
    std::set<std::string> drawn;
    for (int i = 0; i < 100; ++i) drawn.insert(data.GetPreset(0, false)->name);
    EXPECT_EQ(drawn, (std::set<std::string>{"first", "second"}));
    EXPECT_EQ(data.GetPreset(2, false), nullptr);
    EXPECT_EQ(data.GetPreset(0, true), nullptr) << "no generated waves: a configuration error";
    EXPECT_EQ(data.GetMaxWave(false), 3);

    auto settings = std::make_shared<Data>();
    settings->difficultyData = data;
    settings->difficultyData.isAutomaticFirst = false;
    ThrowController* controller = Controller(settings);
    controller->SetDifficulty(2, false);
    controller->ChangeWave();
    EXPECT_EQ(controller->CurrentWave()->name, "third") << "level 2 has none: level 1's";
}

TEST(TargetHitWave, AManualWaveThrowsOneKnifePerPreset)
{
    Wave wave;
    wave.type = WaveType::Manual;
    wave.SetPresets(std::vector<KnifeDifficultyPreset>(5));
    EXPECT_EQ(wave.numberOfKnives, 5);
    // Lowering the number cuts the list from 5 presets to 3. Raising it to 4 adds none, so after
    // that the number can be larger than the list.
    wave.SetNumberOfKnives(3);
    EXPECT_EQ(wave.knivesPresets.size(), 3u);
    wave.SetNumberOfKnives(4);
    EXPECT_EQ(wave.knivesPresets.size(), 3u) << "a shorter list is left alone";
    Wave generated;
    generated.type = WaveType::Generated;
    // Written to the field directly, as the count and the list are tied together for manual waves
    // alone. A generated wave's list is left as it is.
    generated.knivesPresets.resize(2);
    generated.SetNumberOfKnives(1);
    EXPECT_EQ(generated.knivesPresets.size(), 2u);
}

TEST_F(TargetHitTest, TheFirstDelayIsOneDrawAndEveryLaterOneTwice)
{
    BuildTargetHit();
    auto data = Waves(true);
    for (Wave& wave : data->difficultyData.autoGeneratedWaves) wave.delayBetweenKnivesRange = {0.4f, 0.4f};
    for (Wave& wave : data->difficultyData.manualWaves) wave.delayBetweenKnivesRange = {0.4f, 0.4f};
    Throws().data.waves = data;
    Step(1);
    EXPECT_FLOAT_EQ(Throws().AutoThrowDelay(), 0.4f);
    StartPlay();
    Throws().SpawnKnife();
    Throws().ThrowKnife();
    EXPECT_FLOAT_EQ(Throws().AutoThrowDelay(), 0.8f);
}

TEST_F(TargetHitTest, AManualWavesThirdKnifeUsesTheThirdPreset)
{
    BuildTargetHit();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    Wave wave;
    wave.type = WaveType::Manual;
    wave.SetPresets({KnifeDifficultyPreset{{0.f, 0.f}, {0.f, 0.f}, 1.f}, KnifeDifficultyPreset{{0.f, 0.f}, {0.f, 0.f}, 1.f},
                     KnifeDifficultyPreset{{1.f, 1.f}, {1.f, 1.f}, 0.5f}, KnifeDifficultyPreset{}});
    Throws().SetWave(wave, 2);
    Throws().SpawnKnife();
    ThrowObjectController* knife = Throws().SpawnedKnife();
    ASSERT_TRUE(knife);
    EXPECT_NEAR(knife->GetTransform()->Position().x, Model().MaxKnifeStartPos(), 1e-4f);
    Throws().ThrowKnife();
    // It passes the rail's right end half a second later.
    const glm::vec3 from = knife->GetTransform()->Position();
    const glm::vec3 v = knife->Rb()->Velocity();
    const glm::vec3 at = from + v * 0.5f + engine::Physics::Gravity() * 0.125f;
    EXPECT_NEAR(at.x, Model().MaxTargetPos(), 1e-3f);
    EXPECT_NEAR(at.y, Model().Target()->GetTransform()->Position().y, 1e-3f);
    EXPECT_FLOAT_EQ(Throws().ThrowTorque(), Throws().data.torqueMultiplier / 0.5f);
}

TEST_F(TargetHitTest, GeneratedKnivesStartOnTheKnifeRailAndComeDownInTheWavesRange)
{
    BuildTargetHit();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    Wave wave;
    wave.type = WaveType::Generated;
    wave.numberOfKnives = 1000;
    wave.fallRange = {0.25f, 0.5f};
    wave.airTimeRange = {1.f, 1.5f};
    Throws().SetWave(wave);
    const float lo = Model().MinTargetPos() + 0.25f * Model().RailLength();
    const float hi = Model().MinTargetPos() + 0.5f * Model().RailLength();
    const float uy = Model().Target()->GetTransform()->Position().y;
    for (int i = 0; i < 40; ++i) {
        Throws().SpawnKnife();
        ThrowObjectController* knife = Throws().SpawnedKnife();
        const glm::vec3 from = knife->GetTransform()->Position();
        EXPECT_GE(from.x, Model().MinKnifeStartPos() - 1e-4f);
        EXPECT_LE(from.x, Model().MaxKnifeStartPos() + 1e-4f);
        Throws().ThrowKnife();
        // Where it crosses the umbrella's height on the way down.
        const glm::vec3 v = knife->Rb()->Velocity();
        const float g = engine::Physics::Gravity().y;
        const float t = (-v.y - std::sqrt(v.y * v.y - 2.f * g * (from.y - uy))) / g;
        const float x = from.x + v.x * t;
        EXPECT_GE(x, lo - 1e-3f);
        EXPECT_LE(x, hi + 1e-3f);
    }
}

TEST_F(TargetHitTest, AKnifeKindIsNotThrownBeforeItsTime)
{
    BuildTargetHit();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    ASSERT_EQ(Throws().data.throwInfos.size(), 2u);
    ASSERT_EQ(Throws().data.throwInfos[1].throwTimeThreshold, 30.f);
    struct Case {
        float playTime;
        bool cleaverSeen;
    } cases[] = {{0.f, false}, {29.9f, false}, {30.5f, true}};
    for (const Case& c : cases) {
        Throws().SetPlayTime(c.playTime);
        bool seen = false;
        for (int i = 0; i < 40; ++i) {
            Throws().SpawnKnife();
            seen = seen || Throws().SpawnedKnife()->Name() == "Cleaver";
            engine::Object::Destroy(Throws().SpawnedKnife()->GetGameObject());
        }
        EXPECT_EQ(seen, c.cleaverSeen) << c.playTime;
    }
}

TEST_F(TargetHitTest, RareKnivesComeAtGapsDrawnFromTheRange)
{
    struct Case {
        glm::vec2 range;
        int minGap, maxGap;
    } cases[] = {{{6.f, 15.f}, 6, 14}, {{2.f, 4.f}, 2, 3}, {{3.f, 3.f}, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("range " + std::to_string(c.range.x) + ".." + std::to_string(c.range.y));
        Restart();
        BuildTargetHit();
        Throws().data.rareGenerationRange = c.range;
        StartPlay();
        Throws().SetAutoThrowDelay(1e6f);
        Throws().SetRareCounter(Throws().DrawRareGap());
        int expectedRare = Throws().RareCounter() + 1;
        EXPECT_GE(expectedRare, c.minGap + 1);
        EXPECT_LE(expectedRare, c.maxGap + 1);
        for (int n = 1; n <= 200; ++n) {
            ThrowObjectController* knife = ThrowAt(0.5f);
            ASSERT_EQ(knife->IsRare(), n == expectedRare) << "throw " << n;
            if (knife->IsRare()) {
                const int gap = Throws().RareCounter() + 1;
                EXPECT_GE(gap, c.minGap);
                EXPECT_LE(gap, c.maxGap);
                expectedRare = n + gap;
            }
            engine::Object::Destroy(knife->GetGameObject());
        }
        std::set<int> draws;
        for (int i = 0; i < 1000; ++i) draws.insert(Throws().DrawRareGap());
        EXPECT_EQ(*draws.begin(), c.minGap);
        EXPECT_EQ(*draws.rbegin(), c.maxGap);
    }
}

TEST_F(TargetHitTest, ARareKnifeKeepsItsSpecialSoundsAndAnOrdinaryOneDrawsFromThePools)
{
    BuildTargetHit();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    Throws().SetRareCounter(0);
    engine::Ref<ThrowObjectController> rare = ThrowAt(0.5f);
    engine::Ref<ThrowObjectController> plain = ThrowAt(0.5f);
    EXPECT_EQ(Count("throwhit_knife_knifeWooshSpecial"), 1);
    Step(1);
    ASSERT_TRUE(rare->IsRare());
    EXPECT_EQ(rare->data.soundKnifePierce.GetValue(), "throwhit_knife_KnifePierceSpecial");
    EXPECT_TRUE(rare->data.specialTrailVFX->ActiveSelf());
    EXPECT_FALSE(plain->IsRare());
    EXPECT_NE(plain->data.soundKnifePierce.GetValue().find("knifePierce0"), std::string::npos);
    EXPECT_TRUE(plain->data.baseTrailVFX->ActiveSelf());
}

// ---- the flip

TEST_F(TargetHitTest, AFlipWaitsForEveryKnifeAndShakesTheCaughtOnesOff)
{
    BuildTargetHit();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    engine::Ref<ThrowObjectController> knife = ThrowAt(GooseFraction(), 1.f);
    scene.flipping->PrepareForFlip();
    Step(5);
    EXPECT_FALSE(scene.flipping->IsFlipping()) << "a knife is still in the air";
    ASSERT_TRUE(wnx::test::RunUntil([&] { return scene.flipping->IsFlipping(); }, 120, "the flip"));
    ASSERT_TRUE(knife && knife->IsInTarget());
    Seconds(0.5 + 1.0 / 3.0 + 0.05);
    EXPECT_TRUE(knife->IsFallen() || knife->IsKilled());
    EXPECT_EQ(Count("throwhit_umbrella_umbrellaShake"), 1);
    ASSERT_TRUE(wnx::test::RunUntil([&] { return !scene.flipping->IsFlipping(); }, 120, "the spin again"));
    Seconds(1.6);
    EXPECT_FALSE(knife) << "removed 1.5 s after it fell off";
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3) << "a shaken-off knife is no miss";

}

// ---- the magnet

TEST_F(TargetHitTest, TheMagnetDrawsAFarKnifeOntoTheUmbrella)
{
    BuildTargetHit();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    manager->OnInvulnerabilityToggle(true, 30.f);
    ASSERT_TRUE(scene.magnet->IsEnabled());
    engine::Ref<ThrowObjectController> knife = ThrowAt(0.f, 1.2f);
    Step(2);
    ASSERT_TRUE(knife->IsPulled());
    EXPECT_EQ(Count("throwhit_knife_KnifeMagnetPull"), 1);
    ASSERT_TRUE(wnx::test::RunUntil([&] { return knife && knife->IsInTarget(); }, 300, "the catch on the magnet"));
    EXPECT_GT(manager->Score().Value(), 0);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3);
    manager->OnInvulnerabilityToggle(false, 0.f);
    EXPECT_FALSE(scene.magnet->IsEnabled());
}

TEST_F(TargetHitTest, APulledKnifeBelowTheMagnetIsPlacedOnItAndStops)
{
    BuildTargetHit();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    engine::Ref<ThrowObjectController> knife = ThrowAt(0.f, 1.2f);
    const glm::vec3 magnet = scene.magnet->GetTransform()->Position();
    knife->OnPull(10.f, scene.magnet->GetTransform());
    knife->Rb()->SetPosition(magnet + glm::vec3(1.5f, -0.5f, 0.f));
    knife->Rb()->SetVelocity({0.f, -3.f, 0.f});
    Step(1);
    EXPECT_TRUE(knife->IsInTarget() || glm::distance(knife->GetTransform()->Position(), magnet) < 0.2f);
}

} // namespace
} // namespace TargetHit::test
