/*
 * Switches PlayerPrefs to another folder on construction and back on destruction. The data folder
 * is shared global state, so nested scopes must end in reverse order.
 */
#include "engine/prefs/ScopedPrefsFolder.h"

#include "engine/prefs/PlayerPrefs.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace engine {

namespace {

std::filesystem::path MakeTempFolder()
{
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "wnx-prefs-XXXXXX").string();
    // mkdtemp overwrites the trailing X's in place, so it needs a writable buffer; on success the
    // path names the created folder.
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

} // namespace

ScopedPrefsFolder::ScopedPrefsFolder() : _previous(PlayerPrefs::DataFolder())
{
    _folder = MakeTempFolder();
    _ownsFolder = !_folder.empty();
    PlayerPrefs::SetDataFolder(_folder);
}

ScopedPrefsFolder::ScopedPrefsFolder(std::filesystem::path folder)
    : _folder(std::move(folder)), _previous(PlayerPrefs::DataFolder())
{
    PlayerPrefs::SetDataFolder(_folder);
}

ScopedPrefsFolder::~ScopedPrefsFolder()
{
    // Leaving the temporary folder comes before deleting it; with no earlier folder, the store is
    // closed.
    if (_previous.empty())
        PlayerPrefs::Close();
    else
        PlayerPrefs::SetDataFolder(_previous);
    if (_ownsFolder) {
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
}

bool ScopedPrefsFolder::Reopen() const { return PlayerPrefs::SetDataFolder(_folder); }

} // namespace engine
