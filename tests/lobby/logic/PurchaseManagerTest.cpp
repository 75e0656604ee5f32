/*
 * Drives PurchaseManager against a scripted store and checks when requests go out, what comes back
 * and what survives a restart. The tests of the first fixture step the engine with Frames and
 * compare the pending list, the callbacks and the calls written to CallRecorder. Those of the
 * second take a purchase from StoreStandIn and send its receipt to the local test server, so both
 * halves of buying and crediting are covered. A restart is played by disposing the manager,
 * stopping StoreStandIn and building a new manager; transactions not yet confirmed outlive that
 * stop, and the restart tests depend on it.
 */
#include "lobby/logic/PurchaseManager.h"

#include "engine/core/Application.h"
#include "engine/platform/CallRecorder.h"
#include "server/model/Enums.h"
#include "tests/server/protocol/ProtocolTestSupport.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

using engine::platform::CallRecorder;
using engine::platform::InitializationFailureReason;
using engine::platform::ProductDefinition;
using engine::platform::ProductType;
using engine::platform::PurchaseFailureReason;
using engine::platform::StoreStandIn;

// The ids come in by value so that each string can be moved into its product. The order is kept,
// and every product is declared as Consumable.
std::vector<ProductDefinition> Products(std::vector<std::string> ids)
{
    std::vector<ProductDefinition> products;
    for (auto& id : ids)
        products.push_back({std::move(id), ProductType::Consumable});
    return products;
}

class PurchaseManagerTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        // The catalogue is in place before any test initialises the store. An id outside these
        // two, such as "unknown" further down, fails as ProductUnavailable.
        EngineTest::SetUp();
        StoreStandIn::SetCatalogue({{"tickets_small", "Tickets", 4.99, "$4.99", "USD", true},
                                    {"spins_big", "Spins", 9.99, "$9.99", "USD", true}});
        _manager = std::make_unique<PurchaseManager>();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the manager ends its work and is freed before
        // the base fixture cleans up.
        _manager->Dispose();
        _manager.reset();
        EngineTest::TearDown();
    }

    // The calls the store was sent, in order.
    static std::vector<std::string> StoreCalls()
    {
        std::vector<std::string> calls;
        for (const auto& line : CallRecorder::ReadAll("store"))
            calls.push_back(line["call"].get<std::string>());
        return calls;
    }
    // Lists one id for each forwarded event, so a transaction forwarded twice appears twice.
    std::vector<std::string> PendingTransactions() const
    {
        std::vector<std::string> ids;
        for (const auto& event : _manager->PendingPurchases())
            ids.push_back(event.PurchasedProduct.TransactionId);
        return ids;
    }
    // The application stops and starts again with a new manager.
    void Restart()
    {
        // The old manager lets go of the store before the store stops. The new one is not
        // initialised here: a test has to call FetchAdditionalProducts before anything is handed
        // over again.
        _manager->Dispose();
        StoreStandIn::Stop();
        _manager = std::make_unique<PurchaseManager>();
    }

    std::unique_ptr<PurchaseManager> _manager;
};

TEST_F(PurchaseManagerTest, RequestsMadeBeforeTheStoreIsReadyWaitForIt)
{
    // The first frame makes the store ready and answers the fetch. The purchase that waited is
    // started then, and its result needs one more frame, which is why the frames are stepped one
    // at a time.
    int successes = 0;
    EXPECT_FALSE(_manager->StoreReady().Value());
    EXPECT_FALSE(_manager->ProductWithId("tickets_small"));
    _manager->FetchAdditionalProducts(Products({"tickets_small"}), [&] { ++successes; }, {});
    _manager->InitiatePurchase("tickets_small", R"({"id":1})");
    EXPECT_TRUE(_manager->PendingPurchases().IsEmpty());

    Frames(1);
    EXPECT_TRUE(_manager->StoreReady().Value());
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(_manager->ProductWithId("tickets_small")->Metadata.LocalizedTitle, "Tickets");
    Frames(1);
    ASSERT_EQ(_manager->PendingPurchases().Count(), 1) << "the waiting purchase started once the store was ready";
    EXPECT_EQ(_manager->PendingPurchases()[0].PurchasedProduct.Definition.Id, "tickets_small");
    // The first fetch is served by the initialisation itself, so the store sees no separate fetch
    // call.
    EXPECT_EQ(StoreCalls(), (std::vector<std::string>{"initialize", "initiatePurchase"}));
}

