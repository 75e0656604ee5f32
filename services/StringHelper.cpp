#include "engine/core/Utf8.h"
#include "services/StringHelper.h"

#include "services/TextProvider.h"

#include "engine/core/EngineContext.h"

#include "frame/FixMe.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace {

// UTF-8 code points with their byte ranges; a broken sequence is one unit of U+FFFD.
using Unit = engine::Utf8Unit;

std::vector<Unit> Decode(std::string_view text)
{
    return engine::SplitUtf8(text);
}

// Writes one code point as one to four UTF-8 bytes: the first byte carries the length mark and the
// top bits, each further byte carries six bits. U+00C9 gives 0xC0 | 3 = 0xC3, then 0x80 | 9 =
// 0x89. The value is not checked, so callers pass a real code point.
void Encode(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // An empty search text is found at any position, so without this return the loop below would
    // not end.
    if (from.empty()) return;
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Going on behind the inserted text keeps the loop finite when `to` itself contains
        // `from`.
        at += to.size();
    }
}

std::string Placeholder(std::size_t index) { return "{" + std::to_string(index) + "}"; }

// Values go in by rising index, each over the whole text as it stands by then, so a "{1}" brought
// in by value 0 is filled by value 1. A null value leaves its placeholder visible and is not
// reported as missing.
void FillIndexed(std::string& text, FormatArgs values, bool report)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].IsNull()) continue;
        const std::string placeholder = Placeholder(i);
        if (text.find(placeholder) == std::string::npos) {
            if (report) MinigameCommons::FixMe::Log("missing placeholder " + placeholder);
            continue;
        }
        ReplaceAll(text, placeholder, values[i].Text());
    }
}

std::string GroupThousands(std::string digits, char separator)
{
    // The sign is taken off before counting; otherwise "-123" would get a separator right after
    // the minus.
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.erase(0, 1);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the number of digits still to come is a multiple of three:
        // with "1234567" that is before index 1 (six left) and index 4 (three left), giving
        // "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(separator);
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

// Text of one value under a composite format. Only integers react to "D" and "N"; other kinds of
// value, unknown letters and widths that do not parse or lie outside 0..99 fall back to the plain
// text, so a bad format never loses the value.
std::string Render(const FormatArg& arg, std::string_view format)
{
    if (arg.IsNull()) return {};
    if (arg.Integer() && !format.empty()) {
        const char kind = format.front();
        int width = 0;
        const auto digits = format.substr(1);
        if (!digits.empty()) {
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), width);
            if (ec != std::errc() || p != digits.data() + digits.size() || width < 0 || width > 99) return arg.Text();
        }
        const long long v = *arg.Integer();
        // Negating the smallest long long directly would overflow. Adding one first keeps the
        // negation in range, and the missing one is added back as unsigned: -5 becomes 4, then 5.
        std::string magnitude = std::to_string(v < 0 ? -(v + 1) + 1ull : static_cast<unsigned long long>(v));
        if (kind == 'D' || kind == 'd') {
            // Zeros are counted against the digits alone and the sign is added afterwards, so -7
            // with "D3" gives "-007".
            if (magnitude.size() < static_cast<std::size_t>(width))
                magnitude.insert(0, static_cast<std::size_t>(width) - magnitude.size(), '0');
            return v < 0 ? "-" + magnitude : magnitude;
        }
        if (kind == 'N' || kind == 'n') {
            std::string out = GroupThousands(magnitude, ',');
            // A bare "N" means two decimals. Integers have no fraction, so the decimals are zeros:
            // 1234 gives "1,234.00", and "N0" gives "1,234".
            if (digits.empty()) width = 2;
            if (width > 0) out += "." + std::string(static_cast<std::size_t>(width), '0');
            return v < 0 ? "-" + out : out;
        }
    }
    return arg.Text();
}

