// The mathematical functions and Max/Min: names, argument counts and their messages, accepted
// kinds, the result kinds of Abs and Sign, the ambiguity of Ceiling/Floor/Truncate/Round, the
// rounding rules and digit checks, and the NaN and tie rules of Max and Min.

#include "evaluator/Functions.h"

#include <gtest/gtest.h>

#include "evaluator/Expression.h"
#include "evaluator/MaxMin.h"
#include "tests/evaluator/EvaluatorTestSupport.h"

namespace evaluator {
namespace {

using testing::ArgumentRefused;
using testing::InvalidToken;
using testing::Outcome;

// The expected text is the whole outcome as one string: a result as kind and value, such as
// "Double 4", or an error as its name, a colon and its message. An entry therefore pins the result
// kind as well as the number. It is a std::string because entries such as CountOne("Abs()") are
// built at run time, and the case has to own that text.
struct Case {
    const char* text;
    std::string expected;
};

// GoogleTest builds a new fixture for each test, so a variable set in one test is unknown in the
// next. Within a test all cases run through the same expression, so a case that ends in an error
// must leave it able to compile the following text.
class Functions : public ::testing::Test {
protected:
    // Uses EXPECT rather than ASSERT, so a wrong case doesn't hide the ones after it. The text is
    // added to the failure message because the line reported is the same for every case.
    void Check(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases)
            EXPECT_EQ(Outcome(e, c.text), c.expected) << c.text;
    }
    // Starts without variables. Cases that read x rely on this and expect "NoneValue"; only the
    // replay test gives x a value.
    Expression e;
};

// The name must be passed with its brackets, as in "Abs()", because the message ends with it
// unchanged.
std::string CountOne(const char* function)
{
    return std::string("InvalidArgumentCount: Invalid amount of arguments. 1 argument expected for ") + function;
}

// Same error name and opening words as CountOne, but for functions whose message allows a second
// argument.
std::string CountOneOrTwo(const char* function)
{
    return std::string("InvalidArgumentCount: Invalid amount of arguments. 1 or 2 arguments expected for ")
        + function;
}

// One text serves for too few, too many and no arguments. It keeps the capital M even when the
// expression spells the name "max".
const std::string kMaxCount = "InvalidArgumentCount: Invalid amount of arguments. 2 arguments expected for Max()";
const std::string kMinCount = "InvalidArgumentCount: Invalid amount of arguments. 2 arguments expected for Min()";

// A cross-section of the behaviour the later tests take apart. A wrong argument count shows up in
// two forms: Pow reports a Parse error with its own wording, while Abs and Ceiling report
// InvalidArgumentCount.
TEST_F(Functions, EdgeCases)
{
    Check({
        {"Sqrt(16)", "Double 4"},
        {"sqrt(-1)", "Double NaN"},
        {"SQRT(4)", InvalidToken("SQRT(4)")},
        {"Pow(2,10)", "Double 1024"},
        {"Pow(2)", "Parse: Invalid number of arguments for Pow(). 2 arguments expected."},
        {"Atan2(1,1)", "Double 0.7853981633974483"},
        {"Log(8,2)", "Double 3"},
        {"Log(100)", "Double 4.605170185988092"},
        {"Log10(100)", "Double 2"},
        {"Abs(-5)", "Int32 5"},
        {"Abs((byte)5)", "Int16 5"},
        {"Abs(5UL)", ArgumentRefused("Abs()", "UInt64")},
        {"Sign(-2.5)", "Int32 -1"},
        {"Floor(2.7)", "Double 2"},
        {"Floor(2)", "Parse: The call to Floor() is ambiguous for the type 'System.Int32'"},
        {"Round(2.5)", "Double 2"},
        {"Round(3.5)", "Double 4"},
        {"Round(-2.5)", "Double -2"},
        {"Round((decimal)2.5)", "Decimal 2"},
        {"Round(2)", "Parse: Ambiguous call to Round() for type 'System.Int32'"},
        {"Round(0.125,2)", "Double 0.12"},
        {"Round(1.5,16)", "ArgumentOutOfRange: Rounding digits must be between 0 and 15, inclusive."},
        {"Truncate(-2.7)", "Double -2"},
        {"Ceiling(2.1)", "Double 3"},
        {"Ceiling(1.5,2.5)", CountOneOrTwo("Ceiling()")},
        {"Abs(1,2)", CountOne("Abs()")},
        {"Max(1,2)", "Int32 2"},
    });
}

// Several names begin with another name: Atan and Atan2, Log and Log10, Cos and Cosh, Tan and
// Tanh. The longer one has to win where it fits, since reading "atan2(1,1)" as Atan would leave
// "2(1,1)" over. An unknown name is reported with the rest of the text from where it starts.
TEST_F(Functions, NamesTakeEitherCaseOfTheFirstLetterOnly)
{
    Check({
        {"abs(-1)", "Int32 1"},
        {"aBS(-1)", InvalidToken("aBS(-1)")},
        {"atan2(1,1)", "Double 0.7853981633974483"},
        {"Atan(1)", "Double 0.7853981633974483"},
        {"log10(1000)", "Double 3"},
        {"cosh(0)", "Double 1"},
        {"Cos(0)", "Double 1"},
        {"tanh(0)", "Double 0"},
        {"Tan(0)", "Double 0"},
        {"Sqrt (4)", InvalidToken(" (4)")}, // a name not directly followed by "(" is a variable
        {"Foo(1)", InvalidToken("Foo(1)")},
    });
}

TEST_F(Functions, ArgumentCountsAndTheirMessages)
{
    // The two arguments are plain doubles, so their number is the only thing to object to. The
    // empty call must give the same message as the call with one too many.
    for (const char* name : {"Abs", "Acos", "Asin", "Atan", "Cos", "Cosh", "Exp", "Log10", "Sign", "Sin", "Sqrt", "Tan",
             "Tanh", "Truncate"}) {
        std::string display = std::string(name) + "()";
        EXPECT_EQ(Outcome(e, std::string(name) + "(1.5,2.5)"), CountOne(display.c_str())) << name;
        EXPECT_EQ(Outcome(e, std::string(name) + "()"), CountOne(display.c_str())) << name;
    }
    // Three arguments are needed to exceed the limit here. Ceiling and Floor belong to this group
    // by their message only: they refuse a second argument too, as the cases below show.
    for (const char* name : {"Ceiling", "Floor", "Log", "Round"}) {
        std::string display = std::string(name) + "()";
        EXPECT_EQ(Outcome(e, std::string(name) + "(1.5,2,3)"), CountOneOrTwo(display.c_str())) << name;
        EXPECT_EQ(Outcome(e, std::string(name) + "()"), CountOneOrTwo(display.c_str())) << name;
    }
    // x and y have no value, so "Abs(x,y)" would end in "NoneValue" if the arguments were read
    // before they were counted.
    Check({
        {"Ceiling(1.5,2)", CountOneOrTwo("Ceiling()")},
        {"Floor(1.5,2)", CountOneOrTwo("Floor()")},
        {"Atan2(1)", "Parse: Invalid number of arguments for Atan2(). 2 arguments expected."},
        {"Atan2(1,2,3)", "Parse: Invalid number of arguments for Atan2(). 2 arguments expected."},
        {"Pow(1,2,3)", "Parse: Invalid number of arguments for Pow(). 2 arguments expected."},
        {"Pow()", "Parse: Invalid number of arguments for Pow(). 2 arguments expected."},
        {"max(1)", kMaxCount},
        {"max(1,2,3)", kMaxCount},
        {"max()", kMaxCount}, // empty brackets after a name run the function without arguments
        {"Min(1,2,3)", kMinCount},
        // The count is checked before any argument is looked at.
        {"Abs(x,y)", CountOne("Abs()")},
        {"Max(x)", kMaxCount},
    });
}

// Whatever numeric kind goes in, the result is a Double. Values outside a function's domain give
// NaN or an infinity instead of an error, as with Acos(2) and Log(0). The sign of a zero matters:
// Atan2(0,-1) is pi, but Atan2(-0.0,-1) is minus pi.
TEST_F(Functions, DoubleFunctionsTakeEveryIntegerKindSingleAndDouble)
{
    Check({
        {"Acos(1)", "Double 0"},
        {"Acos(2)", "Double NaN"},
        {"Asin(1)", "Double 1.5707963267948966"},
        {"Cos((float)0)", "Double 1"},
        {"Exp(0)", "Double 1"},
        {"Exp(1)", "Double 2.718281828459045"},
        {"Exp(1000)", "Double Infinity"},
        {"Sin((ulong)0)", "Double 0"},
        {"Sqrt('a'-'a'+4)", "Double 2"},
        {"Sqrt(-0.0)", "Double -0"},
        {"Sqrt((byte)9)", "Double 3"},
        {"Sqrt(4294967296)", "Double 65536"},
        {"Log(0)", "Double -Infinity"},
        {"Log(-1)", "Double NaN"},
        {"Log10(0.001)", "Double -3"},
        {"Tanh(1.0/0)", "Double 1"},
        {"Pow(2,0.5)", "Double 1.4142135623730951"},
        {"Pow(0,0)", "Double 1"},
        {"Pow(-8,1.0/3)", "Double NaN"},
        {"Pow(2f,3u)", "Double 8"},
        {"Atan2(0,-1)", "Double 3.141592653589793"},
        {"Atan2(-0.0,-1)", "Double -3.141592653589793"},
    });
    // A Decimal is refused rather than converted to a Double, and a string is refused even when it
    // holds a number. An unset variable gives "NoneValue", not a refusal that names a kind. Pow
    // and Atan2 are left out because their refusals name two kinds.
    for (const char* name : {"Acos", "Asin", "Atan", "Cos", "Cosh", "Exp", "Log", "Log10", "Sin", "Sqrt", "Tan",
             "Tanh"}) {
        std::string display = std::string(name) + "()";
        EXPECT_EQ(Outcome(e, std::string(name) + "((decimal)1)"), ArgumentRefused(display, "Decimal")) << name;
        EXPECT_EQ(Outcome(e, std::string(name) + "(true)"), ArgumentRefused(display, "Boolean")) << name;
        EXPECT_EQ(Outcome(e, std::string(name) + "(\"1\")"), ArgumentRefused(display, "String")) << name;
        EXPECT_EQ(Outcome(e, std::string(name) + "(x)"), "NoneValue") << name;
    }
}

// Both kinds are named in argument order even when only one is at fault: Pow("a",1) reports String
// and Int32. Log names one kind or two, depending on how many arguments it was given.
TEST_F(Functions, TwoArgumentFunctionsNameBothArguments)
{
    Check({
        {"Pow(\"a\",1)", ArgumentRefused("Pow()", "String", "Int32")},
        {"Pow(1,(decimal)1)", ArgumentRefused("Pow()", "Int32", "Decimal")},
        {"Atan2(true,1)", ArgumentRefused("Atan2()", "Boolean", "Int32")},
        {"Log(1,\"a\")", ArgumentRefused("Log()", "Int32", "String")},
        {"Log(\"a\")", ArgumentRefused("Log()", "String")},
    });
}

// The result is ln a / ln b, but that quotient alone would not give these values. Log(2,1) would
// divide by zero and give infinity, and Log(2,0) would give -0, yet both must be NaN. A base of
// zero or infinity gives a number only when the argument is 1.
TEST_F(Functions, LogarithmToABase)
{
    Check({
        {"Log(8,2)", "Double 3"},
        {"Log(0.0/0,1)", "Double NaN"},
        {"Log(1,0.0/0)", "Double NaN"},
        {"Log(2,1)", "Double NaN"},
        {"Log(1,1)", "Double NaN"},
        {"Log(2,0)", "Double NaN"},
        {"Log(2,1.0/0)", "Double NaN"},
        {"Log(1,0)", "Double -0"}, // ln 1 / ln 0
        {"Log(1,1.0/0)", "Double 0"},
        {"Log(0.5,2)", "Double -1"},
        {"Log(-1,2)", "Double NaN"},
    });
}

// Unsigned kinds and Char move to a wider signed kind: Byte to Int16, UInt16 and Char to Int32,
// UInt32 to Int64. UInt64 is refused. Signed kinds, floating kinds and Decimal keep their own
// kind.
TEST_F(Functions, AbsKeepsAKindThatHoldsTheResult)
{
    // The smallest value of a signed kind has no positive counterpart in that kind. SByte and
    // Int16 report an overflow, while Int32 and Int64 return the value unchanged, still negative.
    // Those two are built by a subtraction because their digits without the minus sign exceed the
    // kind.
    Check({
        {"Abs('a')", "Int32 97"},
        {"Abs((ushort)65535)", "Int32 65535"},
        {"Abs((byte)200)", "Int16 200"},
        {"Abs((sbyte)-5)", "SByte 5"},
        {"Abs((sbyte)-128)", "Overflow: The absolute value of the smallest SByte does not fit an SByte."},
        {"Abs((short)-32768)", "Overflow: The absolute value of the smallest Int16 does not fit an Int16."},
        {"Abs((short)-32767)", "Int16 32767"},
        {"Abs(-2147483647-1)", "Int32 -2147483648"},
        {"Abs(4294967295)", "Int64 4294967295"},
        {"Abs(-9223372036854775807L-1)", "Int64 -9223372036854775808"},
        {"Abs(-1.5f)", "Single 1.5"},
        {"Abs(-0.0)", "Double 0"},
        {"Abs(-1.0/0)", "Double Infinity"},
        {"Abs(-(decimal)2.5)", "Decimal 2.5"},
        {"Abs(true)", ArgumentRefused("Abs()", "Boolean")},
        {"Abs(\"a\")", ArgumentRefused("Abs()", "String")},
        {"Abs(x)", "NoneValue"},
    });
}

// The result is an Int32 whatever the argument's kind. 3000000000 guards against narrowing the
// argument first: as an Int32 it would wrap to -1294967296 and give -1. NaN has no sign to return,
// so it is an error, unlike in the functions that pass NaN through.
TEST_F(Functions, SignOfEveryKind)
{
    Check({
        {"Sign('a')", "Int32 1"},
        {"Sign((char)0)", "Int32 0"},
        {"Sign(0u)", "Int32 0"},
        {"Sign(3000000000)", "Int32 1"},
        {"Sign((sbyte)-3)", "Int32 -1"},
        {"Sign(-5L)", "Int32 -1"},
        {"Sign(-0.0)", "Int32 0"},
        {"Sign(1f)", "Int32 1"},
        {"Sign(-1.0/0)", "Int32 -1"},
        {"Sign(-(decimal)1)", "Int32 -1"},
        {"Sign((decimal)0)", "Int32 0"},
        {"Sign(0.0/0)", "Arithmetic: Function does not accept floating point Not-a-Number values."},
        {"Sign((float)(0.0/0))", "Arithmetic: Function does not accept floating point Not-a-Number values."},
        {"Sign(5ul)", ArgumentRefused("Sign()", "UInt64")},
        {"Sign(false)", ArgumentRefused("Sign()", "Boolean")},
    });
}

// A Single becomes a Double and a Decimal stays a Decimal. Integers and Char could become either,
// so they are reported as ambiguous, with one wording for Ceiling and Floor and another for
// Truncate and Round. Boolean and String fit neither and get the ordinary refusal.
TEST_F(Functions, CeilingFloorTruncateRoundTakeADoubleOrADecimal)
{
    Check({
        {"Floor((float)2.5)", "Double 2"},
        {"Floor(-2.5)", "Double -3"},
        {"Floor(-(decimal)2.5)", "Decimal -3"},
        {"Ceiling(-2.5)", "Double -2"},
        {"Ceiling((decimal)2.1)", "Decimal 3"},
        {"Truncate(-(decimal)2.7)", "Decimal -2"},
        {"Truncate(1.0/0)", "Double Infinity"},
        {"Ceiling('a')", "Parse: The call to Ceiling() is ambiguous for the type 'System.Char'"},
        {"Ceiling(1ul)", "Parse: The call to Ceiling() is ambiguous for the type 'System.UInt64'"},
        {"Floor((sbyte)1)", "Parse: The call to Floor() is ambiguous for the type 'System.SByte'"},
        {"Truncate(1L)", "Parse: Ambiguous call to Truncate() for type 'System.Int64'"},
        {"Round((ushort)1)", "Parse: Ambiguous call to Round() for type 'System.UInt16'"},
        {"Floor(true)", ArgumentRefused("Floor()", "Boolean")},
        {"Truncate(\"1\")", ArgumentRefused("Truncate()", "String")},
        {"Ceiling(x)", "NoneValue"},
    });
}

// A negative value that rounds to zero keeps its minus sign, so -0.3 gives -0, but an argument of
// -0.0 gives plain 0. For the large case, 4503599627370497 + 0.5 has no exact Double and would
// become 4503599627370498 before any flooring.
TEST_F(Functions, RoundHalvesToTheEvenNeighbour)
{
    Check({
        {"Round(0.5)", "Double 0"},
        {"Round(1.5)", "Double 2"},
        {"Round(-1.5)", "Double -2"},
        {"Round(-0.5)", "Double -0"},
        {"Round(-0.3)", "Double -0"},
        {"Round(-0.0)", "Double 0"},
        {"Round(2.6)", "Double 3"},
        {"Round(-2.6)", "Double -3"},
        {"Round(0.0/0)", "Double NaN"},
        {"Round(-1.0/0)", "Double -Infinity"},
        {"Round((float)2.5)", "Double 2"},
        // Adding one half before flooring would round twice and get these wrong.
        {"Round(0.49999999999999994)", "Double 0"},
        {"Round(4503599627370497.0)", "Double 4503599627370497"},
        {"Round(-4503599627370497.0)", "Double -4503599627370497"},
        {"Round((decimal)3.5)", "Decimal 4"},
        {"Round(-(decimal)2.5)", "Decimal -2"},
    });
}

// Halves go to the even digit at the chosen place: 0.125 is 12.5 hundredths and gives 0.12, and
// Decimal 2.355 gives 2.36. The digit count may be a kind that widens to Int32, so 'a' is taken as
// 97 and fails the range check, whereas Int64 and UInt32 are refused by kind. The range ends at 15
// for a Double and 28 for a Decimal. A Boolean first argument is refused alone, without naming the
// second.
TEST_F(Functions, RoundToDigits)
{
    Check({
        {"Round(0.125,2)", "Double 0.12"},
        {"Round(1.23456,3)", "Double 1.235"},
        {"Round(12345.6789,0)", "Double 12346"},
        {"Round(1.5,15)", "Double 1.5"},
        {"Round(1e16+0.5,2)", "Double 1e+16"},
        {"Round(123456789012345.67,1)", "Double 123456789012345.7"},
        {"Round(1.5,-1)", "ArgumentOutOfRange: Rounding digits must be between 0 and 15, inclusive."},
        {"Round(1.5,'a')", "ArgumentOutOfRange: Rounding digits must be between 0 and 15, inclusive."},
        {"Round(1.5,(byte)0)", "Double 2"},
        {"Round(1.5,2.0)", ArgumentRefused("Round()", "Double", "Double")},
        {"Round(1.5,5L)", ArgumentRefused("Round()", "Double", "Int64")},
        {"Round(1.5,5u)", ArgumentRefused("Round()", "Double", "UInt32")},
        {"Round(1,2)", "Parse: Ambiguous call to Round() for type 'System.Int32'"},
        {"Round(true,2)", ArgumentRefused("Round()", "Boolean")},
        {"Round((decimal)2.345,2)", "Decimal 2.34"},
        {"Round((decimal)2.355,2)", "Decimal 2.36"},
        {"Round((decimal)2.5,28)", "Decimal 2.5"},
        {"Round((decimal)1,29)", "ArgumentOutOfRange: Rounding digits must be between 0 and 28, inclusive."},
        {"Round((decimal)1,-1)", "ArgumentOutOfRange: Rounding digits must be between 0 and 28, inclusive."},
        {"Round(x,2)", "NoneValue"},
    });
}

// A function result has to act as an ordinary operand: under a prefix minus, beside a literal
// still waiting, and as the argument of another call. Max(Abs(-3),Sqrt(4)) compares an Int32 with
// a Double and so returns Double 3.
TEST_F(Functions, NestedCallsCastsAndReplay)
{
    Check({
        {"Max(Abs(-3),Sqrt(4))", "Double 3"},
        {"Pow(2,Max(1,3))", "Double 8"},
        {"-Abs(-2)*3", "Int32 -6"},
        {"Sqrt(16)+1", "Double 5"},
        {"2*Floor(2.5)", "Double 4"},
        // A cast straight after the name meets the function on the operator stack.
        {"Sqrt(int)4", "Parse: Invalid execution call. Programming error."},
        {"Max(1,2", "Parse: Parenthesis mismatch. Too many '('"},
    });
    // With x at 16 the sum is 4 + 16. The variable must exist before the text is compiled.
    testing::SetVariable(e, u"x", Value(16));
    EXPECT_EQ(Outcome(e, "Sqrt(x)+Max(x,2)"), "Double 20");
    // Assigns to the existing instance instead of putting a new one in the map, because the
    // recorded steps hold that instance.
    testing::Variables(e)->Variables().at(u"x")->Assign(Value(25));
    // Evaluate without a text replays the last compiled expression. With x at 25 both functions
    // must run again: 5 + 25 is 30.
    EXPECT_EQ(testing::Describe(e.Evaluate()), "Double 30");
}

// The result kind comes from the pair of kinds, not from the winner: Int32 with UInt32 gives
// Int64, and two Chars give a UInt16. Pairs without a common kind, such as UInt64 with Int32 or
// Decimal with Double, are refused. NaN wins from either side. Zeros of opposite sign count as
// equal, and both functions then return the right one.
TEST_F(Functions, MaxAndMinEdgeCases)
{
    Check({
        {"max(3,5)", "Int32 5"},
        {"Max(5,3)", "Int32 5"},
        {"min(-1,4000000000)", "Int64 -1"},
        {"max(1.5,2)", "Double 2"},
        {"max((byte)7,(byte)9)", "Byte 9"},
        {"max((sbyte)-1,(byte)200)", "Int16 200"},
        {"max('a','b')", "UInt16 98"},
        {"max((sbyte)-1,'a')", "Int32 97"},
        {"max(1ul,1)", ArgumentRefused("Max()", "UInt64", "Int32")},
        {"max(1m,1.0)", ArgumentRefused("Max()", "Decimal", "Double")},
        {"max(true,false)", ArgumentRefused("Max()", "Boolean", "Boolean")},
        {"min(\"a\",\"b\")", ArgumentRefused("Min()", "String", "String")},
        {"min(1,\"b\")", ArgumentRefused("Min()", "Int32", "String")},
        {"max(0.0/0.0,1)", "Double NaN"},
        {"max(1,0.0/0.0)", "Double NaN"},
        {"min(0.0/0.0,1)", "Double NaN"},
        {"min(1f,(float)(0.0/0.0))", "Single NaN"},
        {"min(0.0,-0.0)", "Double -0"},
        {"min(-0.0,0.0)", "Double 0"},
        {"max(0.0,-0.0)", "Double -0"},
        {"max(-0.0,0.0)", "Double 0"},
        {"MAX(1,2)", InvalidToken("MAX(1,2)")},
        {"mAX(1,2)", InvalidToken("mAX(1,2)")},
        {"max(x,1)", "NoneValue"},
    });
}

// The winner is converted to the common kind, which can cost precision: 16777217 as a Single is
// 16777216. For decimals, 0.5*2 is 1.0 and 0.25*4 is 1.00, equal in value but printed differently,
// which shows the operand that was kept. Max keeps the left one here, although for floating zeros
// it returns the right one.
TEST_F(Functions, MaxAndMinValuesInTheResultKind)
{
    Check({
        {"min((short)-5,(byte)3)", "Int16 -5"},
        {"min((ushort)65535,'a')", "UInt16 97"},
        {"max(-1,1u)", "Int64 1"},
        {"max(5ul,'a')", "UInt64 97"},
        {"min(18446744073709551615,0u)", "UInt64 0"},
        {"max(-9223372036854775807L-1,0)", "Int64 0"},
        {"max(1.5f,2)", "Single 2"},
        {"max(16777217,16777216f)", "Single 16777216"},
        {"min(-(decimal)1,(decimal)2)", "Decimal -1"},
        // On equal decimals of different scale Max keeps the left one and Min the right one.
        {"max((decimal)0.5*2,(decimal)0.25*4)", "Decimal 1.0"},
        {"min((decimal)0.5*2,(decimal)0.25*4)", "Decimal 1.00"},
        {"max((decimal)0.25*4,(decimal)0.5*2)", "Decimal 1.00"},
        {"min((decimal)0.25*4,(decimal)0.5*2)", "Decimal 1.0"},
    });
}

// Calls the static functions directly, without an expression. The C++ type given to each Value
// sets its kind, so the first pair is Byte with SByte and the second is two Chars.
TEST(MaxMinStatic, PushOneValue)
{
    ValueStack stack;
    MPMax::Max(stack, Value(std::uint8_t{7}), Value(std::int8_t{-1}));
    MPMin::Min(stack, Value(char16_t{u'b'}), Value(char16_t{u'a'}));
    // An ASSERT, so that the test stops here instead of popping values that were never pushed.
    ASSERT_EQ(stack.Count(), 2u);
    // The stack returns the last value first, so Min's result comes off before Max's.
    EXPECT_EQ(testing::Describe(stack.Pop()), "UInt16 97");
    EXPECT_EQ(testing::Describe(stack.Pop()), "Int16 7");
}

} // namespace
} // namespace evaluator
