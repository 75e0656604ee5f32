/*
 * Implements a decimal number as a 96-bit coefficient, a sign and a scale of 0 to 28, worth
 * coefficient / 10^scale. Addition, multiplication and remainder widen the coefficients to 256
 * bits, compute exactly, and pass the result to DecimalAccess::Build, which rounds half to even or
 * throws on overflow. Division produces its quotient digit by digit and does its own rounding.
 * Text goes through ParseText, binary floating point through its shortened scientific digits. Zero
 * results lose their sign, while trailing zeros in the scale are generally kept, so 1.20 + 0.30
 * gives 1.50.
 */
#include "evaluator/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "evaluator/FloatText.h"

namespace evaluator {

namespace {

using u128 = unsigned __int128;

// Unsigned 256-bit integer, enough for two aligned 96-bit coefficients (2^96 * 10^56 < 2^283 is
// never needed: aligned operands stay below 2^96 * 10^28 < 2^190 and products below 2^192).
struct U256 {
    std::array<std::uint64_t, 4> w{}; // little-endian words

    static U256 From(u128 v)
    {
        U256 r;
        r.w[0] = static_cast<std::uint64_t>(v);
        r.w[1] = static_cast<std::uint64_t>(v >> 64);
        return r;
    }
    bool IsZero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
    // Fits the 96-bit coefficient.
    bool Fits96() const { return w[3] == 0 && w[2] == 0 && (w[1] >> 32) == 0; }
    // Ignores the two upper words, so the callers test Fits96 first.
    u128 Low128() const { return (static_cast<u128>(w[1]) << 64) | w[0]; }

    // The carry out of the top word is dropped, so the product must stay below 2^256. A word times
    // m plus the carry always fits 128 bits.
    void MulSmall(std::uint64_t m)
    {
        u128 carry = 0;
        for (auto& x : w) {
            u128 t = static_cast<u128>(x) * m + carry;
            x = static_cast<std::uint64_t>(t);
            carry = t >> 64;
        }
    }
    // Divides in place and answers the remainder.
    std::uint64_t DivSmall(std::uint64_t d)
    {
        u128 rem = 0;
        for (int i = 3; i >= 0; --i) {
            // The remainder is below d, so the shifted value fits 128 bits and its quotient fits
            // one word. d must not be zero.
            u128 cur = (rem << 64) | w[static_cast<std::size_t>(i)];
            w[static_cast<std::size_t>(i)] = static_cast<std::uint64_t>(cur / d);
            rem = cur % d;
        }
        return static_cast<std::uint64_t>(rem);
    }
    void Add(const U256& o)
    {
        u128 carry = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            u128 t = static_cast<u128>(w[i]) + o.w[i] + carry;
            w[i] = static_cast<std::uint64_t>(t);
            carry = t >> 64;
        }
    }
    void AddSmall(std::uint64_t v) { Add(From(v)); }
    // Requires *this >= o.
    void Sub(const U256& o)
    {
        std::uint64_t borrow = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            std::uint64_t a = w[i];
            std::uint64_t b = o.w[i];
            std::uint64_t d = a - b - borrow;
            // Equal words also borrow when a borrow comes in: 5 - 5 - 1 wraps to 2^64 - 1 and must
            // take one from the next word.
            borrow = (a < b || (a == b && borrow)) ? 1 : 0;
            w[i] = d;
        }
    }
    static int Cmp(const U256& a, const U256& b)
    {
        for (int i = 3; i >= 0; --i) {
            auto x = a.w[static_cast<std::size_t>(i)];
            auto y = b.w[static_cast<std::size_t>(i)];
            if (x != y)
                return x < y ? -1 : 1;
        }
        return 0;
    }
    void Shl1()
    {
        // Runs from the top word down so that each lower word still has its old top bit when that
        // bit is carried up.
        for (int i = 3; i > 0; --i)
            w[static_cast<std::size_t>(i)] = (w[static_cast<std::size_t>(i)] << 1) | (w[static_cast<std::size_t>(i - 1)] >> 63);
        w[0] <<= 1;
    }
    int BitLength() const
    {
        for (int i = 3; i >= 0; --i)
            if (w[static_cast<std::size_t>(i)] != 0)
                return i * 64 + 64 - __builtin_clzll(w[static_cast<std::size_t>(i)]);
        return 0;
    }
    bool Bit(int i) const { return (w[static_cast<std::size_t>(i / 64)] >> (i % 64)) & 1; }

