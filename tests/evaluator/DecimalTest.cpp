/*
 * Checks the decimal type against literal texts, from parsing through arithmetic, rounding and
 * comparison to conversion from and to the binary kinds. Most tests are tables whose rows run
 * inside a callable given to Outcome, which turns a result or a decimal exception into one string;
 * a single column can therefore expect either a number or a failure. Results are compared as text
 * because equality of decimals ignores the scale, and 3.00 against 3 would go unnoticed. The tests
 * share no mutable state and may run in any order.
 */
#include "evaluator/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace evaluator {
namespace {

// Values are built from text, so no binary rounding precedes the operation under test. A malformed
// or too large text throws, which is why table rows call this inside the callable they pass to
// Outcome.
Decimal D(std::string_view text)
{
    return Decimal::Parse(text);
}

// Text of the result, or the name of the decimal failure.
std::string Outcome(const std::function<Decimal()>& fn)
{
    // The callable runs inside the try, so failures while building operands are named as well.
    // Exceptions of other types are not caught and fail the test.
    try {
        return fn().ToString();
    } catch (const DecimalOverflowException&) {
        return "overflow";
    } catch (const DecimalDivideByZeroException&) {
        return "divide by zero";
    } catch (const DecimalFormatException&) {
        return "format";
    } catch (const DecimalArgumentOutOfRangeException&) {
        return "argument out of range";
    }
}

// 2^96-1, the largest value a 96-bit coefficient can hold at scale 0.
constexpr const char* kMax = "79228162514264337593543950335";

TEST(Decimal, ParseKeepsScaleAndRoundsBeyondPrecision)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Trailing zeros are kept as scale, while a negative zero prints without its sign. An exponent
    // moves the point: 1.5E-3 has one fraction digit plus three, giving 0.0015. At the 29th
    // fraction digit 0.5 of a unit goes to the even 0 and 1.5 units go to 2, but a nonzero digit
    // far behind the 5 breaks the tie and rounds up. When the integer part already fills the
    // coefficient, fraction digits are rounded away, so ...789.5 becomes ...790.
    const Case cases[] = {
        {"0", "0"},
        {"007", "7"},
        {"1.00", "1.00"},
        {"-0.5", "-0.5"},
        {"-0", "0"},
        {"-0.00", "0.00"},
        {"+12.340", "12.340"},
        {".5", "0.5"},
        {"1.", "1"},
        {kMax, kMax},
        {"-79228162514264337593543950335", "-79228162514264337593543950335"},
        {"79228162514264337593543950336", "overflow"},
        {"1e29", "overflow"},
        {"7.9228162514264337593543950335", "7.9228162514264337593543950335"},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001"},
        // Beyond 28 fraction digits: rounded, halves to even.
        {"0.00000000000000000000000000001", "0.0000000000000000000000000000"},
        {"0.00000000000000000000000000005", "0.0000000000000000000000000000"},
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002"},
        {"0.000000000000000000000000000050000000000000000000000000000000000000000000001",
            "0.0000000000000000000000000001"},
        // 30 significant digits: the last one does not fit the coefficient.
        {"12345678901234567890123456789.5", "12345678901234567890123456790"},
        {"1e3", "1000"},
        {"1.5E-3", "0.0015"},
        {"", "format"},
        {"-", "format"},
        {"abc", "format"},
        {"1.2.3", "format"},
        {"1e", "format"},
        {"1,5", "format"},
        {" 1", "format"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome([&] { return D(c.text); }), c.expected) << c.text;

    Decimal out;
    // TryParse reports malformed text and a value out of range in the same way, by returning
    // false.
    EXPECT_FALSE(Decimal::TryParse("x", out));
    EXPECT_FALSE(Decimal::TryParse("1e40", out));
    // An assertion rather than an expectation, since the two checks after it read the parsed
    // value.
    ASSERT_TRUE(Decimal::TryParse("2.50", out));
    EXPECT_EQ(out.ToString(), "2.50");
    EXPECT_EQ(out.Scale(), 2);
}

TEST(Decimal, LimitsAndIntegerConstruction)
{
    EXPECT_EQ(Decimal::MaxValue.ToString(), kMax);
    EXPECT_EQ(Decimal::MinValue.ToString(), std::string("-") + kMax);
    // The magnitude 9223372036854775808 has no positive Int64, so the constructor must not negate
    // within that type.
    EXPECT_EQ(Decimal(std::numeric_limits<std::int64_t>::min()).ToString(), "-9223372036854775808");
    EXPECT_EQ(Decimal(std::numeric_limits<std::uint64_t>::max()).ToString(), "18446744073709551615");
    EXPECT_EQ(Decimal(std::int32_t{-42}).ToString(), "-42");
    // The coefficient is 1 with the sign flag set and a scale of 28, the largest accepted; 29 is
    // refused below.
    EXPECT_EQ(Decimal::FromParts(1, 0, 0, true, 28).ToString(), "-0.0000000000000000000000000001");
    EXPECT_THROW(Decimal::FromParts(1, 0, 0, false, 29), DecimalArgumentOutOfRangeException);
}

TEST(Decimal, Arithmetic)
{
    struct Case {
        const char* a;
        char op;
        const char* b;
        const char* expected;
    };
    // Addition and subtraction keep the larger scale, and multiplication adds the scales: 2.5*1.2
    // is 25*12=300 at scale 2, hence 3.00. Products below the last digit round half to even, so
    // 1.5 and 2.5 units both give 2. A quotient stops as soon as it is exact, but not below the
    // scale of 1.00/1. The remainder takes the sign of the dividend: -7%2 is -1 and 7%-2 is 1. The
    // row with the maximum and the smallest step needs more than 96 bits to align the scales, and
    // still must not overflow.
    const Case cases[] = {
        {"1.5", '+', "1.50", "3.00"},
        {"0.1", '+', "0.2", "0.3"},
        {"-5", '+', "3", "-2"},
        {"1", '-', "1.00", "0.00"},
        {"-5", '-', "3", "-8"},
        {kMax, '+', "1", "overflow"},
        {kMax, '+', "0.4", kMax},
        {kMax, '+', "0.5", "overflow"}, // rounds to the even neighbour, which does not fit
        {"-79228162514264337593543950335", '-', "1", "overflow"},
        {"2.5", '*', "1.2", "3.00"},
        {"-2", '*', "3.5", "-7.0"},
        {"0.0000000000000000000000000001", '*', "0.0000000000000000000000000001", "0.0000000000000000000000000000"},
        {"0.0000000000001", '*', "0.0000000000000015", "0.0000000000000000000000000002"},
        {"0.0000000000001", '*', "0.0000000000000025", "0.0000000000000000000000000002"},
        {kMax, '*', "2", "overflow"},
        {kMax, '*', "-1", "-79228162514264337593543950335"},
        {"1", '/', "4", "0.25"},
        {"1", '/', "3", "0.3333333333333333333333333333"},
        {"2", '/', "3", "0.6666666666666666666666666667"},
        {"10", '/', "3", "3.3333333333333333333333333333"},
        {"1.00", '/', "1", "1.00"},
        {"100", '/', "0.5", "200"},
        {"-7", '/', "2", "-3.5"},
        {"0.00", '/', "5", "0.00"},
        {kMax, '/', "0.1", "overflow"},
        {kMax, '/', "1", kMax},
        {"1", '/', "0", "divide by zero"},
        {"0", '/', "0.00", "divide by zero"},
        {"7", '%', "2", "1"},
        {"-7", '%', "2", "-1"},
        {"7", '%', "-2", "1"},
        {"7.5", '%', "2", "1.5"},
        {"1", '%', "0.3", "0.1"},
        {kMax, '%', "0.0000000000000000000000000001", "0.0000000000000000000000000000"},
        {"5", '%', "0", "divide by zero"},
    };
    for (const Case& c : cases) {
        std::string got = Outcome([&] {
            // Operands are parsed anew for each row, within the callable, so a typing error in the
            // table shows up as "format" instead of ending the test.
            Decimal a = D(c.a), b = D(c.b);
            switch (c.op) {
            case '+': return a + b;
            case '-': return a - b;
            case '*': return a * b;
            case '/': return a / b;
            // Any character other than the four above is taken as the remainder.
            default: return a % b;
            }
        });
        EXPECT_EQ(got, c.expected) << c.a << ' ' << c.op << ' ' << c.b;
    }
}

TEST(Decimal, ComparisonIsByValue)
{
    // Equality aligns the scales first, so 1.0 and 1.00 are the same number, and a zero equals any
    // other zero whatever its sign or scale.
    EXPECT_EQ(D("1.0"), D("1.00"));
    EXPECT_EQ(D("-0"), D("0.000"));
    EXPECT_LT(D("-1"), D("0.5"));
    EXPECT_LT(D("-2"), D("-1.5"));
    EXPECT_LT(D("0.1"), D("0.10000000000001"));
    EXPECT_GT(Decimal::MaxValue, Decimal::MinValue);
    // Both sides have the same coefficient and differ in scale alone; comparing coefficients
    // without aligning them would call them equal.
    EXPECT_LT(D("7.9228162514264337593543950335"), D(kMax));
    // IdenticalTo also looks at the representation, which is what tells 1.0 from 1.00.
    EXPECT_TRUE(D("1.0").IdenticalTo(D("1.0")));
    EXPECT_FALSE(D("1.0").IdenticalTo(D("1.00")));
}

TEST(Decimal, RoundingFloorCeilingTruncateNegate)
{
    struct Case {
        const char* name;
        std::function<Decimal()> fn;
        const char* expected;
    };
    // Round sends halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; with two digits
    // 1.235 and 1.245 both give 1.24. Asking for more digits than the value has leaves it
    // unchanged, without padding. Floor goes towards minus infinity, -2.7 to -3, where Truncate
    // goes towards zero, to -2. Results that reach zero from below print as 0 without a sign.
    const Case cases[] = {
        {"Round 2.5", [] { return Decimal::Round(D("2.5")); }, "2"},
        {"Round 3.5", [] { return Decimal::Round(D("3.5")); }, "4"},
        {"Round -2.5", [] { return Decimal::Round(D("-2.5")); }, "-2"},
        {"Round 2.51", [] { return Decimal::Round(D("2.51")); }, "3"},
        {"Round -0.4", [] { return Decimal::Round(D("-0.4")); }, "0"},
        {"Round 1.235,2", [] { return Decimal::Round(D("1.235"), 2); }, "1.24"},
        {"Round 1.245,2", [] { return Decimal::Round(D("1.245"), 2); }, "1.24"},
        {"Round 1.2,5", [] { return Decimal::Round(D("1.2"), 5); }, "1.2"},
        {"Round digits 29", [] { return Decimal::Round(D("1.2"), 29); }, "argument out of range"},
        {"Round digits -1", [] { return Decimal::Round(D("1.2"), -1); }, "argument out of range"},
        {"Floor 2.7", [] { return Decimal::Floor(D("2.7")); }, "2"},
        {"Floor -2.7", [] { return Decimal::Floor(D("-2.7")); }, "-3"},
        {"Floor -0.5", [] { return Decimal::Floor(D("-0.5")); }, "-1"},
        {"Floor 5.00", [] { return Decimal::Floor(D("5.00")); }, "5"},
        {"Ceiling 2.1", [] { return Decimal::Ceiling(D("2.1")); }, "3"},
        {"Ceiling -2.1", [] { return Decimal::Ceiling(D("-2.1")); }, "-2"},
        {"Ceiling -0.5", [] { return Decimal::Ceiling(D("-0.5")); }, "0"},
        {"Truncate -2.7", [] { return Decimal::Truncate(D("-2.7")); }, "-2"},
        {"Truncate max", [] { return Decimal::Truncate(Decimal::MaxValue); }, kMax},
        {"Negate 1.5", [] { return -D("1.5"); }, "-1.5"},
        {"Negate 0", [] { return -D("0"); }, "0"},
        {"Abs -1.50", [] { return Decimal::Abs(D("-1.50")); }, "1.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(c.fn), c.expected) << c.name;
}

TEST(Decimal, FromBinaryKeepsSignificantDigits)
{
    struct Case {
        double value;
        bool single;
        const char* expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A Double is cut to 15 significant digits and a Single to 7, both rounded: 2.0/3 ends in 7,
    // and 16777216 as a Single becomes 16777220. Tiny values are rounded again at 28 fraction
    // digits, so 6e-29 becomes 1e-28 and 4e-29 a plain 0. NaN and the infinities are reported as
    // overflow, like values that are too large.
    const Case cases[] = {
        {0.1, false, "0.1"},
        {-2.5, false, "-2.5"},
        {1e10, false, "10000000000"},
        {1.0 / 3, false, "0.333333333333333"},
        {2.0 / 3, false, "0.666666666666667"},
        {123456789012345678.0, false, "123456789012346000"},
        {7.9e28, false, "79000000000000000000000000000"},
        {1e-28, false, "0.0000000000000000000000000001"},
        {1.23456789e-25, false, "0.0000000000000000000000001235"},
        {6e-29, false, "0.0000000000000000000000000001"},
        {4e-29, false, "0"},
        {1e-30, false, "0"},
        {-0.0, false, "0"},
        {1e30, false, "overflow"},
        {7.9228162514264338e28, false, "overflow"},
        {nan, false, "overflow"},
        {inf, false, "overflow"},
        {-inf, false, "overflow"},
        {0.1, true, "0.1"},
        {1.0 / 3, true, "0.3333333"},
        {16777216.0, true, "16777220"},
        {1e30, true, "overflow"},
    };
    for (const Case& c : cases) {
        std::string got = Outcome([&] {
            // The narrowing to float comes first, so FromSingle sees the value with Single
            // precision.
            return c.single ? Decimal::FromSingle(static_cast<float>(c.value)) : Decimal::FromDouble(c.value);
        });
        EXPECT_EQ(got, c.expected) << c.value << (c.single ? " as Single" : " as Double");
    }
}

TEST(Decimal, ToIntegersTruncateAndFailOnOverflow)
{
    // The fraction is dropped before the range is checked: 2147483647.9 still fits, 2147483648
    // does not.
    EXPECT_EQ(D("2147483647.9").ToInt32(), 2147483647);
    // Written as a subtraction because 2147483648 is not an int literal that could be negated.
    EXPECT_EQ(D("-2147483648.9").ToInt32(), -2147483647 - 1);
    EXPECT_THROW(D("2147483648").ToInt32(), DecimalOverflowException);
    EXPECT_THROW(D("-2147483649").ToInt32(), DecimalOverflowException);
    // The value truncates to zero and so fits an unsigned kind, while -1 on the next line does
    // not.
    EXPECT_EQ(D("-0.5").ToUInt32(), 0u);
    EXPECT_THROW(D("-1").ToUInt32(), DecimalOverflowException);
    EXPECT_EQ(D("255.5").ToByte(), 255);
    EXPECT_THROW(D("256").ToByte(), DecimalOverflowException);
    EXPECT_EQ(D("-128.7").ToSByte(), -128);
    EXPECT_THROW(D("128").ToSByte(), DecimalOverflowException);
    EXPECT_EQ(D("-32768").ToInt16(), -32768);
    EXPECT_THROW(D("65536").ToUInt16(), DecimalOverflowException);
    EXPECT_EQ(D("65.9").ToChar(), u'A');
    EXPECT_EQ(D("-9223372036854775808").ToInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(D("9223372036854775808").ToInt64(), DecimalOverflowException);
    EXPECT_EQ(D("18446744073709551615.9").ToUInt64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_THROW(Decimal::MaxValue.ToUInt64(), DecimalOverflowException);
}

TEST(Decimal, ToBinaryIsNearest)
{
    EXPECT_EQ(D("0.1").ToDouble(), 0.1);
    EXPECT_EQ(D("-2.5").ToDouble(), -2.5);
    // The literal on the right is rounded to the nearest double too, which is 2^96, one above the
    // decimal maximum.
    EXPECT_EQ(Decimal::MaxValue.ToDouble(), 79228162514264337593543950335.0);
    EXPECT_EQ(D("0.1").ToSingle(), 0.1f);
    // 2^24+1 lies halfway between two floats, and the tie goes to the even one, 16777216.
    EXPECT_EQ(D("16777217").ToSingle(), 16777216.0f);
    EXPECT_EQ(D("0.0000000000000000000000000001").ToDouble(), 1e-28);
}

} // namespace
} // namespace evaluator
