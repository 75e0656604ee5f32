#include "lobby/screens/SpecialOfferViews.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/rx/FrameScheduler.h"
#include "frame/DependancyContainer.h"
#include "ui/AdNetworkManager.h"
#include "ui/PartsGestureSwitcher.h"
#include "lobby/logic/SpecialOffersController.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "services/AudioConfig.h"
#include "services/SoundManager.h"
#include "services/TextProvider.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace Lobby::Screens {
namespace {

using Logic::StoreController;
namespace Model = Lobby::Model::Generated;

// The cast to unsigned char is needed because isdigit is undefined for negative values other than
// EOF, and the bytes of a currency sign can be negative as plain char.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The first match of "\d+(\.|,)\d+".
std::string_view FirstDecimal(std::string_view text)
{
    for (std::size_t start = 0; start < text.size(); ++start) {
        // Skips starts inside a run of digits: the run was already tried from its head and would
        // fail again in the same way.
        if (!IsDigit(text[start]) || (start > 0 && IsDigit(text[start - 1]))) continue;
        std::size_t i = start;
        while (i < text.size() && IsDigit(text[i])) ++i;
        // A separator counts when a digit follows it: "$4.99" gives "4.99", while "100" and "5."
        // give an empty view.
        if (i + 1 < text.size() && (text[i] == '.' || text[i] == ',') && IsDigit(text[i + 1])) {
            std::size_t end = i + 1;
            while (end < text.size() && IsDigit(text[end])) ++end;
            return text.substr(start, end - start);
        }
    }
    return {};
}

// Name and both times must match, so the same offer started again for a new period counts as a new
// one and is displayed afresh.
bool SameOffer(const Logic::ActiveSpecialOffer& a, const Logic::ActiveSpecialOffer& b)
{
    return a.Offer.Name == b.Offer.Name && a.StartTime == b.StartTime && a.EndTime == b.EndTime;
}

} // namespace

std::optional<std::string> OldPriceOf(std::string_view localizedPrice, float discountSize)
{
    // A discount of 1 or more would divide by zero or below; none at all raises nothing.
    if (!(discountSize > 0.f && discountSize < 1.f)) return std::nullopt;
    const std::string_view number = FirstDecimal(localizedPrice);
    if (number.empty()) return std::nullopt;
    const std::size_t separatorAt = localizedPrice.find_first_of(".,");
    const char separator = separatorAt == std::string_view::npos ? '.' : localizedPrice[separatorAt];
    std::string invariant(number);
    // from_chars accepts just a dot as the decimal mark, whatever the locale.
    for (char& c : invariant)
        if (c == ',') c = '.';
    float value = 0.f;
    const auto [end, error] = std::from_chars(invariant.data(), invariant.data() + invariant.size(), value);
    if (error != std::errc() || end != invariant.data() + invariant.size()) return std::nullopt;
    const float raised = value / (1.f - discountSize);
    // The float form of the largest int64 rounds up to 2^63, so >= is needed to keep the cast
    // below within range.
    if (!std::isfinite(raised) || raised >= static_cast<float>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    const std::string replacement = std::to_string(static_cast<std::int64_t>(raised)) + separator + "99";
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = localizedPrice.find(number); at != std::string_view::npos;
         at = localizedPrice.find(number, from)) {
        out.append(localizedPrice.substr(from, at - from));
        out += replacement;
        from = at + number.size();
    }
    out.append(localizedPrice.substr(from));
    return out;
}

// ---- SpecialOfferView

void SpecialOfferView::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_.storeController = container ? container->GetService<StoreController>() : nullptr;
    run_.timeController = container ? container->GetService<Server::ServerTimeController>() : nullptr;
    run_.adNetworkManager = container ? container->GetService<Ads::AdNetworkManager>() : nullptr;
    run_.lifetime = MinigameCommons::ContainerHandle(container, lifetime);
    if (MBTweenAnimationAbstract* animation = data.showHideAnim.Get()) {
        run_.listenedAnimation = animation;
        const engine::Ref<SpecialOfferView> self(this);
        run_.beginListener = animation->OnBeginStateSetEvent().Add([self] {
            if (SpecialOfferView* view = self.Get()) view->SignalOpened(false);
        });
        run_.endListener = animation->OnEndStateSetEvent().Add([self] {
            if (SpecialOfferView* view = self.Get()) view->SignalOpened(true);
        });
    }
}

