#include "evaluator/MPFunction.h"

#include "evaluator/Regex.h"
#include "evaluator/Utf.h"

namespace evaluator {

MPFunction::MPFunction(std::string name, bool postfix)
    : MPOperator(std::move(name), PrecedenceFunction, postfix), _pattern(std::make_unique<Regex>(u"^" + FromUtf8(key) + u"\\("))
{
}

MPFunction::~MPFunction() = default;

int MPFunction::Match(std::u16string_view expression, const PreviousToken&)
{
    int length = _pattern->MatchAtStart(expression);
    return length > 0 ? length - 1 : -1;
}

void MPFunction::Execute(ValueStack&)
{
    throw ParseException("Invalid execution call. Programming error.");
}

std::string MPFunction::DisplayName() const
{
    // Keys are name patterns whose first letter may take either case ("[aA]bs"); the display name
    // takes the capital.
    std::string name = key;
    if (name.size() >= 4 && name[0] == '[' && name[3] == ']')
        name = std::string(1, name[2]) + name.substr(4);
    return name + "()";
}

} // namespace evaluator
