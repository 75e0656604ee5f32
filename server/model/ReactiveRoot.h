/*
 * Gives screens one object to watch for subscription events: a root record handed to CopyFrom is
 * spread over eight nested event mirrors, and each of these copies its own event record further
 * into its members. An event that the record lacks leaves its mirror with the previous one, so a
 * record carrying just newReward changes NewReward alone. Dispose walks the same table and
 * releases all eight.
 */
#pragma once
// The mirror of the subscription root: one event mirror per subscription.

#include "server/model/ReactiveInbox.h"
#include "server/model/ReactiveMirror.h"
#include "server/model/RecordsRoot.h"

#include <optional>
#include <string>
#include <tuple>

namespace Lobby::Model::Generated {

// The subscription root: one event record per subscription.
class RootSubscriptionTypeReactive final
    : public ReactiveMirror<RootSubscriptionTypeReactive, Generated::RootSubscriptionType> {
public:
    RootSubscriptionTypeReactive();
    ~RootSubscriptionTypeReactive() override;

    SocketEventReactive LaunchTimer;
    SocketEventReactive LostFirstPlace;
    SocketEventReactive LostMilestone;
    SocketEventReactive NewReward;
    SocketEventReactive NotificationsDailyTournamentEnding;
    SocketEventReactive NotificationsFriendNeedHelpWeeklyChallenge;
    SocketEventReactive NotificationsWeeklyTournamentEnding;
    SocketEventReactive WonGold;

    // Since all eight members have one type, the compiler checks that a name exists in the record
    // but not that it stands beside the right member: swapping two pointers would still build and
    // deliver lostMilestone events to LostFirstPlace.
    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("launchTimer", &RootSubscriptionTypeReactive::LaunchTimer),
            MirrorMember("lostFirstPlace", &RootSubscriptionTypeReactive::LostFirstPlace),
            MirrorMember("lostMilestone", &RootSubscriptionTypeReactive::LostMilestone),
            MirrorMember("newReward", &RootSubscriptionTypeReactive::NewReward),
            MirrorMember("notificationsDailyTournamentEnding",
                         &RootSubscriptionTypeReactive::NotificationsDailyTournamentEnding),
            MirrorMember("notificationsFriendNeedHelpWeeklyChallenge",
                         &RootSubscriptionTypeReactive::NotificationsFriendNeedHelpWeeklyChallenge),
            MirrorMember("notificationsWeeklyTournamentEnding",
                         &RootSubscriptionTypeReactive::NotificationsWeeklyTournamentEnding),
            MirrorMember("wonGold", &RootSubscriptionTypeReactive::WonGold),
        };
    }
};

// Copying and releasing are compiled once, in the model library.
extern template class ReactiveMirror<RootSubscriptionTypeReactive, RootSubscriptionType>;

} // namespace Lobby::Model::Generated
