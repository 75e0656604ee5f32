/*
 * Computes the larger or smaller of two numbers. Execute checks the argument count, pops both
 * operands and hands them to Max or Min, which share one template and differ only in the Pick they
 * pass. MaxMinKind settles the result kind first; both operands are then widened to it and
 * compared there, so the pushed value has that kind whichever side wins.
 */
#include "evaluator/MaxMin.h"

#include <algorithm>
#include <cmath>

#include "evaluator/Promotion.h"

namespace evaluator {

namespace {

constexpr bool IsSmallKind(ValueKind k)
{
    return k == ValueKind::Char || k == ValueKind::SByte || k == ValueKind::Byte || k == ValueKind::Int16
        || k == ValueKind::UInt16;
}

struct Range {
    std::int32_t low;
    std::int32_t high;
};

// Meaningful only for kinds that pass IsSmallKind: any other kind would fall into the default and
// be taken for 0 to 65535.
Range RangeOf(ValueKind k)
{
    switch (k) {
    case ValueKind::SByte: return {-128, 127};
    case ValueKind::Byte: return {0, 255};
    case ValueKind::Int16: return {-32768, 32767};
    default: return {0, 65535}; // Char counts as UInt16
    }
}

enum class Pick { Larger, Smaller };

template <Pick P, class T>
T Choose(T left, T right)
{
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        bool leftWins = P == Pick::Larger ? left > right : left < right;
        // Comparisons with NaN are false, so a NaN on the left needs its own test, while one on
        // the right is reached by falling through to the last return.
        if (leftWins || std::isnan(left))
            return left;
        return right;
    } else if constexpr (std::is_same_v<T, Decimal>) {
        int c = Decimal::Compare(left, right);
        if constexpr (P == Pick::Larger)
            return c < 0 ? right : left;
        else
            return c >= 0 ? right : left;
    } else {
        if constexpr (P == Pick::Larger)
            return left < right ? right : left;
        else
            return right < left ? right : left;
    }
}

template <Pick P, class T>
void PushChosen(ValueStack& output, const Value& left, const Value& right)
{
    // Both arguments lie inside the result kind: integers convert exactly, and to Single or
    // Double at the nearest value as the promotion does.
    output.Push(Choose<P>(Widen<T>(left), Widen<T>(right)));
}

template <Pick P>
void Compute(ValueStack& output, const char* displayName, const Value& left, const Value& right)
{
    // Tested before the kind lookup, so that a none operand raises NoneValueException and not the
    // argument type error of the default case.
    if (left.IsNone() || right.IsNone())
        throw NoneValueException();
    switch (MaxMinKind(left.Kind(), right.Kind())) {
    case ValueKind::SByte: PushChosen<P, std::int8_t>(output, left, right); return;
    case ValueKind::Byte: PushChosen<P, std::uint8_t>(output, left, right); return;
    case ValueKind::Int16: PushChosen<P, std::int16_t>(output, left, right); return;
    case ValueKind::UInt16: PushChosen<P, std::uint16_t>(output, left, right); return;
    case ValueKind::Int32: PushChosen<P, std::int32_t>(output, left, right); return;
    case ValueKind::UInt32: PushChosen<P, std::uint32_t>(output, left, right); return;
    case ValueKind::Int64: PushChosen<P, std::int64_t>(output, left, right); return;
    case ValueKind::UInt64: PushChosen<P, std::uint64_t>(output, left, right); return;
    case ValueKind::Single: PushChosen<P, float>(output, left, right); return;
    case ValueKind::Double: PushChosen<P, double>(output, left, right); return;
    case ValueKind::Decimal: PushChosen<P, Decimal>(output, left, right); return;
    default: throw InvalidArgumentTypeException(displayName, left, right);
    }
}

} // namespace

ValueKind MaxMinKind(ValueKind a, ValueKind b)
{
    if (!IsSmallKind(a) || !IsSmallKind(b))
        return PromotedKind(a, b);
    // The result must cover both ranges together: SByte with Byte spans -128 to 255, which Int16
    // is the first to hold, and two Chars span 0 to 65535, which gives UInt16.
    Range ra = RangeOf(a), rb = RangeOf(b);
    std::int32_t low = std::min(ra.low, rb.low);
    std::int32_t high = std::max(ra.high, rb.high);
    // The first fit wins, so the 8-bit kinds have to stand before the 16-bit ones.
    for (ValueKind k : {ValueKind::SByte, ValueKind::Byte, ValueKind::Int16, ValueKind::UInt16}) {
        Range r = RangeOf(k);
        if (r.low <= low && high <= r.high)
            return k;
    }
    // Reached when a signed kind meets UInt16 or Char: -128 to 65535 fits no 16-bit kind.
    return ValueKind::Int32;
}

void MPMax::Execute(ValueStack& output, int arguments)
{
    if (arguments != 2)
        throw InvalidArgumentCountException(2, DisplayName());
    // The last argument lies on top of the stack, so right comes off first; swapping the two would
    // change which side wins a tie.
    Value right = PopOrGet(output);
    Value left = PopOrGet(output);
    Max(output, left, right);
}

void MPMax::Max(ValueStack& output, const Value& left, const Value& right)
{
    Compute<Pick::Larger>(output, "Max()", left, right);
}

void MPMin::Execute(ValueStack& output, int arguments)
{
    if (arguments != 2)
        throw InvalidArgumentCountException(2, DisplayName());
    Value right = PopOrGet(output);
    Value left = PopOrGet(output);
    Min(output, left, right);
}

void MPMin::Min(ValueStack& output, const Value& left, const Value& right)
{
    Compute<Pick::Smaller>(output, "Min()", left, right);
}

} // namespace evaluator
