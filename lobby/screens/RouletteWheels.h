#pragma once
// The Spin part's two wheels. The "ads" wheel is paid with a rewarded video and turns once the
// video it asked for closes; its cut-timer prizes show as arrows while the free-ticket timer is
// not running, and a stop behind an arrow may step one segment on. The "premium" wheel costs a
// Spin; without one its unavailable button leads to the Shop.

#include "engine/core/Fresh.h"
#include "engine/rx/ReactiveProperty.h"
#include "lobby/screens/RouletteWheel.h"
#include "server/model/JsonValue.h"

namespace Ads {
class AdNetworkManager;
}
namespace Lobby::Logic {
class AdsRouletteController;
}
namespace Lobby::Shell {
class SwitchMainViewStatesBar;
}

namespace Lobby::Screens {

class FreeRouletteWheel : public RouletteWheel, public MinigameCommons::ITypeProvider {
public:
    struct Data {
        float arrowEffectChance = 0.5f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("arrowEffectChance", &Data::arrowEffectChance));
        }
    };
    // The base's settings are RouletteWheel::data.
    Data freeData;

    FreeRouletteWheel() = default;
    FreeRouletteWheel(const FreeRouletteWheel& other) = default;

    std::string_view WheelName() const override { return "ads"; }
    void OnWheelItemsCreated() override;
    void StartButtonPressed() override;
    void SetErrorFreeSpin() override;
    StopEffectTypes RandomizeStopEffect(int stopIndex) override;
    void OnRotationStateChanged(RotationStates state) override { RouletteWheel::OnRotationStateChanged(state); }
    void OnRewardsReceived(RewardPointer reward) override;
    void SetRouletteController(Logic::RouletteController* controller) override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override { return {MinigameCommons::ServiceRef::Of(this)}; }

    // A spin without a video (bound in the scene, e.g. by a tutorial step).
    void FTUEFreeSpin();
    bool CanPlayArrowStopEffect(int posIndex) const;
    // A rewarded video is on screen.
    const rx::ReactiveProperty<bool>& AdPlaying() const { return freeRun_.adPlaying; }
    void CutTimersAsArrows(bool isArrows);

private:
    void OnAdNetworkVideo(bool open);
    bool IsCutTimeAvailable() const;

    struct Run {
        // A rewarded video is on screen.
        rx::ReactiveProperty<bool> adPlaying{false};
        Logic::AdsRouletteController* adsRouletteController = nullptr;
        Ads::AdNetworkManager* adNetworkManager = nullptr;
        rx::SerialDisposable heldReward;
    };
    engine::Fresh<Run> freeRun_;
};

class PremiumRouletteWheel : public RouletteWheel, public MinigameCommons::ITypeProvider {
public:
    static constexpr std::string_view NoSpinEvent = "premium_roulette_no_spin";
    static constexpr std::string_view NoSpinOpenType = "premium_spin_button";

    PremiumRouletteWheel() = default;
    PremiumRouletteWheel(const PremiumRouletteWheel& other) = default;

    std::string_view WheelName() const override { return "premium"; }
    void UnavailableButtonPressed() override;
    void FirstTimeSpinAnalyticsCheck(int id, bool isBoosted) override;
    void OnRotationStateChanged(RotationStates state) override { RouletteWheel::OnRotationStateChanged(state); }
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override { return {MinigameCommons::ServiceRef::Of(this)}; }

private:
    Shell::SwitchMainViewStatesBar* _switchMainViewStatesBar = nullptr;
};

} // namespace Lobby::Screens
