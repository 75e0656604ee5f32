// Broken invariants stop a debug build loudly: what broke, and where. Wiring faults the program
// lives through return, but never silently: the log names the condition and its place.

#include "engine/core/Assert.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Task.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace engine::test {
namespace {

int Doubled(const int* value)
{
    WNX_GUARD(value, -1);
    return *value * 2;
}

void Touch(int* value)
{
    WNX_GUARD(value != nullptr);
    ++*value;
}

Task<int> DoubledLater(const int* value)
{
    WNX_CO_GUARD(value, -1);
    co_return *value * 2;
}

// In every build: a wiring fault is logged as an error with the condition, file, line and
// function, and the function returns its fallback; a sound call logs nothing.
TEST(Guard, AWiringFaultReturnsTheFallbackAndLogsWhereItStands)
{
    std::vector<std::pair<LogLevel, std::string>> lines;
    Log::SetSink([&lines](LogLevel level, std::string_view line) { lines.emplace_back(level, std::string(line)); });
    const int three = 3;
    int count = 0;
    EXPECT_EQ(Doubled(&three), 6);
    Touch(&count);
    EXPECT_EQ(count, 1);
    Task<int> sound = DoubledLater(&three);
    EXPECT_TRUE(lines.empty());

    EXPECT_EQ(Doubled(nullptr), -1);
    Touch(nullptr);
    Task<int> faulty = DoubledLater(nullptr);
    Log::SetSink({});
    ASSERT_TRUE(sound.IsCompleted() && faulty.IsCompleted());
    EXPECT_EQ(sound.Result(), 6);
    EXPECT_EQ(faulty.Result(), -1);
    ASSERT_EQ(lines.size(), 3u);
    const char* expected[] = {"Doubled: wiring fault: value is false", "Touch: wiring fault: value != nullptr is false",
                              "DoubledLater: wiring fault: value is false"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].first, LogLevel::Error);
        EXPECT_NE(lines[i].second.find("AssertTest.cpp:"), std::string::npos) << lines[i].second;
        EXPECT_NE(lines[i].second.find(expected[i]), std::string::npos) << lines[i].second;
    }
}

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
