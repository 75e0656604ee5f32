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
#include "server/model/ReactiveInbox.h"
#include "server/model/Scalars.h"
#include "services/TextProvider.h"
#include "ui/MovingPoint.h"

#include <optional>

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

    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Text> _timeLeftLabel;
    engine::Ref<engine::GameObject> _freeTicketOnButton;
    engine::Ref<engine::Animation> _ticketBounceAnim;
    engine::Ref<MBTweenAnimation> _timerBounceTweenAnim;
    engine::Ref<engine::GameObject> _collectGlowRoot;
    engine::Ref<engine::GameObject> _collectParticlesRoot;
    engine::Ref<engine::GameObject> _buttonRoot;
    engine::Ref<engine::GameObject> _ticketMovingPointTemplate;
    engine::Ref<engine::GameObject> _collectStateRoot;
    engine::Ref<engine::GameObject> _timerStateRoot;
    float _collectTimerDuration = 2.f;
    float _collectTicketDuration = 2.f;

    FreeTicketButton() = default;
    // The editor data; the timer, the sequences and the subscriptions stay with the original.
    FreeTicketButton(const FreeTicketButton& other) = default;

    void OnButtonClicked();

    bool TimerInProgress() const { return _timerInProgress; }
    bool IsCollectPlaying() const { return _collectAnimIsPlaying; }
    bool IsCutTimerPlaying() const { return _cutTimerAnimIsPlaying; }
    bool IsRollDownPlaying() const { return _timerRollAnimIsPlaying; }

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

    engine::Fresh<Logic::TimersController*> _timersController;
    engine::Fresh<Logic::RewardController*> _rewardController;
    engine::Fresh<Server::ServerTimeController*> _serverTimeController;
    engine::Fresh<rx::CompositeDisposable> _timerFinishAtDisposable;
    engine::Fresh<rx::CompositeDisposable> _freeTicketTimerDisposable;
    engine::Fresh<rx::ReactiveProperty<::TimeSpan>> _timeLeft;
    engine::Fresh<Shell::TicketsCountBehaviour*> _ticketsCountBehaviour;
    engine::Fresh<Shell::SwitchMainViewStatesBar*> _switchMainViewStatesBar;
    engine::Fresh<Analytics::AnalyticsAggregator*> _analyticsAdapter;
    engine::Fresh<bool> _collectAnimIsPlaying;
    engine::Fresh<bool> _cutTimerAnimIsPlaying;
    engine::Fresh<bool> _timerRollAnimIsPlaying;
    engine::Fresh<bool> _timerInProgress;
};

} // namespace Lobby::Screens
