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

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The first match of "\d+(\.|,)\d+".
std::string_view FirstDecimal(std::string_view text)
{
    for (std::size_t start = 0; start < text.size(); ++start) {
        if (!IsDigit(text[start]) || (start > 0 && IsDigit(text[start - 1]))) continue;
        std::size_t i = start;
        while (i < text.size() && IsDigit(text[i])) ++i;
        if (i + 1 < text.size() && (text[i] == '.' || text[i] == ',') && IsDigit(text[i + 1])) {
            std::size_t end = i + 1;
            while (end < text.size() && IsDigit(text[end])) ++end;
            return text.substr(start, end - start);
        }
    }
    return {};
}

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
    for (char& c : invariant)
        if (c == ',') c = '.';
    float value = 0.f;
    const auto [end, error] = std::from_chars(invariant.data(), invariant.data() + invariant.size(), value);
    if (error != std::errc() || end != invariant.data() + invariant.size()) return std::nullopt;
    const float raised = value / (1.f - discountSize);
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
    _storeController = container ? container->GetService<StoreController>() : nullptr;
    _timeController = container ? container->GetService<Server::ServerTimeController>() : nullptr;
    _adNetworkManager = container ? container->GetService<Ads::AdNetworkManager>() : nullptr;
    _lifetime = MinigameCommons::ContainerHandle(container, lifetime);
    if (MBTweenAnimationAbstract* animation = _showHideAnim.Get()) {
        _listenedAnimation = animation;
        const engine::Ref<SpecialOfferView> self(this);
        _beginListener = animation->OnBeginStateSetEvent().Add([self] {
            if (SpecialOfferView* view = self.Get()) view->SignalOpened(false);
        });
        _endListener = animation->OnEndStateSetEvent().Add([self] {
            if (SpecialOfferView* view = self.Get()) view->SignalOpened(true);
        });
    }
}

void SpecialOfferView::Dispose()
{
    if (engine::Button* buy = _buy.Get()) buy->OnClick().RemoveAllListeners();
    if (engine::Button* watch = _watchAdsButton.Get()) watch->OnClick().RemoveListener(this, &SpecialOfferView::OnWathcAds);
    if (MBTweenAnimationAbstract* animation = _listenedAnimation.Get()) {
        animation->OnBeginStateSetEvent().Remove(_beginListener);
        animation->OnEndStateSetEvent().Remove(_endListener);
    }
    _listenedAnimation = nullptr;
    _timerSubscription.Dispose();
}

void SpecialOfferView::OnDestroy() { _timerSubscription.Dispose(); }

void SpecialOfferView::SignalOpened(bool opened)
{
    _opened = opened;
    _openedStateChanged.OnNext(opened);
}

void SpecialOfferView::Init(const Logic::ActiveSpecialOffer& activeSpecialOffer, const StoreController::Item* item,
                            std::string triggerPlace)
{
    _shopItem.reset();
    if (_storeController)
        for (const StoreController::ShopItem& shopItem : _storeController->ShopItems())
            if (shopItem.Name.value_or("") == activeSpecialOffer.Offer.Name) {
                _shopItem = shopItem;
                break;
            }
    if (_shopItem && _shopItem->Rewards) {
        const auto& tree = _shopItem->Rewards->Tree();
        const Model::JsonTree* first = tree.is_array() ? (tree.empty() ? nullptr : &tree[0]) : &tree;
        int boosters = 0;
        if (first && first->is_object()) {
            for (const auto& [name, value] : first->items()) {
                engine::Text* label = name == "ticket"            ? _ticketsCounter.Get()
                                      : name == "training_ticket" ? _freeTicketsCounter.Get()
                                      : name == "spin"            ? _spinsCounter.Get()
                                                                  : nullptr;
                if (label) label->SetText(value.is_string() ? value.get<std::string>() : value.dump());
                else if (value.is_number_integer()) boosters += value.get<int>();
            }
        }
        if (boosters > 0)
            if (engine::Text* label = _boostersCounter.Get()) label->SetText(std::to_string(boosters));
    }
    _item.reset();
    if (item) {
        if (engine::Text* price = _price.Get()) price->SetText(item->LocalizedPrice);
        if (engine::Text* oldPrice = _oldPrice.Get())
            if (std::optional<std::string> old = OldPriceOf(item->LocalizedPrice, activeSpecialOffer.Offer.DiscountSize))
                oldPrice->SetText(*old);
        if (engine::Button* buy = _buy.Get()) {
            buy->OnClick().RemoveListener(this, &SpecialOfferView::OnBuy);
            buy->OnClick().AddListener(this, &SpecialOfferView::OnBuy);
        }
        _item = *item;
    }
    if (engine::Button* watch = _watchAdsButton.Get()) {
        watch->OnClick().RemoveListener(this, &SpecialOfferView::OnWathcAds);
        watch->OnClick().AddListener(this, &SpecialOfferView::OnWathcAds);
    }
    ActiveSpecialOffer = activeSpecialOffer;
    SetVisible(true, std::move(triggerPlace), false);
}

