#pragma once
// Folders and files of the player's data that only the player's own account may read: folders
// 0700, files 0600, whatever the process's umask.

#include <filesystem>
#include <system_error>

namespace engine {

// Creates `folder` and any missing parent; the folder itself is made 0700 (parents get the
// usual mode). A folder that already exists keeps its mode. False, with `ec` set, when the
// folder cannot be had.
bool CreatePrivateFolder(const std::filesystem::path& folder, std::error_code& ec);

// Creates `file` empty and 0600 when it is missing, and takes group and other access away from
// one that exists. False, with `ec` set, when neither can be done.
bool MakePrivateFile(const std::filesystem::path& file, std::error_code& ec);

} // namespace engine
