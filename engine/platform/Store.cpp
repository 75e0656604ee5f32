#include "engine/platform/Store.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/PrivateFiles.h"
#include "engine/core/Resources.h"
#include "engine/platform/CallRecorder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>

namespace engine::platform {

std::string_view ToName(InitializationFailureReason reason)
{
    switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    // Reached only by a value outside the enumerators, which a cast can produce.
    return "Unknown";
}

std::string_view ToName(PurchaseFailureReason reason)
{
    switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
    }
    return "Unknown";
}

namespace {

constexpr std::string_view Service = "store";
using Json = nlohmann::ordered_json;

// One purchase the store took money for (or holds for approval), until it is confirmed.
struct LedgerEntry {
    std::string TransactionId;
    std::string ProductId;
    std::string Receipt;
    // Set while the purchase awaits approval; such an entry is neither handed over nor
    // confirmable.
    bool Deferred = false;
};

struct Ledger {
    // Part of every transaction id, so that ids from two ledgers that both count from 1 stay
    // apart.
    std::string Salt;
    // Saved with the entries and only ever raised, so confirming a purchase does not free its
    // number.
    std::int64_t NextTransaction = 1;
    std::vector<LedgerEntry> Entries;
};

class StandInController;

struct State {
    std::vector<StoreStandIn::CatalogueEntry> Catalogue;
    // Set by a test, or read from the shipped file at the first need.
    bool CatalogueKnown = false;
    std::optional<InitializationFailureReason> Failure;
    // Taken from the front, one for each purchase of an available product; when it is empty,
    // purchases succeed.
    std::deque<std::pair<StoreStandIn::Outcome, PurchaseFailureReason>> Script;
    // Not owned: a listener must be detached before it is destroyed.
    IStoreListener* Listener = nullptr;
    // Moves on at every initialisation and stop: callbacks and controllers of an earlier
    // session find it changed and do nothing.
    std::uint64_t Session = 0;
    std::shared_ptr<StandInController> Controller;
    // Each callback carries the session it was queued in, which Deliver compares with the current
    // one.
    std::vector<std::pair<std::uint64_t, std::function<void()>>> Queued;
    // Zero until the first Post; the hook then stays for later sessions.
    Engine::HookId Hook = 0;
};

State& TheState()
{
    return EngineContext::Get<State>();
}

void Deliver()
{
    State& state = TheState();
    // Callbacks may queue more; those wait for the next frame.
    auto queued = std::move(state.Queued);
    // A moved-from vector has no promised contents, so it is emptied explicitly before callbacks
    // add to it.
    state.Queued.clear();
    for (auto& [session, callback] : queued)
        if (session == TheState().Session)
            callback();
}

void Post(std::function<void()> callback)
{
    State& state = TheState();
    // Hooks Deliver in on first use only; a second hook would deliver twice in a frame.
    if (!state.Hook)
        state.Hook = Engine::AddHook(FramePhase::FrameStart, Deliver);
    state.Queued.emplace_back(state.Session, std::move(callback));
}

std::string NewSalt()
{
    std::random_device device;
    // Eight hex digits and the terminating zero; %08x pads small values, so 0x2a becomes
    // "0000002a".
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(device()));
    return text;
}