void SpecialOfferView::SetVisible(bool active, std::string triggerPlace, bool immediate)
{
    if (!active) {
        StopAllCoroutines();
        _timerSubscription.Dispose();
    }
    if (!_showHideAnim) {
        GetGameObject()->SetActive(active);
        SignalOpened(active);
        if (!active) return;
    } else {
        SetShowHideAnimState(active, immediate);
        if (!active) return;
    }
    if (_timer && ActiveSpecialOffer && _timeController && _timerSubscription.IsEmpty()) {
        const engine::Ref<SpecialOfferView> self(this);
        _timerSubscription = rx::Interval(TimerPeriodSeconds).Subscribe([self](std::int64_t) {
            if (SpecialOfferView* view = self.Get()) view->UpdateTimer();
        });
    }
    _triggerPlace = std::move(triggerPlace);
}

void SpecialOfferView::SetShowHideAnimState(bool active, bool immediate)
{
    MBTweenAnimationAbstract* animation = _showHideAnim.Get();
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
    engine::Text* timer = _timer.Get();
    if (!timer || !ActiveSpecialOffer || !_timeController) return;
    const auto left = ActiveSpecialOffer->EndTime - _timeController->Now();
    timer->SetText(TextProvider::FormatTimeSpan(std::chrono::duration_cast<::TimeSpan>(left)));
}

void SpecialOfferView::OnBuy()
{
    if (_storeController && _item) _storeController->StartPurchase(*_item, _triggerPlace);
}

void SpecialOfferView::OnWathcAds()
{
    if (!ActiveSpecialOffer) return;
    if (_storeController) _storeController->SavePurchaseTriggerPlace(_shopItem ? &*_shopItem : nullptr, _triggerPlace);
    if (_adNetworkManager) _adNetworkManager->ShowRewardedVideo("", "", "special_offer", ActiveSpecialOffer->Offer.Name, false);
}

// ---- SpecialOfferButtonView

void SpecialOfferButtonView::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                  rx::CompositeDisposable* lifetime)
{
    SpecialOfferView::DependencyInitialize(container, lifetime);
    _popupOpener = container ? container->GetService<IOpenSpecialOfferPopup>() : nullptr;
    _soundManager = container ? container->GetService<Audio::SoundManager>() : nullptr;
}

void SpecialOfferButtonView::Dispose()
{
    if (engine::Button* button = _showPopupButton.Get())
        button->OnClick().RemoveListener(this, &SpecialOfferButtonView::OnOpenPopup);
    SpecialOfferView::Dispose();
}

void SpecialOfferButtonView::Init(const Logic::ActiveSpecialOffer& activeSpecialOffer, const StoreController::Item* item,
                                  std::string triggerPlace)
{
    SpecialOfferView::Init(activeSpecialOffer, item, std::move(triggerPlace));
    if (engine::Button* button = _showPopupButton.Get()) {
        button->OnClick().RemoveListener(this, &SpecialOfferButtonView::OnOpenPopup);
        button->OnClick().AddListener(this, &SpecialOfferButtonView::OnOpenPopup);
    }
}

void SpecialOfferButtonView::OnOpenPopup()
{
    if (_popupOpener) _popupOpener->OpenSpecialOfferPopup(ActiveSpecialOffer, _triggerPlace);
    if (_soundManager) _soundManager->PlaySound(Audio::AudioConfig::SoundTypes::ButtonConfirmClick);
}

// ---- SpecialOfferPopupView

void SpecialOfferPopupView::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                 rx::CompositeDisposable* lifetime)
{
    SpecialOfferView::DependencyInitialize(container, lifetime);
    _viewController = container ? container->GetService<SpecialOfferPopupViewController>() : nullptr;
    if (engine::Button* close = _closeButton.Get()) close->OnClick().AddListener(this, &SpecialOfferPopupView::OnClose);
}

