#pragma once
// The challenges' milestone chests: the lobby's chest icon, shown with the number of chests while
// milestone rewards wait ("inbox" rewards of type "challenge", one chest per "uniqKey"), and the
// view it opens, which takes the chests' rewards one at a time to the middle of the screen and,
// on a tap, flies each into its counter.

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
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
#include "server/model/RecordsInbox.h"
#include "ui/MovingPointKinds.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class PartsGestureSwitcher;
class MovingPointsReceptacle;
namespace Analytics {
class AnalyticsAggregator;
}
namespace Audio {
class SoundManager;
}
namespace MinigameCommons {
class DependancyContainer;
}
namespace Lobby::Logic {
class ChallengeController;
class RewardController;
} // namespace Lobby::Logic

namespace Lobby::Screens {

class CollectMilestoneRewardView;

// What marks a milestone reward and groups rewards into chests.
struct MilestoneRewards {
    using Reward = Lobby::Model::Generated::Reward;
    static constexpr std::string_view Source = "inbox";
    static constexpr std::string_view ChallengeType = "challenge";

    static bool IsInbox(const Reward& reward);
    static std::string Type(const Reward& reward);
    static std::string UniqKey(const Reward& reward);
};

class ChallengeMilestoneRewardIndicator : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    engine::Ref<engine::GameObject> _viewRoot;
    engine::Ref<engine::Animation> _animation;
    engine::Ref<engine::GameObject> _manyRewardsIndicator;
    engine::Ref<engine::Text> _rewardsCounter;
    std::string _showAnimClip;
    std::string _hideAnimClip;
    std::string _openChestAnimClip;
    engine::Ref<engine::ParticleSystem> _openChestEffect;
    engine::Ref<engine::ParticleSystem> _idleEffect;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Transform> _movingPointsStart;

    ChallengeMilestoneRewardIndicator() = default;
    // The editor data; the shown state and the running routine stay with the original.
    ChallengeMilestoneRewardIndicator(const ChallengeMilestoneRewardIndicator& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    void OnEnable() override;

    engine::Transform* MovingPointsStart() const { return _movingPointsStart.Get(); }
    void RefreshView();
    void OnButtonClick();
    // The number of chests the last refresh counted.
    int ChestCount() const { return _chestCount; }
    bool IsShown() const { return _isShown; }

private:
    engine::Routine SetShown(bool shown);

    engine::Fresh<Lobby::Logic::RewardController*> _rewardController;
    engine::Fresh<Audio::SoundManager*> _soundManager;
    engine::Fresh<engine::Ref<CollectMilestoneRewardView>> _collectRewardView;
    engine::Fresh<bool> _isShown;
    engine::Fresh<bool> _refresh;
    engine::Fresh<int> _chestCount;
    engine::Fresh<engine::RoutineHandle> _setShownRoutine;
};

class CollectMilestoneRewardView : public ExtendedComponent,
                                   public MinigameCommons::IDependency,
                                   public MinigameCommons::ITypeProvider {
public:
    using Reward = Lobby::Model::Generated::Reward;
    using MoveToCenterSettings = MilestoneRewardMovingPoint::MoveToCenterSettings;

    engine::Ref<engine::RectTransform> _centerPoint;
    engine::Ref<engine::GameObject> _movingPointsPrototype;
    engine::Ref<ChallengeMilestoneRewardIndicator> _indicator;
    engine::Ref<engine::Button> _fadeButton;
    engine::Ref<MBTweenAnimationAbstract> _showHideAnim;
    MoveToCenterSettings _moveToCenterSettings;
    engine::Ref<engine::Text> _milestoneReward;
    engine::Ref<engine::Text> _milestoneTitle;
    engine::Ref<MBTweenAnimation> _setRewardNameAnim;
    engine::Ref<MBTweenAnimation> _setMilestoneTitleAnim;
    engine::Ref<MBTweenAnimation> _tapToContinueAnim;
    float _timeToTapToContinue = 3.f;

    CollectMilestoneRewardView() = default;
    // The editor data; the chests being walked stay with the original.
    CollectMilestoneRewardView(const CollectMilestoneRewardView& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override { return {MinigameCommons::ServiceRef::Of(this)}; }

    void Show();
    void Hide();
    void OnShown();
    void OnHided();
    void OnFadeClick();
    void OnMovingComplete(const std::string& chestKey);

    // The chests still to walk: uniqKey and the ids of its rewards, in order.
    std::vector<std::pair<std::string, std::vector<int>>> Chests() const;
    // A reward waits at the centre for the player's tap.
    bool IsPointWaiting() const { return static_cast<bool>(_currentMovingPoint); }
    bool IsOpen() const { return _open; }

private:
    void PrepareChests();
    void CreateMovingPoint();
    void UpdateRewardTitle(const Reward& reward);
    void Collect(int rewardId);
    engine::Routine WaitBeforeTapToContinue();

    engine::Fresh<Lobby::Logic::RewardController*> _rewardController;
    engine::Fresh<Lobby::Logic::ChallengeController*> _weeklyChallengeController;
    engine::Fresh<MinigameCommons::ContainerHandle> _container;
    engine::Fresh<PartsGestureSwitcher*> _partsGestureSwitcher;
    engine::Fresh<Analytics::AnalyticsAggregator*> _analyticsAggregator;
    engine::Fresh<std::map<std::string, MovingPointsReceptacle*, std::less<>>> _movingPointsReceptacles;
    engine::Fresh<std::map<std::string, std::vector<Reward>>> _chests;
    engine::Fresh<engine::Ref<MilestoneRewardMovingPoint>> _currentMovingPoint;
    engine::Fresh<engine::RoutineHandle> _beforeTapToContinue;
    engine::Fresh<std::string> _lastChestKey;
    engine::Fresh<bool> _open;
    engine::Fresh<engine::Ref<MBTweenAnimationAbstract>> _listenedAnimation;
    engine::Fresh<engine::Event<>::Id> _shownListener;
    engine::Fresh<engine::Event<>::Id> _hidedListener;
};

} // namespace Lobby::Screens