    // Long division by shifting; fast enough for the few divisions an evaluation makes.
    static void DivMod(const U256& n, const U256& d, U256& q, U256& r)
    {
        // Both results are cleared before n and d are read, so they must not be the same objects
        // as the inputs. d must be non-zero.
        q = U256{};
        r = U256{};
        // Brings down one bit of n at a time. r is below d before each step, so a single
        // subtraction is enough. For 13 / 5 the remainder runs 1, 3, 6 - 5 = 1, 3, leaving q = 2
        // and r = 3.
        for (int i = n.BitLength() - 1; i >= 0; --i) {
            r.Shl1();
            r.w[0] |= n.Bit(i) ? 1u : 0u;
            if (Cmp(r, d) >= 0) {
                r.Sub(d);
                q.w[static_cast<std::size_t>(i / 64)] |= std::uint64_t{1} << (i % 64);
            }
        }
    }
};

// Powers 10^0 to 10^19, the last being the largest that fits 64 bits.
constexpr std::uint64_t kPow10Small[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull,
    10000000ull, 100000000ull, 1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull,
    10000000000000ull, 100000000000000ull, 1000000000000000ull, 10000000000000000ull,
    100000000000000000ull, 1000000000000000000ull, 10000000000000000000ull};

// Works in steps of at most 19 digits, so n = 28 multiplies by 10^19 and then by 10^9. Zero or
// negative n leaves v unchanged.
void MulPow10(U256& v, int n)
{
    while (n > 0) {
        int step = std::min(n, 19);
        v.MulSmall(kPow10Small[step]);
        n -= step;
    }
}

// n must not exceed 77, the largest power of ten below 2^256.
U256 Pow10(int n)
{
    U256 r = U256::From(1);
    MulPow10(r, n);
    return r;
}

[[maybe_unused]] constexpr u128 kCoefficientLimit = static_cast<u128>(1) << 96;

const char* const kOverflowMessage = "Decimal overflow: the value is outside the decimal range.";

} // namespace

// Friend of Decimal: builds values from wide intermediates.
struct DecimalAccess {
    // Stores without checking: the caller guarantees a coefficient below 2^96 and a scale of 0 to
    // 28.
    static Decimal Make(u128 coefficient, int scale, bool negative)
    {
        Decimal d;
        d._lo = static_cast<std::uint32_t>(coefficient);
        d._mid = static_cast<std::uint32_t>(coefficient >> 32);
        d._hi = static_cast<std::uint32_t>(coefficient >> 64);
        d._scale = static_cast<std::uint8_t>(scale);
        // Zero never gets a sign here, whatever the caller passes.
        d._negative = negative && coefficient != 0;
        return d;
    }
    static u128 Coefficient(const Decimal& d)
    {
        return (static_cast<u128>(d._hi) << 64) | (static_cast<u128>(d._mid) << 32) | d._lo;
    }

