/*
 * Recognizes literals at the start of an expression and converts them to typed values. A Match
 * call clears its output, tests the front of the text and returns the number of UTF-16 units it
 * used, or -1 with the output left empty. Numbers go through a regular expression, chosen by the
 * previous token so that a sign is taken only in operand position, and then through a
 * range-checked parse. Character and string literals are scanned by hand with a common escape
 * reader, and these can also throw when a literal has begun but is malformed. The patterns are
 * static objects built on first use.
 */
#include "evaluator/Literals.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "evaluator/FloatText.h"
#include "evaluator/Regex.h"
#include "evaluator/Utf.h"

namespace evaluator {

namespace {

// The same text as ASCII, or none when it holds another character (a digit of another script
// matches \d but is no digit of a number).
std::optional<std::string> Ascii(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c >= 0x80)
            return std::nullopt;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// Optional sign and decimal digits, within [min, max].
std::optional<std::int64_t> ParseSigned(std::u16string_view text, std::int64_t min, std::int64_t max)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // A sign with no digits after it is not a number.
    if (i == text.size())
        return std::nullopt;
    // Magnitude limit of the negative side is |min| = max + 1 for two's complement kinds.
    const std::uint64_t limit = negative ? static_cast<std::uint64_t>(max) + 1 : static_cast<std::uint64_t>(max);
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        unsigned digit = static_cast<unsigned>(c - u'0');
        // Tests the limit before multiplying, so the arithmetic cannot overflow even for 64 bits.
        // For SByte "128" the limit is 127, and at the last digit 12 is more than (127 - 8) / 10 =
        // 11, so it fails. For "-128" the limit is 128, the quotient is 12 and the digit is
        // accepted.
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
        return static_cast<std::int64_t>(magnitude);
    // Handled apart because the next step subtracts 1 from the unsigned magnitude, which would
    // wrap at zero.
    if (magnitude == 0)
        return 0;
    // The magnitude of the smallest Int64 does not fit an Int64, so it is negated one short and
    // corrected afterwards: 128 becomes -127, then -128.
    std::int64_t r = -static_cast<std::int64_t>(magnitude - 1) - 1;
    return r < min ? std::nullopt : std::optional<std::int64_t>(r);
}

// Optional '+' and decimal digits, at most max.
std::optional<std::uint64_t> ParseUnsigned(std::u16string_view text, std::uint64_t max)
{
    std::size_t i = 0;
    if (i < text.size() && text[i] == u'+')
        ++i;
    if (i == text.size())
        return std::nullopt;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        unsigned digit = static_cast<unsigned>(c - u'0');
        // The same check before the multiplication as in ParseSigned. For Byte, "255" passes
        // because 25 is not above (255 - 5) / 10 = 25, while "256" fails because 25 is above 24.
        if (value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// A pattern pair: with the sign allowed in an operand position, without it elsewhere.
struct PatternPair {
    Regex unary;
    Regex other;
    int group; // number of the parsed group, 0 for the whole match

    // The group number is looked up in the first pattern and used for both, so the two must number
    // that group alike. `unary` has to stay declared before `group`, since members are initialized
    // in the order of declaration.
    PatternPair(std::u16string_view u, std::u16string_view o, std::u16string_view groupName = {})
        : unary(u), other(o), group(groupName.empty() ? 0 : unary.GroupNumber(groupName))
    {
    }

    // Length of the match (or -1) and the text to parse.
    int Match(std::u16string_view expression, const PreviousToken& previousToken, std::u16string_view& parsed) const
    {
        // Holds the whole match and up to three groups; a pattern whose parsed group has a higher
        // number needs a larger array.
        Regex::Span spans[4];
        // Outside an operand position a sign must be left for the operator: after the 5 in "5-3"
        // the pattern without a sign does not match "-3".
        const Regex& pattern = MPDataType::IsUnary(previousToken) ? unary : other;
        int length = pattern.MatchAtStart(expression, spans, 4);
        if (length <= 0)
            return -1;
        const Regex::Span& g = spans[group];
        if (!g.Matched())
            return -1;
        // The text to parse can be shorter than the match. For "42u" with a named group it is
        // "42", while the returned length of 3 still covers the suffix.
        parsed = expression.substr(static_cast<std::size_t>(g.begin), static_cast<std::size_t>(g.length));
        return length;
    }
};

// Matches, parses within the range of T and stores the value as exactly that type. A number that T
// cannot hold, such as 300 for SByte, is a miss and not an error.
template <class T>
int MatchSigned(const PatternPair& patterns, std::u16string_view expression, const PreviousToken& previousToken,
    Value& convertedToken)
{
    convertedToken = Value{};
    std::u16string_view parsed;
    int length = patterns.Match(expression, previousToken, parsed);
    if (length <= 0)
        return -1;
    auto v = ParseSigned(parsed, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (!v)
        return -1;
    convertedToken = Value(static_cast<T>(*v));
    return length;
}

// The counterpart of MatchSigned for unsigned types, with zero as the implied lower bound.
template <class T>
int MatchUnsigned(const PatternPair& patterns, std::u16string_view expression, const PreviousToken& previousToken,
    Value& convertedToken)
{
    convertedToken = Value{};
    std::u16string_view parsed;
    int length = patterns.Match(expression, previousToken, parsed);
    if (length <= 0)
        return -1;
    auto v = ParseUnsigned(parsed, std::numeric_limits<T>::max());
    if (!v)
        return -1;
    convertedToken = Value(static_cast<T>(*v));
    return length;
}

const PatternPair& SignedPlain()
{
    // The lookahead refuses digits followed by a letter, digit, underscore or point, so "12.5" and
    // "12L" do not match. Since \w covers digits too, the pattern cannot back off and settle for
    // the "1" of "12.5".
    static const PatternPair p(uR"(^[\+\-]?\d+(?![\w\.]))", uR"(^\d+(?![\w\.]))");
    return p;
}

const PatternPair& UnsignedPlain()
{
    // Only a plus sign is allowed, so "-5" is no unsigned literal even in operand position.
    static const PatternPair p(uR"(^\+?\d+(?![\w\.]))", uR"(^\d+(?![\w\.]))");
    return p;
}

} // namespace

// Takes digits without a suffix; 2147483647 is the largest accepted, and 2147483648 gives -1.
int MPInt32::Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken)
{
    return MatchSigned<std::int32_t>(SignedPlain(), expression, previousToken, convertedToken);
}

int MPSByte::Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken)
{
    return MatchSigned<std::int8_t>(SignedPlain(), expression, previousToken, convertedToken);
}

int MPInt16::Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken)
{
    return MatchSigned<std::int16_t>(SignedPlain(), expression, previousToken, convertedToken);
}

