#include "engine/core/EngineContext.h"
#include "engine/core/MainThread.h"
#include "engine/platform/AppAnalytics.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/Browser.h"
#include "engine/platform/PushMessaging.h"
#include "engine/platform/RateAppPrompt.h"
#include "engine/platform/RemoteConfig.h"
#include "engine/platform/SdkThreads.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace engine::platform {
namespace {

using namespace std::chrono_literals;

class PlatformResetTest : public wnx::test::EngineTest {};

TEST_F(PlatformResetTest, TheStandInsForgetWhatARunToldThem)
{
    Attribution::InitSdk("key", "callbacks");
    ASSERT_TRUE(Browser::OpenURL("https://example.com/terms"));
    PushMessaging::AddTokenReceived([](const std::string&) {});
    int heard = 0;
    RateAppPrompt::Shown().Add([&heard] { ++heard; });
    RateAppPrompt::Show();
    ASSERT_EQ(heard, 1);

    Engine::Reset();

    EXPECT_FALSE(Attribution::IsStarted());
    EXPECT_TRUE(Browser::Opened().empty());
    EXPECT_EQ(PushMessaging::ListenerCount(), 0);
    EXPECT_EQ(RateAppPrompt::ShownCount(), 0);
    RateAppPrompt::Show();
    EXPECT_EQ(heard, 1) << "a listener of the last run is not told of this one's prompt";
}

// A fetch still under way when the run ends works on the service from its worker thread: the
// reset waits for it before the service goes, and the next run's service knows nothing of it.
TEST_F(PlatformResetTest, AResetWaitsForAFetchUnderWayAndStartsTheNextServiceFresh)
{
    RemoteConfig::Script script;
    script.Defaults = {{"ticket_price", "5"}};
    script.ServerValues = {{"ticket_price", "7"}};
    script.FetchDelay = 20ms;
    RemoteConfig::SetScript(script);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    RemoteConfig::Default().FetchAsync(0s, [finished](bool ok) { finished->store(ok); });

    Engine::Reset();

    EXPECT_TRUE(finished->load()) << "the reset joined the worker after its fetch was done";
    EXPECT_EQ(RemoteConfig::Default().ServerFetchCount(), 0);
    EXPECT_FALSE(RemoteConfig::Default().Activate());
    EXPECT_TRUE(RemoteConfig::Default().AllValues().empty());
}

// A check that goes on to start another thread from its worker is joined with it.
TEST_F(PlatformResetTest, AThreadStartedFromAWorkerIsJoinedByTheReset)
{
    auto inner = std::make_shared<std::atomic<bool>>(false);
    RunOnSdkThread([inner] {
        RunOnSdkThread([inner] {
            std::this_thread::sleep_for(10ms);
            inner->store(true);
        });
    });
    Engine::Reset();
    EXPECT_TRUE(inner->load());
    EXPECT_EQ(EngineContext::LiveStates(), 0u) << "nothing the threads handed back made a state of the next run";
}

// What a worker hands to the main thread on its way out is run or dropped by the reset, never
// left for the next run's first frame.
TEST_F(PlatformResetTest, WorkHandedBackByAJoinedThreadDoesNotReachTheNextRun)
{
    auto ran = std::make_shared<std::atomic<int>>(0);
    RunOnSdkThread([ran] {
        std::this_thread::sleep_for(10ms);
        MainThread::Post([ran] { ++*ran; });
    });
    Engine::Reset();
    Frames(1);
    EXPECT_EQ(ran->load(), 0);
}

} // namespace
} // namespace engine::platform