void SpecialOfferPopupView::Dispose()
{
    if (engine::Button* close = _closeButton.Get()) close->OnClick().RemoveAllListeners();
    SpecialOfferView::Dispose();
}

void SpecialOfferPopupView::OnClose()
{
    if (_viewController) _viewController->HidePopup();
}

// ---- SpecialOfferViewController

void SpecialOfferViewController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                      rx::CompositeDisposable* lifetime)
{
    _specialOffersController = container ? container->GetService<Logic::SpecialOffersController>() : nullptr;
    _storeController = container ? container->GetService<StoreController>() : nullptr;
    _container = MinigameCommons::ContainerHandle(container, lifetime);
    if (engine::GameObject* prototype = banner.Get()) {
        engine::GameObject* copy = engine::Object::Instantiate(prototype, GetTransform(), false);
        copy->SetActive(true);
        _banner = copy;
    }
    if (!lifetime) return;
    const engine::Ref<SpecialOfferViewController> self(this);
    if (_specialOffersController)
        _specialOffersController->ActiveSpecialOffer()
            .AsObservable()
            .Subscribe([self](const std::optional<Logic::ActiveSpecialOffer>& offer) {
                if (SpecialOfferViewController* controller = self.Get()) controller->Process(offer);
            })
            .AddTo(*lifetime);
    if (_storeController) {
        _storeController->Items()
            .ObserveAdd()
            .Subscribe([self](const auto&) {
                SpecialOfferViewController* controller = self.Get();
                if (controller && controller->_specialOffersController)
                    controller->Process(controller->_specialOffersController->ActiveSpecialOffer().Value());
            })
            .AddTo(*lifetime);
        _storeController->PurchasedItems()
            .Subscribe([self](const StoreController::ShopItem& shopItem) {
                if (SpecialOfferViewController* controller = self.Get()) controller->OnPurchase(shopItem);
            })
            .AddTo(*lifetime);
    }
}

void SpecialOfferViewController::Dispose() { _activeDisplayDisposable->Clear(); }

void SpecialOfferViewController::Process(const std::optional<Logic::ActiveSpecialOffer>& offer) { ShowOfferContent(offer); }

std::string SpecialOfferViewController::PlaceOf(const Logic::ActiveSpecialOffer& offer) const
{
    return offer.TriggerPlace.empty() ? _triggerPlace : offer.TriggerPlace;
}

std::string SpecialOfferViewController::SelectName(const Logic::SpecialOffer& offer) const
{
    if (_displayName == "ShopVisual") return offer.ShopVisual;
    if (_displayName == "PopupVisual") return offer.PopupVisual;
    if (_displayName == "ButtonVisual") return offer.ButtonVisual;
    return {};
}

void SpecialOfferViewController::ShowOfferContent(const std::optional<Logic::ActiveSpecialOffer>& offer)
{
    if (!offer && !_specialOffer) return;
    if (offer && _specialOffer && SameOffer(*offer, *_specialOffer)) return;
    if (SpecialOfferView* display = _activeDisplay.Get()) {
        OnViewHidden();
        _activeDisplayDisposable->Clear();
        if (_container) _container->Destroy(display->GetGameObject());
        else engine::Object::Destroy(display->GetGameObject());
    }
    _activeDisplay = nullptr;
    _specialOffer.reset();
    if (!offer) return;

    const StoreController::Item* item = nullptr;
    if (offer->Offer.Name.find("Ads") == std::string::npos) {
        item = _storeController ? _storeController->FindByName(offer->Offer.Name) : nullptr;
        if (!item) return;
    }
    const std::string path = SelectName(offer->Offer);
    if (path.empty()) return;
    engine::GameObject* prototype = engine::Resources::Load<engine::GameObject>(path);
    if (!prototype) return;
    if (engine::GameObject* copy = _banner.Get()) copy->SetActive(false);

    engine::Transform* parent = _displayRoot ? _displayRoot.Get() : GetTransform();
    engine::GameObject* built = _container ? _container->Instantiate(prototype, parent, false)
                                           : engine::Object::Instantiate(prototype, parent, false);
    SpecialOfferView* display = built ? built->GetComponentInChildren<SpecialOfferView>(true) : nullptr;
    if (!display) {
        if (built) engine::Object::Destroy(built);
        return;
    }
    _specialOffer = offer;
    _activeDisplay = display;
    const std::string place = PlaceOf(*offer);
    const engine::Ref<SpecialOfferViewController> self(this);
    _activeDisplayDisposable->Add(display->OpenedStateChanged().Subscribe([self](bool opened) {
        SpecialOfferViewController* controller = self.Get();
        if (!controller) return;
        if (opened) controller->OnViewShown();
        else controller->OnViewHidden();
    }));
    display->Init(*offer, item, place);
}

