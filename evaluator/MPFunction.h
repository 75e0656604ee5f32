#pragma once
// Base of every function: a name pattern directly followed by "(", run at its closing bracket
// with the number of arguments the engine counted.

#include <memory>
#include <optional>
#include <string>

#include "evaluator/MPOperator.h"

namespace evaluator {

class MPFunction : public MPOperator {
public:
    // `name` is a regular-expression fragment for the name ("[aA]bs"); `postfix` becomes
    // leftAssociative. The precedence is the largest int.
    MPFunction(std::string name, bool postfix);
    ~MPFunction() override;

    // The name's length when the rest starts with the name and "(" (the bracket is left for the
    // engine); -1 otherwise. The position is not tested.
    int Match(std::u16string_view expression, const PreviousToken& previousToken) override;
    // The first letter of a plain name; any character for other patterns.
    CharacterSet StartCharacters() const override;
    // A function runs only with its argument count: ParseException.
    void Execute(ValueStack& output) override;
    // Checks the count, pops the arguments (the last first), pushes one result.
    virtual void Execute(ValueStack& output, int arguments) = 0;

    // Name used in messages: "Abs()".
    virtual std::string DisplayName() const;

private:
    // A name of letters, digits and '_' whose first letter may be written as "[aA]" is matched
    // by comparing characters; any other pattern by the regular expression.
    struct PlainName {
        char16_t first[2] = {0, 0}; // the first letter's accepted forms
        std::u16string rest;
    };
    static std::optional<PlainName> ReadPlainName(const std::string& key);

    std::optional<PlainName> _plain;
    std::shared_ptr<const Regex> _pattern; // only when the name is not plain
};

} // namespace evaluator
