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
#include "server/model/JsonValue.h"
#include "server/model/RecordsInbox.h"
#include "ui/MovingPointKinds.h"

#include <map>
#include <string>
#include <string_view>
#include <tuple>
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
    struct Data {
        engine::Ref<engine::GameObject> viewRoot;
        engine::Ref<engine::Animation> animation;
        engine::Ref<engine::GameObject> manyRewardsIndicator;
        engine::Ref<engine::Text> rewardsCounter;
        std::string showAnimClip;
        std::string hideAnimClip;
        std::string openChestAnimClip;
        engine::Ref<engine::ParticleSystem> openChestEffect;
        engine::Ref<engine::ParticleSystem> idleEffect;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Transform> movingPointsStart;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("showAnimClip", &Data::showAnimClip),
                                   JsonMember("hideAnimClip", &Data::hideAnimClip),
                                   JsonMember("openChestAnimClip", &Data::openChestAnimClip));
        }
    };
    Data data;

    ChallengeMilestoneRewardIndicator() = default;
    // The editor data; the shown state and the running routine stay with the original.
    ChallengeMilestoneRewardIndicator(const ChallengeMilestoneRewardIndicator& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    void OnEnable() override;

    engine::Transform* MovingPointsStart() const { return data.movingPointsStart.Get(); }
    void RefreshView();
    void OnButtonClick();
    // The number of chests the last refresh counted.
    int ChestCount() const { return run_.chestCount; }
    bool IsShown() const { return run_.isShown; }

private:
    engine::Routine SetShown(bool shown);

    struct Run {
        Lobby::Logic::RewardController* rewardController{};
        Audio::SoundManager* soundManager{};
        engine::Ref<CollectMilestoneRewardView> collectRewardView{};
        bool isShown{};
        bool refresh{};
        int chestCount{};
        engine::RoutineHandle setShownRoutine{};
    };
    engine::Fresh<Run> run_;
};

class CollectMilestoneRewardView : public ExtendedComponent,
                                   public MinigameCommons::IDependency,
                                   public MinigameCommons::ITypeProvider {
public:
    using Reward = Lobby::Model::Generated::Reward;
    using MoveToCenterSettings = MilestoneRewardMovingPoint::MoveToCenterSettings;

    struct Data {
        engine::Ref<engine::RectTransform> centerPoint;
        engine::Ref<engine::GameObject> movingPointsPrototype;
        engine::Ref<ChallengeMilestoneRewardIndicator> indicator;
        engine::Ref<engine::Button> fadeButton;
        engine::Ref<MBTweenAnimationAbstract> showHideAnim;
        MoveToCenterSettings moveToCenterSettings;
        engine::Ref<engine::Text> milestoneReward;
        engine::Ref<engine::Text> milestoneTitle;
        engine::Ref<MBTweenAnimation> setRewardNameAnim;
        engine::Ref<MBTweenAnimation> setMilestoneTitleAnim;
        engine::Ref<MBTweenAnimation> tapToContinueAnim;
        float timeToTapToContinue = 3.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("timeToTapToContinue", &Data::timeToTapToContinue));
        }
    };
    Data data;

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
    bool IsPointWaiting() const { return static_cast<bool>(run_.currentMovingPoint); }
    bool IsOpen() const { return run_.open; }

private:
    void PrepareChests();
    void CreateMovingPoint();
    void UpdateRewardTitle(const Reward& reward);
    void Collect(int rewardId);
    engine::Routine WaitBeforeTapToContinue();

    struct Run {
        Lobby::Logic::RewardController* rewardController{};
        Lobby::Logic::ChallengeController* weeklyChallengeController{};
        MinigameCommons::ContainerHandle container{};
        PartsGestureSwitcher* partsGestureSwitcher{};
        Analytics::AnalyticsAggregator* analyticsAggregator{};
        std::map<std::string, MovingPointsReceptacle*, std::less<>> movingPointsReceptacles{};
        std::map<std::string, std::vector<Reward>> chests{};
        engine::Ref<MilestoneRewardMovingPoint> currentMovingPoint{};
        engine::RoutineHandle beforeTapToContinue{};
        std::string lastChestKey{};
        bool open{};
        engine::Ref<MBTweenAnimationAbstract> listenedAnimation{};
        engine::Event<>::Id shownListener{};
        engine::Event<>::Id hidedListener{};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Screens
