// The special-offer places over a logged-in player of the local test server: the active offer's
// display built from the template the offer names, its price, old price and time left, a
// purchase through the store stand-in removing it, and the popup opened from the offer button or
// at once for a one-time offer.

#include "lobby/screens/SocialScreens.h"
#include "lobby/screens/SpecialOfferViews.h"

#include "lobby/logic/RemoteConfigController.h"
#include "lobby/logic/SpecialOffersController.h"

#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/ui/UiTestDriver.h"
#include "tests/lobby/screens/SocialScreensKit.h"

#include "ui/PartsGestureSwitcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Lobby::Screens {
namespace {

using engine::UiTestDriver;
using wnx::test::Advance;
using wnx::test::Json;
using wnx::test::PumpUntil;

// OpenOffers names each rect after the last part of its path, so these constants both build the
// places and find them again.
constexpr std::string_view kShop = "SceneRoot/Canvas/OfferShop";
constexpr std::string_view kButton = "SceneRoot/Canvas/OfferButton";
constexpr std::string_view kPopup = "SceneRoot/Canvas/OfferPopup";

// Writes one offer as the JSON text of a remote config value. The three visuals name templates by
// path, which is why SetUp registers the prefabs. The default duration of 600 seconds is what the
// expiry test outlasts with 601.
std::string OfferJson(std::string_view key, std::string_view name, bool oneTime, float discount = 0.5f, int duration = 600)
{
    return Json{{"Priority", 1},
                {"Name", name},
                {"Condition", "Tickets < 1000"},
                {"Timeout", 3600},
                {"Duration", duration},
                {"Uid", key},
                {"TriggerPlace", "MainScene"},
                {"DiscountSize", discount},
                {"OneTimeOffer", oneTime},
                {"ShopVisual", SocialScreens::ShopOfferPath},
                {"ButtonVisual", SocialScreens::ButtonOfferPath},
                {"PopupVisual", SocialScreens::PopupOfferPath}}
        .dump();
}

class SpecialOfferViewsTest : public test::SocialScreensTest {
protected:
    void SetUp() override
    {
        SocialScreensTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Set up before any offers controller exists and released last in TearDown, so preferences
        // stay in the scoped folder for the controller's whole life.
        _prefs = std::make_unique<engine::ScopedPrefsFolder>();
        SocialScreens::RegisterPrefabs();
    }
    // Takes things down against the order of dependence: the container with its screens, then the
    // offers controller, which was built on references to the config and the base's controllers,
    // then the config, then the base.
    void TearDown() override
    {
        if (_container) _container->Dispose();
        // The base TearDown disposes a container that is not null, so clearing the pointer keeps
        // it from being disposed a second time.
        _container = nullptr;
        if (_offers) _offers->Dispose();
        _offers.reset();
        _config.Dispose();
        SocialScreensTest::TearDown();
        _prefs.reset();
    }

