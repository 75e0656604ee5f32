#include "tests/lobby/logic/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace Lobby::Logic {
namespace {

namespace Model = Lobby::Model::Generated;
using engine::platform::CallRecorder;
using engine::platform::PurchaseFailureReason;
using engine::platform::StoreStandIn;
using wnx::test::Json;
using wnx::test::PumpFor;
using wnx::test::PumpUntil;
using Error = Server::HttpTransport::Error;

using StoreControllerTest = test::StoreTest;

TEST_F(StoreControllerTest, OffersTheEnabledItemsTheStoreSellsYetAsksItForEveryProduct)
{
    StoreController& store = Start();
    // Readiness comes later, once the store has answered, so callers cannot use the items straight
    // after the start.
    EXPECT_FALSE(store.StoreReady().Value());
    ASSERT_TRUE(PumpUntil([&] { return store.StoreReady().Value() && !store.Items().IsEmpty(); }));
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"tickets_small $0.99", "tickets_big $4.99", "spins_pack $1.99"}));
    const auto calls = CallRecorder::ReadAll("store");
    ASSERT_FALSE(calls.empty());
    // The request names disabled and unknown products as well. Filtering happens afterwards, on
    // the catalogue's own flag and on what the store returned.
    EXPECT_EQ(calls.front()["products"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"tickets_small", "tickets_big", "spins_pack", "continue_ticket", "boosters_bundle"}));
    // Both lookups have to lead to the same entry, whichever key is used.
    EXPECT_EQ(store.FindByItemId(2), store.FindByName("tickets_big"));
    EXPECT_FALSE(store.FindByName("ContinueTicket")) << "the store does not know its product";
    EXPECT_FALSE(store.FindByName("boosters_bundle")) << "disabled";
}

TEST_F(StoreControllerTest, APurchaseIsForwardedConfirmedAndCreditedOnce)
{
    StoreController& store = Start();
    std::vector<std::string> purchased;
    rx::CompositeDisposable lifetime;
    // Subscribed before the purchase, so that a second announcement of the same item would show up
    // in the list.
    store.PurchasedItems()
        .Subscribe([&](const Model::ShopItem& item) { purchased.push_back(item.Name.value_or("")); })
        .AddTo(lifetime);
    const StoreController::Item* item = ReadyItem("tickets_small");
    ASSERT_TRUE(item);
    // Taken before the purchase because the client's counter is compared by its growth, whereas
    // the server's count is checked as an absolute 1.
    const int purchasesBefore = _user->User.PurchasesCount().Value();
    store.StartPurchase(*item, "");
    // Both flags change within StartPurchase itself, before any answer is pumped, so the interface
    // can block further input at once.
    EXPECT_TRUE(store.ProcessingPurchase().Value());
    EXPECT_FALSE(store.IsDoneClaimingItems().Value());

    // Waits for both ends of the flow: the reward has reached the client and the store no longer
    // holds an open transaction. Either one alone could be seen too early for the checks below.
    ASSERT_TRUE(PumpUntil([&] { return ShopRewardId() != 0 && StoreStandIn::UnconfirmedTransactions().empty(); }));
    EXPECT_FALSE(store.ProcessingPurchase().Value());
    EXPECT_EQ(purchased, std::vector<std::string>{"tickets_small"});
    EXPECT_EQ(_user->User.PurchasesCount().Value(), purchasesBefore + 1);
    EXPECT_EQ(PlayerState()["purchasesCount"], 1);
    EXPECT_EQ(ShopRewardsOnServer(), 1);

    // The server read the store's receipt as one nested object whose payload is the shop item.
    const Server::test::ReceivedRequest request = ReceivedOnce("buyShopItem");
    EXPECT_EQ(Server::test::ArgumentText(request.Root(), "platform"), "ANDROID");
    // The receipt travels as text inside the request, so it is parsed a second time here. The
    // transaction id on the outside must equal the order id in the purchase.
    const Json receipt = Json::parse(Server::test::ArgumentText(request.Root(), "receipt"));
    const Json& purchase = receipt["Payload"]["json"];
    EXPECT_EQ(purchase["orderId"], receipt["TransactionID"]);
    std::vector<std::string> members;
    for (const auto& member : purchase["developerPayload"].items())
        members.push_back(member.key());
    // The full list of members is compared, so adding, dropping or renaming a field of the shop
    // item changes what the server receives and fails here.
    EXPECT_EQ(members, (std::vector<std::string>{"androidId", "category", "cost", "enabled", "id", "imagePath", "iosId",
                                                 "name", "priority", "rewards", "sorting", "type", "visualStyling"}));
    EXPECT_EQ(EventNames(), std::vector<std::string>{"purchase_reward_received"});
    EXPECT_EQ(LastEvent("purchase_reward_received")->at("type_purchased"), "offer");
    EXPECT_EQ(LastEvent("purchase_reward_received")->at("amount_purchased"), "0.99");
    // The payment event carries the displayed title, not the item name "tickets_small".
    EXPECT_EQ(LastEvent("payment")->at("product"), "5 Tickets");
}

