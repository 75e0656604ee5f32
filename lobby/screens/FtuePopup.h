#pragma once
// The lobby's one tutorial dialog: a title, a text, an action button, optional pointers inside
// the popup, and optionally a one-time tutorial reward that it asks the server for and, once it
// arrives, flies counter by counter into the balance counters. The action button closes it and
// moves the tutorial on; the turn-off-tips button switches every tip off. While it is open the
// pointers on the screen hide.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/ContainerHandle.h"
#include "frame/MBTweenAnimation.h"
#include "lobby/screens/CallToActionFtue.h"
#include "server/model/JsonValue.h"
#include "server/model/RecordsBalance.h"
#include "server/model/RecordsInbox.h"
#include "ui/FtueEvent.h"
#include "ui/GUIQueuePopup.h"
#include "ui/MovingPointKinds.h"

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace MinigameCommons {
class DependancyContainer;
}
namespace Analytics {
class AnalyticsAggregator;
}
namespace Lobby::Logic {
class RewardController;
class UserController;
} // namespace Lobby::Logic

namespace Lobby::Screens {

class FtueManager;

class FtuePopup : public GUIQueuePopup, public IFtuePopupDialogEvent {
public:
    using Reward = Lobby::Model::Generated::Reward;
    using Balance = Lobby::Model::Generated::Balance;
    using MoveToCenterSettings = MilestoneRewardMovingPoint::MoveToCenterSettings;

    static constexpr std::string_view RewardFailedWarning =
        "FTUE REWARD RETURNED FALSE, PLAYER ALREADY GOT REWARD OR RESPONSE FAILED!";
    // How often a pressed action looks again whether the dialog may close.
    static constexpr double CloseCheckSeconds = 0.025;

    struct Data {
        engine::Ref<engine::Button> actionButton;
        engine::Ref<engine::Text> actionButtonText;
        engine::Ref<engine::Button> turnOffTipsButton;
        engine::Ref<engine::Text> titleText;
        engine::Ref<engine::Text> dialogText;
        engine::Ref<engine::GameObject> raycastBlocker;
        engine::Ref<CallToActionHighlightOnlyView> callToActionHighlightTemplate;
        engine::Ref<engine::RectTransform> callToActionParentContainer;
        engine::Ref<engine::GameObject> movingPointsPrototype;
        engine::Ref<MBTweenAnimationAbstract> showHideAnim;
        MoveToCenterSettings moveToCenterSettings;
        MoveToCenterSettings showInCenterSettings;
        float timeUntilTimeoutFromServerReward = 5.f;
        float reenableCTAViewsAfterClosingDuration = 1.5f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("timeUntilTimeoutFromServerReward", &Data::timeUntilTimeoutFromServerReward),
                JsonMember("reenableCTAViewsAfterClosingDuration", &Data::reenableCTAViewsAfterClosingDuration));
        }
    };
    Data ftueData;

    FtuePopup() = default;
    // The editor data; the dialog in progress stays with the original.
    FtuePopup(const FtuePopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    bool IsAllowBackgroundClickClose() override { return false; }
    bool IsOpening() const override { return ftueRun_.isOpened; }

    void PopulateView(Ftue::DialogFtueEvent* data);
    void OnRewardToProcess(const Reward* r);
    float TimeUntilTimeoutFromServerReward() const { return ftueData.timeUntilTimeoutFromServerReward; }
    void ToggleEventIsOpening(bool isOpening);
    void OnGiftAnimationTick();
    void OnMovingComplete() { SpawnReward(ftueData.moveToCenterSettings); }
    void OnHideAllTips();

    using GUIQueuePopup::ShowPopup;
    void ShowPopup() override;
    void HidePopup() override;

    bool CanClose() const { return ftueRun_.canClose; }
    // Set by the tutorial manager when the reward's wait has timed out.
    void SetCanClose(bool canClose) { ftueRun_.canClose = canClose; }
    // A reward piece waits at the centre for the action.
    bool IsPieceWaiting() const { return static_cast<bool>(ftueRun_.currentMovingPoint); }

protected:
    void OnAwake() override;
    void OnOnDestroy() override;

private:
    engine::Task<void> SendFTUEReward(Ftue::FtueGift gift);
    engine::Task<void> OnActionButton(engine::Ref<Ftue::DialogFtueEvent> data);
    void SpawnReward(const MoveToCenterSettings& settings);
    void PostSelf();
    void SetActionInteractable(bool interactable);
    // `event` runs `delay` seconds later unless the popup is gone.
    void RunLater(engine::UIEvent<>* event, float delay, const engine::Ref<Ftue::DialogFtueEvent>& owner);

    struct Run {
        std::map<std::string, MovingPointsReceptacle*, std::less<>> movingPointsReceptacles{};
        Lobby::Logic::RewardController* rewardController{};
        Analytics::AnalyticsAggregator* analyticsAdapter{};
        FtueManager* ftueManager{};
        Lobby::Logic::UserController* userController{};
        MinigameCommons::ContainerHandle dependancyContainer{};
        engine::Ref<MilestoneRewardMovingPoint> currentMovingPoint{};
        std::vector<engine::Ref<CallToActionHighlightOnlyView>> callToActionList{};
        std::vector<Balance> rewardBalances{};
        bool isOpened{};
        bool turnedOffTipsButtonClicked{};
        bool canClose{true};
        bool actionRunning{};
        engine::UIEvent<>::Id actionListener{};
        engine::UIEvent<>::Id hideTipsListener{};
        engine::UIEvent<>::Id hideTipsActionListener{};
        // Timers bound to the popup (the delayed click events, the pointers' return).
        rx::CompositeDisposable timers{};
        rx::Disposable reenableTimer{};
    };
    engine::Fresh<Run> ftueRun_;
};

} // namespace Lobby::Screens
