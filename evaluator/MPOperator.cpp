/*
 * Holds what operators share: the test for an operand position, taking operands off the value
 * stack, matching operator texts, and the implicit conversions between value kinds. PopAndApply
 * fetches the operands through PopOrGet, which replaces variables by their values, and hands them
 * to ApplyUnary or ApplyBinary, which a derived operator overrides. The CastImplicit overloads
 * choose by the operand's kind, never by its size, and report a refusal by returning false with a
 * zeroed result.
 */
#include "evaluator/MPOperator.h"

#include <stdexcept>

#include "evaluator/MPVariable.h"
#include "evaluator/Numeric.h"
#include "evaluator/Regex.h"

namespace evaluator {

// Tells a sign or prefix operator from an infix one by what stands before it. In "3-2" the minus
// follows an operand, so the answer is false; in "(-2" and "3*-2" it follows a bracket or an
// operator, so it is true. After a closing bracket it is false, because the bracketed part is
// itself an operand.
bool MPOperator::IsUnary(const PreviousToken& previousToken)
{
    switch (previousToken.kind) {
    case PreviousToken::Kind::None:
        // Nothing has been read yet, so an operand must come first.
        return true;
    case PreviousToken::Kind::Operand:
        return false;
    case PreviousToken::Kind::Token:
        break;
    }
    const Token* t = previousToken.token;
    if (!t)
        return false;
    switch (t->Kind()) {
    case TokenKind::Operator:
    case TokenKind::Function:
    case TokenKind::BracketOpen:
    case TokenKind::FunctionSeparator:
        return true;
    case TokenKind::Other:
    case TokenKind::BracketClose:
        break;
    }
    return false;
}

// Reached only when an operator is applied through PopAndApply or directly without overriding this
// form. It is a logic_error because the mistake lies in the operator class, not in the expression
// text.
void MPOperator::ApplyUnary(ValueStack&, const Value&) const
{
    throw std::logic_error("Operator '" + key + "' takes no operand in place. Programming error.");
}

void MPOperator::ApplyBinary(ValueStack&, const Value&, const Value&) const
{
    throw std::logic_error("Operator '" + key + "' takes no operands in place. Programming error.");
}

// An operand count other than 1 is treated as two operands, so an operator with another count
// cannot use this path.
void MPOperator::PopAndApply(ValueStack& output) const
{
    if (OperandCount() == 1) {
        ApplyUnary(output, PopOrGet(output));
        return;
    }
    // The right operand was pushed last and so comes off first. For "7-2" the stack holds 7, 2:
    // right is 2 and left is 7. Swapping these two lines would turn the result into 2-7.
    Value right = PopOrGet(output);
    Value left = PopOrGet(output);
    ApplyBinary(output, left, right);
}

// A variable is read at this moment, so the operator sees its current value. A variable entry with
// a null pointer gives a none value instead of a dereference. The caller gets the value and not
// the variable, so an operator that must write to one has to pop it another way.
Value MPOperator::PopOrGet(ValueStack& output)
{
    Value top = output.Pop();
    if (top.IsVariable())
        return top.Variable() ? top.Variable()->Get() : Value{};
    return top;
}

int MPOperator::MatchPattern(const Regex& pattern, std::u16string_view expression)
{
    return pattern.MatchAtStart(expression);
}

// Takes the prefix whatever follows it, so "<" matched this way would also accept the start of
// "<=". A longer operator must be tried earlier or the shorter one matched with MatchSingle.
int MPOperator::MatchPrefix(std::u16string_view prefix, std::u16string_view expression)
{
    return expression.starts_with(prefix) ? static_cast<int>(prefix.size()) : -1;
}

// Accepts `c` only when it is not the start of a doubled or '=' form: with '&', "&5" answers 1
// while "&&" and "&=" answer -1. A lone `c` at the end of the text is accepted.
int MPOperator::MatchSingle(char16_t c, std::u16string_view expression)
{
    if (expression.empty() || expression[0] != c)
        return -1;
    if (expression.size() > 1 && (expression[1] == c || expression[1] == u'='))
        return -1;
    return 1;
}

namespace {

// Overwrites the result even on refusal, so the caller never reads an old or uninitialized value
// after false.
template <class T>
bool Fail(T& result)
{
    result = T{};
    return false;
}

// The kinds whose implicit conversion needs the operand's kind: a none value has none.
void RequireKind(const Value& value)
{
    if (value.IsNone())
        throw NoneValueException();
}

} // namespace

// Only the identical kind passes. A none value is simply refused here, with false, as in the Byte,
// Char and SByte overloads; the wider targets below throw for it.
bool MPOperator::CastImplicit(const Value& value, bool& result)
{
    if (value.Kind() != ValueKind::Boolean)
        return Fail(result);
    result = value.Get<bool>();
    return true;
}

bool MPOperator::CastImplicit(const Value& value, std::uint8_t& result)
{
    if (value.Kind() != ValueKind::Byte)
        return Fail(result);
    result = value.Get<std::uint8_t>();
    return true;
}

bool MPOperator::CastImplicit(const Value& value, char16_t& result)
{
    if (value.Kind() != ValueKind::Char)
        return Fail(result);
    result = value.Get<char16_t>();
    return true;
}

bool MPOperator::CastImplicit(const Value& value, std::int8_t& result)
{
    if (value.Kind() != ValueKind::SByte)
        return Fail(result);
    result = value.Get<std::int8_t>();
    return true;
}

// Accepts the kinds whose whole range fits: SByte is -128 to 127 and Byte 0 to 255. Char is
// refused because it reaches 65535, beyond 32767.
bool MPOperator::CastImplicit(const Value& value, std::int16_t& result)
{
    RequireKind(value);
    switch (value.Kind()) {
    case ValueKind::SByte: result = value.Get<std::int8_t>(); return true;
    case ValueKind::Byte: result = value.Get<std::uint8_t>(); return true;
    case ValueKind::Int16: result = value.Get<std::int16_t>(); return true;
    default: return Fail(result);
    }
}

// The signed kinds are refused even when the value at hand is positive, since their range includes
// negatives.
bool MPOperator::CastImplicit(const Value& value, std::uint16_t& result)
{
    RequireKind(value);
    switch (value.Kind()) {
    case ValueKind::Char: result = value.Get<char16_t>(); return true;
    case ValueKind::Byte: result = value.Get<std::uint8_t>(); return true;
    case ValueKind::UInt16: result = value.Get<std::uint16_t>(); return true;
    default: return Fail(result);
    }
}

// Char and UInt16 reach 65535 and fit here, while UInt32 is refused because it can exceed
// 2147483647.
bool MPOperator::CastImplicit(const Value& value, std::int32_t& result)
{
    RequireKind(value);
    switch (value.Kind()) {
    case ValueKind::Char: result = value.Get<char16_t>(); return true;
    case ValueKind::SByte: result = value.Get<std::int8_t>(); return true;
    case ValueKind::Byte: result = value.Get<std::uint8_t>(); return true;
    case ValueKind::Int16: result = value.Get<std::int16_t>(); return true;
    case ValueKind::UInt16: result = value.Get<std::uint16_t>(); return true;
    case ValueKind::Int32: result = value.Get<std::int32_t>(); return true;
    default: return Fail(result);
    }
}

// An Int32 holding 5 is still refused: the decision rests on the kind, so the same expression does
// not change its typing with its data.
bool MPOperator::CastImplicit(const Value& value, std::uint32_t& result)
{
    RequireKind(value);
    switch (value.Kind()) {
    case ValueKind::Char: result = value.Get<char16_t>(); return true;
    case ValueKind::Byte: result = value.Get<std::uint8_t>(); return true;
    case ValueKind::UInt16: result = value.Get<std::uint16_t>(); return true;
    case ValueKind::UInt32: result = value.Get<std::uint32_t>(); return true;
    default: return Fail(result);
    }
}

// Takes both signed and unsigned kinds up to 32 bits; UInt64 is left out because its upper half
// lies beyond the signed range.
bool MPOperator::CastImplicit(const Value& value, std::int64_t& result)
{
    RequireKind(value);
    switch (value.Kind()) {
    case ValueKind::Char: result = value.Get<char16_t>(); return true;
    case ValueKind::SByte: result = value.Get<std::int8_t>(); return true;
    case ValueKind::Byte: result = value.Get<std::uint8_t>(); return true;
    case ValueKind::Int16: result = value.Get<std::int16_t>(); return true;
    case ValueKind::UInt16: result = value.Get<std::uint16_t>(); return true;
    case ValueKind::Int32: result = value.Get<std::int32_t>(); return true;
    case ValueKind::UInt32: result = value.Get<std::uint32_t>(); return true;
    case ValueKind::Int64: result = value.Get<std::int64_t>(); return true;
    default: return Fail(result);
    }
}

bool MPOperator::CastImplicit(const Value& value, std::uint64_t& result)
{
    RequireKind(value);
    switch (value.Kind()) {
    case ValueKind::Char: result = value.Get<char16_t>(); return true;
    case ValueKind::Byte: result = value.Get<std::uint8_t>(); return true;
    case ValueKind::UInt16: result = value.Get<std::uint16_t>(); return true;
    case ValueKind::UInt32: result = value.Get<std::uint32_t>(); return true;
    case ValueKind::UInt64: result = value.Get<std::uint64_t>(); return true;
    default: return Fail(result);
    }
}

// Integers convert even though a float cannot hold each one exactly: 16777217, for example, has no
// exact float form. A kind that is neither Single nor taken by AsInteger is refused.
bool MPOperator::CastImplicit(const Value& value, float& result)
{
    RequireKind(value);
    if (value.Kind() == ValueKind::Single) {
        result = value.Get<float>();
        return true;
    }
    IntegerOperand i;
    if (!AsInteger(value, i))
        return Fail(result);
    result = i.ToSingle();
    return true;
}

bool MPOperator::CastImplicit(const Value& value, double& result)
{
    RequireKind(value);
    // Widening a float to double is exact, so the value keeps whatever rounding it already had as
    // a float.
    if (value.Kind() == ValueKind::Single) {
        result = value.Get<float>();
        return true;
    }
    if (value.Kind() == ValueKind::Double) {
        result = value.Get<double>();
        return true;
    }
    IntegerOperand i;
    if (!AsInteger(value, i))
        return Fail(result);
    result = i.ToDouble();
    return true;
}

// Single and Double have no branch of their own here: apart from Decimal itself, a value gets
// through only if AsInteger accepts it.
bool MPOperator::CastImplicit(const Value& value, Decimal& result)
{
    RequireKind(value);
    if (value.Kind() == ValueKind::Decimal) {
        result = value.Get<Decimal>();
        return true;
    }
    IntegerOperand i;
    if (!AsInteger(value, i))
        return Fail(result);
    result = i.ToDecimal();
    return true;
}

} // namespace evaluator
