// Files replaced whole: the old content or the new one, never a mix, and never a leftover.

#include "engine/core/PrivateFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the six X characters, so it needs a writable
        // string, and pattern holds the final path afterwards.
        std::string pattern = (fs::temp_directory_path() / "wnx-replace-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
    }
    // The umask belongs to the whole process, so the saved one is put back before later tests
    // create files. Passing an error code keeps a failed clean-up from throwing.
    void TearDown() override
    {
        ::umask(_umask);
        std::error_code ec;
        fs::remove_all(_folder, ec);
    }

    // A file that cannot be opened also reads as an empty string, so an empty result alone does
    // not prove that the file exists.
    static std::string Read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Only the permission bits are kept. A failed stat gives 0, which matches none of the expected
    // modes.
    static unsigned Mode(const fs::path& file)
    {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }

    fs::path _folder;
    // umask returns the mask it replaces, so this one line sets 022 for the test and remembers the
    // former value.
    mode_t _umask = ::umask(022);
};

TEST_F(ReplaceFileTest, ReplacesTheWholeFileAndLeavesNoTemporaryBehind)
{
    const fs::path file = _folder / "data";
    std::error_code ec;
    ASSERT_TRUE(ReplaceFile(file, "a longer first content\n", FileAccess::Shared, ec)) << ec.message();
    // The second content is shorter on purpose: 5 bytes over 23 would leave an old tail if the
    // file were overwritten in place.
    ASSERT_TRUE(ReplaceFile(file, "short", FileAccess::Shared, ec)) << ec.message();
    EXPECT_EQ(Read(file), "short");
    ASSERT_TRUE(ReplaceFile(file, "", FileAccess::Shared, ec)) << ec.message();
    EXPECT_EQ(Read(file), "");
    EXPECT_FALSE(fs::exists(_folder / "data.part"));
    // Exactly one entry may remain, which catches a leftover under any name and shows that the
    // emptied file is still there.
    EXPECT_EQ(std::distance(fs::directory_iterator(_folder), fs::directory_iterator()), 1);
}

TEST_F(ReplaceFileTest, APrivateFileIsTheUsersAloneWhateverTheUmaskAndASharedOneFollowsIt)
{
    struct Case {
        mode_t umask;
        FileAccess access;
        unsigned mode;
    };
    // A shared file starts from 0666 and loses the mask's bits: 022 leaves 0644, 077 leaves 0600.
    // A private file must be 0600 even under 0277, which would cut a plain 0600 request down to
    // 0400.
    for (const Case& c : {Case{0, FileAccess::Private, 0600}, Case{0277, FileAccess::Private, 0600},
                          Case{022, FileAccess::Shared, 0644}, Case{077, FileAccess::Shared, 0600}}) {
        ::umask(c.umask);
        // The mask is part of the name, so each case creates a new file and cannot inherit the
        // mode of an earlier one.
        const fs::path file = _folder / ("file-" + std::to_string(c.umask));
        std::error_code ec;
        ASSERT_TRUE(ReplaceFile(file, "secret", c.access, ec)) << ec.message();
        EXPECT_EQ(Mode(file), c.mode) << "umask " << std::oct << c.umask;
        EXPECT_EQ(Read(file), "secret");
    }
}

TEST_F(ReplaceFileTest, AStaleTemporaryFromACrashIsReplacedNotReused)
{
    const fs::path file = _folder / "data";
    {
        // Longer than the new content, so reused bytes would show up after "new". The inner block
        // closes the stream before the replacement starts.
        std::ofstream stale(_folder / "data.part");
        stale << "half of an old write that went on much longer than the new one";
    }
    // With no write permission, an ordinary user could not simply reopen the stale file. Its 0444
    // mode must not end up on the result either.
    fs::permissions(_folder / "data.part", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::error_code ec;
    ASSERT_TRUE(ReplaceFile(file, "new", FileAccess::Private, ec)) << ec.message();
    EXPECT_EQ(Read(file), "new");
    EXPECT_EQ(Mode(file), 0600u);
}

TEST_F(ReplaceFileTest, AFailureSaysWhyAndLeavesTheOldContentAndNoTemporary)
{
    std::error_code ec;
    // The target is a folder that is not empty: the rename fails after the write.
    const fs::path folderTarget = _folder / "taken";
    fs::create_directory(folderTarget);
    { std::ofstream(folderTarget / "inside") << "kept"; }
    EXPECT_FALSE(ReplaceFile(folderTarget, "new", FileAccess::Shared, ec));
    EXPECT_TRUE(ec);
    EXPECT_EQ(Read(folderTarget / "inside"), "kept");
    EXPECT_FALSE(fs::exists(_folder / "taken.part"));

    // No folder to write in.
    ec.clear();
    // A missing parent folder is not created; the system's reason is passed on in ec.
    EXPECT_FALSE(ReplaceFile(_folder / "missing" / "data", "new", FileAccess::Private, ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

} // namespace
} // namespace engine
