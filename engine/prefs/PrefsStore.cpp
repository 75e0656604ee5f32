/*
 * Holds typed preferences in a map in memory and mirrors each change into an SQLite table. Open
 * loads the table into the map, after which reads touch only the map, while a Set or Delete
 * changes the map first and then the database. When no database can be opened, the same calls go
 * on working in memory. A failed write marks the store unsaved, and Save then rewrites the whole
 * table from the map. A corrupt file is moved aside and replaced by a new one, while other
 * failures to open leave it in place.
 */
#include "engine/prefs/PrefsStore.h"

#include "engine/core/PrivateFiles.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

namespace engine {

namespace {

// Stored in the "type" column; the value column has no declared type, so SQLite keeps each
// value in its own storage class (a REAL keeps -0.0 and every float exactly; NaN becomes NULL).
enum TypeCode : int { IntType = 0, FloatType = 1, StringType = 2 };

constexpr const char* CreateSql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
    " WITHOUT ROWID";
constexpr const char* SelectSql = "SELECT key, type, value FROM prefs";
// The key is the primary key, so REPLACE swaps the old row, type included, for the new one.
constexpr const char* UpsertSql = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)";
constexpr const char* DeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* DeleteAllSql = "DELETE FROM prefs";

bool IsCorruption(int rc)
{
    // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xff is 11, SQLITE_CORRUPT.
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// Equal values are not written again; floats compare by bits so NaN and -0.0 count as values.
bool SameValue(const std::variant<int, float, std::string>& a, const std::variant<int, float, std::string>& b)
{
    // The int 1 and the float 1.0 differ here, so a change of type alone is still written.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof(float)) == 0;
    }
    return a == b;
}

// Takes pointer and length, so text with embedded zero bytes survives whole. The view points into
// SQLite's memory and ends with the next step or finalize, so callers copy it at once. A
// zero-length value has a null pointer and gives an empty view.
std::string_view ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string_view(text, static_cast<std::size_t>(size)) : std::string_view();
}

} // namespace

PrefsStore::~PrefsStore() { ReleaseDb(); }

// False means memory only. True can still come with an error in the status, when a corrupt file
// was moved aside and the store starts empty.
bool PrefsStore::Open(const std::filesystem::path& folder)
{
    Close();
    _status = {};
    if (folder.empty()) {
        Fail(PrefsError::FolderUnavailable, "no data folder; preferences are kept in memory only");
        return false;
    }
    _path = folder / FileName;

    std::error_code ec;
    if (!CreatePrivateFolder(folder, ec)) {
        Fail(PrefsError::FolderUnavailable, "cannot create folder " + folder.string() + " (" + ec.message()
                + "); preferences are kept in memory only");
        return false;
    }

    std::string why;
    OpenOutcome outcome = TryOpen(why);
    if (outcome == OpenOutcome::Corrupt) {
        // The connection must be closed before its file is renamed. Corruption may also show only
        // halfway through loading, so the rows read so far are dropped.
        ReleaseDb();
        _values.clear();
        std::string movedTo;
        if (!MoveAside(movedTo)) {
            Fail(PrefsError::FolderUnavailable, "unreadable file " + _path.string() + " (" + why
                    + ") cannot be moved aside (" + movedTo + "); preferences are kept in memory only");
            return false;
        }
        // The second TryOpen may overwrite why, and the message needs the first reason.
        const std::string corruptWhy = why;
        outcome = TryOpen(why);
        if (outcome == OpenOutcome::Ok) {
            Fail(PrefsError::CorruptFileMovedAside, "unreadable file " + _path.string() + " (" + corruptWhy
                    + ") moved to " + movedTo + "; starting with empty preferences");
            return true;
        }
    }
    // Reached by a first attempt that failed for a reason other than corruption, or by a second
    // attempt that failed at all; the file is moved aside once at most.
    if (outcome != OpenOutcome::Ok) {
        ReleaseDb();
        _values.clear();
        Fail(PrefsError::FolderUnavailable,
                "cannot open " + _path.string() + " (" + why + "); preferences are kept in memory only");
        return false;
    }
    return true;
}

// Leaves _status alone, so the last error can still be read after closing. Changes that never
// reached the file are dropped with the map.
void PrefsStore::Close()
{
    ReleaseDb();
    _values.clear();
    _path.clear();
    _unsaved = false;
}

