/*
 * Drives the ad manager from both sides: the tests call it as the game does, and make the
 * AdNetwork SDK show, finish or fail ads. What comes out is checked in the SDK's state, in the
 * events an EventLog receives through the aggregator, and in the sound flags. AdsFixture wires
 * these together for two test classes. One runs on the engine alone; the other adds a logged-in
 * connection to the local server, to follow a skipped ad's callback until the reward is pushed
 * back.
 */
#include "ui/AdNetworkManager.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/CallRecorder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/rx/Subject.h"
#include "frame/MainEventHandler.h"
#include "frame/PauseManager.h"
#include "server/connection/NetworkConnection.h"
#include "server/model/Records.h"
#include "services/AnalyticsAggregator.h"
#include "services/SoundManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace Ads {
namespace {

using Analytics::AnalyticsAggregator;
using Analytics::IAnalyticsAdapter;
using Analytics::Parameters;
using Audio::SoundManager;
using engine::platform::AdNetwork;
using wnx::test::Advance;

struct SentEvent {
    std::string name;
    Parameters parameters;

    // A missing parameter comes back as a visible word, so that it can't pass for one sent with an
    // empty value.
    std::string Param(std::string_view key) const
    {
        for (const auto& [n, v] : parameters)
            if (n == key) return v;
        return "<absent>";
    }
};

// Keeps every event the aggregator fans out.
class EventLog final : public IAnalyticsAdapter {
public:
    void SetUserId(const std::string&) override {}
    void UpdateUserProperty(const std::string&, const std::any&) override {}
    void LogEventWithParameters(const std::string& name, const Parameters& parameters) override
    {
        events.push_back({name, parameters});
    }
    void LogPayment(const std::string&, double, const std::string&, const std::string&, bool) override {}
    void Dispose() override {}

    // The pointers lead into events, so they hold only until the next event is logged or the list
    // is cleared.
    std::vector<const SentEvent*> Named(std::string_view name) const
    {
        std::vector<const SentEvent*> out;
        for (const SentEvent& e : events)
            if (e.name == name) out.push_back(&e);
        return out;
    }
    std::vector<SentEvent> events;
};

// The manager as the game flow sets it up: sound, analytics and the logged-in player's id.
class AdsFixture {
protected:
    // The log joins the aggregator before Init, so events sent from Init onwards reach it. No
    // player id has been emitted when this returns; a test that needs one calls userIds.OnNext
    // itself.
    void MakeManager()
    {
        PauseManager::RegisterDefaultPrefab();
        MainEventHandler::Initialize();
        sound = SoundManager::Create();
        aggregator = std::make_shared<AnalyticsAggregator>();
        log = std::make_shared<EventLog>();
        aggregator->WithAdapter(log);
        manager = AdNetworkManager::Create();
        manager->Init(userIds.AsObservable(), sound, "app-key-123", aggregator);
    }

    rx::Subject<std::int64_t> userIds;
    SoundManager* sound = nullptr;
    std::shared_ptr<AnalyticsAggregator> aggregator;
    std::shared_ptr<EventLog> log;
    AdNetworkManager* manager = nullptr;
};

// On destruction prefs goes first, then the AdsFixture members, and the EngineTest base last.
class AdNetworkManagerTest : public wnx::test::EngineTest, protected AdsFixture {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        MakeManager();
    }
    engine::ScopedPrefsFolder prefs;
};

TEST_F(AdNetworkManagerTest, InitBindsTheSdkOnceWithTheKeyAndFollowsThePlayer)
{
    EXPECT_TRUE(manager->IsInited());
    EXPECT_TRUE(AdNetwork::IsInitialized());
    // Two ids in a row show that the manager keeps listening instead of taking the first one only.
    // The number reaches the SDK as text.
    userIds.OnNext(42);
    EXPECT_EQ(AdNetwork::UserId(), "42");
    userIds.OnNext(7);
    EXPECT_EQ(AdNetwork::UserId(), "7");

    // The app key is never written where the stand-in records its calls.
    const auto calls = engine::platform::CallRecorder::ReadAll("ad_network");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front()["call"], "Init");
    EXPECT_EQ(calls.front()["apiKey"], "[redacted]");
}

