/*
 * Runs the evaluator's mathematical functions on a shared value stack. An Execute call checks the
 * argument count before it touches the stack, takes its operands from the top, converts or
 * classifies them by kind, and pushes a single result or throws. Functions of Double share one
 * class that holds a function pointer, while the rounding family first decides between Double and
 * Decimal and then works in that kind. Because the last argument lies on top, the order of the
 * pops decides which operand is which.
 */
#include "evaluator/Functions.h"

#include <cmath>
#include <limits>

#include "evaluator/Numeric.h"

namespace evaluator {

namespace {

// The display name is made only for a message, so that a successful call builds no text.
void RequireCount(int arguments, int expected, const MPFunction& function)
{
    if (arguments != expected)
        throw InvalidArgumentCountException(expected, function.DisplayName());
}

// Used where the second argument is optional; the exception then carries both accepted counts.
void RequireOneOrTwo(int arguments, const MPFunction& function)
{
    if (arguments != 1 && arguments != 2)
        throw InvalidArgumentCountException(1, 2, function.DisplayName());
}

// Throws for a value without an implicit conversion to Double, so callers can use the result
// without a further check.
double ToDouble(const Value& x, const MPFunction& function)
{
    double d = 0;
    if (!MPOperator::CastImplicit(x, d))
        throw InvalidArgumentTypeException(function.DisplayName(), x);
    return d;
}

// Both arguments of a two-argument Double function; either failing names both.
void ToDoubles(const Value& a, const Value& b, const MPFunction& function, double& x, double& y)
{
    bool first = MPOperator::CastImplicit(a, x);
    bool second = MPOperator::CastImplicit(b, y);
    if (!first || !second)
        throw InvalidArgumentTypeException(function.DisplayName(), a, b);
}

// Powers of ten that a double holds exactly, for the rounding digits 0..15.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
    1e15};

} // namespace

// One-argument Double functions -----------------------------------------------------------------

MPDoubleFunction::MPDoubleFunction(std::string name, Compute compute)
    : MPFunction(std::move(name), false), _compute(compute)
{
}

void MPDoubleFunction::Execute(ValueStack& output, int arguments)
{
    // The count must be checked before the pop, or a call without arguments would take a value
    // that belongs to another part of the expression.
    RequireCount(arguments, 1, *this);
    Value x = PopOrGet(output);
    // An argument outside the function's domain is not an error here: the square root of -1 is
    // pushed as NaN.
    output.Push(_compute(ToDouble(x, *this)));
}

// The standard functions are overloaded, so their names alone do not settle on one signature. The
// lambda fixes it to double and, having no captures, converts to the plain function pointer that
// the base class stores.
#define EVALUATOR_DOUBLE_FUNCTION(Name, Key, Function)                                                               \
    Name::Name() : MPDoubleFunction(Key, [](double x) { return Function(x); }) {}

EVALUATOR_DOUBLE_FUNCTION(MPAcos, "[aA]cos", std::acos)
EVALUATOR_DOUBLE_FUNCTION(MPAsin, "[aA]sin", std::asin)
EVALUATOR_DOUBLE_FUNCTION(MPAtan, "[aA]tan", std::atan)
EVALUATOR_DOUBLE_FUNCTION(MPCos, "[cC]os", std::cos)
EVALUATOR_DOUBLE_FUNCTION(MPCosh, "[cC]osh", std::cosh)
EVALUATOR_DOUBLE_FUNCTION(MPExp, "[eE]xp", std::exp)
EVALUATOR_DOUBLE_FUNCTION(MPLog10, "[lL]og10", std::log10)
EVALUATOR_DOUBLE_FUNCTION(MPSin, "[sS]in", std::sin)
EVALUATOR_DOUBLE_FUNCTION(MPSqrt, "[sS]qrt", std::sqrt)
EVALUATOR_DOUBLE_FUNCTION(MPTan, "[tT]an", std::tan)
EVALUATOR_DOUBLE_FUNCTION(MPTanh, "[tT]anh", std::tanh)

#undef EVALUATOR_DOUBLE_FUNCTION

// Two-argument Double functions -----------------------------------------------------------------

