/*
 * Ends a reward piece's wait on a tap, then tidies up the name and the tap hint shown around it.
 */
#include "lobby/screens/ClaimTap.h"

#include "frame/MBTweenAnimation.h"
#include "ui/MovingPointKinds.h"

namespace Lobby::Screens {

void SendWaitingPieceOn(engine::Ref<MilestoneRewardMovingPoint>& waiting, engine::RoutineHandle& hintDelay,
                        MBTweenAnimation* rewardNameAnim, MBTweenAnimation* tapHint)
{
    MilestoneRewardMovingPoint* point = waiting.Get();
    if (!point) return;
    // The caller's reference is cleared before Continue, so a repeated call returns early above.
    waiting = nullptr;
    point->Continue();
    if (rewardNameAnim) rewardNameAnim->SetBeginState(0.f);
    if (hintDelay.IsRunning()) {
        hintDelay.Stop();
        hintDelay = {};
        if (tapHint) tapHint->SetBeginStateImmediately();
    }
}

} // namespace Lobby::Screens