// Reads the file afresh on each call, so callers work on their own copy and must save it for a
// change to count. A missing file gives an empty ledger with a new salt, which is not kept until
// someone saves it.
Ledger LoadLedger()
{
    Ledger ledger;
    const std::filesystem::path file = StoreStandIn::LedgerFile();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ledger.Salt = NewSalt();
        return ledger;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed text yields a discarded value, which is_object below turns
    // away; thus bad syntax and missing or mistyped fields end in the same handler.
    const Json json = Json::parse(text.str(), nullptr, false);
    try {
        if (!json.is_object())
            throw std::runtime_error("not a JSON object");
        ledger.Salt = json.at("salt").get<std::string>();
        ledger.NextTransaction = json.at("nextTransaction").get<std::int64_t>();
        for (const Json& entry : json.at("purchases"))
            ledger.Entries.push_back({entry.at("transactionId").get<std::string>(),
                                      entry.at("productId").get<std::string>(), entry.at("receipt").get<std::string>(),
                                      entry.at("deferred").get<bool>()});
    } catch (const std::exception& e) {
        // Kept aside rather than overwritten, so nothing the player paid for is lost unseen.
        std::filesystem::path aside = file;
        aside += ".unreadable";
        // The error code keeps a failed rename from throwing; the game goes on with an empty
        // ledger either way.
        std::error_code ec;
        std::filesystem::rename(file, aside, ec);
        Log::Error("Store stand-in: the ledger " + file.string() + " cannot be read (" + e.what() + "); moved to "
                   + aside.string());
        // Numbering restarts at 1, and the new salt is what keeps the new ids from matching the
        // old ones.
        return Ledger{NewSalt(), 1, {}};
    }
    return ledger;
}

void SaveLedger(const Ledger& ledger)
{
    Json json;
    json["salt"] = ledger.Salt;
    json["nextTransaction"] = ledger.NextTransaction;
    // Set explicitly so that an empty ledger is written as [] and not null.
    json["purchases"] = Json::array();
    for (const LedgerEntry& entry : ledger.Entries)
        json["purchases"].push_back({{"transactionId", entry.TransactionId},
                                     {"productId", entry.ProductId},
                                     {"receipt", entry.Receipt},
                                     {"deferred", entry.Deferred}});
    const std::filesystem::path file = StoreStandIn::LedgerFile();
    std::error_code ec;
    CreatePrivateFolder(file.parent_path(), ec);
    // The replace handler swaps invalid UTF-8 for a substitute character, where the default would
    // throw. A failed write is logged but not reported to the caller.
    if (!ReplaceFile(file, json.dump(1, ' ', false, Json::error_handler_t::replace), FileAccess::Private, ec))
        Log::Error("Store stand-in: cannot replace " + file.string() + " (" + ec.message() + ")");
}

// A receipt as platform stores nest them: the purchase data as JSON text inside the payload's
// JSON text inside the receipt.
std::string MakeReceipt(const std::string& transactionId, const std::string& productId, std::string_view payload,
                        std::int64_t number)
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const Json purchase = {{"orderId", transactionId},
                           {"packageName", "app.standin.store"},
                           {"productId", productId},
                           {"purchaseTime", now.count()},
                           {"purchaseState", 0},
                           {"developerPayload", std::string(payload)},
                           {"purchaseToken", "token." + transactionId + "." + std::to_string(number)}};
    // Each dump turns an object into a string, so a reader has to parse three times: the receipt,
    // its Payload, then the "json" text inside that.
    const Json signed_ = {{"json", purchase.dump(-1, ' ', false, Json::error_handler_t::replace)},
                          {"signature", "c3RhbmQtaW4gc2lnbmF0dXJl"}};
    const Json receipt = {{"Store", "StandInStore"},
                          {"TransactionID", transactionId},
                          {"ProductId", productId},
                          {"Payload", signed_.dump(-1, ' ', false, Json::error_handler_t::replace)}};
    return receipt.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const std::vector<StoreStandIn::CatalogueEntry>& Catalogue()
{
    State& state = TheState();
    if (state.CatalogueKnown)
        return state.Catalogue;
    state.CatalogueKnown = true;
    const std::optional<std::string> text = Resources::LoadText(StoreStandIn::CatalogueAsset);
    if (!text) {
        Log::Error("Store stand-in: no catalogue at " + (Resources::AssetRoot() / StoreStandIn::CatalogueAsset).string()
                   + "; the store offers nothing");
        return state.Catalogue;
    }
    StoreStandIn::CatalogueRead read = StoreStandIn::ReadCatalogue(*text);
    if (!read.Error.empty()) {
        Log::Error("Store stand-in: the catalogue " + std::string(StoreStandIn::CatalogueAsset)
                   + " cannot be read (" + read.Error + "); the store offers nothing");
        return state.Catalogue;
    }
    state.Catalogue = std::move(read.Entries);
    return state.Catalogue;
}

