#include "engine/platform/Store.h"

#include "engine/core/Log.h"
#include "engine/platform/CallRecorder.h"
#include "engine/core/Resources.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace engine::platform {
namespace {

// Writes down what the store tells it, one line a callback; answers purchases as told.
class Listener final : public IStoreListener {
public:
    void OnInitializeFailed(InitializationFailureReason reason) override
    {
        Heard.push_back("initialize failed " + std::string(ToName(reason)));
    }
    PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& event) override
    {
        Heard.push_back("purchase " + event.PurchasedProduct.Definition.Id);
        // Keeps a copy of the whole product, because the tests compare transaction ids and
        // receipts that the line in Heard leaves out.
        Purchases.push_back(event.PurchasedProduct);
        return Answer;
    }
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override
    {
        Heard.push_back("failed " + product.Definition.Id + " " + std::string(ToName(reason)));
    }
    void OnInitialized(std::shared_ptr<IStoreController> controller,
                       std::shared_ptr<IExtensionProvider> extensions) override
    {
        Heard.push_back("initialized");
        Controller = std::move(controller);
        Extensions = std::move(extensions);
    }

    std::vector<std::string> Heard;
    std::vector<Product> Purchases;
    // Pending leaves a purchase unconfirmed, so by default the tests see it handed over again.
    // Complete confirms it as soon as the callback returns.
    PurchaseProcessingResult Answer = PurchaseProcessingResult::Pending;
    std::shared_ptr<IStoreController> Controller;
    std::shared_ptr<IExtensionProvider> Extensions;
};

class StoreTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The last flag says whether a product can be bought: "retired" is known to the store but
        // not on sale.
        StoreStandIn::SetCatalogue({{"tickets_small", "Tickets", 4.99, "$4.99", "USD", true},
                                    {"spins_big", "Spins", 9.99, "$9.99", "USD", true},
                                    {"retired", "Old", 1.0, "$1.00", "USD", false}});
    }

    // Initialises `listener` with the products and lets the store answer.
    void Start(Listener& listener, std::vector<std::string> ids = {"tickets_small", "spins_big", "retired"})
    {
        std::vector<ProductDefinition> products;
        for (auto& id : ids)
            products.push_back({id, ProductType::Consumable});
        Store::Initialize(listener, products);
        // Also means that a listener used before must have its Heard cleared before it is started
        // again.
        EXPECT_TRUE(listener.Heard.empty()) << "the store answers on a later frame";
        Frames(1);
    }
    // Needs a listener that has heard "initialized", since the controller is null until then.
    void Buy(Listener& listener, const std::string& id, const std::string& payload = "{}")
    {
        listener.Controller->InitiatePurchase(id, payload);
        Frames(1);
    }
};

TEST_F(StoreTest, ABoughtPurchaseIsHandedOverAtEveryInitialisationUntilConfirmed)
{
    Listener first;
    Start(first);
    ASSERT_EQ(first.Heard, std::vector<std::string>{"initialized"});
    // A product that is not for sale is still listed, and only its AvailableToPurchase tells it
    // apart.
    EXPECT_EQ(first.Controller->Products().size(), 3u);
    EXPECT_FALSE(first.Controller->ProductWithId("retired")->AvailableToPurchase);
    EXPECT_EQ(first.Controller->ProductWithId("tickets_small")->Metadata.LocalizedPriceString, "$4.99");
    Buy(first, "tickets_small");
    ASSERT_EQ(first.Purchases.size(), 1u);
    const Product bought = first.Purchases[0];
    EXPECT_TRUE(bought.HasReceipt());
    EXPECT_EQ(StoreStandIn::UnconfirmedTransactions(), std::vector<std::string>{bought.TransactionId});

    // Two restarts, because one hand-over must not count as a confirmation: the purchase left open
    // in the first round has to come back in the second, with the same transaction id and receipt.
    // Only the second round confirms it.
    for (int restart = 0; restart < 2; ++restart) {
        StoreStandIn::Stop();
        Listener again;
        Start(again);
        EXPECT_EQ(again.Heard, (std::vector<std::string>{"initialized", "purchase tickets_small"})) << restart;
        ASSERT_EQ(again.Purchases.size(), 1u);
        EXPECT_EQ(again.Purchases[0].TransactionId, bought.TransactionId);
        EXPECT_EQ(again.Purchases[0].Receipt, bought.Receipt);
        if (restart == 1)
            again.Controller->ConfirmPendingPurchase(again.Purchases[0]);
    }
    EXPECT_TRUE(StoreStandIn::UnconfirmedTransactions().empty());
    StoreStandIn::Stop();
    Listener last;
    Start(last);
    // Nothing is handed over, so the confirmation outlasted the restart.
    EXPECT_EQ(last.Heard, std::vector<std::string>{"initialized"});

    // A purchase the listener completes at once is confirmed at once.
    last.Answer = PurchaseProcessingResult::Complete;
    Buy(last, "spins_big");
    EXPECT_TRUE(StoreStandIn::UnconfirmedTransactions().empty());
    EXPECT_NE(last.Purchases.at(0).TransactionId, bought.TransactionId);
}