    // Rounds coefficient / 10^scale to at most 28 fraction digits and a 96-bit coefficient,
    // halves to even. Throws when even scale 0 cannot hold the value.
    static Decimal Build(const U256& coefficient, int scale, bool negative)
    {
        // An exact fit is kept as it stands, trailing zeros included.
        if (coefficient.Fits96() && scale <= Decimal::MaxScale)
            return Make(coefficient.Low128(), scale, negative);
        // drop counts the digits to remove. The probe is a truncated copy used only to find the
        // smallest count that could fit; the rounding below starts again from the full
        // coefficient, so nothing is rounded twice.
        int drop = std::max(scale - Decimal::MaxScale, 0);
        U256 probe = coefficient;
        if (drop > 0) {
            U256 q, r;
            U256::DivMod(coefficient, Pow10(drop), q, r);
            probe = q;
        }
        while (!probe.Fits96()) {
            probe.DivSmall(10);
            ++drop;
        }
        for (;;) {
            // Dropping more digits than the scale holds would remove integral digits, which means
            // overflow.
            if (drop > scale)
                throw DecimalOverflowException(kOverflowMessage);
            U256 divisor = Pow10(drop);
            U256 q, r;
            U256::DivMod(coefficient, divisor, q, r);
            // Comparing twice the remainder with the divisor finds the half without a fraction.
            // Dropping one digit from 25 gives q = 2 and a tie, and 2 is even, so it stays; 35
            // gives q = 3 and becomes 4.
            U256 twice = r;
            twice.Shl1();
            int c = U256::Cmp(twice, divisor);
            if (c > 0 || (c == 0 && (q.w[0] & 1)))
                q.AddSmall(1);
            if (q.Fits96())
                return Make(q.Low128(), scale - drop, negative);
            ++drop; // rounding carried into a 97th bit: one digit more must go
        }
    }

    // Both coefficients brought to the same (larger) scale.
    static int Align(const Decimal& a, const Decimal& b, U256& ca, U256& cb)
    {
        // 1.5 and 0.25 become 150 and 25 at scale 2. Scaling up is exact, so no digit is lost
        // before the operation.
        int scale = std::max(a._scale, b._scale);
        ca = U256::From(Coefficient(a));
        cb = U256::From(Coefficient(b));
        MulPow10(ca, scale - a._scale);
        MulPow10(cb, scale - b._scale);
        return scale;
    }

    // Serves both addition and subtraction, the latter by flipping the sign of b. For 1.5 - 2.25
    // the aligned values are 150 and 225 with opposite signs, so 75 is left with the sign of the
    // larger: -0.75.
    static Decimal AddSigned(const Decimal& a, const Decimal& b, bool negateB)
    {
        U256 ca, cb;
        int scale = Align(a, b, ca, cb);
        bool na = a._negative;
        bool nb = b._negative != negateB;
        if (na == nb) {
            ca.Add(cb);
            return Build(ca, scale, na);
        }
        // Sub needs the larger magnitude on the left. Equal magnitudes give zero, whose sign Make
        // removes.
        int c = U256::Cmp(ca, cb);
        if (c >= 0) {
            ca.Sub(cb);
            return Build(ca, scale, na);
        }
        cb.Sub(ca);
        return Build(cb, scale, nb);
    }

    // Integral part (toward zero) and whether a non-zero fraction was dropped.
    static u128 IntegralPart(const Decimal& a, bool& hadFraction)
    {
        u128 c = Coefficient(a);
        if (a._scale == 0) {
            hadFraction = false;
            return c;
        }
        // At most 10^28, which fits 128 bits easily.
        u128 p = 1;
        for (int i = 0; i < a._scale; ++i)
            p *= 10;
        hadFraction = c % p != 0;
        return c / p;
    }

    static std::int64_t ToSigned(const Decimal& a, std::int64_t min, std::int64_t max, const char* kind)
    {
        bool frac = false;
        u128 i = IntegralPart(a, frac);
        // The negative limit is built from min + 1 because negating INT64_MIN itself would
        // overflow. For SByte it is 127 + 1 = 128, so -128.9 is cut to -128 and fits, while -129
        // does not.
        bool fits = a._negative ? i <= static_cast<u128>(-(min + 1)) + 1 : i <= static_cast<u128>(max);
        if (!fits)
            throw DecimalOverflowException(std::string("Decimal overflow: the value does not fit ") + kind + ".");
        // Subtracting one before the negation and one after reaches INT64_MIN without leaving the
        // signed range. Zero is handled apart because i - 1 would wrap.
        if (a._negative)
            return i == 0 ? 0 : -static_cast<std::int64_t>(i - 1) - 1;
        return static_cast<std::int64_t>(i);
    }

    static std::uint64_t ToUnsigned(const Decimal& a, std::uint64_t max, const char* kind)
    {
        bool frac = false;
        u128 i = IntegralPart(a, frac);
        // The sign counts only if something integral is left: -0.5 becomes 0, but -1 is refused.
        if ((a._negative && i != 0) || i > max)
            throw DecimalOverflowException(std::string("Decimal overflow: the value does not fit ") + kind + ".");
        return static_cast<std::uint64_t>(i);
    }

