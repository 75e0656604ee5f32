/*
 * Shifts a timer's finish time within the dates that DateTime can hold, and compiles the
 * construction, teardown and template code of the inbox mirrors. AddTime is the only hand-written
 * logic here. It tests both limits before its single write, so a rejected shift leaves the timer
 * untouched.
 */
#include "server/model/ReactiveInbox.h"

#include <cstdint>

namespace Lobby::Model::Generated {

void TimerReactive::AddTime(int seconds)
{
    const std::optional<DateTime>& finish = _finishAt.Value();
    if (!finish)
        return;
    // Widened before multiplying, since a 32-bit int would overflow beyond 2147 seconds. One hour
    // becomes 3,600,000,000 microseconds.
    const std::int64_t offset = static_cast<std::int64_t>(seconds) * 1000000;
    const std::int64_t sinceEarliest = (*finish - DateTime::MinValue()).count();
    const std::int64_t untilLatest = (DateTime::MaxValue() - *finish).count();
    // With a finish 60 seconds after the earliest date and seconds = -90, the sum is 60,000,000 -
    // 90,000,000 = -30,000,000, so the shift is dropped rather than clamped. Landing exactly on
    // either limit is allowed.
    if (sinceEarliest + offset < 0 || offset > untilLatest)
        return;
    _finishAt.SetValue(*finish + DateTime::Duration(offset));
}

// Built, copied and torn down here only: a mirror holds many properties and collections.
ActionTransactionReactive::ActionTransactionReactive() = default;
ActionTransactionReactive::~ActionTransactionReactive() = default;

TimerReactive::TimerReactive() = default;
TimerReactive::~TimerReactive() = default;

RewardReactive::RewardReactive() = default;
RewardReactive::~RewardReactive() = default;

InboxMessageReactive::InboxMessageReactive() = default;
InboxMessageReactive::~InboxMessageReactive() = default;

InboxRuleReactive::InboxRuleReactive() = default;
InboxRuleReactive::~InboxRuleReactive() = default;

ProcessInboxResponseReactive::ProcessInboxResponseReactive() = default;
ProcessInboxResponseReactive::~ProcessInboxResponseReactive() = default;

ScheduledGameReactive::ScheduledGameReactive() = default;
ScheduledGameReactive::~ScheduledGameReactive() = default;

SocketEventReactive::SocketEventReactive() = default;
SocketEventReactive::~SocketEventReactive() = default;

// Keep these pairs in step with the extern template lines in the header.
template class ReactiveMirror<ActionTransactionReactive, ActionTransaction>;
template class ReactiveMirror<TimerReactive, Timer>;
template class ReactiveMirror<RewardReactive, Reward>;
template class ReactiveMirror<InboxMessageReactive, InboxMessage>;
template class ReactiveMirror<InboxRuleReactive, InboxRule>;
template class ReactiveMirror<ProcessInboxResponseReactive, ProcessInboxResponse>;
template class ReactiveMirror<ScheduledGameReactive, ScheduledGame>;
template class ReactiveMirror<SocketEventReactive, SocketEvent>;

} // namespace Lobby::Model::Generated
