#pragma once
// The challenge results of the inbox: once the lobby shows a part other than Shop or Spin, one
// screen with the daily and weekly place and score and whether a milestone was reached; the
// messages are collected on the server as the screen comes up. Milestone messages without any
// result are collected at once, without a screen.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "frame/MBTweenAnimation.h"
#include "server/model/RecordsInbox.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class PartsGestureSwitcher;
namespace Analytics {
class AnalyticsAggregator;
}
namespace MinigameCommons {
class DependancyContainer;
}
namespace Lobby::Logic {
class InboxController;
}
namespace Lobby::Shell {
class MainUIView;
}

namespace Lobby::Screens {

using InboxMessage = Lobby::Model::Generated::InboxMessage;
class ChallengeInboxView;

class ChallengeInboxViewController : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    static constexpr std::string_view ChallengeMessageType = "challenge";

    engine::Ref<engine::GameObject> _viewTemplate;

    ChallengeInboxViewController() = default;
    ChallengeInboxViewController(const ChallengeInboxViewController& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { _showViewDisposable.Dispose(); }

    void ProcessInboxMessages();
    void OnViewHidden();
    ChallengeInboxView* CurrentView() const { return _currentView.Get(); }
    bool IsWaitingForPart() const { return _waiting; }

private:
    void ShowView(std::optional<InboxMessage> daily, std::optional<InboxMessage> weekly, std::vector<InboxMessage> milestones,
                  std::vector<InboxMessage> all);

    engine::Fresh<Logic::InboxController*> _inboxController;
    engine::Fresh<Shell::MainUIView*> _mainUiView;
    engine::Fresh<MinigameCommons::ContainerHandle> _container;
    engine::Fresh<engine::Ref<ChallengeInboxView>> _currentView;
    engine::Fresh<PartsGestureSwitcher*> _partsGestureSwitcher;
    engine::Fresh<rx::Disposable> _showViewDisposable;
    engine::Fresh<bool> _waiting;
    // Messages already shown and sent for collection: the inbox keeps them until the server
    // answers, and an update meanwhile must not bring their screen back.
    engine::Fresh<std::vector<int>> _collectedIds;
};

class ChallengeInboxView : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    engine::Ref<MBTweenAnimation> _showHideAnim;
    engine::Ref<MBTweenAnimation> _dailyRootAnim;
    engine::Ref<MBTweenAnimation> _weeklyRootAnim;
    engine::Ref<MBTweenAnimation> _milestoneRewardAnim;
    engine::Ref<MBTweenAnimation> _textWithoutMilestoneAnim;
    engine::Ref<MBTweenAnimation> _okButtonAnim;
    // Seconds, one per shown block in order.
    std::vector<float> _animationDelays;
    engine::Ref<engine::Text> _dailyPositionLabel;
    engine::Ref<engine::Text> _dailyScoreLabel;
    engine::Ref<engine::Text> _weeklyPositionLabel;
    engine::Ref<engine::Text> _weeklyScoreLabel;
    engine::Ref<engine::Button> _okButton;

    ChallengeInboxView() = default;
    ChallengeInboxView(const ChallengeInboxView& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    void Show(const std::optional<InboxMessage>& daily, const std::optional<InboxMessage>& weekly,
              const std::vector<InboxMessage>& milestones, ChallengeInboxViewController* viewController);
    void OnCloseClick();
    const std::vector<std::pair<std::string, std::string>>& AnalyticsParameters() const { return _analyticsParameters; }

    // The delay of block `index`; a list too short for it gives 0.
    static float DelayAt(const std::vector<float>& delays, std::size_t index);

private:
    void Send(std::string_view eventName) const;

    engine::Fresh<engine::Ref<ChallengeInboxViewController>> _viewController;
    engine::Fresh<Analytics::AnalyticsAggregator*> _analyticsAggregator;
    engine::Fresh<Shell::MainUIView*> _mainUiView;
    engine::Fresh<std::vector<std::pair<std::string, std::string>>> _analyticsParameters;
    engine::Fresh<engine::Event<>::Id> _hiddenListener;
    engine::Fresh<bool> _closing;
};

} // namespace Lobby::Screens