void SpecialOfferViewController::OnPurchase(const StoreController::ShopItem& shopItem)
{
    if (!_specialOffer || _specialOffer->Offer.Name != shopItem.Name.value_or("")) return;
    Process(std::nullopt);
    if (engine::GameObject* copy = _banner.Get()) copy->SetActive(true);
}

// ---- SpecialOfferPopupViewController

std::vector<MinigameCommons::ServiceRef> SpecialOfferPopupViewController::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<IOpenSpecialOfferPopup>(this), MinigameCommons::ServiceRef::Of(this)};
}

void SpecialOfferPopupViewController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                           rx::CompositeDisposable* lifetime)
{
    SpecialOfferViewController::DependencyInitialize(container, lifetime);
    _analyticsAggregator = container ? container->GetService<Analytics::AnalyticsAggregator>() : nullptr;
    _partsGestureSwitcher = container ? container->GetService<PartsGestureSwitcher>() : nullptr;
    if (!lifetime || !_specialOffersController) return;
    const engine::Ref<SpecialOfferPopupViewController> self(this);
    _specialOffersController->OneTimeOffer()
        .Subscribe([self](const Logic::ActiveSpecialOffer& offer) {
            if (SpecialOfferPopupViewController* controller = self.Get()) controller->Process(offer);
        })
        .AddTo(*lifetime);
}

void SpecialOfferPopupViewController::Process(const std::optional<Logic::ActiveSpecialOffer>& offer)
{
    ShowOfferContent(offer);
    SpecialOfferView* display = _activeDisplay.Get();
    if (!display || !offer) return;
    display->SetVisible(false, PlaceOf(*offer), true);
    _heldOneTimeOffer = false;
    if (_openPending || (!_miniGame && offer->Offer.OneTimeOffer)) OpenSpecialOfferPopup(std::nullopt, "");
    else if (_miniGame && offer->Offer.OneTimeOffer) _heldOneTimeOffer = true;
}

void SpecialOfferPopupViewController::OnMiniGameEnd()
{
    if (_openPending) return;
    _openPending = true;
    if (!_heldOneTimeOffer) return;
    _heldOneTimeOffer = false;
    OpenSpecialOfferPopup(std::nullopt, "");
}

void SpecialOfferPopupViewController::OpenSpecialOfferPopup(const std::optional<Logic::ActiveSpecialOffer>& offer,
                                                            std::string triggerPlace)
{
    if (offer) ShowOfferContent(offer);
    SpecialOfferView* display = _activeDisplay.Get();
    if (!_specialOffer || !display) return;
    if (triggerPlace.empty()) triggerPlace = PlaceOf(*_specialOffer);
    display->SetVisible(true, std::move(triggerPlace), false);
    // Opened again while open it still hides once, and its hiding releases a single lock.
    if (_partsGestureSwitcher && !_partsGestureSwitcher->HasLocker(this)) _partsGestureSwitcher->AddLocker(this);
    SendAnalytics("special_offer_appear");
}

void SpecialOfferPopupViewController::HidePopup()
{
    if (SpecialOfferView* display = _activeDisplay.Get()) display->SetVisible(false, "", false);
}

void SpecialOfferPopupViewController::OnViewHidden()
{
    if (_partsGestureSwitcher) _partsGestureSwitcher->RemoveLocker(this);
    SendAnalytics("special_offer_closed");
}

void SpecialOfferPopupViewController::SendAnalytics(std::string_view eventName)
{
    if (!_analyticsAggregator || !_specialOffer) return;
    const SpecialOfferView* display = _activeDisplay.Get();
    _analyticsAggregator->GetEvent(eventName)
        .AddParam("offer_name", _specialOffer->Offer.Name)
        .AddParam("triggered_screen", display ? display->TriggerPlace() : std::string())
        .Send();
}

} // namespace Lobby::Screens
