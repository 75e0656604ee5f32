/*
 * Works out how a challenge is scored, and holds the constructors, destructors and base
 * instantiations of the challenge mirrors.
 */
#include "server/model/ReactiveChallenge.h"

#include <string>

namespace Lobby::Model::Generated {

void ChallengeReactive::CopyFromPartial(const Generated::Challenge* from)
{
    if (!from)
        return;
    _scoredType.SetValue(from->ScoredType);
    // Reads back the value just stored. A null scored type with type "daily" becomes "max_points";
    // with "weekly", or with a null type, it becomes "total_points", since a null optional never
    // equals a text.
    if (!_scoredType.Value() || _scoredType.Value()->empty())
        _scoredType.SetValue(std::string(_type.Value() == "daily" ? "max_points" : "total_points"));
}

// False as long as CopyFromPartial has not run, because the scored type is still null then.
bool ChallengeReactive::IsMaxScoreChallenge() const { return _scoredType.Value() == "max_points"; }

// Built, copied and torn down here only: a mirror holds many properties and collections.
InboxMilestoneReactive::InboxMilestoneReactive() = default;
InboxMilestoneReactive::~InboxMilestoneReactive() = default;

LeaderboardUserReactive::LeaderboardUserReactive() = default;
LeaderboardUserReactive::~LeaderboardUserReactive() = default;

ChallengeReactive::ChallengeReactive() = default;
ChallengeReactive::~ChallengeReactive() = default;

WinnerReactive::WinnerReactive() = default;
WinnerReactive::~WinnerReactive() = default;

MinerReactive::MinerReactive() = default;
MinerReactive::~MinerReactive() = default;

MinerMilestoneReactive::MinerMilestoneReactive() = default;
MinerMilestoneReactive::~MinerMilestoneReactive() = default;

PlanningMinerWReactive::PlanningMinerWReactive() = default;
PlanningMinerWReactive::~PlanningMinerWReactive() = default;

// Each line answers an extern template line in the header. They stand after the constructors and
// must name the same class and record pairs.
template class ReactiveMirror<InboxMilestoneReactive, InboxMilestone>;
template class ReactiveMirror<LeaderboardUserReactive, LeaderboardUser>;
template class ReactiveMirror<ChallengeReactive, Challenge>;
template class ReactiveMirror<WinnerReactive, Winner>;
template class ReactiveMirror<MinerReactive, Miner>;
template class ReactiveMirror<MinerMilestoneReactive, MinerMilestone>;
template class ReactiveMirror<PlanningMinerWReactive, PlanningMinerW>;

} // namespace Lobby::Model::Generated
