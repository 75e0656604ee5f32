#pragma once
// The top bar's free-ticket button. While the server's free-ticket timer runs it shows the time
// left and leads to the wheels; once the server has pushed the free-timer reward it offers the
// ticket, and a press collects it and flies it into the ticket counter. It is also the fly-to
// target of a wheel's cut-timer prize: the landing ends the timer and rolls the time down to 0.

#include "engine/anim/Animation.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frame/Dependency.h"
#include "frame/MBTweenAnimation.h"
#include "server/model/JsonValue.h"
#include "server/model/ReactiveInbox.h"
#include "server/model/Scalars.h"
#include "services/TextProvider.h"
#include "ui/MovingPoint.h"

#include <optional>
#include <tuple>

namespace Analytics {
class AnalyticsAggregator;
}
namespace Lobby::Logic {
class RewardController;
class TimersController;
} // namespace Lobby::Logic
namespace Lobby::Server {
class ServerTimeController;
}
namespace Lobby::Shell {
class SwitchMainViewStatesBar;
class TicketsCountBehaviour;
} // namespace Lobby::Shell

namespace Lobby::Screens {

class FreeTicketButton : public MovingPointsReceptacle, public MinigameCommons::ITypeProvider {
public:
    static constexpr std::string_view OpenType = "free_ticket_button";
    static constexpr std::string_view CollectEvent = "free_ticket_get";

    struct Data {
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Text> timeLeftLabel;
        engine::Ref<engine::GameObject> freeTicketOnButton;
        engine::Ref<engine::Animation> ticketBounceAnim;
        engine::Ref<MBTweenAnimation> timerBounceTweenAnim;
        engine::Ref<engine::GameObject> collectGlowRoot;
        engine::Ref<engine::GameObject> collectParticlesRoot;
        engine::Ref<engine::GameObject> buttonRoot;
        engine::Ref<engine::GameObject> ticketMovingPointTemplate;
        engine::Ref<engine::GameObject> collectStateRoot;
        engine::Ref<engine::GameObject> timerStateRoot;
        float collectTimerDuration = 2.f;
        float collectTicketDuration = 2.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("collectTimerDuration", &Data::collectTimerDuration),
                                   JsonMember("collectTicketDuration", &Data::collectTicketDuration));
        }
    };
    Data ticketData;

    FreeTicketButton() = default;
    // The editor data; the timer, the sequences and the subscriptions stay with the original.
    FreeTicketButton(const FreeTicketButton& other) = default;

    void OnButtonClicked();

    bool TimerInProgress() const { return ticketRun_.timerInProgress; }
    bool IsCollectPlaying() const { return ticketRun_.collectAnimIsPlaying; }
    bool IsCutTimerPlaying() const { return ticketRun_.cutTimerAnimIsPlaying; }
    bool IsRollDownPlaying() const { return ticketRun_.timerRollAnimIsPlaying; }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override { return {MinigameCommons::ServiceRef::Of(this)}; }

protected:
    void OnSubmitComplete(MovingPoint* point) override;

private:
    void OnTimer(const std::shared_ptr<Model::Generated::TimerReactive>& timer);
    void OnFinishAt(const std::optional<Model::Generated::DateTime>& finishAt);
    void CountdownStep(Model::Generated::DateTime finishAt);
    bool HasCollectableTicket() const;
    void UpdateButtonState();
    void Collect();
    void StartTimerCut(long long rollSeconds);
    void ShowTime(::TimeSpan span);
    engine::Routine CollectSequence();
    engine::Routine CutSequence();
    engine::Routine RollDown(long long rollSeconds, float duration);

    struct Run {
        Logic::TimersController* timersController{};
        Logic::RewardController* rewardController{};
        Server::ServerTimeController* serverTimeController{};
        rx::CompositeDisposable timerFinishAtDisposable{};
        rx::CompositeDisposable freeTicketTimerDisposable{};
        rx::ReactiveProperty<::TimeSpan> timeLeft{};
        Shell::TicketsCountBehaviour* ticketsCountBehaviour{};
        Shell::SwitchMainViewStatesBar* switchMainViewStatesBar{};
        Analytics::AnalyticsAggregator* analyticsAdapter{};
        bool collectAnimIsPlaying{};
        bool cutTimerAnimIsPlaying{};
        bool timerRollAnimIsPlaying{};
        bool timerInProgress{};
    };
    engine::Fresh<Run> ticketRun_;
};

} // namespace Lobby::Screens
