#pragma once
// A reward wheel of the Spin part: a ring of segments, one per prize of its wheel controller. The
// wheel never chooses the prize: it spins up once the spin is confirmed, turns at top speed until
// the server's prize is known, then brakes so that it rests on that prize's segment, ending with
// one of four stop effects. Collecting flies the prize into the counter of its category.
//
// Angles are degrees about the screen normal; the spin direction is the negative one.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Fresh.h"
#include "engine/core/LifeToken.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "lobby/logic/RouletteController.h"
#include "server/model/JsonValue.h"
#include "server/model/RecordsConfiguration.h"
#include "server/model/RecordsInbox.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

class MovingPointsReceptacle;
class PartsGestureSwitcher;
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
class UserController;
}

namespace Lobby::Screens {

// The prize shown on one segment.
class RouletteWheelItem : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    enum class VisualStates : std::int32_t { Visible = 0, Hided = 1, Highlight = 2 };

    // The look of one prize category.
    struct ItemConfig {
        engine::Ref<engine::GameObject> Root;
        engine::Ref<engine::GameObject> HighlightRoot;
        std::string Category;
        engine::Ref<engine::Image> IconImage;
        engine::Ref<engine::Text> CountLabel;
        // Names the material, which the category alone does not ("resource" is any counter).
        engine::Ref<engine::Text> CaptionLabel;
    };

    // Scene references only, wired by the wheel's builder: no settings file holds them.
    struct Data {
        std::vector<ItemConfig> itemConfigs;
        engine::Ref<engine::GameObject> skipRoot;
        engine::Ref<engine::GameObject> skipHighlightRoot;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    RouletteWheelItem() = default;
    // The editor data; the prize and its state stay with the original.
    RouletteWheelItem(const RouletteWheelItem& other) = default;

    void Init(int id, int index, std::string category, std::string material, int count);
    void Default() { run_.state.SetValue(VisualStates::Visible); }
    void HighLight() { run_.state.SetValue(VisualStates::Highlight); }
    void Hide() { run_.state.SetValue(VisualStates::Hided); }

    int LotId() const { return run_.id; }
    int Index() const { return run_.index; }
    const std::string& Category() const { return run_.category; }
    const std::string& MaterialName() const { return run_.materialName; }
    int Count() const { return run_.count; }
    VisualStates State() const { return run_.state.Value(); }
    bool IsSkip() const { return run_.isSkip; }
    void SetIsSkip(bool value);

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { run_.state.Dispose(); }

private:
    void SelectConfig(const std::string& category);
    void UpdateVisual();

    struct Run {
        int id = 0;
        int index = 0;
        std::string category;
        std::string materialName;
        int count = 0;
        rx::ReactiveProperty<VisualStates> state{VisualStates::Visible};
        int currentConfig = -1;
        bool isSkip = false;
    };
    engine::Fresh<Run> run_;
};

class RouletteWheel : public ExtendedComponent, public MinigameCommons::IDependency, public Logic::IRouletteWheel {
public:
    using WheelsLot = Model::Generated::WheelsLot;
    using Reward = Model::Generated::Reward;
    using RewardPointer = Logic::RouletteController::RewardPointer;

    enum class RotationStates : std::int32_t {
        RewardError = -1,
        Stay = 0,
        StartSpin = 5,
        Acceleration = 10,
        ConstantRotation = 15,
        PreBrake = 20,
        Deceleration = 25,
        StopEffect = 30,
        RewardStay = 35,
        RewardCollect = 40,
    };
    enum class StopEffectTypes : std::int32_t { Default = 0, PushBack = 1, PushForward = 2, MoveByArrow = 3 };

    struct StopEffectWeight {
        StopEffectTypes EffectType = StopEffectTypes::Default;
        std::int32_t Weight = 0;
    };
    struct SectorConfig {
        std::string Category;
        engine::Ref<engine::GameObject> SectorTemplate;
    };

    // The registry's names of the wheel's sounds.
    static constexpr std::string_view StartSound = "roulette_start";
    static constexpr std::string_view LoopSound = "roulette_loop";
    static constexpr std::string_view TimeoutMessageKey = "Error_Roulette_Timeout";

