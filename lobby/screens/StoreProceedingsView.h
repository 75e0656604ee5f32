#pragma once
// The overlay of every purchase on a screen that sells: busy while the store controller processes
// a purchase, then the granted goods one piece at a time at the screen's centre, each sent flying
// into its counter by a tap and added to the player's balance as it is taken. A shop reward that
// arrives while another is presented waits until that one's last piece has flown, so no piece of
// the first is lost.

#include "engine/core/Event.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "frame/MBTweenAnimation.h"
#include "server/model/RecordsBalance.h"
#include "server/model/RecordsInbox.h"
#include "ui/MovingPointKinds.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PartsGestureSwitcher;
namespace Audio {
class SoundManager;
}
namespace MinigameCommons {
class DependancyContainer;
}
namespace Lobby::Logic {
class RewardController;
class StoreController;
class UserController;
} // namespace Lobby::Logic

namespace Lobby::Screens {

class StoreProceedingsView : public ExtendedComponent,
                             public MinigameCommons::IDependency,
                             public MinigameCommons::IDependencyStartable {
public:
    using Reward = Lobby::Model::Generated::Reward;
    using Balance = Lobby::Model::Generated::Balance;
    using MoveToCenterSettings = MilestoneRewardMovingPoint::MoveToCenterSettings;

    // The piece that gathers every amount without a counter of its own.
    static constexpr std::string_view BoostersName = "boosters";

    engine::Ref<engine::GameObject> _loading;
    engine::Ref<MBTweenAnimationAbstract> _showHideAnim;
    engine::Ref<engine::GameObject> _movingPointsPrototype;
    MoveToCenterSettings _moveToCenterSettings;
    MoveToCenterSettings _showInCenterSettings;
    engine::Ref<MBTweenAnimation> _tapToContinueAnim;
    float _timeToTapToContinue = 3.f;
    engine::Ref<MBTweenAnimation> _setRewardNameAnim;
    engine::Ref<engine::Button> _fadeButton;
    engine::Ref<engine::Text> _rewardName;

    StoreProceedingsView() = default;
    // The editor data; the claim in progress stays with the original.
    StoreProceedingsView(const StoreProceedingsView& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    void DependancyStart() override;

    void OnProcessingPurchase(bool processing);
    void OnRewardToProcess(const std::optional<Reward>& reward);
    void OnFadeClick();
    void OnHided();
    // For controls bound in the editor.
    void OnMessageClose();
    void OnMovingComplete() { SpawnReward(_moveToCenterSettings); }

    // A piece waits at the centre for the player's tap.
    bool IsPieceWaiting() const { return static_cast<bool>(_currentMovingPoint); }
    // From the first piece of a reward until the last piece of the last waiting reward.
    bool IsPresenting() const { return _presenting; }

private:
    void Present(const Reward& reward);
    void SpawnReward(const MoveToCenterSettings& settings);
    void EndOfClaim();
    engine::Routine WaitBeforeTapToContinue();

    engine::Fresh<Lobby::Logic::StoreController*> _storeController;
    engine::Fresh<Lobby::Logic::RewardController*> _rewardController;
    engine::Fresh<Audio::SoundManager*> _soundManager;
    engine::Fresh<Lobby::Logic::UserController*> _userController;
    engine::Fresh<PartsGestureSwitcher*> _partsGestureSwitcher;
    engine::Fresh<MinigameCommons::ContainerHandle> _dependancyContainer;

    engine::Fresh<engine::Ref<MilestoneRewardMovingPoint>> _currentMovingPoint;
    engine::Fresh<engine::RoutineHandle> _beforeTapToContinue;
    engine::Fresh<int> _boostersCount;
    engine::Fresh<std::vector<Balance>> _rewardBalances;
    engine::Fresh<std::map<std::string, MovingPointsReceptacle*, std::less<>>> _movingPointsReceptacles;

    engine::Fresh<bool> _presenting;
    engine::Fresh<std::deque<Reward>> _waitingRewards;
    engine::Fresh<engine::Ref<MBTweenAnimationAbstract>> _listenedAnimation;
    engine::Fresh<engine::Event<>::Id> _hidedListener;
};

} // namespace Lobby::Screens
