#include "services/LocalizationLoader.h"
#include "services/LocalizationManager.h"
#include "services/TextProvider.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "tests/support/TestServer.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using engine::PlayerPrefs;
namespace fs = std::filesystem;

constexpr std::string_view kUrlKey = LocalizationLoader::LocalizationUrlKey;

const std::string kBuiltIn = "Key,Type,Desc,English\nRoad,Text,,builtin\n";
const std::string kCached = "Key,Type,Desc,English\nRoad,Text,,cache\n";
// CRLF line ends and a quoted field with a line break inside, so a test can tell the raw body in
// the cache from the imported text.
const std::string kRemote = "Key,Type,Desc,English\r\nRoad,Text,,remote\r\nOther,Text,,\"two\r\nlines\"\r\n";

// Binary mode keeps CRLF as it is on disk. A file that cannot be opened reads as empty text.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A loopback port nobody listens on: bound, read, then released.
int ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays 0 from the zero initialisation, so bind picks a free one and getsockname then
    // tells which.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Every test gets its own preference store, data folder and asset folder, whose built-in copy
// says "builtin" for the term "Road"; the cache says "cache", downloads say "remote".
class LocalizationLoaderTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Made before a test touches PlayerPrefs, so stored addresses do not leak between tests.
        _prefs = std::make_unique<engine::ScopedPrefsFolder>();
        fs::create_directories(DataDir() / "assets");
        WriteAll(DataDir() / "assets" / "localization.csv", kBuiltIn);
        engine::Resources::SetAssetRoot(DataDir() / "assets");
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        // The preference folder goes last, so it is still there while the engine is torn down.
        _prefs.reset();
    }

    static fs::path CachePath() { return LocalizationLoader::GetLocalFilePath(); }

    // Frames until the task ends, within a bound of wall-clock time for the loopback server.
    static bool Run(const engine::Task<void>& task)
    {
        // The bound is real time because the server answers in real time; the 1/60 s given to Step
        // is only the frame length the engine sees. False means the task was still open after 20
        // s.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!task.IsCompleted()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine::Engine::Step(1.f / 60.f);
        }
        return true;
    }

    // The road the terms came from, as the term "Road" tells it.
    static std::string Road() { return TextProvider::Translate("Road"); }

private:
    std::unique_ptr<engine::ScopedPrefsFolder> _prefs;
};

TEST_F(LocalizationLoaderTest, CachePathIsTheDataFolderFile)
{
    EXPECT_EQ(fs::path(CachePath()), DataDir() / "localization.csv");
}

TEST_F(LocalizationLoaderTest, EmptyAddressImportsTheBuiltInCopyAndKeepsTheStoredAddress)
{
    // A stored address and a cache are both present, to show that an empty address uses neither
    // and changes neither.
    PlayerPrefs::SetString(kUrlKey, "http://127.0.0.1:1/localization.csv");
    WriteAll(CachePath(), kCached);
    engine::Task<void> init = LocalizationLoader::Init("");
    ASSERT_TRUE(init.IsCompletedSuccessfully()); // no frame needed
    EXPECT_EQ(Road(), "builtin");
    EXPECT_EQ(PlayerPrefs::GetString(kUrlKey), "http://127.0.0.1:1/localization.csv");
    EXPECT_EQ(ReadAll(CachePath()), kCached);
}

TEST_F(LocalizationLoaderTest, SameAddressWithACacheReadsTheFileWithoutDownloading)
{
    // Nothing listens at the address: a download would end in the built-in copy.
    const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/localization.csv";
    PlayerPrefs::SetString(kUrlKey, url);
    WriteAll(CachePath(), kCached);
    // The address equals the stored one and the file exists, so the task is complete on return,
    // without a frame.
    engine::Task<void> init = LocalizationLoader::Init(url);
    ASSERT_TRUE(init.IsCompletedSuccessfully());
    EXPECT_EQ(Road(), "cache");
    EXPECT_EQ(PlayerPrefs::GetString(kUrlKey), url);
}