TEST_F(AdNetworkManagerTest, TheServerParametersTravelAsJsonInTheirOrder)
{
    // Without an available video the show would fail, as the table of failures further down has
    // it.
    AdNetwork::SetRewardedVideoAvailable(true);
    // Before the first login the user id is JSON null.
    manager->ShowRewardedVideo("3,5", "", "ads_roulette", "", false);
    EXPECT_EQ(manager->LastRewardableVideoParameters(),
              R"({"lot_ids":"3,5","user_id":null,"boosted_hash":"","shop_item_name":""})");
    AdNetwork::SkipVideo();

    userIds.OnNext(42);
    manager->ShowRewardedVideo("1,2", "h\"1", "special_offer", "AdsOffer_1", false);
    // In this raw string the backslash belongs to the JSON: the hash passed above is h"1, and its
    // quote has to be escaped in the text.
    const std::string expected = R"({"lot_ids":"1,2","user_id":"42","boosted_hash":"h\"1","shop_item_name":"AdsOffer_1"})";
    EXPECT_EQ(manager->LastRewardableVideoParameters(), expected);

    const auto shown = log->Named("debug_ShowRewardedVideo");
    ASSERT_EQ(shown.size(), 2u);
    // The count runs over the manager's life, so the second show reports 2, both here and in the
    // appear event.
    EXPECT_EQ(shown[1]->Param("rewardable_video_count"), "2");
    EXPECT_EQ(shown[1]->Param("parameters"), expected);
    const auto appear = log->Named("rewardable_video_appear");
    ASSERT_EQ(appear.size(), 2u);
    EXPECT_EQ(appear[1]->Param("screen_name"), "special_offer");
    EXPECT_EQ(appear[1]->Param("video_ad_count"), "2");

    // The SDK gets the plain values, so the hash has its quote but no backslash here.
    const AdNetwork::ServerParameters sdk{{"lot_ids", "1,2"}, {"user_id", "42"}, {"boosted_hash", "h\"1"}, {"shop_item_name", "AdsOffer_1"}};
    EXPECT_EQ(AdNetwork::ShownServerParameters(), sdk);
    EXPECT_TRUE(AdNetwork::IsVideoShowing());
}

TEST_F(AdNetworkManagerTest, TheSoundIsMutedWhileAVideoShowsAndRestoredAfter)
{
    // Music starts muted and sound does not. With unequal flags, a manager that simply unmuted
    // both after the video would fail the checks below.
    sound->MuteMusic(true);
    ASSERT_TRUE(sound->IsMusicMutedMuted());
    ASSERT_FALSE(sound->IsSoundMutedMuted());
    AdNetwork::SetRewardedVideoAvailable(true);

    manager->ShowRewardedVideo("1", "", "ads_roulette", "", false);
    EXPECT_TRUE(sound->IsMusicMutedMuted());
    EXPECT_TRUE(sound->IsSoundMutedMuted());
    // Watching the video to its end closes it, and each flag returns to what it was before: music
    // stays muted, sound comes back.
    ASSERT_TRUE(AdNetwork::WatchVideo());
    EXPECT_TRUE(sound->IsMusicMutedMuted());
    EXPECT_FALSE(sound->IsSoundMutedMuted());
    // The mute operations of the video do not touch the stored settings.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(SoundManager::SoundMuteStateKey));
}

TEST_F(AdNetworkManagerTest, AClosingWithoutAnOpeningLeavesTheMuteFlagsAlone)
{
    // Sound is muted and music is not, so a restore from flags that were never saved would show in
    // at least one of them.
    sound->MuteSounds(true);
    bool closed = false;
    manager->OnRewardedVideoAdClosed().Subscribe([&](rx::Unit) { closed = true; });
    // The skipped path feeds the closed stream without a video ever opening.
    manager->ShowRewardedVideo("1", "", "ads_roulette", "", true);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(sound->IsSoundMutedMuted());
    EXPECT_FALSE(sound->IsMusicMutedMuted());
}