TEST_F(StoreTest, PurchasesEndAsScripted)
{
    Listener listener;
    Start(listener);
    // Scripted outcomes wait in a queue, and each purchase of an available product takes the next
    // one. The two tickets_small purchases take Failed and Cancelled. The unavailable products
    // fail without using an entry, so the first spins_big gets Deferred. The second finds the
    // queue empty and succeeds.
    StoreStandIn::ScriptPurchase(StoreStandIn::Outcome::Failed, PurchaseFailureReason::PaymentDeclined);
    StoreStandIn::ScriptPurchase(StoreStandIn::Outcome::Cancelled);
    StoreStandIn::ScriptPurchase(StoreStandIn::Outcome::Deferred);
    const struct {
        std::string product;
        std::vector<std::string> heard;
    } cases[] = {
        {"tickets_small", {"failed tickets_small PaymentDeclined"}},
        {"tickets_small", {"failed tickets_small UserCancelled"}},
        {"retired", {"failed retired ProductUnavailable"}},
        {"never_asked_for", {"failed never_asked_for ProductUnavailable"}},
        {"spins_big", {}},
        {"spins_big", {"purchase spins_big"}},
    };
    for (const auto& c : cases) {
        // Leaves just this purchase's answer to compare. A deferred purchase tells the listener
        // nothing yet, so its list is empty.
        listener.Heard.clear();
        Buy(listener, c.product);
        EXPECT_EQ(listener.Heard, c.heard) << c.product;
    }
    ASSERT_EQ(StoreStandIn::DeferredTransactions().size(), 1u);
    // This is the second spins_big, handed over but answered with Pending. The first is still
    // deferred and is not counted here.
    EXPECT_EQ(StoreStandIn::UnconfirmedTransactions().size(), 1u);

    listener.Heard.clear();
    StoreStandIn::ApproveDeferred();
    Frames(1);
    EXPECT_EQ(listener.Heard, std::vector<std::string>{"purchase spins_big"});
    EXPECT_TRUE(StoreStandIn::DeferredTransactions().empty());
    // The approved purchase joins the one already open, as the listener answers Pending to both.
    EXPECT_EQ(StoreStandIn::UnconfirmedTransactions().size(), 2u);

    listener.Heard.clear();
    bool restored = false;
    listener.Extensions->RestoreTransactions([&](bool ok) { restored = ok; });
    Frames(1);
    EXPECT_TRUE(restored);
    // Restoring hands over both open purchases again, although the listener has seen each of them
    // before.
    EXPECT_EQ(listener.Heard, (std::vector<std::string>{"purchase spins_big", "purchase spins_big"}));
}

TEST_F(StoreTest, InitialisationFailsWhileScriptedOrWhenNoProductIsAvailable)
{
    Listener listener;
    StoreStandIn::FailInitialization(InitializationFailureReason::PurchasingUnavailable);
    Start(listener);
    EXPECT_EQ(listener.Heard, std::vector<std::string>{"initialize failed PurchasingUnavailable"});
    // Withdraws the scripted failure, so the next one can only come from the products asked for.
    StoreStandIn::FailInitialization(std::nullopt);
    listener.Heard.clear();
    // One product is in the catalogue but not on sale and the other is not in it at all, so
    // neither counts as available.
    Start(listener, {"retired", "unknown"});
    EXPECT_EQ(listener.Heard, std::vector<std::string>{"initialize failed NoProductsAvailable"});
    listener.Heard.clear();
    Start(listener, {"tickets_small"});
    EXPECT_EQ(listener.Heard, std::vector<std::string>{"initialized"});

    bool fetched = false;
    listener.Controller->FetchAdditionalProducts({{"spins_big", ProductType::Consumable}}, [&] { fetched = true; }, {});
    // The fetch is answered on a later frame too, so the product is not there until Frames has
    // run.
    EXPECT_FALSE(listener.Controller->ProductWithId("spins_big"));
    Frames(1);
    EXPECT_TRUE(fetched);
    EXPECT_TRUE(listener.Controller->ProductWithId("spins_big"));
}

