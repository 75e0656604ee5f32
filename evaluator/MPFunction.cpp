/*
 * Recognizes a function name directly before an opening bracket and supplies the name shown in
 * messages. The constructor decides once how a key is matched: ReadPlainName splits a simple key
 * into its parts for direct comparison, and any other key gets a shared regular expression. Match
 * and StartCharacters then branch on that choice, so exactly one of _plain and _pattern is in use.
 */
#include "evaluator/MPFunction.h"

#include "evaluator/Regex.h"
#include "evaluator/Utf.h"

namespace evaluator {

namespace {

// The key goes in unescaped, so its regular-expression syntax stays active: "[aA]bs" gives
// "^[aA]bs\(".
std::u16string NamePattern(const std::string& key)
{
    std::u16string pattern(u"^");
    pattern.append(FromUtf8(key));
    pattern.append(u"\\(");
    return pattern;
}

} // namespace

// _plain is read from the base's `key`, not from `name`, which has already been moved from; the
// base is initialized before the members, so `key` is ready.
MPFunction::MPFunction(std::string name, bool postfix)
    : MPOperator(TokenKind::Function, std::move(name), PrecedenceFunction, postfix), _plain(ReadPlainName(key))
{
    if (!_plain)
        _pattern = Regex::Shared(NamePattern(key));
}

MPFunction::~MPFunction() = default;

namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNameCharacter(char c)
{
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

// "[aA]bs" gives the first forms 'a' and 'A' with the rest "bs"; "abs" gives 'a' twice. An empty
// key or one with any other syntax gives nullopt, which sends it to the regular expression.
std::optional<MPFunction::PlainName> MPFunction::ReadPlainName(const std::string& key)
{
    PlainName name;
    std::size_t restBegin = 0;
    if (key.size() >= 4 && key[0] == '[' && key[3] == ']' && IsAsciiLetter(key[1]) && IsAsciiLetter(key[2])) {
        name.first[0] = static_cast<char16_t>(key[1]);
        name.first[1] = static_cast<char16_t>(key[2]);
        restBegin = 4;
    } else if (!key.empty() && (IsAsciiLetter(key[0]) || key[0] == '_')) {
        name.first[0] = name.first[1] = static_cast<char16_t>(key[0]);
        restBegin = 1;
    } else {
        return std::nullopt;
    }
    for (std::size_t i = restBegin; i < key.size(); ++i) {
        if (!IsNameCharacter(key[i]))
            return std::nullopt;
        name.rest.push_back(static_cast<char16_t>(key[i]));
    }
    return name;
}

int MPFunction::Match(std::u16string_view expression, const PreviousToken&)
{
    if (!_plain) {
        int length = _pattern->MatchAtStart(expression);
        // The pattern's match includes the bracket, so one is taken off: "Abs(" matches 4
        // characters and answers 3.
        return length > 0 ? length - 1 : -1;
    }
    const std::size_t length = 1 + _plain->rest.size();
    // The size test must come first: it ensures that both expression[0] and the bracket position
    // expression[length] exist.
    if (expression.size() <= length || (expression[0] != _plain->first[0] && expression[0] != _plain->first[1])
        || expression.substr(1, _plain->rest.size()) != _plain->rest || expression[length] != u'(')
        return -1;
    return static_cast<int>(length);
}

CharacterSet MPFunction::StartCharacters() const
{
    if (!_plain)
        return CharacterSet::Any();
    return CharacterSet().Add(_plain->first[0]).Add(_plain->first[1]);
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
