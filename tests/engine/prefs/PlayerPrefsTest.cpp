/*
 * Exercises a static key-value store kept in an SQLite file: typed reads, odd keys, survival of a
 * killed process, damaged or locked files, file modes and the choice of folder. A
 * ScopedPrefsFolder points the process-wide store at a folder of the test's own, so each test must
 * set one up before it touches a key. The usual path is to set values, check them, then call
 * Reopen so that the same checks run against what reached the disk. Failure tests change the file
 * behind the store's back, with plain writes or a second sqlite3 connection, and then look at
 * Status, IsPersistent and stderr.
 */
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Floats are compared by bit pattern because == calls -0.f and 0.f equal, which would hide a lost
// sign, and calls NaN unequal to itself, which would fail a NaN that was kept correctly.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// A path that cannot be opened gives an empty string, not an error, so an empty result can mean a
// missing file as well as an empty one.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Old contents are cut off first, so the file ends up holding exactly these bytes. The stream
// closes on return, so whoever opens the file next sees them all.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// ---------------------------------------------------------------------------------------------
// Typed values: what each getter answers for a value of each type, before and after a reopen.

struct TypedCase {
    const char* Name;
    // The alternative held here selects the setter to call and also the one getter that must
    // return the value; the other two getters must return their defaults.
    std::variant<int, float, std::string> Value;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// a dump of the struct's bytes.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.Name; }

class PlayerPrefsTyped : public ::testing::TestWithParam<TypedCase> {};

TEST_P(PlayerPrefsTyped, EachGetterAnswersOnlyItsOwnType)
{
    // None of the three defaults occurs among the test values, so a getter that falls back can be
    // told apart from one that found something.
    constexpr int intDefault = -7;
    constexpr float floatDefault = 7.5f;
    const std::string stringDefault = "fallback";
    const TypedCase& c = GetParam();
    ScopedPrefsFolder folder;
    ASSERT_TRUE(PlayerPrefs::IsPersistent()) << PlayerPrefs::Status().Message;

    // The lambda is compiled once for each alternative. decay_t strips the const reference so that
    // is_same_v can match, and if constexpr drops the setters that do not fit the type.
    std::visit(
            [](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) PlayerPrefs::SetInt("k", v);
                else if constexpr (std::is_same_v<T, float>) PlayerPrefs::SetFloat("k", v);
                else PlayerPrefs::SetString("k", v);
            },
            c.Value);

    // The first round reads straight after the set. The Reopen at the end of the loop body makes
    // the second round read what was stored in the file.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "as set" : "after reopen");
        EXPECT_TRUE(PlayerPrefs::HasKey("k"));
        const int* i = std::get_if<int>(&c.Value);
        const float* f = std::get_if<float>(&c.Value);
        const std::string* s = std::get_if<std::string>(&c.Value);
        // With the Int case, i points at 42 while f and s are null, so GetInt must give 42,
        // GetFloat 7.5 and GetString "fallback". Nothing is converted between types: the string
        // "42" does not answer GetInt.
        EXPECT_EQ(PlayerPrefs::GetInt("k", intDefault), i ? *i : intDefault);
        EXPECT_EQ(Bits(PlayerPrefs::GetFloat("k", floatDefault)), Bits(f ? *f : floatDefault));
        EXPECT_EQ(PlayerPrefs::GetString("k", stringDefault), s ? *s : stringDefault);
        // Unset keys answer the defaults, and the defaults' defaults.
        EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
        EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
        EXPECT_EQ(Bits(PlayerPrefs::GetFloat("missing")), Bits(0.f));
        EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
        ASSERT_TRUE(folder.Reopen());
    }
}

