/*
 * Drives the controller that picks an offer for a place, keeps it active for its Duration and then
 * holds it back for its Timeout. Remote configuration supplies the candidates, the fixture moves
 * the clocks, and PlayerPrefs carries the active offer and the cool-down times from one controller
 * to the next. The tests therefore configure first and build afterwards, and a second build plays
 * the part of a restart.
 */
#include "lobby/logic/SpecialOffersController.h"

#include "lobby/logic/RemoteConfigController.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/rx/ReactiveProperty.h"

#include "tests/lobby/logic/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace Lobby::Logic {
namespace {

namespace Model = Lobby::Model::Generated;
using engine::PlayerPrefs;
using wnx::test::Advance;
using wnx::test::Json;
using wnx::test::PumpUntil;
using Offers = SpecialOffersController;

// An offer's remote-configuration text.
std::string OfferJson(std::string_view name, std::string_view uid, int priority, std::string_view places,
                      std::string_view condition = "Tickets < 100", int timeout = 3600, int duration = 600)
{
    // With the defaults an offer qualifies below 100 tickets, runs for 600 seconds and then cools
    // down for 3600. Tests override only what they are about.
    return Json{{"Priority", priority}, {"Name", name},         {"Condition", condition}, {"Timeout", timeout},
                {"Duration", duration}, {"Uid", uid},           {"TriggerPlace", places}, {"DiscountSize", 0.3}}
        .dump();
}

class SpecialOffersControllerTest : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The preferences folder is put in place before the start, so what the started objects
        // store lands in it.
        _prefs = std::make_unique<engine::ScopedPrefsFolder>();
        Start();
    }
    void TearDown() override
    {
        // The controller holds on to the configuration, the store and the user it was built with,
        // so it goes before them. The preferences folder is released last, after everything that
        // may still write to it.
        if (_offers)
            _offers->Dispose();
        _offers.reset();
        _config.Dispose();
        StoreTest::TearDown();
        _prefs.reset();
    }

    // The controller as the server context builds it; the lobby scene is current.
    Offers& Build()
    {
        // The old controller is disposed before the new one is constructed, because the assignment
        // below destroys it only afterwards and two would otherwise react to the same scene and
        // store. Preferences and configuration stay, which is what makes this a restart.
        if (_offers)
            _offers->Dispose();
        _offers = std::make_unique<Offers>(*_user, _config, *_time, *_store, _scene.AsObservable());
        return *_offers;
    }
    void Configure(std::vector<std::pair<std::string, std::string>> entries) { _config.UpdateParams(entries); }
    std::string ActiveName() const
    {
        const auto& active = _offers->ActiveSpecialOffer().Value();
        return active ? active->Offer.Name : std::string();
    }
    // Both clocks on: the server's (through the device clock under it) and the frames'.
    void Pass(double seconds)
    {
        // A timer started between frames counts from the next one.
        Advance(0);
        // Pass(300) adds 300,000,000 microseconds here and 300 seconds of frame time below. Expiry
        // is judged on the server clock, so moving the frames alone would not do.
        _clockMicros += static_cast<std::int64_t>(seconds * 1e6);
        Advance(seconds);
        Advance(0);
    }
    std::unique_ptr<engine::ScopedPrefsFolder> _prefs;
    RemoteConfigController _config;
    rx::ReactiveProperty<std::string> _scene{"SplashScene"};
    std::unique_ptr<Offers> _offers;
};

TEST_F(SpecialOffersControllerTest, AnOfferIsChosenKeptExpiredAndCooledDownAcrossARestart)
{
    // Only the first entry becomes an offer: the second key is not taken for one, and the third
    // has a value that does not parse.
    Configure({{"so_tickets", OfferJson("tickets_big", "u-1", 1, "MinigameButton", "Tickets < 100", 3600, 600)},
               {"unrelated", "{}"},
               {"so_broken", "not an offer"}});
    Offers& offers = Build();
    ASSERT_EQ(offers.SpecialOffers().size(), 1u);
    EXPECT_FALSE(offers.SpecialOffers().front().OneTimeOffer);
    EXPECT_FALSE(offers.ProcessLogic("MainScene")) << "not one of its places";
    ASSERT_TRUE(offers.ProcessLogic("MinigameButton"));
    EXPECT_EQ(ActiveName(), "tickets_big");
    const std::string stored = PlayerPrefs::GetString(Offers::ActiveSpecialOfferPrefsKey);
    EXPECT_NE(stored.find("tickets_big"), std::string::npos);
    EXPECT_FALSE(offers.ProcessLogic("MinigameButton")) << "one regular offer at a time";

    // A restart keeps the running offer.
    Pass(300);
    Build();
    EXPECT_EQ(ActiveName(), "tickets_big");
    // 300 and 301 seconds make 601, just past the Duration of 600, although the two parts were
    // spent under different controllers.
    Pass(301);
    EXPECT_EQ(ActiveName(), "") << "expired on the server clock";
    EXPECT_EQ(PlayerPrefs::GetString(Offers::ActiveSpecialOfferPrefsKey), "");
    // The cool-down is stored under the offer's Uid, not its name, and holds the moment the offer
    // ended.
    const std::string endedAt = PlayerPrefs::GetString(std::string(Offers::SpecialOfferTimeoutPrefix) + "u-1");
    EXPECT_EQ(endedAt, FormatGeneralDateTime(_time->Now()));

    // Cooling down, also after a restart; then it qualifies again.
    EXPECT_FALSE(_offers->ProcessLogic("MinigameButton"));
    Build();
    // 3000 seconds fall short of the Timeout of 3600. The next 600 bring the total up to it, and
    // the offer qualifies again.
    Pass(3000);
    EXPECT_FALSE(_offers->ProcessLogic("MinigameButton"));
    Pass(600);
    EXPECT_TRUE(_offers->ProcessLogic("MinigameButton"));
}

