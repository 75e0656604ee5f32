#include "server/protocol/DownloadManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Lobby::Server {
namespace {

using wnx::test::PumpUntil;

TEST(DownloadManagerNames, TheCacheNameKeepsLettersDigitsUnderscoresAndDots)
{
    struct Case {
        const char* address;
        const char* name;
    };
    // In the first row the colon, slashes, hyphen, question mark and equals sign are dropped, so
    // a_b-1.png?v=2 ends as a_b1.pngv2. Dots stay while slashes go, which turns y/../z.png into
    // y..z.png within one name. Accented letters vanish whole, leaving ncd.png.
    const Case cases[] = {
        {"https://cdn.example.com/img/a_b-1.png?v=2", "httpscdn.example.comimga_b1.pngv2"},
        {"http://x/y/../z.png", "httpxy..z.png"},
        {"ünï/cödé.png", "ncd.png"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadManager::RemoveSpecialCharacters(c.address), c.name) << c.address;
}

class DownloadManagerTest : public wnx::test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // tested here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The process id separates test processes running side by side; tests within one process
        // reuse the folder, so it is emptied before each.
        _folder = std::filesystem::temp_directory_path() / ("wnx-downloads-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_folder);
        engine::Application::SetPersistentDataPath(_folder);
        _manager = DownloadManager::instance();
    }
    void TearDown() override
    {
        ServerTest::TearDown();
        // With an error_code, remove_all reports a failure instead of throwing out of TearDown.
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
    }
    // Fetches and waits for the callback; the picture's first pixel, or none for a null answer.
    std::optional<engine::Texture2D*> Fetch(const std::string& address)
    {
        // A null texture is a valid answer, so a separate flag tells "answered with null" from
        // "not answered yet".
        bool called = false;
        engine::Texture2D* picture = nullptr;
        _manager->FetchTexture(address, [&](engine::Texture2D* t) {
            called = true;
            picture = t;
        });
        EXPECT_TRUE(PumpUntil([&] { return called; })) << address;
        return picture ? std::optional<engine::Texture2D*>(picture) : std::nullopt;
    }
    std::size_t PictureRequests()
    {
        std::size_t n = 0;
        // The comparison binds tighter than +=, so a matching entry adds 1 and another adds 0.
        for (const auto& entry : Server().Log("files"))
            n += entry.value("target", std::string()) == "picture";
        return n;
    }
    std::size_t CachedFiles()
    {
        std::size_t n = 0;
        std::error_code error;
        // A missing Cached folder sets the error and yields the end iterator, so it counts as 0
        // files.
        for (auto it = std::filesystem::directory_iterator(_folder / "Cached", error);
             !error && it != std::filesystem::directory_iterator(); ++it)
            ++n;
        return n;
    }

    std::filesystem::path _folder;
    DownloadManager* _manager = nullptr;
};

TEST_F(DownloadManagerTest, APictureIsDownloadedOnceThenAnsweredFromMemory)
{
    const std::string address = Server().Origin() + "/pictures/avatar-1.png";
    const auto first = Fetch(address);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)->Width(), 2);
    EXPECT_EQ(PictureRequests(), 1u);
    const std::string file = _manager->GetDirectoryPath() + DownloadManager::RemoveSpecialCharacters(address);
    EXPECT_TRUE(DownloadManager::DoesFileExist(file));
    EXPECT_EQ(_manager->GetDirectoryPath(), _folder.string() + "/Cached/");

    const auto second = Fetch(address);
    ASSERT_TRUE(second);
    // These are pointers: the second answer must be the same texture object, not an equal copy.
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(PictureRequests(), 1u);
    EXPECT_EQ(CachedFiles(), 1u);
}

TEST_F(DownloadManagerTest, ALaterRunReadsTheFileAndKeepsItUnderTheAddress)
{
    const std::string address = Server().Origin() + "/pictures/avatar-2.png";
    const auto downloaded = Fetch(address);
    ASSERT_TRUE(downloaded);
    // The colour is copied out before the manager is destroyed, so the later comparison does not
    // touch the first run's texture.
    const engine::Color32 pixel = (*downloaded)->GetPixel32(0, 0);

    // A new run: the memory is empty, the file stays.
    engine::Object::Destroy(_manager->GetGameObject());
    engine::Engine::Step(0.016f, 0.016);
    _manager = DownloadManager::instance();
    const auto fromFile = Fetch(address);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ((*fromFile)->GetPixel32(0, 0), pixel);
    const auto again = Fetch(address);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *fromFile) << "answered from memory";
    // Still the one request from the first run, so the new manager's answer came from disk.
    EXPECT_EQ(PictureRequests(), 1u);
    EXPECT_EQ(CachedFiles(), 1u) << "no second file named after the cache path";
}

TEST_F(DownloadManagerTest, AFailedDownloadAnswersNoneAndWritesNothing)
{
    for (const std::string name : {"missing.png", "broken.png"}) {
        EXPECT_FALSE(Fetch(Server().Origin() + "/pictures/" + name)) << name;
    }
    EXPECT_FALSE(Fetch("http://127.0.0.1:1/pictures/none.png"));
    EXPECT_EQ(CachedFiles(), 0u);
}

