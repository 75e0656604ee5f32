// Operator base and the prefix, shift, conditional and assignment operators: results, kinds,
// precedence and associativity, refusals with their exact messages; the keys, precedences and
// match lengths of every operator and of functions.

#include "evaluator/Operators.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "evaluator/Arithmetic.h"
#include "evaluator/Bitwise.h"
#include "evaluator/Comparison.h"
#include "evaluator/Expression.h"
#include "evaluator/Functions.h"
#include "evaluator/MaxMin.h"
#include "tests/evaluator/EvaluatorTestSupport.h"

namespace evaluator {
namespace {

using testing::Describe;
using testing::GetVariable;
using testing::Outcome;

// Checks the operators in two ways. The fixture tests evaluate whole expression texts and compare
// the result or the exact failure, which covers parsing, precedence and operand kinds together.
// The OperatorBase tests skip the parser and question operator objects about their key, precedence
// and match length, or call the shared helpers that pop operands and convert them implicitly. Text
// rows within one test share an Expression, so assignments made by earlier rows are visible to
// later ones and row order can matter.
struct Case {
    const char* text;
    const char* expected;
};

// Builds the full refusal text for a prefix operator; the operand kind is passed without its
// "System." prefix.
std::string Refused(const char* op, const char* a)
{
    return std::string("InvalidOperatorTypes: Operator '") + op + "' cannot be applied to operand of type 'System." + a
        + "'";
}

// The form for two operands, left kind first: 1<<2.0 names Int32 and then Double.
std::string Refused(const char* op, const char* a, const char* b)
{
    return std::string("InvalidOperatorTypes: Operator '") + op + "' cannot be applied to operands of type 'System." + a
        + "' and 'System." + b + "'";
}

// GoogleTest builds a new fixture for every TEST_F, so variables do not leak from one test into
// another.
class Operators : public ::testing::Test {
protected:
    // Evaluates the rows in the given order on the shared Expression. EXPECT_EQ lets the remaining
    // rows run after a mismatch, and the text is printed to tell which one failed.
    void Check(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        for (const auto& [text, expected] : cases)
            EXPECT_EQ(Outcome(e, text), expected) << text;
    }
    Expression e;
};

// One sample of most rules that the later tests take up in detail. In 1+-~5 the prefix operators
// apply from the inside out: ~5 is -6, its negation 6, and the sum 7. In true||false&&false the &&
// binds tighter; grouping from the left would give false.
TEST_F(Operators, EdgeCases)
{
    Check({
        {"-5", "Int32 -5"},
        {"-2147483648", "Int64 -2147483648"},
        {"+'a'", "Int32 97"},
        {"~0", "Int32 -1"},
        {"~5L", "Int64 -6"},
        {"!true", "Boolean false"},
        {"!1", Refused("!", "Int32")},
        {"!!true", "Parse: Invalid token found for '!!true'"},
        {"-!true", Refused("-", "Boolean")},
        {"1+-~5", "Int32 7"},
        {"1<<33", "Int32 2"},
        {"1L<<33", "Int64 8589934592"},
        {"-8>>1", "Int32 -4"},
        {"1<<2.0", Refused("<<", "Int32", "Double")},
        {"1+2<<1", "Int32 6"},
        {"1<2==true", "Boolean true"},
        {"true&&1", Refused("&&", "Boolean", "Int32")},
        {"5=3", "Parse: Cannot assign to a non-assignable"},
        {"true||false&&false", "Boolean true"},
    });
    // Assignment groups from the right: y=3 runs first, and the value it answers is stored in x.
    EXPECT_EQ(Outcome(e, "x=y=3"), "Int32 3");
    EXPECT_EQ(Describe(GetVariable(e, u"x")), "Int32 3");
    EXPECT_EQ(Describe(GetVariable(e, u"y")), "Int32 3");
}

// The kinds narrower than Int32 come out as Int32, so +(char)65 is the number 65; wider numeric
// kinds pass through unchanged. A variable without a value raises NoneValue, not an operand type
// refusal. Doubled or combined signs such as ++ and += are not split into prefix operators.
TEST_F(Operators, PrefixPlusWidensSmallKindsToInt32)
{
    Check({
        {"+(char)65", "Int32 65"},
        {"+(sbyte)-5", "Int32 -5"},
        {"+(byte)5", "Int32 5"},
        {"+(short)5", "Int32 5"},
        {"+(ushort)5", "Int32 5"},
        {"+5", "Int32 5"},
        {"+5u", "UInt32 5"},
        {"+5L", "Int64 5"},
        {"+5ul", "UInt64 5"},
        {"+1.5f", "Single 1.5"},
        {"+1.5", "Double 1.5"},
        {"+5m", "Decimal 5"},
        {"+true", Refused("+", "Boolean")},
        {"+\"a\"", Refused("+", "String")},
        {"++5", "Parse: Invalid token found for '++5'"},
        {"+=5", "Parse: Invalid token found for '+=5'"},
        {"+x", "NoneValue"},
    });
}

// Small kinds widen before the negation, so -(sbyte)-128 is 128. Int32 and Int64 keep their kind
// and wrap, so the Int32 minimum negates to itself. UInt32 goes to Int64, which holds every
// negated value, but UInt64 has no such wider kind and is refused. That is why
// -9223372036854775808 fails: the digits alone are one past the Int64 maximum and are read as
// UInt64.
TEST_F(Operators, PrefixMinusNegatesWithoutOverflowChecks)
{
    Check({
        {"-(char)65", "Int32 -65"},
        {"-(sbyte)-128", "Int32 128"},
        {"-(byte)200", "Int32 -200"},
        {"-(short)5", "Int32 -5"},
        {"-(ushort)65535", "Int32 -65535"},
        {"-(int)-2147483648", "Int32 -2147483648"},
        {"-4294967295u", "Int64 -4294967295"},
        {"-(long)9223372036854775808", "Int64 -9223372036854775808"},
        {"-9223372036854775808", Refused("-", "UInt64")},
        {"-5ul", Refused("-", "UInt64")},
        {"-0.0", "Double -0"},
        {"-(-0.0)", "Double 0"},
        {"-0.0f", "Single -0"},
        {"-1.5f", "Single -1.5"},
        {"-5m", "Decimal -5"},
        {"-(decimal)0.5", "Decimal -0.5"},
        {"-\"a\"", Refused("-", "String")},
        {"--5", "Parse: Invalid token found for '--5'"},
        {"-~5", "Int32 6"},
        {"-(int)5", "Int32 -5"},
    });
    // The sign bit flips even on NaN.
    ValueStack stack;
    // The operator is called directly with an operand, and it leaves its result on the stack it
    // was given.
    MPNegative::Negative(stack, Value(std::numeric_limits<double>::quiet_NaN()));
    Value negated = stack.Pop();
    ASSERT_EQ(negated.Kind(), ValueKind::Double);
    EXPECT_TRUE(std::isnan(negated.Get<double>()));
    // NaN compares unequal even to itself, so the sign has to be read from its bit.
    EXPECT_TRUE(std::signbit(negated.Get<double>()));
}

// Not accepts Booleans alone and does not treat numbers as truth values. Complement widens small
// kinds to Int32 first, so ~(byte)0 is -1 and not 255, while UInt32 and UInt64 keep their kind and
// give their maximum for 0.
TEST_F(Operators, NotAndComplement)
{
    Check({
        {"!false", "Boolean true"},
        {"!x", "NoneValue"},
        {"!\"a\"", Refused("!", "String")},
        {"!-1", Refused("!", "Int32")},
        {"!=1", "Parse: Invalid token found for '!=1'"},
        {"~(char)0", "Int32 -1"},
        {"~(sbyte)-1", "Int32 0"},
        {"~(byte)0", "Int32 -1"},
        {"~(short)0", "Int32 -1"},
        {"~(ushort)0", "Int32 -1"},
        {"~0u", "UInt32 4294967295"},
        {"~0ul", "UInt64 18446744073709551615"},
        {"~-1L", "Int64 0"},
        {"~1.5", Refused("~", "Double")},
        {"~5m", Refused("~", "Decimal")},
        {"~true", Refused("~", "Boolean")},
        {"~~5", "Parse: Invalid token found for '~~5'"},
        {"~=5", "Parse: Invalid token found for '~=5'"},
    });
}

// The count is masked to 5 bits for a 32-bit left operand and to 6 bits for a 64-bit one: 1<<32
// shifts by 0, and a count of -1 becomes 31. Signed values shift right with copies of the sign,
// unsigned ones with zeros. The count may be a kind that widens to Int32, but UInt32 and Int64 are
// refused. Grouping is from the left: 1<<2<<3 is 4<<3, or 32, where the other grouping would give
// 65536. A missing left operand fails while parsing, a missing right one as an empty stack.
TEST_F(Operators, ShiftsMaskTheCountAndKeepTheLeftKind)
{
    Check({
        {"1<<31", "Int32 -2147483648"},
        {"1<<32", "Int32 1"},
        {"-1>>31", "Int32 -1"},
        {"-1>>1", "Int32 -1"},
        {"(char)65535>>1", "Int32 32767"},
        {"(sbyte)-8>>1", "Int32 -4"},
        {"(byte)255<<1", "Int32 510"},
        {"4294967295u>>1", "UInt32 2147483647"},
        {"1u<<31", "UInt32 2147483648"},
        {"1u<<32", "UInt32 1"},
        {"-1L>>63", "Int64 -1"},
        {"1L<<64", "Int64 1"},
        {"1L<<63", "Int64 -9223372036854775808"},
        {"18446744073709551615>>60", "UInt64 15"},
        {"1ul<<63", "UInt64 9223372036854775808"},
        {"1<<(char)1", "Int32 2"},
        {"1<<(byte)1", "Int32 2"},
        {"1<<(sbyte)-1", "Int32 -2147483648"},
        {"1<<1u", Refused("<<", "Int32", "UInt32")},
        {"1<<1L", Refused("<<", "Int32", "Int64")},
        {"1.5<<1", Refused("<<", "Double", "Int32")},
        {"true>>1", Refused(">>", "Boolean", "Int32")},
        {"5m>>1", Refused(">>", "Decimal", "Int32")},
        {"1<<x", "NoneValue"},
        {"1<<", "EmptyStack"},
        {"<<1", "Parse: Invalid token found for '<<1'"},
        {"1<<2+1", "Int32 8"},
        {"2*3<<1", "Int32 12"},
        {"1<<2<<3", "Int32 32"},
        {"64>>2>>1", "Int32 8"},
    });
}

// Both operands are checked even when the left one settles the answer: true||1 is refused rather
// than true. In false&&true||true the && is applied first, giving true; the other grouping would
// give false.
TEST_F(Operators, ConditionalsNeedBooleans)
{
    Check({
        {"true&&false", "Boolean false"},
        {"true&&true", "Boolean true"},
        {"true||false", "Boolean true"},
        {"false||false", "Boolean false"},
        {"1&&true", Refused("&&", "Int32", "Boolean")},
        {"true||1", Refused("||", "Boolean", "Int32")},
        {"\"a\"||true", Refused("||", "String", "Boolean")},
        {"x&&true", "NoneValue"},
        {"&&true", "Parse: Invalid token found for '&&true'"},
        {"(true||false)&&false", "Boolean false"},
        {"false&&true||true", "Boolean true"},
        {"true||false&&false||false", "Boolean true"},
    });
}

TEST_F(Operators, AssignmentStoresAndAnswersTheValue)
{
    // These rows build on each other: !a reads the Boolean that a=true stored just before it. In
    // x=1=2 the right assignment runs first and fails, so x is not touched. Brackets around a
    // variable leave it assignable, and assigning from a variable without a value succeeds with
    // "none".
    Check({
        {"x=(y=2)+1", "Int32 3"},
        {"x=1=2", "Parse: Cannot assign to a non-assignable"},
        {"=5", "EmptyStack"},
        {"z=", "EmptyStack"},
        {"(w)=4", "Int32 4"},
        {"u=v", "none"},
        {"a=true", "Boolean true"},
        {"!a", "Boolean false"},
        {"b=\"s\"", "String \"s\""},
        {"1>>=2", "EmptyStack"}, // "=" takes any position, so ">>" runs first with one operand
    });
    // Still the 3 from the first row, which shows that the failed x=1=2 stored nothing.
    EXPECT_EQ(Describe(GetVariable(e, u"x")), "Int32 3");
    EXPECT_EQ(Describe(GetVariable(e, u"y")), "Int32 2");
    EXPECT_EQ(Describe(GetVariable(e, u"w")), "Int32 4");
    EXPECT_EQ(Describe(GetVariable(e, u"u")), "none");
}

// A higher precedence binds tighter. Prefix and binary forms share the keys + and - but differ in
// precedence, 12 against 10, so the key alone does not identify an operator. Functions have a
// pattern as their key, with either case for the first letter, and the highest possible
// precedence.
TEST(OperatorBase, KeysPrecedencesAndAssociativity)
{
    struct Row {
        std::shared_ptr<MPOperator> op;
        const char* key;
        int precedence;
        bool left;
    };
    // The levels run from assignment at 0 up to the prefix operators at 12, with the functions
    // above them all.
    const Row rows[] = {
        {std::make_shared<MPLeftShift>(), "<<", 9, true},
        {std::make_shared<MPRightShift>(), ">>", 9, true},
        {std::make_shared<MPConditionalAnd>(), "&&", 3, true},
        {std::make_shared<MPConditionalOr>(), "||", 2, true},
        {std::make_shared<MPPositive>(), "+", 12, false},
        {std::make_shared<MPNegative>(), "-", 12, false},
        {std::make_shared<MPNot>(), "!", 12, false},
        {std::make_shared<MPComplement>(), "~", 12, false},
        {std::make_shared<MPAssignment>(), "=", 0, false},
        {std::make_shared<MPRelationalSmallerEqual>(), "<=", 8, true},
        {std::make_shared<MPRelationalLargerEqual>(), ">=", 8, true},
        {std::make_shared<MPRelationalSmaller>(), "<", 8, true},
        {std::make_shared<MPRelationalLarger>(), ">", 8, true},
        {std::make_shared<MPLogicalAnd>(), "&", 6, true},
        {std::make_shared<MPLogicalOr>(), "|", 4, true},
        {std::make_shared<MPLogicalXOr>(), "^", 5, true},
        {std::make_shared<MPAddition>(), "+", 10, true},
        {std::make_shared<MPSubtraction>(), "-", 10, true},
        {std::make_shared<MPMultiplication>(), "*", 11, true},
        {std::make_shared<MPDivision>(), "/", 11, true},
        {std::make_shared<MPEquality>(), "==", 7, true},
        {std::make_shared<MPInequality>(), "!=", 7, true},
        {std::make_shared<MPModulo>(), "%", 11, true},
        {std::make_shared<MPMax>(), "[mM]ax", INT_MAX, false},
        {std::make_shared<MPAtan2>(), "[aA]tan2", INT_MAX, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.op->Key(), r.key);
        EXPECT_EQ(r.op->Precedence(), r.precedence) << r.key;
        EXPECT_EQ(r.op->LeftAssociative(), r.left) << r.key;
    }
    // No operator in the table uses these two levels: 1 lies between assignment and ||, and 13
    // just above the prefix operators.
    EXPECT_EQ(MPOperator::PrecedenceConditional, 1);
    EXPECT_EQ(MPOperator::PrecedencePrimary, 13);
}

// Match answers how many characters the operator takes from the front of the text, or -1 when it
// does not apply. The previous token decides between the prefix and binary meaning of the same
// sign: +1 is MPPositive at the start and MPAddition after an operand.
TEST(OperatorBase, MatchLengthsByPosition)
{
    // A default PreviousToken stands for the start of an expression, where no operand has been
    // read yet.
    const PreviousToken start;
    const PreviousToken afterOperand = PreviousToken::OfOperand(Value(1));
    struct Row {
        std::shared_ptr<MPOperator> op;
        const char16_t* text;
        int atStart;
        int afterValue;
    };
    // Text beyond the operator is mostly left alone, so &&& still gives 2 to &&. Many
    // one-character operators do look one character ahead, so that & does not take half of && and
    // - does not match in -=. Assignment and functions match in both positions. A function name
    // must be followed directly by its bracket, which keeps MPLog from claiming Log10(1).
    const Row rows[] = {
        {std::make_shared<MPLeftShift>(), u"<<1", -1, 2},
        {std::make_shared<MPRightShift>(), u">>=", -1, 2},
        {std::make_shared<MPConditionalAnd>(), u"&&&", -1, 2},
        {std::make_shared<MPConditionalOr>(), u"||", -1, 2},
        {std::make_shared<MPPositive>(), u"+1", 1, -1},
        {std::make_shared<MPPositive>(), u"++", -1, -1},
        {std::make_shared<MPNegative>(), u"-=", -1, -1},
        {std::make_shared<MPNot>(), u"!(", 1, -1},
        {std::make_shared<MPComplement>(), u"~x", 1, -1},
        {std::make_shared<MPAssignment>(), u"=1", 1, 1},
        {std::make_shared<MPAssignment>(), u"==", -1, -1},
        {std::make_shared<MPRelationalSmaller>(), u"<=", -1, 1}, // "<=" is tried first
        {std::make_shared<MPRelationalSmaller>(), u"<<", -1, -1},
        {std::make_shared<MPRelationalLarger>(), u">>", -1, -1},
        {std::make_shared<MPRelationalLargerEqual>(), u">=1", -1, 2},
        {std::make_shared<MPEquality>(), u"===", -1, 2},
        {std::make_shared<MPInequality>(), u"!=", -1, 2},
        {std::make_shared<MPLogicalAnd>(), u"&&", -1, -1},
        {std::make_shared<MPLogicalOr>(), u"|1", -1, 1},
        {std::make_shared<MPLogicalXOr>(), u"^=", -1, -1},
        {std::make_shared<MPAddition>(), u"+1", -1, 1},
        {std::make_shared<MPAddition>(), u"++", -1, -1},
        {std::make_shared<MPSubtraction>(), u"-=", -1, -1},
        {std::make_shared<MPMultiplication>(), u"*-", -1, 1},
        {std::make_shared<MPDivision>(), u"//", -1, -1},
        {std::make_shared<MPModulo>(), u"%", -1, 1},
        {std::make_shared<MPMax>(), u"max(1,2)", 3, 3}, // the name without its bracket
        {std::make_shared<MPMax>(), u"max", -1, -1},
        {std::make_shared<MPLog>(), u"Log10(1)", -1, -1},
        {std::make_shared<MPLog10>(), u"log10(1)", 5, 5},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.op->Match(r.text, start), r.atStart) << r.op->Key();
        EXPECT_EQ(r.op->Match(r.text, afterOperand), r.afterValue) << r.op->Key();
    }
}

// Operands come off in reverse order of pushing, and a variable is replaced by the value it holds,
// so operators need not tell the two apart. An empty stack throws, which is where the EmptyStack
// results for texts like "1<<" fit in.
TEST(OperatorBase, PopOrGetReadsVariablesAndFailsOnEmptyStack)
{
    ValueStack stack;
    auto variable = std::make_shared<MPVariableInstance>(Value(7));
    stack.Push(Value(variable));
    stack.Push(Value(1.5));
    EXPECT_EQ(Describe(MPOperator::PopOrGet(stack)), "Double 1.5");
    EXPECT_EQ(Describe(MPOperator::PopOrGet(stack)), "Int32 7");
    EXPECT_THROW(MPOperator::PopOrGet(stack), EmptyStackException);
}

TEST(OperatorBase, ImplicitConversionsFollowTheirTable)
{
    // One value of each kind, and for each target the kinds it accepts.
    const std::pair<const char*, Value> values[] = {
        {"Boolean", Value(true)},
        {"Char", Value(u'A')},
        {"SByte", Value(std::int8_t{-1})},
        {"Byte", Value(std::uint8_t{1})},
        {"Int16", Value(std::int16_t{-1})},
        {"UInt16", Value(std::uint16_t{1})},
        {"Int32", Value(-1)},
        {"UInt32", Value(1u)},
        {"Int64", Value(std::int64_t{-1})},
        {"UInt64", Value(std::uint64_t{1})},
        {"Single", Value(1.5f)},
        {"Double", Value(1.5)},
        {"Decimal", Value(Decimal(std::int32_t{1}))},
        {"String", Value(u"s")},
    };
    // The type of the argument selects the CastImplicit overload. The names of the accepted kinds
    // are joined in the order of the values table, so reordering that table would break the
    // expected strings below.
    auto accepted = [&](auto target) {
        std::string names;
        for (const auto& [name, v] : values) {
            // A fresh copy for each value keeps one conversion from affecting the next.
            auto out = target;
            if (MPOperator::CastImplicit(v, out))
                names += std::string(names.empty() ? "" : " ") + name;
        }
        return names;
    };
    EXPECT_EQ(accepted(bool{}), "Boolean");
    EXPECT_EQ(accepted(std::uint8_t{}), "Byte");
    EXPECT_EQ(accepted(char16_t{}), "Char");
    EXPECT_EQ(accepted(std::int8_t{}), "SByte");
    // Acceptance goes by kind, not by value. Char converts to UInt16 but not to Int16, and signed
    // kinds do not convert to unsigned ones, whatever number they hold.
    EXPECT_EQ(accepted(std::int16_t{}), "SByte Byte Int16");
    EXPECT_EQ(accepted(std::uint16_t{}), "Char Byte UInt16");
    EXPECT_EQ(accepted(std::int32_t{}), "Char SByte Byte Int16 UInt16 Int32");
    EXPECT_EQ(accepted(std::uint32_t{}), "Char Byte UInt16 UInt32");
    EXPECT_EQ(accepted(std::int64_t{}), "Char SByte Byte Int16 UInt16 Int32 UInt32 Int64");
    EXPECT_EQ(accepted(std::uint64_t{}), "Char Byte UInt16 UInt32 UInt64");
    EXPECT_EQ(accepted(float{}), "Char SByte Byte Int16 UInt16 Int32 UInt32 Int64 UInt64 Single");
    EXPECT_EQ(accepted(double{}), "Char SByte Byte Int16 UInt16 Int32 UInt32 Int64 UInt64 Single Double");
    // Decimal accepts every integer kind but neither Single nor Double, and those two do not
    // accept Decimal.
    EXPECT_EQ(accepted(Decimal{}), "Char SByte Byte Int16 UInt16 Int32 UInt32 Int64 UInt64 Decimal");

    // Values convert exactly (Char by its code, signed kinds with their sign) or to nearest.
    std::int64_t wide = 0;
    ASSERT_TRUE(MPOperator::CastImplicit(Value(std::int8_t{-5}), wide));
    EXPECT_EQ(wide, -5);
    std::int32_t code = 0;
    ASSERT_TRUE(MPOperator::CastImplicit(Value(u'A'), code));
    EXPECT_EQ(code, 65);
    float single = 0;
    // The number is 2 to the 60th plus 2 to the 36th plus 1. Double drops the final 1, which
    // leaves an exact tie between two floats, and the tie goes to the even one, 2 to the 60th.
    // Rounding straight to float would go up instead.
    ASSERT_TRUE(MPOperator::CastImplicit(Value(std::uint64_t{1152921573326323713ull}), single));
    EXPECT_EQ(single, 0x1p60f); // through the nearest Double
    Decimal d;
    // Decimal keeps all twenty digits, where Double would round this to 18446744073709551616.
    ASSERT_TRUE(MPOperator::CastImplicit(Value(std::uint64_t{18446744073709551615ull}), d));
    EXPECT_EQ(d.ToString(), "18446744073709551615");
    // Starts at 7 to show that a refused conversion overwrites its target with 0 and does not
    // leave the old value there.
    std::int32_t failed = 7;
    EXPECT_FALSE(MPOperator::CastImplicit(Value(1u), failed));
    EXPECT_EQ(failed, 0);

    // A none value: only the Boolean, Byte, Char and SByte targets answer.
    const Value none;
    bool b = true;
    std::uint8_t u8 = 1;
    char16_t c = 1;
    std::int8_t i8 = 1;
    // These four targets are the ones that accept just their own kind in the table above; the
    // wider targets below throw for a none value instead of answering false.
    EXPECT_FALSE(MPOperator::CastImplicit(none, b));
    EXPECT_FALSE(MPOperator::CastImplicit(none, u8));
    EXPECT_FALSE(MPOperator::CastImplicit(none, c));
    EXPECT_FALSE(MPOperator::CastImplicit(none, i8));
    std::int16_t i16 = 0;
    double dbl = 0;
    EXPECT_THROW(MPOperator::CastImplicit(none, i16), NoneValueException);
    EXPECT_THROW(MPOperator::CastImplicit(none, dbl), NoneValueException);
    EXPECT_THROW(MPOperator::CastImplicit(none, d), NoneValueException);
}

} // namespace
} // namespace evaluator