TEST_F(SpecialOffersControllerTest, ATimeoutOfZeroNeverShowsAgainAndAStoredExpiredOfferEndsAtConstruction)
{
    Configure({{"so_once", OfferJson("spins_pack", "u-0", 1, "MiniGameEnd  MainScene", "Spins + 1 > 0", 0, 60)}});
    Offers& offers = Build();
    ASSERT_TRUE(offers.ProcessLogic("MiniGameEnd")) << "places split at single spaces";
    _offers->Dispose();
    _offers.reset();

    // No controller is alive during this hour, so the offer's 60 seconds run out with nobody to
    // end it. The next construction has to notice that from the stored end time.
    Pass(3600);
    const auto restartedAt = _time->Now();
    Build();
    EXPECT_EQ(ActiveName(), "") << "the stored offer had ended";
    EXPECT_EQ(PlayerPrefs::GetString(std::string(Offers::SpecialOfferTimeoutPrefix) + "u-0"),
              FormatGeneralDateTime(restartedAt))
        << "its cool-down starts at the restart, not at its end time";
    // Thirty days would outlast an ordinary cool-down. Both of the offer's places are asked, so
    // the refusal is not a matter of the place.
    Pass(86400 * 30);
    EXPECT_FALSE(_offers->ProcessLogic("MiniGameEnd"));
    EXPECT_FALSE(_offers->ProcessLogic("MainScene"));
}

TEST_F(SpecialOffersControllerTest, OneTimeOffersComeFirstAndATieGoesToTheLaterOffer)
{
    // At MinigameButton a and b tie at priority 5, and b wins as the later one. At MiniGameEnd d
    // has the higher priority, but "Spins + 1" is an integer, so c wins with 3. The regular offer
    // fits both places and is still passed over.
    Configure({{"oneTime_a", OfferJson("tickets_small", "a", 5, "MinigameButton")},
               {"oneTime_b", OfferJson("tickets_big", "b", 5, "MinigameButton")},
               {"oneTime_c", OfferJson("spins_pack", "c", 3, "MiniGameEnd")},
               {"oneTime_d", OfferJson("tickets_small", "d", 5, "MiniGameEnd", "Spins + 1")},
               {"so_x", OfferJson("spins_pack", "x", 1, "MinigameButton MiniGameEnd")}});
    Offers& offers = Build();
    std::vector<std::string> announced;
    rx::CompositeDisposable lifetime;
    // Subscribed before the first request, since the test counts on hearing both announcements.
    offers.OneTimeOffer()
        .Subscribe([&](const ActiveSpecialOffer& offer) {
            announced.push_back(offer.Offer.Name + "@" + offer.TriggerPlace);
            EXPECT_TRUE(offer.Offer.OneTimeOffer);
        })
        .AddTo(lifetime);
    EXPECT_TRUE(offers.ProcessLogic("MinigameButton"));
    EXPECT_TRUE(offers.ProcessLogic("MiniGameEnd"));
    EXPECT_EQ(announced, (std::vector<std::string>{"tickets_big@MinigameButton", "spins_pack@MiniGameEnd"}))
        << "a condition that is no Boolean is not met";
    EXPECT_EQ(ActiveName(), "") << "one-time offers leave the active offer alone";
}

TEST_F(SpecialOffersControllerTest, TheLobbyAsksOnceTheStoreIsReadyAndBuyingTheOfferEndsIt)
{
    Configure({{"so_big", OfferJson("tickets_big", "u-big", 1, "MainScene")}});
    Build();
    // The test never calls ProcessLogic itself: the change of scene and the store becoming ready
    // have to bring the offer up.
    _scene.SetValue("MainScene");
    ASSERT_TRUE(PumpUntil([&] { return !ActiveName().empty(); })) << "asked when the store became ready";
    const StoreController::Item* other = _store->FindByName("tickets_small");
    ASSERT_TRUE(other);
    _store->StartPurchase(*other, "");
    ASSERT_TRUE(PumpUntil([&] { return _store->ShopRewardToProcess().Value().has_value(); }));
    EXPECT_EQ(ActiveName(), "tickets_big") << "another item bought";

    // The first purchase's reward is collected before the next purchase, so none is left waiting
    // when the offer itself is bought.
    auto collect = _rewards->Collect(_store->ShopRewardToProcess().Value()->Id, true);
    ASSERT_TRUE(PumpUntil([&] { return collect.IsCompleted(); }));
    _store->StartPurchase(*_store->FindByName("tickets_big"), "MainScene");
    ASSERT_TRUE(PumpUntil([&] { return ActiveName().empty(); }));
    // Buying the offer starts its cool-down just as expiry does. Only the presence of the time is
    // checked, not its value.
    EXPECT_FALSE(PlayerPrefs::GetString(std::string(Offers::SpecialOfferTimeoutPrefix) + "u-big").empty());
}

} // namespace
} // namespace Lobby::Logic