// Zero and the empty string equal the getters' own defaults, so HasKey and the explicit defaults
// are what prove they were stored. NaN is a special case because SQLite turns a NaN bound as a
// double into NULL. The s suffix matters for "a\0b"s: it passes the length 3, where a plain
// literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(Values, PlayerPrefsTyped,
        ::testing::Values(TypedCase{"Int", 42}, TypedCase{"IntZero", 0},
                TypedCase{"IntMin", std::numeric_limits<int>::min()},
                TypedCase{"IntMax", std::numeric_limits<int>::max()}, TypedCase{"FloatTenth", 0.1f},
                TypedCase{"FloatIntegral", 3.f}, TypedCase{"FloatNegativeZero", -0.f},
                TypedCase{"FloatMax", std::numeric_limits<float>::max()},
                TypedCase{"FloatSmallestSubnormal", std::numeric_limits<float>::denorm_min()},
                TypedCase{"FloatInfinity", -std::numeric_limits<float>::infinity()},
                TypedCase{"FloatNaN", std::numeric_limits<float>::quiet_NaN()},
                TypedCase{"StringEmpty", ""s}, TypedCase{"String", "hello"s},
                TypedCase{"StringDigits", "42"s}, TypedCase{"StringEmbeddedNul", "a\0b"s},
                TypedCase{"StringLong", std::string(100000, 'x')}),
        [](const auto& info) { return std::string(info.param.Name); });

// A key holds one value of one type, and the last set wins even across types. GetInt("k")
// answering -1 shows that the old 5 is gone and not kept beside the string.
TEST(PlayerPrefs, SetOfAnotherTypeReplacesValueAndType)
{
    ScopedPrefsFolder folder;
    PlayerPrefs::SetInt("k", 5);
    PlayerPrefs::SetString("k", "five");
    PlayerPrefs::SetFloat("other", 1.5f);
    PlayerPrefs::SetInt("other", 2);
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetString("k"), "five");
        EXPECT_EQ(PlayerPrefs::GetFloat("other", -1.f), -1.f);
        EXPECT_EQ(PlayerPrefs::GetInt("other"), 2);
        ASSERT_TRUE(folder.Reopen());
    }
}

// Deletions have to reach the file as well as memory, or the keys would come back on Reopen. The
// same holds for DeleteAll, after which a newly set key must still be stored normally.
TEST(PlayerPrefs, DeleteKeyAndDeleteAllLastAcrossReopen)
{
    ScopedPrefsFolder folder;
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetFloat("b", 2.f);
    PlayerPrefs::SetString("c", "3");
    PlayerPrefs::DeleteKey("b");
    // Deleting a key that was never set must do nothing; the checks below show the neighbouring
    // keys unharmed.
    PlayerPrefs::DeleteKey("never-set");
    ASSERT_TRUE(folder.Reopen());
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(PlayerPrefs::GetFloat("b", 9.f), 9.f);
    EXPECT_EQ(PlayerPrefs::GetString("c"), "3");

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::SetInt("after", 1);
    ASSERT_TRUE(folder.Reopen());
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 1);
}

// Quotes, SQL text, format specifiers, line breaks, embedded NULs and the empty string must all
// work as ordinary keys, each distinct from the others.
TEST(PlayerPrefs, KeysAndValuesAreDataNotSql)
{
    const std::vector<std::string> keys = {"it's", "\"quoted\"", "'); DELETE FROM prefs; --", "ключ", "鍵🎮",
            "a\0b"s, "a", "", " padded ", "%s%n", "line\nbreak"};
    ScopedPrefsFolder folder;
    // Each value repeats its key and index, so two keys merged into one would show up. If "a\0b"
    // (index 5) were cut at its NUL, the later write of "a" (index 6) would replace it and the
    // read would give "a=6".
    for (std::size_t i = 0; i < keys.size(); ++i) PlayerPrefs::SetString(keys[i], keys[i] + "=" + std::to_string(i));
    ASSERT_TRUE(folder.Reopen());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_TRUE(PlayerPrefs::HasKey(keys[i]));
        EXPECT_EQ(PlayerPrefs::GetString(keys[i]), keys[i] + "=" + std::to_string(i));
    }
    // The delete must match the whole key including the NUL; a key cut short would remove "a"
    // instead.
    PlayerPrefs::DeleteKey("a\0b"s);
    ASSERT_TRUE(folder.Reopen());
    EXPECT_FALSE(PlayerPrefs::HasKey("a\0b"s));
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
}