Product ProductFor(const std::string& id)
{
    Product product;
    product.Definition.Id = id;
    for (const auto& entry : Catalogue()) {
        if (entry.Id != id)
            continue;
        product.AvailableToPurchase = entry.Available;
        product.Metadata = {entry.Title, entry.Price, entry.PriceString, entry.Currency};
    }
    return product;
}

// The object the game buys through, valid for one session. Its public calls check Live first and
// otherwise just log; the ones that answer later queue a lambda that holds a shared pointer to the
// controller, so it survives being dropped from the state while a callback is running.
class StandInController final : public IStoreController, public IExtensionProvider {
public:
    StandInController(std::uint64_t session, const std::vector<ProductDefinition>& products) : _session(session)
    {
        Add(products);
    }

    // True until the next EndSession, which raises the number; a controller never becomes live
    // again.
    bool Live() const { return _session == TheState().Session; }
    bool AnyAvailable() const
    {
        return std::any_of(_products.begin(), _products.end(), [](const Product& p) { return p.AvailableToPurchase; });
    }
    void Add(const std::vector<ProductDefinition>& products)
    {
        for (const ProductDefinition& definition : products) {
            // The first definition of an id wins, both within one list and across later fetches.
            // Products are copies of the catalogue entries, so a later SetCatalogue does not alter
            // those already added.
            if (ProductWithId(definition.Id))
                continue;
            Product product = ProductFor(definition.Id);
            product.Definition.Type = definition.Type;
            _products.push_back(std::move(product));
        }
    }

    const std::vector<Product>& Products() const override { return _products; }
    std::optional<Product> ProductWithId(std::string_view id) const override
    {
        for (const Product& product : _products)
            if (product.Definition.Id == id)
                return product;
        return std::nullopt;
    }

    // Only queues the purchase; its outcome reaches the listener on a later frame. Nothing is
    // charged if the session ends before then.
    void InitiatePurchase(std::string_view productId, std::string_view developerPayload) override
    {
        if (!Live())
            return Stale("InitiatePurchase");
        CallRecorder::Record(Service, "initiatePurchase", {{"productId", std::string(productId)}});
        Post([this, self = Shared(), id = std::string(productId), payload = std::string(developerPayload)] {
            Purchase(id, payload);
        });
    }

    // Closes a purchase for good, at once and on disk. Only the transaction id is matched, so the
    // product must be the one handed to ProcessPurchase, not a copy from Products(), which carries
    // no transaction.
    void ConfirmPendingPurchase(const Product& product) override
    {
        if (!Live())
            return Stale("ConfirmPendingPurchase");
        CallRecorder::Record(Service, "confirmPendingPurchase", {{"transactionId", product.TransactionId}});
        Ledger ledger = LoadLedger();
        const auto it = std::find_if(ledger.Entries.begin(), ledger.Entries.end(), [&](const LedgerEntry& e) {
            // A deferred purchase has not been paid for yet, so it cannot be confirmed.
            return !e.Deferred && e.TransactionId == product.TransactionId;
        });
        // Confirming the same purchase twice ends here, since the first time erased it.
        if (it == ledger.Entries.end()) {
            Log::Warning("Store stand-in: no open purchase \"" + product.TransactionId + "\" to confirm");
            return;
        }
        ledger.Entries.erase(it);
        SaveLedger(ledger);
    }