// The cache's read tells a file that cannot be read from one that reads but does not import.
TEST_F(LocalizationLoaderTest, TheCacheReadNamesWhyItFailed)
{
    using Result = LocalizationLoader::CacheImport;
    struct Case {
        const char* name;
        const char* cache; // nullptr: no file
        Result result;
        const char* road;
    };
    const Case cases[] = {
        {"no file", nullptr, Result::Unreadable, "builtin"},
        {"no Key,Type,Desc header", "Name,Kind,Desc,English\nRoad,Text,,cache\n", Result::DoesNotImport, "builtin"},
        {"quote never closed", "Key,Type,Desc,English\nRoad,Text,,\"cache\n", Result::DoesNotImport, "builtin"},
        {"a good file", kCached.c_str(), Result::Imported, "cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Localization::LocalizationManager::Reset();
        LocalizationLoader::InitFromResources();
        fs::remove(CachePath());
        if (c.cache) WriteAll(CachePath(), c.cache);
        const Result result = LocalizationLoader::InitLocal();
        EXPECT_EQ(result, c.result) << LocalizationLoader::ToString(result);
        EXPECT_EQ(Road(), c.road);
    }
}

TEST_F(LocalizationLoaderTest, FailedDownloadsClearTheAddressUseTheBuiltInCopyAndKeepTheCache)
{
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/localization.csv";
    // Four ways to fail: a refused connection, a scheme other than http, a host under the reserved
    // .invalid domain, and text that is no URL.
    for (const std::string& url : {unreachable, std::string("ftp://127.0.0.1/localization.csv"),
                                   std::string("http://example.invalid/localization.csv"), std::string("not an address")}) {
        SCOPED_TRACE(url);
        // Without this the "builtin" text from the previous round would still be there and satisfy
        // the check below.
        Localization::LocalizationManager::Reset();
        // Differs from each url in the list, so the cache is not eligible and a download has to be
        // tried.
        PlayerPrefs::SetString(kUrlKey, "http://127.0.0.1:1/old.csv");
        WriteAll(CachePath(), kCached);
        engine::Task<void> init = LocalizationLoader::Init(url);
        ASSERT_TRUE(Run(init));
        EXPECT_TRUE(init.IsCompletedSuccessfully());
        EXPECT_EQ(Road(), "builtin");
        EXPECT_EQ(PlayerPrefs::GetString(kUrlKey), "");
        EXPECT_EQ(ReadAll(CachePath()), kCached) << "the cache is replaced only by a good download";
    }
}

TEST_F(LocalizationLoaderTest, ACacheThatCannotBeWrittenClearsTheAddress)
{
    fs::create_directories(CachePath()); // a folder where the file should go
    PlayerPrefs::SetString(kUrlKey, "http://127.0.0.1:1/localization.csv");
    LocalizationLoader::SaveLocal(kCached);
    // With the address cleared, the next Init with a real address finds no match and downloads
    // instead of relying on a cache that was never written.
    EXPECT_EQ(PlayerPrefs::GetString(kUrlKey), "");
    EXPECT_TRUE(fs::is_directory(CachePath()));
    // No partial file may be left beside the target either.
    EXPECT_FALSE(fs::exists(LocalizationLoader::GetLocalFilePath() + ".part"));
}

TEST_F(LocalizationLoaderTest, SaveLocalReplacesTheWholeFile)
{
    // Much longer than the 39 bytes of kCached, so a write that did not truncate would leave a
    // tail of x.
    WriteAll(CachePath(), std::string(4096, 'x'));
    LocalizationLoader::SaveLocal(kCached);
    EXPECT_EQ(ReadAll(CachePath()), kCached);
}

TEST_F(LocalizationLoaderTest, MissingBuiltInCopyLeavesTheStoreAsItWas)
{
    // Fills the store directly, with no file or address involved, so "cache" can only survive if
    // the failed import below leaves the terms alone.
    ASSERT_TRUE(LocalizationLoader::InitSource(kCached));
    fs::remove(DataDir() / "assets" / "localization.csv");
    LocalizationLoader::InitFromResources();
    EXPECT_EQ(Road(), "cache");
}

TEST_F(LocalizationLoaderTest, UseRemoteLocalizationIsAlwaysOnAndItsSetterOnlyRecords)
{
    LocalizationLoader::SetUseRemoteLocalization(false);
    EXPECT_TRUE(LocalizationLoader::UseRemoteLocalization());
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt(LocalizationLoader::UseRemoteLocalizationKey, -1), 0);
}

