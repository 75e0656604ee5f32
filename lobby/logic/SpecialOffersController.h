#pragma once
// Special offers: discounted store items offered at fixed places of the lobby. The definitions
// come from the remote configuration ("so_" keys: regular offers, "oneTime_" keys: one-time
// offers); an offer qualifies at a place when the place is one of its trigger places, its
// condition over the balances holds and its cool-down has passed. A regular offer becomes the
// active offer for its duration, kept in the preference store across restarts and ended early
// when its item is bought; a one-time offer is only announced.

#include "lobby/logic/SpecialOffer.h"

#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "server/model/RecordsInbox.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lobby::Server {
class ServerTimeController;
}

namespace Lobby::Logic {

class RemoteConfigController;
class StoreController;
class UserController;

class SpecialOffersController : public rx::IDisposable {
public:
    using ActiveOffer = std::optional<Lobby::Logic::ActiveSpecialOffer>;

    static constexpr std::string_view SpecialOfferPrefix = "so_";
    static constexpr std::string_view OneTimeOffersPrefix = "oneTime_";
    static constexpr std::string_view ActiveSpecialOfferPrefsKey = "specialOfferPrefsKey";
    static constexpr std::string_view SpecialOfferTimeoutPrefix = "so_timeout";

    static constexpr std::string_view TrainingMiniGameEnd = "TrainingMiniGameEnd";
    static constexpr std::string_view MiniGameEnd = "MiniGameEnd";
    static constexpr std::string_view StartTrainingMiniGameButton = "TrainingMinigameButton";
    static constexpr std::string_view StartMiniGameButton = "MinigameButton";
    static constexpr std::string_view RouletteReturnToMinigameButton = "RouletteReturnToMinigameButton";
    static constexpr std::string_view MainScene = "MainScene";

    // The collaborators belong to the server context and outlive the controller.
    // `currentSceneName` is the game flow's current scene name (the lobby is "MainScene").
    SpecialOffersController(UserController& userController, RemoteConfigController& remoteConfigController,
                            Server::ServerTimeController& timeController, StoreController& storeController,
                            rx::Observable<std::string> currentSceneName);
    ~SpecialOffersController() override;
    SpecialOffersController(const SpecialOffersController&) = delete;
    SpecialOffersController& operator=(const SpecialOffersController&) = delete;

    // True when an offer was produced: a one-time offer announced, or a regular one made active.
    bool ProcessLogic(std::string_view place);
    rx::ReactiveProperty<ActiveOffer>& ActiveSpecialOffer() { return _activeSpecialOffer; }
    rx::Observable<Lobby::Logic::ActiveSpecialOffer> OneTimeOffer();
    // The place, the condition over the current balances, and the cool-down.
    bool CheckConditions(const SpecialOffer& offer, std::string_view place);

    const std::vector<SpecialOffer>& SpecialOffers() const { return _specialOffers.Offers; }
    const std::vector<SpecialOffer>& OneTimeOffers() const { return _oneTimeOffers.Offers; }

    void Dispose() override;

private:
    // The offers of one kind, each with its condition compiled on first use.
    struct OfferList {
        std::vector<SpecialOffer> Offers;
        std::vector<OfferCondition> Conditions;
        void Clear();
        void Add(SpecialOffer offer);
        // The qualifying offer of the highest priority, the later of equals; null when none.
        const SpecialOffer* Best(SpecialOffersController& controller, std::string_view place,
                                 const OfferBalances& balances);
    };

    OfferBalances Balances() const;
    bool CheckConditions(const SpecialOffer& offer, OfferCondition& condition, std::string_view place,
                         const OfferBalances& balances);
    bool CoolDownPassed(const SpecialOffer& offer) const;
    void OnRemoteConfigSynchronized();
    void OnActiveSpecialOfferChanged(const ActiveOffer& offer);
    void EndActiveSpecialOffer();
    void Load();
    void OnShopItemPurchased(const std::optional<Model::Generated::Reward>& reward);

    rx::ReactiveProperty<ActiveOffer> _activeSpecialOffer;
    std::unique_ptr<rx::Subject<Lobby::Logic::ActiveSpecialOffer>> _oneTimeOffer;
    OfferList _specialOffers;
    OfferList _oneTimeOffers;
    UserController* _userController;
    RemoteConfigController* _remoteConfigController;
    rx::CompositeDisposable _disposable;
    Server::ServerTimeController* _timeController;
    StoreController* _storeController;
    rx::Disposable _scheduledDisposable;
    rx::Disposable _activeOfferSubscription;
    bool _disposed = false;
};

} // namespace Lobby::Logic