void SpecialOfferView::Dispose()
{
    if (engine::Button* buy = data.buy.Get()) buy->OnClick().RemoveAllListeners();
    if (engine::Button* watch = data.watchAdsButton.Get())
        watch->OnClick().RemoveListener(this, &SpecialOfferView::OnWathcAds);
    if (MBTweenAnimationAbstract* animation = run_.listenedAnimation.Get()) {
        animation->OnBeginStateSetEvent().Remove(run_.beginListener);
        animation->OnEndStateSetEvent().Remove(run_.endListener);
    }
    run_.listenedAnimation = nullptr;
    run_.timerSubscription.Dispose();
}

void SpecialOfferView::OnDestroy()
{
    run_.timerSubscription.Dispose();
}

void SpecialOfferView::SignalOpened(bool opened)
{
    run_.opened = opened;
    run_.openedStateChanged.OnNext(opened);
}

void SpecialOfferView::Init(const Logic::ActiveSpecialOffer& activeSpecialOffer, const StoreController::Item* item,
                            std::string triggerPlace)
{
    run_.shopItem.reset();
    if (run_.storeController)
        for (const StoreController::ShopItem& shopItem : run_.storeController->ShopItems())
            if (shopItem.Name.value_or("") == activeSpecialOffer.Offer.Name) {
                run_.shopItem = shopItem;
                break;
            }
    if (run_.shopItem && run_.shopItem->Rewards) {
        const auto& tree = run_.shopItem->Rewards->Tree();
        const Model::JsonTree* first = tree.is_array() ? (tree.empty() ? nullptr : &tree[0]) : &tree;
        int boosters = 0;
        if (first && first->is_object()) {
            for (const auto& [name, value] : first->items()) {
                engine::Text* label = name == "ticket"            ? data.ticketsCounter.Get()
                                      : name == "training_ticket" ? data.freeTicketsCounter.Get()
                                      : name == "spin"            ? data.spinsCounter.Get()
                                                                  : nullptr;
                if (label) label->SetText(value.is_string() ? value.get<std::string>() : value.dump());
                else if (value.is_number_integer()) boosters += value.get<int>();
            }
        }
        if (boosters > 0)
            if (engine::Text* label = data.boostersCounter.Get()) label->SetText(std::to_string(boosters));
    }
    run_.item.reset();
    if (item) {
        if (engine::Text* price = data.price.Get()) price->SetText(item->LocalizedPrice);
        if (engine::Text* oldPrice = data.oldPrice.Get())
            if (std::optional<std::string> old = OldPriceOf(item->LocalizedPrice, activeSpecialOffer.Offer.DiscountSize))
                oldPrice->SetText(*old);
        if (engine::Button* buy = data.buy.Get()) {
            buy->OnClick().RemoveListener(this, &SpecialOfferView::OnBuy);
            buy->OnClick().AddListener(this, &SpecialOfferView::OnBuy);
        }
        run_.item = *item;
    }
    if (engine::Button* watch = data.watchAdsButton.Get()) {
        watch->OnClick().RemoveListener(this, &SpecialOfferView::OnWathcAds);
        watch->OnClick().AddListener(this, &SpecialOfferView::OnWathcAds);
    }
    run_.activeSpecialOffer = activeSpecialOffer;
    SetVisible(true, std::move(triggerPlace), false);
}

void SpecialOfferView::SetVisible(bool active, std::string triggerPlace, bool immediate)
{
    if (!active) {
        StopAllCoroutines();
        run_.timerSubscription.Dispose();
    }
    if (!data.showHideAnim) {
        GetGameObject()->SetActive(active);
        SignalOpened(active);
        if (!active) return;
    } else {
        SetShowHideAnimState(active, immediate);
        if (!active) return;
    }
    if (data.timer && run_.activeSpecialOffer && run_.timeController && run_.timerSubscription.IsEmpty()) {
        const engine::Ref<SpecialOfferView> self(this);
        run_.timerSubscription = rx::Interval(TimerPeriodSeconds).Subscribe([self](std::int64_t) {
            if (SpecialOfferView* view = self.Get()) view->UpdateTimer();
        });
    }
    run_.triggerPlace = std::move(triggerPlace);
}