void MPAtan2::Execute(ValueStack& output, int arguments)
{
    if (arguments != 2)
        throw ParseException("Invalid number of arguments for Atan2(). 2 arguments expected.");
    // The top of the stack is the second argument. For Atan2(1, -1) this takes -1 as x, then 1 as
    // y, and the result is about 2.356; swapping the pops would give the angle of another point.
    Value x = PopOrGet(output);
    Value y = PopOrGet(output);
    double a = 0, b = 0;
    ToDoubles(y, x, *this, a, b);
    output.Push(std::atan2(a, b));
}

void MPPow::Execute(ValueStack& output, int arguments)
{
    if (arguments != 2)
        throw ParseException("Invalid number of arguments for Pow(). 2 arguments expected.");
    // The exponent is on top: Pow(2, 10) pops 10, then 2, and pushes 1024.
    Value y = PopOrGet(output);
    Value x = PopOrGet(output);
    double a = 0, b = 0;
    ToDoubles(x, y, *this, a, b);
    output.Push(std::pow(a, b));
}

void MPLog::Execute(ValueStack& output, int arguments)
{
    RequireOneOrTwo(arguments, *this);
    if (arguments == 1) {
        Value x = PopOrGet(output);
        output.Push(std::log(ToDouble(x, *this)));
        return;
    }
    // With two arguments the base was written last and so comes off first; Log(8, 2) reaches
    // LogBase as x = 8, base = 2 and gives 3.
    Value base = PopOrGet(output);
    Value x = PopOrGet(output);
    double a = 0, b = 0;
    ToDoubles(x, base, *this, a, b);
    output.Push(LogBase(a, b));
}

// Divides two natural logarithms once the special bases are out of the way. A negative x or base
// needs no test of its own, since its logarithm is already NaN.
double MPLog::LogBase(double x, double base)
{
    if (std::isnan(x))
        return x;
    if (std::isnan(base))
        return base;
    // The logarithm of 1 is 0, so without this test the division would give an infinity for most
    // values of x.
    if (base == 1)
        return std::numeric_limits<double>::quiet_NaN();
    // For these bases the divisor is infinite and a finite positive x would come out as a zero.
    // Only x = 1 is let through, where the quotient is a zero by right.
    if (x != 1 && (base == 0 || base == std::numeric_limits<double>::infinity()))
        return std::numeric_limits<double>::quiet_NaN();
    return std::log(x) / std::log(base);
}

// Abs and Sign ----------------------------------------------------------------------------------

void MPAbs::Execute(ValueStack& output, int arguments)
{
    RequireCount(arguments, 1, *this);
    Value x = PopOrGet(output);
    // An empty value must be caught before Abs is called, because Abs itself answers with an empty
    // value to report a kind it does not handle.
    if (x.IsNone())
        throw NoneValueException();
    Value result = Abs(x);
    if (result.IsNone())
        throw InvalidArgumentTypeException(DisplayName(), x);
    output.Push(std::move(result));
}

// Chooses the result by the operand's kind. Unsigned kinds move to a wider signed one, so a Byte
// of 200 becomes an Int16 of 200. A UInt64 has no case and lands in the default, which Execute
// turns into an InvalidArgumentTypeException.
Value MPAbs::Abs(const Value& x)
{
    switch (x.Kind()) {
    case ValueKind::Char: return Value(static_cast<std::int32_t>(x.Get<char16_t>()));
    case ValueKind::UInt16: return Value(static_cast<std::int32_t>(x.Get<std::uint16_t>()));
    case ValueKind::Byte: return Value(static_cast<std::int16_t>(x.Get<std::uint8_t>()));
    case ValueKind::SByte: {
        std::int8_t v = x.Get<std::int8_t>();
        // The range is -128 to 127, so 128 would not survive the cast back to eight bits.
        if (v == std::numeric_limits<std::int8_t>::min())
            throw OverflowException("The absolute value of the smallest SByte does not fit an SByte.");
        return Value(static_cast<std::int8_t>(v < 0 ? -v : v));
    }
    case ValueKind::Int16: {
        std::int16_t v = x.Get<std::int16_t>();
        if (v == std::numeric_limits<std::int16_t>::min())
            throw OverflowException("The absolute value of the smallest Int16 does not fit an Int16.");
        return Value(static_cast<std::int16_t>(v < 0 ? -v : v));
    }
    case ValueKind::Int32: {
        // The smallest Int32 has no positive counterpart and stays itself.
        std::int32_t v = x.Get<std::int32_t>();
        return Value(v < 0 ? WrappingNegate(v) : v);
    }
    case ValueKind::UInt32: return Value(static_cast<std::int64_t>(x.Get<std::uint32_t>()));
    case ValueKind::Int64: {
        std::int64_t v = x.Get<std::int64_t>();
        // As with Int32, the smallest value wraps back to itself and the result is still negative.
        return Value(v < 0 ? WrappingNegate(v) : v);
    }
    case ValueKind::Single: return Value(std::fabs(x.Get<float>()));
    case ValueKind::Double: return Value(std::fabs(x.Get<double>()));
    case ValueKind::Decimal: return Value(Decimal::Abs(x.Get<Decimal>()));
    default: return Value{};
    }
}

