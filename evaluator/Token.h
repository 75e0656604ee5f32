#pragma once
// What the engine hands to every matcher about the token before the one being read, the marker
// tokens '(' ')' ',', and the characters a matcher's token can begin with.

#include <cstdint>
#include <string_view>

#include "evaluator/Value.h"

namespace evaluator {

// What a token on the operator stack is, fixed by the base class it derives from, so the engine
// tells them apart without a run-time type test.
enum class TokenKind : std::uint8_t {
    Other, // derives from Token alone
    Operator, // an MPOperator: a cast or an operator
    Function, // an MPFunction (an operator too)
    BracketOpen,
    BracketClose,
    FunctionSeparator,
};

// Anything that can wait on the operator stack: operators, casts, functions and markers.
class Token {
public:
    Token() = default;
    virtual ~Token() = default;

    TokenKind Kind() const { return _tokenKind; }
    // True for casts, operators and functions.
    bool IsOperator() const { return _tokenKind == TokenKind::Operator || _tokenKind == TokenKind::Function; }

protected:
    explicit Token(TokenKind kind) : _tokenKind(kind) {}

private:
    TokenKind _tokenKind = TokenKind::Other;
};

// The characters a match can begin with: a set of ASCII characters and whether any other
// character may begin one. The engine skips a matcher at a character outside its set, so a set
// must hold every character at which the matcher could answer anything but -1 (or throw).
class CharacterSet {
public:
    // Every character: what a matcher that says nothing gets.
    static CharacterSet Any()
    {
        CharacterSet s;
        s._ascii[0] = s._ascii[1] = ~std::uint64_t{0};
        s._other = true;
        return s;
    }
    // The ASCII characters of `characters` only.
    static CharacterSet Of(std::string_view characters)
    {
        CharacterSet s;
        for (char c : characters)
            s.Add(static_cast<char16_t>(static_cast<unsigned char>(c)));
        return s;
    }
    // Characters `first` to `last` (ASCII) added.
    CharacterSet& AddRange(char first, char last)
    {
        for (int c = static_cast<unsigned char>(first); c <= static_cast<unsigned char>(last); ++c)
            Add(static_cast<char16_t>(c));
        return *this;
    }
    CharacterSet& Add(char16_t c)
    {
        if (c < 128)
            _ascii[c >> 6] |= std::uint64_t{1} << (c & 63);
        else
            _other = true;
        return *this;
    }

    bool Allows(char16_t c) const { return c < 128 ? ((_ascii[c >> 6] >> (c & 63)) & 1) != 0 : _other; }
    // The ASCII half as two 64-bit words (characters 0-63, 64-127), for building an index.
    std::uint64_t AsciiWord(int i) const { return _ascii[i]; }
    bool Other() const { return _other; }

private:
    std::uint64_t _ascii[2] = {0, 0};
    bool _other = false;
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
    BracketOpen() : Token(TokenKind::BracketOpen) {}
    virtual int Match(std::u16string_view expression) { return !expression.empty() && expression[0] == u'(' ? 1 : -1; }
};

class BracketClose : public Token {
public:
    BracketClose() : Token(TokenKind::BracketClose) {}
    virtual int Match(std::u16string_view expression) { return !expression.empty() && expression[0] == u')' ? 1 : -1; }
};

class FunctionSeparator : public Token {
public:
    FunctionSeparator() : Token(TokenKind::FunctionSeparator) {}
    virtual int Match(std::u16string_view expression) { return !expression.empty() && expression[0] == u',' ? 1 : -1; }
};

} // namespace evaluator