TEST_F(LocalizationLoaderTest, TheShippedCopyImports)
{
    // Replaces the small asset folder from SetUp with the project's real one, so this test fails
    // if the shipped table stops importing.
    engine::Resources::SetAssetRoot(wnx::test::SourceDir() / "assets");
    ASSERT_TRUE(LocalizationLoader::Init("").IsCompletedSuccessfully());
    EXPECT_EQ(Localization::LocalizationManager::CurrentLanguage(), "English");
    EXPECT_EQ(TextProvider::Translate("Button_OK"), "OK");
}

// Over real loopback against the local test server ------------------------------------------------

class LocalizationLoaderServerTest : public LocalizationLoaderTest {
protected:
    // One server process serves the whole suite. If it does not start, the reason is kept and
    // SetUp hands it to the requirement macro in each test.
    static void SetUpTestSuite()
    {
        _server = new wnx::test::TestServer();
        if (!_server->Start()) _skipReason = _server->SkipReason();
    }
    static void TearDownTestSuite()
    {
        delete _server;
        _server = nullptr;
    }

    void SetUp() override
    {
        LocalizationLoaderTest::SetUp();
        // Has to come before the first control call, which needs a running server.
        WNX_REQUIRE_TEST_SERVER(_skipReason.empty(), _skipReason);
        // The server outlives each test, so the modes and the fetch log of the previous one are
        // cleared here.
        auto reset = _server->Control("POST", "reset");
        ASSERT_TRUE(reset.value("ok", false));
    }

    static std::string Url() { return _server->Origin() + "/localization.csv"; }

    // Makes the server answer with this content and status. A failed ASSERT leaves only this
    // helper, not the calling test, though the test is still marked as failed.
    static void Serve(const std::string& content, int status = 200)
    {
        const nlohmann::json body{{"mode", "custom"}, {"content", content}, {"status", status}};
        auto reply = _server->Control("POST", "localization", body);
        ASSERT_TRUE(reply.value("ok", false)) << reply.dump();
    }

    // Switches the localization file to one of the server's failure modes, which lasts until the
    // next reset.
    static void Fail(const std::string& mode)
    {
        const nlohmann::json body{{"mode", mode}, {"target", "localization"}};
        auto reply = _server->Control("POST", "fail", body);
        ASSERT_TRUE(reply.value("ok", false)) << reply.dump();
    }

    // How many times the localisation file was fetched since the last reset.
    static int Fetches()
    {
        const nlohmann::json list = _server->Log("files");
        // -1 can never equal an expected count, so a broken log fails the comparison.
        if (!list.is_array()) return -1;
        int count = 0;
        for (const auto& entry : list) count += entry.value("kind", "") == "localization" ? 1 : 0;
        return count;
    }

    static inline wnx::test::TestServer* _server = nullptr;
    static inline std::string _skipReason;
};

TEST_F(LocalizationLoaderServerTest, RemoteSuccessImportsCachesAndStoresTheAddress)
{
    Serve(kRemote);
    // The old address differs from Url(), so the existing cache is passed over and later
    // overwritten.
    PlayerPrefs::SetString(kUrlKey, "http://127.0.0.1:1/old.csv");
    WriteAll(CachePath(), kCached);
    engine::Task<void> init = LocalizationLoader::Init(Url());
    // A download needs frames, unlike the cached and built-in paths, which finish inside Init.
    EXPECT_FALSE(init.IsCompleted());
    ASSERT_TRUE(Run(init));
    EXPECT_TRUE(init.IsCompletedSuccessfully());
    EXPECT_EQ(Road(), "remote");
    // The line break inside the quotes is CRLF in the body and a plain newline in the term; the
    // cache check below expects the CRLF unchanged.
    EXPECT_EQ(TextProvider::Translate("Other"), "two\nlines");
    EXPECT_EQ(ReadAll(CachePath()), kRemote) << "the cache holds the body as it came";
    EXPECT_EQ(PlayerPrefs::GetString(kUrlKey), Url());
    EXPECT_EQ(Fetches(), 1);

    // The next start with the same address reads the cache, even while the server would fail.
    Localization::LocalizationManager::Reset();
    // If the second Init downloaded after all, the result would be "builtin" rather than "remote".
    Fail("http500");
    engine::Task<void> again = LocalizationLoader::Init(Url());
    ASSERT_TRUE(again.IsCompletedSuccessfully());
    EXPECT_EQ(Road(), "remote");
    EXPECT_EQ(Fetches(), 1);
}

