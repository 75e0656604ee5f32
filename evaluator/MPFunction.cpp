#include "evaluator/MPFunction.h"

#include "evaluator/Regex.h"
#include "evaluator/Utf.h"

namespace evaluator {

namespace {

std::u16string NamePattern(const std::string& key)
{
    std::u16string pattern(u"^");
    pattern.append(FromUtf8(key));
    pattern.append(u"\\(");
    return pattern;
}

} // namespace

MPFunction::MPFunction(std::string name, bool postfix)
    : MPOperator(std::move(name), PrecedenceFunction, postfix), _pattern(Regex::Shared(NamePattern(key)))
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
    std::string name;
    if (key.size() >= 4 && key[0] == '[' && key[3] == ']') {
        name.push_back(key[2]);
        name.append(key, 4, std::string::npos);
    } else {
        name = key;
    }
    name.append("()");
    return name;
}

} // namespace evaluator