void SpecialOfferView::SetShowHideAnimState(bool active, bool immediate)
{
    MBTweenAnimationAbstract* animation = data.showHideAnim.Get();
    if (!animation) return;
    if (active && immediate) {
        animation->SetEndStateImmediately();
        SignalOpened(true);
    } else if (active) {
        animation->SetEndState(0.f);
    } else if (immediate) {
        animation->SetBeginStateImmediately();
        SignalOpened(false);
    } else {
        animation->SetBeginState(0.f);
    }
}

void SpecialOfferView::UpdateTimer()
{
    engine::Text* timer = data.timer.Get();
    if (!timer || !run_.activeSpecialOffer || !run_.timeController) return;
    const auto left = run_.activeSpecialOffer->EndTime - run_.timeController->Now();
    timer->SetText(TextProvider::FormatTimeSpan(std::chrono::duration_cast<::TimeSpan>(left)));
}

void SpecialOfferView::OnBuy()
{
    if (run_.storeController && run_.item) run_.storeController->StartPurchase(*run_.item, run_.triggerPlace);
}

void SpecialOfferView::OnWathcAds()
{
    if (!run_.activeSpecialOffer) return;
    if (run_.storeController)
        run_.storeController->SavePurchaseTriggerPlace(run_.shopItem ? &*run_.shopItem : nullptr, run_.triggerPlace);
    if (run_.adNetworkManager)
        run_.adNetworkManager->ShowRewardedVideo("", "", "special_offer", run_.activeSpecialOffer->Offer.Name, false);
}

// ---- SpecialOfferButtonView

void SpecialOfferButtonView::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                  rx::CompositeDisposable* lifetime)
{
    SpecialOfferView::DependencyInitialize(container, lifetime);
    buttonRun_.popupOpener = container ? container->GetService<IOpenSpecialOfferPopup>() : nullptr;
    buttonRun_.soundManager = container ? container->GetService<Audio::SoundManager>() : nullptr;
}

void SpecialOfferButtonView::Dispose()
{
    if (engine::Button* button = buttonData.showPopupButton.Get())
        button->OnClick().RemoveListener(this, &SpecialOfferButtonView::OnOpenPopup);
    SpecialOfferView::Dispose();
}

void SpecialOfferButtonView::Init(const Logic::ActiveSpecialOffer& activeSpecialOffer, const StoreController::Item* item,
                                  std::string triggerPlace)
{
    SpecialOfferView::Init(activeSpecialOffer, item, std::move(triggerPlace));
    if (engine::Button* button = buttonData.showPopupButton.Get()) {
        button->OnClick().RemoveListener(this, &SpecialOfferButtonView::OnOpenPopup);
        button->OnClick().AddListener(this, &SpecialOfferButtonView::OnOpenPopup);
    }
}

void SpecialOfferButtonView::OnOpenPopup()
{
    if (buttonRun_.popupOpener)
        buttonRun_.popupOpener->OpenSpecialOfferPopup(run_.activeSpecialOffer, run_.triggerPlace);
    if (buttonRun_.soundManager) buttonRun_.soundManager->PlaySound(Audio::AudioConfig::SoundTypes::ButtonConfirmClick);
}

// ---- SpecialOfferPopupView

void SpecialOfferPopupView::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                 rx::CompositeDisposable* lifetime)
{
    SpecialOfferView::DependencyInitialize(container, lifetime);
    popupRun_.viewController = container ? container->GetService<SpecialOfferPopupViewController>() : nullptr;
    if (engine::Button* close = popupData.closeButton.Get())
        close->OnClick().AddListener(this, &SpecialOfferPopupView::OnClose);
}

void SpecialOfferPopupView::Dispose()
{
    if (engine::Button* close = popupData.closeButton.Get()) close->OnClick().RemoveAllListeners();
    SpecialOfferView::Dispose();
}

void SpecialOfferPopupView::OnClose()
{
    if (popupRun_.viewController) popupRun_.viewController->HidePopup();
}

// ---- SpecialOfferViewController