TEST_F(LocalizationLoaderServerTest, InitRemoteAnswersTheBodyOrTheEmptyText)
{
    Serve(kRemote);
    // InitRemote takes no argument; it downloads from the stored address.
    PlayerPrefs::SetString(kUrlKey, Url());
    engine::Task<std::string> ok = LocalizationLoader::InitRemote();
    // Both waits in this test share this one 20 s deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ok.IsCompleted() && std::chrono::steady_clock::now() < deadline) engine::Engine::Step(1.f / 60.f);
    ASSERT_TRUE(ok.IsCompletedSuccessfully());
    EXPECT_EQ(ok.Result(), kRemote);

    Fail("malformedJson");
    engine::Task<std::string> bad = LocalizationLoader::InitRemote();
    while (!bad.IsCompleted() && std::chrono::steady_clock::now() < deadline) engine::Engine::Step(1.f / 60.f);
    // A failed download shows as empty text in a task that still completes successfully, not as a
    // failed task.
    ASSERT_TRUE(bad.IsCompletedSuccessfully());
    EXPECT_EQ(bad.Result(), "");
}

TEST_F(LocalizationLoaderServerTest, TheServersOwnFileImports)
{
    // No Serve call comes first, so the server answers with its default file. The temporary task
    // lives until the end of the full expression, long enough for Run to hold a reference to it.
    ASSERT_TRUE(Run(LocalizationLoader::Init(Url())));
    EXPECT_EQ(TextProvider::Translate("ServerMessage_Update"), "A new version is available.");
    EXPECT_EQ(TextProvider::Translate("ServerMessage_Invalid"), ">ServerMessage_Invalid<");
    EXPECT_EQ(PlayerPrefs::GetString(kUrlKey), Url());
}

