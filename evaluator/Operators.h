#pragma once
// The prefix operators "+", "-", "!", "~", the shifts "<<" and ">>", the conditional operators
// "&&" and "||" and the assignment "=". Each pops its operands with PopOrGet (the right one
// first) and pushes one result; the computations are static so that other operators may reuse
// them.

#include "evaluator/MPOperator.h"

namespace evaluator {

// Infix operators match only after an operand, prefix operators only where an operand is
// expected.
class MPLeftShift : public MPOperator {
public:
    MPLeftShift() : MPOperator("<<", PrecedenceShift, true) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_BINARY_IN_PLACE(LeftShift, "<")
    static void LeftShift(ValueStack& output, const Value& left, const Value& right);
};

class MPRightShift : public MPOperator {
public:
    MPRightShift() : MPOperator(">>", PrecedenceShift, true) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_BINARY_IN_PLACE(RightShift, ">")
    static void RightShift(ValueStack& output, const Value& left, const Value& right);
};

class MPConditionalAnd : public MPOperator {
public:
    MPConditionalAnd() : MPOperator("&&", PrecedenceConditionalAnd, true) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_BINARY_IN_PLACE(ConditionalAnd, "&")
    static void ConditionalAnd(ValueStack& output, const Value& left, const Value& right);
};

class MPConditionalOr : public MPOperator {
public:
    MPConditionalOr() : MPOperator("||", PrecedenceConditionalOr, true) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_BINARY_IN_PLACE(ConditionalOr, "|")
    static void ConditionalOr(ValueStack& output, const Value& left, const Value& right);
};

class MPPositive : public MPOperator {
public:
    MPPositive() : MPOperator("+", PrecedenceUnary, false) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_UNARY_IN_PLACE(Positive, "+")
    static void Positive(ValueStack& output, const Value& operand);
};

class MPNegative : public MPOperator {
public:
    MPNegative() : MPOperator("-", PrecedenceUnary, false) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_UNARY_IN_PLACE(Negative, "-")
    static void Negative(ValueStack& output, const Value& operand);
};

class MPNot : public MPOperator {
public:
    MPNot() : MPOperator("!", PrecedenceUnary, false) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_UNARY_IN_PLACE(Not, "!")
    static void Not(ValueStack& output, const Value& operand);
};

class MPComplement : public MPOperator {
public:
    MPComplement() : MPOperator("~", PrecedenceUnary, false) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    EVALUATOR_UNARY_IN_PLACE(Complement, "~")
    static void Complement(ValueStack& output, const Value& operand);
};

// Right-associative and indifferent to the position: "x=y=3" stores in y first.
class MPAssignment : public MPOperator {
public:
    MPAssignment() : MPOperator("=", PrecedenceAssignment, false) {}
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    CharacterSet StartCharacters() const override { return CharacterSet::Of("="); }
    void Execute(ValueStack& output) override;
};

} // namespace evaluator
