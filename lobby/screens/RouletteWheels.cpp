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
    const engine::Ref<FreeRouletteWheel> self(this);
    if (freeRun_.adsRouletteController)
        freeRun_.adsRouletteController->IsCutTimeAvailable()
            .Subscribe([self](bool available) {
                if (FreeRouletteWheel* wheel = self.Get()) wheel->CutTimersAsArrows(!available);
            })
            .AddTo(*lifetime);
    freeRun_.adNetworkManager = container->GetService<Ads::AdNetworkManager>();
    if (!freeRun_.adNetworkManager) return;
    freeRun_.adNetworkManager->OnRewardedVideoAdOpened()
        .Subscribe([self](rx::Unit) {
            if (FreeRouletteWheel* wheel = self.Get()) wheel->OnAdNetworkVideo(true);
        })
        .AddTo(*lifetime);
    freeRun_.adNetworkManager->OnRewardedVideoAdClosed()
        .Subscribe([self](rx::Unit) {
            if (FreeRouletteWheel* wheel = self.Get()) wheel->OnAdNetworkVideo(false);
        })
        .AddTo(*lifetime);
    // A video that never opens would leave the wheel waiting for it with every button covered.
    freeRun_.adNetworkManager->OnRewardedVideoAdShowFailed()
        .Subscribe([self](const engine::platform::AdError&) {
            FreeRouletteWheel* wheel = self.Get();
            if (wheel && wheel->RotationState().Value() == RotationStates::StartSpin) wheel->SpinFailed();
        })
        .AddTo(*lifetime);
}

void FreeRouletteWheel::Dispose()
{
    freeRun_.heldReward.Dispose();
    freeRun_.adPlaying.Dispose();
    RouletteWheel::Dispose();
}

void FreeRouletteWheel::SetRouletteController(Logic::RouletteController* controller)
{
    RouletteWheel::SetRouletteController(controller);
    freeRun_.adsRouletteController = dynamic_cast<Logic::AdsRouletteController*>(controller);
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
    return freeRun_.adsRouletteController && freeRun_.adsRouletteController->IsCutTimeAvailable().Value();
}

void FreeRouletteWheel::CutTimersAsArrows(bool isArrows)
{
    for (const engine::Ref<RouletteWheelItem>& ref : Items())
        if (RouletteWheelItem* item = ref.Get()) item->SetIsSkip(isArrows && item->Category() == "timer");
}

void FreeRouletteWheel::StartButtonPressed()
{
    if (freeRun_.adsRouletteController) freeRun_.adsRouletteController->UpdateSpinAvailability();
    RouletteWheel::StartButtonPressed();
}

void FreeRouletteWheel::OnAdNetworkVideo(bool open)
{
    // Every rewarded video of the game is heard here; only the close of the one this wheel's
    // spin asked for starts it turning. A prize held for the close may start it first.
    const bool requested = RotationState().Value() == RotationStates::StartSpin;
    freeRun_.adPlaying.SetValue(open);
    if (!open && requested) SpinRequestSucceeded();
}

void FreeRouletteWheel::OnRewardsReceived(RewardPointer reward)
{
    if (!reward) return;
    if (freeRun_.adPlaying.Value()) {
        const engine::Ref<FreeRouletteWheel> self(this);
        freeRun_.heldReward.Set(
            freeRun_.adPlaying.Where([](bool playing) { return !playing; }).First().Subscribe([self, reward](bool) {
                if (FreeRouletteWheel* wheel = self.Get()) wheel->OnRewardsReceived(reward);
            }));
        return;
    }
    RouletteWheel::OnRewardsReceived(std::move(reward));
}

RouletteWheel::StopEffectTypes FreeRouletteWheel::RandomizeStopEffect(int stopIndex)
{
    if (CanPlayArrowStopEffect(stopIndex) && engine::Random::Value() <= freeData.arrowEffectChance)
        return StopEffectTypes::MoveByArrow;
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
    if (freeRun_.adsRouletteController) freeRun_.adsRouletteController->SkipAd = true;
}

void FreeRouletteWheel::FTUEFreeSpin()
{
    if (freeRun_.adsRouletteController) freeRun_.adsRouletteController->SkipAd = true;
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
    if (Aggregator()) Aggregator()->GetEvent(std::string(NoSpinEvent)).Send();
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
