#pragma once
// The schema's non-JSON scalars as the model holds them: a UTC date-time with microsecond
// resolution and a scaled decimal (prices, time-zone offsets) that keeps its written scale.

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Lobby::Model::Generated {

// A point in time in UTC, from 0001-01-01T00:00:00 to 9999-12-31T23:59:59.999999.
// Replies carry ISO 8601 texts; a text with an offset is converted to UTC and one without
// an offset is taken as UTC already (the server writes UTC).
class DateTime {
public:
    using Duration = std::chrono::microseconds;

    // The earliest representable time, like an unset date of the server's records.
    constexpr DateTime() = default;

    static constexpr DateTime MinValue() { return DateTime(MinMicros); }
    static constexpr DateTime MaxValue() { return DateTime(MaxMicros); }

    // Microseconds since 1970-01-01T00:00:00Z, clamped into the representable range.
    static constexpr DateTime FromUnixMicroseconds(std::int64_t micros)
    {
        return DateTime(micros < MinMicros ? MinMicros : (micros > MaxMicros ? MaxMicros : micros));
    }
    static constexpr DateTime FromUnixSeconds(std::int64_t seconds)
    {
        constexpr std::int64_t limit = MaxMicros / 1000000 + 1;
        if (seconds > limit) return MaxValue();
        if (seconds < -limit) return MinValue();
        return FromUnixMicroseconds(seconds * 1000000);
    }

    // A calendar date and time of day in UTC; none when a field is out of range.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int microsecond = 0);

    // ISO 8601: "yyyy-MM-dd", optionally followed by "T" (or a blank) and "HH:mm", ":ss",
    // a fraction of up to nine digits (kept to the microsecond) and "Z" or an offset
    // "+HH:mm", "+HHmm" or "+HH". None for anything else or a time out of range.
    static std::optional<DateTime> Parse(std::string_view text);

    constexpr std::int64_t UnixMicroseconds() const { return _micros; }
    // Whole seconds since the Unix epoch, rounded towards the past.
    constexpr std::int64_t UnixSeconds() const
    {
        return _micros >= 0 ? _micros / 1000000 : -((-_micros + 999999) / 1000000);
    }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Microsecond() const;

    // "yyyy-MM-ddTHH:mm:ssZ", with ".ffffff" before the "Z" when the time has a fraction;
    // Parse reads it back to the same value.
    std::string ToString() const;

    // Saturates at MinValue and MaxValue.
    DateTime operator+(Duration offset) const;
    DateTime operator-(Duration offset) const { return *this + (-offset); }
    Duration operator-(DateTime other) const { return Duration(_micros - other._micros); }

    constexpr auto operator<=>(const DateTime&) const = default;

private:
    // 0001-01-01T00:00:00Z and 9999-12-31T23:59:59.999999Z in microseconds since the epoch.
    static constexpr std::int64_t MinMicros = -62135596800LL * 1000000;
    static constexpr std::int64_t MaxMicros = 253402300799LL * 1000000 + 999999;

    constexpr explicit DateTime(std::int64_t micros) : _micros(micros) {}

    std::int64_t _micros = MinMicros;
};

// A decimal number: Units() / 10^Scale(), with up to 18 significant digits and a scale of
// 0 to 18. The scale is kept as written ("4.90" stays "4.90"); comparison is by value.
class Decimal {
public:
    static constexpr int MaxScale = 18;

    constexpr Decimal() = default;
    constexpr explicit Decimal(std::int64_t integer) : _units(integer) {}

    // units / 10^scale; none when scale is outside 0..MaxScale.
    static std::optional<Decimal> FromUnits(std::int64_t units, int scale);

    // Invariant number text: optional sign, digits with an optional "." and fraction,
    // optional exponent ("1.5e-3"). Fraction digits beyond the precision are rounded half
    // away from zero; none for malformed text or a value too large to hold.
    static std::optional<Decimal> Parse(std::string_view text);

    // The double rounded to 15 significant digits, as a binary number carries no more;
    // so 4.99 gives exactly 4.99. None for infinities, NaN and values too large.
    static std::optional<Decimal> FromDouble(double value);

    constexpr std::int64_t Units() const { return _units; }
    constexpr int Scale() const { return _scale; }

    double ToDouble() const;
    // Invariant text with "." and exactly Scale() fraction digits ("-0.50", "12").
    std::string ToString() const;

    bool operator==(const Decimal& other) const { return (*this <=> other) == 0; }
    std::strong_ordering operator<=>(const Decimal& other) const;

private:
    std::int64_t _units = 0;
    int _scale = 0;
};

} // namespace Lobby::Model::Generated
