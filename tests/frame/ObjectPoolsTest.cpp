#include "frame/ObjectPools.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "frame/DependancyContainer.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::GameObject;

// Counts what the pool tells it, as a row resetting itself would.
class Chunk : public PoolableObject {
public:
    int returned = 0, created = 0;
    void OnReturnToPool() override
    {
        PoolableObject::OnReturnToPool();
        ++returned;
    }
    // Runs on every hand-out, the first one included, so an object spawned, returned and spawned
    // again counts 2 here and 1 in returned.
    void OnCreateFromPool() override
    {
        PoolableObject::OnCreateFromPool();
        ++created;
    }
};

class ObjectPoolsTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        container = GameObject::Create("SceneRoot")->AddComponent<MinigameCommons::DependancyContainer>();
        auto* templateGo = GameObject::Create("ChunkTemplate");
        chunkTemplate = templateGo->AddComponent<Chunk>();
        pool = GameObject::Create("Pool")->AddComponent<SimpleTemplatesPool>();
        pool->data.Template = chunkTemplate;
        container->Appropriate(pool->GetGameObject());
        elsewhere = GameObject::Create("Track");
    }

    MinigameCommons::DependancyContainer* container = nullptr;
    Chunk* chunkTemplate = nullptr;
    SimpleTemplatesPool* pool = nullptr;
    GameObject* elsewhere = nullptr;
};

TEST_F(ObjectPoolsTest, ReusesTheObjectReturnedLongestAgo)
{
    std::vector<PoolableObject*> spawned;
    for (int i = 0; i < 3; ++i) spawned.push_back(pool->SpawnObject({float(i), 0.f, 0.f}, false));
    EXPECT_NE(spawned[0], spawned[1]);
    EXPECT_NE(spawned[1], spawned[2]);
    for (PoolableObject* o : spawned) {
        EXPECT_EQ(o->ParentPool(), pool);
        EXPECT_EQ(o->GetTransform()->Parent(), pool->GetTransform());
    }
    EXPECT_EQ(spawned[2]->GetTransform()->Position(), glm::vec3(2.f, 0.f, 0.f));
    EXPECT_FALSE(pool->HasObjects());

    std::vector<bool> states;
    spawned[1]->OnPoolStateChanged().Subscribe([&](bool idle) { states.push_back(idle); });
    spawned[1]->ReturnToPool();
    spawned[0]->ReturnToPool();
    spawned[1]->ReturnToPool(); // twice: still one idle entry
    EXPECT_EQ(pool->IdleCount(), 2u);
    EXPECT_FALSE(spawned[1]->GetGameObject()->ActiveSelf());

    PoolableObject* again = pool->SpawnObject({5.f, 0.f, 0.f}, true);
    EXPECT_EQ(again, spawned[1]);
    EXPECT_TRUE(again->GetGameObject()->ActiveSelf());
    EXPECT_EQ(again->GetTransform()->Position(), glm::vec3(5.f, 0.f, 0.f));
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_EQ(static_cast<Chunk*>(again)->created, 2);
    EXPECT_EQ(static_cast<Chunk*>(again)->returned, 1);
}

TEST_F(ObjectPoolsTest, APoolOfASceneLeftMakesNothingOnceItsContainerIsGone)
{
    PoolableObject* kept = pool->SpawnObject({0.f, 0.f, 0.f}, false);
    ASSERT_TRUE(kept);
    kept->ReturnToPool();
    // Leaving the scene: its container is disposed and destroyed, the scene's objects run on.
    container->Dispose();
    // Destroy takes effect later, so a frame has to run before the pool can see that the container
    // is gone. The pointer is cleared because it would dangle from then on.
    engine::Object::Destroy(container);
    container = nullptr;
    Frames(1);
    EXPECT_EQ(pool->SpawnObject({0.f, 0.f, 0.f}, false), nullptr);
    EXPECT_EQ(pool->CreateObject(), nullptr);
    // Clearing must still work without a container, even though the pool can no longer create
    // anything.
    pool->Clear();
}

TEST_F(ObjectPoolsTest, DoNotChangeParentKeepsThePoolAsParent)
{
    PoolableObject* o = pool->SpawnObject();
    o->GetTransform()->SetParent(elsewhere->GetTransform());
    o->ReturnToPool();
    EXPECT_EQ(o->GetTransform()->Parent(), pool->GetTransform());
    pool->data.DoNotChangeParent = true;
    PoolableObject* again = pool->SpawnObject({1.f, 2.f, 3.f}, false);
    ASSERT_EQ(again, o);
    EXPECT_EQ(again->GetTransform()->Parent(), pool->GetTransform());
    EXPECT_EQ(again->GetTransform()->Position(), glm::vec3(1.f, 2.f, 3.f));
}

