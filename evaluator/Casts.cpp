/*
 * Implements the prefix casts such as "(int)" and "(string)". The base class recognises the cast
 * by a regular expression, rejects None and pushes whatever the derived class's Convert returns.
 * The numeric casts share ConvertNumeric, which sorts the operand into integer, floating or
 * Decimal and passes it to the matching helper; a macro generates their classes' members. The
 * Boolean and String casts convert nothing and only let their own kind through.
 */
#include "evaluator/Casts.h"

#include <optional>

#include "evaluator/Numeric.h"
#include "evaluator/Regex.h"

namespace evaluator {

// Looks the pattern text up through Regex::Shared and delegates, so both constructors end up
// holding a shared compiled pattern.
MPTypeCast::MPTypeCast(std::string key, std::u16string_view pattern, std::string errorName)
    : MPTypeCast(std::move(key), Regex::Shared(pattern), std::move(errorName))
{
}

MPTypeCast::MPTypeCast(std::string key, std::shared_ptr<const Regex> pattern, std::string errorName)
    : MPOperator(std::move(key), PrecedenceUnary, false), _pattern(std::move(pattern)), _errorName(std::move(errorName))
{
}

namespace {

// One look-up of the shared pattern per cast class, not one per expression.
template <class Cast>
std::shared_ptr<const Regex> PatternOf(std::u16string_view pattern)
{
    // A function-local static exists once per Cast and is initialised on the first call only. The
    // pattern argument of later calls is ignored, so a cast class must keep passing the same text.
    static const std::shared_ptr<const Regex> compiled = Regex::Shared(pattern);
    return compiled;
}

} // namespace

MPTypeCast::~MPTypeCast() = default;

// A cast is only considered where an operand may start. After an operand the same characters are
// left to other operators, and -1 reports no match.
int MPTypeCast::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    if (!IsUnary(previousToken))
        return -1;
    return MatchPattern(*_pattern, expression);
}

// The None check comes first, so Convert implementations reached from here need not handle None.
// If Convert throws, nothing has been pushed.
void MPTypeCast::ApplyUnary(ValueStack& output, const Value& operand) const
{
    if (operand.IsNone())
        throw NoneValueException();
    output.Push(Convert(operand));
}

// Does not return. The Convert methods rely on this and go on after the call as if the operand
// were accepted. The error shows the type's name, for example "(Int32)", rather than the key
// "(int)".
void MPTypeCast::Refuse(const Value& operand) const
{
    throw InvalidOperatorTypesException(_errorName, operand);
}