    void FetchAdditionalProducts(std::vector<ProductDefinition> products, std::function<void()> onSuccess,
                                 std::function<void(InitializationFailureReason)> onFailure) override
    {
        if (!Live())
            return Stale("FetchAdditionalProducts");
        Json ids = Json::array();
        for (const auto& definition : products)
            ids.push_back(definition.Id);
        CallRecorder::Record(Service, "fetchAdditionalProducts", {{"products", ids}});
        Post([this, self = Shared(), products = std::move(products), onSuccess = std::move(onSuccess),
              onFailure = std::move(onFailure)] {
            // Read when the answer is due, so a failure set after the call still applies; the
            // product list then stays unchanged.
            if (const auto failure = TheState().Failure) {
                if (onFailure)
                    onFailure(*failure);
                return;
            }
            Add(products);
            if (onSuccess)
                onSuccess();
        });
    }

    void RestoreTransactions(std::function<void(bool)> onDone) override
    {
        if (!Live())
            return Stale("RestoreTransactions");
        CallRecorder::Record(Service, "restoreTransactions");
        Post([this, self = Shared(), onDone = std::move(onDone)] {
            HandOverOpenPurchases();
            // A listener may end the session while purchases are handed to it; in that case onDone
            // is not called.
            if (onDone && Live())
                onDone(true);
        });
    }

    // Every bought purchase not yet confirmed, through ProcessPurchase.
    void HandOverOpenPurchases()
    {
        // Iterates over its own copy, since each confirmation loads, shortens and saves the ledger
        // separately.
        const Ledger ledger = LoadLedger();
        for (const LedgerEntry& entry : ledger.Entries)
            if (!entry.Deferred && Live())
                HandOver(entry);
    }

    // Gives one purchase to the listener. Complete confirms it straight away; any other result
    // leaves it in the ledger until ConfirmPendingPurchase, and it is offered again at the next
    // initialisation.
    void HandOver(const LedgerEntry& entry)
    {
        IStoreListener* listener = TheState().Listener;
        if (!listener)
            return;
        PurchaseEvent event;
        // The ledger may hold a product this session was not initialised with; it is then
        // described from the catalogue, so the purchase still reaches the listener.
        event.PurchasedProduct = ProductWithId(entry.ProductId).value_or(ProductFor(entry.ProductId));
        event.PurchasedProduct.Receipt = entry.Receipt;
        event.PurchasedProduct.TransactionId = entry.TransactionId;
        // Live is asked again because ProcessPurchase may stop the store; the purchase then stays
        // open and returns next session.
        if (listener->ProcessPurchase(event) == PurchaseProcessingResult::Complete && Live())
            ConfirmPendingPurchase(event.PurchasedProduct);
    }

private:
    // Relies on the state holding this very controller, which is true while it is live; callers
    // therefore check Live first.
    std::shared_ptr<StandInController> Shared() const { return TheState().Controller; }

    void Stale(std::string_view call) const
    {
        Log::Warning("Store stand-in: " + std::string(call) + " on the controller of an ended session is ignored");
    }

