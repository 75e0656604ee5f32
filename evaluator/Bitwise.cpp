/*
 * Evaluates the single-character and, or and exclusive or on two values and pushes the result. The
 * three operator classes differ only in their symbol and in the BitOp they pass as a template
 * argument to the shared Compute. Compute settles which type both operands are read as, and
 * Combine applies the operation in that type.
 */
#include "evaluator/Bitwise.h"

#include "evaluator/Promotion.h"

namespace evaluator {

namespace {

enum class BitOp { And, Or, XOr };

// C++ promotes bool to int before &, | and ^, so the cast back to T is what keeps a Boolean result
// Boolean. With integers, 6 and 3 give 2 for And, 7 for Or and 5 for XOr.
template <BitOp Op, class T>
T Combine(T a, T b)
{
    if constexpr (Op == BitOp::And)
        return static_cast<T>(a & b);
    else if constexpr (Op == BitOp::Or)
        return static_cast<T>(a | b);
    else
        return static_cast<T>(a ^ b);
}

template <BitOp Op>
void Compute(ValueStack& output, const char* key, const Value& left, const Value& right)
{
    if (left.IsNone() || right.IsNone())
        throw NoneValueException();
    // Handled before the integer path, and only when both sides are Boolean; a Boolean paired with
    // an integer is refused further down.
    if (left.Kind() == ValueKind::Boolean && right.Kind() == ValueKind::Boolean) {
        output.Push(Combine<Op>(left.Get<bool>(), right.Get<bool>()));
        return;
    }
    // Both kinds are tested first because PromotedKind also serves the arithmetic operators, where
    // floating and Decimal operands are valid. Forcing None sends such pairs to the default case.
    ValueKind kind = IsIntegerKind(left.Kind()) && IsIntegerKind(right.Kind())
        ? PromotedKind(left.Kind(), right.Kind())
        : ValueKind::None;
    // Only these four kinds produce a result, so two Byte operands never yield a Byte. A pair of
    // integers that promotes to something else ends in the same error as unsuitable types.
    switch (kind) {
    case ValueKind::Int32:
        output.Push(Combine<Op>(Widen<std::int32_t>(left), Widen<std::int32_t>(right)));
        return;
    case ValueKind::UInt32:
        output.Push(Combine<Op>(Widen<std::uint32_t>(left), Widen<std::uint32_t>(right)));
        return;
    case ValueKind::Int64:
        output.Push(Combine<Op>(Widen<std::int64_t>(left), Widen<std::int64_t>(right)));
        return;
    case ValueKind::UInt64:
        output.Push(Combine<Op>(Widen<std::uint64_t>(left), Widen<std::uint64_t>(right)));
        return;
    default:
        throw InvalidOperatorTypesException(key, left, right);
    }
}

} // namespace

int MPLogicalAnd::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    return IsUnary(previousToken) ? -1 : MatchSingle(u'&', expression);
}

void MPLogicalAnd::LogicalAnd(ValueStack& output, const Value& left, const Value& right)
{
    Compute<BitOp::And>(output, "&", left, right);
}

int MPLogicalOr::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    return IsUnary(previousToken) ? -1 : MatchSingle(u'|', expression);
}

void MPLogicalOr::LogicalOr(ValueStack& output, const Value& left, const Value& right)
{
    Compute<BitOp::Or>(output, "|", left, right);
}

int MPLogicalXOr::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    return IsUnary(previousToken) ? -1 : MatchSingle(u'^', expression);
}

void MPLogicalXOr::LogicalXOr(ValueStack& output, const Value& left, const Value& right)
{
    Compute<BitOp::XOr>(output, "^", left, right);
}

} // namespace evaluator
