// The jets that only make water visuals: the aligned jet's drop timing, its drops ending at a
// stone without harming it, and the ballistic jet's throw landing where it aims.

#include "tests/minigames/trommel/TrommelTestKit.h"

#include "engine/physics/Collider.h"
#include "minigames/trommel/Jets.h"

namespace TrommelGame::test {
namespace {

// Runs jets that a test builds by hand, apart from those of the scene's nozzle. MakeJet() creates
// the object and leaves Appropriate() to the test, which can fill in the jet's prefabs first.
// Template() supplies those prefabs from under one inactive holder, so they take no part in the
// scene themselves. The tests then either call the spawning method directly, for exact counts and
// timing, or let frames run and look at the objects that come out.
class TrommelJetsTest : public TrommelTest {
protected:
    template <class Jet>
    Jet* MakeJet(const glm::vec3& at)
    {
        auto* go = engine::GameObject::Create("TestJet");
        go->GetTransform()->SetPosition(at);
        Jet* jet = go->AddComponent<Jet>();
        return jet;
    }
    // A template: active itself, under an inactive holder, as the scene's templates are.
    engine::GameObject* Template(const std::string& name)
    {
        // Created on first use and shared by the later templates of the same test.
        if (!_holder) {
            _holder = engine::GameObject::Create("TestTemplates");
            _holder->SetActive(false);
        }
        return engine::GameObject::Create(name, _holder->GetTransform());
    }

private:
    engine::GameObject* _holder = nullptr;
};

TEST_F(TrommelJetsTest, TheAlignedJetOwesDropsAtItsIntervalAndComparesStrictly)
{
    BuildTrommel();
    struct Case {
        float frame;
        int drops;
        float owed;
    };
    // The interval is 0.05 s. A frame of 0.12 s pays for two drops and keeps 0.02. A frame of 0.1
    // s pays for one and keeps 0.05, because the time owed has to exceed the interval, not just
    // reach it.
    for (const Case& c : {Case{0.12f, 2, 0.02f}, Case{0.1f, 1, 0.05f}}) {
        // A new jet for each case, so that no time is carried over from the case before.
        auto* jet = MakeJet<JetAligned>({0.f, -5.f, 0.f});
        container->Appropriate(jet->GetGameObject());
        EXPECT_EQ(jet->SpawnDrop(c.frame), c.drops) << c.frame;
        EXPECT_NEAR(jet->TimeBuffer(), c.owed, 1e-5f) << c.frame;
        container->Destroy(jet->GetGameObject());
    }
}

TEST_F(TrommelJetsTest, AnAlignedDropEndsAtAStoneWithASplashAndLeavesItWhole)
{
    OneWave({"Common"}, 1.f, 30.f);
    BuildTrommel();
    StartPlay();
    Game()->SetWaterSteramEnabled(false);
    auto* dropTemplate = Template("Drop");
    auto* drop = dropTemplate->AddComponent<JetAlignedDrop>();
    dropTemplate->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    dropTemplate->GetComponent<engine::SphereCollider>()->SetIsTrigger(true);
    dropTemplate->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    drop->data.collisionParticlePrefab = Template("Splash");
    auto* jet = MakeJet<JetAligned>({0.f, -5.f, 0.f});
    jet->data.waterDropPoolPrefab = drop;
    container->Appropriate(jet->GetGameObject());
    jet->SetEnabled(true);
    Step(1);
    StoneBase* stone = nullptr;
    for (int i = 0; i < 120 && !stone; ++i) {
        Step(1);
        if (!StoneBase::All().empty()) stone = StoneBase::All()[0];
    }
    ASSERT_TRUE(stone);
    int splashes = 0;
    for (int i = 0; i < 60; ++i) {
        stone->Body()->SetPosition({0.f, -5.f, 6.f});
        stone->Body()->SetVelocity(glm::vec3(0.f));
        Step(1);
        splashes = 0;
        for (auto* d : engine::Object::FindObjectsOfType<JetAlignedDrop>(true)) splashes += d->Splashes();
    }
    EXPECT_GT(splashes, 0);
    EXPECT_FLOAT_EQ(stone->HealthCurrent(), 100.f) << "drops do no damage";
    for (auto* d : engine::Object::FindObjectsOfType<JetAlignedDrop>())
        EXPECT_LT(d->GetTransform()->Position().z, 6.f + 1.5f) << "no drop passes the stone";
}

TEST_F(TrommelJetsTest, ABallisticThrowLandsAheadAfterItsFlightAndIsRemovedAfterTwice)
{
    BuildTrommel();
    StartPlay();
    auto* water = Template("WaterBall");
    water->AddComponent<engine::Rigidbody>();
    auto* jet = MakeJet<JetDefault>({0.f, -5.f, 0.f});
    jet->data.spawnObjects = {water};
    container->Appropriate(jet->GetGameObject());
    jet->SetEnabled(false);
    jet->data.nextSpawnTime = -1.f;
    jet->Spawn();
    ASSERT_EQ(jet->Thrown(), 1);
    engine::GameObject* thrown = nullptr;
    for (auto* body : engine::Object::FindObjectsOfType<engine::Rigidbody>())
        if (body->GetGameObject()->Name() == "WaterBall" && body->GetGameObject()->ActiveInHierarchy()) thrown = body->GetGameObject();
    ASSERT_TRUE(thrown);
    engine::Ref<engine::GameObject> ref = thrown;
    Frames(wnx::test::FramesIn(jet->data.flyTime, 0.02f), 0.02f);
    const glm::vec3 at = ref->GetTransform()->Position();
    EXPECT_NEAR(at.z, 20.f, 0.2f);
    EXPECT_NEAR(at.y, -5.f, 0.2f);
    EXPECT_NEAR(at.x, 0.f, 0.2f);
    // The last frame absorbs the float steps.
    EXPECT_TRUE(wnx::test::RunUntil([&] { return !ref; }, wnx::test::FramesIn(jet->data.flyTime, 0.02f) + 1,
                                    "the throw's removal", 0.02f))
        << "removed twice its flight after the launch";
}

} // namespace
} // namespace TrommelGame::test