TEST_F(LocalizationLoaderServerTest, FailedOrMalformedDownloadsFallBackToTheBuiltInCopy)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // The lambdas need no capture because the server and its helpers are static. The rejected
    // tables cover the header names, the column order and an unclosed quote under a good header.
    const Case cases[] = {
        {"server error page", [] { Fail("http500"); }},
        {"reply cut short", [] { Serve(kRemote); Fail("truncated"); }},
        {"malformed body", [] { Fail("malformedJson"); }},
        {"no Key,Type,Desc header", [] { Serve("Name,Kind,Desc,English\nRoad,Text,,remote\n"); }},
        {"header in another order", [] { Serve("Type,Key,Desc,English\nText,Road,,remote\n"); }},
        {"quote never closed", [] { Serve("Key,Type,Desc,English\nRoad,Text,,\"remote\n"); }},
        {"empty body", [] { Serve(""); }},
        {"file missing", [] {
             auto reply = _server->Control("POST", "localization", {{"mode", "none"}});
             ASSERT_TRUE(reply.value("ok", false));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset comes before arrange, since it would otherwise wipe the failure that the case
        // sets up.
        _server->Control("POST", "reset");
        Localization::LocalizationManager::Reset();
        PlayerPrefs::SetString(kUrlKey, "http://127.0.0.1:1/old.csv");
        WriteAll(CachePath(), kCached);
        c.arrange();
        engine::Task<void> init = LocalizationLoader::Init(Url());
        ASSERT_TRUE(Run(init));
        EXPECT_TRUE(init.IsCompletedSuccessfully());
        EXPECT_EQ(Road(), "builtin");
        // The cleared address makes the next start try the download again, although the old cache
        // file is still there.
        EXPECT_EQ(PlayerPrefs::GetString(kUrlKey), "");
        EXPECT_EQ(ReadAll(CachePath()), kCached);
    }
}

TEST_F(LocalizationLoaderServerTest, OnlyASuccessStatusImportsAndIsCached)
{
    // A valid CSV in every reply: only the status tells an error page from the file.
    const struct {
        int status;
        // True for the statuses in the 2xx range. With 299 the expected results are "remote",
        // Url() and kRemote; with 404 they are "builtin", an empty address and kCached.
        bool imports;
    } cases[] = {{200, true}, {203, true}, {299, true}, {404, false}, {500, false}, {503, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        _server->Control("POST", "reset");
        Localization::LocalizationManager::Reset();
        PlayerPrefs::SetString(kUrlKey, "http://127.0.0.1:1/old.csv");
        WriteAll(CachePath(), kCached);
        Serve(kRemote, c.status);
        engine::Task<void> init = LocalizationLoader::Init(Url());
        ASSERT_TRUE(Run(init));
        EXPECT_EQ(Road(), c.imports ? "remote" : "builtin");
        EXPECT_EQ(PlayerPrefs::GetString(kUrlKey), c.imports ? Url() : "");
        EXPECT_EQ(ReadAll(CachePath()), c.imports ? kRemote : kCached) << "an error page never replaces the cache";
    }
}

TEST_F(LocalizationLoaderServerTest, SameAddressWithTheCacheDeletedDownloadsAgain)
{
    Serve(kRemote);
    PlayerPrefs::SetString(kUrlKey, Url());
    // The data folder is new for each test, so no deletion is needed to have a matching address
    // without a file.
    ASSERT_FALSE(fs::exists(CachePath()));
    ASSERT_TRUE(Run(LocalizationLoader::Init(Url())));
    EXPECT_EQ(Road(), "remote");
    EXPECT_EQ(PlayerPrefs::GetString(kUrlKey), Url());
    EXPECT_EQ(ReadAll(CachePath()), kRemote);
    EXPECT_EQ(Fetches(), 1);
}

TEST_F(LocalizationLoaderServerTest, ACacheThatNoLongerImportsIsDownloadedAgain)
{
    Serve(kRemote);
    PlayerPrefs::SetString(kUrlKey, Url());
    // The address matches and the file exists, but its text has no Key,Type,Desc header, so the
    // import fails and the loader goes on to download.
    WriteAll(CachePath(), "this,is,not\nthe term table");
    ASSERT_TRUE(Run(LocalizationLoader::Init(Url())));
    EXPECT_EQ(Road(), "remote");
    EXPECT_EQ(ReadAll(CachePath()), kRemote);
    EXPECT_EQ(PlayerPrefs::GetString(kUrlKey), Url());
}

TEST_F(LocalizationLoaderServerTest, ALaterInitWithANewAddressImportsOverTheTerms)
{
    Serve("Key,Type,Desc,English\nRoad,Text,,remote\nFirstOnly,Text,,kept\n");
    ASSERT_TRUE(Run(LocalizationLoader::Init(Url())));
    Serve("Key,Type,Desc,English\nRoad,Text,,second\n");
    // The query makes the address differ from the stored one, so this is a fresh download and not
    // a read of the first cache. The terms are not reset in between, which lets FirstOnly show the
    // merge.
    ASSERT_TRUE(Run(LocalizationLoader::Init(Url() + "?v=2")));
    EXPECT_EQ(Road(), "second");
    EXPECT_EQ(TextProvider::Translate("FirstOnly"), "kept") << "imports merge";
}

TEST_F(LocalizationLoaderServerTest, AnEngineResetDuringTheDownloadEndsItQuietly)
{
    // Two seconds keep the reply away long enough for the task to be still open after one frame.
    auto delay = _server->Control("POST", "delay", {{"ms", 2000}, {"target", "localization"}});
    ASSERT_TRUE(delay.value("ok", false));
    engine::Task<void> init = LocalizationLoader::Init(Url());
    engine::Engine::Step(1.f / 60.f);
    ASSERT_FALSE(init.IsCompleted());
    engine::Engine::Reset(); // drops the polling hook and with it the request
    // Only the end of the task is checked, not whether it counts as a success.
    EXPECT_TRUE(init.IsCompleted());
}

} // namespace