int MPUInt16::Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken)
{
    return MatchUnsigned<std::uint16_t>(UnsignedPlain(), expression, previousToken, convertedToken);
}

int MPByte::Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken)
{
    return MatchUnsigned<std::uint8_t>(UnsignedPlain(), expression, previousToken, convertedToken);
}

int MPUInt32::Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken)
{
    // The suffix is optional and stays outside the named group, because ParseUnsigned refuses any
    // character that is not a digit after the sign.
    static const PatternPair p(uR"(^(?<value>\+?\d+)[uU]?(?![\w\.]))", uR"(^(?<value>\d+)[uU]?(?![\w\.]))", u"value");
    return MatchUnsigned<std::uint32_t>(p, expression, previousToken, convertedToken);
}

int MPInt64::Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken)
{
    // In operand position the minus is part of the parsed group, which is what lets the smallest
    // Int64 be written as a literal.
    static const PatternPair p(uR"(^(?<value>[\+\-]?\d+)[lL]?(?![\w\.]))", uR"(^(?<value>\d+)[lL]?(?![\w\.]))", u"value");
    return MatchSigned<std::int64_t>(p, expression, previousToken, convertedToken);
}

int MPUInt64::Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken)
{
    // The suffix needs both letters, in either order and case. With "5u" the optional group is
    // skipped, and the lookahead then refuses the remaining letter.
    static const PatternPair p(uR"(^(?<value>\+?\d+)([uU][lL]|[lL][uU])?(?![\w\.]))",
        uR"(^(?<value>\d+)([uU][lL]|[lL][uU])?(?![\w\.]))", u"value");
    return MatchUnsigned<std::uint64_t>(p, expression, previousToken, convertedToken);
}

