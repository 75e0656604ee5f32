#pragma once
// The equality and relational operators "==", "!=", ">", ">=", "<" and "<=", each pushing one
// Boolean. Two numbers are compared in their promoted kind, so mixed kinds compare by their true
// values; Booleans and Strings (ordinal, code unit by code unit) only under "==" and "!=";
// date-times under all six.

#include <cstdint>
#include <variant>

#include "evaluator/MPOperator.h"

namespace evaluator {

// How one comparison reads the order of its two operands.
enum class ComparisonKind : std::uint8_t { Equal, NotEqual, Larger, LargerEqual, Smaller, SmallerEqual };

// The pairs offer conditions compare (two Int32 balances, two Booleans under "==" or "!="),
// decided where the operands lie: false, with `holds` untouched, for any other pair, which
// MPComparison::Compare decides (and refuses when it must).
inline bool CompareDirect(ComparisonKind c, const Value& left, const Value& right, bool& holds)
{
    const Value::Storage& l = left.Content();
    const Value::Storage& r = right.Content();
    if (const auto* a = std::get_if<std::int32_t>(&l)) {
        const auto* b = std::get_if<std::int32_t>(&r);
        if (!b) return false;
        switch (c) {
        case ComparisonKind::Equal:
            holds = *a == *b;
            return true;
        case ComparisonKind::NotEqual:
            holds = *a != *b;
            return true;
        case ComparisonKind::Larger:
            holds = *a > *b;
            return true;
        case ComparisonKind::LargerEqual:
            holds = *a >= *b;
            return true;
        case ComparisonKind::Smaller:
            holds = *a < *b;
            return true;
        case ComparisonKind::SmallerEqual:
            holds = *a <= *b;
            return true;
        }
        return false;
    }
    const auto* a = std::get_if<bool>(&l);
    const auto* b = std::get_if<bool>(&r);
    if (!a || !b || (c != ComparisonKind::Equal && c != ComparisonKind::NotEqual)) return false;
    holds = (*a == *b) == (c == ComparisonKind::Equal);
    return true;
}

// `key`, the comparison and the characters it consumes; matched only after an operand. "<" and
// ">" refuse a doubled character, so "<<" and ">>" stay shifts.
class MPComparison : public MPOperator {
public:
    MPComparison(std::string key, int precedence, ComparisonKind comparison)
        : MPOperator(std::move(key), precedence, true), _comparison(comparison)
    {
    }
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    CharacterSet StartCharacters() const override { return CharacterSet().Add(static_cast<char16_t>(key[0])); }
    void Execute(ValueStack& output) final { PopAndApply(output); }
    int OperandCount() const override { return 2; }
    void ApplyBinary(ValueStack& output, const Value& left, const Value& right) const override;

    // Pushes the Boolean outcome of `left` against `right`, or throws
    // InvalidOperatorTypesException(key, left, right) for a pair the comparison refuses.
    static void Compare(ValueStack& output, ComparisonKind comparison, const std::string& key, const Value& left,
        const Value& right);
    ComparisonKind Comparison() const { return _comparison; }

private:
    ComparisonKind _comparison;
};

class MPEquality : public MPComparison {
public:
    MPEquality() : MPComparison("==", PrecedenceEquality, ComparisonKind::Equal) {}
    static void Equals(ValueStack& output, const Value& left, const Value& right);
};

class MPInequality : public MPComparison {
public:
    MPInequality() : MPComparison("!=", PrecedenceEquality, ComparisonKind::NotEqual) {}
    static void NotEquals(ValueStack& output, const Value& left, const Value& right);
};

class MPRelationalLarger : public MPComparison {
public:
    MPRelationalLarger() : MPComparison(">", PrecedenceRelational, ComparisonKind::Larger) {}
    static void RelationalLarger(ValueStack& output, const Value& left, const Value& right);
};

class MPRelationalLargerEqual : public MPComparison {
public:
    MPRelationalLargerEqual() : MPComparison(">=", PrecedenceRelational, ComparisonKind::LargerEqual) {}
    static void RelationalLargerEqual(ValueStack& output, const Value& left, const Value& right);
};

class MPRelationalSmaller : public MPComparison {
public:
    MPRelationalSmaller() : MPComparison("<", PrecedenceRelational, ComparisonKind::Smaller) {}
    static void RelationalSmaller(ValueStack& output, const Value& left, const Value& right);
};

class MPRelationalSmallerEqual : public MPComparison {
public:
    MPRelationalSmallerEqual() : MPComparison("<=", PrecedenceRelational, ComparisonKind::SmallerEqual) {}
    static void RelationalSmallerEqual(ValueStack& output, const Value& left, const Value& right);
};

} // namespace evaluator
