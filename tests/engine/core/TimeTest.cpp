/*
 * Checks that the scaled frame time follows the time scale, and that a negative scale is stored as
 * zero.
 */
#include "engine/core/Time.h"

#include <gtest/gtest.h>

namespace engine {

TEST(Time, ScaledTimeFollowsTimeScale)
{
    Time::Driver::Reset();
    Time::SetTimeScale(0.5f);
    Time::Driver::BeginFrame(0.1f, 0.1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    Time::SetTimeScale(-1.f);
    EXPECT_EQ(Time::TimeScale(), 0.f);
    Time::Driver::Reset();
}

} // namespace engine
