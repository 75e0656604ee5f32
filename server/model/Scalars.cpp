/*
 * Implements the two scalar values of the model: DateTime, a count of microseconds since 1970 in
 * UTC, and Decimal, an integer with a number of decimal places. Text or parts come in through
 * Parse, FromParts, FromUnits and FromDouble, which answer with nullopt instead of throwing.
 * Calendar fields are not stored but worked out from the count on each call, through Split and
 * Civil. ToString writes a form that Parse reads back.
 */
#include "server/model/Scalars.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Lobby::Model::Generated {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

constexpr std::int64_t MicrosPerSecond = 1000000;
constexpr std::int64_t MicrosPerDay = 86400 * MicrosPerSecond;

// Days since the epoch, rounded towards the past, and the microseconds into that day.
struct DaySplit {
    std::int64_t Days;
    std::int64_t MicrosOfDay;
};

// Division in C++ rounds towards zero, which would put times before 1970 on the wrong day. For -1
// it gives day 0 and rest -1; the correction makes that day -1 and 86399999999, the last
// microsecond of 1969-12-31.
DaySplit Split(std::int64_t micros)
{
    std::int64_t d = micros / MicrosPerDay;
    std::int64_t rest = micros % MicrosPerDay;
    if (rest < 0) {
        rest += MicrosPerDay;
        --d;
    }
    return {d, rest};
}

std::chrono::year_month_day Civil(std::int64_t micros)
{
    return std::chrono::year_month_day{sys_days{days{Split(micros).Days}}};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `count` digits at `pos`.
bool ReadFixed(std::string_view text, std::size_t& pos, std::size_t count, int& out)
{
    if (pos + count > text.size()) return false;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    out = value;
    return true;
}

constexpr bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Of a month 1..12.
constexpr int DaysInMonth(int year, int month)
{
    constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

// Days from 1970-01-01 to a valid date of the proleptic Gregorian calendar, years from 1 on;
// what std::chrono's sys_days gives, without its checks and conversions (dates of replies are
// read by the hundred).
constexpr std::int64_t DaysFromCivil(int year, int month, int day)
{
    // Years start in March, so the leap day is the last day of a year.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400; // y >= 0
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return std::int64_t{era} * 146097 + dayOfEra - 719468;
}
static_assert(DaysFromCivil(1970, 1, 1) == 0);
static_assert(DaysFromCivil(2000, 3, 1) == 11017);
static_assert(DaysFromCivil(1, 1, 1) == -719162);
static_assert(DaysFromCivil(9999, 12, 31) == 2932896);

// Fits 64 bits for n up to 18.
constexpr std::int64_t Pow10(int n)
{
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

} // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int microsecond)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59 || microsecond < 0 || microsecond >= MicrosPerSecond) {
        return std::nullopt;
    }
    // Must follow the range check above, because DaysInMonth uses the month as an index.
    if (day > DaysInMonth(year, month)) return std::nullopt;
    const std::int64_t dayCount = DaysFromCivil(year, month, day);
    const std::int64_t micros = dayCount * MicrosPerDay + (hour * 3600LL + minute * 60LL + second) * MicrosPerSecond +
                                microsecond;
    return DateTime(micros);
}