int MPDecimal::Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken)
{
    static const PatternPair p(uR"(^[\+\-]?\d+[mM]?(?![\w\.]))", uR"(^\d+[mM]?(?![\w\.]))");
    convertedToken = Value{};
    std::u16string_view parsed;
    int length = p.Match(expression, previousToken, parsed);
    if (length <= 0)
        return -1;
    // This pattern has no named group, so the parsed text is the whole match and the suffix has to
    // be cut off by hand. The match is never empty here, which makes back() valid. `length` was
    // taken before the cut and still counts the suffix.
    if (parsed.back() == u'm' || parsed.back() == u'M')
        parsed.remove_suffix(1);
    auto ascii = Ascii(parsed);
    Decimal d;
    // Ends as a miss both for digits outside ASCII and for text that TryParse refuses.
    if (!ascii || !Decimal::TryParse(*ascii, d))
        return -1;
    convertedToken = Value(d);
    return length;
}

namespace {

// Pairs the patterns for Double and Single, which need two named groups. The numbers come from the
// first pattern and serve both, so the groups must stand in the same order in each.
struct FloatPatterns {
    Regex unary;
    Regex other;
    int mantissa;
    int exponent;
    FloatPatterns(std::u16string_view u, std::u16string_view o)
        : unary(u), other(o), mantissa(unary.GroupNumber(u"mantissa")), exponent(unary.GroupNumber(u"exponent"))
    {
    }

    // Length and the text to parse: mantissa + "E" + exponent, or the mantissa alone.
    int Match(std::u16string_view expression, const PreviousToken& previousToken, std::string& parsed) const
    {
        Regex::Span spans[8];
        const Regex& pattern = MPDataType::IsUnary(previousToken) ? unary : other;
        int length = pattern.MatchAtStart(expression, spans, 8);
        if (length <= 0 || !spans[mantissa].Matched())
            return -1;
        auto piece = [&](const Regex::Span& s) {
            return expression.substr(static_cast<std::size_t>(s.begin), static_cast<std::size_t>(s.length));
        };
        auto m = Ascii(piece(spans[mantissa]));
        if (!m)
            return -1;
        // Rebuilds the number from its groups, which drops a type suffix: "1.5e3f" becomes "1.5E3"
        // while the length stays 6. Without an exponent the mantissa is used alone.
        parsed = *m;
        if (spans[exponent].Matched()) {
            auto e = Ascii(piece(spans[exponent]));
            if (!e)
                return -1;
            parsed += 'E';
            parsed += *e;
        }
        return length;
    }
};

} // namespace

int MPDouble::Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken)
{
    static const FloatPatterns p(uR"(^(?<mantissa>[\+\-]?\d+(\.\d+)?)([eE](?<exponent>[\-\+]?\d+))?(?![\w\.]))",
        uR"(^(?<mantissa>\d+(\.\d+)?)([eE](?<exponent>[\-\+]?\d+))?(?![\w\.]))");
    convertedToken = Value{};
    std::string parsed;
    int length = p.Match(expression, previousToken, parsed);
    if (length <= 0)
        return -1;
    auto v = ParseInvariantDouble(parsed);
    // Parsing reports a number beyond the range as an infinity, so "1e999" has to be turned into a
    // miss here. One too small, such as "1e-999", is accepted as zero.
    if (!v || !std::isfinite(*v))
        return -1;
    convertedToken = Value(*v);
    return length;
}

