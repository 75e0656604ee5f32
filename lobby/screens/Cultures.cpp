/*
 * Maps language codes to native culture names from a fixed table and reads the current language
 * from the environment. Both paths send their input through Normalise, which yields the lower-case
 * form the table's keys use, or an empty string for input it rejects. NativeName tries the full
 * code, then its language part, then falls back to the invariant name. Nothing is cached, so the
 * environment is read again at each call.
 */
#include "lobby/screens/Cultures.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace Lobby::Screens {
namespace {

// Each language's specific culture; a code with a region picks that region's entry when listed,
// else the language's.
constexpr std::array<std::pair<std::string_view, std::string_view>, 34> kNativeNames{{
    {"en", "English (United States)"},
    {"en-gb", "English (United Kingdom)"},
    {"fr", "fran\u00e7ais (France)"},
    {"de", "Deutsch (Deutschland)"},
    {"es", "espa\u00f1ol (Espa\u00f1a)"},
    {"es-mx", "espa\u00f1ol (M\u00e9xico)"},
    {"it", "italiano (Italia)"},
    {"pt", "portugu\u00eas (Brasil)"},
    {"pt-pt", "portugu\u00eas (Portugal)"},
    {"ru", "\u0440\u0443\u0441\u0441\u043a\u0438\u0439 (\u0420\u043e\u0441\u0441\u0438\u044f)"},
    {"uk", "\u0443\u043a\u0440\u0430\u0457\u043d\u0441\u044c\u043a\u0430 (\u0423\u043a\u0440\u0430\u0457\u043d\u0430)"},
    {"pl", "polski (Polska)"},
    {"nl", "Nederlands (Nederland)"},
    {"tr", "T\u00fcrk\u00e7e (T\u00fcrkiye)"},
    {"sv", "svenska (Sverige)"},
    {"da", "dansk (Danmark)"},
    {"nb", "norsk bokm\u00e5l (Norge)"},
    {"fi", "suomi (Suomi)"},
    {"cs", "\u010de\u0161tina (\u010cesko)"},
    {"hu", "magyar (Magyarorsz\u00e1g)"},
    {"ro", "rom\u00e2n\u0103 (Rom\u00e2nia)"},
    {"el", "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac (\u0395\u03bb\u03bb\u03ac\u03b4\u03b1)"},
    {"ja", "\u65e5\u672c\u8a9e (\u65e5\u672c)"},
    {"ko", "\ud55c\uad6d\uc5b4 (\ub300\ud55c\ubbfc\uad6d)"},
    {"zh", "\u4e2d\u6587 (\u4e2d\u56fd)"},
    {"zh-tw", "\u4e2d\u6587 (\u53f0\u7063)"},
    {"ar", "\u0627\u0644\u0639\u0631\u0628\u064a\u0629 (\u0627\u0644\u0645\u0645\u0644\u0643\u0629 \u0627\u0644\u0639\u0631\u0628\u064a\u0629 \u0627\u0644\u0633\u0639\u0648\u062f\u064a\u0629)"},
    {"he", "\u05e2\u05d1\u05e8\u05d9\u05ea (\u05d9\u05e9\u05e8\u05d0\u05dc)"},
    {"fa", "\u0641\u0627\u0631\u0633\u06cc (\u0627\u06cc\u0631\u0627\u0646)"},
    {"ur", "\u0627\u0631\u062f\u0648 (\u067e\u0627\u06a9\u0633\u062a\u0627\u0646)"},
    {"hi", "\u0939\u093f\u0928\u094d\u0926\u0940 (\u092d\u093e\u0930\u0924)"},
    {"id", "Indonesia (Indonesia)"},
    {"th", "\u0e44\u0e17\u0e22 (\u0e44\u0e17\u0e22)"},
    {"vi", "Ti\u1ebfng Vi\u1ec7t (Vi\u1ec7t Nam)"},
}};

// Plain ASCII comparisons keep the result independent of the C locale, which std::tolower follows.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Lower case with "-" between the parts; empty when it is no language tag (2 or 3 letters, then
// optionally a region of 2 letters or 3 digits).
std::string Normalise(std::string_view code)
{
    // Without a separator split is npos, and substr then takes the whole code as the language.
    const std::size_t split = code.find_first_of("-_");
    const std::string_view language = code.substr(0, split);
    if (language.size() < 2 || language.size() > 3) return {};
    for (char c : language)
        if (!IsLetter(c)) return {};
    std::string out;
    for (char c : language) out.push_back(Lower(c));
    if (split == std::string_view::npos) return out;
    // Everything after the first separator must be the region: "en-" and "zh-Hant-TW" give an
    // empty result, while "es_419" gives "es-419".
    const std::string_view region = code.substr(split + 1);
    const bool letters = region.size() == 2 && IsLetter(region[0]) && IsLetter(region[1]);
    const bool digits = region.size() == 3 && IsDigit(region[0]) && IsDigit(region[1]) && IsDigit(region[2]);
    if (!letters && !digits) return {};
    out.push_back('-');
    for (char c : region) out.push_back(Lower(c));
    return out;
}

// Returns a pointer into the static table, valid for the program's whole run, or null when this
// exact code is not listed.
const std::string_view* Find(std::string_view normalised)
{
    // Bound by reference, as the address of a copied name would dangle after the return.
    for (const auto& [code, name] : kNativeNames)
        if (code == normalised) return &name;
    return nullptr;
}

} // namespace

std::string_view Cultures::NativeName(std::string_view code)
{
    const std::string normalised = Normalise(code);
    if (normalised.empty()) return InvariantNativeName;
    if (const std::string_view* name = Find(normalised)) return *name;
    // "fr-CA" becomes "fr-ca", which is not listed, and is found here as "fr"; "es-MX" has already
    // matched its own entry above.
    if (const std::string_view* name = Find(std::string_view(normalised).substr(0, normalised.find('-')))) return *name;
    return InvariantNativeName;
}

std::string Cultures::NativeNameFirstWord(std::string_view code)
{
    const std::string_view name = NativeName(code);
    // "norsk bokmål (Norge)" gives "norsk". Searching by byte is enough, since a blank cannot
    // occur inside a multi-byte UTF-8 character.
    return std::string(name.substr(0, name.find(' ')));
}

std::string Cultures::CurrentTwoLetterIsoName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset, and the next one is tried.
        if (!value || !*value) continue;
        const std::string_view locale(value);
        // Encoding and modifier are cut off first: "de_AT.UTF-8@euro" becomes "de_AT", then
        // "de-at", and gives "de".
        const std::string normalised = Normalise(locale.substr(0, locale.find_first_of(".@")));
        // The first set variable decides even when it names no language: LC_ALL=C with LANG=fr_FR
        // gives "iv", not "fr".
        if (normalised.empty()) return std::string(InvariantTwoLetterName);
        return normalised.substr(0, normalised.find('-'));
    }
    return std::string(InvariantTwoLetterName);
}

} // namespace Lobby::Screens