std::optional<DateTime> DateTime::Parse(std::string_view text)
{
    // The server's own form, "yyyy-MM-ddTHH:mm:ssZ", read at its fixed places: a reply holds
    // hundreds of these.
    if (text.size() == 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' &&
        text[16] == ':' && text[19] == 'Z') {
        // `at` is a copy, so the advance made by ReadFixed is dropped and each field is read from
        // its own fixed place.
        const auto digits = [&text](std::size_t at, std::size_t count, int& out) {
            return ReadFixed(text, at, count, out);
        };
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        if (!digits(0, 4, year) || !digits(5, 2, month) || !digits(8, 2, day) || !digits(11, 2, hour) ||
            !digits(14, 2, minute) || !digits(17, 2, second)) {
            return std::nullopt;
        }
        return FromParts(year, month, day, hour, minute, second, 0);
    }
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, micro = 0;
    if (!ReadFixed(text, pos, 4, year) || pos >= text.size() || text[pos++] != '-' ||
        !ReadFixed(text, pos, 2, month) || pos >= text.size() || text[pos++] != '-' ||
        !ReadFixed(text, pos, 2, day)) {
        return std::nullopt;
    }
    // A date alone means midnight, and a time without a zone is taken as UTC.
    std::int64_t offsetMinutes = 0;
    if (pos < text.size()) {
        const char sep = text[pos++];
        if (sep != 'T' && sep != 't' && sep != ' ') return std::nullopt;
        if (!ReadFixed(text, pos, 2, hour) || pos >= text.size() || text[pos++] != ':' ||
            !ReadFixed(text, pos, 2, minute)) {
            return std::nullopt;
        }
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!ReadFixed(text, pos, 2, second)) return std::nullopt;
            if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
                ++pos;
                std::size_t digits = 0;
                while (pos < text.size() && IsDigit(text[pos])) {
                    // Digits beyond the sixth are cut off, not rounded, and more than nine are
                    // refused below.
                    if (digits < 6) micro = micro * 10 + (text[pos] - '0');
                    ++digits;
                    ++pos;
                }
                if (digits == 0 || digits > 9) return std::nullopt;
                // Brings a short fraction to microseconds: ".5" is read as 5 and becomes 500000.
                for (std::size_t i = digits; i < 6; ++i) micro *= 10;
            }
        }
        if (pos < text.size()) {
            const char zone = text[pos++];
            if (zone == 'Z' || zone == 'z') {
                // UTC
            } else if (zone == '+' || zone == '-') {
                int offH = 0, offM = 0;
                if (!ReadFixed(text, pos, 2, offH)) return std::nullopt;
                // The minutes of an offset may be missing or come without a colon: "+05", "+0530"
                // and "+05:30" are all accepted.
                if (pos < text.size()) {
                    if (text[pos] == ':') ++pos;
                    if (!ReadFixed(text, pos, 2, offM)) return std::nullopt;
                }
                if (offH > 23 || offM > 59) return std::nullopt;
                offsetMinutes = (zone == '+' ? 1 : -1) * (offH * 60LL + offM);
            } else {
                return std::nullopt;
            }
        }
        if (pos != text.size()) return std::nullopt;
    }
    const auto local = FromParts(year, month, day, hour, minute, second, micro);
    if (!local) return std::nullopt;
    // Local time minus its offset is UTC; the result must still be representable.
    const std::int64_t utc = local->_micros - offsetMinutes * 60 * MicrosPerSecond;
    if (utc < MinMicros || utc > MaxMicros) return std::nullopt;
    return DateTime(utc);
}

int DateTime::Year() const { return static_cast<int>(Civil(_micros).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(Civil(_micros).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(Civil(_micros).day())); }
int DateTime::Hour() const { return static_cast<int>(Split(_micros).MicrosOfDay / (3600 * MicrosPerSecond)); }
int DateTime::Minute() const
{
    return static_cast<int>(Split(_micros).MicrosOfDay / (60 * MicrosPerSecond) % 60);
}
int DateTime::Second() const { return static_cast<int>(Split(_micros).MicrosOfDay / MicrosPerSecond % 60); }
int DateTime::Microsecond() const { return static_cast<int>(Split(_micros).MicrosOfDay % MicrosPerSecond); }

std::string DateTime::ToString() const
{
    char buffer[40];
    const int micro = Microsecond();
    // Whole seconds give exactly the 20-character form that Parse reads at fixed places.
    if (micro == 0) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", Year(), Month(), Day(), Hour(),
                      Minute(), Second());
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%06dZ", Year(), Month(), Day(), Hour(),
                      Minute(), Second(), micro);
    }
    return buffer;
}

// Stops at the ends of the range instead of overflowing. The limit is moved by the offset before
// comparing, so the sum is formed only once it is known to fit.
DateTime DateTime::operator+(Duration offset) const
{
    const std::int64_t delta = offset.count();
    if (delta > 0 && _micros > MaxMicros - delta) return MaxValue();
    if (delta < 0 && _micros < MinMicros - delta) return MinValue();
    return DateTime(_micros + delta);
}

// The units are kept as given: 150 with scale 2 stays "1.50" and is not shortened to 1.5.
std::optional<Decimal> Decimal::FromUnits(std::int64_t units, int scale)
{
    if (scale < 0 || scale > MaxScale) return std::nullopt;
    Decimal d;
    d._units = units;
    d._scale = scale;
    return d;
}