    void OpenOffers(std::vector<std::pair<std::string, std::string>> entries)
    {
        _config.UpdateParams(std::move(entries));
        Open([&](engine::Transform* canvas) {
            _offers = std::make_unique<Logic::SpecialOffersController>(*_user, _config, *_time, *_store, _scene.AsObservable());
            _container->Bind<Logic::SpecialOffersController>(_offers.get());
            auto place = [&](std::string_view path, const char* displayName, bool popup) {
                const std::string name(path.substr(path.rfind('/') + 1));
                auto* rect = engine::UiFactory::CreateRect(canvas, name, {1080.f, popup ? 1920.f : 300.f});
                SpecialOfferViewController* controller =
                    popup ? rect->GetGameObject()->AddComponent<SpecialOfferPopupViewController>()
                          : rect->GetGameObject()->AddComponent<SpecialOfferViewController>();
                controller->data.displayName = displayName;
                controller->data.displayRoot = rect;
                controller->data.triggerPlace = "Fallback";
                return controller;
            };
            shop = place(kShop, "ShopVisual", false);
            auto* bannerTemplate = engine::UiFactory::CreateRect(shop->GetTransform(), "Banner");
            bannerTemplate->GetGameObject()->SetActive(false);
            shop->data.banner = bannerTemplate->GetGameObject();
            button = place(kButton, "ButtonVisual", false);
            popup = static_cast<SpecialOfferPopupViewController*>(place(kPopup, "PopupVisual", true));
            gestures = canvas->GetGameObject()->AddComponent<PartsGestureSwitcher>();
        });
    }
    bool StoreReady() { return PumpUntil([&] { return _store->StoreReady().Value() && _store->FindByName("tickets_big"); }); }
    void EnterLobby() { _scene.SetValue("MainScene"); }
    std::vector<std::string> OfferEvents() const
    {
        std::vector<std::string> out;
        for (const auto& [name, parameters] : _events)
            if (name.rfind("special_offer_", 0) == 0)
                out.push_back(name + "@" + parameters.at("triggered_screen") + ":" + parameters.at("offer_name"));
        return out;
    }
    void Pass(double seconds)
    {
        Advance(0);
        _clockMicros += static_cast<std::int64_t>(seconds * 1e6);
        Advance(seconds);
        Advance(0);
    }

    std::unique_ptr<engine::ScopedPrefsFolder> _prefs;
    Logic::RemoteConfigController _config;
    rx::ReactiveProperty<std::string> _scene{"SplashScene"};
    std::unique_ptr<Logic::SpecialOffersController> _offers;
    SpecialOfferViewController* shop = nullptr;
    SpecialOfferViewController* button = nullptr;
    SpecialOfferPopupViewController* popup = nullptr;
    PartsGestureSwitcher* gestures = nullptr;
};

TEST_F(SpecialOfferViewsTest, TheActiveOfferShowsPriceOldPriceGoodsAndTimeLeftAndItsPurchaseRemovesIt)
{
    OpenOffers({{"so_big", OfferJson("u-big", "tickets_big", false)}});
    ASSERT_NE(shop->BannerCopy(), nullptr);
    EXPECT_TRUE(shop->BannerCopy()->ActiveSelf()) << "no offer yet: the banner";
    ASSERT_TRUE(StoreReady());
    EnterLobby();
    ASSERT_TRUE(PumpUntil([&] { return shop->ActiveDisplay() != nullptr; })) << "the offer became active";
    EXPECT_FALSE(shop->BannerCopy()->ActiveSelf());
    const std::string card = std::string(kShop) + "/ShopOffer/Card/";
    EXPECT_EQ(UiTestDriver::LabelText(card + "Price"), "$4.99");
    EXPECT_EQ(UiTestDriver::LabelText(card + "OldPrice"), "$9.99") << "4.99 / 0.5, cut to 9, with 99 cents";
    EXPECT_EQ(UiTestDriver::LabelText(card + "Tickets"), "30");
    EXPECT_EQ(shop->ActiveDisplay()->TriggerPlace(), "Fallback") << "an offer without a place of its own takes the controller's";

    // The time left, from the first refresh half a second after showing, on the server clock.
    EXPECT_EQ(UiTestDriver::LabelText(card + "Timer"), "");
    Pass(0.5);
    // The exact text depends on the moment the offer became active, so the test checks that it is
    // filled and later changes, not what it says.
    const std::string first = UiTestDriver::LabelText(card + "Timer");
    EXPECT_FALSE(first.empty());
    Pass(60.0);
    EXPECT_NE(UiTestDriver::LabelText(card + "Timer"), first);

    UiTestDriver ui;
    ASSERT_TRUE(ui.Click(card + "Buy")) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return shop->ActiveDisplay() == nullptr; })) << "bought: the display goes";
    EXPECT_TRUE(shop->BannerCopy()->ActiveSelf()) << "and the banner is back";
    // One purchase clears the offer from the other places too, not just from the one where it was
    // bought.
    EXPECT_EQ(button->ActiveDisplay(), nullptr);
    EXPECT_FALSE(UiTestDriver::Find(card + "Price"));
}