void SpecialOfferViewController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                      rx::CompositeDisposable* lifetime)
{
    run_.specialOffersController = container ? container->GetService<Logic::SpecialOffersController>() : nullptr;
    run_.storeController = container ? container->GetService<StoreController>() : nullptr;
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    if (engine::GameObject* prototype = data.banner.Get()) {
        engine::GameObject* copy = engine::Object::Instantiate(prototype, GetTransform(), false);
        copy->SetActive(true);
        run_.banner = copy;
    }
    if (!lifetime) return;
    const engine::Ref<SpecialOfferViewController> self(this);
    if (run_.specialOffersController)
        run_.specialOffersController->ActiveSpecialOffer()
            .AsObservable()
            .Subscribe([self](const std::optional<Logic::ActiveSpecialOffer>& offer) {
                if (SpecialOfferViewController* controller = self.Get()) controller->Process(offer);
            })
            .AddTo(*lifetime);
    if (run_.storeController) {
        run_.storeController->Items()
            .ObserveAdd()
            .Subscribe([self](const auto&) {
                SpecialOfferViewController* controller = self.Get();
                if (controller && controller->run_.specialOffersController)
                    controller->Process(controller->run_.specialOffersController->ActiveSpecialOffer().Value());
            })
            .AddTo(*lifetime);
        run_.storeController->PurchasedItems()
            .Subscribe([self](const StoreController::ShopItem& shopItem) {
                if (SpecialOfferViewController* controller = self.Get()) controller->OnPurchase(shopItem);
            })
            .AddTo(*lifetime);
    }
}

void SpecialOfferViewController::Dispose()
{
    run_.activeDisplayDisposable.Clear();
}

void SpecialOfferViewController::Process(const std::optional<Logic::ActiveSpecialOffer>& offer) { ShowOfferContent(offer); }

std::string SpecialOfferViewController::PlaceOf(const Logic::ActiveSpecialOffer& offer) const
{
    return offer.TriggerPlace.empty() ? data.triggerPlace : offer.TriggerPlace;
}

std::string SpecialOfferViewController::SelectName(const Logic::SpecialOffer& offer) const
{
    if (data.displayName == "ShopVisual") return offer.ShopVisual;
    if (data.displayName == "PopupVisual") return offer.PopupVisual;
    if (data.displayName == "ButtonVisual") return offer.ButtonVisual;
    return {};
}

void SpecialOfferViewController::ShowOfferContent(const std::optional<Logic::ActiveSpecialOffer>& offer)
{
    if (!offer && !run_.specialOffer) return;
    if (offer && run_.specialOffer && SameOffer(*offer, *run_.specialOffer)) return;
    if (SpecialOfferView* display = run_.activeDisplay.Get()) {
        OnViewHidden();
        run_.activeDisplayDisposable.Clear();
        if (run_.container)
            run_.container->Destroy(display->GetGameObject());
        else engine::Object::Destroy(display->GetGameObject());
    }
    run_.activeDisplay = nullptr;
    run_.specialOffer.reset();
    if (!offer) return;

    const StoreController::Item* item = nullptr;
    if (offer->Offer.Name.find("Ads") == std::string::npos) {
        item = run_.storeController ? run_.storeController->FindByName(offer->Offer.Name) : nullptr;
        if (!item) return;
    }
    const std::string path = SelectName(offer->Offer);
    if (path.empty()) return;
    engine::GameObject* prototype = engine::Resources::Load<engine::GameObject>(path);
    if (!prototype) return;
    if (engine::GameObject* copy = run_.banner.Get()) copy->SetActive(false);

    engine::Transform* parent = data.displayRoot ? data.displayRoot.Get() : GetTransform();
    engine::GameObject* built = run_.container ? run_.container->Instantiate(prototype, parent, false)
                                               : engine::Object::Instantiate(prototype, parent, false);
    SpecialOfferView* display = built ? built->GetComponentInChildren<SpecialOfferView>(true) : nullptr;
    if (!display) {
        if (built) engine::Object::Destroy(built);
        return;
    }
    run_.specialOffer = offer;
    run_.activeDisplay = display;
    const std::string place = PlaceOf(*offer);
    const engine::Ref<SpecialOfferViewController> self(this);
    run_.activeDisplayDisposable.Add(display->OpenedStateChanged().Subscribe([self](bool opened) {
        SpecialOfferViewController* controller = self.Get();
        if (!controller) return;
        if (opened)
            controller->OnViewShown();
        else
            controller->OnViewHidden();
    }));
    display->Init(*offer, item, place);
}