TEST_F(AdNetworkManagerTest, ASkippedAdAsksTheSdkForNothingButStillCountsAndReports)
{
    manager->ShowRewardedVideo("1,2", "", "ads_roulette", "", true);
    // The SDK saw no show, and neither the parameters nor the debug event were produced. The
    // appear event and the count below still treat the ad as requested.
    EXPECT_EQ(AdNetwork::ShowCount(), 0);
    EXPECT_EQ(manager->LastRewardableVideoParameters(), "");
    EXPECT_TRUE(log->Named("debug_ShowRewardedVideo").empty());
    ASSERT_EQ(log->Named("rewardable_video_appear").size(), 1u);
    EXPECT_EQ(manager->RewardableVideoCount(), 1);
}

// Each SDK reward starts its own 30 second check, which compares the rewards received with the
// videos requested at the moment it fires. Here both fire with one reward against two videos, so
// the first video's check reports a miss as well, although its reward did arrive.
TEST_F(AdNetworkManagerTest, TheRewardIsReportedMissed30SecondsAfterTheSdksRewardWhenFewerArrived)
{
    Lobby::Model::Generated::Reward reward;
    AdNetwork::SetRewardedVideoAvailable(true);
    // Two videos, one reward from the server.
    manager->ShowRewardedVideo("1", "", "ads_roulette", "", false);
    AdNetwork::WatchVideo();
    manager->LogRewardReceivedAnalytics(reward);
    manager->ShowRewardedVideo("1", "", "ads_roulette", "", false);
    // Drops the first video's events, so the count of one below belongs to the second video.
    log->events.clear();
    ASSERT_TRUE(AdNetwork::WatchVideo());
    EXPECT_EQ(log->Named("debug_RewardedVideoAdRewardedEvent").size(), 1u);
    EXPECT_EQ(log->Named("debug_RewardedVideoAdRewardedEvent")[0]->Param("placement"), "DefaultRewardedVideo");

    // The SDK notifies during a frame; the timer counts from that frame.
    Frames(1);
    Advance(29.5);
    EXPECT_TRUE(log->Named("debug_AdNetworkRewardMissed").empty()) << "not before 30 s";
    // 29.5 and 0.6 make 30.1 seconds, just past the limit.
    Advance(0.6);
    const auto missed = log->Named("debug_AdNetworkRewardMissed");
    ASSERT_EQ(missed.size(), 2u) << "both SDK rewards find fewer server rewards than videos";
    EXPECT_EQ(missed[0]->Param("rewardable_video_count"), "2");
}

TEST_F(AdNetworkManagerTest, AnOfferVideoCountsItsOwnRewardSoNothingIsMissed)
{
    AdNetwork::SetRewardedVideoAvailable(true);
    // An offer video names a shop item and has no lot ids. Its reward is counted without a call to
    // LogRewardReceivedAnalytics, so after 31 seconds one reward stands against one video.
    manager->ShowRewardedVideo("", "", "special_offer", "Store_AdsOffer_3", false);
    ASSERT_TRUE(AdNetwork::WatchVideo());
    EXPECT_EQ(manager->ReceivedRewardsCount(), 1);
    Frames(1);
    Advance(31.0);
    Frames(1);
    EXPECT_TRUE(log->Named("debug_AdNetworkRewardMissed").empty());
}

TEST_F(AdNetworkManagerTest, ReceivedRewardsNeverExceedTheVideosRequested)
{
    Lobby::Model::Generated::Reward reward;
    // No video has been requested yet, so the limit is 0 and this reward is not counted.
    manager->LogRewardReceivedAnalytics(reward);
    EXPECT_EQ(manager->ReceivedRewardsCount(), 0);
    manager->ShowRewardedVideo("1", "", "ads_roulette", "", true);
    // One request raises the limit to 1, even though the ad was skipped. The first of these two
    // rewards is counted and the second is not.
    manager->LogRewardReceivedAnalytics(reward);
    manager->LogRewardReceivedAnalytics(reward);
    EXPECT_EQ(manager->ReceivedRewardsCount(), 1);
}