void MPSign::Execute(ValueStack& output, int arguments)
{
    RequireCount(arguments, 1, *this);
    Value x = PopOrGet(output);
    if (x.IsNone())
        throw NoneValueException();
    auto sign = [](auto v) { return static_cast<std::int32_t>((v > 0) - (v < 0)); };
    // Both comparisons in `sign` are false for a NaN, which would pass it off as 0; it has to be
    // refused first.
    auto floating = [&](auto v) {
        if (std::isnan(v))
            throw ArithmeticException("Function does not accept floating point Not-a-Number values.");
        return sign(v);
    };
    IntegerOperand i;
    // UInt64 is kept out of this branch on purpose of the test, and with no case in the switch
    // below it ends as an invalid argument type. For the others `isSigned` tells which of `s` and
    // `u` to read; an unsigned value can only give 0 or 1.
    if (x.Kind() != ValueKind::UInt64 && AsInteger(x, i)) {
        output.Push(i.isSigned ? sign(i.s) : static_cast<std::int32_t>(i.u != 0));
        return;
    }
    switch (x.Kind()) {
    case ValueKind::Single: output.Push(floating(x.Get<float>())); return;
    case ValueKind::Double: output.Push(floating(x.Get<double>())); return;
    case ValueKind::Decimal: {
        const Decimal& d = x.Get<Decimal>();
        // Zero is tested before the sign, so a zero gives 0 whatever IsNegative answers.
        output.Push(static_cast<std::int32_t>(d.IsZero() ? 0 : d.IsNegative() ? -1 : 1));
        return;
    }
    default: throw InvalidArgumentTypeException(DisplayName(), x);
    }
}

// Ceiling, Floor, Truncate, Round ---------------------------------------------------------------

MPIntegralFunction::MPIntegralFunction(std::string name, std::string ambiguity)
    : MPFunction(std::move(name), false), _ambiguity(std::move(ambiguity))
{
}

// Tries both conversions, since one success alone does not show that the call is unambiguous: an
// Int32 converts to both and throws. On return only the output that matches the returned Operand
// is meaningful.
MPIntegralFunction::Operand MPIntegralFunction::Classify(const Value& x, double& asDouble, Decimal& asDecimal) const
{
    bool toDouble = CastImplicit(x, asDouble);
    bool toDecimal = CastImplicit(x, asDecimal);
    // The ambiguity text given to the constructor ends with an opening quote, which is closed here
    // after the type name.
    if (toDouble && toDecimal)
        throw ParseException(_ambiguity + x.TypeName() + "'");
    if (toDouble)
        return Operand::Double;
    if (toDecimal)
        return Operand::Decimal;
    throw InvalidArgumentTypeException(DisplayName(), x);
}

MPCeiling::MPCeiling() : MPIntegralFunction("[cC]eiling", "The call to Ceiling() is ambiguous for the type '") {}