    // Nearest decimal with at most `significant` digits and at most 28 fraction digits. The
    // caller has checked that |value| is finite and below 2^96.
    static Decimal FromBinary(double value, int significant)
    {
        bool negative = value < 0;
        double magnitude = std::fabs(value);
        if (magnitude == 0)
            return Decimal{};
        char buffer[64];
        // The precision counts digits after the point, hence one less than the digits wanted.
        auto res = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, significant - 1);
        int exponent = DecimalExponent(buffer, res.ptr);
        // Fewer digits fit when the last one would fall below 10^-28.
        if (exponent - (significant - 1) < -Decimal::MaxScale) {
            // Number of digits down to the 28th fraction place. An exponent of -20 leaves 9, the
            // last of them at 10^-28. At 0 the value lies below 10^-28 and becomes either one unit
            // there or zero.
            int fitting = exponent + Decimal::MaxScale + 1;
            if (fitting <= 0)
                return fitting == 0 && magnitude >= 5e-29 ? Make(1, Decimal::MaxScale, negative) : Decimal{};
            // Formats the original magnitude again, since cutting the digits already rounded would
            // round twice. Rounding up can raise the exponent, so it is read anew.
            res = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, fitting - 1);
            exponent = DecimalExponent(buffer, res.ptr);
        }
        u128 digits = 0;
        int count = 0;
        for (const char* p = buffer; p != res.ptr && *p != 'e'; ++p) {
            if (*p >= '0' && *p <= '9') {
                digits = digits * 10 + static_cast<unsigned>(*p - '0');
                ++count;
            }
        }
        // The value is digits * 10^power. For 0.1 with 15 digits: 100000000000000, exponent -1,
        // power -15; stripping the zeros below leaves 1 at scale 1.
        int power = exponent - (count - 1);
        if (power >= 0) {
            U256 c = U256::From(digits);
            MulPow10(c, power);
            if (!c.Fits96())
                throw DecimalOverflowException(kOverflowMessage);
            return Make(c.Low128(), 0, negative);
        }
        // A binary fraction carries no meaningful trailing zeros.
        int scale = -power;
        while (scale > 0 && digits % 10 == 0) {
            digits /= 10;
            --scale;
        }
        return Make(digits, scale, negative);
    }

    // Reads the number after 'e'. The plus sign is skipped by hand because std::from_chars does
    // not accept one.
    static int DecimalExponent(const char* begin, const char* end)
    {
        const char* e = std::find(begin, end, 'e');
        int exponent = 0;
        if (e != end) {
            const char* p = e + 1;
            if (p != end && *p == '+')
                ++p;
            std::from_chars(p, end, exponent);
        }
        return exponent;
    }
};

const Decimal Decimal::Zero{};
const Decimal Decimal::One{std::int32_t{1}};
const Decimal Decimal::MinusOne{std::int32_t{-1}};
// The largest coefficient, 2^96 - 1, at scale 0: 79228162514264337593543950335, and its negative
// below.
const Decimal Decimal::MaxValue = Decimal::FromParts(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, false, 0);
const Decimal Decimal::MinValue = Decimal::FromParts(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, true, 0);

Decimal::Decimal(std::int64_t value)
{
    // Negating in unsigned arithmetic also works for INT64_MIN, whose magnitude 2^63 has no signed
    // 64-bit form.
    std::uint64_t magnitude = value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    _lo = static_cast<std::uint32_t>(magnitude);
    _mid = static_cast<std::uint32_t>(magnitude >> 32);
    _negative = value < 0;
}

Decimal::Decimal(std::uint64_t value)
{
    _lo = static_cast<std::uint32_t>(value);
    _mid = static_cast<std::uint32_t>(value >> 32);
}

