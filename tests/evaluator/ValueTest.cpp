// Values: type names used in messages, general text forms, date-times, identity, UTF handling.

#include "evaluator/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "evaluator/Exceptions.h"
#include "evaluator/FloatText.h"
#include "evaluator/MPVariable.h"
#include "evaluator/Utf.h"

namespace evaluator {
namespace {

// A value supplied from outside the built-in kinds. It gives its own type name and text, and the
// tables below expect both unchanged, with no "System." put in front.
struct Opaque : ForeignValue {
    std::string TypeName() const override { return "Game.Opaque"; }
    std::u16string Text() const override { return u"opaque"; }
};

TEST(Value, TypeNamesCarryThePrefix)
{
    const std::pair<Value, const char*> rows[] = {
        {Value(true), "System.Boolean"},
        {Value(u'a'), "System.Char"},
        {Value(std::int8_t{1}), "System.SByte"},
        {Value(std::uint8_t{1}), "System.Byte"},
        {Value(std::int16_t{1}), "System.Int16"},
        {Value(std::uint16_t{1}), "System.UInt16"},
        {Value(1), "System.Int32"},
        {Value(1u), "System.UInt32"},
        {Value(std::int64_t{1}), "System.Int64"},
        {Value(std::uint64_t{1}), "System.UInt64"},
        {Value(1.0f), "System.Single"},
        {Value(1.0), "System.Double"},
        {Value(Decimal{}), "System.Decimal"},
        {Value(u"s"), "System.String"},
        {Value(DateTime{}), "System.DateTime"},
        {Value(std::make_shared<const Opaque>()), "Game.Opaque"},
    };
    for (const auto& [v, name] : rows)
        EXPECT_EQ(v.TypeName(), name);
    // A none value has no type to name, so the call throws instead of returning empty text. Its
    // ToString, by contrast, gives "" in the next test.
    EXPECT_THROW((void)Value().TypeName(), NoneValueException);
    // Building a refusal message for a none operand fails the same way.
    EXPECT_THROW(InvalidOperatorTypesException("!", Value()), NoneValueException);
}

TEST(Value, GeneralTextForms)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Single is written with up to seven significant digits and Double with up to fifteen, so
    // 16777216.0f loses its last digit and becomes 1.677722E+07. Large values turn to exponent
    // form once they outgrow those digits: 1e14 is still written out, 1e15 is not. Small ones turn
    // between 0.0001 and 0.00001. The exponent has a sign and at least two digits.
    const std::pair<Value, const char*> rows[] = {
        {Value(true), "True"},
        {Value(false), "False"},
        {Value(u'a'), "a"},
        {Value(std::int8_t{-5}), "-5"},
        {Value(std::uint8_t{200}), "200"},
        {Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Value(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {Value(1.0f / 3), "0.3333333"},
        {Value(16777216.0f), "1.677722E+07"},
        {Value(1e10f), "1E+10"},
        {Value(2.5f), "2.5"},
        {Value(1.0 / 3), "0.333333333333333"},
        {Value(2.5), "2.5"},
        {Value(100.0), "100"},
        {Value(1e14), "100000000000000"},
        {Value(1e15), "1E+15"},
        {Value(123456789012345678.0), "1.23456789012346E+17"},
        {Value(0.0001), "0.0001"},
        {Value(0.00001), "1E-05"},
        {Value(-1.5e-7), "-1.5E-07"},
        {Value(1e300), "1E+300"},
        {Value(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {Value(inf), "Infinity"},
        {Value(-inf), "-Infinity"},
        {Value(-0.0), "-0"},
        {Value(Decimal::Parse("1.00")), "1.00"},
        {Value(u"t\u00e9xt"), "t\xC3\xA9xt"},
        {Value(DateTime::FromParts(2024, 1, 2, 3, 4, 5)), "01/02/2024 03:04:05"},
        {Value(DateTime::FromParts(1, 1, 1)), "01/01/0001 00:00:00"},
        {Value(DateTime::FromParts(2000, 2, 29, 23, 59, 59)), "02/29/2000 23:59:59"},
        {Value(std::make_shared<const Opaque>()), "opaque"},
        {Value(), ""},
    };
    for (const auto& [v, text] : rows)
        EXPECT_EQ(v.ToString(), text);
}

TEST(Value, DateTimeFieldsAreChecked)
{
    // 2023 is not a leap year, so 29 February is refused, whereas the table above accepts that day
    // in 2000.
    EXPECT_THROW(DateTime::FromParts(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime::FromParts(2024, 13, 1), std::out_of_range);
    EXPECT_THROW(DateTime::FromParts(0, 1, 1), std::out_of_range);
    EXPECT_LT(DateTime::FromParts(2024, 1, 1), DateTime::FromParts(2024, 1, 1, 0, 0, 1));
    // Ticks count units of 100 nanoseconds from 1 January of year 1, so the second day starts at
    // 86,400 seconds times 10,000,000.
    EXPECT_EQ(DateTime::FromParts(1, 1, 2).Ticks, 864'000'000'000LL);
}

// Identity is stricter than numeric equality in some cases and looser in one: kind, sign of zero
// and decimal scale all count, yet NaN matches itself. The fuzz checks compare a replay with its
// first run this way.
TEST(Value, IdentityComparesKindAndContent)
{
    EXPECT_TRUE(Value(1).IdenticalTo(Value(1)));
    EXPECT_FALSE(Value(1).IdenticalTo(Value(1u)));
    EXPECT_FALSE(Value(0.0).IdenticalTo(Value(-0.0)));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With the floating-point == this would be false, and a replayed NaN would look like a changed
    // result.
    EXPECT_TRUE(Value(nan).IdenticalTo(Value(nan)));
    // The two are equal as numbers but keep different scales, which show in their text.
    EXPECT_FALSE(Value(Decimal::Parse("1.0")).IdenticalTo(Value(Decimal::Parse("1.00"))));
    EXPECT_TRUE(Value(u"ab").IdenticalTo(Value(std::u16string(u"ab"))));
    EXPECT_TRUE(Value().IdenticalTo(Value()));
}

TEST(Value, VariablesNeverHoldVariables)
{
    auto inner = std::make_shared<MPVariableInstance>(Value(5));
    MPVariableInstance outer;
    // Assign stores the content of the wrapped variable, not a link to it, so reading the outer
    // one gives the Int32 directly.
    outer.Assign(Value(inner));
    EXPECT_EQ(outer.Get().Kind(), ValueKind::Int32);
}

TEST(Utf, MalformedInputBecomesReplacementCharacters)
{
    // The three-byte sequence breaks off after two bytes, and the cut piece gives one replacement
    // character, not one per byte.
    EXPECT_EQ(FromUtf8("a\xE2\x82"), u"a\uFFFD");
    // An overlong form of "/", which UTF-8 forbids.
    EXPECT_EQ(FromUtf8("\xC0\xAF"), u"\uFFFD");
    // These bytes would encode the surrogate U+D800, which is not a character of its own.
    EXPECT_EQ(FromUtf8("\xED\xA0\x80"), u"\uFFFD");
    // A character beyond U+FFFF takes four bytes in UTF-8 and a surrogate pair in UTF-16.
    EXPECT_EQ(FromUtf8("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    // A high surrogate without its partner has no UTF-8 form, so U+FFFD is written in its place.
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
    // The no-break space and the ideographic space count as white space, not just the ASCII ones.
    EXPECT_TRUE(IsWhiteSpaceOnly(u" \t\u00A0\u3000"));
    EXPECT_FALSE(IsWhiteSpaceOnly(u" x"));
}

TEST(FloatText, InvariantParsingAcceptsOnlyPlainNumbers)
{
    EXPECT_EQ(ParseInvariantDouble("1.5E+2"), 150.0);
    EXPECT_EQ(ParseInvariantDouble("-0.25"), -0.25);
    // A refusal is an empty optional. The C library's strtod would take this text, the hexadecimal
    // form and the leading blank.
    EXPECT_FALSE(ParseInvariantDouble("inf"));
    EXPECT_FALSE(ParseInvariantDouble("0x10"));
    EXPECT_FALSE(ParseInvariantDouble(" 1"));
    EXPECT_FALSE(ParseInvariantDouble("1,5"));
    // A well-formed number too large for a Double still parses, and the result is infinity.
    EXPECT_TRUE(std::isinf(*ParseInvariantDouble("1e999")));
    EXPECT_EQ(ParseInvariantSingle("0.1"), 0.1f);
}

} // namespace
} // namespace evaluator