TEST_F(PurchaseManagerTest, FetchesAfterTheFirstGoThroughTheReadyStoreAndTheirCallbacksAnswer)
{
    std::vector<std::string> answers;
    _manager->FetchAdditionalProducts(Products({"tickets_small"}), [&] { answers.push_back("first"); }, {});
    // Asked again while the first initialisation runs: it waits rather than starting another.
    _manager->FetchAdditionalProducts(Products({"spins_big"}), [&] { answers.push_back("second"); }, {});
    // TryInitialize returns false while an initialisation is running, and below also when the
    // store is ready. In both cases the request is dropped and not queued, unlike a fetch.
    EXPECT_FALSE(_manager->TryInitialize(Products({"spins_big"}), {}, {}));
    Frames(1);
    // The second fetch is sent only once the store is ready, so its answer comes a frame after the
    // first.
    EXPECT_EQ(answers, std::vector<std::string>{"first"});
    Frames(1);
    EXPECT_EQ(answers, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(_manager->ProductWithId("spins_big"));

    _manager->FetchAdditionalProducts(Products({"spins_big"}), [&] { answers.push_back("third"); }, {});
    EXPECT_FALSE(_manager->TryInitialize(Products({"spins_big"}), {}, {})) << "ready: nothing to initialise";
    Frames(1);
    EXPECT_EQ(answers.back(), "third");
    // Three fetches make one initialisation and two fetch calls; the two refused TryInitialize
    // calls leave no trace.
    EXPECT_EQ(StoreCalls(),
              (std::vector<std::string>{"initialize", "fetchAdditionalProducts", "fetchAdditionalProducts"}));
}

TEST_F(PurchaseManagerTest, AFailedInitialisationIsReportedAndALaterOneStartsAgain)
{
    StoreStandIn::FailInitialization(InitializationFailureReason::PurchasingUnavailable);
    std::vector<std::string> answers;
    auto onFailure = [&](InitializationFailureReason reason) { answers.emplace_back(ToName(reason)); };
    // The return value says that an attempt was started, not that it succeeded. The outcome comes
    // through one of the two callbacks a frame later.
    ASSERT_TRUE(_manager->TryInitialize(Products({"tickets_small"}), [&] { answers.push_back("ok"); }, onFailure));
    Frames(1);
    EXPECT_EQ(answers, std::vector<std::string>{"PurchasingUnavailable"});
    EXPECT_EQ(_manager->StoreFailed().Value(), InitializationFailureReason::PurchasingUnavailable);
    EXPECT_FALSE(_manager->StoreReady().Value());

    // Passing nullopt takes the scripted failure away. The next TryInitialize can return true only
    // because the failed attempt no longer counts as running.
    StoreStandIn::FailInitialization(std::nullopt);
    ASSERT_TRUE(_manager->TryInitialize(Products({"tickets_small"}), [&] { answers.push_back("ok"); }, onFailure));
    Frames(1);
    EXPECT_EQ(answers.back(), "ok");
    // StoreFailed holds the last reason until an initialisation succeeds, and is then empty again.
    EXPECT_FALSE(_manager->StoreFailed().Value());
    EXPECT_TRUE(_manager->StoreReady().Value());
}

TEST_F(PurchaseManagerTest, FailedPurchasesReachOnlyThoseWhoAskedBefore)
{
    // The store is made ready first, so the purchases below go out at once and one frame is enough
    // for their results.
    _manager->FetchAdditionalProducts(Products({"tickets_small"}), {}, {});
    Frames(1);
    StoreStandIn::ScriptPurchase(StoreStandIn::Outcome::Failed, PurchaseFailureReason::PaymentDeclined);
    _manager->InitiatePurchase("tickets_small", "{}");
    Frames(1); // nobody has asked yet: dropped

    std::vector<std::string> failures;
    rx::CompositeDisposable lifetime;
    _manager->OnStoreFailed()
        .Subscribe([&](const PurchaseManager::StoreFail& f) {
            failures.push_back(f.Product.Definition.Id + " " + std::string(ToName(f.Reason)));
        })
        .AddTo(lifetime);
    StoreStandIn::ScriptPurchase(StoreStandIn::Outcome::Cancelled);
    _manager->InitiatePurchase("tickets_small", "{}");
    _manager->InitiatePurchase("unknown", "{}");
    Frames(1);
    // PaymentDeclined is absent because the stream does not replay what came before the
    // subscription. The unknown id is refused as ProductUnavailable although the scripted outcome
    // is a cancellation.
    EXPECT_EQ(failures, (std::vector<std::string>{"tickets_small UserCancelled", "unknown ProductUnavailable"}));
    EXPECT_TRUE(_manager->PendingPurchases().IsEmpty());
}

TEST_F(PurchaseManagerTest, APurchaseNeverConfirmedIsHandedOverAgainAtEveryLaterStart)
{
    _manager->FetchAdditionalProducts(Products({"tickets_small"}), {}, {});
    _manager->InitiatePurchase("tickets_small", "{}");
    // One frame for the initialisation, one for the purchase that waited on it.
    Frames(2);
    const std::vector<std::string> bought = PendingTransactions();
    ASSERT_EQ(bought.size(), 1u);

    // Two starts, because being handed over once must not use the transaction up: only a
    // confirmation ends it.
    for (int start = 0; start < 2; ++start) {
        Restart();
        // A new manager knows of no purchases until its store has been initialised.
        EXPECT_TRUE(_manager->PendingPurchases().IsEmpty());
        _manager->FetchAdditionalProducts(Products({"tickets_small"}), {}, {});
        Frames(1);
        // The transaction id must be the same one, since a new id would look like a second
        // purchase.
        EXPECT_EQ(PendingTransactions(), bought) << "start " << start;
    }
    // Confirming empties the store's list of unconfirmed transactions, so the start that follows
    // has nothing to hand over.
    _manager->ConfirmPendingPurchase(_manager->PendingPurchases()[0].PurchasedProduct);
    EXPECT_TRUE(StoreStandIn::UnconfirmedTransactions().empty());
    Restart();
    _manager->FetchAdditionalProducts(Products({"tickets_small"}), {}, {});
    Frames(1);
    EXPECT_TRUE(_manager->PendingPurchases().IsEmpty()) << "confirmed: never handed over again";
}

TEST_F(PurchaseManagerTest, AConfirmedPurchaseHandedOverAgainInTheSameRunIsNotForwardedTwice)
{
    using engine::platform::PurchaseProcessingResult;
    _manager->FetchAdditionalProducts(Products({"tickets_small", "spins_big"}), {}, {});
    _manager->InitiatePurchase("tickets_small", "{}");
    _manager->InitiatePurchase("spins_big", "{}");
    Frames(2);
    ASSERT_EQ(_manager->PendingPurchases().Count(), 2);
    // Both products are copied, because the ProcessPurchase calls below add to the very list they
    // are read from.
    const auto confirmed = _manager->PendingPurchases()[0].PurchasedProduct;
    const auto open = _manager->PendingPurchases()[1].PurchasedProduct;
    _manager->ConfirmPendingPurchase(confirmed);
    EXPECT_EQ(StoreStandIn::UnconfirmedTransactions(), std::vector<std::string>{open.TransactionId});

    // A store may repeat itself before a confirmation has settled: the open purchase may be
    // forwarded again, the confirmed one must not be.
    EXPECT_EQ(_manager->ProcessPurchase({confirmed}), PurchaseProcessingResult::Complete);
    // Pending keeps the transaction open at the store, whereas Complete above tells it that the
    // matter is settled. The open purchase is appended a second time, so a reader of the list has
    // to expect repeats of a transaction id.
    EXPECT_EQ(_manager->ProcessPurchase({open}), PurchaseProcessingResult::Pending);
    // The confirmed id is still listed: the list records what was forwarded in this run, and
    // confirming removes no entry.
    EXPECT_EQ(PendingTransactions(),
              (std::vector<std::string>{confirmed.TransactionId, open.TransactionId, open.TransactionId}));
}

TEST_F(PurchaseManagerTest, DisposalCompletesTheStreamsAndTheStoreCallsNoMore)
{
    bool completed = false;
    rx::CompositeDisposable lifetime;
    // The second handler runs when the stream completes, which Dispose has to bring about by
    // itself, without a frame in between.
    _manager->StoreFailed().Subscribe([](const auto&) {}, [&] { completed = true; }).AddTo(lifetime);
    _manager->FetchAdditionalProducts(Products({"tickets_small"}), {}, {});
    _manager->Dispose();
    EXPECT_TRUE(completed);
    // The initialisation was still under way at disposal. These frames give the store time to
    // answer, and the answer must not change StoreReady any more.
    Frames(2);
    EXPECT_FALSE(_manager->StoreReady().Value());
}

} // namespace
} // namespace Lobby::Logic