int MPSingle::Match(std::u16string_view expression, const PreviousToken& previousToken, Value& convertedToken)
{
    static const FloatPatterns p(uR"(^(?<mantissa>[\+\-]?\d+(\.\d+)?)([eE](?<exponent>[\-\+]?\d+))?[fF]?(?![\w\.]))",
        uR"(^(?<mantissa>\d+(\.\d+)?)([eE](?<exponent>[\-\+]?\d+))?[fF]?(?![\w\.]))");
    convertedToken = Value{};
    std::string parsed;
    int length = p.Match(expression, previousToken, parsed);
    if (length <= 0)
        return -1;
    // Parsed straight to float, so the value is rounded once and not first to double. "1e39" is
    // beyond the range of a float and becomes a miss below.
    auto v = ParseInvariantSingle(parsed);
    if (!v || !std::isfinite(*v))
        return -1;
    convertedToken = Value(*v);
    return length;
}

int MPBoolean::Match(std::u16string_view expression, const PreviousToken&, Value& convertedToken)
{
    // The lookahead keeps a longer word such as "trueValue" from matching by its first four
    // letters. Only the first letter may have either case.
    static const Regex truePattern(uR"(^[tT]rue(?!\w))");
    static const Regex falsePattern(uR"(^[fF]alse(?!\w))");
    convertedToken = Value{};
    if (truePattern.MatchAtStart(expression) > 0) {
        convertedToken = Value(true);
        // The length of the word itself; the lookahead uses no characters.
        return 4;
    }
    if (falsePattern.MatchAtStart(expression) > 0) {
        convertedToken = Value(false);
        return 5;
    }
    return -1;
}

namespace {

const char* const kQuoteMismatch = "Quote mismatch, missing a '\"'";

bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Expects a character that IsHexDigit accepts; others would give a meaningless number.
unsigned HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return static_cast<unsigned>(c - u'0');
    if (c >= u'a' && c <= u'f')
        return static_cast<unsigned>(c - u'a' + 10);
    return static_cast<unsigned>(c - u'A' + 10);
}

// The escapes shared by character and string literals, after the backslash. `pos` is the index
// of the escape letter and moves past the escape. Answers false for a letter that is no escape
// of these; throws where the text ends inside the escape.
bool ReadCommonEscape(std::u16string_view expression, std::size_t& pos, char16_t& out)
{
    char16_t letter = expression[pos];
    switch (letter) {
    case u'"': out = u'"'; break;
    case u'\'': out = u'\''; break;
    case u'\\': out = u'\\'; break;
    case u'0': out = 0x0000; break;
    case u'a': out = 0x0007; break;
    case u'b': out = 0x0008; break;
    case u'f': out = 0x000C; break;
    case u'n': out = 0x000A; break;
    case u'r': out = 0x000D; break;
    case u't': out = 0x0009; break;
    case u'v': out = 0x000B; break;
    case u'u': {
        // The four digits occupy pos + 1 to pos + 4, so the last of these must still lie inside
        // the text.
        if (pos + 4 >= expression.size())
            throw ParseException(kQuoteMismatch);
        std::u16string_view digits = expression.substr(pos + 1, 4);
        unsigned value = 0;
        for (char16_t c : digits) {
            if (!IsHexDigit(c))
                throw NumberFormatException("The escape \\u" + ToUtf8(digits) + " is not made of four hexadecimal digits.");
            value = value * 16 + HexValue(c);
        }
        out = static_cast<char16_t>(value);
        pos += 5;
        return true;
    }
    case u'x': {
        if (pos + 1 >= expression.size())
            throw ParseException(kQuoteMismatch);
        char16_t first = expression[pos + 1];
        if (!IsHexDigit(first))
            throw ParseException("Unrecognized escape sequence '\\x" + ToUtf8(std::u16string_view(&first, 1)) + "' for "
                + ToUtf8(expression));
        std::size_t i = pos + 1;
        unsigned value = 0;
        int count = 0;
        // Takes one to four digits and as many as it can, so in "\x41B" the B belongs to the
        // number, while "\x41g" stops before the g.
        while (count < 4) {
            // A closing quote still has to follow, so running out of text among the digits means
            // that it is absent. After a fourth digit the loop ends without this test and the
            // caller finds the missing quote.
            if (i >= expression.size())
                throw ParseException(kQuoteMismatch);
            if (!IsHexDigit(expression[i]))
                break;
            value = value * 16 + HexValue(expression[i]);
            ++i;
            ++count;
        }
        out = static_cast<char16_t>(value);
        pos = i;
        return true;
    }
    default:
        return false;
    }
    // Reached by the single-letter escapes only; the two numeric ones have moved `pos` and
    // returned already.
    pos += 1;
    return true;
}

} // namespace