namespace {

// The targets that a floating value reaches by way of Int32; the wider integer types have
// saturating helpers of their own.
template <class T>
inline constexpr bool IsSmallTarget = std::is_same_v<T, std::int8_t> || std::is_same_v<T, std::uint8_t>
    || std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::uint16_t> || std::is_same_v<T, char16_t>
    || std::is_same_v<T, std::int32_t>;

// Converting an out-of-range floating value directly to an integer type is undefined in C++, so
// integer targets go through helpers. Singles arrive widened to double, which loses nothing.
template <class Target>
Target FromFloating(double x, bool sourceIsSingle)
{
    if constexpr (IsSmallTarget<Target>) {
        // Two steps: first to Int32, then the low bits for a narrower target. 300.0 cast to Byte
        // becomes 300 and then 44 (300 - 256), not 255.
        return static_cast<Target>(SaturateToInt32(x));
    } else if constexpr (std::is_same_v<Target, std::uint32_t>) {
        return SaturateToUInt32(x);
    } else if constexpr (std::is_same_v<Target, std::int64_t>) {
        return SaturateToInt64(x);
    } else if constexpr (std::is_same_v<Target, std::uint64_t>) {
        return SaturateToUInt64(x);
    } else if constexpr (std::is_same_v<Target, float>) {
        return DoubleToSingle(x);
    } else if constexpr (std::is_same_v<Target, double>) {
        return x;
    } else {
        // Depends on Target, so it only fires when the template is instantiated for a type that no
        // branch above covers.
        static_assert(std::is_same_v<Target, Decimal>);
        // Narrowing x back to float restores the original Single exactly. The source matters
        // because Decimal has a separate conversion for each of the two floating types.
        return sourceIsSingle ? Decimal::FromSingle(static_cast<float>(x)) : Decimal::FromDouble(x);
    }
}

// Range and rounding are left to Decimal's own conversion for each target, so the low-bits step
// used for floating sources does not apply here. A new target type needs a branch, or it falls to
// the last one, which returns a Decimal.
template <class Target>
Target FromDecimal(const Decimal& d)
{
    if constexpr (std::is_same_v<Target, std::int8_t>)
        return d.ToSByte();
    else if constexpr (std::is_same_v<Target, std::uint8_t>)
        return d.ToByte();
    else if constexpr (std::is_same_v<Target, std::int16_t>)
        return d.ToInt16();
    else if constexpr (std::is_same_v<Target, std::uint16_t>)
        return d.ToUInt16();
    else if constexpr (std::is_same_v<Target, char16_t>)
        return d.ToChar();
    else if constexpr (std::is_same_v<Target, std::int32_t>)
        return d.ToInt32();
    else if constexpr (std::is_same_v<Target, std::uint32_t>)
        return d.ToUInt32();
    else if constexpr (std::is_same_v<Target, std::int64_t>)
        return d.ToInt64();
    else if constexpr (std::is_same_v<Target, std::uint64_t>)
        return d.ToUInt64();
    else if constexpr (std::is_same_v<Target, float>)
        return d.ToSingle();
    else if constexpr (std::is_same_v<Target, double>)
        return d.ToDouble();
    else
        return d;
}

// Integer targets keep the low bits without any range check: 300 cast to Byte gives 44, and -1
// cast to Byte gives 255.
template <class Target>
Target FromInteger(const IntegerOperand& i)
{
    if constexpr (std::is_same_v<Target, float>)
        return i.ToSingle();
    else if constexpr (std::is_same_v<Target, double>)
        return i.ToDouble();
    else if constexpr (std::is_same_v<Target, Decimal>)
        return i.ToDecimal();
    else
        return static_cast<Target>(i.Bits()); // low bits, two's complement
}

} // namespace

// Returns an empty optional for a kind that is not numeric, leaving the choice of error to the
// caller. A failure inside a Decimal conversion is not turned into an empty result.
template <class Target>
std::optional<Target> ConvertNumeric(const Value& operand)
{
    IntegerOperand i;
    // The operand i is only read when AsInteger accepts the value; the switch then deals with the
    // remaining numeric kinds.
    if (AsInteger(operand, i))
        return FromInteger<Target>(i);
    switch (operand.Kind()) {
    case ValueKind::Single:
        return FromFloating<Target>(operand.Get<float>(), true);
    case ValueKind::Double:
        return FromFloating<Target>(operand.Get<double>(), false);
    case ValueKind::Decimal:
        return FromDecimal<Target>(operand.Get<Decimal>());
    default:
        return std::nullopt;
    }
}

// The template body is visible only in this source file, so other sources can link only to the
// targets instantiated here. A new target type needs its own line.
template std::optional<std::int8_t> ConvertNumeric<std::int8_t>(const Value&);
template std::optional<std::uint8_t> ConvertNumeric<std::uint8_t>(const Value&);
template std::optional<std::int16_t> ConvertNumeric<std::int16_t>(const Value&);
template std::optional<std::uint16_t> ConvertNumeric<std::uint16_t>(const Value&);
template std::optional<char16_t> ConvertNumeric<char16_t>(const Value&);
template std::optional<std::int32_t> ConvertNumeric<std::int32_t>(const Value&);
template std::optional<std::uint32_t> ConvertNumeric<std::uint32_t>(const Value&);
template std::optional<std::int64_t> ConvertNumeric<std::int64_t>(const Value&);
template std::optional<std::uint64_t> ConvertNumeric<std::uint64_t>(const Value&);
template std::optional<float> ConvertNumeric<float>(const Value&);
template std::optional<double> ConvertNumeric<double>(const Value&);
template std::optional<Decimal> ConvertNumeric<Decimal>(const Value&);