    struct Data {
        float wheelStartVelocity = -280.f;
        float wheelBrakeVelocity = 90.f;
        float wheelMaxRotationSpeed = -540.f;
        engine::Ref<engine::RectTransform> wheelRootTransform;
        engine::Ref<engine::GameObject> wheelItemTemplate;
        engine::Ref<engine::GameObject> itemCollectMovingPointTemplate;
        engine::AnimationCurve stopEffectTimeCurve = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
        engine::AnimationCurve brakeTimeCurve = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
        float stopEffectSegPercentForwardDistance = 0.3f;
        float stopEffectSegPercentBackDistance = 1.f;
        float pushForwardPreStopPercent = 0.25f;
        std::vector<StopEffectWeight> stopEffectsWeights;
        float stopEffectSpeed = 15.f;
        float arrowStopEffectSpeed = -30.f;
        float delayBeforeStop = 1.f;
        std::string accelSoundName{StartSound};
        std::string constantSoundName{LoopSound};
        std::string brakeSoundName = "roulette_stop";
        float rouletteTimeout = 15.f;
        std::vector<SectorConfig> sectorConfigs;
        float itemsSpawnRadius = 340.f;
        float movingPointSpawnOffsetZ = 10.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("wheelStartVelocity", &Data::wheelStartVelocity),
                JsonMember("wheelBrakeVelocity", &Data::wheelBrakeVelocity),
                JsonMember("wheelMaxRotationSpeed", &Data::wheelMaxRotationSpeed),
                JsonMember("stopEffectTimeCurve", &Data::stopEffectTimeCurve),
                JsonMember("brakeTimeCurve", &Data::brakeTimeCurve),
                JsonMember("stopEffectSegPercentForwardDistance", &Data::stopEffectSegPercentForwardDistance),
                JsonMember("stopEffectSegPercentBackDistance", &Data::stopEffectSegPercentBackDistance),
                JsonMember("pushForwardPreStopPercent", &Data::pushForwardPreStopPercent),
                JsonMember("stopEffectSpeed", &Data::stopEffectSpeed),
                JsonMember("arrowStopEffectSpeed", &Data::arrowStopEffectSpeed),
                JsonMember("delayBeforeStop", &Data::delayBeforeStop),
                JsonMember("accelSoundName", &Data::accelSoundName),
                JsonMember("constantSoundName", &Data::constantSoundName),
                JsonMember("brakeSoundName", &Data::brakeSoundName),
                JsonMember("rouletteTimeout", &Data::rouletteTimeout),
                JsonMember("itemsSpawnRadius", &Data::itemsSpawnRadius),
                JsonMember("movingPointSpawnOffsetZ", &Data::movingPointSpawnOffsetZ));
        }
    };
    Data data;

    RouletteWheel() = default;
    // The editor data; the spin, the ring and the subscriptions stay with the original.
    RouletteWheel(const RouletteWheel& other) = default;
    ~RouletteWheel() override;

    // The wheel's name in its controllers' map; the base has none.
    virtual std::string_view WheelName() const { return {}; }
    virtual void OnWheelItemsCreated();
    virtual void StartButtonPressed();
    virtual void CollectRewardPressed();
    virtual void SetErrorFreeSpin() {}
    virtual void UnavailableButtonPressed() {}
    virtual void FirstTimeSpinAnalyticsCheck(int id, bool isBoosted);
    virtual StopEffectTypes RandomizeStopEffect(int stopIndex);
    void SpinFailed() override;
    void SpinRequestSucceeded() override;
    engine::LifeToken::Watcher Life() const override { return run_.life.Watch(); }
    virtual void FinishedProcessingReward();
    virtual void OnRotationStateChanged(RotationStates state);
    virtual void OnRewardsReceived(RewardPointer reward);
    virtual void SetRouletteController(Logic::RouletteController* controller) { run_.rouletteController = controller; }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    rx::ReadOnlyReactiveProperty<bool> IsSpinAvailableReactive() const;
    rx::ReadOnlyReactiveProperty<RotationStates> RotationState() const { return run_.rotationState; }
    rx::ReadOnlyReactiveProperty<float> WheelCurrentPosition() const { return run_.wheelCurrentPosition; }
    float Angle() const { return run_.wheelCurrentPosition.Value(); }
    StopEffectTypes StopEffectType() const { return run_.stopEffectType; }
    int WinnerIndex() const { return run_.winnerWheelItemIndex; }
    int StopIndex() const { return run_.stopIndex; }
    // The degrees planned at top speed before the brake; below 0 the wheel first steps back.
    float BrakeAfterDistance() const { return run_.brakeAfterDistance; }
    int LotsCount() const { return run_.lotsCount; }
    // Degrees the wheel still turns in its spin direction until segment `index` is under the
    // pointer, in [0, 360).
    float CalculateDistanceToSegmentIndex(int index) const;
    // Replaces the stop effects' weights (the developer menu's and the tests' choice of effect).
    void SetStopEffectsWeights(std::vector<StopEffectWeight> weights);
    static int PrevItemIndex(int index, int count) { return index == 0 ? count - 1 : index - 1; }

    // The controller of this wheel (null while the scene holds no roulettes).
    Logic::RouletteController* Controller() const { return run_.rouletteController; }
    // The ring's items, in segment order.
    const std::vector<engine::Ref<RouletteWheelItem>>& Items() const { return run_.rouletteWheelItems; }

