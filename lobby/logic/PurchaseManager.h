#pragma once
// The lobby's one contact with the platform store: initialises it with the catalogue's products,
// tells whether it is ready, starts purchases, collects every purchase the store hands over as
// pending (kept open with the store until confirmed, so one the game server has not credited
// comes again at the next initialisation), confirms when asked, and reports failed purchases.
// It decides nothing about the game; the store controller does.

#include "engine/platform/Store.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Lobby::Logic {

class PurchaseManager : public engine::platform::IStoreListener, public rx::IDisposable {
public:
    using Product = engine::platform::Product;
    using ProductDefinition = engine::platform::ProductDefinition;
    using PurchaseEvent = engine::platform::PurchaseEvent;
    using InitializationFailureReason = engine::platform::InitializationFailureReason;
    using PurchaseFailureReason = engine::platform::PurchaseFailureReason;
    using StoreHandle = std::shared_ptr<engine::platform::IStoreController>;
    using SuccessCallback = std::function<void()>;
    using FailureCallback = std::function<void(InitializationFailureReason)>;

    struct StoreFail {
        engine::platform::Product Product;
        PurchaseFailureReason Reason;
    };

    PurchaseManager();
    // Detaches from the store, which calls nobody afterwards.
    ~PurchaseManager() override;
    PurchaseManager(const PurchaseManager&) = delete;
    PurchaseManager& operator=(const PurchaseManager&) = delete;

    rx::IReadOnlyReactiveProperty<bool> StoreReady() const { return _storeReady; }
    rx::IReadOnlyReactiveProperty<std::optional<InitializationFailureReason>> StoreFailed() const
    {
        return _storeFailed;
    }
    rx::IReadOnlyReactiveCollection<PurchaseEvent>& PendingPurchases() const { return _pendingPurchases; }
    rx::Observable<StoreFail> OnStoreFailed();

    // False while an initialisation runs or once the store is ready; otherwise starts one and
    // keeps the callbacks for its answer.
    bool TryInitialize(std::vector<ProductDefinition> products, SuccessCallback onSuccess,
                       FailureCallback onFailedFetch);
    // Initialises with the products when it can; otherwise fetches them through the store once it
    // is ready, and the callbacks answer that fetch.
    void FetchAdditionalProducts(std::vector<ProductDefinition> products, SuccessCallback onSuccess,
                                 FailureCallback onFailedFetch);
    // Requests made before the store is ready wait for it; they are never refused.
    void InitiatePurchase(std::string productId, std::string developerPayload);
    // Ends the store's redelivery of the product's purchase.
    void ConfirmPendingPurchase(const Product& product);
    std::optional<Product> ProductWithId(std::string_view id) const;

    void Dispose() override;

    // The store's listener callbacks.
    void OnInitializeFailed(InitializationFailureReason reason) override;
    engine::platform::PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& event) override;
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override;
    void OnInitialized(StoreHandle controller,
                       std::shared_ptr<engine::platform::IExtensionProvider> extensions) override;

private:
    // Runs `action` with the first present handle: at once when there is one. Not tied to a
    // lifetime; nothing happens when no handle ever comes.
    void WhenReady(std::function<void(engine::platform::IStoreController&)> action);

    rx::ReactiveProperty<bool> _storeReady{false};
    rx::ReactiveProperty<StoreHandle> _storeController;
    rx::ReactiveProperty<std::optional<InitializationFailureReason>> _storeFailed;
    rx::ReactiveCollection<PurchaseEvent> _pendingPurchases;
    bool _initializing = false;
    // An initialisation was started and has not answered yet.
    bool _initializationRunning = false;
    SuccessCallback _onSuccess;
    FailureCallback _onFailedFetch;
    std::unique_ptr<rx::Subject<StoreFail>> _onStoreFail;
    // Transactions confirmed in this run: handed over again (a restore), they are answered
    // complete rather than forwarded a second time.
    std::set<std::string> _confirmedTransactions;
    rx::CompositeDisposable _lifetime;
    bool _disposed = false;
};

} // namespace Lobby::Logic
