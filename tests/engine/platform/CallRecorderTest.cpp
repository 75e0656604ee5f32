#include "engine/platform/AppAnalytics.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/CallRecorder.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace {

using namespace engine::platform;

class CallRecorderTest : public wnx::test::EngineTest {};

TEST_F(CallRecorderTest, StandInsWriteOneJsonObjectALineUnderTheDataFolder)
{
    AppAnalytics analytics;
    analytics.SetUserId("u1");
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
    EXPECT_EQ(CallRecorder::ReadAll("attribution").size(), 3u);
    EXPECT_TRUE(CallRecorder::ReadAll("nothing").empty());
}

TEST_F(CallRecorderTest, TheAnalyticsCheckHandsTheInstanceOverOnAWorkerThread)
{
    std::atomic<bool> onMain{true};
    std::shared_ptr<AppAnalytics> instance;
    const auto mainId = std::this_thread::get_id();
    AppAnalytics::CheckDependenciesAsync([&](std::shared_ptr<AppAnalytics> a) {
        onMain = std::this_thread::get_id() == mainId;
        instance = std::move(a);
    });
    AppAnalytics::JoinPendingChecks();
    EXPECT_FALSE(onMain);
    EXPECT_NE(instance, nullptr);

    AppAnalytics::CheckDependenciesAsync([&](std::shared_ptr<AppAnalytics> a) { instance = std::move(a); }, false);
    AppAnalytics::JoinPendingChecks();
    EXPECT_EQ(instance, nullptr);
}

} // namespace
