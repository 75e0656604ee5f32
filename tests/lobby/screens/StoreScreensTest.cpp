// The Shop part's cards and the purchase overlay over a logged-in player of the local test
// server: the store controller joins the server's catalogue with the store stand-in's products,
// a press on a card buys through the stand-in, the server credits it and its goods fly into the
// counters.

#include "tests/lobby/logic/StoreTestSupport.h"
#include "tests/lobby/screens/StoreScreensKit.h"

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTestDriver.h"
#include "services/LocalizationManager.h"
#include "services/TextProvider.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RunUntil.h"
#include "ui/PartsGestureSwitcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Lobby::Screens {
namespace {

namespace Model = Lobby::Model::Generated;
using engine::UiTestDriver;
using engine::platform::StoreStandIn;
using wnx::test::PumpUntil;

// The spins pack is left out on purpose of the comparison below: its card shows the key itself as
// >shop_item_spins_pack<, which is how an absent term appears.
constexpr std::string_view kTerms = R"(Key,Type,Desc,English
shop_item_tickets_small,Text,,A handful of tickets
shop_item_tickets_big,Text,,A bag of tickets
)";
// The button that sends a piece waiting at the centre on to its counter; the tests press it once
// per piece.
constexpr std::string_view kFade = "SceneRoot/Canvas/StoreScreens/Proceedings/Content/Fade";

class StoreScreensTest : public Logic::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        engine::UiFactory::CreateEventSystem();
        // Set before Open starts the store controller, which joins these products with the
        // server's items. ads_pack has a product here in every test, but the server sells it just
        // where a test adds the item to the catalogue.
        StoreStandIn::SetCatalogue({{"tickets_small", "5 Tickets", 0.99, "$0.99", "USD", true},
                                    {"tickets_big", "30 Tickets", 4.99, "$4.99", "USD", true},
                                    {"spins_pack", "5 Spins", 1.99, "$1.99", "USD", true},
                                    {"continue_ticket", "Continue", 0.49, "$0.49", "USD", true},
                                    {"ads_pack", "Ads", 0.0, "$0.00", "USD", true}});
    }
    void TearDown() override
    {
        // Disposed ahead of the base, whose controllers it holds by raw pointer; null if Open was
        // not reached.
        if (_container) _container->Dispose();
        StoreTest::TearDown();
    }

    // The scene: the controllers of a server context in its container, then the screens.
    void Open(std::function<void(std::vector<Model::ShopItem>&)> edit = {})
    {
        if (Localization::LocalizationManager::Sources().empty()) Localization::LocalizationManager::UpdateSources();
        ASSERT_EQ(Localization::LocalizationManager::Sources().front()->ImportCsv("", kTerms, Localization::ImportMode::Merge, ','),
                  "");
        Localization::LocalizationManager::LocalizeAll();
        Start(std::move(edit));
        auto* root = engine::GameObject::Create("SceneRoot");
        _container = root->AddComponent<MinigameCommons::DependancyContainer>();
        _container->Bind<Logic::StoreController>(_store.get());
        _container->Bind<Logic::RewardController>(_rewards.get());
        _container->Bind<Logic::UserController>(_user.get());
        _container->Bind<Analytics::AnalyticsAggregator>(_analytics.get());
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        canvas->GetTransform()->SetParent(root->GetTransform(), false);
        _screens.Build(canvas->GetTransform());
        _gestures = canvas->GetGameObject()->AddComponent<PartsGestureSwitcher>();
        _container->Load();
        _container->Appropriate(root);
        _container->DependancyStart();
    }

    // The cards in screen order, as "box/title price".
    std::vector<std::string> Cards() const
    {
        std::vector<std::string> out;
        for (StoreCategoryView* box : {_screens.store->data.packCat.Get(), _screens.store->data.ticketsCat.Get(),
                                       _screens.store->data.spinsCat.Get(), _screens.store->data.boosterCat.Get()}) {
            engine::Transform* content = box->data.itemContentGroup.Get();
            for (int i = 0; i < content->ChildCount(); ++i)
                if (auto* card = content->GetChild(i)->GetGameObject()->GetComponent<StoreItemView>())
                    out.push_back(box->GetGameObject()->Name() + "/" + card->data.title->GetText() + " " +
                                  card->data.price->GetText());
        }
        return out;
    }
    bool Ready() { return PumpUntil([&] { return _store->StoreReady().Value() && !_store->Items().IsEmpty(); }); }
    static std::string Count(IntMovingPointsReceptacle* counter) { return counter->data._countLabel->GetText(); }

    MinigameCommons::DependancyContainer* _container = nullptr;
    test::StoreScreens _screens;
    PartsGestureSwitcher* _gestures = nullptr;
};

