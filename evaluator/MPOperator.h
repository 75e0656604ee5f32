#pragma once
// Base of every token that acts on the value stack: casts, operators and (through MPFunction)
// functions. Holds the operator's text, binding strength and associativity, the operand-position
// test, operand popping and the implicit conversions operators use to test and widen operands.

#include <climits>
#include <string>
#include <string_view>

#include "evaluator/Token.h"
#include "evaluator/ValueStack.h"

namespace evaluator {

class Regex;

class MPOperator : public Token {
public:
    static constexpr int PrecedenceAssignment = 0;
    static constexpr int PrecedenceConditional = 1;
    static constexpr int PrecedenceConditionalOr = 2;
    static constexpr int PrecedenceConditionalAnd = 3;
    static constexpr int PrecedenceLogicalOr = 4;
    static constexpr int PrecedenceLogicalXOr = 5;
    static constexpr int PrecedenceLogicalAnd = 6;
    static constexpr int PrecedenceEquality = 7;
    static constexpr int PrecedenceRelational = 8;
    static constexpr int PrecedenceShift = 9;
    static constexpr int PrecedenceAdditive = 10;
    static constexpr int PrecedenceMultiplicative = 11;
    static constexpr int PrecedenceUnary = 12;
    static constexpr int PrecedencePrimary = 13;
    static constexpr int PrecedenceFunction = INT_MAX;

    MPOperator(std::string key, int precedence, bool leftAssociative)
        : MPOperator(TokenKind::Operator, std::move(key), precedence, leftAssociative)
    {
    }

    const std::string& Key() const { return key; }
    int Precedence() const { return precedence; }
    bool LeftAssociative() const { return leftAssociative; }

    // Characters consumed at the start of `expression`, or -1.
    virtual int Match(std::u16string_view expression, const PreviousToken& previousToken) = 0;
    // Runs the operator on the value stack.
    virtual void Execute(ValueStack& output) = 0;

    // The characters Match can accept at; the engine does not ask at any other. Every character
    // unless an operator says otherwise.
    virtual CharacterSet StartCharacters() const { return CharacterSet::Any(); }

    // A replay reads the operands in place rather than popping copies. An operator whose Execute
    // pops one or two operands with PopOrGet (the right one first) and pushes one result answers
    // their count and computes in ApplyUnary or ApplyBinary (its Execute is then PopAndApply,
    // final, so the two cannot part); 0, the default, for one that works on the stack itself.
    virtual int OperandCount() const { return 0; }
    // Push the result for the operands given (a variable already replaced by its value).
    virtual void ApplyUnary(ValueStack& output, const Value& operand) const;
    virtual void ApplyBinary(ValueStack& output, const Value& left, const Value& right) const;

    // True where the text expects an operand: at the start, after any operator, cast or function
    // name, after '(' and after ','.
    static bool IsUnary(const PreviousToken& previousToken);
    // Pops the top of the stack; a variable gives its current value (none when unassigned).
    static Value PopOrGet(ValueStack& output);

    // Implicit conversions: true with the converted value when `value`'s kind converts to the
    // target without loss of kind (integers exactly, Char as its code, to Single/Double rounded),
    // false with zero otherwise. For a none value the Boolean, Byte, Char and SByte targets answer
    // false; the others throw NoneValueException.
    static bool CastImplicit(const Value& value, bool& result);
    static bool CastImplicit(const Value& value, std::uint8_t& result);
    static bool CastImplicit(const Value& value, char16_t& result);
    static bool CastImplicit(const Value& value, std::int8_t& result);
    static bool CastImplicit(const Value& value, std::int16_t& result);
    static bool CastImplicit(const Value& value, std::uint16_t& result);
    static bool CastImplicit(const Value& value, std::int32_t& result);
    static bool CastImplicit(const Value& value, std::uint32_t& result);
    static bool CastImplicit(const Value& value, std::int64_t& result);
    static bool CastImplicit(const Value& value, std::uint64_t& result);
    static bool CastImplicit(const Value& value, float& result);
    static bool CastImplicit(const Value& value, double& result);
    static bool CastImplicit(const Value& value, Decimal& result);

protected:
    MPOperator(TokenKind kind, std::string key, int precedence, bool leftAssociative)
        : Token(kind), precedence(precedence), leftAssociative(leftAssociative), key(std::move(key))
    {
    }

    // Execute of an operator that computes in ApplyUnary or ApplyBinary.
    void PopAndApply(ValueStack& output) const;

    // Helpers for Match: the regex at the start of the rest, or a plain prefix test; both answer
    // the characters consumed or -1.
    static int MatchPattern(const Regex& pattern, std::u16string_view expression);
    static int MatchPrefix(std::u16string_view prefix, std::u16string_view expression);
    // The pattern of the one-character infix operators, "^c(?![c\=])" written out: 1 when the
    // rest starts with `c` and the next character is neither `c` nor "=", else -1.
    static int MatchSingle(char16_t c, std::u16string_view expression);

    int precedence;
    bool leftAssociative;
    std::string key;
};

// The members of a built-in operator computed by its static `Compute` on one or two operands read
// with PopOrGet, whose text begins with one of the characters `first`.
#define EVALUATOR_UNARY_IN_PLACE(Compute, first)                                                                     \
    CharacterSet StartCharacters() const override { return CharacterSet::Of(first); }                                \
    void Execute(ValueStack& output) final { PopAndApply(output); }                                                  \
    int OperandCount() const override { return 1; }                                                                  \
    void ApplyUnary(ValueStack& output, const Value& operand) const override { Compute(output, operand); }

#define EVALUATOR_BINARY_IN_PLACE(Compute, first)                                                                    \
    CharacterSet StartCharacters() const override { return CharacterSet::Of(first); }                                \
    void Execute(ValueStack& output) final { PopAndApply(output); }                                                  \
    int OperandCount() const override { return 2; }                                                                  \
    void ApplyBinary(ValueStack& output, const Value& left, const Value& right) const override                        \
    {                                                                                                                \
        Compute(output, left, right);                                                                                \
    }

} // namespace evaluator
