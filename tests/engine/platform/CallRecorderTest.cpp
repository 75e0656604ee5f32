/*
 * Checks the log of platform calls, in which each call becomes one line of JSON in a file named
 * after its channel. The tests make calls through AppAnalytics, Attribution or CallRecorder
 * itself, then read them back parsed with ReadAll or as raw bytes. They cover key order, masked
 * secrets, repaired text, the size cap and file permissions. Record counts rely on each test
 * starting with no earlier records. The last test stands apart and covers the thread on which
 * AppAnalytics hands over its instance.
 */
#include "engine/platform/AppAnalytics.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/CallRecorder.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using namespace engine::platform;

class CallRecorderTest : public wnx::test::EngineTest {};

TEST_F(CallRecorderTest, StandInsWriteOneJsonObjectALineUnderTheDataFolder)
{
    AppAnalytics analytics;
    analytics.SetUserId("u1");
    // The keys are given out of alphabetical order on purpose, so a writer that sorted them would
    // fail the comparison of the dumped text.
    analytics.LogEvent("app_start", {{"b", "2"}, {"a", "1"}});
    Attribution::SetDevKey("key");
    Attribution::InitSdk("key", "AttributionCallbacks");
    EXPECT_TRUE(Attribution::IsStarted());

    EXPECT_EQ(CallRecorder::FileOf("app_analytics"), DataDir() / "platform" / "app_analytics.jsonl");
    const auto records = CallRecorder::ReadAll("app_analytics");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].dump(), R"({"call":"SetUserId","userId":"u1"})");
    // Parameters keep the order they were sent in.
    EXPECT_EQ(records[1].dump(), R"({"call":"LogEvent","name":"app_start","parameters":{"b":"2","a":"1"}})");
    const auto attribution = CallRecorder::ReadAll("attribution");
    ASSERT_EQ(attribution.size(), 2u);
    EXPECT_EQ(attribution[1]["callbackObject"], "AttributionCallbacks");

    // A damaged line is skipped.
    std::ofstream(CallRecorder::FileOf("attribution"), std::ios::app) << "{broken\n";
    Attribution::SendEvent("x", {});
    // Two records came before the damaged line and one after it, so 3 shows that reading carries
    // on past the damage.
    EXPECT_EQ(CallRecorder::ReadAll("attribution").size(), 3u);
    EXPECT_TRUE(CallRecorder::ReadAll("nothing").empty());
}

// Gives the file as it is on disk, so the search for secrets does not depend on what ReadAll
// parses or skips.
std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(CallRecorderTest, SecretsNeverReachTheFileAndBadTextDoesNotThrow)
{
    const std::string devKey = "Ab3dE6gH9jK2mN5pQ8sT1";
    Attribution::SetDevKey(devKey);
    Attribution::InitSdk(devKey, "AttributionCallbacks");
    Attribution::SetDevKey(""); // no key configured: visible as such
    // Masking goes by the key's name and covers a number as well as text. The name keyName shows
    // that merely containing "key" is not enough.
    CallRecorder::Record("attribution", "Custom", {{"token", "t0ken"}, {"password", 1234}, {"keyName", "shown"}});
    // Invalid UTF-8 from outside: a lone continuation byte and a cut-off sequence.
    EXPECT_NO_THROW(Attribution::SendEvent("bad\x80name", {{"k", "v\xe2\x82"}}));

    const std::string bytes = ReadBytes(CallRecorder::FileOf("attribution"));
    EXPECT_EQ(bytes.find(devKey), std::string::npos);
    EXPECT_EQ(bytes.find("t0ken"), std::string::npos);
    EXPECT_EQ(bytes.find("1234"), std::string::npos);
    const auto records = CallRecorder::ReadAll("attribution");
    // In order: SetDevKey, InitSdk, SetDevKey with an empty key, Custom, SendEvent. The indexes
    // below rely on this.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0]["devKey"], "[redacted]");
    EXPECT_EQ(records[1]["devKey"], "[redacted]");
    EXPECT_EQ(records[1]["callbackObject"], "AttributionCallbacks");
    EXPECT_EQ(records[2]["devKey"], "");
    EXPECT_EQ(records[3].dump(), R"({"call":"Custom","token":"[redacted]","password":"[redacted]","keyName":"shown"})");
    // The stray byte becomes one U+FFFD, which is EF BF BD in UTF-8. The two bytes of the cut-off
    // sequence below become a single one as well.
    EXPECT_EQ(records[4]["name"], "bad\xef\xbf\xbdname");
    EXPECT_EQ(records[4]["parameters"]["k"], "v\xef\xbf\xbd");
}

