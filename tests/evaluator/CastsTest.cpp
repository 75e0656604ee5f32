// The fourteen casts: recognition, conversion rules (wrap, saturation, rounding, decimal
// overflow) and refusals.

#include "evaluator/Casts.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "evaluator/Expression.h"
#include "tests/evaluator/EvaluatorTestSupport.h"

namespace evaluator {
namespace {

using testing::Outcome;

// Both fields are plain literals, since the refusal messages in these tables are written out in
// full.
struct Case {
    const char* text;
    const char* expected;
};

class Casts : public ::testing::Test {
protected:
    Expression e;
};

TEST_F(Casts, EdgeCases)
{
    // Integers keep their low bits: 300 - 256 is 44 and 200 - 256 is -56. Floating values are cut
    // toward zero and then saturate. For kinds smaller than Int32 the saturation happens at the
    // Int32 range and the low bits are taken afterwards, so (short)2147483648.0 becomes
    // 2147483647, whose low 16 bits are all ones: -1. Going through Decimal changes the rule, and
    // 1e10 then fails instead of saturating. Cast names are case-sensitive, so (INT)5 does not
    // parse.
    const Case cases[] = {
        {"(int)3.9", "Int32 3"},
        {"(int)-3.9", "Int32 -3"},
        {"(Int32)5.5", "Int32 5"},
        {"(byte)300", "Byte 44"},
        {"(byte)-1", "Byte 255"},
        {"(sbyte)200", "SByte -56"},
        {"(ushort)-1", "UInt16 65535"},
        {"(char)65", "Char 'A'"},
        {"(int)'A'", "Int32 65"},
        {"(int)1e10", "Int32 2147483647"},
        {"(byte)1e10", "Byte 255"},
        // Floating values just past each integer range saturate at its ends.
        {"(int)2147483648.0", "Int32 2147483647"},
        {"(int)-2147483649.0", "Int32 -2147483648"},
        {"(int)-1e10f", "Int32 -2147483648"},
        {"(short)2147483648.0", "Int16 -1"},
        {"(uint)-1.0", "UInt32 0"},
        {"(uint)4294967296.0", "UInt32 4294967295"},
        {"(long)9223372036854775808.0", "Int64 9223372036854775807"},
        {"(long)-1e19", "Int64 -9223372036854775808"},
        {"(ulong)-1.0", "UInt64 0"},
        {"(ulong)1e20", "UInt64 18446744073709551615"},
        {"(decimal)0.1", "Decimal 0.1"},
        {"(decimal)1e30", "DecimalOverflow"},
        {"(int)(decimal)1e10", "DecimalOverflow"},
        {"(bool)1", "InvalidOperatorTypes: Operator '(Boolean)' cannot be applied to operand of type 'System.Int32'"},
        {"(string)5", "InvalidOperatorTypes: Operator '(String)' cannot be applied to operand of type 'System.Int32'"},
        {"(int)\"5\"", "InvalidOperatorTypes: Operator '(Int32)' cannot be applied to operand of type 'System.String'"},
        {"2*(int)2.5", "Int32 4"},
        {"(INT)5", "Parse: Invalid output stack. Cannot resolve to a determined result."},
        {"5(int)", "Parse: Invalid output stack. Cannot resolve to a determined result."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(e, c.text), c.expected) << c.text;
}

// Each of the fourteen casts has two spellings, such as short and Int16 or float and Single. Near
// misses like Sbyte and integer are not casts and end in a parse failure.
TEST_F(Casts, EveryNameAndItsAlternative)
{
    const Case cases[] = {
        {"(bool)true", "Boolean true"},
        {"(Boolean)false", "Boolean false"},
        {"(string)\"a\"", "String \"a\""},
        {"(String)\"a\"", "String \"a\""},
        {"(byte)1", "Byte 1"},
        {"(Byte)1", "Byte 1"},
        {"(sbyte)1", "SByte 1"},
        {"(SByte)1", "SByte 1"},
        {"(Sbyte)1", "Parse: Invalid output stack. Cannot resolve to a determined result."},
        {"(char)97", "Char 'a'"},
        {"(Char)97", "Char 'a'"},
        {"(short)1", "Int16 1"},
        {"(Int16)1", "Int16 1"},
        {"(ushort)1", "UInt16 1"},
        {"(UInt16)1", "UInt16 1"},
        {"(int)1L", "Int32 1"},
        {"(Int32)1L", "Int32 1"},
        {"(uint)1", "UInt32 1"},
        {"(UInt32)1", "UInt32 1"},
        {"(long)1", "Int64 1"},
        {"(Int64)1", "Int64 1"},
        {"(ulong)1", "UInt64 1"},
        {"(UInt64)1", "UInt64 1"},
        {"(float)1", "Single 1"},
        {"(Single)1", "Single 1"},
        {"(double)1", "Double 1"},
        {"(Double)1", "Double 1"},
        {"(decimal)1", "Decimal 1"},
        {"(Decimal)1", "Decimal 1"},
        {"(integer)1", "Parse: Invalid output stack. Cannot resolve to a determined result."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(e, c.text), c.expected) << c.text;
}

// The source kind decides what happens out of range: integers wrap, Single and Double saturate,
// and Decimal fails. So (uint)-1 is 4294967295, (uint)-1.5 is 0 and (uint)(decimal)-1 is an
// overflow.
TEST_F(Casts, ConversionRules)
{
    // The number 1152921573326323713 is 2^60 + 2^36 + 1, just above the midpoint of two Singles.
    // From Int64 it rounds up directly. From UInt64 it passes through Double, which drops the 1
    // and leaves an exact tie, and that goes to the even neighbour below. In the same way
    // (sbyte)-129.5 is cut to -129 and only then reduced to its low byte, 127. An integer literal
    // too large for UInt64 is read as a Decimal, so casting it to ulong overflows.
    const Case cases[] = {
        // Integers and Char to integers: low bits of the signed value.
        {"(int)5", "Int32 5"},
        {"(byte)(char)300", "Byte 44"},
        {"(byte)(sbyte)-1", "Byte 255"},
        {"(short)65535", "Int16 -1"},
        {"(uint)-1", "UInt32 4294967295"},
        {"(ulong)-1", "UInt64 18446744073709551615"},
        {"(long)18446744073709551615", "Int64 -1"},
        {"(char)-1", "Char U+FFFF"},
        {"(int)4294967297L", "Int32 1"},
        // Integers to binary floating point: nearest; UInt64 to Single through Double.
        {"(float)16777217", "Single 16777216"},
        {"(double)9007199254740993L", "Double 9007199254740992"},
        {"(float)1152921573326323713ul", "Single 1.1529215e+18"},
        {"(float)1152921573326323713L", "Single 1.1529216e+18"},
        {"(float)18446744073709551615", "Single 1.8446744e+19"},
        // Integers to Decimal: exact.
        {"(decimal)18446744073709551615", "Decimal 18446744073709551615"},
        {"(decimal)'A'", "Decimal 65"},
        {"(decimal)-5", "Decimal -5"},
        // Floating point to integers: toward zero, saturating, then low bits.
        {"(int)-1e10", "Int32 -2147483648"},
        {"(short)1e10", "Int16 -1"},
        {"(sbyte)-129.5", "SByte 127"},
        {"(char)65.7", "Char 'A'"},
        {"(uint)-1.5", "UInt32 0"},
        {"(uint)3e9", "UInt32 3000000000"},
        {"(uint)1e10", "UInt32 4294967295"},
        {"(long)1e19", "Int64 9223372036854775807"},
        {"(long)-1e19", "Int64 -9223372036854775808"},
        {"(ulong)1e19", "UInt64 10000000000000000000"},
        {"(ulong)-5.0", "UInt64 0"},
        {"(ulong)1e20", "UInt64 18446744073709551615"},
        {"(int)2.5f", "Int32 2"},
        // Between Single and Double.
        {"(double)0.1f", "Double 0.10000000149011612"},
        {"(float)0.1", "Single 0.1"},
        {"(float)1e39", "Single Infinity"},
        {"(float)-1e39", "Single -Infinity"},
        // Binary floating point to Decimal: 7 or 15 significant digits.
        {"(decimal)0.1f", "Decimal 0.1"},
        {"(decimal)0.333333343f", "Decimal 0.3333333"},
        {"(decimal)0.333333333333333314", "Decimal 0.333333333333333"},
        {"(decimal)-2.5", "Decimal -2.5"},
        {"(decimal)1e30f", "DecimalOverflow"},
        // Decimal to integers: toward zero, overflow fails.
        {"(int)(decimal)2.9", "Int32 2"},
        {"(int)(decimal)-2.9", "Int32 -2"},
        {"(char)(decimal)65", "Char 'A'"},
        {"(byte)(decimal)256", "DecimalOverflow"},
        {"(uint)(decimal)-1", "DecimalOverflow"},
        {"(ulong)18446744073709551616", "DecimalOverflow"},
        {"(long)9223372036854775808m", "DecimalOverflow"},
        // Decimal to binary floating point: nearest.
        {"(double)(decimal)0.1", "Double 0.1"},
        {"(float)79228162514264337593543950335", "Single 7.9228163e+28"},
        {"(decimal)5m", "Decimal 5"},
        // Chains apply from the right, and a cast may meet a prefix operator.
        {"-(int)5.5", "Int32 -5"},
        {"(int)(2)", "Int32 2"},
        {"(int)", "EmptyStack"},
        {"(int)x", "NoneValue"},
        {"(int)true", "InvalidOperatorTypes: Operator '(Int32)' cannot be applied to operand of type 'System.Boolean'"},
        {"(decimal)'a'+(bool)1", "InvalidOperatorTypes: Operator '(Boolean)' cannot be applied to operand of type 'System.Int32'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(e, c.text), c.expected) << c.text;
}

// Supplies values as the variable v, which allows operands that are awkward to write as text, such
// as NaN or a Double at an exact rounding boundary.
TEST_F(Casts, ValuesFromVariables)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        Value value;
        const char* text;
        const char* expected;
    };
    // NaN becomes 0 in the integer kinds but fails for Decimal. The two FLT_MAX rows sit around
    // the rounding limit: neighbouring Singles there are 2^104 apart, so adding 2^102 rounds back
    // to FLT_MAX, while 2^103 is exactly half a step and goes up to Infinity.
    const Row rows[] = {
        {Value(3.7), "(int)v", "Int32 3"},
        {Value(nan), "(int)v", "Int32 0"},
        {Value(nan), "(ulong)v", "UInt64 0"},
        {Value(nan), "(decimal)v", "DecimalOverflow"},
        {Value(inf), "(int)v", "Int32 2147483647"},
        {Value(-inf), "(long)v", "Int64 -9223372036854775808"},
        {Value(static_cast<double>(FLT_MAX) + 0x1p102), "(float)v", "Single 3.4028235e+38"},
        {Value(static_cast<double>(FLT_MAX) + 0x1p103), "(float)v", "Single Infinity"},
        {Value(DateTime::FromParts(2024, 1, 2)),
            "(int)v", "InvalidOperatorTypes: Operator '(Int32)' cannot be applied to operand of type 'System.DateTime'"},
        {Value(u"s"), "(string)v", "String \"s\""},
    };
    for (const Row& r : rows) {
        // Overwrites v for each row. Several rows share the text "(int)v", so the failure message
        // has to name the value as well.
        testing::SetVariable(e, u"v", r.value);
        EXPECT_EQ(Outcome(e, r.text), r.expected) << r.text << " with " << r.value.ToString();
    }
}

} // namespace
} // namespace evaluator