// Opens, checks and loads the file, then prepares it for writing. On failure it leaves the
// connection and any rows already loaded as they are; Open must call ReleaseDb and clear the map.
PrefsStore::OpenOutcome PrefsStore::TryOpen(std::string& why)
{
    // Recorded before the connection exists, so ReleaseDb can tell the process that opened it from
    // a forked child.
    _ownerPid = static_cast<std::int64_t>(::getpid());
    // SQLite gives the journal files the mode of the database file.
    std::error_code ec;
    if (!MakePrivateFile(_path, ec)) {
        why = ec.message();
        return OpenOutcome::Failed;
    }
    // NOMUTEX turns off SQLite's own locking of the connection, and this class adds none, so two
    // threads must not use one store at the same time.
    int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
            nullptr);
    // A failed open normally still yields a handle, which carries the error text and has to be
    // closed; the bare code is used only when there is none.
    auto outcome = [&](int code) {
        why = _db ? SqlError() : std::string(sqlite3_errstr(code));
        return IsCorruption(code) ? OpenOutcome::Corrupt : OpenOutcome::Failed;
    };
    if (rc != SQLITE_OK) return outcome(rc);
    sqlite3_extended_result_codes(_db, 1);
    // Another instance of the game writing the same file is waited for, not taken for a
    // broken disk.
    sqlite3_busy_timeout(_db, BusyTimeoutMs);

    // Nothing may change the file before it is known to be ours: a file that is moved aside
    // must stay as it was found.
    std::string check;
    rc = sqlite3_exec(
            _db, "PRAGMA quick_check",
            [](void* out, int columns, char** values, char**) {
                if (columns > 0 && values[0]) *static_cast<std::string*>(out) += values[0];
                return 0;
            },
            &check, nullptr);
    if (rc != SQLITE_OK) return outcome(rc);
    // A sound file, a new empty one included, answers with the single row "ok"; problems come as
    // other rows, which the callback has joined together.
    if (check != "ok") {
        why = "integrity check: " + check;
        return OpenOutcome::Corrupt;
    }
    sqlite3_stmt* select = nullptr;
    // Preparing the SELECT doubles as a test of the layout. With a prefs table lacking the value
    // column, it fails, CREATE does nothing because the table exists, and the second attempt fails
    // too, so the file counts as corrupt.
    if (sqlite3_prepare_v2(_db, SelectSql, -1, &select, nullptr) != SQLITE_OK) {
        // No table yet (a new file), or a table of another layout, which CREATE leaves alone.
        rc = sqlite3_exec(_db, CreateSql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return outcome(rc);
        if (sqlite3_prepare_v2(_db, SelectSql, -1, &select, nullptr) != SQLITE_OK) {
            why = SqlError();
            return OpenOutcome::Corrupt;
        }
    }
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key(ColumnText(select, 0));
        // Asked before the value is read, since SQLite leaves the type undefined once a read has
        // converted it.
        const int valueType = sqlite3_column_type(select, 2);
        // Rows this code did not write are skipped rather than guessed at.
        switch (sqlite3_column_int(select, 1)) {
        case IntType: {
            // Read as 64 bits so that the range can be tested: 3000000000 exceeds the int maximum
            // of 2147483647 and is skipped, where a 32-bit read would cut it to another number.
            const sqlite3_int64 value = sqlite3_column_int64(select, 2);
            if (valueType == SQLITE_INTEGER && value >= std::numeric_limits<int>::min()
                    && value <= std::numeric_limits<int>::max())
                _values.insert_or_assign(std::move(key), static_cast<int>(value));
            break;
        }
        case FloatType:
            if (valueType == SQLITE_FLOAT)
                _values.insert_or_assign(std::move(key), static_cast<float>(sqlite3_column_double(select, 2)));
            else if (valueType == SQLITE_NULL)
                _values.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
            break;
        case StringType:
            if (valueType == SQLITE_TEXT || valueType == SQLITE_BLOB)
                _values.insert_or_assign(std::move(key), std::string(ColumnText(select, 2)));
            break;
        default:
            break;
        }
    }
    // Done before rc is examined, so the statement is freed on both paths. An unfinished read
    // would also stand in the way of the change to WAL below.
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return outcome(rc);

    std::string journalMode;
    // SQLite can decline the change without an error and answer with the mode still in force, so
    // the returned name is checked as well as rc.
    rc = sqlite3_exec(
            _db, "PRAGMA journal_mode=WAL",
            [](void* out, int columns, char** values, char**) {
                if (columns > 0 && values[0]) *static_cast<std::string*>(out) = values[0];
                return 0;
            },
            &journalMode, nullptr);
    if (rc != SQLITE_OK) return outcome(rc);
    if (journalMode != "wal") {
        why = "write-ahead journal unavailable (journal mode " + journalMode + ")";
        return OpenOutcome::Failed;
    }
    // In WAL mode NORMAL loses nothing when the process dies; only a power cut can cost the last commits.
    rc = sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return outcome(rc);

    // Both statements live as long as the connection and are reused for each write. If the second
    // fails to prepare, ReleaseDb still frees the first, and finalizing a null statement does
    // nothing.
    if ((rc = sqlite3_prepare_v2(_db, UpsertSql, -1, &_upsert, nullptr)) != SQLITE_OK
            || (rc = sqlite3_prepare_v2(_db, DeleteSql, -1, &_delete, nullptr)) != SQLITE_OK)
        return outcome(rc);
    return OpenOutcome::Ok;
}

