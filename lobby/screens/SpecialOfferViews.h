#pragma once
// The special offers on screen: a controller per place builds the active offer's display from
// the template the offer names for that place (shop card, button or popup), keeps it in step with
// the active offer and removes it when the offer is bought or ends; the popup controller also
// opens the offer as a popup (at once for a one-time offer, or from an offer button). A display
// shows the goods, the price, the old price the discount gives, the time left and a buy button
// (or, for an ad-paid offer, a watch-video button).

#include "engine/core/Event.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "frame/MBTweenAnimation.h"
#include "lobby/logic/SpecialOffer.h"
#include "lobby/logic/StoreController.h"

#include <optional>
#include <string>
#include <string_view>

namespace Ads {
class AdNetworkManager;
}
class PartsGestureSwitcher;
namespace Analytics {
class AnalyticsAggregator;
}
namespace Audio {
class SoundManager;
}
namespace MinigameCommons {
class DependancyContainer;
}
namespace Lobby::Server {
class ServerTimeController;
}
namespace Lobby::Logic {
class SpecialOffersController;
}

namespace Lobby::Screens {

// The old price beside a discounted one: the first decimal number of the price divided by
// (1 - discount), cut to a whole number and written with the price's separator and "99" ($4.99 at
// 0.5 gives $9.99). None for a discount outside (0, 1) or a price without a decimal number.
std::optional<std::string> OldPriceOf(std::string_view localizedPrice, float discountSize);

class IOpenSpecialOfferPopup {
public:
    virtual ~IOpenSpecialOfferPopup() = default;
    virtual void OpenSpecialOfferPopup(const std::optional<Logic::ActiveSpecialOffer>& offer, std::string triggerPlace) = 0;
};

class SpecialOfferPopupViewController;

class SpecialOfferView : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    static constexpr double TimerPeriodSeconds = 0.5;

    engine::Ref<engine::Text> _oldPrice;
    engine::Ref<engine::Text> _price;
    engine::Ref<engine::Text> _ticketsCounter;
    engine::Ref<engine::Text> _freeTicketsCounter;
    engine::Ref<engine::Text> _spinsCounter;
    engine::Ref<engine::Text> _boostersCounter;
    engine::Ref<engine::Text> _timer;
    engine::Ref<engine::Button> _buy;
    engine::Ref<engine::Button> _watchAdsButton;
    engine::Ref<MBTweenAnimationAbstract> _showHideAnim;

    engine::Fresh<std::optional<Logic::ActiveSpecialOffer>> ActiveSpecialOffer;

    SpecialOfferView() = default;
    // The editor data; the offer shown stays with the original.
    SpecialOfferView(const SpecialOfferView& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    void OnDestroy() override;

    virtual void Init(const Logic::ActiveSpecialOffer& activeSpecialOffer, const Logic::StoreController::Item* item,
                      std::string triggerPlace);
    void SetVisible(bool active, std::string triggerPlace, bool immediate);
    void SetShowHideAnimState(bool active, bool immediate);
    void UpdateTimer();
    void OnBuy();
    void OnWathcAds();
    rx::Observable<bool> OpenedStateChanged() const { return _openedStateChanged.AsObservable(); }

    const std::string& TriggerPlace() const { return _triggerPlace; }
    bool IsOpened() const { return _opened; }

protected:
    void SignalOpened(bool opened);

    engine::Fresh<Logic::StoreController*> _storeController;
    engine::Fresh<std::optional<Logic::StoreController::Item>> _item;
    engine::Fresh<Server::ServerTimeController*> _timeController;
    engine::Fresh<Ads::AdNetworkManager*> _adNetworkManager;
    engine::Fresh<std::optional<Logic::StoreController::ShopItem>> _shopItem;
    engine::Fresh<MinigameCommons::ContainerHandle> _lifetime;
    engine::Fresh<rx::Subject<bool>> _openedStateChanged;
    engine::Fresh<std::string> _triggerPlace;
    engine::Fresh<bool> _opened;
    engine::Fresh<rx::Disposable> _timerSubscription;
    engine::Fresh<engine::Ref<MBTweenAnimationAbstract>> _listenedAnimation;
    engine::Fresh<engine::Event<>::Id> _beginListener;
    engine::Fresh<engine::Event<>::Id> _endListener;
};

class SpecialOfferButtonView : public SpecialOfferView {
public:
    engine::Ref<engine::Button> _showPopupButton;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    void Init(const Logic::ActiveSpecialOffer& activeSpecialOffer, const Logic::StoreController::Item* item,
              std::string triggerPlace) override;
    void OnOpenPopup();

private:
    IOpenSpecialOfferPopup* _popupOpener = nullptr;
    Audio::SoundManager* _soundManager = nullptr;
};

class SpecialOfferPopupView : public SpecialOfferView {
public:
    engine::Ref<engine::Button> _closeButton;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    void OnClose();

private:
    SpecialOfferPopupViewController* _viewController = nullptr;
};

class SpecialOfferViewController : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    // The SpecialOffer member holding this place's template path: "ShopVisual", "PopupVisual" or
    // "ButtonVisual".
    std::string _displayName;
    engine::Ref<engine::Transform> _displayRoot;
    std::string _triggerPlace;
    engine::Ref<engine::GameObject> banner;

