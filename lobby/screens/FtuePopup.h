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
#include "server/model/RecordsBalance.h"
#include "server/model/RecordsInbox.h"
#include "ui/FtueEvent.h"
#include "ui/GUIQueuePopup.h"
#include "ui/MovingPointKinds.h"

#include <map>
#include <string>
#include <string_view>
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

    engine::Ref<engine::Button> _actionButton;
    engine::Ref<engine::Text> _actionButtonText;
    engine::Ref<engine::Button> _turnOffTipsButton;
    engine::Ref<engine::Text> _titleText;
    engine::Ref<engine::Text> _dialogText;
    engine::Ref<engine::GameObject> _raycastBlocker;
    engine::Ref<CallToActionHighlightOnlyView> _callToActionHighlightTemplate;
    engine::Ref<engine::RectTransform> _callToActionParentContainer;
    engine::Ref<engine::GameObject> _movingPointsPrototype;
    engine::Ref<MBTweenAnimationAbstract> _showHideAnim;
    MoveToCenterSettings _moveToCenterSettings;
    MoveToCenterSettings _showInCenterSettings;
    float _timeUntilTimeoutFromServerReward = 5.f;
    float _reenableCTAViewsAfterClosingDuration = 1.5f;

    FtuePopup() = default;
    // The editor data; the dialog in progress stays with the original.
    FtuePopup(const FtuePopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    bool IsAllowBackgroundClickClose() override { return false; }
    bool IsOpening() const override { return _isOpened; }

    void PopulateView(Ftue::DialogFtueEvent* data);
    void OnRewardToProcess(const Reward* r);
    float TimeUntilTimeoutFromServerReward() const { return _timeUntilTimeoutFromServerReward; }
    void ToggleEventIsOpening(bool isOpening);
    void OnGiftAnimationTick();
    void OnMovingComplete() { SpawnReward(_moveToCenterSettings); }
    void OnHideAllTips();

    using GUIQueuePopup::ShowPopup;
    void ShowPopup() override;
    void HidePopup() override;

    bool CanClose() const { return _canClose; }
    // Set by the tutorial manager when the reward's wait has timed out.
    void SetCanClose(bool canClose) { _canClose = canClose; }
    // A reward piece waits at the centre for the action.
    bool IsPieceWaiting() const { return static_cast<bool>(_currentMovingPoint); }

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

    engine::Fresh<std::map<std::string, MovingPointsReceptacle*, std::less<>>> _movingPointsReceptacles;
    engine::Fresh<Lobby::Logic::RewardController*> _rewardController;
    engine::Fresh<Analytics::AnalyticsAggregator*> _analyticsAdapter;
    engine::Fresh<FtueManager*> _ftueManager;
    engine::Fresh<Lobby::Logic::UserController*> _userController;
    engine::Fresh<MinigameCommons::ContainerHandle> _dependancyContainer;

    engine::Fresh<engine::Ref<MilestoneRewardMovingPoint>> _currentMovingPoint;
    engine::Fresh<std::vector<engine::Ref<CallToActionHighlightOnlyView>>> _callToActionList;
    engine::Fresh<std::vector<Balance>> _rewardBalances;
    engine::Fresh<bool> _isOpened;
    engine::Fresh<bool> _turnedOffTipsButtonClicked;
    engine::Fresh<bool, true> _canClose;
    engine::Fresh<bool> _actionRunning;
    engine::Fresh<engine::UIEvent<>::Id> _actionListener;
    engine::Fresh<engine::UIEvent<>::Id> _hideTipsListener;
    engine::Fresh<engine::UIEvent<>::Id> _hideTipsActionListener;
    // Timers bound to the popup (the delayed click events, the pointers' return).
    engine::Fresh<rx::CompositeDisposable> _timers;
    engine::Fresh<rx::Disposable> _reenableTimer;
};

} // namespace Lobby::Screens
