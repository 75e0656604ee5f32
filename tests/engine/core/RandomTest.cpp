/*
 * Checks that engine::Random repeats its draws after the same seed and keeps to its bounds. The
 * generator is shared static state, so each test seeds it first and does not depend on what ran
 * before.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using engine::Random;

TEST(RandomTest, ASeedReplaysTheSameDraws)
{
    auto draw = [] {
        std::vector<float> out;
        // Each entry adds an integer draw and a float draw, so both overloads have to replay.
        for (int i = 0; i < 20; ++i) out.push_back(float(Random::Range(0, 1000)) + Random::Range(0.f, 1.f));
        return out;
    };
    Random::InitState(42);
    const auto first = draw();
    Random::InitState(42);
    EXPECT_EQ(draw(), first);
}

TEST(RandomTest, RangesKeepTheirBounds)
{
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
        const float f = Random::Range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
    }
    // All five values from -2 to 2 must turn up; the upper bound 3 is excluded.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random::Range(4, 4), 4);
    // An empty or reversed integer range gives back its first argument.
    EXPECT_EQ(Random::Range(5, 1), 5);
    EXPECT_EQ(Random::Range(3.f, 3.f), 3.f);
    // The full int range does not overflow.
    const int wide = Random::Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

} // namespace
