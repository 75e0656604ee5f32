/*
 * Drives a wheel whose spin waits for a rewarded video and a second wheel that sends the player to
 * the Shop when no spin is left. A spin request puts the first wheel in StartSpin; the ad
 * manager's close event then lets it turn, while a failed show cancels the request. AdPlaying
 * links the video to the prize: a prize that arrives during a video is held until the property
 * turns false. The ads controller's cut-time flag decides both how timer items look and whether a
 * stop may step on by arrow.
 */
#include "lobby/screens/RouletteWheels.h"

#include "engine/core/Random.h"
#include "frame/MainEventHandler.h"
#include "ui/AdNetworkManager.h"
#include "ui/FtueEvent.h"
#include "lobby/shell/SwitchMainViewStatesBar.h"
#include "services/AnalyticsAggregator.h"

namespace Lobby::Screens {

// FreeRouletteWheel -------------------------------------------------------------------------------

void FreeRouletteWheel::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                             rx::CompositeDisposable* lifetime)
{
    RouletteWheel::DependencyInitialize(container, lifetime);
    // The callbacks hold this reference and look the wheel up again on each event, so an event
    // that comes after the wheel is gone does nothing.
    const engine::Ref<FreeRouletteWheel> self(this);
    // The controller must already be set here, since without one no subscription is made and the
    // arrows are then refreshed only when items are created.
    if (_adsRouletteController)
        _adsRouletteController->IsCutTimeAvailable()
            .Subscribe([self](bool available) {
                if (FreeRouletteWheel* wheel = self.Get()) wheel->CutTimersAsArrows(!available);
            })
            .AddTo(*lifetime);
    _adNetworkManager = container->GetService<Ads::AdNetworkManager>();
    // Without an ad manager the video subscriptions are skipped, but the arrow subscription above
    // stays in force.
    if (!_adNetworkManager) return;
    _adNetworkManager->OnRewardedVideoAdOpened()
        .Subscribe([self](rx::Unit) {
            if (FreeRouletteWheel* wheel = self.Get()) wheel->OnAdNetworkVideo(true);
        })
        .AddTo(*lifetime);
    _adNetworkManager->OnRewardedVideoAdClosed()
        .Subscribe([self](rx::Unit) {
            if (FreeRouletteWheel* wheel = self.Get()) wheel->OnAdNetworkVideo(false);
        })
        .AddTo(*lifetime);
    // A video that never opens would leave the wheel waiting for it with every button covered.
    _adNetworkManager->OnRewardedVideoAdShowFailed()
        .Subscribe([self](const engine::platform::AdError&) {
            FreeRouletteWheel* wheel = self.Get();
            // Videos asked for elsewhere can fail too, so only a wheel still in StartSpin gives up
            // its spin.
            if (wheel && wheel->RotationState().Value() == RotationStates::StartSpin) wheel->SpinFailed();
        })
        .AddTo(*lifetime);
}

void FreeRouletteWheel::Dispose()
{
    // The held prize is dropped first, so ending AdPlaying cannot deliver it to a wheel being torn
    // down.
    _heldReward->Dispose();
    AdPlaying.Dispose();
    RouletteWheel::Dispose();
}

void FreeRouletteWheel::SetRouletteController(Logic::RouletteController* controller)
{
    RouletteWheel::SetRouletteController(controller);
    // A controller of another type gives null here, and each use in this class checks for that, so
    // the wheel then runs without cut-time or ad-skip handling.
    _adsRouletteController = dynamic_cast<Logic::AdsRouletteController*>(controller);
}

void FreeRouletteWheel::OnWheelItemsCreated()
{
    RouletteWheel::OnWheelItemsCreated();
    // Items made after the cut-time subscription last fired have not had their look set, so the
    // current value is applied to them here.
    CutTimersAsArrows(!IsCutTimeAvailable());
}

bool FreeRouletteWheel::IsCutTimeAvailable() const
{
    return _adsRouletteController && _adsRouletteController->IsCutTimeAvailable().Value();
}

void FreeRouletteWheel::CutTimersAsArrows(bool isArrows)
{
    // Items outside the "timer" category are set to false, so the same pass both sets and clears
    // the arrows.
    for (const engine::Ref<RouletteWheelItem>& ref : RouletteWheelItems)
        if (RouletteWheelItem* item = ref.Get()) item->SetIsSkip(isArrows && item->Category() == "timer");
}

