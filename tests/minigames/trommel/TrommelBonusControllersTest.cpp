// The stones' break effects (particles per shed piece and at the break, the glitter that outlives a
// stone, the broken core that scatters its lumps), the older bonus controllers that a scene may
// place, and the water-jet prototype with its blocker.

#include "tests/minigames/trommel/TrommelTestKit.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "minigames/trommel/BonusControllers.h"
#include "minigames/trommel/Prototypes.h"

#include <algorithm>

namespace TrommelGame::test {
namespace {

class TrommelBonusControllersTest : public TrommelTest {
protected:
    // Particle systems made as copies of `prefab` (named after it) and still in the scene.
    static int CopiesOf(const engine::GameObject* prefab)
    {
        int n = 0;
        for (const engine::ParticleSystem* ps : engine::Object::FindObjectsOfType<engine::ParticleSystem>(true))
            if (ps->GetGameObject() != prefab && ps->GetGameObject()->Name().starts_with(prefab->Name())) ++n;
        return n;
    }
    static engine::GameObject* Particles(const std::string& name)
    {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<engine::ParticleSystem>()->Main().loop = false;
        go->SetActive(false);
        return go;
    }
    // A controller joining the started scene as a placed object does: its first frame starts it.
    template <class Controller>
    Controller* Place(const std::function<void(Controller&)>& set = {})
    {
        engine::GameObject* go = engine::GameObject::Create("Bonus");
        go->SetActive(false);
        auto* controller = go->AddComponent<Controller>();
        if (set) set(*controller);
        container->Appropriate(go);
        go->SetActive(true);
        return controller;
    }
    // Stones of one wave held still at the given depths, the water off.
    std::vector<engine::Ref<StoneBase>> StonesAt(const std::vector<glm::vec3>& at)
    {
        std::vector<std::string> names(at.size(), "Common");
        OneWave(names, 0.f, 30.f);
        BuildTrommel();
        StartPlay();
        Game()->SetWaterSteramEnabled(false);
        EXPECT_TRUE(wnx::test::RunUntil([&] { return StoneBase::All().size() == at.size(); }, wnx::test::FramesIn(1.0),
                                        "the wave's stones"));
        std::vector<engine::Ref<StoneBase>> stones;
        for (StoneBase* stone : StoneBase::All()) stones.emplace_back(stone);
        EXPECT_EQ(stones.size(), at.size());
        for (std::size_t i = 0; i < stones.size() && i < at.size(); ++i) {
            stones[i]->Body()->SetIsKinematic(true);
            stones[i]->GetTransform()->SetPosition(at[i]);
        }
        return stones;
    }
    static float Health(const engine::Ref<StoneBase>& stone) { return stone ? stone->HealthCurrent() : 0.f; }
};

TEST_F(TrommelBonusControllersTest, ADebrisViewMakesParticlesPerShedPieceAndAtTheBreakAndItsGlitterOutlivesIt)
{
    BuildTrommel();
    StartPlay();
    engine::GameObject* debris = Particles("DebrisBurst");
    engine::GameObject* death = Particles("DeathBurst");
    auto* stone = engine::GameObject::Create("ViewedStone");
    auto* viewObject = engine::GameObject::Create("View", stone->GetTransform());
    auto* hull = engine::GameObject::Create("Hull", viewObject->GetTransform());
    for (int i = 0; i < 4; ++i) engine::GameObject::Create("Piece", hull->GetTransform());
    auto* core = engine::GameObject::Create("Core", viewObject->GetTransform());
    engine::GameObject::Create("CorePiece", core->GetTransform())->SetActive(false);
    engine::GameObject* glitter = engine::GameObject::Create("Glitter", viewObject->GetTransform());
    glitter->AddComponent<engine::ParticleSystem>();
    auto* view = viewObject->AddComponent<StoneDebrisView>();
    view->data.hullRoot = hull;
    view->data.deathDebrisRoot = core;
    view->debrisData.debrisParticlePrefab = debris;
    view->debrisData.deathParticlePrefab = death;
    view->debrisData.lifeTimeParticles = glitter;
    view->AfterAwake();
    container->Appropriate(stone);
    EXPECT_EQ(view->DeathDebrisTotal(), 1);

    view->SetCondition(0.5f);
    EXPECT_EQ(CopiesOf(debris), 2) << "one burst per shed piece";
    EXPECT_EQ(CopiesOf(death), 0);
    view->SetCondition(0.f);
    EXPECT_EQ(CopiesOf(debris), 4);
    EXPECT_EQ(CopiesOf(death), 1) << "one burst at the break";
    EXPECT_EQ(glitter->GetTransform()->Parent(), nullptr) << "the glitter leaves the stone";
    engine::Object::Destroy(stone);
    const engine::Ref<engine::GameObject> kept(glitter);
    Step(2);
    EXPECT_TRUE(kept) << "and outlives it";
    ASSERT_TRUE(wnx::test::RunUntil([&] { return CopiesOf(debris) == 0 && CopiesOf(death) == 0 && !kept; },
                                    wnx::test::FramesIn(StoneDebrisView::ParticlesLifeTime + 0.5), "the particles removed"));
}

TEST_F(TrommelBonusControllersTest, AViewWithoutParticleTemplatesShedsAndBreaksWithoutParticles)
{
    BuildTrommel();
    const auto before = engine::Object::FindObjectsOfType<engine::ParticleSystem>(true).size();
    auto* viewObject = engine::GameObject::Create("View");
    auto* hull = engine::GameObject::Create("Hull", viewObject->GetTransform());
    for (int i = 0; i < 3; ++i) engine::GameObject::Create("Piece", hull->GetTransform());
    auto* view = viewObject->AddComponent<StoneDebrisView>();
    view->data.hullRoot = hull;
    view->AfterAwake();
    container->Appropriate(viewObject);
    view->SetCondition(0.f);
    EXPECT_EQ(view->HullAttached(), 0);
    EXPECT_EQ(engine::Object::FindObjectsOfType<engine::ParticleSystem>(true).size(), before);
}

TEST_F(TrommelBonusControllersTest, ABrokenCoreThrowsEachLumpOutwardOnItsFirstFrameAndRemovesThemWithinItsLifetime)
{
    BuildTrommel();
    StartPlay();
    engine::GameObject* core = engine::GameObject::Create("BrokenCore");
    core->SetActive(false);
    std::vector<engine::Ref<engine::Rigidbody>> lumps;
    for (int i = 0; i < 3; ++i) {
        auto* lump = engine::GameObject::Create("Lump", core->GetTransform());
        lump->GetTransform()->SetLocalPosition({float(i) * 3.f, 0.f, 0.f});
        auto* body = lump->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(2.f);
        lumps.emplace_back(body);
    }
    auto* broken = core->AddComponent<StoneBreakedCore>();
    container->Appropriate(core);
    core->SetActive(true);
    EXPECT_EQ(broken->Bodies(), 3);
    Step(2);
    for (const auto& lump : lumps) {
        ASSERT_TRUE(lump);
        const glm::vec3 v = lump->Velocity();
        EXPECT_GE(std::min({v.x, v.y, v.z}), 0.f) << "each direction component drawn from 0 to 1";
        EXPECT_NEAR(glm::length(v), broken->data.force / 2.f, 0.05f) << "an impulse of `force` on a body of mass 2";
    }
    EXPECT_TRUE(wnx::test::RunUntil(
        [&] { return std::none_of(lumps.begin(), lumps.end(), [](const auto& l) { return bool(l); }); },
        wnx::test::FramesIn(broken->data.lifeTime + 0.2), "every lump removed"));
}

TEST_F(TrommelBonusControllersTest, ABonusRunsForItsDurationInRealTimeAndEndsOnce)
{
    BuildTrommel();
    StartPlay();
    auto* bonus = Place<BonusControllerDoubleScore>([](BonusControllerDoubleScore& b) {
        b.scoreData.durationTime = 2.f;
        b.scoreData.multipler = 3;
    });
    Step(1);
    ASSERT_TRUE(bonus->IsActivated());
    EXPECT_EQ(manager->ScoreMultiplier().Value(), 3);
    EXPECT_EQ(bonus->BonusType(), BonusTypes::DoubleScore);
    // Real time: a slowed game does not stretch it.
    engine::Time::SetTimeScale(0.25f);
    Seconds(1.0);
    EXPECT_NEAR(bonus->TimePercentLeft(), 0.5f, 0.02f);
    ASSERT_TRUE(wnx::test::RunUntil([&] { return !bonus->IsActivated(); }, wnx::test::FramesIn(1.2), "the bonus over"));
    EXPECT_EQ(manager->ScoreMultiplier().Value(), 1);
    EXPECT_FLOAT_EQ(bonus->TimeLeft(), 0.f);
    manager->SetScoreMultiplier(4);
    Step(5);
    EXPECT_EQ(manager->ScoreMultiplier().Value(), 4) << "ended once";
    bonus->Deactivate();
    EXPECT_EQ(manager->ScoreMultiplier().Value(), 4) << "an ended bonus does not end again";
}

TEST_F(TrommelBonusControllersTest, ABombHurtsTheStonesInItsRadiusByTheirDistanceAndRemovesItself)
{
    const auto stones = StonesAt({{0.f, -5.f, 10.f}, {4.f, -5.f, 10.f}, {6.f, -5.f, 10.f}});
    auto* bomb = Place<BonusControllerBomb>([](BonusControllerBomb& b) {
        b.SetDuration(0.5f);
        b.bombData.healthDamage = 80;
        b.bombData.explosionRadius = 5.f;
    });
    bomb->GetTransform()->SetPosition({0.f, -5.f, 10.f});
    const engine::Ref<engine::GameObject> bombObject(bomb->GetGameObject());
    const float shakes = float(scene.camera->ShakeCount());
    ASSERT_TRUE(wnx::test::RunUntil([&] { return !bombObject; }, wnx::test::FramesIn(1.0), "the bomb gone"));
    EXPECT_FLOAT_EQ(Health(stones[0]), 100.f) << "no damage at the centre";
    EXPECT_FLOAT_EQ(Health(stones[1]), 100.f - 80.f * 4.f / 5.f) << "four fifths of the damage 4 away";
    EXPECT_FLOAT_EQ(Health(stones[2]), 100.f) << "6 away: beyond the radius";
    EXPECT_EQ(float(scene.camera->ShakeCount()), shakes + 1.f);
}

TEST_F(TrommelBonusControllersTest, AForceWaveSweepsOutwardAndHitsEachStoneOnceAsItPasses)
{
    const auto stones = StonesAt({{0.f, -5.f, 5.f}, {0.f, -5.f, 20.f}, {0.f, -5.f, 40.f}});
    auto* wave = Place<BonusControllerForceWave>([](BonusControllerForceWave& b) {
        b.waveData.durationTime = 2.f;
        b.waveData.dastance = 30.f;
        b.waveData.damage = 10.f;
    });
    Step(1);
    ASSERT_EQ(wave->StonesToDamage().size(), 3u);
    EXPECT_TRUE(Generator()->IsPaused());
    ASSERT_TRUE(wnx::test::RunUntil([&] { return wave->DistancePassed() >= 5.f; }, wnx::test::FramesIn(1.0), "the wave at 5"));
    EXPECT_FLOAT_EQ(Health(stones[0]), 90.f);
    EXPECT_FLOAT_EQ(Health(stones[1]), 100.f) << "not reached yet";
    ASSERT_TRUE(wnx::test::RunUntil([&] { return !wave->IsWaveRunning(); }, wnx::test::FramesIn(3.0), "the wave's end"));
    EXPECT_FLOAT_EQ(wave->DistancePassed(), 30.f);
    EXPECT_FLOAT_EQ(Health(stones[0]), 90.f) << "hit once";
    EXPECT_FLOAT_EQ(Health(stones[1]), 90.f);
    EXPECT_FLOAT_EQ(Health(stones[2]), 100.f) << "40 is beyond its reach";
}

TEST_F(TrommelBonusControllersTest, ATimeSlowSlowsTheGameByItsCurveWithStrongerJetsAndRestoresBoth)
{
    BuildTrommel();
    StartPlay();
    const float damage = Nozzle()->JetsDamage();
    auto* slow = Place<BonusTimeSlow>(
        [](BonusTimeSlow& b) { b.slowData.slowAffection = engine::AnimationCurve::Constant(0.f, 1.f, 0.4f); });
    Step(2);
    EXPECT_FLOAT_EQ(slow->Duration(), 10.f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.4f);
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.4f * 0.02f);
    EXPECT_FLOAT_EQ(Nozzle()->JetsDamage(), damage * 5.f);
    ASSERT_TRUE(wnx::test::RunUntil([&] { return !slow->IsActivated(); }, wnx::test::FramesIn(10.5), "the slow over"));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Nozzle()->JetsDamage(), damage);
}

