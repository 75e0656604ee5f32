/*
 * Keeps credentials as key and value strings, in a map in memory or in one text file, and holds
 * the process-wide store in use. The file store caches nothing: a read parses the whole file into
 * a map, and a change loads that map, edits it and writes the file out again. The path is settled
 * anew on each call, so the default store follows the preference folder when that moves.
 */
#include "engine/prefs/CredentialStore.h"

#include "engine/core/Log.h"
#include "engine/core/PrivateFiles.h"
#include "engine/prefs/PlayerPrefs.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace engine {

std::optional<std::string> MemoryCredentialStore::Get(std::string_view key) const
{
    auto found = _values.find(key);
    if (found == _values.end()) return std::nullopt;
    return found->second;
}

bool MemoryCredentialStore::Set(std::string_view key, std::string_view value)
{
    _values.insert_or_assign(std::string(key), std::string(value));
    return true;
}

void MemoryCredentialStore::Delete(std::string_view key)
{
    if (auto found = _values.find(key); found != _values.end()) _values.erase(found);
}

namespace {
// Escaping keeps a record on one line with a single raw tab: the key a, tab, b is written as a\tb.
// The backslash is escaped too, or a text holding a backslash and a t would come back as a tab.
void AppendEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// False on a dangling escape: the line is not ours.
bool Unescape(std::string_view text, std::string& out)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // For a text ending in a backslash, i reaches size() here and the line is refused before
        // text[i] is read.
        if (++i == text.size()) return false;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return false;
        }
    }
    return true;
}
} // namespace

std::filesystem::path FileCredentialStore::File() const
{
    if (!_file.empty()) return _file;
    std::filesystem::path folder = PlayerPrefs::DataFolder();
    // DataFolder() is empty until the preference store is opened, and asking for it does not open
    // it; the default then stands in, the folder a first use of the preferences would pick.
    if (folder.empty()) folder = PlayerPrefs::DefaultDataFolder();
    if (folder.empty()) return {};
    return folder / FileName;
}

std::map<std::string, std::string, std::less<>> FileCredentialStore::Load() const
{
    std::map<std::string, std::string, std::less<>> values;
    const std::filesystem::path file = File();
    if (file.empty()) return values;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    // A file that does not exist fails the first read, so it gives an empty map like a store with
    // no keys.
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        std::string key;
        std::string value;
        if (tab == std::string::npos || !Unescape(std::string_view(line).substr(0, tab), key) ||
            !Unescape(std::string_view(line).substr(tab + 1), value)) {
            Log::Warning("credential store: a malformed line was skipped");
            continue;
        }
        // If a key stands on two lines, the later one wins.
        values.insert_or_assign(std::move(key), std::move(value));
    }
    return values;
}

bool FileCredentialStore::Write(const std::map<std::string, std::string, std::less<>>& values) const
{
    const std::filesystem::path file = File();
    if (file.empty()) return false;
    std::error_code ec;
    if (!CreatePrivateFolder(file.parent_path(), ec)) {
        Log::Error("credential store: no folder for " + file.string() + ": " + ec.message());
        return false;
    }
    std::string text;
    for (const auto& [key, value] : values) {
        AppendEscaped(text, key);
        text += '\t';
        AppendEscaped(text, value);
        text += '\n';
    }
    if (!ReplaceFile(file, text, FileAccess::Private, ec)) {
        Log::Error("credential store: cannot write " + file.string() + ": " + ec.message());
        return false;
    }
    return true;
}

std::optional<std::string> FileCredentialStore::Get(std::string_view key) const
{
    const auto values = Load();
    auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

bool FileCredentialStore::Set(std::string_view key, std::string_view value)
{
    auto values = Load();
    values.insert_or_assign(std::string(key), std::string(value));
    return Write(values);
}

void FileCredentialStore::Delete(std::string_view key)
{
    auto values = Load();
    auto found = values.find(key);
    // Deleting an absent key leaves the file untouched.
    if (found == values.end()) return;
    values.erase(found);
    Write(values);
}

void FileCredentialStore::Clear()
{
    const std::filesystem::path file = File();
    std::error_code ec;
    // The error_code overload reports failure without throwing, and a file already gone is no
    // error.
    if (!file.empty()) std::filesystem::remove(file, ec);
}

namespace {
// A function-local static, so the default store is built on first use, whatever the order in which
// other statics are initialised.
std::shared_ptr<ICredentialStore>& Installed()
{
    static std::shared_ptr<ICredentialStore> store = std::make_shared<FileCredentialStore>();
    return store;
}
} // namespace

// The reference lasts only while the store stays installed or someone else shares it: fetch it
// again after Use() rather than keeping it.
ICredentialStore& CredentialStore::Current()
{
    return *Installed();
}

void CredentialStore::Use(std::shared_ptr<ICredentialStore> store)
{
    Installed() = store ? std::move(store) : std::make_shared<FileCredentialStore>();
}

} // namespace engine
