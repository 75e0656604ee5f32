// The family rule of the mirrors (ReactiveFamily.h), run over some of them: mirrors of challenges
// and of the server configuration.

#include "tests/server/model/ReactiveFamily.h"

namespace Lobby::Model::Generated::MirrorFamilyCheck {

using ChallengesMirrors =
    ::testing::Types<InboxMilestoneReactive, LeaderboardUserReactive, ChallengeReactive, WinnerReactive,
                     MinerReactive, MinerMilestoneReactive, PlanningMinerWReactive, BoosterReactive,
                     ConfigVersionReactive, RarityCategoryReactive, RouletteBoostReactive, WheelsCategoryReactive,
                     WheelsLotReactive, ConfigurationReactive>;
INSTANTIATE_TYPED_TEST_SUITE_P(Challenges, MirrorFamily, ChallengesMirrors);

} // namespace Lobby::Model::Generated::MirrorFamilyCheck
