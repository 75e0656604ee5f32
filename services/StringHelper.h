#pragma once
// Filling placeholders in translated texts, standard composite formatting ("{0}", "{1,5}",
// "{0:D3}"), localised dates and small text utilities; the capitalisation extension, the game
// clock text and the two-letter code of the system language.

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One value handed to a format: its text form, or null (skipped by the safe formats, empty in
// composite formatting).
class FormatArg {
public:
    FormatArg(std::nullptr_t) {}
    FormatArg(std::nullopt_t) {}
    FormatArg(const char* text) : _null(text == nullptr), _text(text ? text : "") {}
    FormatArg(std::string_view text) : _null(false), _text(text) {}
    FormatArg(const std::string& text) : _null(false), _text(text) {}
    FormatArg(std::string&& text) : _null(false), _text(std::move(text)) {}
    FormatArg(bool value) : _null(false), _text(value ? "True" : "False") {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArg(T value) : _null(false), _text(std::to_string(value)), _integer(static_cast<long long>(value))
    {
    }
    FormatArg(char value) : _null(false), _text(1, value) {}
    FormatArg(double value);
    FormatArg(float value) : FormatArg(static_cast<double>(value)) {}
    template <class T>
    FormatArg(const std::optional<T>& value) : FormatArg(nullptr)
    {
        if (value) *this = FormatArg(*value);
    }

    bool IsNull() const { return _null; }
    const std::string& Text() const { return _text; }
    // Set for integer values (the "D" and "N" formats apply to them).
    const std::optional<long long>& Integer() const { return _integer; }

private:
    bool _null = true;
    std::string _text;
    std::optional<long long> _integer;
};

using FormatArgs = std::span<const FormatArg>;
// Named values in the order they are replaced.
using NamedFormatArgs = std::vector<std::pair<std::string, FormatArg>>;

class StringHelper {
public:
    // The twelve month terms, January first.
    static const std::vector<std::string>& months();

    // Translates `key`, then replaces every "{i}" by the text of the i-th value that is not null;
    // a value whose placeholder the text lacks is reported to FixMe.Log and left out.
    static std::string TranslateSafeFormat(std::string_view key, FormatArgs values);
    static std::string TranslateSafeFormat(std::string_view key, std::initializer_list<FormatArg> values)
    {
        return TranslateSafeFormat(key, FormatArgs(values.begin(), values.size()));
    }
    static std::string TranslateSafeFormatNoError(std::string_view key, FormatArgs values);
    static std::string TranslateSafeFormatNoError(std::string_view key, std::initializer_list<FormatArg> values)
    {
        return TranslateSafeFormatNoError(key, FormatArgs(values.begin(), values.size()));
    }
    // Every "{name}" by its value's text, in the given order.
    static std::string TranslateSafeFormat(std::string_view key, const NamedFormatArgs& parameters);
    // As TranslateSafeFormat, on `input` itself and without reports.
    static std::string SafeFormat(std::string_view input, FormatArgs values);
    static std::string SafeFormat(std::string_view input, std::initializer_list<FormatArg> values)
    {
        return SafeFormat(input, FormatArgs(values.begin(), values.size()));
    }

    // Standard composite formatting: "{index[,alignment][:format]}", "{{" and "}}" for braces;
    // "D<n>" pads integers with zeros, "N0" groups their digits with ",". An item that does not
    // parse or names a missing value is kept as it stands (never an exception).
    static std::string Format(std::string_view format, FormatArgs values);
    static std::string Format(std::string_view format, std::initializer_list<FormatArg> values)
    {
        return Format(format, FormatArgs(values.begin(), values.size()));
    }

    // The month's term with {0} = day and {1} = year. An invalid month gives the empty text.
    static std::string Localize(std::chrono::year_month_day date);
    // MD5 of the text's ASCII bytes (others as '?'), the sixteen bytes as decimal numbers joined.
    static std::string GetHash(std::string_view url);
    // A blank before every group of three characters from the right ("1234567" gives "1 234 567").
    static std::string ConvertToNumberString(std::string_view str);
    // Whether "<" + tagName + "(>|.*?[^?]>)" matches anywhere (false for a pattern that does not
    // compile).
    static bool HasHTMLTag(std::string_view str, std::string_view tagName);
    static bool IsValidEmail(std::string_view emailString);
};

class StringExtentions {
public:
    // The first character upper-cased, the rest unchanged; the empty text for an empty input.
    static std::string Capitalize(std::string_view input);
};

class TimeFormatterHelper {
public:
    static constexpr std::string_view DIVIDER = ":";
    // Minutes (at least two digits), the divider, seconds (two digits, rounded halves to even
    // and kept within 0..59): 65 gives "01:05", 59.6 gives "00:59".
    static std::string GetFormattedGameTime(float timeInSeconds, std::string_view divider = DIVIDER);
};

// The system language as the engine numbers it (alphabetically by English name).
enum class SystemLanguage : int {
    Afrikaans = 0, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
    Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian,
    Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian,
    Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
    ChineseTraditional, Unknown,
};

class LanguageHelper {
public:
    // The code of the device's language ("EN" for anything without one).
    static std::string Get2LetterISOCodeFromSystemLanguage();
    static std::string Get2LetterISOCode(SystemLanguage language);
    // The device's language: a set override, else from the locale environment (LC_ALL,
    // LC_MESSAGES, LANG: "fr_FR.UTF-8" is French), else Unknown.
    static SystemLanguage GetSystemLanguage();
    static SystemLanguage FromLocaleName(std::string_view locale);
    // For tests and the developer menu; nothing returns to the environment's language.
    static void SetSystemLanguageOverride(std::optional<SystemLanguage> language);
};
