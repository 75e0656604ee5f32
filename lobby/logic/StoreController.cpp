#include "lobby/logic/StoreController.h"

#include "lobby/logic/RewardController.h"
#include "lobby/logic/StoreReceipt.h"
#include "lobby/logic/UserController.h"

#include "engine/core/Log.h"
#include "engine/platform/Sandbox.h"
#include "frame/MainEventHandler.h"
#include "server/model/JsonWriter.h"
#include "server/protocol/ServerProtocol.h"
#include "services/AnalyticsAggregator.h"
#include "services/TextProvider.h"

#include <algorithm>

namespace Lobby::Logic {

using engine::platform::ProductDefinition;
using engine::platform::ProductType;
using engine::platform::PurchaseFailureReason;

std::string ShopItemExtensions::GetPlatformId(const Model::Generated::ShopItem& item)
{
    return item.AndroidId.value_or(std::string());
}

StoreController::StoreController(Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
                                 RewardController& rewardController, std::vector<ShopItem> shopItems,
                                 PurchaseManager& purchaseManager, UserController& userController,
                                 MessageBoxManager* messageBoxManager, Analytics::AnalyticsAggregator& analytics)
    : BaseController(protocol, configuration), _shopItems(std::move(shopItems)), _iapManager(&purchaseManager),
      _rewardController(&rewardController), _userController(&userController), _messageBoxManager(messageBoxManager),
      _analyticsAdapter(&analytics)
{
    // The subscriptions to the purchase manager are in place before FetchProducts below, so a
    // store that answers at once is already being listened to.
    _iapManager->StoreReady().Subscribe([this](bool ready) { OnStoreControllerChange(ready); }).AddTo(Lifetime());
    _iapManager->OnStoreFailed()
        .Subscribe([this](const PurchaseManager::StoreFail& failure) { OnPurchaseFailed(failure); })
        .AddTo(Lifetime());
    _iapManager->PendingPurchases()
        .ObserveAdd()
        .Subscribe([this](const rx::CollectionAddEvent<PurchaseManager::PurchaseEvent>& added) {
            SendPurchaseToServer(added.Value).Forget();
        })
        .AddTo(Lifetime());
    FetchProducts();
    _rewardController
        ->ObserveRewards([](const Reward& reward) { return reward.Source && *reward.Source == ShopRewardSource; })
        .Subscribe([this](const Reward& reward) { OnRewardAdd(reward); })
        .AddTo(Lifetime());
    _rewardController->Rewards()
        .ObserveRemove()
        .Subscribe([this](const rx::CollectionRemoveEvent<Reward>& removed) { OnRewardRemove(removed.Value); })
        .AddTo(Lifetime());
}

StoreController::~StoreController()
{
    Dispose();
}

void StoreController::Dispose(bool disposing)
{
    if (disposing && !_life.Ended()) {
        _life.End();
        _storeReady.Dispose();
        _isDoneClaimingItems.Dispose();
        _items.Dispose();
        _processingPurchase.Dispose();
        _shopRewardToProcess.Dispose();
        if (_purchases)
            _purchases->Dispose();
    }
    BaseController::Dispose(disposing);
}

rx::Observable<StoreController::ShopItem> StoreController::PurchasedItems()
{
    // The subject exists only from the first call on. Purchases completed before that are not
    // published, and a later subscriber does not get them replayed.
    if (!_purchases)
        _purchases = std::make_unique<rx::Subject<ShopItem>>();
    return _purchases->AsObservable();
}

void StoreController::FetchProducts()
{
    std::vector<ProductDefinition> products;
    products.reserve(_shopItems.size());
    for (const ShopItem& item : _shopItems)
        products.push_back({item.AndroidId.value_or(std::string()), ProductType::Consumable});
    // The callbacks may come after the controller is gone: the store keeps them.
    const engine::LifeToken::Watcher life = _life.Watch();
    _iapManager->FetchAdditionalProducts(
        std::move(products),
        [this, life] {
            if (!life.Expired()) OnFetchSuccess();
        },
        [this, life](engine::platform::InitializationFailureReason) {
            if (!life.Expired()) OnFetchFail();
        });
}

void StoreController::OnStoreControllerChange(bool ready)
{
    // The list is emptied before readiness is published. Publishing true can run an OnFetchSuccess
    // that was waiting for it and fills the list, and clearing afterwards would throw that result
    // away.
    _items.Clear();
    _storeReady.SetValue(ready);
}

void StoreController::OnFetchSuccess()
{
    // The products may arrive before the store is ready. The method then waits for the first true
    // and runs again from the top; First keeps later changes of readiness from repeating it.
    if (!_storeReady.Value()) {
        _storeReady.Where([](bool ready) { return ready; })
            .First()
            .Subscribe([this](bool) { OnFetchSuccess(); })
            .AddTo(Lifetime());
        return;
    }
    _items.Clear();
    for (const ShopItem& shopItem : _shopItems) {
        if (!shopItem.Enabled)
            continue;
        // Only an enabled item that the store knows and can sell now is listed, with the store's
        // own localized price text instead of a price from the configuration.
        const std::optional<PurchaseManager::Product> product = _iapManager->ProductWithId(shopItem.AndroidId.value_or(""));
        if (!product || !product->AvailableToPurchase)
            continue;
        _items.Add(Item{shopItem, product->Metadata.LocalizedPriceString});
    }
}

void StoreController::OnFetchFail()
{
    _items.Clear();
    _storeReady.SetValue(false);
}

void StoreController::StartPurchase(const Item& item, std::string_view triggerPlace)
{
    // The flags and the trigger place are set before the purchase starts, so that a failure
    // reported from inside InitiatePurchase still has the last word on _processingPurchase.
    _isDoneClaimingItems.SetValue(false);
    _processingPurchase.SetValue(true);
    SavePurchaseTriggerPlace(&item.ShopItem, triggerPlace);
    _iapManager->InitiatePurchase(item.ShopItem.AndroidId.value_or(std::string()),
                                  Model::Generated::WriteJson(item.ShopItem).dump());
}

void StoreController::SavePurchaseTriggerPlace(const ShopItem* shopItem, std::string_view triggerPlace)
{
    // An empty place leaves an earlier entry for the item as it is; a new place replaces it. The
    // entry is used up by LogPurchaseCompletedAnalytics.
    if (shopItem && !triggerPlace.empty())
        _shopItemTriggerPlaces[shopItem->Id] = std::string(triggerPlace);
}

const StoreController::Item* StoreController::FindByName(std::string_view offerName) const
{
    // The result points into _items, which is cleared whenever readiness changes or products are
    // fetched, so callers should use it at once and not keep it.
    for (const Item& item : _items)
        if (item.ShopItem.Name && *item.ShopItem.Name == offerName)
            return &item;
    return nullptr;
}

const StoreController::Item* StoreController::FindByItemId(int offerInAppId) const
{
    for (const Item& item : _items)
        if (item.ShopItem.Id == offerInAppId)
            return &item;
    return nullptr;
}

const StoreController::ShopItem* StoreController::ExtractShopItemFromReward(const Reward* reward) const
{
    if (!reward || !reward->Source || *reward->Source != ShopRewardSource)
        return nullptr;
    const int id = RewardController::GetSourceData<int>(RewardController::SourceData_Key_Id, reward);
    // The search covers _shopItems and not _items, so a reward finds its item even when the item
    // is disabled or the store is not ready. An unknown id gives null.
    const auto it = std::find_if(_shopItems.begin(), _shopItems.end(), [id](const ShopItem& item) { return item.Id == id; });
    return it == _shopItems.end() ? nullptr : &*it;
}

void StoreController::OnPurchaseFailed(const PurchaseManager::StoreFail& failure)
{
    // Other purchases may still be on their way to the server: with one in progress, cancelling a
    // second leaves the flag true. This comes before the return below, so a cancelled purchase
    // resets the flag as well, only without a message.
    _processingPurchase.SetValue(_forwardings > 0);
    if (failure.Reason == PurchaseFailureReason::UserCancelled)
        return;
    auto message = std::make_shared<MessageEvent>();
    message->text = TextProvider::Translate("PURCHASE_FAILED") + failure.Product.Metadata.LocalizedTitle
        + TextProvider::Translate("PURCHASE_FAILED_REASON") + std::string(engine::platform::ToName(failure.Reason));
    message->buttonLabels = {TextProvider::Translate("Button_OK")};
    MainEventHandler::AddToEventStream(std::move(message));
}

bool StoreController::CheckTransactionPresentError(const Server::HttpTransport::ResultBase& reply)
{
    if (!reply.Errors)
        return false;
    for (const Server::HttpTransport::Error& error : *reply.Errors) {
        const Server::HttpTransport::JsonValue* hash = error.FindDetail(Server::HttpTransport::HttpTransportKey_Hash);
        // An error without a hash detail, or with a null one, is passed over. The first error that
        // has one decides the result.
        if (!hash || hash->is_null())
            continue;
        const std::string text = hash->is_string() ? hash->get<std::string>() : hash->dump();
        return text.find(TransactionCompletedText) != std::string::npos;
    }
    return false;
}

engine::Task<> StoreController::SendPurchaseToServer(PurchaseManager::PurchaseEvent purchase)
{
    const PurchaseManager::Product& product = purchase.PurchasedProduct;
    _analyticsAdapter->LogPayment(product.Metadata.LocalizedTitle, product.Metadata.LocalizedPrice,
                                  product.Metadata.IsoCurrencyCode, product.TransactionId);
    ++_forwardings;
    _processingPurchase.SetValue(true);
    // The document's string literal escapes the receipt, so the server reads this text as it is.
    std::string receipt = StoreReceipt::FixNestedJson(product.Receipt);
    const engine::LifeToken::Watcher life = _life.Watch();
    engine::Task<Server::HttpTransport::Result<std::vector<Reward>>> request =
        Protocol().BuyShopItem(Model::Generated::PlatformType::Android, std::move(receipt), std::nullopt);
    const Server::HttpTransport::Result<std::vector<Reward>> reply = co_await request;
    if (life.Expired()) co_return;
    const bool credited = !reply.Error && reply.Value.has_value();
    if (credited || CheckTransactionPresentError(reply)) {
        _iapManager->ConfirmPendingPurchase(product);
    } else {
        engine::Log::Warning("Store: the server did not credit transaction \"" + product.TransactionId
                             + "\"; it stays open with the store until the next start");
    }
    // Counted once, when the server credits it; a receipt it had credited before is counted in
    // the user record already.
    if (credited)
        _userController->PurchaseCompleted();
    --_forwardings;
    _processingPurchase.SetValue(_forwardings > 0);
}

void StoreController::OnRewardAdd(const Reward& reward)
{
    if (const ShopItem* item = ExtractShopItemFromReward(&reward)) {
        LogPurchaseCompletedAnalytics(*item);
        if (_purchases)
            _purchases->OnNext(*item);
    }
    const std::optional<Reward>& current = _shopRewardToProcess.Value();
    if (!current) {
        _shopRewardToProcess.SetValue(reward);
        return;
    }
    // A reward already shown or waiting is not queued twice. With reward 7 shown and 8 waiting, a
    // second 8 is dropped and 9 goes to the end.
    const bool queued = current->Id == reward.Id
        || std::any_of(_shopRewardsBacklog.begin(), _shopRewardsBacklog.end(),
                       [&](const Reward& waiting) { return waiting.Id == reward.Id; });
    if (!queued)
        _shopRewardsBacklog.push_back(reward);
}

void StoreController::OnRewardRemove(const Reward& reward)
{
    // Removals of rewards from any source arrive here; one that was never shown or queued matches
    // no id and changes nothing.
    const std::optional<Reward>& current = _shopRewardToProcess.Value();
    if (current && current->Id == reward.Id)
        _shopRewardToProcess.SetValue(std::nullopt);
    const auto waiting = std::find_if(_shopRewardsBacklog.begin(), _shopRewardsBacklog.end(),
                                      [&](const Reward& r) { return r.Id == reward.Id; });
    if (waiting != _shopRewardsBacklog.end())
        _shopRewardsBacklog.erase(waiting);
    if (!_shopRewardToProcess.Value() && !_shopRewardsBacklog.empty()) {
        // The next reward is taken out of the backlog before it is published, because observers
        // run inside SetValue and may remove rewards, which leads back into this method. With 7
        // shown and 8 and 9 waiting, removing 7 shows 8 and leaves 9.
        Reward next = std::move(_shopRewardsBacklog.front());
        _shopRewardsBacklog.erase(_shopRewardsBacklog.begin());
        _shopRewardToProcess.SetValue(std::move(next));
    }
}

void StoreController::LogPurchaseCompletedAnalytics(const ShopItem& shopItem)
{
    const std::string name = shopItem.Name.value_or(std::string());
    const std::string androidId = shopItem.AndroidId.value_or(std::string());
    const bool ads = name.find("AdsOffer") != std::string::npos;
    if (const auto place = _shopItemTriggerPlaces.find(shopItem.Id); place != _shopItemTriggerPlaces.end()) {
        // The text is moved out before erase destroys the entry. Erasing it ties the place to one
        // completed purchase, so a later one without a place is not logged under it.
        const std::string triggeredScreen = std::move(place->second);
        _shopItemTriggerPlaces.erase(place);
        if (!ads)
            _analyticsAdapter->GetEvent("special_offer_purchase")
                .AddParam("offer_name", name)
                .AddParam("triggered_screen", triggeredScreen)
                .AddParam("dev_build", false)
                .Send();
    }
    // An ads offer sends this event alone, and its trigger place was dropped above. Another item
    // bought from a known place sends two events, special_offer_purchase and the one below.
    if (ads) {
        _analyticsAdapter->GetEvent("ads_offer_reward_received")
            .AddParam("item_id", androidId)
            .AddParam("devBuild", false)
            .Send();
        return;
    }
    // An item without a category is reported as an offer, like one whose category does not contain
    // the text.
    const bool shop = shopItem.Category && shopItem.Category->find("Shop_Item") != std::string::npos;
    _analyticsAdapter->GetEvent("purchase_reward_received")
        .AddParam("type_purchased", shop ? "purchase" : "offer")
        .AddParam("item_id", androidId)
        .AddParam("amount_purchased", shopItem.Cost.ToString())
        .AddParam("sandbox_type", engine::platform::ToName(engine::platform::ApplicationSandboxType()))
        .AddParam("devBuild", false)
        .Send();
}

} // namespace Lobby::Logic
