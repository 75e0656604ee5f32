/*
 * Links callers to the platform store through one reactive store handle: TryInitialize asks the
 * store to start, OnInitialized or OnInitializeFailed publishes the outcome, and requests that
 * need the store wait for the handle through WhenReady. Purchases the store delivers go into the
 * pending collection unless their transaction id was confirmed earlier in the run, so confirming
 * both remembers the id and tells the store. Disposal detaches from the store first and closes the
 * reactive members afterwards.
 */
#include "lobby/logic/PurchaseManager.h"

#include "engine/core/Log.h"

namespace Lobby::Logic {

using engine::platform::IStoreController;
using engine::platform::PurchaseProcessingResult;

PurchaseManager::PurchaseManager()
{
    // Readiness is derived from the handle alone: a present handle makes it true, and the null set
    // after a failed initialisation makes it false.
    _storeController.Subscribe([this](const StoreHandle& handle) { _storeReady.SetValue(handle != nullptr); })
        .AddTo(_lifetime);
}

PurchaseManager::~PurchaseManager()
{
    engine::platform::Store::Detach(*this);
}

rx::Observable<PurchaseManager::StoreFail> PurchaseManager::OnStoreFailed()
{
    // Created on the first request; until then OnPurchaseFailed finds no subject and drops the
    // failure.
    if (!_onStoreFail)
        _onStoreFail = std::make_unique<rx::Subject<StoreFail>>();
    return _onStoreFail->AsObservable();
}

bool PurchaseManager::TryInitialize(std::vector<ProductDefinition> products, SuccessCallback onSuccess,
                                    FailureCallback onFailedFetch)
{
    // A second initialisation while one runs would take the first one's callbacks away from it.
    if (_initializing || _initializationRunning || _storeController.Value())
        return false;
    _onSuccess = std::move(onSuccess);
    _onFailedFetch = std::move(onFailedFetch);
    // Raised before the store is called, so that an answer given inside Initialize clears it for
    // good instead of being overwritten here.
    _initializationRunning = true;
    engine::platform::Store::Initialize(*this, std::move(products));
    return true;
}

void PurchaseManager::FetchAdditionalProducts(std::vector<ProductDefinition> products, SuccessCallback onSuccess,
                                              FailureCallback onFailedFetch)
{
    // Passed as copies, because a refusal leaves all three still needed for the waiting fetch
    // below.
    if (TryInitialize(products, onSuccess, onFailedFetch))
        return;
    WhenReady([products = std::move(products), onSuccess = std::move(onSuccess),
               onFailedFetch = std::move(onFailedFetch)](IStoreController& store) mutable {
        store.FetchAdditionalProducts(std::move(products), std::move(onSuccess), std::move(onFailedFetch));
    });
}

void PurchaseManager::InitiatePurchase(std::string productId, std::string developerPayload)
{
    WhenReady([productId = std::move(productId), payload = std::move(developerPayload)](IStoreController& store) {
        store.InitiatePurchase(productId, payload);
    });
}

void PurchaseManager::ConfirmPendingPurchase(const Product& product)
{
    // Recorded at once, even while the confirmation itself waits for the store, so a redelivery in
    // between is already answered Complete. An empty id identifies no purchase and is not
    // remembered.
    if (!product.TransactionId.empty())
        _confirmedTransactions.insert(product.TransactionId);
    WhenReady([product](IStoreController& store) { store.ConfirmPendingPurchase(product); });
}

std::optional<PurchaseManager::Product> PurchaseManager::ProductWithId(std::string_view id) const
{
    const StoreHandle& store = _storeController.Value();
    if (!store)
        return std::nullopt;
    return store->ProductWithId(id);
}

void PurchaseManager::WhenReady(std::function<void(IStoreController&)> action)
{
    // The subscription ends itself after the first present handle; the property lets it go
    // silently if the manager goes first.
    _storeController.Where([](const StoreHandle& handle) { return handle != nullptr; })
        .First()
        .Subscribe([action = std::move(action)](const StoreHandle& handle) { action(*handle); });
}

void PurchaseManager::Dispose()
{
    // Detaching comes before the members are closed, so the store has no listener left that could
    // write to them.
    engine::platform::Store::Detach(*this);
    if (_disposed)
        return;
    _disposed = true;
    _lifetime.Dispose();
    _storeController.Dispose();
    _storeFailed.Dispose();
    _pendingPurchases.Dispose();
    if (_onStoreFail)
        _onStoreFail->Dispose();
}

void PurchaseManager::OnInitialized(StoreHandle controller, std::shared_ptr<engine::platform::IExtensionProvider>)
{
    _initializing = true;
    _initializationRunning = false;
    // The old failure is cleared before the handle is published, so whoever reacts to the handle
    // does not find a stale reason beside it.
    _storeFailed.SetValue(std::nullopt);
    _storeController.SetValue(std::move(controller));
    if (_onSuccess)
        _onSuccess();
}

void PurchaseManager::OnInitializeFailed(InitializationFailureReason reason)
{
    _initializing = false;
    _initializationRunning = false;
    _storeFailed.SetValue(reason);
    _storeController.SetValue(nullptr);
    if (_onFailedFetch)
        _onFailedFetch(reason);
}

PurchaseProcessingResult PurchaseManager::ProcessPurchase(const PurchaseEvent& event)
{
    // Already confirmed in this run: forwarding it again could only ask the server twice.
    const std::string& transaction = event.PurchasedProduct.TransactionId;
    if (!transaction.empty() && _confirmedTransactions.count(transaction))
        return PurchaseProcessingResult::Complete;
    _pendingPurchases.Add(event);
    return PurchaseProcessingResult::Pending;
}

void PurchaseManager::OnPurchaseFailed(const Product& product, PurchaseFailureReason reason)
{
    if (_onStoreFail)
        _onStoreFail->OnNext(StoreFail{product, reason});
}

} // namespace Lobby::Logic