// ---------------------------------------------------------------------------------------------
// Durability: a child process sets values, is killed without Save, and the parent reads them.

TEST(PlayerPrefs, ValuesSetBeforeSigkillSurviveWithoutSave)
{
    ScopedPrefsFolder folder;
    // Set by the parent before the fork, so the child opens a file that already has one key to
    // delete and one to read back.
    PlayerPrefs::SetInt("deleted-by-child", 1);
    PlayerPrefs::SetInt("kept", 7);

    // The pipe orders the two processes: the child writes its byte after its last change, and the
    // parent's read blocks until then, so the kill cannot come too early. If the child dies first,
    // its end of the pipe closes and the read returns 0, which fails the assertion instead of
    // hanging.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must never leave this block by returning, or it would run the rest of the test
    // program and the parent's clean-up as well. It ends in _exit or waits to be killed.
    if (child == 0) {
        ::close(ready[0]);
        // A new run of the program: the store is opened afresh in this process.
        PlayerPrefs::SetDataFolder(folder.Folder());
        PlayerPrefs::SetInt("score", 1);
        PlayerPrefs::SetInt("score", 1234);
        PlayerPrefs::SetFloat("volume", 0.3f);
        PlayerPrefs::SetString("name", "Ölaf \"the\" 🎮");
        PlayerPrefs::DeleteKey("deleted-by-child");
        // A failed expectation in the child would not reach the parent's test results, so its
        // findings travel back as one character.
        const char reply = PlayerPrefs::IsPersistent() && PlayerPrefs::GetInt("kept") == 7 ? 'y' : 'n';
        if (::write(ready[1], &reply, 1) != 1) ::_exit(1);
        // pause returns after a handled signal, hence the loop. It keeps the process alive, with
        // no Save and no destructors run, until SIGKILL ends it.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char reply = 0;
    ASSERT_EQ(::read(ready[0], &reply, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Makes sure that the child really was killed and did not exit by itself, since an abrupt end
    // is the point of the test.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(reply, 'y');

    // The parent's store was opened before the child wrote, so it is opened again to read the
    // child's values from the file.
    ASSERT_TRUE(folder.Reopen());
    EXPECT_EQ(PlayerPrefs::GetInt("score"), 1234);
    EXPECT_EQ(Bits(PlayerPrefs::GetFloat("volume")), Bits(0.3f));
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ölaf \"the\" 🎮");
    EXPECT_FALSE(PlayerPrefs::HasKey("deleted-by-child"));
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 7);
}

// ---------------------------------------------------------------------------------------------
// Failures: the store reports them, keeps working in memory, and never deletes a user's file.

void DamageTablePages(const fs::path& file)
{
    PlayerPrefs::Close(); // the last connection folds the journal into the file
    std::string bytes = ReadFile(file);
    // Guarantees that there are more than 4096 bytes past the part left intact, so the loop has
    // something substantial to damage.
    ASSERT_GT(bytes.size(), 8192u);
    // The first 4096 bytes stay as they were, so the file still begins with a valid SQLite header
    // and the damage lies further in. The cast keeps the low eight bits: offset 4096 gets 0xA5 and
    // offset 4097 gets 0xA4.
    for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
    WriteFile(file, bytes);
}

// Leaves a perfectly healthy SQLite database whose prefs table has other columns, so only the
// shape of the table shows that the store cannot use it. The store is closed first because its
// file is about to be removed.
void WriteForeignDatabase(const fs::path& file)
{
    PlayerPrefs::Close();
    fs::remove(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, data BLOB)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

struct CorruptCase {
    const char* Name;
    // Must leave the store closed and a file at the given path, since the test reads that file
    // straight afterwards. It returns void, as GoogleTest's ASSERT macros require of a function
    // that uses them.
    void (*Corrupt)(const fs::path& file);
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.Name; }

class PlayerPrefsCorrupt : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(PlayerPrefsCorrupt, FileIsMovedAsideAndAFreshStoreWorks)
{
    ScopedPrefsFolder folder;
    const fs::path file = folder.Folder() / PrefsStore::FileName;
    // The values alone come to 300 * 40 = 12000 bytes, which takes the file past the 8192 that
    // DamageTablePages asks for.
    for (int i = 0; i < 300; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(40, 'v'));
    GetParam().Corrupt(file);
    // Read before the reopen, while the file is still in place, to compare byte for byte with the
    // copy moved aside.
    const std::string damaged = ReadFile(file);

    ::testing::internal::CaptureStderr();
    // True here means that a working file is in use, not that the old data was found. The loss is
    // reported through Status and stderr.
    EXPECT_TRUE(folder.Reopen());
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(PlayerPrefs::Status().Error, PrefsError::CorruptFileMovedAside);
    EXPECT_NE(stderrText.find("corrupt"), std::string::npos) << stderrText;
    EXPECT_TRUE(PlayerPrefs::IsPersistent());
    EXPECT_EQ(ReadFile(file.string() + ".corrupt"), damaged);
    EXPECT_FALSE(PlayerPrefs::HasKey("key0"));

    PlayerPrefs::SetInt("fresh", 1);
    ASSERT_TRUE(folder.Reopen());
    // The status describes the latest open, so the earlier corruption report is gone once the
    // fresh file opens normally.
    EXPECT_EQ(PlayerPrefs::Status().Error, PrefsError::None);
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);

    // A second damaged file does not overwrite the first one moved aside.
    PlayerPrefs::Close();
    WriteFile(file, "again not a database, but long enough to have a header of one......");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(folder.Reopen());
    ::testing::internal::GetCapturedStderr();
    // The first copy keeps the plain suffix and its bytes, and the second gets a numbered name, so
    // neither is lost.
    EXPECT_EQ(ReadFile(file.string() + ".corrupt"), damaged);
    EXPECT_TRUE(fs::exists(file.string() + ".corrupt-2"));
}

// The cases are a file that is no database, a database damaged past its start, and a sound
// database with the wrong table. The lambda captures nothing, so it converts to the plain function
// pointer in CorruptCase.
INSTANTIATE_TEST_SUITE_P(Files, PlayerPrefsCorrupt,
        ::testing::Values(CorruptCase{"Text",
                                  [](const fs::path& file) {
                                      PlayerPrefs::Close();
                                      WriteFile(file, std::string(5000, 'z'));
                                  }},
                CorruptCase{"DamagedPages", &DamageTablePages}, CorruptCase{"ForeignTable", &WriteForeignDatabase}),
        [](const auto& info) { return std::string(info.param.Name); });

TEST(PlayerPrefs, UnusableFolderFallsBackToMemory)
{
    ScopedPrefsFolder base;
    WriteFile(base.Folder() / "plain-file", "x");
    // A folder cannot be created below a plain file. This fails even for root, which a missing
    // write permission would not stop.
    const fs::path blockedFolder = base.Folder() / "plain-file" / "prefs";
    const fs::path directoryAsFile = base.Folder() / "dir-file";
    // Here the folder itself is fine, but a directory sits where the store's file should be.
    fs::create_directories(directoryAsFile / PrefsStore::FileName);

    for (const fs::path& folder : {blockedFolder, directoryAsFile}) {
        SCOPED_TRACE(folder.string());
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(PlayerPrefs::SetDataFolder(folder));
        const std::string stderrText = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(stderrText.empty());
        EXPECT_EQ(PlayerPrefs::Status().Error, PrefsError::FolderUnavailable);
        EXPECT_FALSE(PlayerPrefs::IsPersistent());

        // With no file behind it, the store must still set, read and delete normally; only Save
        // admits that nothing can be kept.
        PlayerPrefs::SetInt("i", 3);
        PlayerPrefs::SetString("s", "memory");
        EXPECT_EQ(PlayerPrefs::GetInt("i"), 3);
        EXPECT_EQ(PlayerPrefs::GetString("s"), "memory");
        PlayerPrefs::DeleteKey("i");
        EXPECT_FALSE(PlayerPrefs::HasKey("i"));
        EXPECT_FALSE(PlayerPrefs::Save());
    }
    // Nothing was moved aside or replaced.
    EXPECT_TRUE(fs::is_directory(directoryAsFile / PrefsStore::FileName));
    EXPECT_EQ(ReadFile(base.Folder() / "plain-file"), "x");
}

TEST(PlayerPrefs, WriteRefusedByABusyFileIsKeptAndSavedLater)
{
    ScopedPrefsFolder folder;
    PlayerPrefs::SetInt("before", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder.Folder() / PrefsStore::FileName).c_str(), &other), SQLITE_OK);
    // Holds the write lock on a second connection until the COMMIT below, so the store's writes
    // are refused in between.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    ::testing::internal::CaptureStderr();
    PlayerPrefs::SetInt("during", 2);
    PlayerPrefs::SetInt("during", 3);
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(PlayerPrefs::Status().Error, PrefsError::WriteFailed);
    // Two sets fail but only one line is printed, so a file that stays locked does not flood the
    // log.
    EXPECT_EQ(std::count(stderrText.begin(), stderrText.end(), '\n'), 1) << stderrText;
    EXPECT_EQ(PlayerPrefs::GetInt("during"), 3);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(PlayerPrefs::Save());
    ::testing::internal::GetCapturedStderr();

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Save writes out the value that was held in memory while the file was locked, and success
    // clears the WriteFailed status.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::Status().Error, PrefsError::None);
    ASSERT_TRUE(folder.Reopen());
    EXPECT_EQ(PlayerPrefs::GetInt("before"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("during"), 3);
}