TEST_F(SpecialOfferViewsTest, ARegularOfferWaitsHiddenUntilTheOfferButtonOpensItsPopup)
{
    OpenOffers({{"so_big", OfferJson("u-big", "tickets_big", false)}});
    ASSERT_TRUE(StoreReady());
    EnterLobby();
    // Both places are awaited, because the popup is checked first and the button is needed for the
    // click that follows.
    ASSERT_TRUE(PumpUntil([&] { return popup->ActiveDisplay() && button->ActiveDisplay(); }));
    EXPECT_FALSE(popup->ActiveDisplay()->IsOpened()) << "prepared hidden";
    EXPECT_EQ(OfferEvents(), (std::vector<std::string>{"special_offer_closed@Fallback:tickets_big"}))
        << "the immediate hide reports a closing";

    UiTestDriver ui;
    ASSERT_TRUE(ui.Click(std::string(kButton) + "/ButtonOffer/Button/Open")) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return popup->ActiveDisplay()->IsOpened(); }));
    EXPECT_EQ(OfferEvents().back(), "special_offer_appear@Fallback:tickets_big");
    EXPECT_EQ(UiTestDriver::LabelText(std::string(kPopup) + "/PopupOffer/Popup/Content/OldPrice"), "$9.99");
    ASSERT_TRUE(ui.Click(std::string(kPopup) + "/PopupOffer/Popup/Content/Close")) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return !popup->ActiveDisplay()->IsOpened(); }));
    EXPECT_EQ(OfferEvents().back(), "special_offer_closed@Fallback:tickets_big");
    EXPECT_EQ(popup->ActiveDisplay()->TriggerPlace(), "Fallback") << "a hidden display keeps its place";

    // Open again, the offer ends: the popup goes with it and reports its closing.
    ASSERT_TRUE(ui.Click(std::string(kButton) + "/ButtonOffer/Button/Open")) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return popup->ActiveDisplay()->IsOpened(); }));
    // Drops the events of the earlier openings and closings, so the exact list below holds just
    // what the offer's end reports.
    _events.clear();
    // One second more than the offer's duration of 600, and part of that had already run, so the
    // offer is surely over.
    Pass(601.0);
    ASSERT_TRUE(PumpUntil([&] { return popup->ActiveDisplay() == nullptr && shop->ActiveDisplay() == nullptr; }));
    EXPECT_EQ(OfferEvents(), (std::vector<std::string>{"special_offer_closed@Fallback:tickets_big"}));
    EXPECT_FALSE(shop->BannerCopy()->ActiveSelf()) << "an ended offer leaves the banner hidden";
}

TEST_F(SpecialOfferViewsTest, AOneTimeOfferInTheLobbyOpensThePopupAtOnce)
{
    OpenOffers({{"oneTime_small", OfferJson("u-small", "tickets_small", true)}});
    ASSERT_TRUE(StoreReady());
    // Asks the controller directly instead of calling EnterLobby, so the scene value is still
    // SplashScene and the place in the events below is the one passed here.
    ASSERT_TRUE(_offers->ProcessLogic("MainScene"));
    ASSERT_TRUE(PumpUntil([&] { return popup->ActiveDisplay() && popup->ActiveDisplay()->IsOpened(); }));
    // The closing comes first because the popup is prepared hidden before it opens, as with a
    // regular offer.
    EXPECT_EQ(OfferEvents(), (std::vector<std::string>{"special_offer_closed@MainScene:tickets_small",
                                                       "special_offer_appear@MainScene:tickets_small"}));
    EXPECT_EQ(UiTestDriver::LabelText(std::string(kPopup) + "/PopupOffer/Popup/Content/Price"), "$0.99");
    EXPECT_EQ(shop->ActiveDisplay(), nullptr) << "a one-time offer is announced, never active";
}