// May be called repeatedly, as the handle is null afterwards. Statements go before the connection,
// because sqlite3_close refuses to close while one is left.
void PrefsStore::ReleaseDb()
{
    if (!_db) return;
    if (static_cast<std::int64_t>(::getpid()) == _ownerPid) {
        sqlite3_finalize(_upsert);
        sqlite3_finalize(_delete);
        sqlite3_close(_db);
    }
    // else: the parent's connection, copied by fork; closing it here could undo the parent's locks.
    _upsert = nullptr;
    _delete = nullptr;
    _db = nullptr;
}

// On success movedTo receives the new path, on failure the reason.
bool PrefsStore::MoveAside(std::string& movedTo)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target;
    // Tries .corrupt, then .corrupt-2 up to .corrupt-1000, so earlier casualties are kept. A name
    // whose existence cannot be determined counts as taken.
    for (int n = 1; n <= 1000; ++n) {
        fs::path candidate = _path;
        candidate += n == 1 ? ".corrupt" : ".corrupt-" + std::to_string(n);
        if (!fs::exists(candidate, ec) && !ec) {
            target = std::move(candidate);
            break;
        }
    }
    if (target.empty()) {
        movedTo = "no free name";
        return false;
    }
    fs::rename(_path, target, ec);
    if (ec) {
        movedTo = ec.message();
        return false;
    }
    // The old journal belongs to the old file: a fresh file must never replay it.
    fs::path wal = _path, walTarget = target, shm = _path;
    wal += "-wal";
    // SQLite finds a journal by the database's name plus -wal, so the moved one must follow the
    // new name to stay paired with its file. The -shm file is only an index that can be rebuilt
    // from the journal.
    walTarget += "-wal";
    shm += "-shm";
    if (fs::exists(wal, ec)) fs::rename(wal, walTarget, ec);
    fs::remove(shm, ec);
    movedTo = target.string();
    return true;
}