// Another instance of the game holds the file's lock for a moment, then lets go: this one waits
// rather than carrying on in memory only.
void LetGoAfterAMoment(sqlite3* other)
{
    // Long enough for the main thread to run into the lock. Until the join, only this thread uses
    // the connection.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
}

TEST(PlayerPrefs, ASecondInstanceWaitsForTheFilesLockWhenOpeningAndWriting)
{
    // The wait has to outlast the 100 ms in LetGoAfterAMoment; at least five times that leaves
    // room for a slow machine.
    static_assert(PrefsStore::BusyTimeoutMs >= 500, "the moment below must fit well inside the wait");
    ScopedPrefsFolder base;
    // A separate subfolder lets the raw connection create the file before PlayerPrefs opens it.
    const fs::path folder = base.Folder() / "data";
    fs::create_directories(folder);
    const fs::path file = folder / PrefsStore::FileName;

    // Opening: the other instance is still creating a file in the rollback journal, whose
    // exclusive lock keeps even readers out.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The table has to have the shape the store expects, or the file would be treated as foreign
    // and moved aside. Type 0 marks an int, as GetInt("theirs") answering 5 shows.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                                  "type INTEGER NOT NULL, value) WITHOUT ROWID; "
                                  "INSERT INTO prefs VALUES('theirs', 0, 5)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        std::thread holder(LetGoAfterAMoment, other);
        ::testing::internal::CaptureStderr();
        const bool opened = PlayerPrefs::SetDataFolder(folder);
        const std::string stderrText = ::testing::internal::GetCapturedStderr();
        // Joined before anything else happens, because destroying a std::thread that is still
        // joinable ends the program.
        holder.join();
        EXPECT_TRUE(opened) << stderrText;
        EXPECT_EQ(PlayerPrefs::Status().Error, PrefsError::None) << PlayerPrefs::Status().Message;
        EXPECT_EQ(PlayerPrefs::GetInt("theirs"), 5);
    }

    // Writing: the other instance is in the middle of a write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES('theirs', 0, 6)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    {
        std::thread holder(LetGoAfterAMoment, other);
        PlayerPrefs::SetInt("mine", 1);
        holder.join();
        EXPECT_EQ(PlayerPrefs::Status().Error, PrefsError::None) << PlayerPrefs::Status().Message;
    }
    sqlite3_close(other);
    // Reopened to read the file again: both writes must be there, with 6 showing that ours did not
    // undo theirs.
    ASSERT_TRUE(PlayerPrefs::SetDataFolder(folder));
    EXPECT_EQ(PlayerPrefs::GetInt("mine"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("theirs"), 6);
}

