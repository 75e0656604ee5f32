/*
 * Checks how remote values reach properties that were handed out before any value had arrived. The
 * first test feeds RemoteConfigController by hand through UpdateParams. The others boot a whole
 * GameFlowController over a scripted dependency check and a scripted config service, then pump
 * until Synchronized turns true. The scripts must be set before the game flow is built, since
 * building it starts the check and the fetch.
 */
#include "lobby/logic/RemoteConfigController.h"

#include "engine/platform/AppAnalytics.h"
#include "engine/platform/RemoteConfig.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "lobby/logic/GameFlowController.h"

#include "tests/support/EngineTest.h"
#include "tests/support/TestServer.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

using engine::platform::AppAnalytics;
using engine::platform::RemoteConfig;
using MinigameCommons::GameFlowController;
using wnx::test::PumpUntil;

TEST(RemoteConfigControllerTest, AKeyAskedBeforeTheSyncIsUpdatedInPlaceAndNotifiedOnce)
{
    RemoteConfigController config;
    std::vector<bool> synchronized;
    // Subscribing delivers the current value at once, which is why the lists below begin with
    // false and with the empty string.
    auto watchingSync = config.Synchronized().Subscribe([&](bool s) { synchronized.push_back(s); });
    // Asking for an unknown key creates its entry with an empty text. Later updates must change
    // that entry rather than replace it, or the properties already handed out would go stale.
    const rx::IReadOnlyReactiveProperty<std::string> banner = config.GetConfigParam("banner_minigames_count_param");
    const rx::IReadOnlyReactiveProperty<std::string> again = config.GetConfigParam("banner_minigames_count_param");
    EXPECT_EQ(banner.Value(), "");
    std::vector<std::string> seen;
    auto watching = banner.Subscribe([&](const std::string& v) { seen.push_back(v); });

    config.UpdateParams({{"so_summer", "{\"id\":1}"}, {"banner_minigames_count_param", "4"}});
    EXPECT_EQ(banner.Value(), "4");
    EXPECT_EQ(again.Value(), "4") << "both answers are views of the one entry";
    EXPECT_EQ(seen, (std::vector<std::string>{"", "4"}));
    EXPECT_EQ(synchronized, (std::vector<bool>{false, true}));

    std::vector<std::string> keys;
    for (const RemoteConfigController::KeyValue& entry : config.GetEnumerator()) keys.push_back(entry.Key);
    EXPECT_EQ(keys, (std::vector<std::string>{"banner_minigames_count_param", "so_summer"}))
        << "a fetched key nobody asked for is listed too";

    // so_summer is left out of this update. Neither the unchanged value nor the second
    // synchronisation raises a notification.
    config.UpdateParams({{"banner_minigames_count_param", "4"}});
    EXPECT_EQ(seen.size(), 2u) << "the same value does not notify again";
    EXPECT_EQ(synchronized.size(), 2u);
    watching.Dispose();
    watchingSync.Dispose();
    config.Dispose();
}

// The defaults are what the client holds without a fetch, and the server values are what a
// successful fetch brings. The delay is zero unless given.
RemoteConfig::Script Service(RemoteConfig::Values defaults, RemoteConfig::Values server, bool fails = false,
                            std::chrono::milliseconds delay = {})
{
    RemoteConfig::Script script;
    script.Defaults = std::move(defaults);
    script.ServerValues = std::move(server);
    script.FetchFails = fails;
    script.FetchDelay = delay;
    return script;
}

class RemoteConfigSyncTest : public wnx::test::EngineTest {
protected:
    void TearDown() override
    {
        // The game flow is destroyed while the scripted clock, which reads _minutes through this
        // fixture, is still valid.
        _flow.reset();
        EngineTest::TearDown();
    }
    // The application root over the scripted services; the key is asked for before anything
    // can have arrived.
    void Boot(AppAnalytics::DependencyScript check, RemoteConfig::Script service)
    {
        AppAnalytics::ScriptDependencyCheck(check);
        // The service's clock stands still until a test sets _minutes, so the age of a fetch does
        // not depend on real time. The counter is atomic, so the clock may be read from another
        // thread.
        service.Now = [this] { return std::chrono::steady_clock::time_point(std::chrono::minutes(_minutes.load())); };
        RemoteConfig::SetScript(std::move(service));
        _flow = std::make_unique<GameFlowController>();
        // Taken once and kept: the tests read this same property after the sync to see that it was
        // updated in place.
        _banner = _flow->RemoteConfig()->GetConfigParam("banner_minigames_count_param");
    }
    bool Synchronized() const { return _flow->RemoteConfig()->Synchronized().Value(); }

