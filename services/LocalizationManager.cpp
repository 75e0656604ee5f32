#include "engine/core/Utf8.h"
#include "services/LocalizationManager.h"

#include "services/CsvReader.h"

#include "engine/core/EngineContext.h"
#include "engine/prefs/PlayerPrefs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace Localization {
namespace {

// The language and its code are set and cleared together: the name selects the texts, the code
// decides whether they run right to left.
struct Store {
    std::vector<std::unique_ptr<TermSource>> sources;
    std::string language;
    std::string code;
    engine::Event<> onLocalize;
};

Store& S()
{
    return engine::EngineContext::Get<Store>();
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kKnownCodes{{
    {"English", "en"},    {"French", "fr"},   {"German", "de"},     {"Spanish", "es"},  {"Italian", "it"},
    {"Portuguese", "pt"}, {"Russian", "ru"},  {"Ukrainian", "uk"},  {"Polish", "pl"},   {"Dutch", "nl"},
    {"Turkish", "tr"},    {"Swedish", "sv"},  {"Japanese", "ja"},   {"Korean", "ko"},   {"Chinese", "zh"},
    {"Arabic", "ar"},     {"Hebrew", "he"},   {"Persian", "fa"},    {"Urdu", "ur"},     {"Greek", "el"},
    {"Czech", "cs"},      {"Hungarian", "hu"}, {"Romanian", "ro"},  {"Indonesian", "id"},
}};

// Strips blanks and tabs only, not line ends. The result is a view into the argument and must not
// outlive it.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Splits a column header into name and code. "Portuguese [pt-BR]" has its " [" at 10 and is 18
// long, so the code is the 18 - 10 - 3 = 5 characters from 12 on, "pt-BR". Without brackets the
// name is looked up in the table above by exact spelling: "French" gets "fr", and an unlisted name
// keeps an empty code.
LanguageData ParseLanguageHeader(std::string_view header)
{
    header = Trim(header);
    LanguageData language;
    const std::size_t open = header.rfind(" [");
    // back() is reached only when " [" was found, so the header cannot be empty here.
    if (open != std::string_view::npos && header.back() == ']') {
        language.Name = std::string(Trim(header.substr(0, open)));
        language.Code = std::string(Trim(header.substr(open + 2, header.size() - open - 3)));
        return language;
    }
    language.Name = std::string(header);
    for (const auto& [name, code] : kKnownCodes) {
        if (name == header) language.Code = std::string(code);
    }
    return language;
}

// Takes whole code points, not bytes, hence the decoding in FixLine. The ranges begin with
// Unicode's Hebrew and Arabic blocks and also take in their presentation forms.
bool IsRtlCodePoint(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Splits UTF-8 into code points with their byte ranges; a broken sequence counts as one byte.
using CodePoint = engine::Utf8Unit;

std::vector<CodePoint> Decode(std::string_view text)
{
    return engine::SplitUtf8(text);
}

// Puts one line into display order by cutting it into tokens and joining them from last to first.
// With A and B as right-to-left letters, "AB {0}" gives the tokens A, B, blank and "{0}", and the
// result is "{0} BA": the letters are reversed while the placeholder stays readable. A line
// without such letters comes back unchanged.
std::string FixLine(std::string_view line)
{
    const std::vector<CodePoint> points = Decode(line);
    if (std::none_of(points.begin(), points.end(), [](const CodePoint& p) { return IsRtlCodePoint(p.value); }))
        return std::string(line);
    // Tokens: each right-to-left letter or blank alone, each run of anything else whole.
    std::vector<std::string_view> tokens;
    // Start byte of the open run of other characters; npos while no run is open.
    std::size_t runBegin = std::string_view::npos;
    for (const CodePoint& p : points) {
        const bool single = IsRtlCodePoint(p.value) || p.value == U' ' || p.value == U'\t';
        if (single) {
            if (runBegin != std::string_view::npos) {
                tokens.push_back(line.substr(runBegin, p.begin - runBegin));
                runBegin = std::string_view::npos;
            }
            tokens.push_back(line.substr(p.begin, p.end - p.begin));
        } else if (runBegin == std::string_view::npos) {
            runBegin = p.begin;
        }
    }
    // A run that reaches the end of the line has no following token to close it.
    if (runBegin != std::string_view::npos) tokens.push_back(line.substr(runBegin));
    std::string out;
    out.reserve(line.size());
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) out.append(*it);
    return out;
}

// Makes the current language one that a source really has. In order of preference: the language
// already current, the remembered one if none is current yet, then the first language found in
// source order. It raises no event; LocalizeAll does that after calling it.
void ChooseLanguageAfterImport()
{
    Store& s = S();
    if (!s.language.empty() && LocalizationManager::HasLanguage(s.language)) return;
    // The first choice of a run: the player's remembered language, when a source still has it.
    if (s.language.empty() && engine::PlayerPrefs::HasKey(LocalizationManager::RememberedLanguageKey)) {
        const std::string remembered = engine::PlayerPrefs::GetString(LocalizationManager::RememberedLanguageKey);
        for (const auto& source : s.sources) {
            const int index = source->GetLanguageIndex(remembered);
            if (index < 0) continue;
            s.language = remembered;
            s.code = source->Languages()[static_cast<std::size_t>(index)].Code;
            return;
        }
    }
    // Also reached when the current language has vanished from the sources; the remembered one is
    // not tried in that case.
    for (const auto& source : s.sources) {
        if (!source->Languages().empty()) {
            s.language = source->Languages().front().Name;
            s.code = source->Languages().front().Code;
            return;
        }
    }
    // No source has a language, so an old name must not stay behind.
    s.language.clear();
    s.code.clear();
}

} // namespace

// TermSource ---------------------------------------------------------------------------------------

std::string TermSource::ImportCsv(std::string_view category, std::string_view csv, ImportMode mode, char separator)
{
    // Drops a UTF-8 byte order mark. Left in, it would become part of the first cell, which would
    // then not equal "Key".
    if (csv.starts_with("\xEF\xBB\xBF")) csv.remove_prefix(3);
    CsvTable table = CsvReader::Read(csv, separator);
    if (!table.Error.empty()) return "The CSV cannot be read: " + table.Error;
    if (table.Rows.empty()) return "The CSV is empty.";

    const std::vector<std::string>& header = table.Rows.front();
    const bool headerOk = header.size() >= 3 && Trim(header[0]) == "Key" && Trim(header[1]) == "Type" &&
                          (Trim(header[2]) == "Desc" || Trim(header[2]) == "Description");
    if (!headerOk) return "The CSV's first row must begin with the columns Key, Type and Desc.";

    // The old content is dropped only after the checks above have passed, which is what leaves the
    // source unchanged on an error.
    if (mode == ImportMode::Replace) {
        _languages.clear();
        _terms.clear();
    }

    // Column -> language index of this source; -1 for columns without a name or repeated ones.
    std::vector<int> columnLanguage(header.size(), -1);
    // Gives each language column its index in this source. If the source has English (0) and
    // French (1) and the columns are French and German, they get 1 and 2. Of two columns naming
    // the same language the first counts.
    for (std::size_t c = 3; c < header.size(); ++c) {
        LanguageData language = ParseLanguageHeader(header[c]);
        if (language.Name.empty()) continue;
        int index = GetLanguageIndex(language.Name);
        if (index >= 0 && std::find(columnLanguage.begin(), columnLanguage.end(), index) != columnLanguage.end())
            continue;
        if (index < 0) {
            index = static_cast<int>(_languages.size());
            _languages.push_back(std::move(language));
            // Every term must have one text per language, because lookups index Languages without
            // a range check. Terms already present get an empty text for the new language.
            for (auto& [key, term] : _terms) term.Languages.resize(_languages.size());
        } else if (_languages[static_cast<std::size_t>(index)].Code.empty()) {
            // A known language keeps its code; the column supplies one only if there was none.
            _languages[static_cast<std::size_t>(index)].Code = std::move(language.Code);
        }
        columnLanguage[c] = index;
    }

    for (std::size_t r = 1; r < table.Rows.size(); ++r) {
        std::vector<std::string>& row = table.Rows[r];
        const std::string_view rawKey = Trim(row[0]);
        // Rows without a key, such as spacer lines, are skipped.
        if (rawKey.empty()) continue;
        // With category "UI" the key "Ok" is stored as "UI/Ok"; lookups need that full form.
        std::string key = category.empty() ? std::string(rawKey) : std::string(category) + "/" + std::string(rawKey);
        auto it = _terms.find(key);
        if (it == _terms.end()) {
            TermData term;
            term.Term = key;
            term.Languages.resize(_languages.size());
            it = _terms.emplace(std::move(key), std::move(term)).first;
        }
        TermData& term = it->second;
        if (row.size() > 1) term.Type = std::move(row[1]);
        if (row.size() > 2) term.Description = std::move(row[2]);
        for (std::size_t c = 3; c < header.size(); ++c) {
            if (columnLanguage[c] < 0) continue;
            // A row that ends early, or has a blank cell, sets an empty text and so overwrites an
            // earlier one, even when merging. Languages without a column in this CSV keep their
            // texts. If a key occurs twice, the later row wins.
            term.Languages[static_cast<std::size_t>(columnLanguage[c])] = c < row.size() ? std::move(row[c]) : std::string();
        }
    }
    return {};
}

// The pointer refers into the map: it survives later merges, but not a replacing import or a
// reset.
const TermData* TermSource::GetTermData(std::string_view term) const
{
    auto it = _terms.find(term);
    return it == _terms.end() ? nullptr : &it->second;
}

// The comparison is exact, including case. An empty name is never found, since columns without a
// name are not imported.
int TermSource::GetLanguageIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < _languages.size(); ++i) {
        if (_languages[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

// Sorted because the hash map has no dependable order.
std::vector<std::string> TermSource::GetTermsList() const
{
    std::vector<std::string> keys;
    keys.reserve(_terms.size());
    for (const auto& [key, term] : _terms) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// LocalizationManager ------------------------------------------------------------------------------

void LocalizationManager::UpdateSources()
{
    Store& s = S();
    if (s.sources.empty()) s.sources.push_back(std::make_unique<TermSource>());
}

std::vector<std::unique_ptr<TermSource>>& LocalizationManager::Sources() { return S().sources; }

// Returns true even when the text found is empty; later sources are asked only if this one lacks
// the term or the language. On false the output is cleared, so no old text remains in it.
bool LocalizationManager::TryGetTranslation(std::string_view term, std::string& translation, bool fixForRTL)
{
    Store& s = S();
    for (const auto& source : s.sources) {
        const TermData* data = source->GetTermData(term);
        if (!data) continue;
        // Each source numbers its languages by itself, so the index has to be looked up again for
        // each one.
        const int index = source->GetLanguageIndex(s.language);
        if (index < 0) continue;
        const std::string& text = data->Languages[static_cast<std::size_t>(index)];
        translation = fixForRTL && IsRight2Left() ? ApplyRTLfix(text) : text;
        return true;
    }
    translation.clear();
    return false;
}

std::string LocalizationManager::GetTranslation(std::string_view term, bool fixForRTL)
{
    std::string translation;
    TryGetTranslation(term, translation, fixForRTL);
    return translation;
}

// The references lead into the store and change with the current language; copy the text to keep
// the old name.
const std::string& LocalizationManager::CurrentLanguage() { return S().language; }
const std::string& LocalizationManager::CurrentLanguageCode() { return S().code; }

bool LocalizationManager::SetCurrentLanguage(std::string_view languageName)
{
    Store& s = S();
    for (const auto& source : s.sources) {
        const int index = source->GetLanguageIndex(languageName);
        if (index < 0) continue;
        // Choosing the language that is already current succeeds without raising the event.
        if (s.language == languageName) return true;
        s.language = std::string(languageName);
        s.code = source->Languages()[static_cast<std::size_t>(index)].Code;
        // Name and code are both set before the listeners run, so they already read the new
        // language.
        LocalizeAll();
        return true;
    }
    return false;
}

bool LocalizationManager::HasLanguage(std::string_view languageName)
{
    for (const auto& source : S().sources) {
        if (source->GetLanguageIndex(languageName) >= 0) return true;
    }
    return false;
}

std::vector<std::string> LocalizationManager::GetAllLanguages()
{
    std::vector<std::string> names;
    for (const auto& source : S().sources) {
        for (const LanguageData& language : source->Languages()) {
            if (std::find(names.begin(), names.end(), language.Name) == names.end()) names.push_back(language.Name);
        }
    }
    return names;
}

namespace {
// Compares codes without regard to ASCII case and treats "_" as "-", so "pt_BR" equals "PT-br".
bool SameCode(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        const char x = a[i] == '_' ? '-' : lower(a[i]);
        const char y = b[i] == '_' ? '-' : lower(b[i]);
        if (x != y) return false;
    }
    return true;
}
// Without a separator the search gives npos, and substr then returns the whole code.
std::string_view LanguagePart(std::string_view code) { return code.substr(0, code.find_first_of("-_")); }
} // namespace

std::vector<std::string> LocalizationManager::GetAllLanguagesCode(bool allowRegions)
{
    std::vector<std::string> codes;
    for (const auto& source : S().sources) {
        for (const LanguageData& language : source->Languages()) {
            // Without regions "pt-BR" and "pt-PT" both become "pt", which is listed once. A
            // language without a code adds an empty entry, also once.
            std::string code(allowRegions ? std::string_view(language.Code) : LanguagePart(language.Code));
            if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(std::move(code));
        }
    }
    return codes;
}

std::string LocalizationManager::GetLanguageFromCode(std::string_view code, bool exactMatch)
{
    // An empty code would otherwise match the first language that has no code.
    if (code.empty()) return {};
    for (const auto& source : S().sources)
        for (const LanguageData& language : source->Languages())
            if (SameCode(language.Code, code)) return language.Name;
    if (exactMatch) return {};
    // A second pass over the sources, so that an exact match in a later source beats a mere
    // language match in an earlier one. Asking for "pt-PT" when only "pt-BR" is there gives the
    // name of the latter.
    for (const auto& source : S().sources)
        for (const LanguageData& language : source->Languages())
            if (SameCode(LanguagePart(language.Code), LanguagePart(code))) return language.Name;
    return {};
}

bool LocalizationManager::SetLanguageAndCode(std::string_view languageName, std::string_view languageCode,
                                             bool rememberLanguage, bool force)
{
    (void)languageCode; // the sources know each language's code; a name names one language
    // Has to be read before SetCurrentLanguage, which makes the two names equal. It keeps a forced
    // call from raising the event twice when the language did change.
    const bool unchanged = S().language == languageName;
    if (!SetCurrentLanguage(languageName)) return false;
    if (rememberLanguage) engine::PlayerPrefs::SetString(RememberedLanguageKey, languageName);
    if (force && unchanged) LocalizeAll();
    return true;
}

bool LocalizationManager::IsRight2Left() { return IsRTLLanguageCode(S().code); }

engine::Event<>& LocalizationManager::OnLocalizeEvent() { return S().onLocalize; }

void LocalizationManager::LocalizeAll()
{
    // The language comes first: listeners fetch their texts during Invoke and need a valid one by
    // then.
    ChooseLanguageAfterImport();
    S().onLocalize.Invoke();
}

// Reorders each line by itself, since reversing the whole text would also swap its lines. Line
// breaks stay where they are, including one at the end.
std::string LocalizationManager::ApplyRTLfix(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        out += FixLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        out.push_back('\n');
        start = end + 1;
    }
    return out;
}

bool LocalizationManager::IsRTLLanguageCode(std::string_view code)
{
    // The region is cut off first, so "ar-EG" is tested as "ar". "iw" is the older code for
    // Hebrew.
    const std::string_view base = code.substr(0, code.find_first_of("-_"));
    for (std::string_view rtl : {"ar", "he", "iw", "fa", "ur", "yi", "ps"}) {
        if (base == rtl) return true;
    }
    return false;
}

// With the language empty again, the next LocalizeAll tries the remembered one first. Listeners
// have to subscribe again.
void LocalizationManager::Reset()
{
    Store& s = S();
    s.sources.clear();
    s.language.clear();
    s.code.clear();
    s.onLocalize.Clear();
}

} // namespace Localization