TEST_F(StoreScreensTest, CardsFollowTheItemsWithoutAdsOrTheContinueTicketSortedInTheirBoxes)
{
    Open([](std::vector<Model::ShopItem>& catalogue) {
        Model::ShopItem ads;
        ads.Id = 9;
        ads.Name = "ads_pack";
        ads.AndroidId = "ads_pack";
        ads.Type = "ads";
        ads.Enabled = true;
        ads.Rewards = Model::JsonValue(Model::JsonTree::array({{{"ticket", 2}}}));
        catalogue.push_back(ads);
    });
    EXPECT_TRUE(UiTestDriver::IsShown("SceneRoot/Canvas/StoreScreens/Shop/Status"));
    EXPECT_EQ(UiTestDriver::LabelText("SceneRoot/Canvas/StoreScreens/Shop/Status"), "Loading...");
    EXPECT_TRUE(Cards().empty());
    ASSERT_TRUE(Ready());
    ASSERT_TRUE(_store->FindByName("ContinueTicket") && _store->FindByName("ads_pack")) << "both are for sale";

    // Sorting 2 before 1 within the tickets; the packs and boosters boxes stay hidden.
    EXPECT_EQ(Cards(), (std::vector<std::string>{"TicketsBox/A bag of tickets $4.99", "TicketsBox/A handful of tickets $0.99",
                                                 "SpinsBox/>shop_item_spins_pack< $1.99"}));
    EXPECT_FALSE(UiTestDriver::IsShown("SceneRoot/Canvas/StoreScreens/Shop/Status"));
    EXPECT_FALSE(_screens.store->data.packCat->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(_screens.store->data.boosterCat->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(_screens.store->data.ticketsCat->GetGameObject()->ActiveSelf());
    const auto bigCard = std::find_if(_screens.store->Cards().begin(), _screens.store->Cards().end(),
                                      [](const auto& card) { return card->Item()->ShopItem.Name == "tickets_big"; });
    ASSERT_NE(bigCard, _screens.store->Cards().end());
    const StoreItemView* big = bigCard->Get();
    EXPECT_EQ(big->data.oldPrice->GetText(), "$6.24");
    ASSERT_EQ(big->IndividualItemDisplays().size(), 1u);
    EXPECT_EQ(big->IndividualItemDisplays()[0]->data.count->GetText(), "30");

    // Rebuilt on every addition, the screen holds one card per item, never a leftover.
    EXPECT_EQ(_screens.store->Cards().size(), 3u);
    EXPECT_EQ(_screens.store->data.ticketsCat->data.itemContentGroup->ChildCount(), 3) << "the header and two cards";
}

TEST_F(StoreScreensTest, ABoughtCardFliesItsGoodsAndASecondRewardWaitsForTheFirstsLastPiece)
{
    Open();
    ASSERT_TRUE(Ready());
    const int spinsBefore = _user->User.Balance.Spin().Value();
    const int ticketsBefore = _user->User.Balance.Ticket().Value();
    UiTestDriver ui;
    ASSERT_TRUE(ui.Click("SceneRoot/Canvas/StoreScreens/Shop/SpinsBox/Content/SpinCard/Buy")) << ui.LastFailure();
    EXPECT_TRUE(_screens.proceedings->data.loading->ActiveSelf()) << "busy while the purchase runs";

    // The stand-in sells, the server credits the purchase and grants the spins as a shop reward.
    ASSERT_TRUE(PumpUntil([&] { return _screens.proceedings->IsPieceWaiting(); }));
    ASSERT_TRUE(PumpUntil([&] { return !_store->ProcessingPurchase().Value(); })) << "the server's answer";
    EXPECT_FALSE(_screens.proceedings->data.loading->ActiveSelf());
    EXPECT_TRUE(StoreStandIn::UnconfirmedTransactions().empty()) << "confirmed once credited";
    EXPECT_EQ(_user->User.Balance.Spin().Value(), spinsBefore + 5);
    EXPECT_EQ(Count(_screens.spins), std::to_string(spinsBefore)) << "the five are still in flight";
    EXPECT_EQ(_screens.proceedings->data.rewardName->GetText(), ">milestone_reward_spin<");
    EXPECT_FALSE(_store->IsDoneClaimingItems().Value());

    // Another shop reward arrives while the spins wait at the centre: it waits its turn.
    GrantShopReward(1);
    ASSERT_TRUE(PumpUntil([&] { return ShopRewardId() != 0; })) << "the second reward arrived";
    const int second = ShopRewardId();
    EXPECT_TRUE(std::any_of(_rewards->Rewards().begin(), _rewards->Rewards().end(),
                            [&](const Model::Reward& r) { return r.Id == second; }))
        << "not collected before its turn";
    EXPECT_EQ(_user->User.Balance.Ticket().Value(), ticketsBefore) << "not yet presented";

    ASSERT_TRUE(ui.Click(kFade)) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return _screens.proceedings->IsPieceWaiting(); }));
    EXPECT_EQ(Count(_screens.spins), std::to_string(spinsBefore + 5)) << "landed";
    EXPECT_EQ(_screens.proceedings->data.rewardName->GetText(), ">milestone_reward_ticket<");
    EXPECT_EQ(_user->User.Balance.Ticket().Value(), ticketsBefore + 1);
    EXPECT_FALSE(_store->IsDoneClaimingItems().Value()) << "the second reward is still being claimed";

    ASSERT_TRUE(ui.Click(kFade)) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return _store->IsDoneClaimingItems().Value(); }));
    EXPECT_EQ(Count(_screens.tickets), std::to_string(ticketsBefore + 1));
    EXPECT_FALSE(_screens.proceedings->IsPresenting());
    // Both were collected on the server, and it counted one purchase.
    EXPECT_TRUE(PumpUntil([&] { return Received("collectReward").size() == 2u; }));
    EXPECT_EQ(PlayerState()["purchasesCount"], 1);
}