    // Declared before the game flow, so it is destroyed after it.
    engine::ScopedPrefsFolder _prefs;
    std::unique_ptr<GameFlowController> _flow;
    rx::IReadOnlyReactiveProperty<std::string> _banner;
    std::atomic<int> _minutes{0};
};

TEST_F(RemoteConfigSyncTest, ReadyServicesAreSynchronisedOnceWithTheFetchedValues)
{
    // The key has a default of 3 and a server value of 5, so reading 5 proves that the fetch was
    // applied. so_summer is first asked for after the sync and still has its value.
    Boot({}, Service({{"banner_minigames_count_param", "3"}}, {{"banner_minigames_count_param", "5"}, {"so_summer", "{}"}}));
    ASSERT_TRUE(PumpUntil([&] { return Synchronized(); })) << "never synchronised";
    EXPECT_TRUE(_flow->AppServices().Value());
    EXPECT_EQ(_banner.Value(), "5");
    EXPECT_EQ(_flow->RemoteConfig()->GetConfigParam("so_summer").Value(), "{}");
    EXPECT_EQ(RemoteConfig::Default().ServerFetchCount(), 1);
}

TEST_F(RemoteConfigSyncTest, UnavailableServicesAreNeverSynchronised)
{
    Boot({false, std::chrono::milliseconds(0)}, Service({}, {{"banner_minigames_count_param", "5"}}));
    // Waits until the check has ended, then leaves thirty frames for its result to take effect, so
    // that the expectations do not pass merely by being early.
    AppAnalytics::JoinPendingChecks();
    Frames(30);
    EXPECT_FALSE(Synchronized());
    EXPECT_FALSE(_flow->AppServices().Value());
    EXPECT_EQ(_banner.Value(), "");
    EXPECT_EQ(RemoteConfig::Default().ServerFetchCount(), 0);
}

TEST_F(RemoteConfigSyncTest, SlowServicesSynchroniseWhenTheyAnswer)
{
    // The check takes 300 ms and the fetch another 200 ms, so after three frames neither flag may
    // be set.
    Boot({true, std::chrono::milliseconds(300)},
         Service({}, {{"banner_minigames_count_param", "5"}}, false, std::chrono::milliseconds(200)));
    Frames(3);
    EXPECT_FALSE(_flow->AppServices().Value());
    EXPECT_FALSE(Synchronized());
    ASSERT_TRUE(PumpUntil([&] { return Synchronized(); }));
    EXPECT_EQ(_banner.Value(), "5");
}

TEST_F(RemoteConfigSyncTest, AFailedFetchStillCopiesTheValuesHeld)
{
    Boot({}, Service({{"banner_minigames_count_param", "3"}}, {{"banner_minigames_count_param", "5"}}, true));
    ASSERT_TRUE(PumpUntil([&] { return Synchronized(); }));
    // The failed fetch leaves the default of 3 in force, and the sync still counts as done, so
    // code waiting for it is not held up.
    EXPECT_EQ(_banner.Value(), "3");
}

TEST_F(RemoteConfigSyncTest, ValuesFetchedLessThanTwentyMinutesAgoAreReusedWithoutAskingTheServer)
{
    Boot({}, Service({}, {{"banner_minigames_count_param", "5"}}));
    ASSERT_TRUE(PumpUntil([&] { return Synchronized(); }));
    // The first fetch was made at minute 0. At minute 19 its values are reused and the count stays
    // at 1; at minute 21 they are too old and the count becomes 2. Both syncs complete.
    _minutes = 19;
    auto cached = _flow->SyncRemoteConfig();
    ASSERT_TRUE(PumpUntil([&] { return cached.IsCompleted(); }));
    EXPECT_EQ(RemoteConfig::Default().ServerFetchCount(), 1);
    _minutes = 21;
    auto fresh = _flow->SyncRemoteConfig();
    ASSERT_TRUE(PumpUntil([&] { return fresh.IsCompleted(); }));
    EXPECT_EQ(RemoteConfig::Default().ServerFetchCount(), 2);
    EXPECT_EQ(_banner.Value(), "5");
}

} // namespace
} // namespace Lobby::Logic
