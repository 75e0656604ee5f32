/*
 * Keeps, for each timer kind, one reactive mirror and at most one pending expiry, in two arrays
 * that share the kind's slot number. Start-up timers go through the collection, whose subscription
 * hands them to AddTimer; pushed ones reach AddTimer directly. AddTimer publishes the mirror and
 * schedules its end against the server clock. When that end comes, OnTimerFinished empties the
 * mirror and asks the server to collect, and the next push starts the cycle again.
 */
#include "lobby/logic/TimersController.h"

#include "engine/core/Log.h"
#include "engine/rx/FrameScheduler.h"
#include "server/connection/ConnectionLog.h"
#include "server/connection/NetworkConnection.h"
#include "server/model/RootQueryBuilders.h"
#include "server/protocol/ServerProtocol.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "services/AnalyticsConsts.h"

#include <string>

namespace Lobby::Logic {

using Analytics::AnalyticsConsts;
using Model::Generated::DateTime;
using Model::Generated::SocketEvent;

TimersController::TimersController(Server::ServerProtocol& protocol,
                                   const Model::Generated::Configuration& configuration, std::vector<Timer> timers,
                                   Server::INetworkConnection& networkConnection,
                                   const Server::ServerTimeController& serverTimeController,
                                   Analytics::AnalyticsAggregator& analyticsAggregator)
    : BaseController(protocol, configuration),
      _timers(std::make_shared<rx::ReactiveCollection<Timer>>()),
      _networkConnection(&networkConnection),
      _serverTimeController(&serverTimeController),
      _analyticsAggregator(&analyticsAggregator)
{
    _timerObservables[Slot(TimerType::Ticket)] = std::make_unique<rx::ReactiveProperty<TimerPointer>>();
    // Subscribed while the collection is still empty, so each start-up timer added at the end of
    // the constructor reaches AddTimer exactly once, through the add event.
    ObserveTimer([](const Timer&) { return true; })
        .Subscribe([this](const Timer& timer) { AddTimer(timer); })
        .AddTo(Lifetime());

    Model::Generated::RootSubscriptionTypeQueryBuilder launchTimer;
    launchTimer.WithLaunchTimer(Model::Generated::SocketEventQueryBuilder().WithAllFields());
    _networkConnection->Subscribe(launchTimer)
        .Subscribe([this](const SocketEvent& event) { OnTimerLaunched(event); },
                   [](std::exception_ptr) { engine::Log::Error("TimersController: the launchTimer stream failed"); })
        .AddTo(Lifetime());

    // When two start-up timers share a kind, both stay in the collection but the later one takes
    // over the mirror and the expiry.
    for (Timer& timer : timers)
        _timers->Add(std::move(timer));
}

TimersController::~TimersController() = default;

std::optional<TimersController::TimerType> TimersController::KindOf(const Timer& timer)
{
    if (!timer.Type)
        return std::nullopt;
    return Model::Generated::FromAnyNameIgnoringCase<TimerType>(*timer.Type);
}

rx::IReadOnlyReactiveProperty<TimersController::TimerPointer> TimersController::TimerOf(TimerType type)
{
    // Kept even before the kind's first timer, so an early reader hears of it when it comes.
    std::unique_ptr<rx::ReactiveProperty<TimerPointer>>& entry = _timerObservables[Slot(type)];
    if (!entry) {
        // Dispose has emptied the slots; a new entry made now would never be disposed, so the
        // caller gets a property fixed at null.
        if (_disposed)
            return rx::ReadOnlyReactiveProperty<TimerPointer>::Constant(nullptr);
        entry = std::make_unique<rx::ReactiveProperty<TimerPointer>>();
    }
    return entry->ReadOnly();
}

TimersController::TimeSpan TimersController::GetTimerTimeLeft(const TimerReactive* timer) const
{
    if (!timer || !timer->FinishAt().Value())
        return TimeSpan::zero();
    // With the finish at 12:00:10, a server time of 12:00:04 gives 6 seconds; at 12:00:15 the
    // difference is -5 seconds and zero is returned.
    const TimeSpan left = *timer->FinishAt().Value() - _serverTimeController->Now();
    return left < TimeSpan::zero() ? TimeSpan::zero() : left;
}

TimersController::TimeSpan TimersController::GetFreeTicketTimeLeft() const
{
    const auto& entry = _timerObservables[Slot(TimerType::Ticket)];
    // The slot is empty after Dispose, and the null pointer then yields zero.
    return GetTimerTimeLeft(entry ? entry->Value().get() : nullptr);
}

rx::Observable<TimersController::Timer>
TimersController::ObserveTimer(std::function<bool(const Timer&)> predicate) const
{
    if (!predicate)
        return {};
    // The collection is reached through a weak handle: the stream may be subscribed to after
    // the controller is gone, and then it only completes.
    std::weak_ptr<const rx::ReactiveCollection<Timer>> weak = _timers;
    return rx::Create<Timer>([weak, predicate](const rx::Ref<rx::IObserver<Timer>>& observer) -> rx::Disposable {
        const std::shared_ptr<const rx::ReactiveCollection<Timer>> timers = weak.lock();
        if (!timers) {
            observer->OnCompleted();
            return {};
        }
        // Timers already present are replayed to each new subscriber before it starts to follow
        // additions.
        for (const Timer& timer : *timers)
            if (predicate(timer))
                observer->OnNext(timer);
        // The handlers hold the observer and the predicate but not the collection, so they do not
        // prolong its life.
        return timers->ObserveAdd().Subscribe(
            [observer, predicate](const rx::CollectionAddEvent<Timer>& added) {
                if (predicate(added.Value))
                    observer->OnNext(added.Value);
            },
            [observer] { observer->OnCompleted(); });
    });
}

void TimersController::OnTimerLaunched(const SocketEvent& event)
{
    // A pushed event is outside input: whatever it holds, the stream must keep serving.
    try {
        if (!event.Timer) {
            engine::Log::Warning("TimersController: a launchTimer event without a timer is skipped");
            return;
        }
        // The kind is checked before the analytics event, so a record that AddTimer is going to
        // skip does not count as a started timer.
        if (!KindOf(*event.Timer)) {
            AddTimer(*event.Timer); // logs the skip
            return;
        }
        _analyticsAggregator->GetEvent(AnalyticsConsts::FREE_TICKET_TIMER_START).Send();
        AddTimer(*event.Timer);
    } catch (...) {
        WNX_LOG_SWALLOWED();
    }
}

void TimersController::AddTimer(const Timer& timer)
{
    const std::optional<TimerType> kind = KindOf(timer);
    if (!kind) {
        // The type is text from the server, so it is escaped before it goes into the log.
        engine::Log::Warning("TimersController: timer " + std::to_string(timer.Id) + " of unknown type \""
                             + Server::ConnectionLog::Escape(timer.Type.value_or("<none>")) + "\" is skipped");
        return;
    }
    // A new mirror for every timer rather than an update of the old one: the property's pointer
    // changes, and whoever still holds the previous mirror keeps the previous timer's values.
    auto mirror = std::make_shared<TimerReactive>();
    mirror->CopyFrom(timer);
    std::unique_ptr<rx::ReactiveProperty<TimerPointer>>& entry = _timerObservables[Slot(*kind)];
    // Published before the expiry is scheduled. The other way round, a timer already past its end
    // could be finished first and then put back as running.
    if (entry)
        entry->SetValue(mirror);
    else
        entry = std::make_unique<rx::ReactiveProperty<TimerPointer>>(mirror);
    if (const std::optional<DateTime>& finishAt = mirror->FinishAt().Value()) {
        UpdateFinishTime(*kind, *finishAt);
    } else {
        // The replaced timer's end no longer applies: one without a finish time never expires.
        _timerDisposables[Slot(*kind)].Dispose();
        _timerDisposables[Slot(*kind)] = {};
    }
}

void TimersController::UpdateFinishTime(TimerType type, DateTime finishAt)
{
    // Seconds from the server's present to the finish: 90 seconds ahead gives 90.0, and a finish
    // already past gives a negative delay, passed on as it is.
    const TimeSpan due = finishAt - _serverTimeController->Now();
    rx::Disposable& pending = _timerDisposables[Slot(type)];
    // The old expiry must go first, or it would end the replacement timer at the old timer's time.
    pending.Dispose();
    // The callback holds a bare `this`; Dispose cancels what is still pending.
    pending = rx::Timer(std::chrono::duration<double>(due).count()).Subscribe([this, type](std::int64_t) {
        OnTimerFinished(type);
    });
}

void TimersController::OnTimerFinished(TimerType type)
{
    // The handle that fired is dropped before the mirror changes: a listener reacting to the null
    // may schedule a new expiry in this slot, and clearing it later would cancel that one.
    _timerDisposables[Slot(type)] = {};
    _analyticsAggregator->GetEvent(AnalyticsConsts::FREE_TICKET_TIMER_FINISH).Send();
    if (const auto& entry = _timerObservables[Slot(type)])
        entry->SetValue(nullptr);
    // The restarted timer comes back as a launchTimer push; a failed call is not retried.
    Protocol().CollectTimer(type).Forget();
}

void TimersController::ConsumeAllTime(TimerType type)
{
    const auto& entry = _timerObservables[Slot(type)];
    if (!entry || !entry->Value())
        return;
    const DateTime now = _serverTimeController->Now();
    // The mirror and the schedule get the same instant, so the timer ends by the ordinary route
    // through OnTimerFinished, including the collect call, instead of being cleared here.
    entry->Value()->SetFinishAt(now);
    UpdateFinishTime(type, now);
}

void TimersController::Dispose(bool disposing)
{
    if (disposing && !_disposed) {
        // Set before anything is torn down, so a listener that asks for a timer during the
        // teardown cannot fill a slot again.
        _disposed = true;
        _timers->Dispose();
        for (auto& entry : _timerObservables) {
            if (entry)
                entry->Dispose();
            entry.reset();
        }
        for (rx::Disposable& pending : _timerDisposables) {
            pending.Dispose();
            pending = {};
        }
    }
    BaseController::Dispose(disposing);
}

} // namespace Lobby::Logic