Decimal Decimal::FromParts(std::uint32_t lo, std::uint32_t mid, std::uint32_t hi, bool negative, int scale)
{
    // Checked here because Make narrows the scale to one byte without looking at it.
    if (scale < 0 || scale > MaxScale)
        throw DecimalArgumentOutOfRangeException("Decimal scale must be between 0 and 28.");
    u128 c = (static_cast<u128>(hi) << 64) | (static_cast<u128>(mid) << 32) | lo;
    return DecimalAccess::Make(c, scale, negative);
}

Decimal Decimal::FromDouble(double value)
{
    // The limit is exactly 2^96, one above the largest coefficient. NaN and the infinities are
    // refused by the first test.
    if (!std::isfinite(value) || std::fabs(value) >= 79228162514264337593543950336.0)
        throw DecimalOverflowException(kOverflowMessage);
    // Fifteen digits are what a double reliably carries, so 0.1 becomes 0.1 and not its long
    // binary expansion.
    return DecimalAccess::FromBinary(value, 15);
}

Decimal Decimal::FromSingle(float value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 79228162514264337593543950336.0f)
        throw DecimalOverflowException(kOverflowMessage);
    // Widening a float to double is exact; seven digits then hide the binary noise of the smaller
    // type.
    return DecimalAccess::FromBinary(static_cast<double>(value), 7);
}

namespace {

enum class ParseStatus { Ok, Format, Overflow };

// Accepts an optional sign, digits with at most one point, and an optional exponent; spaces and
// group separators are format errors. ".5" and "5." both pass. The result is written only when the
// status is Ok.
ParseStatus ParseText(std::string_view text, Decimal& result)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Significant digits are gathered up to 40 (well past the 29 a coefficient can hold); the
    // rest only moves the point, except that a non-zero one past the cut breaks a rounding tie.
    U256 coefficient;
    int kept = 0;
    long long pointShift = 0; // digits after the point that were kept, minus integral digits dropped
    bool sticky = false;
    bool anyDigit = false;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '.') {
            if (seenPoint)
                return ParseStatus::Format;
            seenPoint = true;
            continue;
        }
        if (ch < '0' || ch > '9')
            break;
        anyDigit = true;
        int digit = ch - '0';
        if (kept < 40) {
            // Leading zeros do not use up the 40 digits, but those after the point still move it:
            // "0.05" gives coefficient 5 and pointShift 2.
            if (kept > 0 || digit != 0) {
                coefficient.MulSmall(10);
                coefficient.AddSmall(static_cast<std::uint64_t>(digit));
                ++kept;
            }
            if (seenPoint)
                ++pointShift;
        } else {
            // Past the cut an integral digit still multiplies the value by ten, so it lowers
            // pointShift, whereas a fraction digit leaves it alone.
            if (digit != 0)
                sticky = true;
            if (!seenPoint)
                --pointShift;
        }
    }
    if (!anyDigit)
        return ParseStatus::Format;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        if (i >= text.size())
            return ParseStatus::Format;
        // The cap keeps a long run of exponent digits from overflowing the integer.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            exponent = std::min<long long>(exponent * 10 + (text[i] - '0'), 100000);
        if (expNegative)
            exponent = -exponent;
    }
    if (i != text.size())
        return ParseStatus::Format;
    // "1.5e3" gives 1 - 3 = -2, so the coefficient 15 is later multiplied by 100.
    long long scale = pointShift - exponent;
    if (coefficient.IsZero()) {
        // Zero keeps the written scale within 0 to 28, so "0.00" has scale 2, and no exponent can
        // make it overflow.
        result = DecimalAccess::Make(0, static_cast<int>(std::clamp<long long>(scale, 0, Decimal::MaxScale)), false);
        return ParseStatus::Ok;
    }
    if (sticky) {
        // One more digit 1 stands for the dropped non-zero tail, so a tie is no tie.
        coefficient.MulSmall(10);
        coefficient.AddSmall(1);
        ++scale;
    }
    if (scale < 0) {
        // Even a coefficient of 1 is too large at 10^30. The bound also keeps the multiplication
        // within 256 bits: 41 digits and 29 more make 70.
        if (scale < -29)
            return ParseStatus::Overflow;
        MulPow10(coefficient, static_cast<int>(-scale));
        scale = 0;
    }
    if (scale > Decimal::MaxScale + 42) {
        // Below half of 10^-28 whatever the at most 41 digits kept.
        result = DecimalAccess::Make(0, Decimal::MaxScale, false);
        return ParseStatus::Ok;
    }
    try {
        // Does the single rounding of the parsed digits; its overflow exception becomes a status
        // so that TryParse does not throw it.
        result = DecimalAccess::Build(coefficient, static_cast<int>(scale), negative);
    } catch (const DecimalOverflowException&) {
        return ParseStatus::Overflow;
    }
    return ParseStatus::Ok;
}

} // namespace

