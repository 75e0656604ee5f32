/*
 * Implements the shift, conditional, prefix and assignment operators. Each Match uses the previous
 * token to tell operand position from operator position, except for assignment, which looks at the
 * text alone. The static functions take operands already read from the stack, refuse none values
 * and unsuitable kinds by throwing, and push one result. Char and the integer kinds up to 16 bits
 * are computed as Int32. Assignment works on the stack itself, because it needs the variable and
 * not its value.
 */
#include "evaluator/Operators.h"

#include <bit>

#include "evaluator/MPVariable.h"
#include "evaluator/Numeric.h"

namespace evaluator {

namespace {

// Called before the kind tests, so that a none operand raises NoneValueException and not the
// operator type error those tests would give.
void RequireKind(const Value& v)
{
    if (v.IsNone())
        throw NoneValueException();
}

// Char, SByte, Byte, Int16, UInt16 and Int32 widened to Int32 (the signed kinds with their sign).
bool AsSmallInt32(const Value& v, std::int32_t& out)
{
    // On false, out is left as it was, and the callers go on to switch over the remaining kinds.
    switch (v.Kind()) {
    case ValueKind::Char: out = v.Get<char16_t>(); return true;
    case ValueKind::SByte: out = v.Get<std::int8_t>(); return true;
    case ValueKind::Byte: out = v.Get<std::uint8_t>(); return true;
    case ValueKind::Int16: out = v.Get<std::int16_t>(); return true;
    case ValueKind::UInt16: out = v.Get<std::uint16_t>(); return true;
    case ValueKind::Int32: out = v.Get<std::int32_t>(); return true;
    default: return false;
    }
}

} // namespace

// Shifts ----------------------------------------------------------------------------------------

int MPLeftShift::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    return IsUnary(previousToken) ? -1 : MatchPrefix(u"<<", expression);
}

namespace {

// Shift count and the left operand's kind decide the result; the count is masked to the width.
template <bool Left>
void Shift(ValueStack& output, const std::string& key, const Value& left, const Value& right)
{
    // Only left is tested here, since CastImplicit to Int32 itself throws NoneValueException for a
    // none count.
    RequireKind(left);
    std::int32_t count = 0;
    if (!MPOperator::CastImplicit(right, count))
        throw InvalidOperatorTypesException(key, left, right);
    std::int32_t small = 0;
    if (AsSmallInt32(left, small)) {
        // C++ leaves a shift by the full width or more undefined, so only the low five bits count:
        // 33 shifts by 1, and -1 shifts by 31.
        unsigned n = static_cast<unsigned>(count) & 31u;
        auto bits = static_cast<std::uint32_t>(small);
        // The left shift runs on the unsigned bits, so bits pushed out at the top are simply
        // dropped; the right shift runs on the signed value and copies the sign, so -8 >> 1 gives
        // -4. The result is Int32 even for narrower operands: a Byte 200 << 1 gives 400.
        output.Push(Left ? static_cast<std::int32_t>(bits << n) : static_cast<std::int32_t>(small >> n));
        return;
    }
    switch (left.Kind()) {
    case ValueKind::UInt32: {
        unsigned n = static_cast<unsigned>(count) & 31u;
        std::uint32_t v = left.Get<std::uint32_t>();
        // The operand is unsigned, so a right shift fills with zeros and the result stays UInt32.
        output.Push(Left ? static_cast<std::uint32_t>(v << n) : static_cast<std::uint32_t>(v >> n));
        return;
    }
    case ValueKind::Int64: {
        // A 64-bit operand keeps six bits of the count: 32 really shifts by 32, and 65 shifts by
        // 1.
        unsigned n = static_cast<unsigned>(count) & 63u;
        std::int64_t v = left.Get<std::int64_t>();
        output.Push(Left ? static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << n) : static_cast<std::int64_t>(v >> n));
        return;
    }
    case ValueKind::UInt64: {
        unsigned n = static_cast<unsigned>(count) & 63u;
        std::uint64_t v = left.Get<std::uint64_t>();
        output.Push(Left ? static_cast<std::uint64_t>(v << n) : static_cast<std::uint64_t>(v >> n));
        return;
    }
    default:
        throw InvalidOperatorTypesException(key, left, right);
    }
}

} // namespace

void MPLeftShift::LeftShift(ValueStack& output, const Value& left, const Value& right)
{
    Shift<true>(output, "<<", left, right);
}

int MPRightShift::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    return IsUnary(previousToken) ? -1 : MatchPrefix(u">>", expression);
}

void MPRightShift::RightShift(ValueStack& output, const Value& left, const Value& right)
{
    Shift<false>(output, ">>", left, right);
}

// Conditional operators -------------------------------------------------------------------------

int MPConditionalAnd::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    return IsUnary(previousToken) ? -1 : MatchPrefix(u"&&", expression);
}

// Both operands are already values here, so nothing is short-circuited: both must be Boolean even
// when left alone would decide, and false && 1 throws.
void MPConditionalAnd::ConditionalAnd(ValueStack& output, const Value& left, const Value& right)
{
    RequireKind(left);
    RequireKind(right);
    if (left.Kind() != ValueKind::Boolean || right.Kind() != ValueKind::Boolean)
        throw InvalidOperatorTypesException("&&", left, right);
    output.Push(left.Get<bool>() && right.Get<bool>());
}

int MPConditionalOr::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    return IsUnary(previousToken) ? -1 : MatchPrefix(u"||", expression);
}

