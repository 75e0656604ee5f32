/*
 * Checks where credentials are kept, how they are written and when they are cleared.
 * CredentialStore::Current gives a file store in the preferences folder unless Use has put another
 * in its place, and PlayerPrefs::DeleteAll clears whichever one is current. ScopedPrefsFolder
 * supplies the folder the tests work in. The choice of store outlives a test, so TearDown goes
 * back to the default.
 */
#include "engine/prefs/CredentialStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

class CredentialStoreTest : public ::testing::Test {
protected:
    void TearDown() override { CredentialStore::Use(nullptr); }

    ScopedPrefsFolder _prefs;
};

TEST_F(CredentialStoreTest, TheDefaultStoreIsAFileOfItsOwnBesideThePreferencesReadableByTheUserAlone)
{
    ICredentialStore& store = CredentialStore::Current();
    PlayerPrefs::SetString("plain", "value");
    ASSERT_TRUE(store.Set("k_access_token", "key-1"));
    const fs::path file = _prefs.Folder() / FileCredentialStore::FileName;
    ASSERT_TRUE(fs::exists(file));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_FALSE(PlayerPrefs::HasKey("k_access_token"));

    // Reopening acts as the next run, so the value has to come from the file.
    ASSERT_TRUE(_prefs.Reopen());
    EXPECT_EQ(CredentialStore::Current().Get("k_access_token"), "key-1") << "kept across runs";
    store.Delete("k_access_token");
    EXPECT_EQ(store.Get("k_access_token"), std::nullopt);
}

TEST_F(CredentialStoreTest, ValuesOfAnyTextComeBackAsTheyWereAndMalformedLinesAreSkipped)
{
    FileCredentialStore store(_prefs.Folder() / "keys");
    // Tab, line breaks and backslash all have a meaning in a file of tab-separated, escaped lines,
    // so each must be escaped to come back unchanged.
    const std::string awkward = "a\tb\nc\\d\re \"f\"";
    ASSERT_TRUE(store.Set("one", awkward));
    ASSERT_TRUE(store.Set("tab\tkey", "2"));
    EXPECT_EQ(store.Get("one"), awkward);
    EXPECT_EQ(store.Get("tab\tkey"), "2");
    {
        // The inner scope closes the stream, which puts the lines on disk before the store is
        // asked again. The first has no tab between key and value, and the second has an escape,
        // \e, that is not accepted.
        std::ofstream out(_prefs.Folder() / "keys", std::ios::app);
        out << "no tab here\nbad\\escape\tx\n";
    }
    EXPECT_EQ(store.Get("one"), awkward);
    EXPECT_EQ(store.Get("no tab here"), std::nullopt);
}

TEST_F(CredentialStoreTest, DeletingEveryPreferenceClearsTheCredentialsToo)
{
    auto memory = std::make_shared<MemoryCredentialStore>();
    CredentialStore::Use(memory);
    // The test shares ownership of the store, so it can look inside after DeleteAll.
    memory->Set("k_access_token", "key");
    PlayerPrefs::SetInt("n", 1);
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(memory->Get("k_access_token"), std::nullopt);
    EXPECT_FALSE(PlayerPrefs::HasKey("n"));

    CredentialStore::Use(nullptr);
    CredentialStore::Current().Set("k_previous_social_player", "key");
    PlayerPrefs::DeleteAll();
    // With the file store, the whole file goes, not just its entries.
    EXPECT_FALSE(fs::exists(_prefs.Folder() / FileCredentialStore::FileName));
    EXPECT_EQ(CredentialStore::Current().Get("k_previous_social_player"), std::nullopt);
}

} // namespace
} // namespace engine
