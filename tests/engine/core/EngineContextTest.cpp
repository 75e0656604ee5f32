// The modules' states live in the engine's one context: made on first use, gone at a reset.

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {
namespace {

std::vector<std::string>& Destroyed()
{
    static std::vector<std::string> names;
    return names;
}

struct Counter {
    int value = 0;
    ~Counter() { Destroyed().push_back("counter"); }
};

struct Later {
    int value = 0;
    ~Later() { Destroyed().push_back("later"); }
};

// Reaches another module while it goes, as a state whose destructor unregisters itself would.
struct Reaching {
    ~Reaching()
    {
        Destroyed().push_back("reaching");
        ++EngineContext::Get<Counter>().value;
    }
};

class EngineContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Reset();
        Destroyed().clear();
    }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(EngineContextTest, AStateIsMadeOnceAndKeptUntilTheReset)
{
    EngineContext::Get<Counter>().value = 7;
    EXPECT_EQ(EngineContext::Get<Counter>().value, 7);
    EXPECT_EQ(&EngineContext::Get<Counter>(), &EngineContext::Get<Counter>());
    Engine::RunFrames(2);
    EXPECT_EQ(EngineContext::Get<Counter>().value, 7);

    Engine::Reset();
    EXPECT_EQ(Destroyed(), std::vector<std::string>{"counter"});
    EXPECT_EQ(EngineContext::Get<Counter>().value, 0) << "the next run starts from a fresh state";
}

TEST_F(EngineContextTest, TheResetDestroysNewestFirstAndWhatADestructorReaches)
{
    EngineContext::Get<Reaching>();
    EngineContext::Get<Later>();
    EngineContext::Get<Counter>();
    Engine::Reset();
    // The counter went before the reaching state asked for it, so a fresh one was made and went too.
    EXPECT_EQ(Destroyed(), (std::vector<std::string>{"counter", "later", "reaching", "counter"}));
    Destroyed().clear();
    Engine::Reset();
    EXPECT_TRUE(Destroyed().empty()) << "nothing is left over for the next reset";
}

} // namespace
} // namespace engine::test