protected:
    void ChangeRotationState(RotationStates target);
    void StartRotation();
    void StopRotation();
    void ProcessReward(const RewardPointer& reward);
    void CreateWheelItems(const std::vector<WheelsLot>& lots);
    int PrevItemIndex(int index) const
    {
        return PrevItemIndex(index, static_cast<int>(run_.rouletteWheelItems.size()));
    }
    RouletteWheelItem* Item(int index) const;

    Analytics::AnalyticsAggregator* Aggregator() const { return run_.analyticsAggregator; }

private:
    void ClearWheelItems();
    void UpdateSegmentsDirections();
    void CreateSector(int index, const WheelsLot& lot);
    void CreateItem(int index, const WheelsLot& lot);
    void UpdateWheelPosition(float angle);
    void UpdateWheelRotation(float dt);
    void SetAngle(float angle) { run_.wheelCurrentPosition.SetValue(angle); }
    void PlanStop();
    void TryToStop();
    void ResetWheel();
    void ResetSpinTimeout();
    void SpinTimeout();
    void OnRewardError(bool error);
    void CollectReward();
    engine::Task<> FetchNextLots();
    void HighLightWinnerItem();
    void PlayWheelSound();
    void StopWheelSound(float brakeDuration);
    void StopRoutine(engine::RoutineHandle& handle);
    engine::Routine RotationCorr();
    engine::Routine StoppingCorr();
    engine::Routine SpinTimeoutCorr();
    engine::Routine PlayWheelSoundCorr();
    engine::Routine StopWheelSoundCorr(float wait);

    struct Run {
        Logic::RouletteController* rouletteController = nullptr;
        Analytics::AnalyticsAggregator* analyticsAggregator = nullptr;
        std::vector<engine::Ref<RouletteWheelItem>> rouletteWheelItems;
        std::vector<engine::Ref<engine::GameObject>> rouletteWheelSectors;
        MinigameCommons::ContainerHandle dependancyContainer;
        Audio::SoundManager* soundManager = nullptr;
        Logic::UserController* userController = nullptr;
        engine::LifeToken life;
        std::optional<std::vector<WheelsLot>> nextRouletteLot;
        rx::ReactiveProperty<RotationStates> rotationState{RotationStates::Stay};
        PartsGestureSwitcher* partsGestureSwitcher = nullptr;
        engine::RoutineHandle rotationCorr;
        engine::RoutineHandle stoppingCorr;
        engine::RoutineHandle wheelSpinningTimer;
        engine::RoutineHandle soundRoutine;
        StopEffectTypes stopEffectType = StopEffectTypes::Default;
        std::vector<glm::vec3> segmentsDirections;
        float brakeAfterDistance = 0.f;
        int lotsCount = 0;
        float rotationTimeElapsed = 0.f;
        int winnerWheelItemIndex = 0;
        float stopEffectDistance = 0.f;
        float restTime = 0.f;
        float stateInitialPosition = 0.f;
        float stateDuration = 0.f;
        bool isRewardReceived = false;
        bool shouldStop = false;
        bool forcingStop = false;
        int stopIndex = 0;
        float accelAudioClipDuration = 0.f;
        float brakeAudioClipDuration = 0.f;
        // In insertion order, which the weighted draw walks; each effect at most once.
        std::vector<std::pair<StopEffectTypes, std::int32_t>> stopEffectWeightDictionary;
        rx::ReactiveProperty<float> wheelCurrentPosition{0.f};
        std::map<std::string, MovingPointsReceptacle*, std::less<>> movingPointsReceptacles;
        // The reward and error handlers are connected once, at the first build of the ring.
        bool rewardHandlersConnected = false;
        // The wait for a state past the spin-up of a reward that came before the spin was confirmed.
        rx::SerialDisposable pendingReward;
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Screens
