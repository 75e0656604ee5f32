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
#include "server/model/JsonValue.h"
#include "server/model/RecordsBalance.h"
#include "server/model/RecordsInbox.h"
#include "ui/MovingPointKinds.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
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

    struct Data {
        engine::Ref<engine::GameObject> loading;
        engine::Ref<MBTweenAnimationAbstract> showHideAnim;
        engine::Ref<engine::GameObject> movingPointsPrototype;
        MoveToCenterSettings moveToCenterSettings;
        MoveToCenterSettings showInCenterSettings;
        engine::Ref<MBTweenAnimation> tapToContinueAnim;
        float timeToTapToContinue = 3.f;
        engine::Ref<MBTweenAnimation> setRewardNameAnim;
        engine::Ref<engine::Button> fadeButton;
        engine::Ref<engine::Text> rewardName;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("timeToTapToContinue", &Data::timeToTapToContinue));
        }
    };
    Data data;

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
    void OnMovingComplete() { SpawnReward(data.moveToCenterSettings); }

    // A piece waits at the centre for the player's tap.
    bool IsPieceWaiting() const { return static_cast<bool>(run_.currentMovingPoint); }
    // From the first piece of a reward until the last piece of the last waiting reward.
    bool IsPresenting() const { return run_.presenting; }

private:
    void Present(const Reward& reward);
    void SpawnReward(const MoveToCenterSettings& settings);
    void EndOfClaim();
    engine::Routine WaitBeforeTapToContinue();

    struct Run {
        Lobby::Logic::StoreController* storeController{};
        Lobby::Logic::RewardController* rewardController{};
        Audio::SoundManager* soundManager{};
        Lobby::Logic::UserController* userController{};
        PartsGestureSwitcher* partsGestureSwitcher{};
        MinigameCommons::ContainerHandle dependancyContainer{};
        engine::Ref<MilestoneRewardMovingPoint> currentMovingPoint{};
        engine::RoutineHandle beforeTapToContinue{};
        int boostersCount{};
        std::vector<Balance> rewardBalances{};
        std::map<std::string, MovingPointsReceptacle*, std::less<>> movingPointsReceptacles{};
        bool presenting{};
        std::deque<Reward> waitingRewards{};
        engine::Ref<MBTweenAnimationAbstract> listenedAnimation{};
        engine::Event<>::Id hidedListener{};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Screens
