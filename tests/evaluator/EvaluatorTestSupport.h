#pragma once
// Helpers of the evaluator tests: a value or a failure written as one comparable line, and
// Int32-only stand-ins for the two-operand arithmetic and comparison operators, added only where
// no registered operator takes the text, so engine tests can exercise precedence with them.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "evaluator/Exceptions.h"
#include "evaluator/Expression.h"
#include "evaluator/MPVariable.h"
#include "evaluator/Regex.h"
#include "evaluator/Utf.h"

namespace evaluator::testing {

template <class T>
std::string Shortest(T v)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v < 0 ? "-Infinity" : "Infinity";
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

inline std::string Escaped(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != u'\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out;
}

// "Int32 7", "Double 1.5" (shortest exact form), "Char U+000A" or "Char 'a'", "String \"ab\"",
// "Decimal 1.00", "none".
inline std::string Describe(const Value& v)
{
    std::string kind(KindName(v.Kind()));
    switch (v.Kind()) {
    case ValueKind::None:
        return "none";
    case ValueKind::Boolean:
        return kind + (v.Get<bool>() ? " true" : " false");
    case ValueKind::Char: {
        char16_t c = v.Get<char16_t>();
        if (c >= 0x20 && c < 0x7F)
            return kind + " '" + std::string(1, static_cast<char>(c)) + "'";
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
        return kind + " " + buffer;
    }
    case ValueKind::Single:
        return kind + " " + Shortest(v.Get<float>());
    case ValueKind::Double:
        return kind + " " + Shortest(v.Get<double>());
    case ValueKind::String:
        return kind + " \"" + Escaped(v.StringContent()) + "\"";
    default:
        return kind + " " + v.ToString();
    }
}

// The failure's kind and message, or the described value.
template <class Fn>
std::string Outcome(Fn&& fn)
{
    try {
        return Describe(fn());
    } catch (const InvalidOperatorTypesException& e) {
        return std::string("InvalidOperatorTypes: ") + e.what();
    } catch (const InvalidArgumentCountException& e) {
        return std::string("InvalidArgumentCount: ") + e.what();
    } catch (const InvalidArgumentTypeException& e) {
        return std::string("InvalidArgumentType: ") + e.what();
    } catch (const ParseException& e) {
        return std::string("Parse: ") + e.what();
    } catch (const EmptyStackException&) {
        return "EmptyStack";
    } catch (const NoneValueException&) {
        return "NoneValue";
    } catch (const NumberFormatException&) {
        return "NumberFormat";
    } catch (const OverflowException& e) {
        return std::string("Overflow: ") + e.what();
    } catch (const ArithmeticException& e) {
        return std::string("Arithmetic: ") + e.what();
    } catch (const ArgumentOutOfRangeException& e) {
        return std::string("ArgumentOutOfRange: ") + e.what();
    } catch (const DecimalOverflowException&) {
        return "DecimalOverflow";
    } catch (const DecimalDivideByZeroException&) {
        return "DecimalDivideByZero";
    }
}

inline std::string Outcome(Expression& e, std::string_view text)
{
    return Outcome([&] { return e.Evaluate(text); });
}

// The outcome of an operator refusing a pair of kinds, and of a function refusing its
// arguments (kind names without the prefix).
inline std::string OperatorRefused(std::string_view op, std::string_view a, std::string_view b)
{
    return "InvalidOperatorTypes: Operator '" + std::string(op) + "' cannot be applied to operands of type 'System."
        + std::string(a) + "' and 'System." + std::string(b) + "'";
}

inline std::string ArgumentRefused(std::string_view function, std::string_view a)
{
    return "InvalidArgumentType: Function " + std::string(function) + " can not execute with argument of type 'System."
        + std::string(a) + "'";
}

inline std::string ArgumentRefused(std::string_view function, std::string_view a, std::string_view b)
{
    return "InvalidArgumentType: Function " + std::string(function)
        + " can not execute with arguments of type 'System." + std::string(a) + "' and 'System." + std::string(b)
        + "'";
}

inline std::string InvalidToken(std::string_view rest)
{
    return "Parse: Invalid token found for '" + std::string(rest) + "'";
}

inline std::shared_ptr<MPVariable> Variables(const Expression& e)
{
    auto found = e.FindDataType<MPVariable>();
    return found.empty() ? nullptr : found.front();
}

inline void SetVariable(const Expression& e, std::u16string name, Value v)
{
    Variables(e)->Variables()[std::move(name)] = std::make_shared<MPVariableInstance>(std::move(v));
}

inline Value GetVariable(const Expression& e, const std::u16string& name)
{
    auto& vars = Variables(e)->Variables();
    auto it = vars.find(name);
    return it == vars.end() ? Value{} : it->second->Get();
}

// An infix operator over Int32 (and Boolean for "=="), wrapping like the real ones.
class StandInOperator : public MPOperator {
public:
    enum class Op { Add, Subtract, Multiply, Smaller, Equal };
    StandInOperator(Op op, std::string key, int precedence, std::u16string_view pattern)
        : MPOperator(std::move(key), precedence, true), _op(op), _pattern(pattern)
    {
    }
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override
    {
        return IsUnary(previousToken) ? -1 : MatchPattern(_pattern, expression);
    }
    void Execute(ValueStack& output) override
    {
        Value right = PopOrGet(output);
        Value left = PopOrGet(output);
        if (_op == Op::Equal && left.Kind() == ValueKind::Boolean && right.Kind() == ValueKind::Boolean) {
            output.Push(left.Get<bool>() == right.Get<bool>());
            return;
        }
        if (left.Kind() != ValueKind::Int32 || right.Kind() != ValueKind::Int32)
            throw InvalidOperatorTypesException(key, left, right);
        auto a = static_cast<std::uint32_t>(left.Get<std::int32_t>());
        auto b = static_cast<std::uint32_t>(right.Get<std::int32_t>());
        switch (_op) {
        case Op::Add: output.Push(static_cast<std::int32_t>(a + b)); break;
        case Op::Subtract: output.Push(static_cast<std::int32_t>(a - b)); break;
        case Op::Multiply: output.Push(static_cast<std::int32_t>(a * b)); break;
        case Op::Smaller: output.Push(left.Get<std::int32_t>() < right.Get<std::int32_t>()); break;
        case Op::Equal: output.Push(a == b); break;
        }
    }

private:
    Op _op;
    Regex _pattern;
};

// Adds each stand-in whose text no registered operator already takes after an operand.
inline void AddStandInOperators(Expression& e)
{
    struct Row {
        StandInOperator::Op op;
        const char* key;
        int precedence;
        const char16_t* pattern;
        const char16_t* probe;
    };
    static const Row rows[] = {
        {StandInOperator::Op::Add, "+", MPOperator::PrecedenceAdditive, uR"(^\+(?![\+\=]))", u"+1"},
        {StandInOperator::Op::Subtract, "-", MPOperator::PrecedenceAdditive, uR"(^-(?![-\=]))", u"-1"},
        {StandInOperator::Op::Multiply, "*", MPOperator::PrecedenceMultiplicative, uR"(^\*(?![\*\=]))", u"*1"},
        {StandInOperator::Op::Smaller, "<", MPOperator::PrecedenceRelational, uR"(^\<(?!\<))", u"<1"},
        {StandInOperator::Op::Equal, "==", MPOperator::PrecedenceEquality, uR"(^==)", u"==1"},
    };
    const PreviousToken afterOperand = PreviousToken::OfOperand(Value(1));
    auto& list = e.Operators();
    for (const Row& row : rows) {
        bool taken = false;
        for (const auto& op : list)
            taken = taken || op->Match(row.probe, afterOperand) > 0;
        if (!taken)
            list.push_back(std::make_shared<StandInOperator>(row.op, row.key, row.precedence, row.pattern));
    }
}

} // namespace evaluator::testing
