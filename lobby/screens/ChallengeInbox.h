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
#include "server/model/JsonValue.h"
#include "server/model/RecordsInbox.h"

#include <optional>
#include <string>
#include <tuple>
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

    struct Data {
        engine::Ref<engine::GameObject> viewTemplate;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    ChallengeInboxViewController() = default;
    ChallengeInboxViewController(const ChallengeInboxViewController& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { run_.showViewDisposable.Dispose(); }

    void ProcessInboxMessages();
    void OnViewHidden();
    ChallengeInboxView* CurrentView() const { return run_.currentView.Get(); }
    bool IsWaitingForPart() const { return run_.waiting; }

private:
    void ShowView(std::optional<InboxMessage> daily, std::optional<InboxMessage> weekly, std::vector<InboxMessage> milestones,
                  std::vector<InboxMessage> all);

    struct Run {
        Logic::InboxController* inboxController{};
        Shell::MainUIView* mainUiView{};
        MinigameCommons::ContainerHandle container{};
        engine::Ref<ChallengeInboxView> currentView{};
        PartsGestureSwitcher* partsGestureSwitcher{};
        rx::Disposable showViewDisposable{};
        bool waiting{};
        // Messages already shown and sent for collection: the inbox keeps them until the server
        // answers, and an update meanwhile must not bring their screen back.
        std::vector<int> collectedIds{};
    };
    engine::Fresh<Run> run_;
};

class ChallengeInboxView : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<MBTweenAnimation> showHideAnim;
        engine::Ref<MBTweenAnimation> dailyRootAnim;
        engine::Ref<MBTweenAnimation> weeklyRootAnim;
        engine::Ref<MBTweenAnimation> milestoneRewardAnim;
        engine::Ref<MBTweenAnimation> textWithoutMilestoneAnim;
        engine::Ref<MBTweenAnimation> okButtonAnim;
        // Seconds, one per shown block in order.
        std::vector<float> animationDelays;
        engine::Ref<engine::Text> dailyPositionLabel;
        engine::Ref<engine::Text> dailyScoreLabel;
        engine::Ref<engine::Text> weeklyPositionLabel;
        engine::Ref<engine::Text> weeklyScoreLabel;
        engine::Ref<engine::Button> okButton;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("animationDelays", &Data::animationDelays));
        }
    };
    Data data;

    ChallengeInboxView() = default;
    ChallengeInboxView(const ChallengeInboxView& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    void Show(const std::optional<InboxMessage>& daily, const std::optional<InboxMessage>& weekly,
              const std::vector<InboxMessage>& milestones, ChallengeInboxViewController* viewController);
    void OnCloseClick();
    const std::vector<std::pair<std::string, std::string>>& AnalyticsParameters() const
    {
        return run_.analyticsParameters;
    }

    // The delay of block `index`; a list too short for it gives 0.
    static float DelayAt(const std::vector<float>& delays, std::size_t index);

private:
    void Send(std::string_view eventName) const;

    struct Run {
        engine::Ref<ChallengeInboxViewController> viewController{};
        Analytics::AnalyticsAggregator* analyticsAggregator{};
        Shell::MainUIView* mainUiView{};
        std::vector<std::pair<std::string, std::string>> analyticsParameters{};
        engine::Event<>::Id hiddenListener{};
        bool closing{};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Screens
