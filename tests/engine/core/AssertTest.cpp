// Broken invariants stop a debug build loudly: what broke, and where.

#include "engine/core/Assert.h"
#include "engine/core/EngineContext.h"
#include "engine/core/MainThread.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace engine::test {
namespace {

#if defined(WNX_ASSERTS)

TEST(AssertDeathTest, NamesTheConditionTheMessageAndThePlace)
{
    const int ready = 0;
    const std::string why = "built at run time";
    WNX_ASSERT(ready == 0, "never shown");
    EXPECT_DEATH(WNX_ASSERT(ready == 1, "not ready: " + why),
                 "AssertTest\\.cpp:[0-9]+: .*assertion failed: ready == 1: not ready: built at run time");
}

// OnEnable switches it off and OnDisable on again: the lifecycle can never settle.
class Flipper : public Component {
public:
    void OnEnable() override { SetEnabled(false); }
    void OnDisable() override { SetEnabled(true); }
};

class LifecycleDeathTest : public wnx::test::EngineTest {};

TEST_F(LifecycleDeathTest, HooksThatNeverSettleStopTheBuild)
{
    EXPECT_DEATH(GameObject::Create("Flip")->AddComponent<Flipper>(),
                 "assertion failed: .*hooks of a component on \"Flip\" keep changing its state");
}

// Engine states are unguarded: a thread other than the bound main one stops the build at the
// first touch, not at the race it would cause. Before any binding (start-up) any thread may.
TEST(MainThreadDeathTest, AnEngineStateReachedOffTheMainThreadStopsTheBuild)
{
    EXPECT_DEATH(
        {
            MainThread::Bind();
            std::thread([] { static_cast<void>(EngineContext::Get<int>()); }).join();
        },
        "engine state reached off the main thread");
}

#else

TEST(Assert, ReleaseBuildsEvaluateNeitherConditionNorMessage)
{
    int evaluated = 0;
    WNX_ASSERT(++evaluated == 5, std::to_string(++evaluated));
    EXPECT_EQ(evaluated, 0);
}

#endif

} // namespace
} // namespace engine::test
