#pragma once
// The lobby's first-time tutorial ("tips"): the one component of the lobby scene that decides
// whether a step may still be shown and shows it (a pointer view copied from a template, or the
// tutorial popup for a dialog), keeps the player's tips switch, asks the game server for the
// tutorial rewards and sends the first-time analytics events that other screens report over the
// event bus, each once per installation and only while tips are on.

#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "lobby/screens/SettingsPopup.h"
#include "server/model/RecordsInbox.h"
#include "ui/FtueEvent.h"

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Analytics {
class AnalyticsAggregator;
}
namespace Lobby::Logic {
class RewardController;
class UserController;
} // namespace Lobby::Logic
namespace Lobby::Shell {
class MainUIView;
}

namespace Lobby::Screens {

class FtuePopup;
class CallToActionInteractableView;
class CallToActionMinigameButtonInteractableView;
class CallToActionHighlightOnlyView;

class FtueManager : public ExtendedComponent,
                    public Ftue::FtueManager,
                    public Ftue::IToggleAllFtueEvent,
                    public MinigameCommons::ITypeProvider,
                    public MinigameCommons::IDependencyStartable,
                    public MinigameCommons::IDependency {
public:
    using Reward = Lobby::Model::Generated::Reward;
    using GameData = Ftue::FtueAnalyticsGameData;
    using SpinData = Ftue::FtueAnalyticsSpinData;
    using FriendInviteData = Ftue::FtueAnalyticsFriendInviteData;

    static constexpr std::string_view NotListedWarning = "FTUE ANALYTICS TYPE NOT LISTED!";
    // The source of the tutorial rewards (case-sensitive).
    static constexpr std::string_view RewardSource = "ftue";
    // How long the dialog waits for its reward when the scene has no popup to say.
    static constexpr float DefaultRewardTimeoutSeconds = 10.f;

    struct Data {
        // Editor data; any may be absent.
        engine::Ref<FtuePopup> ftuePopup;
        engine::Ref<CallToActionInteractableView> ctaInteractableViewTemplate;
        engine::Ref<CallToActionMinigameButtonInteractableView> ctaInteractableMinigameButtonViewTemplate;
        engine::Ref<CallToActionHighlightOnlyView> ctaViewTemplate;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data managerData;

    static constexpr bool CopyStartsFresh = true;

    // The stored switch is read and the bus streams are taken when the component first runs.
    void Start() override;
    void OnDestroy() override;

    // IToggleAllFtueEvent: the static switch.
    bool FtueEventsDisabled() const override { return IsFtueDisabledByUser(); }
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;
    void DependancyStart() override {}
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

    // Stores the switch (1 = tips off), posts the manager when `sendEventInGameMessage`, and sends
    // "tips_turned_off" when tips are turned off with `sendForAnalytics`.
    void ToggleFtueDisabled(bool isDisabled, bool sendEventInGameMessage, bool sendForAnalytics);
    // Tips on and "FTUE" + key not yet marked.
    static bool IsFtueDisplayable(std::string_view key);

    void HandleFtueMessageEvent(Ftue::FtueEvent* event1);
    void HandleFtueAnalyticsEvent(const Ftue::FtueAnalyticsEvent* event1);
    // Requests the tutorial reward `key`; the reward, which arrives among the pushed rewards, goes
    // to the popup. True when the request succeeded.
    engine::Task<bool> SendFTUEReward(std::string key);
    void CollectReward(const Reward& reward);

    void AnalyticsFtueTurnedOff();
    void AnalyticsFirstGame(const GameData* data);
    void AnalyticsFirstTicketToContinue(const GameData* data);
    void AnalyticsFirstSpin(const SpinData* data);
    void AnalyticsFirstFriendInvite(const FriendInviteData* data);
    void AnalyticsFirstTabOpen(std::string_view eventName);

private:
    // The tips switch as the settings popup turns it.
    class TipsSwitch final : public IFtueTipsSwitch {
    public:
        explicit TipsSwitch(FtueManager* owner) : _owner(owner) {}
        bool IsFtueDisabledByUser() const override { return Ftue::FtueManager::IsFtueDisabledByUser(); }
        void ToggleFtueDisabled(bool isDisabled, bool sendEventInGameMessage, bool sendForAnalytics) override
        {
            _owner->ToggleFtueDisabled(isDisabled, sendEventInGameMessage, sendForAnalytics);
        }

    private:
        FtueManager* _owner;
    };

    void ShowStep(Ftue::FtueEvent* step);
    void SendAnalytics(const Ftue::FtueAnalyticsEvent& record);

    TipsSwitch _tipsSwitch{this};

    struct Run {
        MinigameCommons::ContainerHandle lifetime{};
        Analytics::AnalyticsAggregator* analyticsAdapter{nullptr};
        Shell::MainUIView* mainUiView{nullptr};
        Lobby::Logic::UserController* userController{nullptr};
        Lobby::Logic::RewardController* rewardController{nullptr};
        // The bus streams end with the manager's object.
        rx::CompositeDisposable busSubscriptions{};
    };
    engine::Fresh<Run> managerRun_;
};

} // namespace Lobby::Screens