TEST_F(TrommelBonusControllersTest, ADoubleStreamBonusSwapsInTheDoubleNozzleAndBackAtItsEnd)
{
    BuildTrommel();
    StartPlay();
    auto* bonus =
        Place<BonusControllerDoubleSteram>([](BonusControllerDoubleSteram& b) { b.streamData.durationTime = 3.f; });
    Step(1);
    EXPECT_FALSE(Game()->WaterSteramEnabled()) << "the water off first";
    ASSERT_TRUE(wnx::test::RunUntil([&] { return Nozzle() && Nozzle()->Jets().size() == 2u; }, wnx::test::FramesIn(1.5),
                                    "the double nozzle"));
    ASSERT_TRUE(wnx::test::RunUntil([&] { return !bonus->IsActivated(); }, wnx::test::FramesIn(3.5), "the bonus over"));
    EXPECT_TRUE(wnx::test::RunUntil([&] { return Nozzle() && Nozzle()->Jets().size() == 1u && !bonus->IsSwapping(); },
                                    wnx::test::FramesIn(1.5), "the default nozzle back"));
}

TEST_F(TrommelBonusControllersTest, ThePrototypeJetThrowsWaterUntilABlockerStopsItForItsBlockTime)
{
    BuildTrommel();
    StartPlay();
    engine::GameObject* drop = engine::GameObject::Create("Drop");
    drop->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    drop->SetActive(false);
    engine::GameObject* jetObject = engine::GameObject::Create("PrototypeJet");
    jetObject->SetActive(false);
    auto* jet = jetObject->AddComponent<WaterJetController>();
    jet->data.spawnPoint = engine::GameObject::Create("Spout", jetObject->GetTransform())->GetTransform();
    jet->data.spawnObjects.emplace_back(drop);
    jet->data.blockObject = engine::GameObject::Create("Blocked", jetObject->GetTransform());
    jet->data.blockObject->SetActive(false);
    jet->data.blockedOffsets = {-5.f, 5.f};
    jetObject->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    jetObject->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    container->Appropriate(jetObject);
    jetObject->SetActive(true);
    Step(1);
    EXPECT_FLOAT_EQ(jet->CurAngle(), 30.f) << "turned to its start angle";
    Seconds(0.2);
    EXPECT_GT(jet->Thrown(), 0);
    EXPECT_FALSE(jet->data.blockObject->ActiveSelf());

    // The blocker runs into the jet and blocks it for its block time.
    engine::GameObject* blockerObject = engine::GameObject::Create("Blocker");
    blockerObject->GetTransform()->SetPosition({0.f, 0.f, 3.f});
    auto* trigger = blockerObject->AddComponent<engine::BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetSize(glm::vec3(1.f));
    auto* blockerBody = blockerObject->AddComponent<engine::Rigidbody>();
    blockerBody->SetUseGravity(false);
    auto* blocker = blockerObject->AddComponent<QZRTrommelBlocker>();
    blocker->data.speed = 10.f;
    blocker->data.blockTime = 0.5f;
    ASSERT_TRUE(wnx::test::RunUntil([&] { return jet->IsBlocked(); }, wnx::test::FramesIn(1.0), "the jet blocked"));
    EXPECT_LT(blockerObject->GetTransform()->Position().z, 3.f) << "the blocker moves toward the nozzle's end";
    EXPECT_TRUE(jet->data.blockObject->ActiveSelf());
    EXPECT_FLOAT_EQ(jet->BlockedLimits().x, jet->CurAngle() - 5.f);
    EXPECT_FLOAT_EQ(jet->BlockedLimits().y, jet->CurAngle() + 5.f);
    engine::Object::Destroy(blockerObject);
    Step(1);
    const int thrown = jet->Thrown();
    Seconds(0.2);
    EXPECT_LE(jet->Thrown(), thrown) << "no water while blocked";
    ASSERT_TRUE(wnx::test::RunUntil([&] { return !jet->IsBlocked(); }, wnx::test::FramesIn(0.6), "the block over"));
    EXPECT_FLOAT_EQ(jet->CurBlockTime(), -1.f);
    EXPECT_FALSE(jet->data.blockObject->ActiveSelf());
}

TEST_F(TrommelBonusControllersTest, TheDirtSpawnerSpawnsNothing)
{
    BuildTrommel();
    auto* spawner = engine::GameObject::Create("Dirt")->AddComponent<DirtSpawner>();
    spawner->data.maxDirtCount = 10;
    Step(3);
    EXPECT_EQ(spawner->data.currentCount, -1);
    EXPECT_FALSE(DirtSpawner::hasDirt());
    EXPECT_TRUE(DirtSpawner::GetInRadius(glm::vec3(0.f), 100.f).empty());
}

} // namespace
} // namespace TrommelGame::test