TEST_F(StoreControllerTest, StoppedBeforeTheServersAnswerThePurchaseComesAgainAndIsCreditedOnce)
{
    Start();
    const StoreController::Item* item = ReadyItem("tickets_big");
    ASSERT_TRUE(item);
    // The server credits the purchase, but its answer is still on the way when the game stops.
    Server().Control("POST", "delay", {{"ms", 5000}, {"match", "buyShopItem"}, {"afterExecute", true}});
    _store->StartPurchase(*item, "");
    ASSERT_TRUE(PumpUntil([&] { return ShopRewardsOnServer() == 1; }));
    ASSERT_EQ(StoreStandIn::UnconfirmedTransactions().size(), 1u);
    Restart();
    Server().Control("POST", "reset", {});

    Start();
    ASSERT_TRUE(PumpUntil([&] { return StoreStandIn::UnconfirmedTransactions().empty(); }))
        << "handed over again and confirmed on the server's already-completed answer";
    // The first answer was logged when it finally went out, to a client that was gone.
    const auto replies = Received("buyShopItem");
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies.back().Reply["errors"][0]["details"]["hash"], std::string(StoreController::TransactionCompletedText));
    EXPECT_EQ(ShopRewardsOnServer(), 1);
    EXPECT_EQ(PlayerState()["purchasesCount"], 1);
    EXPECT_EQ(_user->User.PurchasesCount().Value(), 1) << "counted by the start-up's user record, not again by the answer";
    EXPECT_FALSE(_store->ProcessingPurchase().Value());
}

TEST_F(StoreControllerTest, AnotherServerErrorLeavesThePurchaseOpenUntilALaterStartCreditsIt)
{
    Start();
    const StoreController::Item* item = ReadyItem("spins_pack");
    ASSERT_TRUE(item);
    const int purchasesBefore = _user->User.PurchasesCount().Value();
    Server().Control("POST", "fail", {{"mode", "graphqlErrors"}, {"code", 503}, {"match", "buyShopItem"}});
    _store->StartPurchase(*item, "");
    ASSERT_TRUE(PumpUntil([&] { return Received("buyShopItem").size() == 1 && !_store->ProcessingPurchase().Value(); }));
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(StoreStandIn::UnconfirmedTransactions().size(), 1u) << "not confirmed";
    EXPECT_EQ(ShopRewardsOnServer(), 0);
    EXPECT_EQ(_user->User.PurchasesCount().Value(), purchasesBefore) << "a purchase the server did not credit is not counted";

    Restart();
    Start();
    ASSERT_TRUE(PumpUntil([&] { return StoreStandIn::UnconfirmedTransactions().empty(); }));
    EXPECT_EQ(ShopRewardsOnServer(), 1);
    EXPECT_EQ(PlayerState()["purchasesCount"], 1);
    EXPECT_EQ(_user->User.PurchasesCount().Value(), 1);
}

