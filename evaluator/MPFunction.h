#pragma once
// Base of every function: a name pattern directly followed by "(", run at its closing bracket
// with the number of arguments the engine counted.

#include <memory>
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
    // A function runs only with its argument count: ParseException.
    void Execute(ValueStack& output) override;
    // Checks the count, pops the arguments (the last first), pushes one result.
    virtual void Execute(ValueStack& output, int arguments) = 0;

    // Name used in messages: "Abs()".
    virtual std::string DisplayName() const;

private:
    std::shared_ptr<const Regex> _pattern;
};

} // namespace evaluator
