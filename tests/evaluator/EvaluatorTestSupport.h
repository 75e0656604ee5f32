/*
 * Turns the result of an evaluation, or the exception it ends with, into one line of text that
 * tests compare with a plain string. Outcome runs a callable and passes its value to Describe,
 * which writes the kind before the value, so Int32 3 and Double 3 stay distinct. The refusal
 * builders produce the same lines for failures and must match the wording that Outcome and the
 * exceptions put together. The variable helpers work on the live map inside an expression, so what
 * they change is seen by later evaluations.
 */
#pragma once
// Helpers of the evaluator tests: a value or a failure written as one comparable line, the
// expected refusal messages, and access to an expression's variables.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "evaluator/Exceptions.h"
#include "evaluator/Expression.h"
#include "evaluator/MPVariable.h"
#include "evaluator/Utf.h"

namespace evaluator::testing {

// std::to_chars without a format or precision gives the shortest text that reads back as the same
// value, in the precision of T: 0.1f gives 0.1 and not the digits of its Double neighbour.
template <class T>
std::string Shortest(T v)
{
    // NaN and the infinities are spelled out before to_chars, which has spellings of its own for
    // them.
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v < 0 ? "-Infinity" : "Infinity";
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    // to_chars writes no terminating zero, so the end pointer sets the length.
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
        // Printable ASCII is quoted, anything else is shown by its code: a line feed becomes
        // U+000A.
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
    // The first handler that fits wins, so a derived exception must be listed before its base to
    // keep its own prefix. Types without a handler leave this function and fail the test.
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
    // Callers pass bare kind names such as Int32; the "System." prefix is added here.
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
    // The rest is the text from the position where no token matched up to the end, so 1+#2 is
    // quoted as #2.
    return "Parse: Invalid token found for '" + std::string(rest) + "'";
}

// Gives the first variable matcher, or null when the expression was built without one. SetVariable
// and GetVariable use the result directly and therefore need an expression with variables.
inline std::shared_ptr<MPVariable> Variables(const Expression& e)
{
    auto found = e.FindDataType<MPVariable>();
    return found.empty() ? nullptr : found.front();
}

inline void SetVariable(const Expression& e, std::u16string name, Value v)
{
    // Puts a new instance under the name. Steps compiled earlier hold the former instance and do
    // not see the value; to reach them, assign to the existing instance instead.
    Variables(e)->Variables()[std::move(name)] = std::make_shared<MPVariableInstance>(std::move(v));
}

inline Value GetVariable(const Expression& e, const std::u16string& name)
{
    auto& vars = Variables(e)->Variables();
    // A lookup with find, because operator[] would add the name to the map merely by asking for
    // it.
    auto it = vars.find(name);
    return it == vars.end() ? Value{} : it->second->Get();
}

} // namespace evaluator::testing
