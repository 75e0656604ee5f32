#pragma once
// The two-operand arithmetic operators "+", "-", "*", "/" and "%". Both operands meet in their
// promoted kind (Promotion.h). Integers wrap and never fail (a zero divisor gives a quotient of 0
// and a remainder equal to the dividend); Single and Double follow IEEE 754; Decimal uses the
// decimal type, which fails on overflow and on a zero divisor. "+" joins text when a side is a
// String.

#include "evaluator/MPOperator.h"

namespace evaluator {

// Each matches only after an operand (elsewhere "+" and "-" are the prefix operators) and only
// when the next character neither repeats the operator nor is "=".
class MPAddition : public MPOperator {
public:
    MPAddition() : MPOperator("+", PrecedenceAdditive, true) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_BINARY_IN_PLACE(Add, "+")
    static void Add(ValueStack& output, const Value& left, const Value& right);
};

class MPSubtraction : public MPOperator {
public:
    MPSubtraction() : MPOperator("-", PrecedenceAdditive, true) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_BINARY_IN_PLACE(Subtract, "-")
    static void Subtract(ValueStack& output, const Value& left, const Value& right);
};

class MPMultiplication : public MPOperator {
public:
    MPMultiplication() : MPOperator("*", PrecedenceMultiplicative, true) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_BINARY_IN_PLACE(Multiply, "*")
    static void Multiply(ValueStack& output, const Value& left, const Value& right);
};

class MPDivision : public MPOperator {
public:
    MPDivision() : MPOperator("/", PrecedenceMultiplicative, true) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_BINARY_IN_PLACE(Divide, "/")
    static void Divide(ValueStack& output, const Value& left, const Value& right);
};

class MPModulo : public MPOperator {
public:
    MPModulo() : MPOperator("%", PrecedenceMultiplicative, true) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_BINARY_IN_PLACE(Modulo, "%")
    static void Modulo(ValueStack& output, const Value& left, const Value& right);
};

} // namespace evaluator