int MPChar::Match(std::u16string_view expression, const PreviousToken&, Value& converted)
{
    converted = Value{};
    // The shortest literal has three units, two quotes and one character. This test also makes the
    // fixed indices 1 and 2 valid below.
    if (expression.size() <= 2 || expression[0] != u'\'')
        return -1;
    if (expression[1] != u'\\') {
        // One UTF-16 unit must stand between the quotes, so a character that needs a surrogate
        // pair is a miss.
        if (expression[2] != u'\'')
            return -1;
        converted = Value(static_cast<char16_t>(expression[1]));
        return 3;
    }
    std::size_t pos = 2;
    char16_t value = 0;
    // An unknown escape letter is a miss here, where MPString throws. That includes \U, whose
    // value may need two units.
    if (!ReadCommonEscape(expression, pos, value))
        return -1;
    if (pos >= expression.size())
        throw ParseException(kQuoteMismatch);
    if (expression[pos] != u'\'')
        return -1;
    converted = Value(value);
    // `pos` is the index of the closing quote. For '\n' it is 3, and the literal is 4 units long.
    return static_cast<int>(pos + 1);
}

int MPString::Match(std::u16string_view expression, const PreviousToken&, Value& convertedToken)
{
    convertedToken = Value{};
    if (expression.size() < 2 || expression[0] != u'"')
        return -1;
    std::u16string text;
    std::size_t pos = 1;
    while (pos < expression.size()) {
        char16_t c = expression[pos];
        if (c == u'"') {
            convertedToken = Value(std::move(text));
            // The length counts both quotes and the escapes as written, so it can be larger than
            // the text: "a\n" uses 5 units and holds 2 characters.
            return static_cast<int>(pos + 1);
        }
        if (c != u'\\') {
            text.push_back(c);
            ++pos;
            continue;
        }
        ++pos;
        if (pos >= expression.size())
            throw ParseException(kQuoteMismatch);
        char16_t letter = expression[pos];
        // Handled here and not in the shared reader, because one code point may have to be stored
        // as two units.
        if (letter == u'U') {
            if (expression.size() - pos - 1 < 8)
                throw ParseException(kQuoteMismatch);
            std::u16string_view digits = expression.substr(pos + 1, 8);
            std::uint32_t cp = 0;
            bool valid = true;
            for (char16_t d : digits) {
                if (!IsHexDigit(d)) {
                    valid = false;
                    break;
                }
                cp = cp * 16 + HexValue(d);
            }
            // Refuses values above the last code point and the surrogate range, which stands for
            // no character by itself.
            if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                throw ParseException("Unrecognized escape sequence '\\U" + ToUtf8(digits) + " for " + ToUtf8(expression));
            if (cp < 0x10000) {
                text.push_back(static_cast<char16_t>(cp));
            } else {
                // Splits the value into a surrogate pair, ten bits in each half. For 1F600 the
                // rest is F600, the upper bits are 3D and the lower 200, which gives D83D and
                // DE00.
                cp -= 0x10000;
                text.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
                text.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
            }
            // Moves past the letter and its eight digits.
            pos += 9;
            continue;
        }
        char16_t value = 0;
        // On success the reader has already moved `pos` past the escape, so the loop goes on from
        // there.
        if (!ReadCommonEscape(expression, pos, value))
            throw ParseException("Unrecognized escape character found for '\\" + ToUtf8(std::u16string_view(&letter, 1))
                + "' in " + ToUtf8(expression));
        text.push_back(value);
    }
    // The text ran out before a closing quote was found.
    throw ParseException(kQuoteMismatch);
}

} // namespace evaluator
