/*
 * Composes the message texts of the parse errors that name operand types or argument counts. Each
 * constructor builds its string from Value::TypeName() or from the counts and hands it to
 * ParseException, so the operands themselves are not kept. The header only forward-declares Value,
 * and calling TypeName() needs the full class, hence the include here.
 */
#include "evaluator/Exceptions.h"

#include "evaluator/Value.h"

namespace evaluator {

InvalidOperatorTypesException::InvalidOperatorTypesException(const std::string& op, const Value& a)
    : ParseException("Operator '" + op + "' cannot be applied to operand of type '" + a.TypeName() + "'")
{
}

InvalidOperatorTypesException::InvalidOperatorTypesException(const std::string& op, const Value& a, const Value& b)
    : ParseException("Operator '" + op + "' cannot be applied to operands of type '" + a.TypeName() + "' and '"
        + b.TypeName() + "'")
{
}

// The plural starts at 2: 1 gives "1 argument expected for", 2 gives "2 arguments expected for".
InvalidArgumentCountException::InvalidArgumentCountException(int expected, const std::string& function)
    : ParseException("Invalid amount of arguments. " + std::to_string(expected) + " argument"
        + (expected >= 2 ? "s" : "") + " expected for " + function)
{
}

// The plural is fixed, as in "1 or 2 arguments expected for".
InvalidArgumentCountException::InvalidArgumentCountException(int expected1, int expected2, const std::string& function)
    : ParseException("Invalid amount of arguments. " + std::to_string(expected1) + " or " + std::to_string(expected2)
        + " arguments expected for " + function)
{
}

InvalidArgumentTypeException::InvalidArgumentTypeException(const std::string& function, const Value& a)
    : ParseException("Function " + function + " can not execute with argument of type '" + a.TypeName() + "'")
{
}

InvalidArgumentTypeException::InvalidArgumentTypeException(const std::string& function, const Value& a, const Value& b)
    : ParseException("Function " + function + " can not execute with arguments of type '" + a.TypeName() + "' and '"
        + b.TypeName() + "'")
{
}

} // namespace evaluator
