#pragma once
// The game's persistent preference store: one process-wide PrefsStore behind static calls.
//
// Values are typed: a key holds an int, a float or a string, and reading it as another type
// answers the default (a key set with SetInt reads 0.f from GetFloat and "" from GetString);
// HasKey is true whatever the type. A Set of another type replaces the value and its type.
// Every Set and Delete is written through at once, so Save is not needed to keep a change.

#include "engine/prefs/PrefsStore.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Also clears the credential store (CredentialStore.h).
    static void DeleteAll();
    static bool Save();

    // Points the store at another folder (created when missing) and reloads from its file.
    // Returns false when the store had to fall back to memory (see Status()).
    static bool SetDataFolder(const std::filesystem::path& folder);
    // Closes the store; the next call opens the default folder again.
    static void Close();
    // $WNX_DATA_DIR when set, else $HOME/.local/share/arcade-lobby (empty when neither is set).
    static std::filesystem::path DefaultDataFolder();
    // The folder in use; empty until the store is first used or after Close.
    static std::filesystem::path DataFolder();
    static bool IsPersistent();
    static const PrefsStatus& Status();
};

} // namespace engine
