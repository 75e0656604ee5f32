#include "engine/core/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

bool CreatePrivateFolder(const std::filesystem::path& folder, std::error_code& ec)
{
    ec.clear();
    if (folder.empty()) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    const std::filesystem::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) std::filesystem::create_directories(parent, ec);
    if (ec) return false;
    // mkdir with the mode, not a chmod after it: the folder is never open to others, even briefly.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    return true;
}

bool MakePrivateFile(const std::filesystem::path& file, std::error_code& ec)
{
    ec.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && (info.st_mode & 077) != 0) ok = ::fchmod(fd, info.st_mode & 0700) == 0;
    if (!ok) ec = std::error_code(errno, std::generic_category());
    ::close(fd);
    return ok;
}

} // namespace engine
