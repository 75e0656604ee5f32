#pragma once
// Numeric conversions with the evaluator's exact rules, written so that no conversion is
// undefined in C++ (out-of-range floating to integer, double beyond float's range).

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "evaluator/Decimal.h"
#include "evaluator/Value.h"

namespace evaluator {

// An integer operand (Char or any integer kind) with its sign.
struct IntegerOperand {
    bool isSigned = true;
    std::int64_t s = 0; // when isSigned
    std::uint64_t u = 0; // otherwise

    // Two's-complement bit pattern, sign-extended: static_cast of it keeps the low bits.
    std::uint64_t Bits() const { return isSigned ? static_cast<std::uint64_t>(s) : u; }
    double ToDouble() const { return isSigned ? static_cast<double>(s) : static_cast<double>(u); }
    // Unsigned 64-bit values go through the nearest Double first.
    float ToSingle() const
    {
        return isSigned ? static_cast<float>(s) : static_cast<float>(static_cast<double>(u));
    }
    Decimal ToDecimal() const { return isSigned ? Decimal(s) : Decimal(u); }
};

// True for Char and the eight integer kinds.
inline bool AsInteger(const Value& v, IntegerOperand& out)
{
    switch (v.Kind()) {
    case ValueKind::Char: out = {false, 0, v.Get<char16_t>()}; return true;
    case ValueKind::SByte: out = {true, v.Get<std::int8_t>(), 0}; return true;
    case ValueKind::Byte: out = {false, 0, v.Get<std::uint8_t>()}; return true;
    case ValueKind::Int16: out = {true, v.Get<std::int16_t>(), 0}; return true;
    case ValueKind::UInt16: out = {false, 0, v.Get<std::uint16_t>()}; return true;
    case ValueKind::Int32: out = {true, v.Get<std::int32_t>(), 0}; return true;
    case ValueKind::UInt32: out = {false, 0, v.Get<std::uint32_t>()}; return true;
    case ValueKind::Int64: out = {true, v.Get<std::int64_t>(), 0}; return true;
    case ValueKind::UInt64: out = {false, 0, v.Get<std::uint64_t>()}; return true;
    default: return false;
    }
}

// Truncation toward zero, saturating at the target's limits; NaN gives 0.
inline std::int32_t SaturateToInt32(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 2147483648.0)
        return INT32_MAX;
    if (x <= -2147483649.0)
        return INT32_MIN;
    return static_cast<std::int32_t>(x);
}

inline std::uint32_t SaturateToUInt32(double x)
{
    if (std::isnan(x) || x <= -1.0)
        return 0;
    if (x >= 4294967296.0)
        return UINT32_MAX;
    return static_cast<std::uint32_t>(x);
}

inline std::int64_t SaturateToInt64(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 9223372036854775808.0)
        return INT64_MAX;
    if (x < -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<std::int64_t>(x);
}

inline std::uint64_t SaturateToUInt64(double x)
{
    if (std::isnan(x) || x <= -1.0)
        return 0;
    if (x >= 18446744073709551616.0)
        return UINT64_MAX;
    return static_cast<std::uint64_t>(x);
}

// Double to the nearest Single, infinities beyond the largest Single as IEEE 754 rounds.
inline float DoubleToSingle(double x)
{
    if (std::isnan(x) || std::isinf(x))
        return static_cast<float>(x);
    double m = std::fabs(x);
    if (m > static_cast<double>(FLT_MAX)) {
        // Halfway between the largest Single and 2^128 rounds to even, which is 2^128: infinity.
        constexpr double limit = static_cast<double>(FLT_MAX) + 0x1p103;
        float r = m >= limit ? std::numeric_limits<float>::infinity() : FLT_MAX;
        return x < 0 ? -r : r;
    }
    return static_cast<float>(x);
}

// Integer arithmetic in two's complement at the kind's width (Int32, UInt32, Int64, UInt64),
// never failing: overflow wraps, a zero divisor gives 0 for the quotient and the dividend for the
// remainder, and the smallest signed value divided by -1 gives itself (remainder 0).
template <class T>
T WrappingAdd(T a, T b)
{
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
}

template <class T>
T WrappingSubtract(T a, T b)
{
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
}

template <class T>
T WrappingMultiply(T a, T b)
{
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(static_cast<U>(a) * static_cast<U>(b)));
}

template <class T>
T WrappingNegate(T a)
{
    return WrappingSubtract(T{0}, a);
}

template <class T>
T WrappingDivide(T a, T b)
{
    if (b == 0)
        return 0;
    if constexpr (std::is_signed_v<T>) {
        if (b == -1)
            return WrappingNegate(a);
    }
    return a / b;
}

template <class T>
T WrappingRemainder(T a, T b)
{
    if (b == 0)
        return a;
    if constexpr (std::is_signed_v<T>) {
        if (b == -1)
            return 0;
    }
    return a % b;
}

} // namespace evaluator
