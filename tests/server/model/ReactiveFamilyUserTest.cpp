// The family rule of the mirrors (ReactiveFamily.h), run over some of them: mirrors of the
// account, its balance, friends and purchases.

#include "tests/server/model/ReactiveFamily.h"

namespace Lobby::Model::Generated::MirrorFamilyCheck {

using AccountMirrors =
    ::testing::Types<UserGeoReactive, MinigameReactive, ShopItemReactive, UserReactive, AuthSystemReactive,
                     FriendshipReactive, LeaderboardRecordReactive, ShopTransactionReactive, GiftHistoryReactive,
                     NicknameReactive, BalanceReactive>;
INSTANTIATE_TYPED_TEST_SUITE_P(Account, MirrorFamily, AccountMirrors);

} // namespace Lobby::Model::Generated::MirrorFamilyCheck