TEST_F(StoreScreensTest, APieceWithoutACounterJoinsTheClosingBoostersPiece)
{
    Open();
    ASSERT_TRUE(Ready());
    Server().Control("POST", "reward", {{"playerId", _playerId}, {"source", "shop_item"}, {"type", "shop"},
                                        {"sourceData", {{"id", 3}}},
                                        {"balance", {{"spin", 2}, {"trayGameInvulnerability0", 3}, {"trayGamePowerWave1", 4}}}});
    ASSERT_TRUE(PumpUntil([&] { return _screens.proceedings->IsPieceWaiting(); }));
    EXPECT_EQ(_screens.proceedings->data.rewardName->GetText(), ">milestone_reward_spin<");
    UiTestDriver ui;
    ASSERT_TRUE(ui.Click(kFade)) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return _screens.proceedings->IsPieceWaiting(); }));
    EXPECT_EQ(_screens.proceedings->data.rewardName->GetText(), ">milestone_reward_boosters<");
    EXPECT_EQ(_screens.boosters->GetSumOfDeltas(), 7);
    ASSERT_TRUE(ui.Click(kFade)) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return _store->IsDoneClaimingItems().Value(); }));
}

TEST_F(StoreScreensTest, AStoreThatCannotStartSaysSoInsteadOfLoadingForEver)
{
    StoreStandIn::FailInitialization(engine::platform::InitializationFailureReason::PurchasingUnavailable);
    Open();
    const std::string status = "SceneRoot/Canvas/StoreScreens/Shop/Status";
    EXPECT_EQ(UiTestDriver::LabelText(status), "Loading...") << "while the store starts";
    ASSERT_TRUE(PumpUntil([&] { return _store->GetIapManager().StoreFailed().Value().has_value(); }));
    EXPECT_TRUE(UiTestDriver::IsShown(status));
    EXPECT_EQ(UiTestDriver::LabelText(status), TextProvider::Translate(StoreView::UnavailableTerm));
    EXPECT_TRUE(Cards().empty());
}