Decimal Decimal::Parse(std::string_view text)
{
    Decimal d;
    switch (ParseText(text, d)) {
    case ParseStatus::Ok:
        return d;
    case ParseStatus::Overflow:
        throw DecimalOverflowException(kOverflowMessage);
    // Leaves the switch for the format exception below.
    case ParseStatus::Format:
        break;
    }
    throw DecimalFormatException("Decimal text is not a number: '" + std::string(text) + "'");
}

bool Decimal::TryParse(std::string_view text, Decimal& result)
{
    Decimal d;
    // On failure the caller's result keeps its former value.
    if (ParseText(text, d) != ParseStatus::Ok)
        return false;
    result = d;
    return true;
}

// This and the integer conversions below cut the fraction toward zero and check the range before
// narrowing, so 300 throws here and does not wrap.
std::int8_t Decimal::ToSByte() const
{
    return static_cast<std::int8_t>(DecimalAccess::ToSigned(*this, INT8_MIN, INT8_MAX, "SByte"));
}
std::uint8_t Decimal::ToByte() const
{
    return static_cast<std::uint8_t>(DecimalAccess::ToUnsigned(*this, UINT8_MAX, "Byte"));
}
std::int16_t Decimal::ToInt16() const
{
    return static_cast<std::int16_t>(DecimalAccess::ToSigned(*this, INT16_MIN, INT16_MAX, "Int16"));
}
std::uint16_t Decimal::ToUInt16() const
{
    return static_cast<std::uint16_t>(DecimalAccess::ToUnsigned(*this, UINT16_MAX, "UInt16"));
}
char16_t Decimal::ToChar() const
{
    return static_cast<char16_t>(DecimalAccess::ToUnsigned(*this, UINT16_MAX, "Char"));
}
std::int32_t Decimal::ToInt32() const
{
    return static_cast<std::int32_t>(DecimalAccess::ToSigned(*this, INT32_MIN, INT32_MAX, "Int32"));
}
std::uint32_t Decimal::ToUInt32() const
{
    return static_cast<std::uint32_t>(DecimalAccess::ToUnsigned(*this, UINT32_MAX, "UInt32"));
}
std::int64_t Decimal::ToInt64() const
{
    return DecimalAccess::ToSigned(*this, INT64_MIN, INT64_MAX, "Int64");
}
std::uint64_t Decimal::ToUInt64() const
{
    return DecimalAccess::ToUnsigned(*this, UINT64_MAX, "UInt64");
}

double Decimal::ToDouble() const
{
    // Goes through the decimal text, which leaves the rounding to the parser; dividing the
    // coefficient by a power of ten would add a rounding of its own.
    return ParseInvariantDouble(ToString()).value_or(0.0);
}

float Decimal::ToSingle() const
{
    // Straight from the digits: rounding through double first could round twice.
    return ParseInvariantSingle(ToString()).value_or(0.0f);
}

Decimal Decimal::Add(const Decimal& a, const Decimal& b)
{
    return DecimalAccess::AddSigned(a, b, false);
}

Decimal Decimal::Subtract(const Decimal& a, const Decimal& b)
{
    return DecimalAccess::AddSigned(a, b, true);
}

