#pragma once
// The tap on a claim's full-screen fade, shared by the screens that present rewards piece by
// piece (the store's purchase overlay and the milestone chests).

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class MBTweenAnimation;
class MilestoneRewardMovingPoint;

namespace Lobby::Screens {

// Sends the piece waiting at the centre on to its counter and takes the reward's name back; a
// tap before the tap hint came up stops its delay and keeps the hint hidden. Without a waiting
// piece (a second tap on the same one) nothing happens, so one piece never flies twice.
void SendWaitingPieceOn(engine::Ref<MilestoneRewardMovingPoint>& waiting, engine::RoutineHandle& hintDelay,
                        MBTweenAnimation* rewardNameAnim, MBTweenAnimation* tapHint);

} // namespace Lobby::Screens
