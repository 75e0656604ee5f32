/*
 * Checks a singleton base that creates its object on first use or adopts one already present, and
 * a component that logs the path of its object on destruction. Both test classes record into
 * static members, because the objects under test are destroyed before the results are read. The
 * fixture zeroes the counters for each test and registers an empty scene to switch to.
 */
#include "frame/DependancyItemChecker.h"
#include "frame/Singleton.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace MinigameCommons {
namespace {

class Counter : public Singleton<Counter> {
public:
    static inline int Inits = 0;
    static inline int DeInits = 0;

protected:
    void Init() override { ++Inits; }
    void DeInit() override { ++DeInits; }
};

class SingletonTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Counter::Inits = Counter::DeInits = 0;
        engine::SceneManager::RegisterScene("SingletonTestScene", [](engine::Scene&) {});
    }
};

TEST_F(SingletonTest, CreatedOnceOnFirstUseUnderItsFullNameAndKeptAcrossScenes)
{
    EXPECT_FALSE(Counter::IsInstanceExist());
    Counter* first = Counter::instance();
    ASSERT_NE(first, nullptr);
    // The object is named after the qualified type, namespaces included, so equal class names in
    // different namespaces stay apart.
    EXPECT_EQ(first->GetGameObject()->Name(), "(singleton) MinigameCommons::(anonymous namespace)::Counter");
    EXPECT_EQ(Counter::instance(), first);
    EXPECT_EQ(Counter::Inits, 1);

    engine::SceneManager::LoadScene("SingletonTestScene");
    // The instance is compared only after frames have run, so that the scene change has had time
    // to happen.
    engine::Engine::RunFrames(2);
    EXPECT_EQ(Counter::instance(), first);

    engine::Object::Destroy(first->GetGameObject());
    engine::Engine::RunFrames(1);
    EXPECT_EQ(Counter::DeInits, 1);
    EXPECT_FALSE(Counter::IsInstanceExist());
    // Asking again after destruction makes a new instance, and Init runs a second time.
    Counter* second = Counter::instance();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(Counter::Inits, 2);
}

TEST_F(SingletonTest, AnExistingObjectOfTheClassBecomesTheInstance)
{
    // The component is placed before the first call to instance(), which must adopt it, keep its
    // name and still run Init once.
    auto* placed = engine::GameObject::Create("placed")->AddComponent<Counter>();
    EXPECT_EQ(Counter::instance(), placed);
    EXPECT_EQ(placed->GetGameObject()->Name(), "placed");
    EXPECT_EQ(Counter::Inits, 1);
}

class CapturingChecker : public DependancyItemChecker {
public:
    static inline std::string Last;

protected:
    void Log(const std::string& message) override { Last = message; }
};

TEST_F(SingletonTest, ItemCheckerReportsTheDestroyedObjectsPathOnlyWhenInitialised)
{
    CapturingChecker::Last.clear();
    auto* parent = engine::GameObject::Create("Root");
    auto* quiet = engine::GameObject::Create("Quiet", parent->GetTransform())->AddComponent<CapturingChecker>();
    // IsInitialized was left untouched here, so the destruction must log nothing.
    engine::Object::DestroyImmediate(quiet->GetGameObject());
    EXPECT_EQ(CapturingChecker::Last, "");

    auto* marked = engine::GameObject::Create("Item", parent->GetTransform())->AddComponent<CapturingChecker>();
    marked->IsInitialized = true;
    engine::Object::DestroyImmediate(marked->GetGameObject());
    // rfind with position 0 tests for a prefix, since the stack trace that follows differs between
    // builds.
    EXPECT_EQ(CapturingChecker::Last.rfind("DependencyItemChecker triggered! Object is /Root/Item. Stack trace: ", 0), 0u);
}

} // namespace
} // namespace MinigameCommons