Decimal Decimal::Multiply(const Decimal& a, const Decimal& b)
{
    u128 ca = DecimalAccess::Coefficient(a);
    u128 cb = DecimalAccess::Coefficient(b);
    // 96 x 96 bits in 64-bit halves.
    std::uint64_t a0 = static_cast<std::uint64_t>(ca), a1 = static_cast<std::uint64_t>(ca >> 64);
    // The upper halves hold at most 32 bits, so the full product stays below 2^192 and no carry is
    // lost.
    std::uint64_t b0 = static_cast<std::uint64_t>(cb), b1 = static_cast<std::uint64_t>(cb >> 64);
    U256 product = U256::From(static_cast<u128>(a0) * b0);
    U256 mid1 = U256::From(static_cast<u128>(a0) * b1);
    U256 mid2 = U256::From(static_cast<u128>(a1) * b0);
    U256 high = U256::From(static_cast<u128>(a1) * b1);
    // The two cross products count in units of 2^64, so each moves up one word before it is added;
    // the high product below moves up two.
    for (U256* m : {&mid1, &mid2}) {
        m->w[3] = m->w[2];
        m->w[2] = m->w[1];
        m->w[1] = m->w[0];
        m->w[0] = 0;
        product.Add(*m);
    }
    high.w[3] = high.w[1];
    high.w[2] = high.w[0];
    high.w[1] = 0;
    high.w[0] = 0;
    product.Add(high);
    // Scales add up: 1.5 * 0.25 is 15 * 25 = 375 at scale 3, or 0.375. Above scale 28 Build
    // rounds.
    return DecimalAccess::Build(product, a._scale + b._scale, a._negative != b._negative);
}

Decimal Decimal::Divide(const Decimal& a, const Decimal& b)
{
    if (b.IsZero())
        throw DecimalDivideByZeroException();
    // An exact quotient is extended to at least this scale. 1.00 / 2 yields 0.5 after one digit
    // and goes on to 0.50.
    int preferred = std::max(a._scale - b._scale, 0);
    bool negative = a._negative != b._negative;
    if (a.IsZero())
        return DecimalAccess::Make(0, preferred, false);
    // value = ca * 10^sb / (cb * 10^sa); digits of the quotient come one by one.
    U256 n = U256::From(DecimalAccess::Coefficient(a));
    MulPow10(n, b._scale);
    U256 d = U256::From(DecimalAccess::Coefficient(b));
    MulPow10(d, a._scale);
    U256 q, r;
    U256::DivMod(n, d, q, r);
    // The integral part alone is too large, and no choice of scale could help.
    if (!q.Fits96())
        throw DecimalOverflowException(kOverflowMessage);
    int scale = 0;
    // Stops at 28 fraction digits, or once the division is exact and the preferred scale is
    // reached, or at the break when another digit would not fit.
    while (scale < MaxScale && (!r.IsZero() || scale < preferred)) {
        U256 r10 = r;
        r10.MulSmall(10);
        std::uint64_t digit = 0;
        // r is below d, so at most nine subtractions are needed.
        while (U256::Cmp(r10, d) >= 0) {
            r10.Sub(d);
            ++digit;
        }
        // Built aside so that q and r still belong together if the digit does not fit and the loop
        // ends.
        U256 next = q;
        next.MulSmall(10);
        next.AddSmall(digit);
        if (!next.Fits96())
            break;
        q = next;
        r = r10;
        ++scale;
    }
    // Rounds the remainder half to even, so 2 / 3 ends in 7 at its 28th fraction digit.
    if (!r.IsZero()) {
        U256 twice = r;
        twice.Shl1();
        int c = U256::Cmp(twice, d);
        if (c > 0 || (c == 0 && (q.w[0] & 1))) {
            q.AddSmall(1);
            if (!q.Fits96()) {
                // Only 2^96 itself can appear here; one digit less holds it.
                if (scale == 0)
                    throw DecimalOverflowException(kOverflowMessage);
                return DecimalAccess::Build(q, scale, negative);
            }
        }
    }
    return DecimalAccess::Make(q.Low128(), scale, negative);
}

// The result takes the sign of the dividend: -7.5 and 2 align to 75 and 20, leaving 15 at scale 1,
// or -1.5.
Decimal Decimal::Remainder(const Decimal& a, const Decimal& b)
{
    if (b.IsZero())
        throw DecimalDivideByZeroException();
    U256 ca, cb;
    int scale = DecimalAccess::Align(a, b, ca, cb);
    U256 q, r;
    U256::DivMod(ca, cb, q, r);
    // r < min(ca, cb) aligned, and one of them is an unscaled 96-bit coefficient.
    return DecimalAccess::Build(r, scale, a._negative);
}

