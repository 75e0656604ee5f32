// The arithmetic operators: integer wrap and zero divisors, IEEE 754 edges, decimal failures,
// the text rules of "+", and the refusals with their exact messages.

#include "evaluator/Arithmetic.h"

#include <gtest/gtest.h>

#include "evaluator/Expression.h"
#include "tests/evaluator/EvaluatorTestSupport.h"

namespace evaluator {
namespace {

using testing::InvalidToken;
using testing::OperatorRefused;
using testing::Outcome;
using testing::SetVariable;

// One expression and its expected outcome. expected is a std::string because the refusal messages
// are put together at run time by helpers.
struct Case {
    const char* text;
    std::string expected;
};

// Each test gets a new Expression, but all cases within a test share it, so variables set before
// Check are visible to its cases.
class Arithmetic : public ::testing::Test {
protected:
    // Compares the outcome as text: either the kind and value, such as "Int32 14", or the failure.
    // A mismatch does not stop the loop, and the streamed expression tells which case it was.
    void Check(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases)
            EXPECT_EQ(Outcome(e, c.text), c.expected) << c.text;
    }
    Expression e;
};

TEST_F(Arithmetic, EdgeCases)
{
    // A zero divisor gives 0 for integer division and returns the dividend for the remainder, so
    // 7/0 is 0 and 7%0 is 7. Small kinds are widened to Int32: 200*200 is 40000, not a wrapped
    // byte. UInt64 with Int32 is refused because no integer kind holds both, while UInt32 with
    // Int32 meets in Int64. A plus followed by a minus sign reads as adding a negative, but a
    // doubled operator is an invalid token that runs to the end of the text.
    Check({
        {"2+3*4", "Int32 14"},
        {"7/2", "Int32 3"},
        {"-7/2", "Int32 -3"},
        {"7%-2", "Int32 1"},
        {"-7%2", "Int32 -1"},
        {"7/0", "Int32 0"},
        {"7%0", "Int32 7"},
        {"7L/0", "Int64 0"},
        {"2147483647+1", "Int32 -2147483648"},
        {"3u-7u", "UInt32 4294967292"},
        {"5ul-7ul", "UInt64 18446744073709551614"},
        {"5ul+1u", "UInt64 6"},
        {"5ul+1", OperatorRefused("+", "UInt64", "Int32")},
        {"1u+-1", "Int64 0"},
        {"(byte)200*(byte)200", "Int32 40000"},
        {"'a'+1", "Int32 98"},
        {"'a'+'b'", "Int32 195"},
        {"1.5f+1", "Single 2.5"},
        {"1.5f*2.0", "Double 3"},
        {"7.5%2", "Double 1.5"},
        {"-7.5%2", "Double -1.5"},
        {"1.0/0", "Double Infinity"},
        {"0.0/0", "Double NaN"},
        {"(decimal)1/(decimal)4", "Decimal 0.25"},
        {"(decimal)7/(decimal)0", "DecimalDivideByZero"},
        {"(decimal)1+1.5", OperatorRefused("+", "Decimal", "Double")},
        {"true+1", OperatorRefused("+", "Boolean", "Int32")},
        {"1--2", InvalidToken("--2")},
        {"1+=2", InvalidToken("+=2")},
        {"1**2", InvalidToken("**2")},
        {"1/=2", InvalidToken("/=2")},
        {"1%%2", InvalidToken("%%2")},
    });
}

// Results keep the low bits of their kind: 65536*65536 is 2^32, whose low 32 bits are 0. The
// smallest value divided by -1 wraps back to itself with remainder 0. In plain C++ that division
// is undefined for int and may trap, so a change to the division code must keep handling it apart.
// Char takes part as an unsigned number, which is why it combines with UInt64: 5*97 is 485.
TEST_F(Arithmetic, IntegersWrapAndNeverFail)
{
    Check({
        {"-2147483647-1-1", "Int32 2147483647"},
        {"65536*65536", "Int32 0"},
        {"(-2147483647-1)/-1", "Int32 -2147483648"},
        {"(-2147483647-1)%-1", "Int32 0"},
        {"9223372036854775807L+1", "Int64 -9223372036854775808"},
        {"(-9223372036854775807L-1)/-1", "Int64 -9223372036854775808"},
        {"(-9223372036854775807L-1)%-1L", "Int64 0"},
        {"4294967295u*2u", "UInt32 4294967294"},
        {"18446744073709551615+1u", "UInt64 0"},
        {"0u/0u", "UInt32 0"},
        {"5ul%0ul", "UInt64 5"},
        {"-7L%0", "Int64 -7"},
        // Signed with unsigned meets in a kind that holds both: no wrap at 32 bits.
        {"-1+4294967295", "Int64 4294967294"},
        {"4294967295u*-1", "Int64 -4294967295"},
        {"(sbyte)-128*(sbyte)-1", "Int32 128"},
        {"(ushort)65535+(short)1", "Int32 65536"},
        {"'a'*(char)1000", "Int32 97000"},
        {"5ul*'a'", "UInt64 485"},
    });
}

// 16777217 is 2^24 + 1, which a Single cannot hold, so adding 1 to 16777216f changes nothing; one
// Double operand makes the whole sum Double and exact. Negative zero must survive: 1/-0.0 is
// -Infinity. The remainder cannot be taken by dividing, truncating and subtracting, because
// 1e300%7 would lose the exact answer 1. The integer 2^53 + 1 falls between two Doubles and goes
// to the even one, 9007199254740992.
TEST_F(Arithmetic, FloatingPointFollowsIeee754)
{
    Check({
        // Two Single operands are computed and rounded in single precision.
        {"16777216f+1", "Single 16777216"},
        {"16777216f+1.0", "Double 16777217"},
        {"0.1f+0.2f", "Single 0.3"},
        {"3e38f*10f", "Single Infinity"},
        {"1e308*10", "Double Infinity"},
        {"-1.0/0", "Double -Infinity"},
        {"1/-0.0", "Double -Infinity"},
        {"(1.0/0)-(1.0/0)", "Double NaN"},
        {"-0.0*1", "Double -0"},
        {"0.0*-1", "Double -0"},
        {"-0.0+0.0", "Double 0"},
        {"1f/0", "Single Infinity"},
        {"0f/0f", "Single NaN"},
        // The remainder is truncated, exact and has the dividend's sign.
        {"7.5%0", "Double NaN"},
        {"(1.0/0)%2", "Double NaN"},
        {"7.5%(1.0/0)", "Double 7.5"},
        {"-0.0%1", "Double -0"},
        {"5.5f%2", "Single 1.5"},
        {"1e300%7", "Double 1"},
        // Integers become the nearest Double; UInt64 to Single goes through Double first.
        {"9007199254740993L+0.0", "Double 9007199254740992"},
        {"18446744073709551615+0f", "Single 1.8446744e+19"},
    });
}

// Unlike integers, a Decimal fails on a zero divisor and on overflow. The largest value is 2^96 -
// 1, so adding 1 to it fails instead of wrapping, and dividing it by 0.5 fails because that
// doubles it. Integers and Char convert to Decimal, so (decimal)1/0 fails as well, while Single
// and Double are refused on either side. The sum of 0.1 and 0.2 is exactly 0.3 here.
TEST_F(Arithmetic, DecimalsUseTheDecimalType)
{
    Check({
        {"(decimal)1/(decimal)3", "Decimal 0.3333333333333333333333333333"},
        {"(decimal)7%(decimal)0", "DecimalDivideByZero"},
        {"(decimal)1/0", "DecimalDivideByZero"},
        {"-(decimal)7%2", "Decimal -1"},
        {"(decimal)7.5%2", "Decimal 1.5"},
        {"(decimal)0.1+(decimal)0.2", "Decimal 0.3"},
        {"(decimal)1+'a'", "Decimal 98"},
        {"(decimal)2*18446744073709551615", "Decimal 36893488147419103230"},
        {"79228162514264337593543950335m+1", "DecimalOverflow"},
        {"79228162514264337593543950335m*2", "DecimalOverflow"},
        {"-79228162514264337593543950335m-1", "DecimalOverflow"},
        {"79228162514264337593543950335m/(decimal)0.5", "DecimalOverflow"},
        {"(decimal)1-1f", OperatorRefused("-", "Decimal", "Single")},
        {"1.0*(decimal)1", OperatorRefused("*", "Double", "Decimal")},
    });
}

// Evaluation runs from left to right, so "a"+1+2 joins twice and gives a12, while 1+2+"a" adds
// first and gives 3a. Joining is not symmetric: a Boolean may follow a string but not precede it.
// A joined Double is cut to 15 significant digits, as 1.0/3 shows.
TEST_F(Arithmetic, PlusJoinsTextWhenEitherSideIsAString)
{
    Check({
        {"\"ab\"+\"cd\"", "String \"abcd\""},
        {"\"ab\"+1", "String \"ab1\""},
        {"1+\"ab\"", "String \"1ab\""},
        {"'x'+\"ab\"", "String \"xab\""},
        {"\"ab\"+'x'", "String \"abx\""},
        {"\"ab\"+true", "String \"abTrue\""},
        {"\"ab\"+false", "String \"abFalse\""},
        {"\"a\"+-5", "String \"a-5\""},
        {"\"a\"+4294967295", "String \"a4294967295\""},
        {"\"a\"+1.5", "String \"a1.5\""},
        {"\"a\"+1.0/3", "String \"a0.333333333333333\""},
        {"\"a\"+(float)0.1", "String \"a0.1\""},
        {"\"a\"+(decimal)2.5", "String \"a2.5\""},
        {"\"a\"+0.0/0", "String \"aNaN\""},
        {"\"a\"+1+2", "String \"a12\""},
        {"1+2+\"a\"", "String \"3a\""},
        {"true+\"ab\"", OperatorRefused("+", "Boolean", "String")},
        {"\"ab\"-\"ab\"", OperatorRefused("-", "String", "String")},
        {"\"ab\"*2", OperatorRefused("*", "String", "Int32")},
    });
}

TEST_F(Arithmetic, PlusWithDateTimesAndForeignValues)
{
    // Stands in for a host type. Its name has no "System." prefix, so the messages below are
    // written out in full.
    struct Foreign : ForeignValue {
        std::string TypeName() const override { return "Game.Balance"; }
        std::u16string Text() const override { return u"balance"; }
    };
    SetVariable(e, u"t", Value(DateTime::FromParts(2024, 3, 9, 14, 5, 6)));
    SetVariable(e, u"f", Value(Value::ForeignPtr(std::make_shared<Foreign>())));
    // A date may be joined on the right of a string, in month/day/year order, but not on the left.
    // A foreign value is refused on both sides, even though it can supply a text.
    Check({
        {"\"at \"+t", "String \"at 03/09/2024 14:05:06\""},
        {"t+\"x\"", "InvalidOperatorTypes: Operator '+' cannot be applied to operands of type 'System.DateTime' and "
                    "'System.String'"},
        {"t+1", OperatorRefused("+", "DateTime", "Int32")},
        {"t-t", OperatorRefused("-", "DateTime", "DateTime")},
        {"\"a\"+f", "InvalidOperatorTypes: Operator '+' cannot be applied to operands of type 'System.String' and "
                    "'Game.Balance'"},
        {"f+\"a\"", "InvalidOperatorTypes: Operator '+' cannot be applied to operands of type 'Game.Balance' and "
                    "'System.String'"},
        {"f*1", "InvalidOperatorTypes: Operator '*' cannot be applied to operands of type 'Game.Balance' and "
                "'System.Int32'"},
    });
}

TEST_F(Arithmetic, MissingAndUnassignedOperands)
{
    // x has never been assigned, and that is reported before any joining, even next to a string.
    // An operator with nothing on its right fails with EmptyStack instead.
    Check({
        {"x+1", "NoneValue"},
        {"1*x", "NoneValue"},
        {"\"a\"+x", "NoneValue"},
        {"5+", "EmptyStack"},
        {"5%", "EmptyStack"},
    });
}

// The static computations can be used without an expression; each pushes exactly one value.
TEST_F(Arithmetic, StaticComputationsPushOneResult)
{
    ValueStack stack;
    // Each call mixes two kinds to show the kind of its result: Int32 with UInt32 gives Int64,
    // Single with Byte stays Single, and a Char operand counts as its code, so 10%3 is 1.
    MPAddition::Add(stack, Value(std::int32_t{2}), Value(std::uint32_t{3}));
    MPSubtraction::Subtract(stack, Value(std::int64_t{2}), Value(std::int32_t{3}));
    MPMultiplication::Multiply(stack, Value(1.5f), Value(std::uint8_t{2}));
    MPDivision::Divide(stack, Value(Decimal(std::int32_t{1})), Value(std::int16_t{8}));
    MPModulo::Modulo(stack, Value(std::uint64_t{10}), Value(char16_t{3}));
    // Five calls must leave five values, no operands among them. They are popped in reverse, so
    // the remainder comes first and the sum last.
    ASSERT_EQ(stack.Count(), 5u);
    EXPECT_EQ(testing::Describe(stack.Pop()), "UInt64 1");
    EXPECT_EQ(testing::Describe(stack.Pop()), "Decimal 0.125");
    EXPECT_EQ(testing::Describe(stack.Pop()), "Single 3");
    EXPECT_EQ(testing::Describe(stack.Pop()), "Int64 -1");
    EXPECT_EQ(testing::Describe(stack.Pop()), "Int64 5");
}

} // namespace
} // namespace evaluator