// The same strictness as ConditionalAnd: true || 1 throws although left already settles the
// result.
void MPConditionalOr::ConditionalOr(ValueStack& output, const Value& left, const Value& right)
{
    RequireKind(left);
    RequireKind(right);
    if (left.Kind() != ValueKind::Boolean || right.Kind() != ValueKind::Boolean)
        throw InvalidOperatorTypesException("||", left, right);
    output.Push(left.Get<bool>() || right.Get<bool>());
}

// Prefix operators ------------------------------------------------------------------------------

int MPPositive::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    // The position test separates the sign from the infix operator of the same character.
    // MatchSingle also declines when the character is doubled or followed by "=", so "++" and "+="
    // do not start a sign.
    return IsUnary(previousToken) ? MatchSingle(u'+', expression) : -1;
}

void MPPositive::Positive(ValueStack& output, const Value& operand)
{
    RequireKind(operand);
    std::int32_t small = 0;
    // Not a plain pass-through for the small kinds: a Char 'A' comes out as the Int32 65.
    if (AsSmallInt32(operand, small)) {
        output.Push(small);
        return;
    }
    switch (operand.Kind()) {
    case ValueKind::UInt32:
    case ValueKind::Int64:
    case ValueKind::UInt64:
    case ValueKind::Single:
    case ValueKind::Double:
    case ValueKind::Decimal:
        output.Push(operand);
        return;
    default:
        throw InvalidOperatorTypesException("+", operand);
    }
}

int MPNegative::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    return IsUnary(previousToken) ? MatchSingle(u'-', expression) : -1;
}

void MPNegative::Negative(ValueStack& output, const Value& operand)
{
    RequireKind(operand);
    std::int32_t small = 0;
    if (AsSmallInt32(operand, small)) {
        // Wrapping matters for one value: the smallest Int32 has no positive counterpart and gives
        // itself.
        output.Push(WrappingNegate(small));
        return;
    }
    switch (operand.Kind()) {
    case ValueKind::UInt32:
        // Widened before negating, as the result needs a signed kind that holds the whole range:
        // 4294967295 becomes the Int64 -4294967295.
        output.Push(-static_cast<std::int64_t>(operand.Get<std::uint32_t>()));
        return;
    case ValueKind::Int64:
        output.Push(WrappingNegate(operand.Get<std::int64_t>()));
        return;
    case ValueKind::Single:
        // Flipping the sign bit, unlike subtracting from zero, turns 0.0 into -0.0 and also
        // changes the sign of a NaN.
        output.Push(std::bit_cast<float>(std::bit_cast<std::uint32_t>(operand.Get<float>()) ^ 0x80000000u));
        return;
    case ValueKind::Double:
        output.Push(std::bit_cast<double>(std::bit_cast<std::uint64_t>(operand.Get<double>()) ^ 0x8000000000000000ull));
        return;
    case ValueKind::Decimal:
        output.Push(Decimal::Negate(operand.Get<Decimal>()));
        return;
    // UInt64 ends here too and is refused, though Positive and Complement accept it.
    default:
        throw InvalidOperatorTypesException("-", operand);
    }
}

int MPNot::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    return IsUnary(previousToken) ? MatchSingle(u'!', expression) : -1;
}

void MPNot::Not(ValueStack& output, const Value& operand)
{
    RequireKind(operand);
    if (operand.Kind() != ValueKind::Boolean)
        throw InvalidOperatorTypesException("!", operand);
    output.Push(!operand.Get<bool>());
}

int MPComplement::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    return IsUnary(previousToken) ? MatchSingle(u'~', expression) : -1;
}

void MPComplement::Complement(ValueStack& output, const Value& operand)
{
    RequireKind(operand);
    std::int32_t small = 0;
    if (AsSmallInt32(operand, small)) {
        // The complement is taken after widening, so a Byte 0 gives the Int32 -1 and not 255.
        output.Push(static_cast<std::int32_t>(~small));
        return;
    }
    switch (operand.Kind()) {
    // The wider integers keep their own kind: a UInt32 0 gives 4294967295. Single, Double and
    // Decimal are refused below.
    case ValueKind::UInt32:
        output.Push(static_cast<std::uint32_t>(~operand.Get<std::uint32_t>()));
        return;
    case ValueKind::Int64:
        output.Push(static_cast<std::int64_t>(~operand.Get<std::int64_t>()));
        return;
    case ValueKind::UInt64:
        output.Push(static_cast<std::uint64_t>(~operand.Get<std::uint64_t>()));
        return;
    default:
        throw InvalidOperatorTypesException("~", operand);
    }
}

// Assignment ------------------------------------------------------------------------------------

int MPAssignment::Match(std::u16string_view expression, const PreviousToken&)
{
    // "^\=(?!\=)": the one-character pattern, whose doubled character is "=" itself.
    return MatchSingle(u'=', expression);
}

void MPAssignment::Execute(ValueStack& output)
{
    // The value lies on top and is read through PopOrGet, so a variable on the right yields its
    // content. The target must come off with plain Pop, since PopOrGet would replace the variable
    // by its value and leave nothing to assign to.
    Value value = PopOrGet(output);
    Value target = output.Pop();
    if (!target.IsVariable() || !target.Variable())
        throw ParseException("Cannot assign to a non-assignable");
    // Assign gets a copy, because the same value is pushed next as the result of the assignment,
    // where an enclosing expression can use it. A none value is not refused: it is stored and
    // pushed like any other.
    target.Variable()->Assign(value);
    output.Push(std::move(value));
}

} // namespace evaluator
