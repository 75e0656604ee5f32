/*
 * Evaluates one negative literal and expects it back as an Int32.
 */
#include "evaluator/Expression.h"

#include <gtest/gtest.h>

TEST(Smoke, Builds)
{
    evaluator::Expression e;
    EXPECT_EQ(e.Evaluate("-5").Get<std::int32_t>(), -5);
}
