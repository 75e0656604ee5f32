#pragma once
// One typed key-value preference file: an in-memory cache that serves every read, written
// through to SQLite (WAL) on every change so a killed process loses nothing already set.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PrefsError {
    None,
    FolderUnavailable,     // the folder could not be created or the file not opened: memory only
    CorruptFileMovedAside, // the old file was unreadable, renamed aside; a fresh file is in use
    WriteFailed,           // a change could not be written; it is kept in memory until Save succeeds
};

struct PrefsStatus {
    PrefsError Error = PrefsError::None;
    std::string Message;
};

class PrefsStore {
public:
    static constexpr const char* FileName = "prefs.sqlite3";
    // How long one access waits for another process holding the file's lock.
    static constexpr int BusyTimeoutMs = 1000;

    // A store that lives in memory only until Open succeeds.
    PrefsStore() = default;
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Creates the folder (0700), opens (or creates) FileName (0600) in it and loads every value. Any values
    // held before are dropped. On failure the store stays usable in memory; the status and a
    // line on stderr say why. Returns true when the store is backed by the file.
    bool Open(const std::filesystem::path& folder);
    // Drops the file and every value; the store continues in memory.
    void Close();

    // A value of another type than asked for reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // Each Set replaces the key's value and type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Every change is already written; Save rewrites the whole store after a failed write and
    // checkpoints the journal. Returns true when everything held is on disk.
    bool Save();

    bool IsPersistent() const { return _db != nullptr; }
    const std::filesystem::path& FilePath() const { return _path; }
    // The last problem since Open (None when there was none).
    const PrefsStatus& Status() const { return _status; }

private:
    using Value = std::variant<int, float, std::string>;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    enum class OpenOutcome { Ok, Corrupt, Failed };
    OpenOutcome TryOpen(std::string& why);
    void ReleaseDb();
    bool MoveAside(std::string& why);
    void Set(std::string_view key, Value value);
    bool Write(std::string_view key, const Value& value);
    bool Erase(std::string_view key);
    bool RewriteAll();
    void Fail(PrefsError error, std::string message);
    std::string SqlError() const;

    Map _values;
    std::filesystem::path _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    // A connection inherited through fork belongs to the parent and is never closed here.
    std::int64_t _ownerPid = 0;
    bool _unsaved = false;
    PrefsStatus _status;
};

} // namespace engine