TEST_F(AdNetworkManagerTest, FailuresAreReportedAsUnavailableAds)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* type;
        const char* fail; // null: no report
    };
    // The order matters, because the cases share one manager and one SDK. The first makes a video
    // available so that the second can take it away, and the third relies on there being none for
    // its show to fail.
    const std::vector<Case> cases{
        {"a video becomes available", [] { AdNetwork::SetRewardedVideoAvailable(true); }, "", nullptr},
        {"the video becomes unavailable", [] { AdNetwork::SetRewardedVideoAvailable(false); }, "video", "fillrate"},
        {"a show fails", [this] { manager->ShowRewardedVideo("1", "", "ads_roulette", "", false); }, "video", "show_failed"},
        {"an interstitial load fails",
         [] {
             AdNetwork::FailInterstitialLoad({1, "no fill"});
             AdNetwork::LoadInterstitial();
         },
         "interstitial", "load_failed"},
        {"a banner load fails",
         [] {
             AdNetwork::FailBannerLoad({1, "no fill"});
             AdNetwork::LoadBanner(engine::platform::BannerSize::Banner, engine::platform::BannerPosition::Bottom);
         },
         "banner", "load_failed"},
    };
    int failures = 0;
    manager->OnRewardedVideoAdShowFailed().Subscribe([&](const engine::platform::AdError&) { ++failures; });
    for (const Case& c : cases) {
        // Each case must find only its own reports.
        log->events.clear();
        c.act();
        const auto reports = log->Named("ads_unavailable");
        if (!c.fail) {
            EXPECT_TRUE(reports.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(reports.size(), 1u) << c.what;
        EXPECT_EQ(reports[0]->Param("type_of_ads"), c.type) << c.what;
        EXPECT_EQ(reports[0]->Param("type_of_fail"), c.fail) << c.what;
    }
    // Of all the cases only the failed show feeds this stream; the interstitial and the banner
    // report through analytics alone.
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(manager->RewardedVideoIsAvailable().Value());
}

TEST_F(AdNetworkManagerTest, TheApplicationsPauseReachesTheSdk)
{
    ASSERT_NE(PauseManager::Instance(), nullptr);
    // The test touches only the PauseManager, so the SDK's flag has to follow through the wiring,
    // on leaving and on coming back.
    PauseManager::Instance()->LeaveApplication();
    EXPECT_TRUE(AdNetwork::IsPaused());
    PauseManager::Instance()->ResumeApplication();
    EXPECT_FALSE(AdNetwork::IsPaused());
}

TEST_F(AdNetworkManagerTest, NotificationsAfterDisposeReachNobody)
{
    int opened = 0;
    manager->OnRewardedVideoAdOpened().Subscribe([&](rx::Unit) { ++opened; });
    manager->Dispose();
    // After Dispose the SDK is called directly. It may still show a video, but the subscriber made
    // before Dispose must hear nothing of it.
    AdNetwork::SetRewardedVideoAvailable(true);
    AdNetwork::ShowRewardedVideo("DefaultRewardedVideo");
    EXPECT_EQ(opened, 0);
}

// A container holding the services a minigame scene offers.
class Services final : public MinigameCommons::IDependencyContainer {
public:
    // The result carries no type, so each pointer in bound has to be of exactly the type it is
    // filed under. A service that isn't bound gives null.
    void* GetService(std::type_index t) override
    {
        const auto found = bound.find(t);
        return found == bound.end() ? nullptr : found->second;
    }
    void Appropriate(engine::GameObject*) override {}
    std::map<std::type_index, void*> bound;
};

TEST_F(AdNetworkManagerTest, AdsAreDisabledOnceThePlayerHasBoughtSomething)
{
    rx::ReactiveProperty<int> purchases{0};
    AdsManager ads(manager, purchases);
    Services services;
    services.bound[typeid(AdNetworkManager)] = manager;
    services.bound[typeid(AdsManager)] = &ads;
    // Stands for one minigame run: a new banner is set up and the stored count read back. As each
    // call makes another banner, the number can carry over only through the preferences.
    auto countRun = [&] {
        rx::CompositeDisposable lifetime;
        engine::GameObject::Create("Banner")->AddComponent<MinigameAdsBanner>()->DependencyInitialize(&services, &lifetime);
        return engine::PlayerPrefs::GetInt(MinigameAdsBanner::CurrentMinigamesCountParam);
    };

    EXPECT_FALSE(ads.IsAdsDisabled().Value());
    ads.LoadInterstitial();
    EXPECT_EQ(AdNetwork::InterstitialLoadCount(), 1);
    EXPECT_EQ(countRun(), 1);

    // The first purchase flips the policy while it is in use. From here the load count and the run
    // count must both stay at 1.
    purchases.SetValue(1);
    EXPECT_TRUE(ads.IsAdsDisabled().Value());
    ads.LoadInterstitial();
    EXPECT_EQ(AdNetwork::InterstitialLoadCount(), 1) << "nothing preloaded for a buyer";
    EXPECT_EQ(countRun(), 1) << "a buyer's runs are not counted";
    ads.TryShowInterstitial(0, "finish_minigame");

    ads.Dispose();
    // Zero purchases would turn ads on again if the policy still listened; after Dispose it keeps
    // its last answer.
    purchases.SetValue(0);
    EXPECT_TRUE(ads.IsAdsDisabled().Value()) << "a disposed policy follows nothing";
}

TEST_F(AdNetworkManagerTest, APolicyMadeForABuyerStartsDisabled)
{
    // The property already holds 3 and never changes, so the policy has to read the current value
    // when it is made.
    rx::ReactiveProperty<int> purchases{3};
    AdsManager ads(manager, purchases);
    EXPECT_TRUE(ads.IsAdsDisabled().Value());
}

// The client-sent callback of a skipped video, against the local test server.
class AdCallbackTest : public wnx::test::ServerTest, protected AdsFixture {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // A skip or a fatal failure in the base's SetUp returns from that function only. Without
        // this check the code below would go on without a server.
        if (IsSkipped() || HasFatalFailure()) return;
        // mkdtemp writes the folder's real name over the X characters, so it needs a string it can
        // change. If it fails, _dataDir stays empty and TearDown removes nothing.
        std::string pattern = (std::filesystem::temp_directory_path() / "wnx-test-XXXXXX").string();
        if (char* dir = ::mkdtemp(pattern.data())) _dataDir = dir;
        engine::Application::SetPersistentDataPath(_dataDir);
        MakeManager();

        // Login returns the session key and fills in the player's id.
        const std::string key = Server().Login("ads-device", &_playerId);
        Lobby::Server::ServerInfo info;
        info.ApiUrl = Server().Origin() + "/api";
        info.SessionsUrl = Server().Origin() + "/sessions";
        info.WebSocketUrl = Server().SocketBase();
        Lobby::Server::NetworkConnectionSettings settings;
        // A fixed number in place of a random one makes each run behave alike.
        settings.RandomHundredths = [] { return 0; };
        _connection = std::make_unique<Lobby::Server::NetworkConnection>(info, key, Lobby::Server::ConnectionServices{}, settings);
        ASSERT_TRUE(wnx::test::PumpUntil([&] { return _connection->IsWebsocketConnected(); }));
        Lobby::Model::Generated::RootSubscriptionTypeQueryBuilder rewards;
        rewards.WithNewReward(Lobby::Model::Generated::SocketEventQueryBuilder().WithAllFields());
        _connection->Subscribe(rewards)
            .Subscribe([this](const Lobby::Model::Generated::SocketEvent& e) { _rewards.push_back(e); })
            .AddTo(_lifetime);
        // A connected socket is not yet a subscribed one. The test waits until the server itself
        // lists a subscription, since a reward pushed before that would reach nobody.
        ASSERT_TRUE(wnx::test::PumpUntil([&] {
            const wnx::test::Json reply = Server().Control("GET", "sockets");
            for (const auto& socket : reply["sockets"])
                if (!socket["subscriptions"].empty()) return true;
            return false;
        }));
        manager->SetCallbackUrl(Server().Origin() + "/ads");
        // Comes last, when the connection and the callback address are ready; the callbacks carry
        // this id.
        userIds.OnNext(_playerId);
    }
    // Also runs when SetUp stopped early, so the connection may be null. The subscription goes
    // first because its handler writes to this fixture's _rewards, and the connection closes
    // before the base ends its part.
    void TearDown() override
    {
        _lifetime.Dispose();
        if (_connection) _connection->Dispose();
        _connection.reset();
        ServerTest::TearDown();
        std::error_code ec;
        if (!_dataDir.empty()) std::filesystem::remove_all(_dataDir, ec);
    }
    // Picks the callbacks out of the server's request log by path: SetUp points the manager at
    // /ads, and other requests are left out.
    std::vector<wnx::test::Json> Callbacks()
    {
        std::vector<wnx::test::Json> out;
        for (const auto& entry : Server().Log("files"))
            if (entry.value("path", std::string()).starts_with("/ads")) out.push_back(entry);
        return out;
    }

    int _playerId = 0;
    std::filesystem::path _dataDir;
    std::unique_ptr<Lobby::Server::NetworkConnection> _connection;
    std::vector<Lobby::Model::Generated::SocketEvent> _rewards;
    rx::CompositeDisposable _lifetime;
};

