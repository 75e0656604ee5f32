#pragma once
// The overlay of every purchase on a screen that sells: busy while the store controller processes
// a purchase, then the granted goods one piece at a time at the screen's centre, each sent flying
// into its counter by a tap and added to the player's balance as it is taken. A shop reward that
// arrives while another is presented waits until that one's last piece has flown, so no piece of
// the first is lost.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "frame/MBTweenAnimation.h"
#include "ui/MovingPointKinds.h"
#include "server/model/RecordsBalance.h"
#include "server/model/RecordsInbox.h"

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
    StoreProceedingsView(const StoreProceedingsView& other)
        : ExtendedComponent(other), _loading(other._loading), _showHideAnim(other._showHideAnim),
          _movingPointsPrototype(other._movingPointsPrototype), _moveToCenterSettings(other._moveToCenterSettings),
          _showInCenterSettings(other._showInCenterSettings), _tapToContinueAnim(other._tapToContinueAnim),
          _timeToTapToContinue(other._timeToTapToContinue), _setRewardNameAnim(other._setRewardNameAnim),
          _fadeButton(other._fadeButton), _rewardName(other._rewardName)
    {
    }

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

    Lobby::Logic::StoreController* _storeController = nullptr;
    Lobby::Logic::RewardController* _rewardController = nullptr;
    Audio::SoundManager* _soundManager = nullptr;
    Lobby::Logic::UserController* _userController = nullptr;
    PartsGestureSwitcher* _partsGestureSwitcher = nullptr;
    MinigameCommons::DependancyContainer* _dependancyContainer = nullptr;
    rx::CompositeDisposable* _lifeTime = nullptr;

    engine::Ref<MilestoneRewardMovingPoint> _currentMovingPoint;
    engine::RoutineHandle _beforeTapToContinue;
    int _boostersCount = 0;
    std::vector<Balance> _rewardBalances;
    std::map<std::string, MovingPointsReceptacle*, std::less<>> _movingPointsReceptacles;

    bool _presenting = false;
    std::deque<Reward> _waitingRewards;
    engine::Ref<MBTweenAnimationAbstract> _listenedAnimation;
    engine::Event<>::Id _hidedListener = 0;
};

} // namespace Lobby::Screens