    void Purchase(const std::string& id, const std::string& payload)
    {
        IStoreListener* listener = TheState().Listener;
        std::optional<Product> product = ProductWithId(id);
        // Refused before the script is consulted, so an unavailable product does not use up a
        // scripted outcome.
        if (!product || !product->AvailableToPurchase) {
            if (listener)
                listener->OnPurchaseFailed(product.value_or(ProductFor(id)), PurchaseFailureReason::ProductUnavailable);
            return;
        }
        auto outcome = std::pair(StoreStandIn::Outcome::Bought, PurchaseFailureReason::Unknown);
        if (!TheState().Script.empty()) {
            outcome = TheState().Script.front();
            TheState().Script.pop_front();
        }
        switch (outcome.first) {
        case StoreStandIn::Outcome::Failed:
            if (listener)
                listener->OnPurchaseFailed(*product, outcome.second);
            return;
        case StoreStandIn::Outcome::Cancelled:
            // The reason given to ScriptPurchase is ignored for a cancellation.
            if (listener)
                listener->OnPurchaseFailed(*product, PurchaseFailureReason::UserCancelled);
            return;
        case StoreStandIn::Outcome::Bought:
        case StoreStandIn::Outcome::Deferred:
            break;
        }
        // On the ledger before anyone hears of it: the money is taken whatever happens next.
        Ledger ledger = LoadLedger();
        // The entry takes the current number and the ledger keeps the next one. A salt of
        // "0000002a" and number 7 give "SI.0000002a.7", and 8 is saved for the following purchase.
        const std::int64_t number = ledger.NextTransaction++;
        LedgerEntry entry;
        entry.TransactionId = "SI." + ledger.Salt + "." + std::to_string(number);
        entry.ProductId = id;
        entry.Receipt = MakeReceipt(entry.TransactionId, id, payload, number);
        entry.Deferred = outcome.first == StoreStandIn::Outcome::Deferred;
        ledger.Entries.push_back(entry);
        // Must come before HandOver: a Complete result makes ConfirmPendingPurchase reload the
        // file, and it would not find the entry otherwise.
        SaveLedger(ledger);
        // A deferred purchase calls nobody back; the listener first hears of it after
        // ApproveDeferred.
        if (!entry.Deferred)
            HandOver(entry);
    }

    std::uint64_t _session;
    std::vector<Product> _products;
};

// Raising the number is what makes old controllers and an already running batch of callbacks
// inert; the rest drops what the session held. The ledger is untouched, so open purchases survive.
void EndSession()
{
    State& state = TheState();
    ++state.Session;
    state.Listener = nullptr;
    state.Controller.reset();
    state.Queued.clear();
}

} // namespace

void Store::Initialize(IStoreListener& listener, std::vector<ProductDefinition> products)
{
    Json ids = Json::array();
    for (const auto& definition : products)
        ids.push_back(definition.Id);
    CallRecorder::Record(Service, "initialize", {{"products", ids}});
    // Comes before the listener is stored, as it clears the old one, and before Post, which stamps
    // the callback with the new session number.
    EndSession();
    State& state = TheState();
    state.Listener = &listener;
    const std::uint64_t session = state.Session;
    Post([session, products = std::move(products)] {
        State& state = TheState();
        IStoreListener* listener = state.Listener;
        if (const auto failure = state.Failure) {
            // No null check is needed: the listener is only cleared together with a change of
            // session, and Deliver would then have skipped this callback.
            listener->OnInitializeFailed(*failure);
            return;
        }
        auto controller = std::make_shared<StandInController>(session, products);
        // Also covers an empty product list. A single available product is enough to initialise.
        if (!controller->AnyAvailable()) {
            listener->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
            return;
        }
        // Stored before OnInitialized, because a purchase started from inside that callback takes
        // its shared pointer from the state.
        state.Controller = controller;
        listener->OnInitialized(controller, controller);
        // As a real store does after a restart: what was bought and never confirmed comes again.
        if (controller->Live())
            controller->HandOverOpenPurchases();
    });
}

void Store::Detach(IStoreListener& listener)
{
    // A listener that has already been replaced must not end the session of its successor.
    if (TheState().Listener == &listener)
        EndSession();
}

