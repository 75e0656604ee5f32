// Conversions and integer arithmetic that plain C++ would leave undefined.

#include "evaluator/Numeric.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace evaluator {
namespace {

// Calls the arithmetic and conversion helpers directly, without parsing an expression, at the ends
// of their ranges. Integer results wrap modulo the width of the type, and a zero divisor has a
// fixed answer. Floating-point values are clamped to the integer range they are converted to, with
// NaN giving 0.
template <class T>
using L = std::numeric_limits<T>;

TEST(Numeric, WrappingIntegerArithmetic)
{
    EXPECT_EQ(WrappingAdd<std::int32_t>(L<std::int32_t>::max(), 1), L<std::int32_t>::min());
    // 3 - 7 is -4, which wraps to 4294967296 - 4.
    EXPECT_EQ(WrappingSubtract<std::uint32_t>(3, 7), 4294967292u);
    EXPECT_EQ(WrappingSubtract<std::uint64_t>(5, 7), 18446744073709551614ull);
    // The product is 2 to the 32nd, whose low 32 bits are all zero.
    EXPECT_EQ(WrappingMultiply<std::int32_t>(65536, 65536), 0);
    EXPECT_EQ(WrappingMultiply<std::int64_t>(L<std::int64_t>::min(), -1), L<std::int64_t>::min());
    EXPECT_EQ(WrappingNegate<std::int32_t>(L<std::int32_t>::min()), L<std::int32_t>::min());

    EXPECT_EQ(WrappingDivide<std::int32_t>(7, 2), 3);
    // Division rounds toward zero, which is why the matching remainder below is -1 and not 1.
    EXPECT_EQ(WrappingDivide<std::int32_t>(-7, 2), -3);
    EXPECT_EQ(WrappingDivide<std::int32_t>(7, 0), 0);
    EXPECT_EQ(WrappingDivide<std::uint64_t>(7, 0), 0u);
    // The true quotient, 2147483648, does not fit. Plain C++ leaves this division undefined, so it
    // needs its own case.
    EXPECT_EQ(WrappingDivide<std::int32_t>(L<std::int32_t>::min(), -1), L<std::int32_t>::min());
    EXPECT_EQ(WrappingDivide<std::int64_t>(L<std::int64_t>::min(), -1), L<std::int64_t>::min());

    EXPECT_EQ(WrappingRemainder<std::int32_t>(7, -2), 1);
    EXPECT_EQ(WrappingRemainder<std::int32_t>(-7, 2), -1);
    // Quotient 0 and remainder 7 still satisfy dividend = quotient * divisor + remainder.
    EXPECT_EQ(WrappingRemainder<std::int32_t>(7, 0), 7);
    EXPECT_EQ(WrappingRemainder<std::uint32_t>(7, 0), 7u);
    EXPECT_EQ(WrappingRemainder<std::int32_t>(L<std::int32_t>::min(), -1), 0);
    EXPECT_EQ(WrappingRemainder<std::int64_t>(L<std::int64_t>::min(), -1), 0);
}

TEST(Numeric, SaturatingFloatToInteger)
{
    const double nan = L<double>::quiet_NaN();
    const double inf = L<double>::infinity();
    EXPECT_EQ(SaturateToInt32(nan), 0);
    // The fraction is dropped before the limit matters, so this value is still in range.
    EXPECT_EQ(SaturateToInt32(2147483647.9), 2147483647);
    EXPECT_EQ(SaturateToInt32(2147483648.0), L<std::int32_t>::max());
    EXPECT_EQ(SaturateToInt32(-2147483648.9), L<std::int32_t>::min());
    EXPECT_EQ(SaturateToInt32(-inf), L<std::int32_t>::min());
    EXPECT_EQ(SaturateToUInt32(-0.9), 0u);
    EXPECT_EQ(SaturateToUInt32(-inf), 0u);
    EXPECT_EQ(SaturateToUInt32(4294967295.5), 4294967295u);
    EXPECT_EQ(SaturateToUInt32(inf), L<std::uint32_t>::max());
    EXPECT_EQ(SaturateToInt64(9.3e18), L<std::int64_t>::max());
    EXPECT_EQ(SaturateToInt64(-9223372036854775808.0), L<std::int64_t>::min());
    EXPECT_EQ(SaturateToInt64(nan), 0);
    // Above the Int64 maximum but in range here, so a conversion by way of Int64 would get it
    // wrong.
    EXPECT_EQ(SaturateToUInt64(1.8e19), 18000000000000000000ull);
    EXPECT_EQ(SaturateToUInt64(1.9e19), L<std::uint64_t>::max());
    EXPECT_EQ(SaturateToUInt64(-1.0), 0u);
}

TEST(Numeric, DoubleToSingleRoundsLikeIeee)
{
    EXPECT_EQ(DoubleToSingle(0.1), 0.1f);
    // Neighbouring floats are 2 to the 104th apart here. A quarter step rounds back to FLT_MAX;
    // the half step on the next line is a tie and goes up to infinity.
    EXPECT_EQ(DoubleToSingle(static_cast<double>(FLT_MAX) + 0x1p102), FLT_MAX);
    EXPECT_TRUE(std::isinf(DoubleToSingle(static_cast<double>(FLT_MAX) + 0x1p103)));
    EXPECT_EQ(DoubleToSingle(-1e300), -L<float>::infinity());
    EXPECT_TRUE(std::isnan(DoubleToSingle(L<double>::quiet_NaN())));
    EXPECT_EQ(DoubleToSingle(1e-50), 0.0f);
}

} // namespace
} // namespace evaluator