    SpecialOfferViewController() = default;
    SpecialOfferViewController(const SpecialOfferViewController& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    virtual void Process(const std::optional<Logic::ActiveSpecialOffer>& offer);
    void ShowOfferContent(const std::optional<Logic::ActiveSpecialOffer>& offer);
    std::string SelectName(const Logic::SpecialOffer& offer) const;
    void OnPurchase(const Logic::StoreController::ShopItem& shopItem);
    virtual void OnViewShown() {}
    virtual void OnViewHidden() {}

    SpecialOfferView* ActiveDisplay() const { return _activeDisplay.Get(); }
    const std::optional<Logic::ActiveSpecialOffer>& ShownOffer() const { return _specialOffer; }
    engine::GameObject* BannerCopy() const { return _banner.Get(); }

protected:
    // The trigger place of an offer here: its own, else this controller's.
    std::string PlaceOf(const Logic::ActiveSpecialOffer& offer) const;

    engine::Fresh<engine::Ref<engine::GameObject>> _banner;
    engine::Fresh<engine::Ref<SpecialOfferView>> _activeDisplay;
    engine::Fresh<std::optional<Logic::ActiveSpecialOffer>> _specialOffer;
    engine::Fresh<rx::CompositeDisposable> _activeDisplayDisposable;
    engine::Fresh<Logic::SpecialOffersController*> _specialOffersController;
    engine::Fresh<Logic::StoreController*> _storeController;
    engine::Fresh<MinigameCommons::ContainerHandle> _container;
};

class SpecialOfferPopupViewController : public SpecialOfferViewController,
                                        public IOpenSpecialOfferPopup,
                                        public MinigameCommons::ITypeProvider {
public:
    // The controller sits in a minigame scene: one-time offers wait for the run's results.
    bool _miniGame = false;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

    void Process(const std::optional<Logic::ActiveSpecialOffer>& offer) override;
    void OnViewHidden() override;
    void OpenSpecialOfferPopup(const std::optional<Logic::ActiveSpecialOffer>& offer, std::string triggerPlace) override;
    void HidePopup();
    // A minigame run reached its results: every offer processed afterwards opens the popup, and
    // a one-time offer that came during the run, held hidden until now, opens at once.
    void OnMiniGameEnd();
    bool IsOpenPending() const { return _openPending; }

private:
    void SendAnalytics(std::string_view eventName);

    bool _openPending = false;
    bool _heldOneTimeOffer = false;
    bool _lockHeld = false;
    PartsGestureSwitcher* _partsGestureSwitcher = nullptr;
    Analytics::AnalyticsAggregator* _analyticsAggregator = nullptr;
};

} // namespace Lobby::Screens
