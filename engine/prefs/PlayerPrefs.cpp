/*
 * Puts one process-wide preference store behind static calls and decides which folder it opens.
 * Calls that need the store go through Store(), which opens the default folder unless
 * SetDataFolder has already chosen one. Close returns to the unopened state, so the next such call
 * opens the default folder again.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/prefs/CredentialStore.h"

#include <cstdlib>

namespace engine {

namespace {

// Opened means that opening was attempted, not that it worked.
struct Facade {
    PrefsStore Store;
    std::filesystem::path Folder;
    bool Opened = false;
};

Facade& State()
{
    static Facade facade;
    return facade;
}

// Opened on first use, so setting the folder before any read never touches the default one.
PrefsStore& Store()
{
    Facade& facade = State();
    if (!facade.Opened) {
        // Set whatever Open returns, so a store that fell back to memory keeps its values instead
        // of being reopened, and emptied, on the next call.
        facade.Opened = true;
        facade.Folder = PlayerPrefs::DefaultDataFolder();
        facade.Store.Open(facade.Folder);
    }
    return facade.Store;
}

} // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void PlayerPrefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue)
{
    return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll()
{
    // Goes first because it opens the store if needed, which sets the folder the default
    // credential store then looks in.
    Store().DeleteAll();
    // A reset forgets the credentials kept beside the preferences as well.
    CredentialStore::Current().Clear();
}
bool PlayerPrefs::Save() { return Store().Save(); }

bool PlayerPrefs::SetDataFolder(const std::filesystem::path& folder)
{
    Facade& facade = State();
    facade.Opened = true;
    // Kept even when Open fails, so DataFolder() still names the folder asked for.
    facade.Folder = folder;
    return facade.Store.Open(folder);
}

void PlayerPrefs::Close()
{
    Facade& facade = State();
    facade.Store.Close();
    facade.Folder.clear();
    facade.Opened = false;
}

std::filesystem::path PlayerPrefs::DefaultDataFolder()
{
    // A variable set to an empty text counts as unset. This one is used as it stands, while
    // XDG_DATA_HOME=/x gives /x/arcade-lobby.
    if (const char* dir = std::getenv("WNX_DATA_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "arcade-lobby";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "arcade-lobby";
    return {};
}

// Unlike the two calls below, this does not open the store.
std::filesystem::path PlayerPrefs::DataFolder() { return State().Folder; }
bool PlayerPrefs::IsPersistent() { return Store().IsPersistent(); }
const PrefsStatus& PlayerPrefs::Status() { return Store().Status(); }

} // namespace engine
