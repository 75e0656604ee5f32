#pragma once
// What the engine hands to every matcher about the token before the one being read, and the
// marker tokens '(' ')' ','.

#include <string_view>

#include "evaluator/Value.h"

namespace evaluator {

// Anything that can wait on the operator stack: operators, casts, functions and markers.
class Token {
public:
    virtual ~Token() = default;
};

// The previous token: none at the start of the text, a matcher or marker object, or the value
// or variable instance the previous operand produced.
struct PreviousToken {
    enum class Kind { None, Token, Operand };
    Kind kind = Kind::None;
    const Token* token = nullptr;
    Value operand;

    static PreviousToken OfToken(const Token* t) { return PreviousToken{Kind::Token, t, {}}; }
    static PreviousToken OfOperand(Value v) { return PreviousToken{Kind::Operand, nullptr, std::move(v)}; }
    bool Is(const Token* t) const { return kind == Kind::Token && token == t; }
};

// The markers match one character by default; a subclass given to
// Expression::SetSpecialCharacters may choose others.
class BracketOpen : public Token {
public:
    virtual int Match(std::u16string_view expression) { return !expression.empty() && expression[0] == u'(' ? 1 : -1; }
};

class BracketClose : public Token {
public:
    virtual int Match(std::u16string_view expression) { return !expression.empty() && expression[0] == u')' ? 1 : -1; }
};

class FunctionSeparator : public Token {
public:
    virtual int Match(std::u16string_view expression) { return !expression.empty() && expression[0] == u',' ? 1 : -1; }
};

} // namespace evaluator