TEST(StoreControllerReplyTest, TheFirstErrorWithAHashDecidesWhetherTheTransactionWasCompleted)
{
    const std::string completed = "This transaction has already been completed (T-1)";
    // Every error carries the same code and the same "already_completed" detail, so these cannot
    // be what decides. Passing nullopt leaves the hash out, while nullptr adds one whose value is
    // JSON null.
    auto error = [](std::optional<Server::HttpTransport::JsonValue> hash) {
        Error e;
        e.Code = 409;
        e.Details.emplace_back("code", "already_completed");
        if (hash)
            e.Details.emplace_back("hash", *hash);
        return e;
    };
    struct Case {
        const char* what;
        // No list at all and an empty list are separate states of a reply, and neither means
        // completed.
        std::optional<std::vector<Error>> errors;
        bool completed;
    } cases[] = {
        {"no errors", std::nullopt, false},
        {"an empty list", std::vector<Error>{}, false},
        {"the only error says so", std::vector<Error>{error(completed)}, true},
        {"an error without a hash first", std::vector<Error>{error(std::nullopt), error(completed)}, true},
        {"a null hash is no hash", std::vector<Error>{error(nullptr), error(completed)}, true},
        {"the first hash says otherwise", std::vector<Error>{error("hash_used"), error(completed)}, false},
        {"a hash that is not a text", std::vector<Error>{error(42)}, false},
    };
    // The search skips errors without a usable hash and stops at the first one that has it. With
    // "hash_used" before the completed text the answer is false, although a later error would
    // match.
    for (const Case& c : cases) {
        Server::HttpTransport::ResultBase reply;
        reply.Errors = c.errors;
        EXPECT_EQ(StoreController::CheckTransactionPresentError(reply), c.completed) << c.what;
    }
}

TEST_F(StoreControllerTest, ShopRewardsAreShownOneAtATimeAndADuplicateIsQueuedOnce)
{
    StoreController& store = Start();
    GrantShopReward(1);
    GrantShopReward(2);
    std::vector<int> shopRewards;
    // The condition runs again on each pump, so the list is cleared first. Otherwise the same
    // rewards would pile up and the size could miss 2.
    ASSERT_TRUE(PumpUntil([&] {
        shopRewards.clear();
        for (const Model::Reward& reward : _rewards->Rewards())
            if (reward.Source == "shop_item")
                shopRewards.push_back(reward.Id);
        return shopRewards.size() == 2;
    }));
    // The order of the rewards list is the order of showing: the first is on display and the
    // second waits behind it.
    const int first = shopRewards[0];
    const int second = shopRewards[1];
    EXPECT_EQ(ShopRewardId(), first);

    // Inbox processing hands both over again: neither is queued a second time.
    auto duplicates = Model::ParseJson<Model::ProcessInboxResponse>(
        Json{{"rewards", Json::array({Json{{"id", first}, {"source", "shop_item"}, {"sourceData", {{"id", 1}}}},
                                      Json{{"id", second}, {"source", "shop_item"}, {"sourceData", {{"id", 2}}}}})}}
            .dump());
    ASSERT_TRUE(duplicates) << duplicates.Error().Message();
    _rewards->AddInboxRewards(*duplicates);

    // Collecting the reward on display is what moves the queue on.
    auto collect = _rewards->Collect(first, true);
    ASSERT_TRUE(PumpUntil([&] { return collect.IsCompleted(); }));
    EXPECT_EQ(ShopRewardId(), second) << "the waiting reward comes next";
    auto collectSecond = _rewards->Collect(second, true);
    ASSERT_TRUE(PumpUntil([&] { return collectSecond.IsCompleted(); }));
    // An id of 0 stands for no reward on display. A duplicate in the queue would surface here as
    // one of the two ids again.
    EXPECT_EQ(ShopRewardId(), 0) << "queued once: nothing waits behind it";
    store.SetIsDoneClaimingItems(true);
    EXPECT_TRUE(store.IsDoneClaimingItems().Value());
}