TEST_F(SpecialOfferViewsTest, ThePopupOpenedTwiceHoldsOneSwipeLockAndItsClosingReleasesIt)
{
    OpenOffers({{"so_big", OfferJson("u-big", "tickets_big", false)}});
    ASSERT_TRUE(StoreReady());
    EnterLobby();
    ASSERT_TRUE(PumpUntil([&] { return popup->ActiveDisplay() && button->ActiveDisplay(); }));
    EXPECT_EQ(gestures->LockerCount(), 0) << "prepared hidden, it locks nothing";

    UiTestDriver ui;
    const std::string open = std::string(kButton) + "/ButtonOffer/Button/Open";
    ASSERT_TRUE(ui.Click(open)) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return popup->ActiveDisplay()->IsOpened(); }));
    popup->OpenSpecialOfferPopup(std::nullopt, "");
    EXPECT_EQ(gestures->LockerCount(), 1);
    ASSERT_TRUE(ui.Click(std::string(kPopup) + "/PopupOffer/Popup/Content/Close")) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return !popup->ActiveDisplay()->IsOpened(); }));
    EXPECT_EQ(gestures->LockerCount(), 0) << "closed, the lobby swipes again";
}

// In a minigame scene a one-time offer raised during the run waits hidden over the run, is
// shown as soon as the run has its results, and from then on every offer opens at once.
TEST_F(SpecialOfferViewsTest, InAMinigameAOneTimeOfferWaitsForTheRunsEndAndIsNotLost)
{
    OpenOffers({{"oneTime_small", OfferJson("u-small", "tickets_small", true)}});
    popup->popupData.miniGame = true;
    ASSERT_TRUE(StoreReady());
    ASSERT_TRUE(_offers->ProcessLogic("MainScene"));
    ASSERT_TRUE(PumpUntil([&] { return popup->ActiveDisplay() != nullptr; }));
    Pass(1.0);
    EXPECT_FALSE(popup->ActiveDisplay()->IsOpened()) << "not over a run in play";

    popup->OnMiniGameEnd();
    ASSERT_TRUE(PumpUntil([&] { return popup->ActiveDisplay()->IsOpened(); })) << "shown at the run's end";
    EXPECT_EQ(OfferEvents().back(), "special_offer_appear@MainScene:tickets_small");
    popup->OnMiniGameEnd();
    const std::vector<std::string> events = OfferEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "special_offer_appear@MainScene:tickets_small"), 1)
        << "told twice, shown once";
    EXPECT_TRUE(popup->IsOpenPending());
}

// The expected values follow price / (1 - discount), cut to whole units and given 99 cents. At
// 0.75, 4.99 / 0.25 is 19.96 and becomes 19,99, with the comma and the currency sign kept; at 0.1,
// 0.99 / 0.9 is 1.1 and becomes 1.99. The bounds 0 and 1 are themselves excluded, a text without
// cents such as $5 gives no old price, and a text with two prices has both replaced.
TEST(SpecialOfferPrices, TheOldPriceUsesTheDiscountOnlyBetweenZeroAndOne)
{
    struct Case {
        std::string_view price;
        float discount;
        std::optional<std::string> old;
    };
    for (const Case& c : {Case{"$4.99", 0.5f, "$9.99"}, Case{"4,99 €", 0.75f, "19,99 €"}, Case{"$0.99", 0.1f, "$1.99"},
                          Case{"$4.99", 0.f, std::nullopt}, Case{"$4.99", 1.f, std::nullopt},
                          Case{"$4.99", 1.5f, std::nullopt}, Case{"$4.99", -0.5f, std::nullopt},
                          Case{"Free", 0.5f, std::nullopt}, Case{"$5", 0.5f, std::nullopt},
                          Case{"4.99 or 4.99", 0.5f, "9.99 or 9.99"}})
        EXPECT_EQ(OldPriceOf(c.price, c.discount), c.old) << c.price << " at " << c.discount;
}

} // namespace
} // namespace Lobby::Screens
