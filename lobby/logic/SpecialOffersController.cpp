/*
 * Picks the special offer to present and keeps track of the one that is running. ProcessLogic runs
 * when the lobby is open and the store is ready, or when a caller names a place, and tries the
 * one-time offers before the regular ones. A regular offer goes into _activeSpecialOffer, whose
 * change handler saves it and arms a timer. The timer, a purchase of the item or a late restart
 * leads to EndActiveSpecialOffer, which records the end time that later cool-down checks read.
 */
#include "lobby/logic/SpecialOffersController.h"

#include "lobby/logic/RemoteConfigController.h"
#include "lobby/logic/StoreController.h"
#include "lobby/logic/UserController.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/rx/FrameScheduler.h"
#include "server/protocol/ServerTimeController.h"

#include <algorithm>

namespace Lobby::Logic {

using Model::Generated::DateTime;

void SpecialOffersController::OfferList::Clear()
{
    Offers.clear();
    Conditions.clear();
}

void SpecialOffersController::OfferList::Add(SpecialOffer offer)
{
    // Conditions[i] belongs to Offers[i], so both lists must grow and empty together. The
    // condition text is copied here, before the next line moves the offer away.
    Conditions.emplace_back(offer.Condition);
    Offers.push_back(std::move(offer));
}

const SpecialOffer* SpecialOffersController::OfferList::Best(SpecialOffersController& controller,
                                                             std::string_view place, const OfferBalances& balances)
{
    const SpecialOffer* best = nullptr;
    for (std::size_t i = 0; i < Offers.size(); ++i) {
        if (!controller.CheckConditions(Offers[i], Conditions[i], place, balances))
            continue;
        // With <= a later offer replaces an earlier one of equal priority: of priorities 5, 7 and
        // 7 the third wins. The pointer goes into Offers and holds only until that list changes.
        if (!best || best->Priority <= Offers[i].Priority)
            best = &Offers[i];
    }
    return best;
}

SpecialOffersController::SpecialOffersController(UserController& userController,
                                                 RemoteConfigController& remoteConfigController,
                                                 Server::ServerTimeController& timeController,
                                                 StoreController& storeController,
                                                 rx::Observable<std::string> currentSceneName)
    : _userController(&userController), _remoteConfigController(&remoteConfigController),
      _timeController(&timeController), _storeController(&storeController)
{
    auto inLobby = currentSceneName.Where([](const std::string& scene) { return scene == MainScene; });
    auto storeReady = _storeController->StoreReady().Where([](bool ready) { return ready; });
    inLobby.CombineLatest(storeReady, [](const std::string&, bool) { return true; })
        .Subscribe([this](bool) { ProcessLogic(MainScene); })
        .AddTo(_disposable);
    _storeController->ShopRewardToProcess()
        .Subscribe([this](const std::optional<Model::Generated::Reward>& reward) { OnShopItemPurchased(reward); })
        .AddTo(_disposable);
    _remoteConfigController->Synchronized()
        .Where([](bool synchronized) { return synchronized; })
        .First()
        .Subscribe([this](bool) { OnRemoteConfigSynchronized(); })
        .AddTo(_disposable);
    // Load runs while no handler is attached, so an offer that ran out since the last start is
    // ended before the handler can arm a timer for it.
    Load();
    _activeOfferSubscription =
        _activeSpecialOffer.Subscribe([this](const ActiveOffer& offer) { OnActiveSpecialOfferChanged(offer); });
}

SpecialOffersController::~SpecialOffersController()
{
    Dispose();
}

void SpecialOffersController::Dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    // The handler is detached first, so nothing that happens to the property during disposal can
    // overwrite the saved offer, which the next start has to load.
    _activeOfferSubscription.Dispose();
    _activeSpecialOffer.Dispose();
    _disposable.Dispose();
    if (_oneTimeOffer)
        _oneTimeOffer->Dispose();
    _scheduledDisposable.Dispose();
}

rx::Observable<ActiveSpecialOffer> SpecialOffersController::OneTimeOffer()
{
    if (!_oneTimeOffer)
        _oneTimeOffer = std::make_unique<rx::Subject<Lobby::Logic::ActiveSpecialOffer>>();
    return _oneTimeOffer->AsObservable();
}

OfferBalances SpecialOffersController::Balances() const
{
    const auto& balance = _userController->User.Balance;
    return {balance.TrainingTicket().Value(), balance.Ticket().Value(), balance.Spin().Value()};
}

bool SpecialOffersController::CheckConditions(const SpecialOffer& offer, std::string_view place)
{
    OfferCondition condition(offer.Condition);
    return CheckConditions(offer, condition, place, Balances());
}

bool SpecialOffersController::CheckConditions(const SpecialOffer& offer, OfferCondition& condition,
                                              std::string_view place, const OfferBalances& balances)
{
    // The cool-down comes last, so the preference store is read only for offers that already match
    // the place and the balances.
    return offer.CheckPlace(place) && condition.IsMet(balances) && CoolDownPassed(offer);
}

