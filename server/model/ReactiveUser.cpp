/*
 * Holds the changes made to a user between two server copies, a counted purchase and a reward
 * credited or taken back, and compiles the copy and release code of the ten mirrors declared in
 * the header. The next CopyFrom puts the record's purchase count, and its balance if it has one,
 * over these local changes.
 */
#include "server/model/ReactiveUser.h"
#include "server/model/RecordsInbox.h"

#include <limits>

namespace Lobby::Model::Generated {

void UserReactive::PurchaseCompleted()
{
    const int count = _purchasesCount.Value();
    // Signed overflow is undefined, so the count stops at the largest int: 4 becomes 5, but the
    // maximum stays and its subscribers hear nothing.
    if (count < std::numeric_limits<int>::max())
        _purchasesCount.SetValue(count + 1);
}

void UserReactive::AddReward(const Generated::Reward* reward)
{
    if (reward)
        Balance.Add(reward->Balance);
}

void UserReactive::TakeBackReward(const Generated::Reward& reward)
{
    // The address passed on points into the optional, so it may be formed only once the optional
    // is known to hold a balance.
    if (reward.Balance)
        Balance.TakeBack(&*reward.Balance);
}

// Built, copied and torn down here only: a mirror holds many properties and collections.
UserGeoReactive::UserGeoReactive() = default;
UserGeoReactive::~UserGeoReactive() = default;

MinigameReactive::MinigameReactive() = default;
MinigameReactive::~MinigameReactive() = default;

ShopItemReactive::ShopItemReactive() = default;
ShopItemReactive::~ShopItemReactive() = default;

UserReactive::UserReactive() = default;
UserReactive::~UserReactive() = default;

AuthSystemReactive::AuthSystemReactive() = default;
AuthSystemReactive::~AuthSystemReactive() = default;

FriendshipReactive::FriendshipReactive() = default;
FriendshipReactive::~FriendshipReactive() = default;

LeaderboardRecordReactive::LeaderboardRecordReactive() = default;
LeaderboardRecordReactive::~LeaderboardRecordReactive() = default;

ShopTransactionReactive::ShopTransactionReactive() = default;
ShopTransactionReactive::~ShopTransactionReactive() = default;

GiftHistoryReactive::GiftHistoryReactive() = default;
GiftHistoryReactive::~GiftHistoryReactive() = default;

NicknameReactive::NicknameReactive() = default;
NicknameReactive::~NicknameReactive() = default;

// The field names are checked against the records when these lines are compiled, so a misspelt
// name in a table stops the build here.
template class ReactiveMirror<UserGeoReactive, UserGeo>;
template class ReactiveMirror<MinigameReactive, Minigame>;
template class ReactiveMirror<ShopItemReactive, ShopItem>;
template class ReactiveMirror<UserReactive, User>;
template class ReactiveMirror<AuthSystemReactive, AuthSystem>;
template class ReactiveMirror<FriendshipReactive, Friendship>;
template class ReactiveMirror<LeaderboardRecordReactive, LeaderboardRecord>;
template class ReactiveMirror<ShopTransactionReactive, ShopTransaction>;
template class ReactiveMirror<GiftHistoryReactive, GiftHistory>;
template class ReactiveMirror<NicknameReactive, Nickname>;

} // namespace Lobby::Model::Generated