TEST_F(DownloadManagerTest, APictureTheCacheCannotTakeIsStillAnsweredAndTheLogSaysWhy)
{
    struct Case {
        const char* picture;
        void (*arrange)(const std::filesystem::path& folder, const std::string& file);
        const char* why;
    };
    const Case cases[] = {
        {"uncached-1.png",
         [](const std::filesystem::path& folder, const std::string&) {
             std::filesystem::create_directories(folder);
             std::ofstream(folder / "Cached") << "a file where the folder goes";
         },
         "the folder cannot be made"},
        {"uncached-2.png",
         [](const std::filesystem::path&, const std::string& file) { std::filesystem::create_directories(file); },
         "the saved file cannot be moved into place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        std::filesystem::remove_all(_folder);
        const std::string address = Server().Origin() + "/pictures/" + c.picture;
        c.arrange(_folder, _manager->GetDirectoryPath() + DownloadManager::RemoveSpecialCharacters(address));
        std::vector<std::string> errors;
        engine::Log::SetSink([&](engine::LogLevel level, std::string_view m) {
            if (level == engine::LogLevel::Error) errors.emplace_back(m);
        });
        const auto picture = Fetch(address);
        engine::Log::SetSink({});
        ASSERT_TRUE(picture) << "kept in memory";
        EXPECT_EQ((*picture)->Width(), 2);
        EXPECT_EQ(errors, std::vector<std::string>{"DownloadManager: the picture could not be written to the "
                                                   "cache folder: " +
                                                   std::string(c.why) + "."});
    }
}

TEST_F(DownloadManagerTest, AddressesDifferingOnlyInDroppedCharactersShareOneFile)
{
    const std::string a = Server().Origin() + "/pictures/shared-1.png";
    const std::string b = Server().Origin() + "/pictures/shared1.png";
    // Dropping the hyphen makes both names end in shared1.png; the rest of the test depends on
    // that.
    ASSERT_EQ(DownloadManager::RemoveSpecialCharacters(a), DownloadManager::RemoveSpecialCharacters(b));
    const auto first = Fetch(a);
    const auto second = Fetch(b);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(PictureRequests(), 1u);
    EXPECT_EQ(CachedFiles(), 1u);
}

TEST_F(DownloadManagerTest, OnlyWebAddressesAreFetched)
{
    for (const std::string address : {"file:///etc/passwd", "ftp://127.0.0.1/a.png", "", "http:", "javascript:x"}) {
        bool called = false;
        // A non-null marker that is never dereferenced: finding nullptr afterwards proves the
        // callback wrote it. No frames are pumped here, so the callback has to run inside
        // FetchTexture.
        engine::Texture2D* picture = reinterpret_cast<engine::Texture2D*>(1);
        _manager->FetchTexture(address, [&](engine::Texture2D* t) {
            called = true;
            picture = t;
        });
        EXPECT_TRUE(called) << "answered at once: " << address;
        EXPECT_EQ(picture, nullptr) << address;
    }
    EXPECT_EQ(_manager->DownloadCount(), 0u);
    EXPECT_TRUE(DownloadManager::IsWebAddress("HTTPS://example.org/a.png"));
}

TEST_F(DownloadManagerTest, PicturesBeyondTheLimitsAreRefusedBeforeTheyAreDecoded)
{
    // A header claiming 40000 x 40000 pixels, and a body over the byte limit.
    EXPECT_FALSE(Fetch(Server().Origin() + "/pictures/avatar-huge.png"));
    EXPECT_FALSE(Fetch(Server().Origin() + "/pictures/avatar-heavy.png"));
    // A picture within the limits still arrives, and it accounts for the single file counted
    // below, so the two refused ones left none.
    const auto sized = Fetch(Server().Origin() + "/pictures/avatar-size-120x60.png");
    ASSERT_TRUE(sized);
    EXPECT_EQ((*sized)->Width(), 120);
    EXPECT_EQ((*sized)->Height(), 60);
    EXPECT_EQ(CachedFiles(), 1u);
}

TEST_F(DownloadManagerTest, ASlowPictureEndsAtTheTimeLimit)
{
    DownloadManager::PictureLimits().Timeout = std::chrono::milliseconds(300);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(Fetch(Server().Origin() + "/pictures/avatar-slow.png"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "given up, not waited out";
    EXPECT_EQ(CachedFiles(), 0u);
}

TEST(DownloadManagerHeaders, ThePictureSizeIsReadFromPngAndJpegHeadersOnly)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes, where a plain C string would end at the first one. After
    // 8 signature bytes, 4 length bytes and IHDR, the width sits at offset 16 (0x12c = 300) and
    // the height at 20 (0x64 = 100).
    const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\x64"s;
    // Start of image, an application segment of 4 bytes, then a baseline frame of 320 x 200.
    const std::string jpeg = "\xff\xd8\xff\xe0\0\x04" "ab\xff\xc0\0\x11\x08\0\xc8\x01\x40"s;
    struct Case {
        std::string bytes;
        std::optional<std::pair<int, int>> size;
    };
    // A JPEG frame stores height before width: 00 c8 is 200 and 01 40 is 320. The PNG cut to 20
    // bytes loses its height, and the JPEG cut to 10 ends right after the frame marker. In the
    // last row the segment length is 1, less than the two bytes the length field itself takes.
    for (const Case& c : {Case{png, std::pair(300, 100)}, Case{jpeg, std::pair(320, 200)},
                          Case{png.substr(0, 20), std::nullopt}, Case{jpeg.substr(0, 10), std::nullopt},
                          Case{"GIF89a\x10\0\x10\0"s, std::nullopt}, Case{"", std::nullopt},
                          Case{"\xff\xd8\xff\xe0\0\x01"s, std::nullopt}})
        EXPECT_EQ(DownloadManager::PictureSize(c.bytes), c.size) << c.bytes.size();
}

} // namespace
} // namespace Lobby::Server