void SpecialOfferViewController::OnPurchase(const StoreController::ShopItem& shopItem)
{
    if (!run_.specialOffer || run_.specialOffer->Offer.Name != shopItem.Name.value_or("")) return;
    Process(std::nullopt);
    if (engine::GameObject* copy = run_.banner.Get()) copy->SetActive(true);
}

// ---- SpecialOfferPopupViewController

std::vector<MinigameCommons::ServiceRef> SpecialOfferPopupViewController::GetTypes()
{
    // Registered under the interface for the offer button, which looks up just an opener, and
    // under its own type for the popup view, which needs HidePopup.
    return {MinigameCommons::ServiceRef::Of<IOpenSpecialOfferPopup>(this), MinigameCommons::ServiceRef::Of(this)};
}

void SpecialOfferPopupViewController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                           rx::CompositeDisposable* lifetime)
{
    SpecialOfferViewController::DependencyInitialize(container, lifetime);
    popupRun_.analyticsAggregator = container ? container->GetService<Analytics::AnalyticsAggregator>() : nullptr;
    popupRun_.partsGestureSwitcher = container ? container->GetService<PartsGestureSwitcher>() : nullptr;
    if (!lifetime || !run_.specialOffersController) return;
    const engine::Ref<SpecialOfferPopupViewController> self(this);
    run_.specialOffersController->OneTimeOffer()
        .Subscribe([self](const Logic::ActiveSpecialOffer& offer) {
            if (SpecialOfferPopupViewController* controller = self.Get()) controller->Process(offer);
        })
        .AddTo(*lifetime);
}

void SpecialOfferPopupViewController::Process(const std::optional<Logic::ActiveSpecialOffer>& offer)
{
    ShowOfferContent(offer);
    SpecialOfferView* display = run_.activeDisplay.Get();
    if (!display || !offer) return;
    display->SetVisible(false, PlaceOf(*offer), true);
    popupRun_.heldOneTimeOffer = false;
    if (popupRun_.openPending || (!popupData.miniGame && offer->Offer.OneTimeOffer))
        OpenSpecialOfferPopup(std::nullopt, "");
    else if (popupData.miniGame && offer->Offer.OneTimeOffer)
        popupRun_.heldOneTimeOffer = true;
}

void SpecialOfferPopupViewController::OnMiniGameEnd()
{
    if (popupRun_.openPending) return;
    popupRun_.openPending = true;
    if (!popupRun_.heldOneTimeOffer) return;
    popupRun_.heldOneTimeOffer = false;
    OpenSpecialOfferPopup(std::nullopt, "");
}

void SpecialOfferPopupViewController::OpenSpecialOfferPopup(const std::optional<Logic::ActiveSpecialOffer>& offer,
                                                            std::string triggerPlace)
{
    if (offer) ShowOfferContent(offer);
    SpecialOfferView* display = run_.activeDisplay.Get();
    if (!run_.specialOffer || !display) return;
    if (triggerPlace.empty()) triggerPlace = PlaceOf(*run_.specialOffer);
    display->SetVisible(true, std::move(triggerPlace), false);
    // Opened again while open it still hides once, and its hiding releases a single lock.
    if (popupRun_.partsGestureSwitcher && !popupRun_.partsGestureSwitcher->HasLocker(this))
        popupRun_.partsGestureSwitcher->AddLocker(this);
    SendAnalytics("special_offer_appear");
}

void SpecialOfferPopupViewController::HidePopup()
{
    if (SpecialOfferView* display = run_.activeDisplay.Get()) display->SetVisible(false, "", false);
}

void SpecialOfferPopupViewController::OnViewHidden()
{
    if (popupRun_.partsGestureSwitcher) popupRun_.partsGestureSwitcher->RemoveLocker(this);
    SendAnalytics("special_offer_closed");
}

void SpecialOfferPopupViewController::SendAnalytics(std::string_view eventName)
{
    if (!popupRun_.analyticsAggregator || !run_.specialOffer) return;
    const SpecialOfferView* display = run_.activeDisplay.Get();
    popupRun_.analyticsAggregator->GetEvent(eventName)
        .AddParam("offer_name", run_.specialOffer->Offer.Name)
        .AddParam("triggered_screen", display ? display->TriggerPlace() : std::string())
        .Send();
}

} // namespace Lobby::Screens
