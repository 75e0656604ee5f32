#pragma once
// Base of the literal data types and the variable type: each looks at the start of the unread
// rest and either declines or answers the characters that form its operand.

#include <string_view>

#include "evaluator/MPOperator.h"
#include "evaluator/Token.h"
#include "evaluator/Value.h"

namespace evaluator {

class MPDataType {
public:
    virtual ~MPDataType() = default;

    // Characters consumed (> 0) with the operand in `convertedToken`, or -1 with
    // `convertedToken` none.
    virtual int Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken) = 0;
    // The characters Match can accept (or throw) at; the engine does not ask at any other. Every
    // character unless a type says otherwise.
    virtual CharacterSet StartCharacters() const { return CharacterSet::Any(); }

    // The same operand-position test as the operators'.
    static bool IsUnary(const PreviousToken& previousToken) { return MPOperator::IsUnary(previousToken); }
};

} // namespace evaluator