TEST_F(StoreTest, TheReceiptNestsThePurchaseDataAsJsonTextTwice)
{
    Listener listener;
    Start(listener);
    // Holds quotes and escaped quotes, so it survives only if each layer of nesting escapes and
    // unescapes it exactly.
    const std::string payload = R"({"androidId":"tickets_small","name":"Tickets \"S\""})";
    Buy(listener, "tickets_small", payload);
    ASSERT_EQ(listener.Purchases.size(), 1u);
    const Product& product = listener.Purchases[0];
    const auto receipt = nlohmann::json::parse(product.Receipt);
    EXPECT_EQ(receipt["TransactionID"], product.TransactionId);
    EXPECT_EQ(receipt["ProductId"], "tickets_small");
    // Payload is text that holds JSON, and its "json" member is again text that holds JSON.
    // Checking for a string first gives a clear failure, where get would throw on an object.
    ASSERT_TRUE(receipt["Payload"].is_string());
    const auto signedPayload = nlohmann::json::parse(receipt["Payload"].get<std::string>());
    ASSERT_TRUE(signedPayload["json"].is_string());
    const auto purchase = nlohmann::json::parse(signedPayload["json"].get<std::string>());
    EXPECT_EQ(purchase["productId"], "tickets_small");
    EXPECT_EQ(purchase["orderId"], product.TransactionId);
    EXPECT_EQ(purchase["developerPayload"], payload);
    // What was sent is recorded; receipts and payloads are not.
    bool recorded = false;
    for (const auto& line : CallRecorder::ReadAll("store")) {
        EXPECT_FALSE(line.contains("receipt") || line.contains("developerPayload")) << line.dump();
        // The call is compared first, so productId is looked up only on purchase lines. On a const
        // object, operator[] needs the key to exist.
        recorded |= line["call"] == "initiatePurchase" && line["productId"] == "tickets_small";
    }
    EXPECT_TRUE(recorded);
}

TEST_F(StoreTest, AnUnreadableLedgerIsMovedAsideAndTheStoreCarriesOn)
{
    // Opening an ofstream does not create missing folders. The text written next breaks off inside
    // an array, so it cannot be parsed.
    std::filesystem::create_directories(StoreStandIn::LedgerFile().parent_path());
    std::ofstream(StoreStandIn::LedgerFile()) << R"({"salt": "x", "purchases": [)";
    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel level, std::string_view line) {
        // Other levels are ignored, so ordinary log lines do not disturb the count of one error
        // below.
        if (level == LogLevel::Error)
            errors.emplace_back(line);
    });
    Listener listener;
    Start(listener);
    EXPECT_EQ(listener.Heard, std::vector<std::string>{"initialized"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot be read"), std::string::npos);
    std::filesystem::path aside = StoreStandIn::LedgerFile();
    // Appends to the file name itself, where /= would add a path component.
    aside += ".unreadable";
    EXPECT_TRUE(std::filesystem::exists(aside)) << "kept for whoever looks into it";
    Buy(listener, "tickets_small");
    EXPECT_EQ(StoreStandIn::UnconfirmedTransactions().size(), 1u);
}

TEST_F(StoreTest, ADetachedListenerHearsNothingAndItsControllerDoesNothing)
{
    Listener listener;
    Start(listener);
    // No frame runs before the detach, so this purchase is still unanswered when the listener
    // leaves.
    listener.Controller->InitiatePurchase("tickets_small", "{}");
    Store::Detach(listener);
    Frames(2);
    EXPECT_EQ(listener.Heard, std::vector<std::string>{"initialized"});
    // The listener still owns its controller, so the call can be made after the detach, but it
    // starts no purchase.
    listener.Controller->InitiatePurchase("tickets_small", "{}");
    Frames(2);
    EXPECT_TRUE(StoreStandIn::UnconfirmedTransactions().empty());
}

TEST(StoreCatalogueTest, ReadsEveryProductOrSaysWhereTheTextFails)
{
    const StoreStandIn::CatalogueRead good = StoreStandIn::ReadCatalogue(R"({"products": [
        {"id": "a", "kind": "consumable", "title": "A", "price": 0.99, "priceString": "$0.99", "currency": "USD"},
        {"id": "b", "kind": "subscription", "title": "B", "price": 5, "priceString": "$5.00", "currency": "USD",
         "available": false}]})");
    ASSERT_EQ(good.Error, "");
    ASSERT_EQ(good.Entries.size(), 2u);
    EXPECT_EQ(good.Entries[0].PriceString, "$0.99");
    EXPECT_TRUE(good.Entries[0].Available) << "available unless it says otherwise";
    EXPECT_EQ(good.Entries[1].Kind, ProductType::Subscription);
    EXPECT_FALSE(good.Entries[1].Available);

    const std::string fine = R"("kind": "consumable", "title": "A", "price": 1, "priceString": "$1", "currency": "USD")";
    struct Case {
        std::string text;
        std::string error;
    };
    for (const Case& c : {Case{"{", "not JSON"}, Case{"[]", "products: expected an array"},
                          Case{R"({"products": [3]})", "products[0]: expected an object"},
                          Case{R"({"products": [{)" + fine + "}]}", "products[0].id: expected a string"},
                          Case{R"({"products": [{"id": "", )" + fine + "}]}",
                               "products[0].id: expected a product id, got an empty string"},
                          Case{R"({"products": [{"id": "a", "kind": "gift", "title": "A", "price": 1, "priceString": "$1", "currency": "USD"}]})",
                               "products[0].kind: expected consumable, nonConsumable or subscription, got \"gift\""},
                          Case{R"({"products": [{"id": "a", "kind": "consumable", "title": "A", "price": "1", "priceString": "$1", "currency": "USD"}]})",
                               "products[0].price: expected a number not below 0"},
                          Case{R"({"products": [{"id": "a", )" + fine + R"(, "available": 1}]})",
                               "products[0].available: expected true or false"},
                          Case{R"({"products": [{"id": "a", )" + fine + R"(}, {"id": "a", )" + fine + "}]}",
                               "products[1].id: \"a\" is listed twice"}}) {
        SCOPED_TRACE(c.text);
        const StoreStandIn::CatalogueRead read = StoreStandIn::ReadCatalogue(c.text);
        EXPECT_EQ(read.Error, c.error);
        EXPECT_TRUE(read.Entries.empty()) << "a bad file offers nothing, never half of it";
    }
}

class ShippedCatalogueTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Resources::SetAssetRoot(wnx::test::SourceDir() / "assets");
    }
};

TEST_F(ShippedCatalogueTest, AgreesWithTheLocalServersShopItems)
{
    const std::optional<std::string> text = Resources::LoadText(StoreStandIn::CatalogueAsset);
    ASSERT_TRUE(text) << "the shipped catalogue";
    const StoreStandIn::CatalogueRead read = StoreStandIn::ReadCatalogue(*text);
    ASSERT_EQ(read.Error, "");
    std::ifstream seedFile(wnx::test::SourceDir() / "tests" / "server" / "data" / "seed.json");
    const nlohmann::json seed = nlohmann::json::parse(seedFile, nullptr, false);
    ASSERT_TRUE(seed.is_object()) << "the server's seed";
    ASSERT_FALSE(seed["shopItems"].empty());
    for (const nlohmann::json& item : seed["shopItems"]) {
        const std::string id = item["androidId"].get<std::string>();
        SCOPED_TRACE(id);
        const auto product = std::find_if(read.Entries.begin(), read.Entries.end(),
                                          [&](const StoreStandIn::CatalogueEntry& e) { return e.Id == id; });
        ASSERT_NE(product, read.Entries.end()) << "every shop item has its product";
        EXPECT_DOUBLE_EQ(product->Price, item["cost"].get<double>());
        EXPECT_EQ(product->Kind, ProductType::Consumable);
        EXPECT_EQ(item["type"], "consumable");
        EXPECT_TRUE(product->Available);
    }
}

TEST_F(ShippedCatalogueTest, IsWhatTheStoreOffersUnlessATestSetsItsOwn)
{
    Listener listener;
    Store::Initialize(listener, {{"tickets_small", ProductType::Consumable}, {"not_sold", ProductType::Consumable}});
    Frames(1);
    ASSERT_EQ(listener.Heard, std::vector<std::string>{"initialized"});
    const std::optional<Product> tickets = listener.Controller->ProductWithId("tickets_small");
    ASSERT_TRUE(tickets);
    EXPECT_TRUE(tickets->AvailableToPurchase);
    EXPECT_EQ(tickets->Metadata.LocalizedPriceString, "$0.99");
    EXPECT_FALSE(listener.Controller->ProductWithId("not_sold")->AvailableToPurchase);
    Store::Detach(listener);
}

TEST_F(ShippedCatalogueTest, WithoutItsFileTheStoreFailsToStartRatherThanHang)
{
    Resources::SetAssetRoot(wnx::test::SourceDir() / "no-such-assets");
    Listener empty;
    Store::Initialize(empty, {{"tickets_small", ProductType::Consumable}});
    Frames(1);
    EXPECT_EQ(empty.Heard, std::vector<std::string>{"initialize failed NoProductsAvailable"});
    Store::Detach(empty);
}

} // namespace
} // namespace engine::platform
