/*
 * Computes the results of the two-operand arithmetic operators and pushes them on the value stack.
 * Each operator class decides in Match whether its symbol stands in a two-operand position, and
 * its static method hands both values to the shared Compute. That template rejects None, picks one
 * common kind and runs a small function object on both values in that kind. The function objects
 * choose at compile time between wrapping integer, Decimal and floating arithmetic. Addition alone
 * branches off earlier, to text joining, when either side is a String.
 */
#include "evaluator/Arithmetic.h"

#include <cmath>
#include <limits>

#include "evaluator/Promotion.h"

namespace evaluator {

namespace {

// Runs before the kinds are compared, so a None operand is reported as NoneValueException whatever
// the other operand is, and not as a pair of unsuitable types.
void RequireKinds(const Value& left, const Value& right)
{
    if (left.IsNone() || right.IsNone())
        throw NoneValueException();
}

// IEEE 754 quotient, spelled out for a zero divisor: an infinity with the sign of the quotient,
// or NaN for 0/0 and NaN/0.
template <class F>
F FloatingDivide(F a, F b)
{
    // C++ leaves division by zero undefined, so a zero divisor must not reach the plain division
    // below. The test holds for -0.0 too; a NaN divisor fails it and falls through, giving NaN.
    if (b == 0) {
        if (a == 0 || std::isnan(a))
            return std::numeric_limits<F>::quiet_NaN();
        F inf = std::numeric_limits<F>::infinity();
        // signbit is used because a comparison cannot tell -0.0 from 0.0: 1 / -0.0 gives minus
        // infinity, -1 / -0.0 plus infinity.
        return std::signbit(a) != std::signbit(b) ? -inf : inf;
    }
    return a / b;
}

// Both operands arrive as the same type T, so the result stays in the promoted kind. Signed
// overflow is undefined in C++, hence the wrapping helper for integers: 2147483647 + 1 in Int32
// becomes -2147483648.
struct AddOp {
    template <class T>
    Value operator()(T a, T b) const
    {
        if constexpr (std::is_integral_v<T>)
            return Value(WrappingAdd(a, b));
        else if constexpr (std::is_same_v<T, Decimal>)
            return Value(Decimal::Add(a, b));
        else
            return Value(static_cast<T>(a + b));
    }
};

struct SubtractOp {
    template <class T>
    Value operator()(T a, T b) const
    {
        if constexpr (std::is_integral_v<T>)
            return Value(WrappingSubtract(a, b));
        else if constexpr (std::is_same_v<T, Decimal>)
            return Value(Decimal::Subtract(a, b));
        else
            return Value(static_cast<T>(a - b));
    }
};

struct MultiplyOp {
    template <class T>
    Value operator()(T a, T b) const
    {
        if constexpr (std::is_integral_v<T>)
            return Value(WrappingMultiply(a, b));
        else if constexpr (std::is_same_v<T, Decimal>)
            return Value(Decimal::Multiply(a, b));
        else
            return Value(static_cast<T>(a * b));
    }
};

struct DivideOp {
    template <class T>
    Value operator()(T a, T b) const
    {
        if constexpr (std::is_integral_v<T>)
            return Value(WrappingDivide(a, b));
        else if constexpr (std::is_same_v<T, Decimal>)
            return Value(Decimal::Divide(a, b));
        else
            return Value(FloatingDivide(a, b));
    }
};

// For Single and Double the remainder comes from fmod, since % does not accept floating operands:
// -7.5 % 2 gives -1.5, and a zero divisor gives NaN.
struct ModuloOp {
    template <class T>
    Value operator()(T a, T b) const
    {
        if constexpr (std::is_integral_v<T>)
            return Value(WrappingRemainder(a, b));
        else if constexpr (std::is_same_v<T, Decimal>)
            return Value(Decimal::Remainder(a, b));
        else
            return Value(static_cast<T>(std::fmod(a, b))); // exact, the sign of the dividend
    }
};

template <class Op>
void Compute(ValueStack& output, const char* key, const Value& left, const Value& right, Op op)
{
    RequireKinds(left, right);
    ValueKind kind = PromotedKind(left.Kind(), right.Kind());
    // None here means that the two kinds have no common kind to compute in; the key only serves to
    // name the operator in the error.
    if (kind == ValueKind::None)
        throw InvalidOperatorTypesException(key, left, right);
    // The result is complete before Push is called, so an operation that throws, such as a Decimal
    // overflow, adds nothing to the stack.
    output.Push(WithPromoted(kind, left, right, op));
}

// Text rules of "+", used when either operand is a String; the result is always a String.
Value Concatenate(const Value& left, const Value& right)
{
    // The test is not symmetric: "a" + true is accepted, while true + "a" is refused. When the
    // left side is no String the right one is not checked, because the caller only comes here if
    // at least one side is a String.
    auto joinable = [](ValueKind k) {
        return k == ValueKind::String || k == ValueKind::Boolean || k == ValueKind::DateTime || IsNumericKind(k);
    };
    // A String on the left takes every kind the text rules name; on the right only Strings,
    // Chars and numbers may precede it.
    bool accepted = left.Kind() == ValueKind::String
        ? joinable(right.Kind())
        : left.Kind() == ValueKind::Char || IsNumericKind(left.Kind());
    if (!accepted)
        throw InvalidOperatorTypesException("+", left, right);
    std::u16string text = left.Text();
    text += right.Text();
    return Value(std::move(text));
}

} // namespace

// Returns -1 for no match. In "5 + +3" the first sign follows an operand and is taken here; the
// second follows an operator and is declined.
int MPAddition::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    return IsUnary(previousToken) ? -1 : MatchSingle(u'+', expression);
}

void MPAddition::Add(ValueStack& output, const Value& left, const Value& right)
{
    // Needed although Compute checks again: the text branch does not go through Compute, and None
    // + "a" would otherwise be reported as a type error.
    RequireKinds(left, right);
    if (left.Kind() == ValueKind::String || right.Kind() == ValueKind::String) {
        output.Push(Concatenate(left, right));
        return;
    }
    Compute(output, "+", left, right, AddOp{});
}

int MPSubtraction::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    return IsUnary(previousToken) ? -1 : MatchSingle(u'-', expression);
}

void MPSubtraction::Subtract(ValueStack& output, const Value& left, const Value& right)
{
    Compute(output, "-", left, right, SubtractOp{});
}

int MPMultiplication::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    return IsUnary(previousToken) ? -1 : MatchSingle(u'*', expression);
}

void MPMultiplication::Multiply(ValueStack& output, const Value& left, const Value& right)
{
    Compute(output, "*", left, right, MultiplyOp{});
}

int MPDivision::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    return IsUnary(previousToken) ? -1 : MatchSingle(u'/', expression);
}

void MPDivision::Divide(ValueStack& output, const Value& left, const Value& right)
{
    Compute(output, "/", left, right, DivideOp{});
}

int MPModulo::Match(std::u16string_view expression, const PreviousToken& previousToken)
{
    return IsUnary(previousToken) ? -1 : MatchSingle(u'%', expression);
}

void MPModulo::Modulo(ValueStack& output, const Value& left, const Value& right)
{
    Compute(output, "%", left, right, ModuloOp{});
}

} // namespace evaluator
