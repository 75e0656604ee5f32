#pragma once
// The store: the server's shop items sold as the platform store's products. Joins the
// catalogue with the store's products into the purchasable items, starts purchases, forwards
// each purchase the store hands over to the game server and confirms it with the store once the
// server credited it (or had credited it before), and queues the shop rewards the server grants
// so the store views show them one at a time. A purchase the server has not credited stays open
// with the store, which hands it over again at the next start.

#include "lobby/logic/BaseController.h"
#include "lobby/logic/PurchaseManager.h"

#include "engine/core/LifeToken.h"
#include "engine/core/Task.h"
#include "engine/rx/Observable.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "server/connection/HttpTransport.h"
#include "server/model/RecordsInbox.h"
#include "server/model/RecordsUser.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Analytics {
class AnalyticsAggregator;
}
class MessageBoxManager;

namespace Lobby::Logic {

class RewardController;
class UserController;

struct ShopItemExtensions {
    // The item's product id with this platform's store.
    static std::string GetPlatformId(const Model::Generated::ShopItem& item);
};

class StoreController : public BaseController {
public:
    using ShopItem = Model::Generated::ShopItem;
    using Reward = Model::Generated::Reward;

    struct Item {
        Model::Generated::ShopItem ShopItem;
        std::string LocalizedPrice;
    };

    static constexpr std::string_view ShopRewardSource = "shop_item";
    // Under an error's "hash" detail: the server credited this receipt before.
    static constexpr std::string_view TransactionCompletedText = "This transaction has already been completed";

    // The collaborators belong to the server context (the purchase manager to the application)
    // and outlive the controller; the message box manager may be null (messages go through the
    // event bus).
    StoreController(Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
                    RewardController& rewardController, std::vector<ShopItem> shopItems,
                    PurchaseManager& purchaseManager, UserController& userController,
                    MessageBoxManager* messageBoxManager, Analytics::AnalyticsAggregator& analytics);
    ~StoreController() override;
    using BaseController::Dispose;

    const std::vector<ShopItem>& ShopItems() const { return _shopItems; }
    rx::IReadOnlyReactiveCollection<Item>& Items() const { return _items; }
    rx::IReadOnlyReactiveProperty<bool> StoreReady() const { return _storeReady; }
    rx::IReadOnlyReactiveProperty<bool> ProcessingPurchase() const { return _processingPurchase; }
    rx::IReadOnlyReactiveProperty<bool> IsDoneClaimingItems() const { return _isDoneClaimingItems; }
    rx::IReadOnlyReactiveProperty<std::optional<Reward>> ShopRewardToProcess() const { return _shopRewardToProcess; }
    // The shop item of every arriving shop reward.
    rx::Observable<ShopItem> PurchasedItems();

    // `triggerPlace`: empty for an ordinary item, the offer's place for a special offer.
    void StartPurchase(const Item& item, std::string_view triggerPlace);
    void SavePurchaseTriggerPlace(const ShopItem* shopItem, std::string_view triggerPlace);
    void SetIsDoneClaimingItems(bool isDone) { _isDoneClaimingItems.SetValue(isDone); }
    // The first purchasable item of that name or id; null when none.
    const Item* FindByName(std::string_view offerName) const;
    const Item* FindByItemId(int offerInAppId) const;
    // The catalogue's item a shop reward names under "id"; null for another source or none.
    const ShopItem* ExtractShopItemFromReward(const Reward* reward) const;
    PurchaseManager& GetIapManager() const { return *_iapManager; }

    // Whether the server's reply says it credited this receipt before: the first error with a
    // "hash" detail decides.
    static bool CheckTransactionPresentError(const Server::HttpTransport::ResultBase& reply);

protected:
    void Dispose(bool disposing) override;

private:
    void FetchProducts();
    void OnStoreControllerChange(bool ready);
    void OnFetchSuccess();
    void OnFetchFail();
    void OnPurchaseFailed(const PurchaseManager::StoreFail& failure);
    engine::Task<> SendPurchaseToServer(PurchaseManager::PurchaseEvent purchase);
    void OnRewardAdd(const Reward& reward);
    void OnRewardRemove(const Reward& reward);
    void LogPurchaseCompletedAnalytics(const ShopItem& shopItem);

    std::vector<ShopItem> _shopItems;
    rx::ReactiveProperty<bool> _storeReady{false};
    rx::ReactiveProperty<bool> _isDoneClaimingItems{false};
    rx::ReactiveCollection<Item> _items;
    rx::ReactiveProperty<bool> _processingPurchase{false};
    std::unique_ptr<rx::Subject<ShopItem>> _purchases;
    rx::ReactiveProperty<std::optional<Reward>> _shopRewardToProcess;
    std::vector<Reward> _shopRewardsBacklog;
    PurchaseManager* _iapManager;
    RewardController* _rewardController;
    UserController* _userController;
    MessageBoxManager* _messageBoxManager;
    Analytics::AnalyticsAggregator* _analyticsAdapter;
    std::map<int, std::string> _shopItemTriggerPlaces;
    // Forwardings under way; the purchase is processing until the last one ends.
    int _forwardings = 0;
    // The forwarding coroutines and the store's callbacks watch it; it ends once the controller is
    // disposed or gone.
    engine::LifeToken _life;
};

} // namespace Lobby::Logic