namespace Lobby::Logic {
namespace {

// Purchases the stand-in hands over, forwarded to the local test server as the store controller
// will forward them.
class PurchaseForwardingTest : public Server::test::ProtocolTest {
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // checked here before anything is built on the server connection.
        ProtocolTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string pattern = (std::filesystem::temp_directory_path() / "wnx-test-XXXXXX").string();
        // mkdtemp writes the final name over the XXXXXX in the string's own buffer and returns
        // null on failure. From here on, pattern is the real path.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _dataDir = pattern;
        // Set before Start, so that what is kept under the persistent data path begins with an
        // empty directory for each test.
        engine::Application::SetPersistentDataPath(_dataDir);
        StoreStandIn::SetCatalogue({{"tickets_small", "Tickets", 4.99, "$4.99", "USD", true}});
        Start();
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp returned early. The manager may then be null and the
        // directory path empty, so both are tested before use.
        if (_manager)
            _manager->Dispose();
        _manager.reset();
        ProtocolTest::TearDown();
        // With an error code, remove_all reports a failure instead of throwing out of the
        // tear-down.
        std::error_code ec;
        if (!_dataDir.empty())
            std::filesystem::remove_all(_dataDir, ec);
    }

    // A start of the application: a new manager, initialised with the catalogue.
    void Start()
    {
        // Null on the first call, which comes from SetUp. On later calls the old manager is
        // disposed before the store stops, and no purchase is confirmed on the way.
        if (_manager)
            _manager->Dispose();
        StoreStandIn::Stop();
        _manager = std::make_unique<PurchaseManager>();
        _manager->FetchAdditionalProducts(Products({"tickets_small"}), {}, {});
        ASSERT_TRUE(wnx::test::PumpUntil([&] { return _manager->StoreReady().Value(); }));
    }
    using BuyResult = Server::HttpTransport::Result<std::vector<Model::Generated::Reward>>;
    // Sends the store's receipt to the server as an Android purchase and waits for the answer. It
    // does not confirm the purchase at the store; a test does that itself, which lets it stop
    // between crediting and confirming.
    BuyResult Forward(const PurchaseManager::Product& product)
    {
        auto buy = _protocol->BuyShopItem(Model::Generated::PlatformType::Android, product.Receipt, std::nullopt);
        return Await(buy);
    }

