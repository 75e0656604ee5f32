#pragma once
// The evaluator's exceptions. ParseException and its kinds carry the fixed English messages of
// the evaluator; EvaluationException and its kinds are the failures that are not parse errors
// (missing operand, unassigned operand, bad number text, numeric overflow and ranges). Together
// with the decimal type's DecimalException these are all an evaluation can throw.

#include <stdexcept>
#include <string>

namespace evaluator {

class Value;

class ParseException : public std::runtime_error {
public:
    explicit ParseException(const std::string& message) : std::runtime_error(message) {}
};

class InvalidOperatorTypesException : public ParseException {
public:
    InvalidOperatorTypesException(const std::string& op, const Value& a);
    InvalidOperatorTypesException(const std::string& op, const Value& a, const Value& b);
};

class InvalidArgumentCountException : public ParseException {
public:
    InvalidArgumentCountException(int expected, const std::string& function);
    InvalidArgumentCountException(int expected1, int expected2, const std::string& function);
};

class InvalidArgumentTypeException : public ParseException {
public:
    InvalidArgumentTypeException(const std::string& function, const Value& a);
    InvalidArgumentTypeException(const std::string& function, const Value& a, const Value& b);
};

class EvaluationException : public std::runtime_error {
public:
    explicit EvaluationException(const std::string& message) : std::runtime_error(message) {}
};

// An operator, cast or function found too few operands on the value stack.
class EmptyStackException : public EvaluationException {
public:
    EmptyStackException() : EvaluationException("The value stack is empty: an operand is missing.") {}
};

// An operator, cast or function had to look at the kind of an unassigned variable's value.
class NoneValueException : public EvaluationException {
public:
    NoneValueException() : EvaluationException("The operand has no value: the variable was never assigned.") {}
};

// Text that should have been a number was not one (a \u escape with non-hexadecimal digits).
class NumberFormatException : public EvaluationException {
public:
    explicit NumberFormatException(const std::string& message) : EvaluationException(message) {}
};

// A numeric operation whose result does not fit its kind.
class OverflowException : public EvaluationException {
public:
    explicit OverflowException(const std::string& message) : EvaluationException(message) {}
};

// A numeric operation that has no result for its operand (NaN where a sign is needed).
class ArithmeticException : public EvaluationException {
public:
    explicit ArithmeticException(const std::string& message) : EvaluationException(message) {}
};

// An argument outside the range an operation accepts.
class ArgumentOutOfRangeException : public EvaluationException {
public:
    explicit ArgumentOutOfRangeException(const std::string& message) : EvaluationException(message) {}
};

} // namespace evaluator