TEST_F(StoreScreensTest, ABoxLaysItsCardsSideBySideAndTheShownBoxesStackUnderEachOther)
{
    Open();
    ASSERT_TRUE(Ready());
    ASSERT_TRUE(PumpUntil([&] { return _screens.store->Cards().size() == 3u; }));
    engine::Transform* tickets = _screens.store->data.ticketsCat->data.itemContentGroup.Get();
    ASSERT_EQ(tickets->ChildCount(), 3) << "the header and two cards";
    engine::Engine::RunFrames(1);
    auto rectOf = [](engine::Transform* t) {
        glm::vec3 corners[4];
        static_cast<engine::RectTransform*>(t)->GetWorldCorners(corners);
        return engine::Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
    };
    const engine::Rect first = rectOf(tickets->GetChild(1)), second = rectOf(tickets->GetChild(2));
    EXPECT_LE(first.XMax(), second.XMin()) << "two cards of one box apart, in sorted order";
    EXPECT_NEAR(first.y, second.y, 0.01f);
    const engine::Rect ticketsBox = rectOf(_screens.store->data.ticketsCat->GetTransform());
    const engine::Rect spinsBox = rectOf(_screens.store->data.spinsCat->GetTransform());
    EXPECT_LE(spinsBox.YMax(), ticketsBox.YMin()) << "the spins under the tickets, the hidden packs leaving no gap above";
    const engine::Rect shop = rectOf(_screens.store->GetTransform());
    EXPECT_NEAR(ticketsBox.YMax(), shop.YMax(), 0.01f);
}

TEST_F(StoreScreensTest, RewardsShownBackToBackHoldOneSwipeLockThatTheHiddenOverlayReleases)
{
    Open();
    ASSERT_TRUE(Ready());
    GrantShopReward(1);
    ASSERT_TRUE(PumpUntil([&] { return _screens.proceedings->IsPieceWaiting(); })) << "the first reward";
    GrantShopReward(2);
    ASSERT_TRUE(PumpUntil([&] { return ShopRewardId() != 0 && _screens.proceedings->IsPresenting(); }));
    EXPECT_EQ(_gestures->LockerCount(), 1);

    UiTestDriver ui;
    ASSERT_TRUE(ui.Click(kFade)) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return _screens.proceedings->IsPieceWaiting(); })) << "the second reward";
    EXPECT_EQ(_gestures->LockerCount(), 1) << "still one showing";
    ASSERT_TRUE(ui.Click(kFade)) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return _store->IsDoneClaimingItems().Value(); }));
    EXPECT_TRUE(PumpUntil([&] { return _gestures->LockerCount() == 0; })) << "the overlay hid: the lobby swipes again";
}

using StorePricesTest = wnx::test::EngineTest;

TEST_F(StorePricesTest, OldPriceAndIconTiers)
{
    struct PriceCase {
        std::string_view text;
        std::optional<std::string> oldPrice;
    };
    for (const PriceCase& c : {PriceCase{"$4.99", "$6.24"}, PriceCase{" $1,000.00 ", "$1,250.00"},
                               PriceCase{"$80.00", "$100.00"}, PriceCase{"$80,000.00", "$100,000.00"},
                               PriceCase{"$800,000.00", "$1,000,000.00"}, PriceCase{"$8.00", "$10.00"},
                               PriceCase{"0.01", "$0.01"}, PriceCase{"$0.02", "$0.03"}, PriceCase{"free", std::nullopt},
                               PriceCase{"", std::nullopt}, PriceCase{"$4.999", std::nullopt}})
        EXPECT_EQ(RaisedByAQuarter(c.text), c.oldPrice) << c.text;

    std::vector<std::unique_ptr<engine::Sprite>> owned;
    std::vector<engine::Sprite*> sprites;
    for (const char* name : {"A", "B", "C"}) {
        owned.push_back(engine::Sprite::Create(engine::Texture2D::WhiteTexture(), name));
        sprites.push_back(owned.back().get());
    }
    const std::vector<engine::Ref<engine::Sprite>> three{sprites[0], sprites[1], sprites[2]};
    const std::vector<engine::Ref<engine::Sprite>> two{sprites[0], sprites[1]};
    struct TierCase {
        const std::vector<engine::Ref<engine::Sprite>>* icons;
        std::vector<int> tiers;
        int count;
        int expected;
    };
    for (const TierCase& t : {TierCase{&three, {10, 50}, 1, 0}, TierCase{&three, {10, 50}, 10, 1},
                              TierCase{&three, {10, 50}, 49, 1}, TierCase{&three, {10, 50}, 50, 2},
                              TierCase{&two, {10, 50}, 60, 1}, TierCase{&three, {}, 60, 0}, TierCase{&three, {0, 5}, 3, 0}})
        EXPECT_EQ(StoreItemIndividualDisplayView::GetSchemaSprite(*t.icons, t.tiers, t.count).Get(),
                  sprites[static_cast<std::size_t>(t.expected)])
            << t.count;
}

} // namespace
} // namespace Lobby::Screens