    std::filesystem::path _dataDir;
    std::unique_ptr<PurchaseManager> _manager;
};

TEST_F(PurchaseForwardingTest, APurchaseCreditedButNotConfirmedComesAgainAfterARestartAndIsCreditedOnce)
{
    _manager->InitiatePurchase("tickets_small", R"({"androidId":"tickets_small","id":1})");
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return _manager->PendingPurchases().Count() == 1; }));
    const auto first = Forward(_manager->PendingPurchases()[0].PurchasedProduct);
    ASSERT_TRUE(first.Value) << "the server reads the stand-in's receipt";
    EXPECT_EQ(first.Value->size(), 1u);

    // Stopped before the store heard the confirmation.
    Start();
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return _manager->PendingPurchases().Count() == 1; }));
    // Copied, as it is used again for the confirmation after the forwarding has finished.
    const auto product = _manager->PendingPurchases()[0].PurchasedProduct;
    const auto again = Forward(product);
    EXPECT_FALSE(again.Value);
    ASSERT_TRUE(again.Errors && !again.Errors->empty());
    // The server knows the receipt already and answers 409 instead of crediting it again. To the
    // client this means the goods were delivered, so the purchase can be confirmed.
    EXPECT_EQ(again.Errors->front().Code, 409);
    _manager->ConfirmPendingPurchase(product);

    Start();
    // That something does not arrive cannot be waited for with a condition, so the test leaves a
    // fixed time for a late hand-over.
    wnx::test::PumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(_manager->PendingPurchases().IsEmpty());
    // Two forwards and three starts leave a single purchase on the server.
    EXPECT_EQ(PlayerState()["purchasesCount"], 1);
}

} // namespace
} // namespace Lobby::Logic
