#pragma once
// The fourteen casts: a kind name in brackets before an operand, "(int)5". Prefix operators of
// the unary level, right-associative, recognised only in an operand position and tried before
// every operator and before '('. Numeric casts convert between any two numeric kinds, narrowing
// included; only the decimal conversions check for overflow.

#include <memory>
#include <optional>

#include "evaluator/MPOperator.h"

namespace evaluator {

class MPTypeCast : public MPOperator {
public:
    // `pattern` matches the whole cast text at the start of the rest; `errorName` names the cast
    // in messages ("(Int32)").
    MPTypeCast(std::string key, std::u16string_view pattern, std::string errorName);
    // The same with the pattern compiled already (the built-in casts keep theirs).
    MPTypeCast(std::string key, std::shared_ptr<const Regex> pattern, std::string errorName);
    ~MPTypeCast() override;

    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    CharacterSet StartCharacters() const override { return CharacterSet::Of("("); }
    void Execute(ValueStack& output) final { PopAndApply(output); }
    int OperandCount() const override { return 1; }
    void ApplyUnary(ValueStack& output, const Value& operand) const override;

    const std::string& ErrorName() const { return _errorName; }

protected:
    // The converted value; throws InvalidOperatorTypesException for a kind the cast refuses.
    virtual Value Convert(const Value& operand) const = 0;
    [[noreturn]] void Refuse(const Value& operand) const;

private:
    std::shared_ptr<const Regex> _pattern;
    std::string _errorName;
};

#define EVALUATOR_CAST(Name)                                                                                        \
    class Name : public MPTypeCast {                                                                                \
    public:                                                                                                         \
        Name();                                                                                                     \
                                                                                                                    \
    protected:                                                                                                      \
        Value Convert(const Value& operand) const override;                                                        \
    }

EVALUATOR_CAST(MPBooleanCast);
EVALUATOR_CAST(MPByteCast);
EVALUATOR_CAST(MPCharCast);
EVALUATOR_CAST(MPDecimalCast);
EVALUATOR_CAST(MPDoubleCast);
EVALUATOR_CAST(MPInt16Cast);
EVALUATOR_CAST(MPInt32Cast);
EVALUATOR_CAST(MPInt64Cast);
EVALUATOR_CAST(MPSByteCast);
EVALUATOR_CAST(MPSingleCast);
EVALUATOR_CAST(MPStringCast);
EVALUATOR_CAST(MPUInt16Cast);
EVALUATOR_CAST(MPUInt32Cast);
EVALUATOR_CAST(MPUInt64Cast);

#undef EVALUATOR_CAST

// The numeric cast rules, for any numeric target kind; none when `operand` is not numeric.
// Throws DecimalOverflowException where a decimal conversion does not fit.
template <class Target>
std::optional<Target> ConvertNumeric(const Value& operand);

} // namespace evaluator