std::optional<Decimal> Decimal::Parse(std::string_view text)
{
    constexpr int MaxDigits = 18;
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';

    std::int64_t units = 0;
    int significant = 0;   // digits held in units, leading zeros excluded
    int fraction = 0;      // fraction digits held in units
    int roundDigit = -1;   // first fraction digit that did not fit
    bool anyDigit = false;
    bool inFraction = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (!IsDigit(c)) break;
        anyDigit = true;
        // Once a digit has been dropped, later ones are only checked for being digits.
        if (roundDigit >= 0) continue;
        if (significant == MaxDigits) {
            if (!inFraction) return std::nullopt; // integer part beyond the precision
            roundDigit = c - '0';
            continue;
        }
        units = units * 10 + (c - '0');
        // Leading zeros do not use up the 18 digits: "0.05" has one significant digit but two
        // fraction digits, so it becomes 5 with scale 2.
        if (units != 0) ++significant;
        if (inFraction) ++fraction;
    }
    if (!anyDigit) return std::nullopt;

    long exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool expNegative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) expNegative = text[pos++] == '-';
        const std::size_t start = pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            // The cap keeps a very long exponent from overflowing; its remaining digits are still
            // consumed.
            if (exponent < 100000) exponent = exponent * 10 + (text[pos] - '0');
            ++pos;
        }
        if (pos == start) return std::nullopt;
        if (expNegative) exponent = -exponent;
    }
    if (pos != text.size()) return std::nullopt;

    if (roundDigit >= 5) ++units; // cannot overflow: units holds at most 18 digits
    // "2.5e-3" holds 25 with one fraction digit, so the scale is 1 + 3 = 4. "1.5e3" gives 1 - 3 =
    // -2, and the loop below turns 15 into 1500 with scale 0.
    long scale = fraction - exponent;
    if (scale < 0) {
        // Zero is left alone, so "0e500" is accepted, while "1e20" runs into the overflow check.
        if (units != 0) {
            for (; scale < 0; ++scale) {
                if (units > INT64_MAX / 10) return std::nullopt;
                units *= 10;
            }
        }
        scale = 0;
    }
    while (scale > MaxScale) {
        const std::int64_t last = units % 10;
        units = units / 10 + (last >= 5 ? 1 : 0);
        --scale;
    }
    Decimal d;
    d._units = negative ? -units : units;
    d._scale = static_cast<int>(scale);
    return d;
}

std::optional<Decimal> Decimal::FromDouble(double value)
{
    if (!std::isfinite(value)) return std::nullopt;
    // Prices and scales mostly have at most three decimals: when the double is the one nearest
    // to such a number below 10^12 (at most 15 digits), "%.15g" writes that number's digits
    // with no trailing zero, so the smallest scale that gives the double back is the answer.
    // Zeros go the long way, which keeps what their sign gives.
    if (std::fabs(value) < 1e12 && value != 0) {
        static constexpr double scales[] = {1, 10, 100, 1000};
        // 0.25 fails with scales 0 and 1, then 25 / 100 gives it back exactly, so the result is 25
        // with scale 2. 0.0001 passes none of the four and goes on to the text route.
        for (int scale = 0; scale < 4; ++scale) {
            const double whole = std::nearbyint(value * scales[scale]);
            if (whole / scales[scale] == value) return FromUnits(static_cast<std::int64_t>(whole), scale);
        }
    }
    char buffer[64];
    // The same text as "%.15g", without the locale and format-string machinery of printf.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (written.ec != std::errc()) return std::nullopt;
    // The text may have an exponent, such as "1e+15", which Parse understands. A double too large
    // for 64-bit units ends as nullopt here.
    auto parsed = Parse(std::string_view(buffer, std::size_t(written.ptr - buffer)));
    if (!parsed) return std::nullopt;
    // "%.15g" of a whole number never writes a point, so nothing needs trimming; a
    // fraction keeps only the digits the double stood for.
    return parsed;
}

double Decimal::ToDouble() const
{
    return static_cast<double>(_units) / static_cast<double>(Pow10(_scale));
}

std::string Decimal::ToString() const
{
    const bool negative = _units < 0;
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose magnitude
    // has no signed counterpart.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(_units) : static_cast<std::uint64_t>(_units);
    char digits[32];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, magnitude);
    std::string body(digits, end);
    if (_scale > 0) {
        if (body.size() <= static_cast<std::size_t>(_scale)) {
            // Pads so that a digit stands before the point: 5 with scale 2 becomes "005" and then
            // "0.05".
            body.insert(0, static_cast<std::size_t>(_scale) - body.size() + 1, '0');
        }
        body.insert(body.size() - static_cast<std::size_t>(_scale), 1, '.');
    }
    if (negative) body.insert(0, 1, '-');
    return body;
}

// Brings both to the larger scale first, so 1.5 and 1.50 compare equal although their texts
// differ. The 128-bit integers leave room for that scaling, which could overflow 64 bits.
std::strong_ordering Decimal::operator<=>(const Decimal& other) const
{
    __int128 a = _units;
    __int128 b = other._units;
    for (int s = _scale; s < other._scale; ++s) a *= 10;
    for (int s = other._scale; s < _scale; ++s) b *= 10;
    return a <=> b;
}

} // namespace Lobby::Model::Generated
