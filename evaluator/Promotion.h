#pragma once
// Numeric promotion of the two-operand operators: the kind in which a pair of numeric operands
// is computed (or that the pair is refused), the widening of an operand into that kind, and a
// dispatch that hands both widened operands to a computation written once for every kind.
//
// The typing never narrows: the small integer kinds compute as Int32, a signed and an unsigned
// kind meet in a kind that holds both, UInt64 refuses every signed partner and Decimal refuses
// Single and Double.

#include <cstdint>
#include <type_traits>

#include "evaluator/Numeric.h"
#include "evaluator/Value.h"

namespace evaluator {

// Char, the eight integer kinds, Single, Double and Decimal.
constexpr bool IsNumericKind(ValueKind k)
{
    return k >= ValueKind::Char && k <= ValueKind::Decimal;
}

// Char and the eight integer kinds.
constexpr bool IsIntegerKind(ValueKind k)
{
    return k >= ValueKind::Char && k <= ValueKind::UInt64;
}

constexpr bool IsSignedIntegerKind(ValueKind k)
{
    return k == ValueKind::SByte || k == ValueKind::Int16 || k == ValueKind::Int32 || k == ValueKind::Int64;
}

// The result kind of a pair of numeric kinds, or ValueKind::None when the pair is refused (or a
// kind is not numeric). Symmetric.
constexpr ValueKind PromotedKind(ValueKind a, ValueKind b)
{
    using K = ValueKind;
    if (!IsNumericKind(a) || !IsNumericKind(b))
        return K::None;
    auto either = [a, b](K k) { return a == k || b == k; };
    auto other = [a, b](K k) { return a == k ? b : a; };
    if (either(K::Decimal)) {
        K o = other(K::Decimal);
        return o == K::Single || o == K::Double ? K::None : K::Decimal;
    }
    if (either(K::Double))
        return K::Double;
    if (either(K::Single))
        return K::Single;
    if (either(K::UInt64))
        return IsSignedIntegerKind(other(K::UInt64)) ? K::None : K::UInt64;
    if (either(K::Int64))
        return K::Int64;
    if (either(K::UInt32)) {
        K o = other(K::UInt32);
        return o == K::SByte || o == K::Int16 || o == K::Int32 ? K::Int64 : K::UInt32;
    }
    return K::Int32;
}

// A numeric operand widened into a kind at least as wide as its own (the promoted kind): the
// signed kinds extend their sign, Char and the unsigned kinds extend with zeros; integers become
// the nearest Single or Double (UInt32 and UInt64 to Single through the nearest Double), Single
// becomes Double exactly, integers become Decimal exactly. The operand must be numeric.
template <class T>
T Widen(const Value& v)
{
    IntegerOperand i;
    if (AsInteger(v, i)) {
        if constexpr (std::is_same_v<T, float>)
            return i.ToSingle();
        else if constexpr (std::is_same_v<T, double>)
            return i.ToDouble();
        else if constexpr (std::is_same_v<T, Decimal>)
            return i.ToDecimal();
        else
            return static_cast<T>(i.Bits());
    }
    if constexpr (std::is_same_v<T, float>) {
        return v.Get<float>();
    } else if constexpr (std::is_same_v<T, double>) {
        return v.Kind() == ValueKind::Single ? static_cast<double>(v.Get<float>()) : v.Get<double>();
    } else if constexpr (std::is_same_v<T, Decimal>) {
        return v.Get<Decimal>();
    } else {
        static_assert(std::is_integral_v<T>);
        return T{}; // unreachable: an integer kind is never promoted from a non-integer
    }
}

// Calls fn(l, r) with both operands widened into `kind`, which must be one of Int32, UInt32,
// Int64, UInt64, Single, Double, Decimal (as PromotedKind answers for numeric operands), and
// answers what fn answers.
template <class Fn>
decltype(auto) WithPromoted(ValueKind kind, const Value& left, const Value& right, Fn&& fn)
{
    switch (kind) {
    case ValueKind::Int32: return fn(Widen<std::int32_t>(left), Widen<std::int32_t>(right));
    case ValueKind::UInt32: return fn(Widen<std::uint32_t>(left), Widen<std::uint32_t>(right));
    case ValueKind::Int64: return fn(Widen<std::int64_t>(left), Widen<std::int64_t>(right));
    case ValueKind::UInt64: return fn(Widen<std::uint64_t>(left), Widen<std::uint64_t>(right));
    case ValueKind::Single: return fn(Widen<float>(left), Widen<float>(right));
    case ValueKind::Double: return fn(Widen<double>(left), Widen<double>(right));
    default: return fn(Widen<Decimal>(left), Widen<Decimal>(right));
    }
}

} // namespace evaluator
