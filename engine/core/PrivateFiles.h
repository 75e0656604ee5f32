#pragma once
// Folders and files of the player's data: private ones only the player's own account may read
// (folders 0700, files 0600, whatever the process's umask), and files replaced whole so that a
// crash never leaves half of one under the name a later run trusts.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace engine {

// Creates `folder` and any missing parent; the folder itself is made 0700 (parents get the
// usual mode). A folder that already exists keeps its mode. False, with `ec` set, when the
// folder cannot be had.
bool CreatePrivateFolder(const std::filesystem::path& folder, std::error_code& ec);

// Creates `file` empty and 0600 when it is missing, and takes group and other access away from
// one that exists. False, with `ec` set, when neither can be done.
bool MakePrivateFile(const std::filesystem::path& file, std::error_code& ec);

enum class FileAccess {
    Private, // 0600, whatever the umask
    Shared,  // 0644 under the umask
};

// Replaces `file` with `bytes`: written beside it under a temporary name, on disk before it is
// renamed over `file`, and the folder synced after, so a crash leaves the old content or the new
// one. The folder must exist. False, with `ec` set and `file` untouched, when it cannot be done.
bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, FileAccess access, std::error_code& ec);

} // namespace engine
