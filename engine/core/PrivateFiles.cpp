/*
 * Creates private folders and files and replaces files whole, using POSIX calls where the mode or
 * the order of disk writes matters. Failures come back as false with the error code taken from
 * errno or the filesystem library. ReplaceFile depends on its order: write, sync, close, rename,
 * then sync the folder.
 */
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
    // A bare relative name has an empty parent and the root is its own parent; neither needs
    // creating.
    if (!parent.empty() && parent != folder) std::filesystem::create_directories(parent, ec);
    if (ec) return false;
    // mkdir with the mode, not a chmod after it: the folder is never open to others, even briefly.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    // An existing name passed the mkdir check, but it may be a plain file, which is refused here.
    if (!std::filesystem::is_directory(folder, ec)) {
        if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    return true;
}

bool MakePrivateFile(const std::filesystem::path& file, std::error_code& ec)
{
    ec.clear();
    // Without O_TRUNC an existing file keeps its content.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    // Clears the group and other bits and keeps the owner's: 0644 becomes 0600, 0755 becomes 0700.
    // Working on the descriptor changes the file that was opened, even if the name has since
    // moved.
    if (ok && (info.st_mode & 077) != 0) ok = ::fchmod(fd, info.st_mode & 0700) == 0;
    // Read before close, which could overwrite errno.
    if (!ok) ec = std::error_code(errno, std::generic_category());
    ::close(fd);
    return ok;
}

namespace {

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

bool WriteAll(int fd, std::string_view bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        // A write may take only part: if 4 of 10 bytes go, the next call starts at offset 4 with 6
        // left.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A zero return sets no errno, so one is supplied for the caller to report.
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, FileAccess access, std::error_code& ec)
{
    ec.clear();
    std::filesystem::path temporary = file;
    // Staying in the same folder keeps the rename within one filesystem, where it replaces the
    // target in one step.
    temporary += ".part";
    const mode_t mode = access == FileAccess::Private ? (S_IRUSR | S_IWUSR) : 0644;
    // A stale one from a crash goes; O_EXCL then makes the new one ours, with its mode from the
    // first byte.
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        ec = LastError();
        return false;
    }
    // The umask can remove bits from the mode given to open, so a private file has its mode set
    // again explicitly.
    bool ok = (access != FileAccess::Private || ::fchmod(fd, mode) == 0) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) ec = LastError();
    // The descriptor is closed either way, but a close error counts only if nothing failed
    // earlier, so the first cause is kept.
    if (::close(fd) != 0 && ok) {
        ec = LastError();
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
        ec = LastError();
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // So the rename itself survives a crash; the new content is already safe if this fails.
    const std::filesystem::path folder = file.parent_path();
    // An empty parent means a bare file name, whose folder is the current directory.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace engine