TEST_F(AdCallbackTest, ASkippedAdSendsTheCallbackAndTheServersRewardArrives)
{
    manager->ShowRewardedVideo("1,2", "", "ads_roulette", "", true);
    // The callback is an HTTP request, while the reward comes back over the web socket, so its
    // arrival proves the whole round trip.
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return !_rewards.empty(); })) << "the ads wheel's reward is pushed";
    // Both levels can be absent and are tested before the next line reads through them.
    ASSERT_TRUE(_rewards[0].Reward && _rewards[0].Reward->Source);
    EXPECT_EQ(*_rewards[0].Reward->Source, "ads_roulette");

    const auto callbacks = Callbacks();
    ASSERT_EQ(callbacks.size(), 1u);
    const auto& params = callbacks[0]["params"];
    EXPECT_EQ(params["provider"], "ad_network");
    EXPECT_EQ(params["custom_user_id"], std::to_string(_playerId));
    EXPECT_EQ(params["custom_lot_ids"], "1,2");
    EXPECT_EQ(params["custom_boosted_hash"], "");
    EXPECT_EQ(params["custom_shop_item_name"], "");
    const std::string eventId = params["event_id"];
    // The text form of a UUID: 32 hex digits and 4 dashes make 36 characters, with the first dash
    // after 8 digits.
    EXPECT_EQ(eventId.size(), 36u);
    EXPECT_EQ(eventId[8], '-');
}

TEST_F(AdCallbackTest, QueryValuesAreEncodedSoTheyCannotAddParameters)
{
    // Each special character would do harm if sent as it is: & would start a parameter, here a
    // second custom_user_id, # would end the query, and + could be read as a blank.
    const std::string itemName = "Offer&custom_user_id=1&x=#y +%";
    manager->ShowRewardedVideo("1", "a=b&c", "special_offer", itemName, true);
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return !Callbacks().empty(); }));
    const auto callbacks = Callbacks();
    const auto& params = callbacks[0]["params"];
    EXPECT_EQ(params["custom_shop_item_name"], itemName);
    EXPECT_EQ(params["custom_boosted_hash"], "a=b&c");
    EXPECT_EQ(params["custom_user_id"], std::to_string(_playerId));
    // The x inside the item name must stay part of that value and not turn up as a parameter.
    EXPECT_FALSE(params.contains("x"));
}

} // namespace
} // namespace Ads