TEST_F(ObjectPoolsTest, ForceStayActiveKeepsReturnedObjectsVisible)
{
    pool->data.ForceObjectsStayActive = true;
    PoolableObject* o = pool->SpawnObject();
    o->ReturnToPool();
    EXPECT_TRUE(o->GetGameObject()->ActiveSelf());
}

TEST_F(ObjectPoolsTest, ClearDestroysOnlyIdleObjects)
{
    PoolableObject* kept = pool->SpawnObject();
    PoolableObject* idle = pool->SpawnObject();
    idle->ReturnToPool();
    // Refs are used because the raw pointer to the idle object dangles once it is destroyed; a Ref
    // tests false instead.
    engine::Ref<PoolableObject> keptRef(kept), idleRef(idle);
    pool->Clear();
    Frames(1);
    EXPECT_FALSE(idleRef);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(pool->HasObjects());
    // An object without a pool goes nowhere.
    auto* stray = GameObject::Create("Stray")->AddComponent<Chunk>();
    stray->ReturnToPool();
    EXPECT_TRUE(stray->GetGameObject()->ActiveSelf());
}

class EffectsPoolTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        auto* go = GameObject::Create("HitEffect");
        auto* particles = go->AddComponent<engine::ParticleSystem>();
        particles->Main().duration = 1.f;
        particles->Main().startLifetime = 0.5f;
        particles->Main().loop = false;
        effect = go->AddComponent<PoolableEffect>();
        // The template itself is switched off, while the instances played from it are active.
        go->SetActive(false);
        pool = GameObject::Create("Effects")->AddComponent<EffectsPool>();
    }
    PoolableEffect* effect = nullptr;
    EffectsPool* pool = nullptr;
};

TEST_F(EffectsPoolTest, ReturnsAfterItsLifeAndReplayRestartsTheWait)
{
    effect->data._forceDestroyTime = 2.f;
    PoolableEffect* instance = pool->CreateAndPlayEffect(effect, {1.f, 2.f, 3.f});
    ASSERT_NE(instance, nullptr);
    EXPECT_FLOAT_EQ(instance->DestroyTime(), 2.f);
    EXPECT_EQ(instance->GetTransform()->Position(), glm::vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(instance->TemplateReference(), effect);
    // Replayed halfway through its life, it lives a whole life from the replay.
    const float life = effect->data._forceDestroyTime;
    Frames(wnx::test::FramesIn(life / 2.f));
    instance->PlayEffect();
    Frames(wnx::test::FramesIn(life * 0.75f)); // past the first play's end
    EXPECT_TRUE(instance->GetGameObject()->ActiveSelf());
    EXPECT_EQ(pool->IdleCount(effect), 0u);
    EXPECT_TRUE(wnx::test::RunUntil([&] { return !instance->GetGameObject()->ActiveSelf(); },
                                    wnx::test::FramesIn(life * 0.25f) + 1, "the replayed effect's end"));
    EXPECT_EQ(pool->IdleCount(effect), 1u);

    PoolableEffect* reused = pool->CreateAndPlayEffect(effect, {0.f, 0.f, 0.f});
    EXPECT_EQ(reused, instance);
    EXPECT_EQ(pool->IdleCount(effect), 0u);
}

TEST_F(EffectsPoolTest, LifeFromTheParticlesAndUnknownEffectsIgnored)
{
    PoolableEffect* instance = pool->CreateAndPlayEffect(effect, {0.f, 0.f, 0.f});
    EXPECT_FLOAT_EQ(instance->DestroyTime(), 1.5f) << "duration + longest start lifetime";
    EXPECT_EQ(pool->CreateAndPlayEffect(nullptr, {0.f, 0.f, 0.f}), nullptr);
    auto* stranger = GameObject::Create("Stranger")->AddComponent<PoolableEffect>();
    pool->ReturnToPool(stranger);
    // This effect was not made by the pool, so returning it does not switch it off.
    EXPECT_TRUE(stranger->GetGameObject()->ActiveSelf());
    Frames(1);
    // The pool lists itself as its first type entry; the addresses are compared as untyped
    // pointers.
    EXPECT_EQ(pool->GetTypes().front().ptr, static_cast<void*>(pool));
}

} // namespace
