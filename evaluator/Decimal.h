#pragma once
// 128-bit decimal number: a 96-bit unsigned coefficient, a sign and a power-of-ten scale 0..28.
// Value = (-1)^sign * coefficient / 10^scale. Arithmetic is exact when the result fits and is
// otherwise rounded to the type's precision (halves to the even neighbour); it fails with
// DecimalOverflowException or DecimalDivideByZeroException, never silently.
//
// Choices of this type:
// - Zero is never negative: every operation that produces zero produces +0, so "-0" never
//   appears in a text form and comparisons need no special case.
// - Results keep their scale the way hand arithmetic does: a sum or difference has the larger
//   scale of its operands ("1.5" + "1.50" = "3.00"), a product the sum of both scales, a
//   quotient the smallest scale at or above (dividend scale - divisor scale) that holds the exact
//   result, or as many digits as fit when it is not exact. Floor, Ceiling, Truncate and Round
//   without digits give scale 0.
// - Text is culture invariant: optional sign, digits, optional "." and digits, optional
//   exponent; "." is the only decimal point and there are no group separators.

#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace evaluator {

// Failures of the decimal type's own operations (not evaluator parse errors).
class DecimalException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class DecimalOverflowException : public DecimalException {
public:
    explicit DecimalOverflowException(const std::string& message) : DecimalException(message) {}
};
class DecimalDivideByZeroException : public DecimalException {
public:
    DecimalDivideByZeroException() : DecimalException("Attempted to divide a decimal by zero.") {}
};
class DecimalFormatException : public DecimalException {
public:
    explicit DecimalFormatException(const std::string& message) : DecimalException(message) {}
};
class DecimalArgumentOutOfRangeException : public DecimalException {
public:
    explicit DecimalArgumentOutOfRangeException(const std::string& message) : DecimalException(message) {}
};

class Decimal {
public:
    static constexpr int MaxScale = 28;

    constexpr Decimal() = default;
    explicit Decimal(std::int32_t value) : Decimal(static_cast<std::int64_t>(value)) {}
    explicit Decimal(std::uint32_t value) : Decimal(static_cast<std::uint64_t>(value)) {}
    explicit Decimal(std::int64_t value);
    explicit Decimal(std::uint64_t value);

    // Coefficient from its three 32-bit words (low first). Throws DecimalArgumentOutOfRangeException
    // when scale is outside 0..28.
    static Decimal FromParts(std::uint32_t lo, std::uint32_t mid, std::uint32_t hi, bool negative, int scale);
    // Nearest decimal with at most 7 (Single) or 15 (Double) significant digits. NaN, infinities
    // and magnitudes beyond the decimal range throw DecimalOverflowException; magnitudes below
    // 10^-28 give zero.
    static Decimal FromSingle(float value);
    static Decimal FromDouble(double value);

    // Culture-invariant text. Parse throws DecimalFormatException for text that is not a number
    // and DecimalOverflowException for a number outside the range; digits beyond the precision are
    // rounded. TryParse answers false in both cases.
    static Decimal Parse(std::string_view text);
    static bool TryParse(std::string_view text, Decimal& result);

    static const Decimal Zero;
    static const Decimal One;
    static const Decimal MinusOne;
    static const Decimal MaxValue;
    static const Decimal MinValue;

    // Conversions toward zero; DecimalOverflowException when the integral part does not fit.
    std::int8_t ToSByte() const;
    std::uint8_t ToByte() const;
    std::int16_t ToInt16() const;
    std::uint16_t ToUInt16() const;
    char16_t ToChar() const;
    std::int32_t ToInt32() const;
    std::uint32_t ToUInt32() const;
    std::int64_t ToInt64() const;
    std::uint64_t ToUInt64() const;
    // Nearest representable binary value.
    float ToSingle() const;
    double ToDouble() const;

    static Decimal Add(const Decimal& a, const Decimal& b);
    static Decimal Subtract(const Decimal& a, const Decimal& b);
    static Decimal Multiply(const Decimal& a, const Decimal& b);
    static Decimal Divide(const Decimal& a, const Decimal& b);
    // a - b * truncate(a / b), exact; the sign of the dividend.
    static Decimal Remainder(const Decimal& a, const Decimal& b);
    static Decimal Negate(const Decimal& a);
    static Decimal Abs(const Decimal& a);

    static Decimal Truncate(const Decimal& a);
    static Decimal Floor(const Decimal& a);
    static Decimal Ceiling(const Decimal& a);
    // Halves to the even neighbour. digits outside 0..28 throw DecimalArgumentOutOfRangeException.
    static Decimal Round(const Decimal& a, int digits = 0);

    static int Compare(const Decimal& a, const Decimal& b);

    Decimal operator-() const { return Negate(*this); }
    friend Decimal operator+(const Decimal& a, const Decimal& b) { return Add(a, b); }
    friend Decimal operator-(const Decimal& a, const Decimal& b) { return Subtract(a, b); }
    friend Decimal operator*(const Decimal& a, const Decimal& b) { return Multiply(a, b); }
    friend Decimal operator/(const Decimal& a, const Decimal& b) { return Divide(a, b); }
    friend Decimal operator%(const Decimal& a, const Decimal& b) { return Remainder(a, b); }
    // Comparison by value: 1.0 == 1.00.
    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return Compare(a, b) <=> 0; }

    // Every digit of the coefficient with the point placed by the scale: "1.00", "-0.5", "0".
    std::string ToString() const;

    int Scale() const { return _scale; }
    bool IsNegative() const { return _negative; }
    bool IsZero() const { return (_lo | _mid | _hi) == 0; }
    std::uint32_t Low() const { return _lo; }
    std::uint32_t Mid() const { return _mid; }
    std::uint32_t High() const { return _hi; }
    // True when both hold the same coefficient, sign and scale (1.0 and 1.00 are equal by value
    // but not identical).
    bool IdenticalTo(const Decimal& other) const
    {
        return _lo == other._lo && _mid == other._mid && _hi == other._hi && _scale == other._scale
            && _negative == other._negative;
    }

private:
    friend struct DecimalAccess;
    std::uint32_t _lo = 0;
    std::uint32_t _mid = 0;
    std::uint32_t _hi = 0;
    std::uint8_t _scale = 0;
    bool _negative = false;
};

} // namespace evaluator
