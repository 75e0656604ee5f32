#pragma once
// The two-operand logical operators "&", "|" and "^": the bitwise and, or and exclusive or of two
// integers (Char counting as an unsigned 16-bit integer) in their promoted kind, or the logical
// ones of two Booleans. Single, Double, Decimal and every other kind are refused. Unlike "&&" and
// "||" they accept integers; like them, they see both operands computed already.

#include "evaluator/MPOperator.h"

namespace evaluator {

// Each matches only after an operand and only when the next character neither repeats the
// operator nor is "=", so "&&" and "||" stay with the conditional operators.
class MPLogicalAnd : public MPOperator {
public:
    MPLogicalAnd() : MPOperator("&", PrecedenceLogicalAnd, true) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_BINARY_IN_PLACE(LogicalAnd, "&")
    static void LogicalAnd(ValueStack& output, const Value& left, const Value& right);
};

class MPLogicalOr : public MPOperator {
public:
    MPLogicalOr() : MPOperator("|", PrecedenceLogicalOr, true) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_BINARY_IN_PLACE(LogicalOr, "|")
    static void LogicalOr(ValueStack& output, const Value& left, const Value& right);
};

class MPLogicalXOr : public MPOperator {
public:
    MPLogicalXOr() : MPOperator("^", PrecedenceLogicalXOr, true) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_BINARY_IN_PLACE(LogicalXOr, "^")
    static void LogicalXOr(ValueStack& output, const Value& left, const Value& right);
};

} // namespace evaluator