// Defines the constructor and Convert of one numeric cast class. Dereferencing the optional after
// the check relies on Refuse throwing.
#define EVALUATOR_NUMERIC_CAST(Name, Target, Key, Pattern, ErrorName)                                               \
    Name::Name() : MPTypeCast(Key, PatternOf<Name>(Pattern), ErrorName) {}                                          \
    Value Name::Convert(const Value& operand) const                                                                 \
    {                                                                                                               \
        auto converted = ConvertNumeric<Target>(operand);                                                          \
        if (!converted)                                                                                            \
            Refuse(operand);                                                                                       \
        return Value(*converted);                                                                                  \
    }

// Each pattern is anchored at the start and accepts two spellings, such as "(short)" and
// "(Int16)", with no spaces inside the parentheses. "(SByte)" cannot match the Byte pattern, since
// that wants the b right after the parenthesis.
EVALUATOR_NUMERIC_CAST(MPByteCast, std::uint8_t, "(byte)", uR"(^\([bB]yte\))", "(Byte)")
EVALUATOR_NUMERIC_CAST(MPSByteCast, std::int8_t, "(sbyte)", uR"(^\((sb|SB)yte\))", "(SByte)")
EVALUATOR_NUMERIC_CAST(MPCharCast, char16_t, "(char)", uR"(^\([cC]har\))", "(Char)")
EVALUATOR_NUMERIC_CAST(MPInt16Cast, std::int16_t, "(short)", uR"(^\((short|Int16)\))", "(Int16)")
EVALUATOR_NUMERIC_CAST(MPUInt16Cast, std::uint16_t, "(ushort)", uR"(^\((ushort|UInt16)\))", "(UInt16)")
EVALUATOR_NUMERIC_CAST(MPInt32Cast, std::int32_t, "(int)", uR"(^\((int|Int32)\))", "(Int32)")
EVALUATOR_NUMERIC_CAST(MPUInt32Cast, std::uint32_t, "(uint)", uR"(^\((uint|UInt32)\))", "(UInt32)")
EVALUATOR_NUMERIC_CAST(MPInt64Cast, std::int64_t, "(long)", uR"(^\((long|Int64)\))", "(Int64)")
EVALUATOR_NUMERIC_CAST(MPUInt64Cast, std::uint64_t, "(ulong)", uR"(^\((ulong|UInt64)\))", "(UInt64)")
EVALUATOR_NUMERIC_CAST(MPSingleCast, float, "(float)", uR"(^\((float|Single)\))", "(Single)")
EVALUATOR_NUMERIC_CAST(MPDoubleCast, double, "(double)", uR"(^\([dD]ouble\))", "(Double)")
EVALUATOR_NUMERIC_CAST(MPDecimalCast, Decimal, "(decimal)", uR"(^\([dD]ecimal\))", "(Decimal)")

#undef EVALUATOR_NUMERIC_CAST

MPBooleanCast::MPBooleanCast()
    : MPTypeCast("(bool)", PatternOf<MPBooleanCast>(uR"(^\((bool|Boolean)\))"), "(Boolean)")
{
}

// There is no truth value for numbers or text: (bool)1 is refused, and a Boolean comes back
// unchanged.
Value MPBooleanCast::Convert(const Value& operand) const
{
    if (operand.Kind() != ValueKind::Boolean)
        Refuse(operand);
    return operand;
}

MPStringCast::MPStringCast() : MPTypeCast("(string)", PatternOf<MPStringCast>(uR"(^\([sS]tring\))"), "(String)") {}

// This does not format values as text: (string)5 is refused, although "" + 5 is accepted by the
// addition operator.
Value MPStringCast::Convert(const Value& operand) const
{
    if (operand.Kind() != ValueKind::String)
        Refuse(operand);
    return operand;
}

} // namespace evaluator
