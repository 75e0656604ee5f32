/*
 * Gives values their text and type names, compares them exactly, and converts calendar fields to
 * DateTime ticks and back. Ticks count from midnight of 0001-01-01, ten million to the second;
 * FromParts checks the fields and goes through DaysFromCivil, and DateTime::ToString splits off
 * the time of day and goes back through CivilFromDays. Value::Text chooses the format by the
 * stored alternative, and Value::ToString is the same text in UTF-8.
 */
#include "evaluator/Value.h"

#include <bit>
#include <cstdio>
#include <stdexcept>

#include "evaluator/Exceptions.h"
#include "evaluator/FloatText.h"
#include "evaluator/Utf.h"

namespace evaluator {

std::string_view KindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::None: return "None";
    case ValueKind::Boolean: return "Boolean";
    case ValueKind::Char: return "Char";
    case ValueKind::SByte: return "SByte";
    case ValueKind::Byte: return "Byte";
    case ValueKind::Int16: return "Int16";
    case ValueKind::UInt16: return "UInt16";
    case ValueKind::Int32: return "Int32";
    case ValueKind::UInt32: return "UInt32";
    case ValueKind::Int64: return "Int64";
    case ValueKind::UInt64: return "UInt64";
    case ValueKind::Single: return "Single";
    case ValueKind::Double: return "Double";
    case ValueKind::Decimal: return "Decimal";
    case ValueKind::String: return "String";
    case ValueKind::DateTime: return "DateTime";
    case ValueKind::Variable: return "Variable";
    case ValueKind::Other: return "Object";
    }
    // Reached only by a number that is no enumerator. With no default label above, a compiler can
    // warn about a kind left without a name.
    return "Object";
}

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;

// Days since 0001-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(int y, int m, int d)
{
    // Years are counted from 1 March, so January and February belong to the year before and a leap
    // day is the last day of its year.
    y -= m <= 2;
    // An era is 400 years or 146097 days. Taking 399 off a negative year makes the division round
    // down, which keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 31 for
    // April, 61 for May. 0001-01-01 is month 10 of year 0, so doy is 306, and the return below
    // gives 306 - 719468 + 719162 = 0.
    const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719162 days lie between 0001-01-01 and 1970-01-01; the formula counts from 0000-03-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + 719162;
}

void CivilFromDays(std::int64_t days, int& y, int& m, int& d)
{
    // Undoes the shift of DaysFromCivil, so both must use the same two constants: day 0 becomes
    // 306 again.
    std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The divisions take out the leap days before dividing by 365. Day 1460, the leap day that
    // closes the fourth year, gives 1459 / 365 = 3; without them it would open year 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula: doy 306 gives 1532 / 153 = 10, which is January, and the day
    // comes out as 306 - 306 + 1 = 1.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

} // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second)
{
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes monthDays, so the order of these conditions matters.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1
        || day > monthDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0) || hour < 0 || hour > 23 || minute < 0
        || minute > 59 || second < 0 || second > 59)
        throw std::out_of_range("Date-time fields outside the calendar.");
    std::int64_t days = DaysFromCivil(year, month, day);
    // The LL factors keep the arithmetic in 64 bits. 0001-01-02 00:00:01 gives 864,000,000,000 +
    // 10,000,000 ticks.
    return DateTime{days * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond};
}

std::string DateTime::ToString() const
{
    std::int64_t days = Ticks / kTicksPerDay;
    std::int64_t rest = Ticks % kTicksPerDay;
    // Division truncates toward zero, so ticks before the epoch leave a negative rest; borrowing a
    // day makes it a time of day again. -1 tick prints as 12/31/0000 23:59:59.
    if (rest < 0) {
        rest += kTicksPerDay;
        --days;
    }
    int y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    // Fractions of a second are dropped, so different ticks can print alike.
    std::int64_t seconds = rest / kTicksPerSecond;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", m, d, y, static_cast<int>(seconds / 3600),
        static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return buffer;
}

std::string Value::TypeName() const
{
    switch (Kind()) {
    case ValueKind::None:
        // A missing value has no type to name, so this throws although KindName answers "None".
        throw NoneValueException();
    case ValueKind::Other:
        return Foreign() ? Foreign()->TypeName() : "System.Object";
    case ValueKind::Variable:
        return "MPVariableInstance";
    default:
        return std::string(TypeNamePrefix) + std::string(KindName(Kind()));
    }
}

namespace {

template <class T>
std::u16string Digits(T v)
{
    // The 8-bit kinds are promoted to int here and so print as numbers, not characters. The result
    // is ASCII, which lets it be widened char by char.
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

} // namespace

std::u16string Value::Text() const
{
    // An empty value and a variable give an empty text; a variable's content is not followed.
    struct Visitor {
        std::u16string operator()(std::monostate) const { return {}; }
        std::u16string operator()(bool b) const { return b ? u"True" : u"False"; }
        std::u16string operator()(char16_t c) const { return std::u16string(1, c); }
        std::u16string operator()(float f) const { return FromUtf8(FormatSingle(f)); }
        std::u16string operator()(double d) const { return FromUtf8(FormatDouble(d)); }
        std::u16string operator()(const Decimal& d) const { return FromUtf8(d.ToString()); }
        std::u16string operator()(const StringPtr& s) const { return *s; }
        std::u16string operator()(const DateTime& t) const { return FromUtf8(t.ToString()); }
        std::u16string operator()(const VariablePtr&) const { return {}; }
        std::u16string operator()(const ForeignPtr& f) const { return f ? f->Text() : std::u16string(); }
        std::u16string operator()(std::int8_t v) const { return Digits(v); }
        std::u16string operator()(std::uint8_t v) const { return Digits(v); }
        std::u16string operator()(std::int16_t v) const { return Digits(v); }
        std::u16string operator()(std::uint16_t v) const { return Digits(v); }
        std::u16string operator()(std::int32_t v) const { return Digits(v); }
        std::u16string operator()(std::uint32_t v) const { return Digits(v); }
        std::u16string operator()(std::int64_t v) const { return Digits(v); }
        std::u16string operator()(std::uint64_t v) const { return Digits(v); }
    };
    return std::visit(Visitor{}, _content);
}

std::string Value::ToString() const
{
    return ToUtf8(Text());
}

bool Value::IdenticalTo(const Value& other) const
{
    // No promotion takes place: an Int32 1 and an Int64 1 are not identical.
    if (Kind() != other.Kind())
        return false;
    switch (Kind()) {
    case ValueKind::Single:
        // Comparing bits tells 0.0 from -0.0 and makes a NaN identical to one with the same bits,
        // both unlike ==.
        return std::bit_cast<std::uint32_t>(Get<float>()) == std::bit_cast<std::uint32_t>(other.Get<float>());
    case ValueKind::Double:
        return std::bit_cast<std::uint64_t>(Get<double>()) == std::bit_cast<std::uint64_t>(other.Get<double>());
    case ValueKind::Decimal:
        return Get<Decimal>().IdenticalTo(other.Get<Decimal>());
    case ValueKind::String:
        // Compares characters, so equal texts stored separately are identical.
        return StringContent() == other.StringContent();
    default:
        return _content == other._content;
    }
}

} // namespace evaluator

