/*
 * Runs DateTime and Decimal through tables of texts and a few direct calls, checking what they
 * accept, how they write a value back and where they clamp, round or refuse. In both parsing
 * tables a row pairs an input with the expected output text, and an empty second text means that
 * Parse must return no value. DateTime is checked in UTC with microsecond precision, Decimal with
 * at most 18 decimals and with doubles rounded to 15 significant digits.
 */
#include "server/model/Scalars.h"

#include <gtest/gtest.h>

namespace Lobby::Model::Generated {
namespace {

TEST(DateTime, ParsesIsoTextsIntoUtc)
{
    // An offset is subtracted to reach UTC: 01:00 at +02:00 is 23:00 on the day before. A fraction
    // may have one to nine digits; those after the sixth are cut, not rounded, so .123456789 gives
    // .123456. It is written with six digits, or left out when there is none.
    const struct {
        const char* Text;
        const char* Utc; // empty: not a date-time
    } cases[] = {
        {"2024-05-01T21:15:30Z", "2024-05-01T21:15:30Z"},
        {"2024-05-01T21:15:30", "2024-05-01T21:15:30Z"}, // no offset: already UTC
        {"2024-05-01t21:15:30z", "2024-05-01T21:15:30Z"},
        {"2024-05-01 21:15:30Z", "2024-05-01T21:15:30Z"},
        {"2024-05-01T21:15Z", "2024-05-01T21:15:00Z"},
        {"2024-05-01", "2024-05-01T00:00:00Z"},
        {"2024-05-01T21:15:30.5Z", "2024-05-01T21:15:30.500000Z"},
        {"2024-05-01T21:15:30.123456789Z", "2024-05-01T21:15:30.123456Z"},
        {"2024-05-01T01:00:00+02:00", "2024-04-30T23:00:00Z"},
        {"2024-12-31T23:30:00-01:00", "2025-01-01T00:30:00Z"},
        {"2024-05-01T01:00:00+0530", "2024-04-30T19:30:00Z"},
        {"2024-05-01T01:00:00+05", "2024-04-30T20:00:00Z"},
        {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00Z"},
        {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z"},
        {"9999-12-31T23:59:59.999999Z", "9999-12-31T23:59:59.999999Z"},
        {"2023-02-29T00:00:00Z", ""},
        {"2024-13-01T00:00:00Z", ""},
        {"2024-05-01T24:00:00Z", ""},
        {"2024-05-01T23:60:00Z", ""},
        {"2024-05-01T23:59:60Z", ""},
        {"2024-5-1", ""},
        {"2024-05-01T", ""},
        {"2024-05-01T10", ""},
        {"2024-05-01T10:00:00.Z", ""},
        {"2024-05-01T10:00:00.1234567890Z", ""},
        {"2024-05-01T10:00:00+25:00", ""},
        {"2024-05-01T10:00:00Z ", ""},
        {"0000-12-31T00:00:00Z", ""},
        {"0001-01-01T00:00:00+01:00", ""}, // before the earliest time once in UTC
        {"9999-12-31T23:00:00-02:00", ""},
        {"", ""},
        {"yesterday", ""},
        // The server's own form has a fast reading of its own, which must refuse what the
        // general one refuses.
        {"2024-02-30T00:00:00Z", ""},
        {"2024-05-01T21:1a:30Z", ""},
        {"2024-05-01T21:15:3/Z", ""},
        {"+024-05-01T21:15:30Z", ""},
        {"2024-05-01X21:15:30Z", ""},
        {"2024-05-01T21:15:30Y", ""},
        {"2024-05-01T21:15:30+", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto parsed = DateTime::Parse(c.Text);
        if (*c.Utc == '\0') {
            EXPECT_FALSE(parsed.has_value());
        } else {
            // ASSERT ends the test here, because the next lines dereference the optional.
            ASSERT_TRUE(parsed.has_value());
            EXPECT_EQ(parsed->ToString(), c.Utc);
            EXPECT_EQ(DateTime::Parse(parsed->ToString()), parsed); // the text reads back
        }
    }
}

TEST(DateTime, GivesItsCalendarFieldsAndArithmetic)
{
    // This moment lies 1.75 s before 1970, so its count is negative. Whole seconds round down, not
    // toward zero: -1.75 gives -2, which leaves the fraction as a positive 250000.
    const auto t = DateTime::FromParts(1969, 12, 31, 23, 59, 58, 250000);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->UnixMicroseconds(), -1750000);
    EXPECT_EQ(t->UnixSeconds(), -2);
    EXPECT_EQ(t->Year(), 1969);
    EXPECT_EQ(t->Month(), 12);
    EXPECT_EQ(t->Day(), 31);
    EXPECT_EQ(t->Hour(), 23);
    EXPECT_EQ(t->Minute(), 59);
    EXPECT_EQ(t->Second(), 58);
    EXPECT_EQ(t->Microsecond(), 250000);

    // Adding 2 s to -1.75 s crosses the epoch to +0.25 s, so the change of sign must not disturb
    // the calendar fields.
    const auto later = *t + std::chrono::seconds(2);
    EXPECT_EQ(later.ToString(), "1970-01-01T00:00:00.250000Z");
    EXPECT_EQ(later - *t, std::chrono::seconds(2));
    EXPECT_LT(*t, later);
    EXPECT_EQ(DateTime::FromUnixSeconds(1714598130).ToString(), "2024-05-01T21:15:30Z");

    EXPECT_EQ(DateTime().ToString(), "0001-01-01T00:00:00Z");
    // Arithmetic stops at either end of the range instead of wrapping around.
    EXPECT_EQ(DateTime::MaxValue() + std::chrono::hours(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue() - std::chrono::hours(1), DateTime::MinValue());
    // INT64_MAX seconds times a million does not fit in 64 bits, so the conversion has to clamp
    // instead of just multiplying.
    EXPECT_EQ(DateTime::FromUnixSeconds(INT64_MAX), DateTime::MaxValue());
    // April has 30 days and microseconds end at 999999; parts out of range give no value and do
    // not carry over.
    EXPECT_FALSE(DateTime::FromParts(2024, 4, 31));
    EXPECT_FALSE(DateTime::FromParts(2024, 1, 1, 0, 0, 0, 1000000));
}

TEST(Decimal, ParsesAndWritesInvariantText)
{
    // The number of decimals belongs to the value's text, so 4.990 keeps its zero. Decimals beyond
    // 18 are rounded away, which turns 1e-30 into a zero with 18 decimals, but whole digits cannot
    // be dropped: 1234567890123456789 has 19 and is refused although it would fit in 64 bits.
    const struct {
        const char* Text;
        const char* Written; // empty: not a decimal
    } cases[] = {
        {"4.99", "4.99"},
        {"4.990", "4.990"},
        {"-3.5", "-3.5"},
        {"+7", "7"},
        {"0", "0"},
        {"-0.05", "-0.05"},
        {".5", "0.5"},
        {"5.", "5"},
        {"1.5e2", "150"},
        {"1.5E-3", "0.0015"},
        {"12e-1", "1.2"},
        {"0e400", "0"},
        {"123456789012345678", "123456789012345678"},
        {"0.1234567890123456789", "0.123456789012345679"}, // rounded to the precision
        {"0.1234567890123456785", "0.123456789012345679"}, // a half goes away from zero
        {"-0.1234567890123456785", "-0.123456789012345679"},
        {"0.1234567890123456784", "0.123456789012345678"},
        {"1e-30", "0.000000000000000000"},
        {"1234567890123456789", ""},
        {"1e19", ""},
        {"", ""},
        {"-", ""},
        {"4,99", ""},
        {"1.2.3", ""},
        {"e5", ""},
        {"1e", ""},
        {" 1", ""},
        {"0x10", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto parsed = Decimal::Parse(c.Text);
        if (*c.Written == '\0') {
            EXPECT_FALSE(parsed.has_value());
        } else {
            ASSERT_TRUE(parsed.has_value());
            EXPECT_EQ(parsed->ToString(), c.Written);
        }
    }
}

TEST(Decimal, ComparesByValueAndConvertsDoubles)
{
    EXPECT_EQ(*Decimal::Parse("4.90"), *Decimal::Parse("4.9"));
    EXPECT_LT(*Decimal::Parse("-10"), *Decimal::Parse("0.001"));
    // In tenths the left side is 9223372036854775807, the largest signed 64-bit integer, so
    // comparing values with different numbers of decimals is tried at the limit.
    EXPECT_GT(*Decimal::Parse("922337203685477580.7"), *Decimal::Parse("922337203685477580"));
    EXPECT_EQ(Decimal::FromDouble(4.99)->ToString(), "4.99");
    EXPECT_EQ(Decimal::FromDouble(-5.5)->ToString(), "-5.5");
    // As a double the sum is 0.30000000000000004; keeping 15 significant digits drops the tail.
    EXPECT_EQ(Decimal::FromDouble(0.1 + 0.2)->ToString(), "0.3");
    EXPECT_EQ(Decimal::FromDouble(100.0)->ToString(), "100");
    EXPECT_FALSE(Decimal::FromDouble(1e300));
    EXPECT_FALSE(Decimal::FromDouble(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_DOUBLE_EQ(Decimal::Parse("-3.25")->ToDouble(), -3.25);
    // A double stands for the number of its first 15 significant digits, written the shortest
    // way; doubles with up to three decimals below 10^12 and all others must agree on that.
    struct Case {
        double Value;
        const char* Text;
    };
    // 1000000000000.5 lies just past 10^12 and 0.0005 has a fourth decimal, so both fall outside
    // the case of up to three decimals. Negative zero loses its sign, and 1e-20 is too small for
    // 18 decimals and becomes zero.
    const Case doubles[] = {
        {0.99, "0.99"},       {1.25, "1.25"},     {-2.5, "-2.5"},     {7.0, "7"},
        {-7.0, "-7"},         {0.001, "0.001"},   {0.0005, "0.0005"}, {1234.5678, "1234.5678"},
        {1.0 / 3, "0.333333333333333"},           {999999999999.999, "999999999999.999"},
        {1000000000000.5, "1000000000000.5"},     {123456789012.5, "123456789012.5"},
        {1e15, "1000000000000000"},               {2.675, "2.675"},   {0.0, "0"},
        {-0.0, "0"},          {1e-20, "0.000000000000000000"},         {49.99, "49.99"},
    };
    for (const Case& c : doubles) {
        SCOPED_TRACE(c.Text);
        const auto converted = Decimal::FromDouble(c.Value);
        ASSERT_TRUE(converted.has_value());
        EXPECT_EQ(converted->ToString(), c.Text);
    }
    // INT64_MIN has no positive counterpart in 64 bits, so its digits cannot be had by simply
    // negating it.
    EXPECT_EQ(Decimal::FromUnits(INT64_MIN, 2)->ToString(), "-92233720368547758.08");
    EXPECT_FALSE(Decimal::FromUnits(1, 19));
}

} // namespace
} // namespace Lobby::Model::Generated