TEST_F(CallRecorderTest, AFilePastItsCapMakesWayForANewOneAndKeepsOnlyThePreviousOne)
{
    const std::string filler(10'000, 'x');
    // The filler alone adds up to about three full files and the JSON around it adds more, so the
    // file has to roll over more than once and the oldest records are lost.
    const int calls = int(3 * CallRecorder::MaxFileBytes / filler.size());
    for (int i = 0; i < calls; ++i) CallRecorder::Record("busy", "Call", {{"n", i}, {"filler", filler}});
    // One record larger than a whole file is cut down to its call.
    CallRecorder::Record("busy", "Huge", {{"filler", std::string(CallRecorder::MaxFileBytes, 'y')}});

    const auto file = CallRecorder::FileOf("busy");
    auto older = file;
    older += ".1";
    EXPECT_LE(std::filesystem::file_size(file), CallRecorder::MaxFileBytes);
    EXPECT_LE(std::filesystem::file_size(older), CallRecorder::MaxFileBytes);
    // The name now ends in .1.1, which would exist if the older file were itself moved aside
    // instead of replaced.
    older += ".1";
    EXPECT_FALSE(std::filesystem::exists(older));

    const auto records = CallRecorder::ReadAll("busy");
    // One file holds at most about a third of the calls, so having more shows that ReadAll joins
    // the older file and the current one.
    ASSERT_GT(records.size(), std::size_t(calls / 3));
    ASSERT_LT(records.size(), std::size_t(calls));
    // The newest are kept, in order, with nothing missing between them.
    EXPECT_EQ(records.back().dump(), R"({"call":"Huge","truncated":true})");
    // Stops before the last record, Huge, which has no n. With 300 calls and 150 records left, the
    // first n is 300 - 150 + 1 = 151 and the last, at i = 148, is 299.
    for (std::size_t i = 0; i + 1 < records.size(); ++i)
        EXPECT_EQ(records[i]["n"], calls - int(records.size()) + 1 + int(i)) << i;
}

TEST_F(CallRecorderTest, RecordsAreTheOwnersAlone)
{
    // With the mask cleared, the modes checked below are those the recorder asks for, not ones the
    // process mask narrowed. The mask belongs to the whole process, so it is put back straight
    // after the call.
    const ::mode_t savedMask = ::umask(0);
    Attribution::SetAppId("app");
    ::umask(savedMask);
    auto mode = [](const std::filesystem::path& path) {
        struct stat info {};
        // Keeps the permission bits and drops the file type. A failed stat gives -1, which matches
        // no expected mode.
        return ::stat(path.c_str(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    EXPECT_EQ(mode(CallRecorder::FileOf("attribution").parent_path()), 0700);
    EXPECT_EQ(mode(CallRecorder::FileOf("attribution")), 0600);
}

TEST_F(CallRecorderTest, TheAnalyticsCheckHandsTheInstanceOverOnAWorkerThread)
{
    // Starts as true so that the test fails if the callback is not run.
    std::atomic<bool> onMain{true};
    std::shared_ptr<AppAnalytics> instance;
    const auto mainId = std::this_thread::get_id();
    AppAnalytics::CheckDependenciesAsync([&](std::shared_ptr<AppAnalytics> a) {
        onMain = std::this_thread::get_id() == mainId;
        instance = std::move(a);
    });
    // The join has to come before instance is read, since the worker writes that plain shared_ptr
    // without a lock.
    AppAnalytics::JoinPendingChecks();
    EXPECT_FALSE(onMain);
    EXPECT_NE(instance, nullptr);

    AppAnalytics::CheckDependenciesAsync([&](std::shared_ptr<AppAnalytics> a) { instance = std::move(a); }, false);
    AppAnalytics::JoinPendingChecks();
    // The first check left a non-null instance, so null here shows that the second callback ran
    // and was handed nothing.
    EXPECT_EQ(instance, nullptr);
}

} // namespace
