// The bitwise logical operators over integers and Booleans, their precedence among themselves
// and against "==" and "&&", and their refusals.

#include "evaluator/Bitwise.h"

#include <gtest/gtest.h>

#include "evaluator/Expression.h"
#include "tests/evaluator/EvaluatorTestSupport.h"

namespace evaluator {
namespace {

using testing::InvalidToken;
using testing::OperatorRefused;
using testing::Outcome;
using testing::SetVariable;

TEST(Bitwise, EdgeCases)
{
    Expression e;
    // In binary 6 is 110 and 3 is 011, which gives 010, 101 and 111 for the first three. Operands
    // are widened as in arithmetic: -1&255u meets in Int64, and UInt64 with Int32 is refused.
    // Booleans combine only with Booleans.
    const std::pair<const char*, std::string> cases[] = {
        {"6&3", "Int32 2"},
        {"6^3", "Int32 5"},
        {"6|3", "Int32 7"},
        {"1|2&3", "Int32 3"},
        {"1^3|4", "Int32 6"},
        {"-1&255u", "Int64 255"},
        {"(sbyte)-1&(byte)240", "Int32 240"},
        {"'a'&'b'", "Int32 96"},
        {"5ul&1u", "UInt64 1"},
        {"5ul&1", OperatorRefused("&", "UInt64", "Int32")},
        {"1.0&1", OperatorRefused("&", "Double", "Int32")},
        {"(decimal)1&1", OperatorRefused("&", "Decimal", "Int32")},
        {"1|1f", OperatorRefused("|", "Int32", "Single")},
        {"true&false", "Boolean false"},
        {"true^true", "Boolean false"},
        {"true^false", "Boolean true"},
        {"true|false", "Boolean true"},
        {"true&1", OperatorRefused("&", "Boolean", "Int32")},
        {"1|true", OperatorRefused("|", "Int32", "Boolean")},
        {"1==1&true", "Boolean true"},
        {"1&=2", InvalidToken("&=2")},
        {"1^^2", InvalidToken("^^2")},
        {"1|=2", InvalidToken("|=2")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Outcome(e, text), expected) << text;
}

TEST(Bitwise, SignedKindsExtendTheirSignUnsignedKindsZeros)
{
    Expression e;
    // Widening happens before the bits are combined. In Int64, -1 has all 64 bits set and
    // 4294967295u only the low 32, so their exclusive or leaves the upper 32, which is
    // -4294967296. Likewise (short)-1 becomes a full Int32 of ones, and the zeros that widen the
    // ushort cut it to 65535.
    const std::pair<const char*, std::string> cases[] = {
        {"-1|0L", "Int64 -1"},
        {"-1^4294967295u", "Int64 -4294967296"},
        {"(uint)-1^0u", "UInt32 4294967295"},
        {"(short)-1&(ushort)65535", "Int32 65535"},
        {"(char)65535|(sbyte)0", "Int32 65535"},
        {"-2147483647-1|1", "Int32 -2147483647"},
        {"18446744073709551615&4294967295u", "UInt64 4294967295"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Outcome(e, text), expected) << text;
}

TEST(Bitwise, BindBetweenEqualityAndTheConditionalOperators)
{
    Expression e;
    // The case true||false&false tells the groupings apart: taking & first gives true||false,
    // which is true, whereas || first would give true&false, which is false.
    const std::pair<const char*, std::string> cases[] = {
        {"true&&false|true", "Boolean true"},  // | before &&
        {"false|true&&false", "Boolean false"},
        {"true||false&false", "Boolean true"}, // & before ||
        {"1+2&3", "Int32 3"},                  // + before &
        {"3&1<<1", "Int32 2"},                 // << before &
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Outcome(e, text), expected) << text;
}

TEST(Bitwise, BothOperandsAreAlwaysEvaluated)
{
    Expression e;
    // The left side already settles the result, so only the assignment to y can show that the
    // right side ran too.
    EXPECT_EQ(Outcome(e, "false&(y=true)"), "Boolean false");
    EXPECT_EQ(testing::Describe(testing::GetVariable(e, u"y")), "Boolean true");
}

// Kinds without bits are refused even when both operands match. An unassigned variable and a
// missing operand fail before the kinds are looked at.
TEST(Bitwise, OtherKindsAreRefused)
{
    Expression e;
    SetVariable(e, u"t", Value(DateTime::FromParts(2024, 1, 1)));
    EXPECT_EQ(Outcome(e, "\"a\"&\"b\""), OperatorRefused("&", "String", "String"));
    EXPECT_EQ(Outcome(e, "t|t"), OperatorRefused("|", "DateTime", "DateTime"));
    EXPECT_EQ(Outcome(e, "x^1"), "NoneValue");
    EXPECT_EQ(Outcome(e, "1&"), "EmptyStack");
}

} // namespace
} // namespace evaluator