// A pattern compiled once; null when it does not compile.
struct Pattern {
    pcre2_code* code = nullptr;
    Pattern(std::string_view pattern, std::uint32_t options)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        // PCRE2_MATCH_INVALID_UTF lets a subject with broken UTF-8 be searched in its valid
        // stretches instead of failing as a whole. The error code and offset are not kept; a null
        // `code` is the only sign of failure.
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                             options | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
    }
    ~Pattern() { pcre2_code_free(code); }
    // The object owns `code`, and a copy would free it a second time.
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    bool Matches(std::string_view subject) const
    {
        if (!code) return false;
        // Match data is made for each call and released by the unique_ptr on every return, so the
        // compiled pattern stays unchanged and can be shared by several calls.
        std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
            pcre2_match_data_create_from_pattern(code, nullptr), &pcre2_match_data_free);
        if (!data) return false;
        const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                                   data.get(), nullptr);
        // Negative results cover "no match" as well as errors such as an exceeded match limit, so
        // both read as false.
        return rc >= 0;
    }
};

char32_t UpperCase(char32_t c)
{
    // ASCII, Latin-1, Greek and Cyrillic: the scripts of the game's languages.
    if (c >= U'a' && c <= U'z') return c - 0x20;
    // U+00F7 is the division sign and has no capital. U+00FF is outside the range because its
    // capital is not 0x20 below it.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    // The final sigma U+03C2 is left as it is, because the position 0x20 below it holds no letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    // This second Cyrillic block has its capitals 0x50 lower: U+0451 becomes U+0401.
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

// The run's override (an engine reset goes back to the system's language).
struct LanguageChoice {
    std::optional<SystemLanguage> override;
};

std::optional<SystemLanguage>& LanguageOverride()
{
    return engine::EngineContext::Get<LanguageChoice>().override;
}

} // namespace

// Only the text is set, not the integer, so "D" and "N" leave a floating-point value as it is. The
// three special values are spelled out because to_chars would write them as "nan" and "inf".
FormatArg::FormatArg(double value) : _null(false)
{
    if (std::isnan(value)) {
        _text = "NaN";
    } else if (std::isinf(value)) {
        _text = value > 0 ? "Infinity" : "-Infinity";
    } else {
        std::array<char, 64> buffer{};
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // number, whatever the locale: 0.1 stays "0.1". On an error the text ends up empty.
        auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
        _text.assign(buffer.data(), ec == std::errc() ? end : buffer.data());
    }
}

// StringHelper --------------------------------------------------------------------------------------

const std::vector<std::string>& StringHelper::months()
{
    // These are keys for translation, not month names to show. Localize indexes them with month -
    // 1, so their order must stay January to December.
    static const std::vector<std::string> keys{
        "FormattedDate_January", "FormattedDate_February", "FormattedDate_March",     "FormattedDate_April",
        "FormattedDate_May",     "FormattedDate_June",     "FormattedDate_July",      "FormattedDate_August",
        "FormattedDate_September", "FormattedDate_October", "FormattedDate_November", "FormattedDate_December",
    };
    return keys;
}

std::string StringHelper::TranslateSafeFormat(std::string_view key, FormatArgs values)
{
    std::string text = TextProvider::Translate(key);
    FillIndexed(text, values, true);
    return text;
}

// Fills the text exactly as TranslateSafeFormat does, but stays silent about missing placeholders,
// for texts that may leave out some of the values.
std::string StringHelper::TranslateSafeFormatNoError(std::string_view key, FormatArgs values)
{
    std::string text = TextProvider::Translate(key);
    FillIndexed(text, values, false);
    return text;
}

std::string StringHelper::TranslateSafeFormat(std::string_view key, const NamedFormatArgs& parameters)
{
    std::string text = TextProvider::Translate(key);
    for (const auto& [name, value] : parameters) {
        const std::string placeholder = "{" + name + "}";
        if (text.find(placeholder) == std::string::npos) {
            MinigameCommons::FixMe::Log("missing placeholder " + placeholder);
            continue;
        }
        // Unlike the indexed form, a null value is not skipped here: its text is empty, so the
        // placeholder disappears.
        ReplaceAll(text, placeholder, value.Text());
    }
    return text;
}

std::string StringHelper::SafeFormat(std::string_view input, FormatArgs values)
{
    std::string text(input);
    FillIndexed(text, values, false);
    return text;
}