StoreStandIn::CatalogueRead StoreStandIn::ReadCatalogue(std::string_view json)
{
    CatalogueRead read;
    const Json document = Json::parse(json.begin(), json.end(), nullptr, false);
    if (document.is_discarded())
        return {{}, "not JSON"};
    if (!document.is_object() || !document.contains("products") || !document["products"].is_array())
        return {{}, "products: expected an array"};
    const Json& products = document["products"];
    for (std::size_t i = 0; i < products.size(); ++i) {
        const Json& product = products[i];
        const std::string where = "products[" + std::to_string(i) + "]";
        if (!product.is_object())
            return {{}, where + ": expected an object"};
        auto text = [&](const char* member, std::string& out) {
            const auto it = product.find(member);
            if (it == product.end() || !it->is_string())
                return where + "." + member + ": expected a string";
            out = it->get<std::string>();
            return std::string();
        };
        CatalogueEntry entry;
        std::string kind;
        for (auto [member, out] : {std::pair{"id", &entry.Id}, std::pair{"kind", &kind}, std::pair{"title", &entry.Title},
                                   std::pair{"priceString", &entry.PriceString}, std::pair{"currency", &entry.Currency}})
            if (std::string error = text(member, *out); !error.empty())
                return {{}, error};
        if (entry.Id.empty())
            return {{}, where + ".id: expected a product id, got an empty string"};
        if (kind == "consumable")
            entry.Kind = ProductType::Consumable;
        else if (kind == "nonConsumable")
            entry.Kind = ProductType::NonConsumable;
        else if (kind == "subscription")
            entry.Kind = ProductType::Subscription;
        else
            return {{}, where + ".kind: expected consumable, nonConsumable or subscription, got \"" + kind + "\""};
        const auto price = product.find("price");
        if (price == product.end() || !price->is_number() || price->get<double>() < 0.0)
            return {{}, where + ".price: expected a number not below 0"};
        entry.Price = price->get<double>();
        if (const auto available = product.find("available"); available != product.end()) {
            if (!available->is_boolean())
                return {{}, where + ".available: expected true or false"};
            entry.Available = available->get<bool>();
        }
        for (const CatalogueEntry& earlier : read.Entries)
            if (earlier.Id == entry.Id)
                return {{}, where + ".id: \"" + entry.Id + "\" is listed twice"};
        read.Entries.push_back(std::move(entry));
    }
    return read;
}

void StoreStandIn::SetCatalogue(std::vector<CatalogueEntry> catalogue)
{
    TheState().Catalogue = std::move(catalogue);
    TheState().CatalogueKnown = true;
}

void StoreStandIn::FailInitialization(std::optional<InitializationFailureReason> reason)
{
    // Looked up when the queued answer runs, so it also affects an initialisation already under
    // way; no value lets it succeed again.
    TheState().Failure = reason;
}

void StoreStandIn::ScriptPurchase(Outcome outcome, PurchaseFailureReason reason)
{
    TheState().Script.emplace_back(outcome, reason);
}

// Marks the waiting purchases as paid and offers them to the listener on a later frame. Without a
// live session they just stay in the ledger as open purchases, and the next initialisation hands
// them over.
void StoreStandIn::ApproveDeferred()
{
    Ledger ledger = LoadLedger();
    std::vector<LedgerEntry> approved;
    for (LedgerEntry& entry : ledger.Entries) {
        if (entry.Deferred) {
            entry.Deferred = false;
            approved.push_back(entry);
        }
    }
    if (approved.empty())
        return;
    // Saved before any hand-over, since ConfirmPendingPurchase rereads the file and passes over
    // entries still marked deferred.
    SaveLedger(ledger);
    if (const std::shared_ptr<StandInController> controller = TheState().Controller) {
        Post([controller, approved] {
            for (const LedgerEntry& entry : approved)
                if (controller->Live())
                    controller->HandOver(entry);
        });
    }
}

void StoreStandIn::Stop()
{
    EndSession();
}

// Reads the ledger file, so it works without a session and includes purchases from earlier runs.
std::vector<std::string> StoreStandIn::UnconfirmedTransactions()
{
    std::vector<std::string> ids;
    for (const LedgerEntry& entry : LoadLedger().Entries)
        if (!entry.Deferred)
            ids.push_back(entry.TransactionId);
    return ids;
}

std::vector<std::string> StoreStandIn::DeferredTransactions()
{
    std::vector<std::string> ids;
    for (const LedgerEntry& entry : LoadLedger().Entries)
        if (entry.Deferred)
            ids.push_back(entry.TransactionId);
    return ids;
}

std::filesystem::path StoreStandIn::LedgerFile()
{
    return Application::PersistentDataPath() / "platform" / "store-ledger.json";
}

} // namespace engine::platform