// get_if is null when the key holds another type, so an absent key and a mismatch both give the
// default, with no conversion. The float and string readers work alike.
int PrefsStore::GetInt(std::string_view key, int defaultValue) const
{
    auto it = _values.find(key);
    const int* value = it != _values.end() ? std::get_if<int>(&it->second) : nullptr;
    return value ? *value : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const
{
    auto it = _values.find(key);
    const float* value = it != _values.end() ? std::get_if<float>(&it->second) : nullptr;
    return value ? *value : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    auto it = _values.find(key);
    const std::string* value = it != _values.end() ? std::get_if<std::string>(&it->second) : nullptr;
    return value ? *value : std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PrefsStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PrefsStore::SetString(std::string_view key, std::string_view value)
{
    // Checked before the copy, so storing an unchanged text allocates nothing.
    auto it = _values.find(key);
    const std::string* current = it != _values.end() ? std::get_if<std::string>(&it->second) : nullptr;
    if (current && *current == value) return;
    Set(key, std::string(value));
}

bool PrefsStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

// The map is updated before the database, so a later Get sees the new value even if the write
// fails. An unchanged value returns early and costs no disk write.
void PrefsStore::Set(std::string_view key, Value value)
{
    auto it = _values.find(key);
    if (it != _values.end()) {
        if (SameValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        it = _values.emplace(std::string(key), std::move(value)).first;
    }
    // Without a database the change is complete in memory and is not reported as an error.
    if (_db && !Write(key, it->second)) {
        _unsaved = true;
        Fail(PrefsError::WriteFailed, "cannot write \"" + std::string(key) + "\" to " + _path.string() + " ("
                + SqlError() + "); kept in memory");
    }
}

// Needs an open database. Returns false on failure and leaves the reporting to the caller, since
// RewriteAll uses it as well.
bool PrefsStore::Write(std::string_view key, const Value& value)
{
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so key and value must stay
    // alive until the bindings are cleared below.
    sqlite3_bind_text64(_upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(_upsert, 2, IntType);
        sqlite3_bind_int(_upsert, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(_upsert, 2, FloatType);
        if (std::isnan(*f))
            sqlite3_bind_null(_upsert, 3);
        else
            sqlite3_bind_double(_upsert, 3, static_cast<double>(*f));
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_int(_upsert, 2, StringType);
        sqlite3_bind_text64(_upsert, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    const int rc = sqlite3_step(_upsert);
    // Resetting ends the statement, so it holds no lock and can be bound again; it runs after a
    // failed step too, with the result already saved in rc.
    sqlite3_reset(_upsert);
    sqlite3_clear_bindings(_upsert);
    return rc == SQLITE_DONE;
}

bool PrefsStore::Erase(std::string_view key)
{
    sqlite3_bind_text64(_delete, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const int rc = sqlite3_step(_delete);
    sqlite3_reset(_delete);
    sqlite3_clear_bindings(_delete);
    // Deleting a row that is not there also ends in SQLITE_DONE, so it counts as success.
    return rc == SQLITE_DONE;
}

void PrefsStore::DeleteKey(std::string_view key)
{
    auto it = _values.find(key);
    // Judged by the map alone: a row that loading skipped is not found here and stays in the file.
    if (it == _values.end()) return;
    _values.erase(it);
    if (_db && !Erase(key)) {
        _unsaved = true;
        Fail(PrefsError::WriteFailed, "cannot delete \"" + std::string(key) + "\" from " + _path.string() + " ("
                + SqlError() + ")");
    }
}

void PrefsStore::DeleteAll()
{
    _values.clear();
    // Empties the table itself, so rows that loading skipped go as well.
    if (_db && sqlite3_exec(_db, DeleteAllSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        _unsaved = true;
        Fail(PrefsError::WriteFailed, "cannot clear " + _path.string() + " (" + SqlError() + ")");
    }
}

// Makes the table equal to the map in one transaction, which also carries out deletions that
// failed earlier. On an error the rollback leaves the previous rows in place.
bool PrefsStore::RewriteAll()
{
    // IMMEDIATE takes the write lock at the start, so waiting for another process happens here and
    // not halfway through the rewrite.
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = sqlite3_exec(_db, DeleteAllSql, nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = _values.begin(); ok && it != _values.end(); ++it) ok = Write(it->first, it->second);
    if (ok && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// False for a store that lives in memory only. With nothing unsaved, the rows are already in the
// database and only the checkpoint remains.
bool PrefsStore::Save()
{
    if (!_db) return false;
    if (_unsaved) {
        if (!RewriteAll()) {
            Fail(PrefsError::WriteFailed, "cannot save " + _path.string() + " (" + SqlError() + ")");
            return false;
        }
        _unsaved = false;
        // Clearing the status also lets Fail print the next write error again.
        _status = {};
    }
    // Folds the journal into the file; a busy reader elsewhere only postpones that.
    sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return true;
}

void PrefsStore::Fail(PrefsError error, std::string message)
{
    // A failing disk would otherwise repeat the same line on every Set.
    const bool repeated = error == PrefsError::WriteFailed && _status.Error == PrefsError::WriteFailed;
    _status = {error, std::move(message)};
    if (!repeated) std::fprintf(stderr, "PlayerPrefs: %s\n", _status.Message.c_str());
}

std::string PrefsStore::SqlError() const
{
    return _db ? std::string(sqlite3_errmsg(_db)) : std::string("no database");
}

} // namespace engine
