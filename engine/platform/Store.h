#pragma once
// The platform store's in-app purchase service as the game sees it (products, the listener it
// calls, the controller it hands out on initialisation) and a stand-in for it that tests and
// the developer tools script: the catalogue, how the next purchases end (bought, failed,
// cancelled, deferred until approved), restores, and a ledger of bought purchases kept in the
// data folder, so one not yet confirmed is handed over again at every later initialisation,
// as a real store does after a restart. What it is sent is recorded (CallRecorder, "store").
// Its callbacks arrive on the main thread at the start of a later frame, never inside a call.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    std::string Id;
    ProductType Type = ProductType::Consumable;
};

struct ProductMetadata {
    std::string LocalizedTitle;
    // The price as the store gives it, in the player's currency.
    double LocalizedPrice = 0.0;
    std::string LocalizedPriceString;
    std::string IsoCurrencyCode;
};

struct Product {
    ProductDefinition Definition;
    bool AvailableToPurchase = false;
    ProductMetadata Metadata;
    // Only a product handed over with a purchase has a receipt and a transaction id.
    std::string Receipt;
    std::string TransactionId;

    bool HasReceipt() const { return !Receipt.empty(); }
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
// The names the store gives its reasons ("UserCancelled").
std::string_view ToName(InitializationFailureReason reason);
std::string_view ToName(PurchaseFailureReason reason);

struct PurchaseEvent {
    Product PurchasedProduct;
};

// What the listener answers for a purchase: Pending keeps it open (and handed over again at
// each initialisation) until ConfirmPendingPurchase.
enum class PurchaseProcessingResult { Complete, Pending };

class IStoreController {
public:
    virtual ~IStoreController() = default;
    virtual const std::vector<Product>& Products() const = 0;
    // None for an id the store was never asked for.
    virtual std::optional<Product> ProductWithId(std::string_view id) const = 0;
    virtual void InitiatePurchase(std::string_view productId, std::string_view developerPayload) = 0;
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
    virtual void FetchAdditionalProducts(std::vector<ProductDefinition> products, std::function<void()> onSuccess,
                                         std::function<void(InitializationFailureReason)> onFailure) = 0;
};

class IExtensionProvider {
public:
    virtual ~IExtensionProvider() = default;
    // Hands every purchase not yet confirmed over again; then `onDone(true)`.
    virtual void RestoreTransactions(std::function<void(bool)> onDone) = 0;
};

class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& event) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
    virtual void OnInitialized(std::shared_ptr<IStoreController> controller,
                               std::shared_ptr<IExtensionProvider> extensions) = 0;
};

class Store {
public:
    // Starts an initialisation with the products (the standard store module). The listener is
    // told later, and must stay alive or be detached.
    static void Initialize(IStoreListener& listener, std::vector<ProductDefinition> products);
    // No more callbacks for this listener; a controller it holds does nothing from now on.
    static void Detach(IStoreListener& listener);
};

// Scripting the stand-in. The engine's reset clears the script and the session; the ledger
// lives in the data folder.
class StoreStandIn {
public:
    struct CatalogueEntry {
        std::string Id;
        std::string Title;
        double Price = 0.0;
        std::string PriceString;
        std::string Currency;
        bool Available = true;
        ProductType Kind = ProductType::Consumable;
    };
    struct CatalogueRead {
        std::vector<CatalogueEntry> Entries;
        // Empty when the whole text was read; else where it failed ("products[1].price: ...").
        std::string Error;
    };
    enum class Outcome { Bought, Failed, Cancelled, Deferred };

    // The products the store offers unless a test sets its own: the shipped game's, under the
    // asset root. An unreadable file is logged and offers nothing.
    static constexpr std::string_view CatalogueAsset = "Store/Catalogue.json";
    // {"products": [{"id", "kind" ("consumable", "nonConsumable", "subscription"), "title",
    // "price", "priceString", "currency", "available"}]}; every member but "available" is required.
    static CatalogueRead ReadCatalogue(std::string_view json);

    // The products the store knows, in place of the shipped catalogue. Asked-for products it does
    // not know come back unavailable; an initialisation in which none is available fails with
    // NoProductsAvailable.
    static void SetCatalogue(std::vector<CatalogueEntry> catalogue);
    // Initialisations and fetches fail with the reason while it is set.
    static void FailInitialization(std::optional<InitializationFailureReason> reason);
    // How the next purchases end, in order; once used up, purchases are bought.
    static void ScriptPurchase(Outcome outcome, PurchaseFailureReason reason = PurchaseFailureReason::Unknown);
    // The deferred purchases are approved: bought, and handed over if a listener is attached.
    static void ApproveDeferred();
    // The application stops: the listener, its controller and undelivered callbacks are gone;
    // the ledger stays.
    static void Stop();

    // Transactions bought and not yet confirmed, oldest first.
    static std::vector<std::string> UnconfirmedTransactions();
    static std::vector<std::string> DeferredTransactions();
    static std::filesystem::path LedgerFile();
};

} // namespace engine::platform