void FreeRouletteWheel::StartButtonPressed()
{
    // Availability is brought up to date before the base class handles the press.
    if (_adsRouletteController) _adsRouletteController->UpdateSpinAvailability();
    RouletteWheel::StartButtonPressed();
}

void FreeRouletteWheel::OnAdNetworkVideo(bool open)
{
    // Every rewarded video of the game is heard here; only the close of the one this wheel's
    // spin asked for starts it turning. A prize held for the close may start it first.
    const bool requested = RotationState().Value() == RotationStates::StartSpin;
    // The state is read above this call because the change to false can run a held prize's handler
    // at once, and that handler may alter the rotation state.
    AdPlaying.SetValue(open);
    if (!open && requested) SpinRequestSucceeded();
}

void FreeRouletteWheel::OnRewardsReceived(RewardPointer reward)
{
    if (!reward) return;
    if (AdPlaying.Value()) {
        const engine::Ref<FreeRouletteWheel> self(this);
        // AdPlaying is true now, so the filter lets nothing through until the video closes; First
        // then ends the subscription after one delivery. The second call finds AdPlaying false and
        // goes on to the base class.
        _heldReward->Set(AdPlaying.Where([](bool playing) { return !playing; })
                            .First()
                            .Subscribe([self, reward](bool) {
                                if (FreeRouletteWheel* wheel = self.Get()) wheel->OnRewardsReceived(reward);
                            }));
        return;
    }
    RouletteWheel::OnRewardsReceived(std::move(reward));
}

RouletteWheel::StopEffectTypes FreeRouletteWheel::RandomizeStopEffect(int stopIndex)
{
    // The arrow test comes first, so a random number is drawn only for stops that qualify. With
    // the default chance of 0.5, a draw of 0.3 steps on by arrow and 0.8 leaves the choice to the
    // base class.
    if (CanPlayArrowStopEffect(stopIndex) && engine::Random::Value() <= _arrowEffectChance) return StopEffectTypes::MoveByArrow;
    return RouletteWheel::RandomizeStopEffect(stopIndex);
}

bool FreeRouletteWheel::CanPlayArrowStopEffect(int posIndex) const
{
    // While cut time is available the timer items are shown as prizes, not arrows, so there is no
    // arrow to step on from.
    if (IsCutTimeAvailable()) return false;
    const RouletteWheelItem* previous = Item(PrevItemIndex(posIndex));
    return previous && previous->MaterialName() == "CutTimer";
}

void FreeRouletteWheel::SetErrorFreeSpin()
{
    // Only sets the flag; the spin itself still needs a start press.
    if (_adsRouletteController) _adsRouletteController->SkipAd = true;
}

void FreeRouletteWheel::FTUEFreeSpin()
{
    // The flag has to be set before the press, which is what starts the spin request.
    if (_adsRouletteController) _adsRouletteController->SkipAd = true;
    StartButtonPressed();
}

// PremiumRouletteWheel ----------------------------------------------------------------------------

void PremiumRouletteWheel::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                rx::CompositeDisposable* lifetime)
{
    RouletteWheel::DependencyInitialize(container, lifetime);
    _switchMainViewStatesBar = container->GetService<Shell::SwitchMainViewStatesBar>();
}

void PremiumRouletteWheel::UnavailableButtonPressed()
{
    // The event is sent before the view changes to the Shop, and each of the two steps works
    // without the other's service.
    if (AnalyticsAggregator) AnalyticsAggregator->GetEvent(std::string(NoSpinEvent)).Send();
    if (_switchMainViewStatesBar) _switchMainViewStatesBar->SetState(Shell::PartTypes::Shop, NoSpinOpenType);
}

void PremiumRouletteWheel::FirstTimeSpinAnalyticsCheck(int id, bool isBoosted)
{
    // Nothing here tests whether this is the first spin; every call adds an entry to the stream,
    // so the caller decides when it is due.
    MainEventHandler::AddToEventStream(std::make_shared<Ftue::FtueAnalyticsSpinData>(
        id, true, Ftue::FtueAnalyticsEvent::AnalyticsEvent::FirstPremiumSpin, isBoosted));
}

} // namespace Lobby::Screens
