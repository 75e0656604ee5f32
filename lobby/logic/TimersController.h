#pragma once
// The player's server timers (free tickets, friend gifts) on the client: the start-up timers and
// those the server pushes on "launchTimer", one reactive mirror per kind, the time left on the
// server clock, and collectTimer sent when a timer runs out.

#include "lobby/logic/BaseController.h"

#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/rx/ReactiveProperty.h"
#include "server/model/Enums.h"
#include "server/model/ReactiveInbox.h"
#include "server/model/RecordsInbox.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Analytics {
class AnalyticsAggregator;
}
namespace Lobby::Server {
class INetworkConnection;
class ServerTimeController;
} // namespace Lobby::Server

namespace Lobby::Logic {

class TimersController : public BaseController {
public:
    using Timer = Model::Generated::Timer;
    using TimerType = Model::Generated::TimerType;
    using TimerReactive = Model::Generated::TimerReactive;
    // Null while no timer of the kind runs.
    using TimerPointer = std::shared_ptr<TimerReactive>;
    using TimeSpan = Model::Generated::DateTime::Duration;

    // The collaborators belong to the server context and outlive the controller.
    TimersController(Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
                     std::vector<Timer> timers, Server::INetworkConnection& networkConnection,
                     const Server::ServerTimeController& serverTimeController,
                     Analytics::AnalyticsAggregator& analyticsAggregator);
    ~TimersController() override;
    using BaseController::Dispose;

    rx::IReadOnlyReactiveCollection<Timer>& Timers() const { return *_timers; }
    rx::IReadOnlyReactiveProperty<TimerPointer> FreeTicketTimer() { return TimerOf(TimerType::Ticket); }
    rx::IReadOnlyReactiveProperty<TimerPointer> FriendGiftTimer() { return TimerOf(TimerType::FriendGift); }

    // Zero for no timer, no finish time, or a finish time already past.
    TimeSpan GetTimerTimeLeft(const TimerReactive* timer) const;
    TimeSpan GetFreeTicketTimeLeft() const;
    // The start-up timers the predicate accepts, then each later addition it accepts; a null
    // observable for a null predicate.
    rx::Observable<Timer> ObserveTimer(std::function<bool(const Timer&)> predicate) const;
    // Ends the running timer of the kind now; nothing when none runs.
    void ConsumeAllTime(TimerType type);

    // The kind a record's type text names, matched against the kinds' names and wire names
    // ignoring case; none for any other text.
    static std::optional<TimerType> KindOf(const Timer& timer);

protected:
    void Dispose(bool disposing) override;

private:
    static constexpr std::size_t KindCount = Model::Generated::EnumInfo<TimerType>::Members.size();
    static std::size_t Slot(TimerType type) { return static_cast<std::size_t>(type); }

    rx::IReadOnlyReactiveProperty<TimerPointer> TimerOf(TimerType type);
    void OnTimerLaunched(const Model::Generated::SocketEvent& event);
    void AddTimer(const Timer& timer);
    void UpdateFinishTime(TimerType type, Model::Generated::DateTime finishAt);
    void OnTimerFinished(TimerType type);

    // Shared so that a stream of ObserveTimer can tell when the controller is gone.
    std::shared_ptr<rx::ReactiveCollection<Timer>> _timers;
    // Indexed by kind; an empty slot is a kind without an entry.
    std::array<std::unique_ptr<rx::ReactiveProperty<TimerPointer>>, KindCount> _timerObservables;
    std::array<rx::Disposable, KindCount> _timerDisposables;
    Server::INetworkConnection* _networkConnection;
    const Server::ServerTimeController* _serverTimeController;
    Analytics::AnalyticsAggregator* _analyticsAggregator;
    bool _disposed = false;
};

} // namespace Lobby::Logic