void MPCeiling::Execute(ValueStack& output, int arguments)
{
    if (arguments != 1)
        throw InvalidArgumentCountException(1, 2, DisplayName());
    Value x = PopOrGet(output);
    double d = 0;
    Decimal m;
    // The result keeps the operand's kind: Ceiling of the Double -1.5 is the Double -1, and a
    // Decimal stays a Decimal.
    if (Classify(x, d, m) == Operand::Double)
        output.Push(std::ceil(d));
    else
        output.Push(Decimal::Ceiling(m));
}

MPFloor::MPFloor() : MPIntegralFunction("[fF]loor", "The call to Floor() is ambiguous for the type '") {}

void MPFloor::Execute(ValueStack& output, int arguments)
{
    if (arguments != 1)
        throw InvalidArgumentCountException(1, 2, DisplayName());
    Value x = PopOrGet(output);
    double d = 0;
    Decimal m;
    // Rounds toward negative infinity, so -1.5 gives -2 where Truncate gives -1.
    if (Classify(x, d, m) == Operand::Double)
        output.Push(std::floor(d));
    else
        output.Push(Decimal::Floor(m));
}

MPTruncate::MPTruncate() : MPIntegralFunction("[tT]runcate", "Ambiguous call to Truncate() for type '") {}

void MPTruncate::Execute(ValueStack& output, int arguments)
{
    RequireCount(arguments, 1, *this);
    Value x = PopOrGet(output);
    double d = 0;
    Decimal m;
    if (Classify(x, d, m) == Operand::Double)
        output.Push(std::trunc(d));
    else
        output.Push(Decimal::Truncate(m));
}

MPRound::MPRound() : MPIntegralFunction("[rR]ound", "Ambiguous call to Round() for type '") {}

void MPRound::Execute(ValueStack& output, int arguments)
{
    RequireOneOrTwo(arguments, *this);
    Value digitsValue;
    std::int32_t digits = 0;
    if (arguments == 2)
        digitsValue = PopOrGet(output);
    Value x = PopOrGet(output);
    // The digits are checked only after `x` has been popped, because the exception names both
    // values.
    if (arguments == 2 && !CastImplicit(digitsValue, digits))
        throw InvalidArgumentTypeException(DisplayName(), x, digitsValue);
    double d = 0;
    Decimal m;
    if (Classify(x, d, m) == Operand::Double) {
        if (arguments == 1) {
            output.Push(RoundToEven(d));
            return;
        }
        // This range also guards the table lookup in RoundToDigits, which has entries for 0 to 15
        // only.
        if (digits < 0 || digits > 15)
            throw ArgumentOutOfRangeException("Rounding digits must be between 0 and 15, inclusive.");
        output.Push(RoundToDigits(d, digits));
        return;
    }
    if (digits < 0 || digits > Decimal::MaxScale)
        throw ArgumentOutOfRangeException("Rounding digits must be between 0 and 28, inclusive.");
    // With one argument `digits` is still 0, so this rounds to a whole number.
    output.Push(Decimal::Round(m, digits));
}

double MPRound::RoundToEven(double x)
{
    if (!std::isfinite(x))
        return x;
    if (x == 0)
        return 0.0; // a zero of either sign rounds to +0
    // The fraction x - trunc(x) is exact, so the half cases are found exactly; adding 0.5 first
    // would round twice (0.49999999999999994 + 0.5 is 1, and 2^52 + 1.5 is 2^52 + 2).
    double i = std::trunc(x);
    double f = x - i;
    bool even = std::fmod(i, 2.0) == 0;
    if (f == 0.5)
        return even ? i : i + 1;
    if (f == -0.5)
        return even ? i : i - 1;
    if (f > 0.5)
        return i + 1;
    if (f < -0.5)
        return i - 1;
    return i;
}

// Scales, rounds to a whole number and scales back: 0.125 to 2 digits is 12.5, then 12, then 0.12.
// `digits` must be 0 to 15. Whether a value counts as a half is judged on the product, which may
// itself have been rounded.
double MPRound::RoundToDigits(double x, int digits)
{
    // A double this large has no fraction bits left, so there is nothing to round. Infinities
    // leave here too, while a NaN goes on and comes back unchanged from RoundToEven.
    if (std::fabs(x) >= 1e16)
        return x;
    double power = kPowersOfTen[digits];
    return RoundToEven(x * power) / power;
}

} // namespace evaluator