std::string StringHelper::Format(std::string_view format, FormatArgs values)
{
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t i = 0;
    const std::size_t n = format.size();
    while (i < n) {
        const char c = format[i];
        if (c == '}') {
            out.push_back('}');
            // "}}" stands for one brace, and a single "}" outside an item is also kept as one
            // brace.
            i += (i + 1 < n && format[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // The first "}" ends the item, so a format part cannot contain a closing brace. Without
        // one, the rest of the pattern is copied unchanged.
        const std::size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        const std::string_view item = format.substr(i + 1, close - i - 1);
        const std::string_view whole = format.substr(i, close - i + 1);
        // Moving on before the item is parsed lets both outcomes, rendered or copied as it stands,
        // continue behind its closing brace.
        i = close + 1;

        // index[,alignment][:format]
        std::string_view itemFormat;
        std::string_view head = item;
        // The colon is looked for before the comma, so a comma inside the format part is not taken
        // for an alignment. "{1,-5:D3}" splits into index 1, alignment -5 and format "D3".
        if (const std::size_t colon = item.find(':'); colon != std::string_view::npos) {
            itemFormat = item.substr(colon + 1);
            head = item.substr(0, colon);
        }
        std::string_view alignText;
        if (const std::size_t comma = head.find(','); comma != std::string_view::npos) {
            alignText = head.substr(comma + 1);
            head = head.substr(0, comma);
        }
        while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
        std::size_t index = 0;
        auto [p, ec] = std::from_chars(head.data(), head.data() + head.size(), index);
        int alignment = 0;
        // The whole of `head` must be digits and name an existing value. Blanks are trimmed only
        // at its end, so "{0 }" is accepted and "{ 0}" is kept as text.
        bool ok = !head.empty() && ec == std::errc() && p == head.data() + head.size() && index < values.size();
        if (ok && !alignText.empty()) {
            while (!alignText.empty() && alignText.front() == ' ') alignText.remove_prefix(1);
            while (!alignText.empty() && alignText.back() == ' ') alignText.remove_suffix(1);
            auto [q, ec2] = std::from_chars(alignText.data(), alignText.data() + alignText.size(), alignment);
            // An alignment of blanks alone fails here, while an empty one, as in "{0,}", skips
            // this block and means no padding. The limit of 1000 keeps a pattern from asking for
            // huge padding.
            ok = !alignText.empty() && ec2 == std::errc() && q == alignText.data() + alignText.size() &&
                 std::abs(alignment) <= 1000;
        }
        if (!ok) {
            out.append(whole);
            continue;
        }
        std::string text = Render(values[index], itemFormat);
        const std::size_t width = static_cast<std::size_t>(std::abs(alignment));
        // Width is measured in code points, so an accented letter of two bytes takes one column,
        // not two.
        const std::size_t length = Decode(text).size();
        if (length < width) {
            const std::string pad(width - length, ' ');
            // A positive alignment puts the blanks on the left, a negative one on the right: 42
            // with "{0,5}" gets three blanks before it, with "{0,-5}" three after it. Longer text
            // is never cut.
            text = alignment > 0 ? pad + text : text + pad;
        }
        out += text;
    }
    return out;
}

std::string StringHelper::Localize(std::chrono::year_month_day date)
{
    const unsigned month = static_cast<unsigned>(date.month());
    // year_month_day can hold an invalid month, and month 0 would make the index below wrap round.
    // The day is not checked.
    if (month < 1 || month > 12) return {};
    return TranslateSafeFormat(months()[month - 1],
                               {static_cast<unsigned>(date.day()), static_cast<int>(date.year())});
}

std::string StringHelper::GetHash(std::string_view url)
{
    // ASCII: one byte per UTF-16 unit, '?' for anything outside 0..127.
    std::string ascii;
    ascii.reserve(url.size());
    for (const Unit& u : Decode(url)) {
        // Code points from U+10000 up take two UTF-16 units and therefore give two question marks.
        // A broken sequence decodes to U+FFFD and gives one.
        if (u.value < 0x80) ascii.push_back(static_cast<char>(u.value));
        else ascii.append(u.value >= 0x10000 ? "??" : "?");
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(ascii.data(), ascii.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    std::string out;
    // Each byte is written without leading zeros, so 5 adds "5" and 200 adds "200", and the length
    // of the result varies with the digest. Stored hashes depend on this form.
    for (unsigned int i = 0; i < length; ++i) out += std::to_string(digest[i]);
    return out;
}

std::string StringHelper::ConvertToNumberString(std::string_view str)
{
    const std::vector<Unit> units = Decode(str);
    std::string out;
    out.reserve(str.size() + str.size() / 3);
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (i > 0 && (units.size() - i) % 3 == 0) out.push_back(' ');
        // The bytes are copied from the input by their range rather than encoded again, so a
        // broken sequence passes through unchanged.
        out.append(str.substr(units[i].begin, units[i].end - units[i].begin));
    }
    return out;
}

bool StringHelper::HasHTMLTag(std::string_view str, std::string_view tagName)
{
    // The tag name goes into the pattern as it is, so pattern characters in it keep their special
    // meaning. The first branch takes "<b>", the second a tag with more text before its ">",
    // provided that the character just before the ">" is not a question mark.
    const std::string pattern = "<" + std::string(tagName) + "(>|.*?[^?]>)";
    const Pattern compiled(pattern, 0);
    return compiled.Matches(str);
}

bool StringHelper::IsValidEmail(std::string_view emailString)
{
    static const Pattern pattern(
        R"(\A(?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*@(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?)\Z)",
        PCRE2_CASELESS);
    return pattern.Matches(emailString);
}

// StringExtentions ----------------------------------------------------------------------------------

std::string StringExtentions::Capitalize(std::string_view input)
{
    if (input.empty()) return {};
    // A UTF-8 code point has at most four bytes, so decoding this much is enough. A later
    // character cut off by the limit does not matter, as only the first unit is used.
    const std::vector<Unit> units = Decode(input.substr(0, std::min<std::size_t>(4, input.size())));
    const Unit first = units.front();
    // A broken start is returned untouched; encoding it again would replace the original bytes
    // with those of U+FFFD.
    if (first.value == 0xFFFD) return std::string(input);
    std::string out;
    Encode(UpperCase(first.value), out);
    out.append(input.substr(first.end));
    return out;
}

// TimeFormatterHelper -------------------------------------------------------------------------------

std::string TimeFormatterHelper::GetFormattedGameTime(float timeInSeconds, std::string_view divider)
{
    static std::string stringBuilder;
    // NaN and infinity cannot be converted to an integer, so they count as zero.
    if (!std::isfinite(timeInSeconds)) timeInSeconds = 0.f;
    const double t = timeInSeconds;
    const long long minutes = static_cast<long long>(std::floor(t / 60.0));
    const double rest = t - static_cast<double>(minutes) * 60.0;
    // Rounding 59.6 gives 60, which is held at 59 instead of being carried into the minutes, so
    // the seconds never show "60".
    const long long seconds = std::clamp(static_cast<long long>(std::nearbyint(rest)), 0LL, 59LL);

    // The buffer is static and still holds the text of the previous call.
    stringBuilder.clear();
    const auto twoDigits = [](long long v) {
        std::string digits = std::to_string(v < 0 ? -v : v);
        if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
        return v < 0 ? "-" + digits : digits;
    };
    stringBuilder += twoDigits(minutes);
    stringBuilder += divider;
    stringBuilder += twoDigits(seconds);
    return stringBuilder;
}

// LanguageHelper ------------------------------------------------------------------------------------

std::string LanguageHelper::Get2LetterISOCodeFromSystemLanguage() { return Get2LetterISOCode(GetSystemLanguage()); }

std::string LanguageHelper::Get2LetterISOCode(SystemLanguage language)
{
    // Indexed by the enum's number, so the order must follow SystemLanguage: French is 14 and
    // finds "FR". The table ends at Vietnamese, 39; higher values get "EN" below.
    static constexpr std::array<std::string_view, 40> kCodes{
        "AF", "AR", "EU", "BY", "BG", "CA", "ZH", "CS", "DA", "NL", "EN", "ET", "FO", "FI",
        "FR", "DE", "EL", "IW", "HU", "IS", "IN", "IT", "JA", "KO", "LV", "LT", "NO", "PL",
        "PT", "RO", "RU", "SH", "SK", "SL", "ES", "SV", "TH", "TR", "UK", "VI",
    };
    const int index = static_cast<int>(language);
    if (index < 0 || index >= static_cast<int>(kCodes.size())) return "EN";
    return std::string(kCodes[static_cast<std::size_t>(index)]);
}

SystemLanguage LanguageHelper::GetSystemLanguage()
{
    if (LanguageOverride()) return *LanguageOverride();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is not empty decides, even when its name is not recognised:
        // LC_ALL=C gives Unknown and LANG is not read.
        if (value && *value) return FromLocaleName(value);
    }
    return SystemLanguage::Unknown;
}

SystemLanguage LanguageHelper::FromLocaleName(std::string_view locale)
{
    // Cuts "fr_FR.UTF-8" into the code "fr" and, below, the region "FR". With no separator, the
    // whole name is the code.
    const std::size_t end = locale.find_first_of("_-.@");
    std::string code(locale.substr(0, end));
    // tolower is defined only for unsigned char values and EOF, hence the inner cast for bytes
    // above 127.
    std::transform(code.begin(), code.end(), code.begin(), [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    std::string region;
    if (end != std::string_view::npos && (locale[end] == '_' || locale[end] == '-')) {
        const std::string_view rest = locale.substr(end + 1);
        region = std::string(rest.substr(0, rest.find_first_of(".@")));
        std::transform(region.begin(), region.end(), region.begin(), [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    }
    using L = SystemLanguage;
    // Chinese is handled before the table because it is the only language here whose region or
    // script changes the result.
    if (code == "zh") {
        if (region == "CN" || region == "SG" || region == "HANS") return L::ChineseSimplified;
        if (region == "TW" || region == "HK" || region == "MO" || region == "HANT") return L::ChineseTraditional;
        return L::Chinese;
    }
    // Several codes may lead to one language, such as "no", "nb" and "nn". The array size must
    // equal the number of rows: spare entries would have an empty name and the value 0, so an
    // empty code would come out as Afrikaans.
    static constexpr std::array<std::pair<std::string_view, SystemLanguage>, 46> kLanguages{{
        {"af", L::Afrikaans}, {"ar", L::Arabic},     {"eu", L::Basque},    {"be", L::Belarusian},
        {"bg", L::Bulgarian}, {"ca", L::Catalan},    {"cs", L::Czech},     {"da", L::Danish},
        {"nl", L::Dutch},     {"en", L::English},    {"et", L::Estonian},  {"fo", L::Faroese},
        {"fi", L::Finnish},   {"fr", L::French},     {"de", L::German},    {"el", L::Greek},
        {"he", L::Hebrew},    {"iw", L::Hebrew},     {"hu", L::Hungarian}, {"is", L::Icelandic},
        {"id", L::Indonesian}, {"in", L::Indonesian}, {"it", L::Italian},  {"ja", L::Japanese},
        {"ko", L::Korean},    {"lv", L::Latvian},    {"lt", L::Lithuanian}, {"no", L::Norwegian},
        {"nb", L::Norwegian}, {"nn", L::Norwegian},  {"pl", L::Polish},    {"pt", L::Portuguese},
        {"ro", L::Romanian},  {"ru", L::Russian},    {"sh", L::SerboCroatian}, {"sr", L::SerboCroatian},
        {"hr", L::SerboCroatian}, {"bs", L::SerboCroatian}, {"sk", L::Slovak}, {"sl", L::Slovenian},
        {"es", L::Spanish},   {"sv", L::Swedish},    {"th", L::Thai},      {"tr", L::Turkish},
        {"uk", L::Ukrainian}, {"vi", L::Vietnamese},
    }};
    for (const auto& [name, language] : kLanguages) {
        if (name == code) return language;
    }
    return L::Unknown;
}

// Passing nullopt removes the override, and the next GetSystemLanguage reads the environment
// again.
void LanguageHelper::SetSystemLanguageOverride(std::optional<SystemLanguage> language) { LanguageOverride() = language; }