TEST(PlayerPrefs, TheDataFolderAndItsFilesAreTheOwnersAloneWhateverTheUmask)
{
    ScopedPrefsFolder base;
    // A umask of 0 takes no bits away, so the modes seen below come from the store alone. The mask
    // belongs to the whole process and is put back before the first ASSERT that could leave the
    // test early.
    const ::mode_t savedMask = ::umask(0);
    const fs::path folder = base.Folder() / "new" / "data";
    const bool opened = PlayerPrefs::SetDataFolder(folder);
    PlayerPrefs::SetInt("written", 1); // the journal files exist from the first write
    ::umask(savedMask);
    ASSERT_TRUE(opened);

    // Keeps only the nine permission bits, so a regular file's 0100600 becomes 0600. A missing
    // file gives -1, which matches no expected mode.
    auto mode = [](const fs::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    EXPECT_EQ(mode(folder), 0700);
    // The write-ahead log and its shared-memory index sit beside the main file, and the log holds
    // values too. The += extends the file name, where / would add a path component.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path file = folder / PrefsStore::FileName;
        file += suffix;
        EXPECT_EQ(mode(file), 0600) << file;
    }

    // A file an older build left readable to others is taken back.
    PlayerPrefs::Close();
    fs::permissions(folder / PrefsStore::FileName, fs::perms(0644));
    ASSERT_TRUE(PlayerPrefs::SetDataFolder(folder));
    EXPECT_EQ(mode(folder / PrefsStore::FileName), 0600);
    EXPECT_EQ(PlayerPrefs::GetInt("written"), 1);
}

