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
#include "server/model/JsonValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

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

    struct Data {
        engine::Ref<engine::Text> oldPrice;
        engine::Ref<engine::Text> price;
        engine::Ref<engine::Text> ticketsCounter;
        engine::Ref<engine::Text> freeTicketsCounter;
        engine::Ref<engine::Text> spinsCounter;
        engine::Ref<engine::Text> boostersCounter;
        engine::Ref<engine::Text> timer;
        engine::Ref<engine::Button> buy;
        engine::Ref<engine::Button> watchAdsButton;
        engine::Ref<MBTweenAnimationAbstract> showHideAnim;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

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
    rx::Observable<bool> OpenedStateChanged() const { return run_.openedStateChanged.AsObservable(); }

    const std::string& TriggerPlace() const { return run_.triggerPlace; }
    bool IsOpened() const { return run_.opened; }

protected:
    void SignalOpened(bool opened);

    struct Run {
        std::optional<Logic::ActiveSpecialOffer> activeSpecialOffer{};
        Logic::StoreController* storeController{};
        std::optional<Logic::StoreController::Item> item{};
        Server::ServerTimeController* timeController{};
        Ads::AdNetworkManager* adNetworkManager{};
        std::optional<Logic::StoreController::ShopItem> shopItem{};
        MinigameCommons::ContainerHandle lifetime{};
        rx::Subject<bool> openedStateChanged{};
        std::string triggerPlace{};
        bool opened{};
        rx::Disposable timerSubscription{};
        engine::Ref<MBTweenAnimationAbstract> listenedAnimation{};
        engine::Event<>::Id beginListener{};
        engine::Event<>::Id endListener{};
    };
    engine::Fresh<Run> run_;
};

class SpecialOfferButtonView : public SpecialOfferView {
public:
    struct Data {
        engine::Ref<engine::Button> showPopupButton;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data buttonData;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    void Init(const Logic::ActiveSpecialOffer& activeSpecialOffer, const Logic::StoreController::Item* item,
              std::string triggerPlace) override;
    void OnOpenPopup();

private:
    struct Run {
        IOpenSpecialOfferPopup* popupOpener{nullptr};
        Audio::SoundManager* soundManager{nullptr};
    };
    engine::Fresh<Run> buttonRun_;
};

class SpecialOfferPopupView : public SpecialOfferView {
public:
    struct Data {
        engine::Ref<engine::Button> closeButton;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data popupData;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    void OnClose();

private:
    struct Run {
        SpecialOfferPopupViewController* viewController{nullptr};
    };
    engine::Fresh<Run> popupRun_;
};

class SpecialOfferViewController : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        // The SpecialOffer member holding this place's template path: "ShopVisual", "PopupVisual" or
        // "ButtonVisual".
        std::string displayName;
        engine::Ref<engine::Transform> displayRoot;
        std::string triggerPlace;
        engine::Ref<engine::GameObject> banner;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("displayName", &Data::displayName),
                                   JsonMember("triggerPlace", &Data::triggerPlace));
        }
    };
    Data data;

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

    SpecialOfferView* ActiveDisplay() const { return run_.activeDisplay.Get(); }
    const std::optional<Logic::ActiveSpecialOffer>& ShownOffer() const { return run_.specialOffer; }
    engine::GameObject* BannerCopy() const { return run_.banner.Get(); }

protected:
    // The trigger place of an offer here: its own, else this controller's.
    std::string PlaceOf(const Logic::ActiveSpecialOffer& offer) const;

    struct Run {
        engine::Ref<engine::GameObject> banner{};
        engine::Ref<SpecialOfferView> activeDisplay{};
        std::optional<Logic::ActiveSpecialOffer> specialOffer{};
        rx::CompositeDisposable activeDisplayDisposable{};
        Logic::SpecialOffersController* specialOffersController{};
        Logic::StoreController* storeController{};
        MinigameCommons::ContainerHandle container{};
    };
    engine::Fresh<Run> run_;
};

class SpecialOfferPopupViewController : public SpecialOfferViewController,
                                        public IOpenSpecialOfferPopup,
                                        public MinigameCommons::ITypeProvider {
public:
    struct Data {
        // The controller sits in a minigame scene: one-time offers wait for the run's results.
        bool miniGame = false;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("miniGame", &Data::miniGame));
        }
    };
    Data popupData;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

    void Process(const std::optional<Logic::ActiveSpecialOffer>& offer) override;
    void OnViewHidden() override;
    void OpenSpecialOfferPopup(const std::optional<Logic::ActiveSpecialOffer>& offer, std::string triggerPlace) override;
    void HidePopup();
    // A minigame run reached its results: every offer processed afterwards opens the popup, and
    // a one-time offer that came during the run, held hidden until now, opens at once.
    void OnMiniGameEnd();
    bool IsOpenPending() const { return popupRun_.openPending; }

private:
    void SendAnalytics(std::string_view eventName);

    struct Run {
        bool openPending{false};
        bool heldOneTimeOffer{false};
        bool lockHeld{false};
        PartsGestureSwitcher* partsGestureSwitcher{nullptr};
        Analytics::AnalyticsAggregator* analyticsAggregator{nullptr};
    };
    engine::Fresh<Run> popupRun_;
};

} // namespace Lobby::Screens