Decimal Decimal::Negate(const Decimal& a)
{
    Decimal r = a;
    // A zero stays unsigned when negated; the scale is unchanged.
    r._negative = !a._negative && !a.IsZero();
    return r;
}

Decimal Decimal::Abs(const Decimal& a)
{
    Decimal r = a;
    r._negative = false;
    return r;
}

Decimal Decimal::Truncate(const Decimal& a)
{
    bool frac = false;
    // The result has scale 0, and -0.5 becomes a plain zero.
    return DecimalAccess::Make(DecimalAccess::IntegralPart(a, frac), 0, a._negative);
}

Decimal Decimal::Floor(const Decimal& a)
{
    bool frac = false;
    u128 i = DecimalAccess::IntegralPart(a, frac);
    // Rounding down enlarges the magnitude only for negatives with a fraction: -1.2 gives -2, 1.2
    // gives 1. The increment cannot overflow, since a fraction means at least one digit was
    // divided away.
    if (frac && a._negative)
        ++i;
    return DecimalAccess::Make(i, 0, a._negative);
}

Decimal Decimal::Ceiling(const Decimal& a)
{
    bool frac = false;
    u128 i = DecimalAccess::IntegralPart(a, frac);
    // The mirror of Floor: 1.2 gives 2 and -1.2 gives -1.
    if (frac && !a._negative)
        ++i;
    return DecimalAccess::Make(i, 0, a._negative);
}

Decimal Decimal::Round(const Decimal& a, int digits)
{
    if (digits < 0 || digits > MaxScale)
        throw DecimalArgumentOutOfRangeException("Decimal rounding digits must be between 0 and 28.");
    // Never pads: 1.5 rounded to three digits stays 1.5 at scale 1.
    if (a._scale <= digits)
        return a;
    int drop = a._scale - digits;
    u128 c = DecimalAccess::Coefficient(a);
    u128 p = 1;
    for (int i = 0; i < drop; ++i)
        p *= 10;
    u128 q = c / p;
    u128 r = c % p;
    // Ties go to the even digit. At two digits 2.345 gives q = 234 and stays 2.34, while 2.355
    // gives 235 and becomes 2.36.
    if (r * 2 > p || (r * 2 == p && (q & 1)))
        ++q;
    return DecimalAccess::Make(q, digits, a._negative);
}

int Decimal::Compare(const Decimal& a, const Decimal& b)
{
    // Zeros are settled first so that neither their sign nor their scale matters.
    bool za = a.IsZero(), zb = b.IsZero();
    if (za && zb)
        return 0;
    bool na = a._negative && !za;
    bool nb = b._negative && !zb;
    if (na != nb)
        return na ? -1 : 1;
    U256 ca, cb;
    DecimalAccess::Align(a, b, ca, cb);
    int c = U256::Cmp(ca, cb);
    // Only magnitudes were compared, so two negatives reverse the outcome. Alignment makes 1.0 and
    // 1.00 equal.
    return na ? -c : c;
}

std::string Decimal::ToString() const
{
    u128 c = DecimalAccess::Coefficient(*this);
    // Filled from the lowest digit up. The coefficient has at most 29 digits, and so does the
    // padded form at scale 28.
    char digits[40];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + static_cast<int>(c % 10));
        c /= 10;
    } while (c != 0);
    // Pads until a digit stands before the point: 5 at scale 2 becomes three digits and prints as
    // 0.05.
    while (n <= _scale)
        digits[n++] = '0';
    std::string text;
    text.reserve(static_cast<std::size_t>(n) + 2);
    if (_negative && !IsZero())
        text.push_back('-');
    for (int i = n - 1; i >= 0; --i) {
        text.push_back(digits[i]);
        // The digit at index _scale is the last integral one. The test for 0 leaves out the point
        // when the scale is 0.
        if (i == _scale && i != 0)
            text.push_back('.');
    }
    return text;
}

} // namespace evaluator