TEST(PlayerPrefs, DefaultFolderAndScopedFolderRestore)
{
    const char* saved = std::getenv("WNX_DATA_DIR");
    // Copied at once, because the pointer from getenv may stop being valid when the environment is
    // changed.
    const std::string savedValue = saved ? saved : "";
    ::setenv("WNX_DATA_DIR", "/some/where", 1);
    // The choice runs from WNX_DATA_DIR, taken as it is, to XDG_DATA_HOME and then HOME, the last
    // two with a subfolder added.
    EXPECT_EQ(PlayerPrefs::DefaultDataFolder(), fs::path("/some/where"));
    ::unsetenv("WNX_DATA_DIR");
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdgValue = savedXdg ? savedXdg : "";
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(PlayerPrefs::DefaultDataFolder(), fs::path("/xdg/data/arcade-lobby"));
    ::unsetenv("XDG_DATA_HOME");
    if (const char* home = std::getenv("HOME")) {
        EXPECT_EQ(PlayerPrefs::DefaultDataFolder(), fs::path(home) / ".local/share/arcade-lobby");
    }
    // Both variables are unset by now, so one that was absent at the start needs nothing done.
    if (savedXdg) ::setenv("XDG_DATA_HOME", savedXdgValue.c_str(), 1);
    if (saved) ::setenv("WNX_DATA_DIR", savedValue.c_str(), 1);

    ScopedPrefsFolder outer;
    PlayerPrefs::SetInt("outer", 1);
    fs::path innerFolder;
    {
        // Scopes nest: when the inner one ends, its folder is deleted and the store goes back to
        // the outer folder with its values.
        ScopedPrefsFolder inner;
        innerFolder = inner.Folder();
        EXPECT_EQ(PlayerPrefs::DataFolder(), innerFolder);
        EXPECT_FALSE(PlayerPrefs::HasKey("outer"));
    }
    EXPECT_FALSE(fs::exists(innerFolder));
    EXPECT_EQ(PlayerPrefs::DataFolder(), outer.Folder());
    EXPECT_EQ(PlayerPrefs::GetInt("outer"), 1);
}

} // namespace
} // namespace engine
