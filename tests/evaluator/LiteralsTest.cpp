// Literal data types and variables: which kind a text becomes, and how malformed literals fail.

#include "evaluator/Literals.h"

#include <gtest/gtest.h>

#include "evaluator/Expression.h"
#include "tests/evaluator/EvaluatorTestSupport.h"

namespace evaluator {
namespace {

using testing::Outcome;

// Evaluates short texts and compares the string that Outcome returns: a kind name with its value,
// or a failure with its message. The tests walk tables of text and expected string, mostly with
// one Expression for the whole table, so a name seen in one row still exists in the next. Where
// the set of variables or of data types matters, a test builds its own Expression. A changed error
// message or number format therefore fails these tests just as a changed kind does.
struct Case {
    const char* text;
    const char* expected;
};

// Character literals end in this message too, although it names the double quote.
const char* const kQuoteMismatch = "Parse: Quote mismatch, missing a '\"'";

// Without a suffix the order is Int32, UInt32, Int64, UInt64, Decimal, Double. 2147483648 is one
// past the Int32 maximum and so becomes UInt32; 79228162514264337593543950336 is one past the
// Decimal maximum and falls to Double, which rounds it. A suffix ends that search: 4294967296u
// does not fit UInt32 and fails instead of moving on to UInt64.
TEST(Literals, IntegersTakeTheFirstKindThatHoldsThem)
{
    Expression e;
    const Case cases[] = {
        {"007", "Int32 7"},
        {"0", "Int32 0"},
        {"2147483647", "Int32 2147483647"},
        {"2147483648", "UInt32 2147483648"},
        {"4294967295", "UInt32 4294967295"},
        {"4294967296", "Int64 4294967296"},
        {"9223372036854775807", "Int64 9223372036854775807"},
        {"9223372036854775808", "UInt64 9223372036854775808"},
        {"18446744073709551615", "UInt64 18446744073709551615"},
        {"18446744073709551616", "Decimal 18446744073709551616"},
        {"79228162514264337593543950335", "Decimal 79228162514264337593543950335"},
        {"79228162514264337593543950336", "Double 7.922816251426434e+28"},
        {"111111111111111111111111111111", "Double 1.111111111111111e+29"},
        {"5u", "UInt32 5"},
        {"5U", "UInt32 5"},
        {"5L", "Int64 5"},
        {"5l", "Int64 5"},
        {"5UL", "UInt64 5"},
        {"5ul", "UInt64 5"},
        {"5lu", "UInt64 5"},
        {"5LU", "UInt64 5"},
        {"5uL", "UInt64 5"},
        {"5m", "Decimal 5"},
        {"5M", "Decimal 5"},
        {"4294967296u", "Parse: Invalid token found for '4294967296u'"},
        {"18446744073709551616ul", "Parse: Invalid token found for '18446744073709551616ul'"},
        {"5uu", "Parse: Invalid token found for '5uu'"},
        {"1_000", "Parse: Invalid token found for '1_000'"},
        {"0x10", "Parse: Invalid token found for '0x10'"},
        {"5d", "Parse: Invalid token found for '5d'"},
        // A digit of another script is a word character but no digit of a number.
        {"\xD9\xA1", "Parse: Invalid token found for '\xD9\xA1'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(e, c.text), c.expected) << c.text;
}

// A point or an exponent makes a number Double unless an f follows. Digits are needed on both
// sides of the point, so ".5" and "1." fail, and the m suffix goes with whole numbers but not with
// 1.5. Too large a value is refused, as 3.5e38f is beyond the Single maximum of about 3.403e38,
// while one too small, such as 1e-400, quietly becomes 0.
TEST(Literals, FloatingPointAndDecimalForms)
{
    Expression e;
    const Case cases[] = {
        {"5f", "Single 5"},
        {"5F", "Single 5"},
        {"1.5f", "Single 1.5"},
        {"1e3f", "Single 1000"},
        {"0.1f", "Single 0.1"},
        {"3.4e38f", "Single 3.4e+38"},
        {"3.5e38f", "Parse: Invalid token found for '3.5e38f'"},
        {"1.5", "Double 1.5"},
        {"1e3", "Double 1000"},
        {"2E-2", "Double 0.02"},
        {"1.5e+2", "Double 150"},
        {"0.1", "Double 0.1"},
        {"1e-400", "Double 0"},
        {"1e400", "Parse: Invalid token found for '1e400'"},
        {"1.5m", "Parse: Invalid token found for '1.5m'"},
        {".5", "Parse: Invalid token found for '.5'"},
        {"1.", "Parse: Invalid token found for '1.'"},
        {"1.5.2", "Parse: Invalid token found for '1.5.2'"},
        {"1e", "Parse: Invalid token found for '1e'"},
        {"1.5d", "Parse: Invalid token found for '1.5d'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(e, c.text), c.expected) << c.text;
}

// Two spellings of each Boolean are recognised, and the whole word must match: TRUE and trueValue
// are plain names. A name that was never assigned evaluates to "none", not to an error. When a
// name runs into a character it cannot contain, the message quotes the text from the start of the
// name.
TEST(Literals, BooleansAndVariables)
{
    Expression e;
    const Case cases[] = {
        {"True", "Boolean true"},
        {"true", "Boolean true"},
        {"false", "Boolean false"},
        {"False", "Boolean false"},
        {"TRUE", "none"},
        {"trueValue", "none"},
        {"true1", "none"},
        {"_x1", "none"},
        {"abc(1)", "Parse: Invalid token found for 'abc(1)'"},
        {"a.b", "Parse: Invalid token found for 'a.b'"},
        {"a[1]", "Parse: Invalid token found for 'a[1]'"},
        {"x\xD9\xA1", "none"}, // word characters of any script continue a name
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(e, c.text), c.expected) << c.text;

    // Names are case-sensitive and created on first sight.
    Expression v;
    // Assignment answers the assigned value and leaves the variable behind for the next
    // evaluation.
    EXPECT_EQ(Outcome(v, "abc=1"), "Int32 1");
    EXPECT_EQ(Outcome(v, "abc"), "Int32 1");
    EXPECT_EQ(Outcome(v, "Abc"), "none");
    // Two entries, abc and Abc: the second use of abc found the first one, and merely reading Abc
    // was enough to create it.
    EXPECT_EQ(testing::Variables(v)->Variables().size(), 2u);

    Expression fixed;
    // With generation off an unknown name is a parse failure, until SetVariable adds it from
    // outside.
    testing::Variables(fixed)->AutoGenerate = false;
    EXPECT_EQ(Outcome(fixed, "x"), "Parse: Invalid token found for 'x'");
    // The stored kind is kept on reading, so this 9 comes back as Int64, where the literal 9 would
    // be Int32.
    testing::SetVariable(fixed, u"x", Value(std::int64_t{9}));
    EXPECT_EQ(Outcome(fixed, "x"), "Int64 9");
}

TEST(Literals, CharactersAndEscapes)
{
    Expression e;
    const Case cases[] = {
        {"'a'", "Char 'a'"},
        {"'''", "Char '''"},
        {R"('\n')", "Char U+000A"},
        {R"('\x41')", "Char 'A'"},
        {R"('\x0041')", "Char 'A'"},
        {R"('\x4')", "Char U+0004"},
        {R"('\u0041')", "Char 'A'"},
        {R"('\'')", "Char '''"},
        {R"('\"')", "Char '\"'"},
        {R"('\\')", "Char '\\'"},
        {R"('\0')", "Char U+0000"},
        {R"('\a')", "Char U+0007"},
        {R"('\b')", "Char U+0008"},
        {R"('\f')", "Char U+000C"},
        {R"('\r')", "Char U+000D"},
        {R"('\t')", "Char U+0009"},
        {R"('\v')", "Char U+000B"},
        {"'ab'", "Parse: Invalid token found for ''ab''"},
        {"'a", "Parse: Invalid token found for ''a'"},
        {R"('\q')", R"(Parse: Invalid token found for ''\q'')"},
        {R"('\x00410')", R"(Parse: Invalid token found for ''\x00410'')"},
        {R"('\n)", kQuoteMismatch},
        {R"('\x)", kQuoteMismatch},
        {R"('\x41)", kQuoteMismatch},
        {R"('\u004)", kQuoteMismatch},
        {R"('\xg')", R"(Parse: Unrecognized escape sequence '\xg' for '\xg')"},
        {R"('\u00g1')", "NumberFormat"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(e, c.text), c.expected) << c.text;
}

// \x is greedy here as well: \x41BC is the single unit 41BC, not an A followed by BC. \U reads
// eight digits and splits values above FFFF into a surrogate pair: 1F600 less 10000 is F600, whose
// upper bits give D83D and whose low ten bits give DE00. Values above 10FFFF and lone surrogates
// such as D800 are refused. Input is UTF-8, so the bytes C3 A9 arrive as the one unit 00E9.
TEST(Literals, StringsAndEscapes)
{
    Expression e;
    const Case cases[] = {
        {R"("a\tb")", R"(String "a\u0009b")"},
        {R"("\U0001F600")", R"(String "\uD83D\uDE00")"},
        {R"("\U00000041")", R"(String "A")"},
        {R"("")", R"(String "")"},
        {R"("it's")", R"(String "it's")"},
        {R"("\"\'\\")", R"(String ""'\u005C")"},
        {R"("\u0041\x41\x41BC")", R"(String "AA\u41BC")"},
        {"\"\xC3\xA9\"", R"(String "\u00E9")"},
        {R"("abc)", kQuoteMismatch},
        {R"("a\)", kQuoteMismatch},
        {R"("\x4)", kQuoteMismatch},
        {R"("\UABC")", kQuoteMismatch},
        {"\"", "Parse: Invalid token found for '\"'"},
        {R"("\q")", R"(Parse: Unrecognized escape character found for '\q' in "\q")"},
        {R"("\U0011FFFF")", R"(Parse: Unrecognized escape sequence '\U0011FFFF for "\U0011FFFF")"},
        {R"("\U0000D800")", R"(Parse: Unrecognized escape sequence '\U0000D800 for "\U0000D800")"},
        {R"("\U0000004G")", R"(Parse: Unrecognized escape sequence '\U0000004G for "\U0000004G")"},
        {R"("\xz")", R"(Parse: Unrecognized escape sequence '\xz' for "\xz")"},
        {R"("\u00zz")", "NumberFormat"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(e, c.text), c.expected) << c.text;
}

// The same text can change its kind with the operators present. Read as part of the literal,
// -2147483648 fits Int32. With a prefix minus, 2147483648 is read first, becomes UInt32, and its
// negation is Int64. Likewise -5u is no valid UInt32 literal, yet the operator can negate 5u to
// Int64.
TEST(Literals, SignBelongsToTheLiteralOnlyWithoutPrefixOperators)
{
    Expression typesOnly(MPDefault::DataTypes::All);
    Expression all;
    struct Row {
        const char* text;
        const char* typesOnly;
        const char* all;
    };
    const Row rows[] = {
        {"-5", "Int32 -5", "Int32 -5"},
        {"+5", "Int32 5", "Int32 5"},
        {"-2147483648", "Int32 -2147483648", "Int64 -2147483648"},
        {"+5u", "UInt32 5", "UInt32 5"},
        {"-5u", "Parse: Invalid token found for '-5u'", "Int64 -5"},
        {"-5L", "Int64 -5", "Int64 -5"},
        {"-5m", "Decimal -5", "Decimal -5"},
        {"-1.5", "Double -1.5", "Double -1.5"},
        {"-1.5f", "Single -1.5", "Single -1.5"},
        {"-0.0", "Double -0", "Double -0"},
        {"--5", "Parse: Invalid token found for '--5'", "Parse: Invalid token found for '--5'"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Outcome(typesOnly, r.text), r.typesOnly) << r.text;
        EXPECT_EQ(Outcome(all, r.text), r.all) << r.text;
    }
    // After an operand the sign is not read: the text needs an operator there.
    EXPECT_EQ(Outcome(typesOnly, "1-2"), "Parse: Invalid token found for '-2'");
    // A closing bracket counts as an operand too, so the sign after it is not taken into the 2.
    EXPECT_EQ(Outcome(typesOnly, "(1)+2"), "Parse: Invalid token found for '+2'");
}

// With few kinds enabled, a literal goes to one that can hold it: 40000 is above the Int16 maximum
// of 32767 and lands in UInt16. If none fits, parsing fails, as for 256 with Byte alone. A suffix
// gets no substitute, so 5u fails without an unsigned kind, whereas an unsuffixed 2.5 settles for
// Single when Double is missing.
TEST(Literals, NarrowKindsApplyWhenWiderOnesAreMissing)
{
    struct Row {
        MPDefault::DataTypes types;
        const char* text;
        const char* expected;
    };
    using D = MPDefault::DataTypes;
    const Row rows[] = {
        {D::SByte, "100", "SByte 100"},
        {D::SByte, "-128", "SByte -128"},
        {D::SByte, "200", "Parse: Invalid token found for '200'"},
        {D::Byte, "255", "Byte 255"},
        {D::Byte, "+5", "Byte 5"},
        {D::Byte, "256", "Parse: Invalid token found for '256'"},
        {D::Byte, "-5", "Parse: Invalid token found for '-5'"},
        {D::Int16, "-32768", "Int16 -32768"},
        {D::Int16, "32768", "Parse: Invalid token found for '32768'"},
        {D::UInt16, "65535", "UInt16 65535"},
        {D::UInt16, "-1", "Parse: Invalid token found for '-1'"},
        {D::Int16 | D::UInt16, "40000", "UInt16 40000"},
        {D::Byte | D::SByte, "200", "Byte 200"},
        {D::Int32 | D::Int64, "5u", "Parse: Invalid token found for '5u'"},
        {D::Single, "2.5", "Single 2.5"},
        {D::Decimal, "5", "Decimal 5"},
    };
    for (const Row& r : rows) {
        // The enabled kinds are given at construction, so each row needs its own Expression.
        Expression e(r.types);
        EXPECT_EQ(Outcome(e, r.text), r.expected) << r.text;
    }
}

} // namespace
} // namespace evaluator
