#pragma once
// The term store that every visible text is looked up in: term sources imported from CSV (the
// first row "Key", "Type", "Desc" or "Description", then one column per language), the current
// language, and the notification raised when the texts should be shown anew (a language change or
// an import). Main thread only. The store is emptied by engine::Engine::Reset.

#include "engine/core/Event.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Localization {

struct LanguageData {
    std::string Name; // as the column header gives it, less a trailing " [code]"
    std::string Code; // the code in brackets, else the known code of the name, else empty
};

struct TermData {
    std::string Term;
    std::string Type;
    std::string Description;
    std::vector<std::string> Languages; // one per language of its source, by index
};

enum class ImportMode {
    Replace, // the source holds exactly the imported terms and languages afterwards
    Merge,   // imported terms are updated or added; other terms and languages stay
};

class TermSource {
public:
    // The empty text on success; otherwise what was wrong, and the source is unchanged.
    // Keys are taken as they stand after `category` + "/" when a category is given.
    std::string ImportCsv(std::string_view category, std::string_view csv, ImportMode mode, char separator = ',');

    const TermData* GetTermData(std::string_view term) const;
    // -1 when the source has no such language.
    int GetLanguageIndex(std::string_view name) const;
    const std::vector<LanguageData>& Languages() const { return _languages; }
    std::size_t TermCount() const { return _terms.size(); }
    std::vector<std::string> GetTermsList() const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<LanguageData> _languages;
    std::unordered_map<std::string, TermData, Hash, std::equal_to<>> _terms;
};

class LocalizationManager {
public:
    // Makes sure the store has its first source (imports go into it).
    static void UpdateSources();
    static std::vector<std::unique_ptr<TermSource>>& Sources();

    // The translation for the current language; the empty text for a term no source knows, one
    // without a text in that language, or when no language is chosen. With `fixForRTL` a text of
    // a right-to-left language is turned into display order.
    static std::string GetTranslation(std::string_view term, bool fixForRTL = true);
    static bool TryGetTranslation(std::string_view term, std::string& translation, bool fixForRTL = true);

    // The language's name ("English"); empty before the first import. After an import that leaves
    // the current language out of every source, the first language of the first source is chosen.
    static const std::string& CurrentLanguage();
    static const std::string& CurrentLanguageCode();
    // False (nothing changes) for a language no source has.
    static bool SetCurrentLanguage(std::string_view languageName);
    static bool HasLanguage(std::string_view languageName);
    static std::vector<std::string> GetAllLanguages();
    // The codes of every language of the sources, in source order, each once; without regions
    // ("pt-BR") only their language part ("pt"). The sources have no disabled languages.
    static std::vector<std::string> GetAllLanguagesCode(bool allowRegions = true);
    // The name of the first language whose code is `code` (ignoring case), else, unless
    // `exactMatch`, of the first whose language part matches; empty when none.
    static std::string GetLanguageFromCode(std::string_view code, bool exactMatch = true);
    // The player's choice of language: made current at once (the texts follow through
    // OnLocalizeEvent, raised even without a change when `force`) and, with `rememberLanguage`,
    // stored so that later runs start in it. False for a language no source has.
    static constexpr std::string_view RememberedLanguageKey = "LocalizationLanguage";
    static bool SetLanguageAndCode(std::string_view languageName, std::string_view languageCode,
                                   bool rememberLanguage = true, bool force = false);
    static bool IsRight2Left();

    // Raised after the current language changes and after every successful import.
    static engine::Event<>& OnLocalizeEvent();
    static void LocalizeAll();

    // Reverses the order of right-to-left runs for display; runs of digits, Latin letters and
    // their punctuation (so placeholders such as "{0}") keep their own order. Per line.
    static std::string ApplyRTLfix(std::string_view text);
    static bool IsRTLLanguageCode(std::string_view code);

    // Empties the store and forgets the listeners.
    static void Reset();
};

} // namespace Localization