TEST_F(StoreControllerTest, AnUncollectedShopRewardIsReplayedWithItsAnalyticsAtTheNextStart)
{
    Start();
    GrantShopReward(2);
    ASSERT_TRUE(PumpUntil([&] { return ShopRewardId() != 0; }));
    const int id = ShopRewardId();
    Stop();
    // Drops the first session's events, so the one expected below can only come from the second
    // start.
    _events.clear();
    Start();
    // Checked without pumping: the uncollected reward is already on display when Start returns.
    EXPECT_EQ(ShopRewardId(), id);
    EXPECT_EQ(EventNames(), std::vector<std::string>{"purchase_reward_received"});
}

TEST_F(StoreControllerTest, ASpecialOfferPurchaseNamesItsPlaceAndAnAdsOfferOnlyItsReward)
{
    // Renames item 3 in the catalogue before the store is built. Only the name changes, so the
    // product is still "spins_pack".
    StoreController& store = Start([](std::vector<Model::ShopItem>& catalogue) {
        for (Model::ShopItem& item : catalogue)
            if (item.Id == 3)
                item.Name = "spins_AdsOffer";
    });
    const StoreController::Item* item = ReadyItem("tickets_big");
    ASSERT_TRUE(item);
    // A place in the second argument marks this as a special offer purchase and adds the extra
    // event. The other purchases in these tests pass an empty text and do not get it.
    store.StartPurchase(*item, "MainScene");
    ASSERT_TRUE(PumpUntil([&] { return ShopRewardId() != 0; }));
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"special_offer_purchase", "purchase_reward_received"}));
    EXPECT_EQ(LastEvent("special_offer_purchase")->at("triggered_screen"), "MainScene");
    EXPECT_EQ(LastEvent("special_offer_purchase")->at("offer_name"), "tickets_big");

    _events.clear();
    GrantShopReward(3);
    ASSERT_TRUE(PumpUntil([&] { return !_events.empty(); }));
    EXPECT_EQ(EventNames(), std::vector<std::string>{"ads_offer_reward_received"});
    // The event names the product: the renamed item would otherwise appear as "spins_AdsOffer".
    EXPECT_EQ(LastEvent("ads_offer_reward_received")->at("item_id"), "spins_pack");
}

TEST_F(StoreControllerTest, AFailedPurchaseEndsProcessingAndIsShownUnlessCancelled)
{
    StoreController& store = Start();
    const StoreController::Item* item = ReadyItem("tickets_small");
    ASSERT_TRUE(item);
    StoreStandIn::ScriptPurchase(StoreStandIn::Outcome::Cancelled);
    store.StartPurchase(*item, "");
    ASSERT_TRUE(PumpUntil([&] { return !store.ProcessingPurchase().Value(); }));
    // The text after the check is built only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(_shown.empty()) << _shown.front();

    StoreStandIn::ScriptPurchase(StoreStandIn::Outcome::Failed, PurchaseFailureReason::PaymentDeclined);
    store.StartPurchase(*item, "");
    ASSERT_TRUE(PumpUntil([&] { return !store.ProcessingPurchase().Value(); }));
    // Exactly one message after two attempts, so it belongs to the declined payment. It names the
    // displayed title and the reason.
    ASSERT_EQ(_shown.size(), 1u);
    EXPECT_NE(_shown.front().find("5 Tickets"), std::string::npos) << _shown.front();
    EXPECT_NE(_shown.front().find("PaymentDeclined"), std::string::npos) << _shown.front();
    // Neither attempt leaves an open transaction, so the next start has nothing to hand over, and
    // the server is not asked to credit anything.
    EXPECT_TRUE(StoreStandIn::UnconfirmedTransactions().empty());
    EXPECT_TRUE(Received("buyShopItem").empty());
}

} // namespace
} // namespace Lobby::Logic
