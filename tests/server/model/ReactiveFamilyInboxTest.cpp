// The family rule of the mirrors (ReactiveFamily.h), run over some of them: mirrors of rewards,
// timers, the inbox, subscription events and administration records.

#include "tests/server/model/ReactiveFamily.h"

namespace Lobby::Model::Generated::MirrorFamilyCheck {

using EventsMirrors =
    ::testing::Types<ActionTransactionReactive, TimerReactive, RewardReactive, InboxMessageReactive,
                     InboxRuleReactive, ProcessInboxResponseReactive, ScheduledGameReactive, SocketEventReactive,
                     RootSubscriptionTypeReactive, RoleReactive, AdminReactive, RealBalanceReactive,
                     RouletteRuleReactive, ServerSettingsReactive, SettingsReactive, UserStorageReactive>;
INSTANTIATE_TYPED_TEST_SUITE_P(Events, MirrorFamily, EventsMirrors);

} // namespace Lobby::Model::Generated::MirrorFamilyCheck