bool SpecialOffersController::CoolDownPassed(const SpecialOffer& offer) const
{
    const std::string ended = engine::PlayerPrefs::GetString(std::string(SpecialOfferTimeoutPrefix) + offer.Uid);
    if (ended.empty())
        return true;
    if (offer.Timeout == 0)
        return false;
    const std::optional<DateTime> endedAt = ParseGeneralDateTime(ended);
    // An end time that cannot be parsed counts as passed. With an end at 12:00:00 and a Timeout of
    // 3600 the offer qualifies again from 13:00:00 on, that second included.
    return !endedAt || *endedAt + std::chrono::seconds(offer.Timeout) <= _timeController->Now();
}

bool SpecialOffersController::ProcessLogic(std::string_view place)
{
    if (_disposed)
        return false;
    const OfferBalances balances = Balances();
    // A one-time offer is announced even while a regular offer is active, and the regular offers
    // are then not looked at in this call.
    if (const SpecialOffer* oneTime = _oneTimeOffers.Best(*this, place, balances)) {
        const Lobby::Logic::ActiveSpecialOffer announced(*oneTime, _timeController->Now(), std::string(place));
        // Called for its side effect: it creates the subject if nobody has asked for it yet, so
        // the pointer used below is not null.
        OneTimeOffer();
        _oneTimeOffer->OnNext(announced);
        return true;
    }
    const ActiveOffer& active = _activeSpecialOffer.Value();
    if (active && active->EndTime > _timeController->Now())
        return false;
    const SpecialOffer* regular = _specialOffers.Best(*this, place, balances);
    if (!regular)
        return false;
    _activeSpecialOffer.SetValue(Lobby::Logic::ActiveSpecialOffer(*regular, _timeController->Now(), std::string()));
    return true;
}

void SpecialOffersController::OnRemoteConfigSynchronized()
{
    _specialOffers.Clear();
    for (const RemoteConfigController::KeyValue& entry : _remoteConfigController->GetEnumerator()) {
        const bool regular = entry.Key.starts_with(SpecialOfferPrefix);
        if (!regular && !entry.Key.starts_with(OneTimeOffersPrefix))
            continue;
        std::optional<SpecialOffer> offer = SpecialOffer::FromJson(entry.Value.Value());
        if (!offer)
            continue;
        // The prefix of the key decides the kind, whatever the JSON says.
        offer->OneTimeOffer = !regular;
        (regular ? _specialOffers : _oneTimeOffers).Add(std::move(*offer));
    }
}

void SpecialOffersController::OnActiveSpecialOfferChanged(const ActiveOffer& offer)
{
    // The timer of the previous offer has to go first, or it would end the new offer early.
    _scheduledDisposable.Dispose();
    if (!offer) {
        engine::PlayerPrefs::SetString(ActiveSpecialOfferPrefsKey, "");
        return;
    }
    engine::PlayerPrefs::SetString(ActiveSpecialOfferPrefsKey, offer->ToJson());
    const double due = std::chrono::duration<double>(offer->EndTime - _timeController->Now()).count();
    // An end time already past gives a negative delay; for an end 30 seconds ago, max turns -30
    // into 0.
    _scheduledDisposable = rx::Timer(std::max(0.0, due)).Subscribe([this](std::int64_t) { EndActiveSpecialOffer(); });
}

void SpecialOffersController::EndActiveSpecialOffer()
{
    const ActiveOffer& active = _activeSpecialOffer.Value();
    if (!active)
        return;
    // The Uid is read while the offer is still held: active refers to the property's value, which
    // the SetValue below empties.
    engine::PlayerPrefs::SetString(std::string(SpecialOfferTimeoutPrefix) + active->Offer.Uid,
                                   FormatGeneralDateTime(_timeController->Now()));
    _activeSpecialOffer.SetValue(std::nullopt);
    _scheduledDisposable.Dispose();
}

void SpecialOffersController::Load()
{
    const std::string stored = engine::PlayerPrefs::GetString(ActiveSpecialOfferPrefsKey);
    if (stored.empty())
        return;
    std::optional<Lobby::Logic::ActiveSpecialOffer> offer = Lobby::Logic::ActiveSpecialOffer::FromJson(stored);
    if (!offer)
        return;
    _activeSpecialOffer.SetValue(std::move(offer));
    if (_activeSpecialOffer.Value()->EndTime < _timeController->Now())
        EndActiveSpecialOffer();
}

void SpecialOffersController::OnShopItemPurchased(const std::optional<Model::Generated::Reward>& reward)
{
    if (!reward)
        return;
    const Model::Generated::ShopItem* item = _storeController->ExtractShopItemFromReward(&*reward);
    const ActiveOffer& active = _activeSpecialOffer.Value();
    // Offer and store item are matched by name, and an item without a name ends nothing. The
    // cool-down then counts from now, not from the planned EndTime.
    if (item && active && item->Name && active->Offer.Name == *item->Name)
        EndActiveSpecialOffer();
}

} // namespace Lobby::Logic
