/*
 * Stores values in variable slots and turns names in the text into tokens that refer to the slot
 * kept in the map, so tokens for one name share one value.
 */
#include "evaluator/MPVariable.h"

#include "evaluator/Regex.h"

namespace evaluator {

void MPVariableInstance::Assign(Value newValue)
{
    if (newValue.IsVariable()) {
        const auto& other = newValue.Variable();
        // Copied out before the store, as the source may be this very instance; a null handle
        // stores none.
        Value content = other ? other->Get() : Value{};
        value = std::move(content);
        return;
    }
    value = std::move(newValue);
}

int MPVariable::Match(std::u16string_view expression, const PreviousToken&, Value& convertedToken)
{
    // Excluding \w as well stops backtracking: for "foo(" the pattern would otherwise settle for
    // "fo".
    static const Regex pattern(uR"(^[a-zA-Z_]\w*(?![\w\.\(\[]))");
    convertedToken = Value{};
    int length = pattern.MatchAtStart(expression);
    if (length <= 0)
        return -1;
    std::u16string name(expression.substr(0, static_cast<std::size_t>(length)));
    auto found = variables.find(name);
    if (found == variables.end()) {
        if (!AutoGenerate)
            return -1;
        found = variables.emplace(std::move(name), std::make_shared<MPVariableInstance>()).first;
    } else if (!found->second) {
        // A caller may have stored an empty slot under the name.
        found->second = std::make_shared<MPVariableInstance>();
    }
    convertedToken = Value(found->second);
    return length;
}

} // namespace evaluator
