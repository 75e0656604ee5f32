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
#include "server/model/RecordsConfiguration.h"
#include "server/model/RecordsInbox.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

    std::vector<ItemConfig> _itemConfigs;
    engine::Ref<engine::GameObject> _skipRoot;
    engine::Ref<engine::GameObject> _skipHighlightRoot;

    RouletteWheelItem() = default;
    // The editor data; the prize and its state stay with the original.
    RouletteWheelItem(const RouletteWheelItem& other) = default;

    void Init(int id, int index, std::string category, std::string material, int count);
    void Default() { _state.SetValue(VisualStates::Visible); }
    void HighLight() { _state.SetValue(VisualStates::Highlight); }
    void Hide() { _state.SetValue(VisualStates::Hided); }

    int LotId() const { return _id; }
    int Index() const { return _index; }
    const std::string& Category() const { return _category; }
    const std::string& MaterialName() const { return _materialName; }
    int Count() const { return _count; }
    VisualStates State() const { return _state.Value(); }
    bool IsSkip() const { return _isSkip; }
    void SetIsSkip(bool value);

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { _state.Dispose(); }

private:
    void SelectConfig(const std::string& category);
    void UpdateVisual();

    engine::Fresh<int> _id;
    engine::Fresh<int> _index;
    engine::Fresh<std::string> _category;
    engine::Fresh<std::string> _materialName;
    engine::Fresh<int> _count;
    engine::Fresh<rx::ReactiveProperty<VisualStates>, VisualStates::Visible> _state;
    engine::Fresh<int, -1> _currentConfig;
    engine::Fresh<bool> _isSkip;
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

    float _wheelStartVelocity = -280.f;
    float _wheelBrakeVelocity = 90.f;
    float _wheelMaxRotationSpeed = -540.f;
    engine::Ref<engine::RectTransform> _wheelRootTransform;
    engine::Ref<engine::GameObject> _wheelItemTemplate;
    engine::Ref<engine::GameObject> _itemCollectMovingPointTemplate;
    engine::AnimationCurve _stopEffectTimeCurve = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
    engine::AnimationCurve _brakeTimeCurve = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
    float _stopEffectSegPercentForwardDistance = 0.3f;
    float _stopEffectSegPercentBackDistance = 1.f;
    float _pushForwardPreStopPercent = 0.25f;
    std::vector<StopEffectWeight> _stopEffectsWeights;
    float _stopEffectSpeed = 15.f;
    float _arrowStopEffectSpeed = -30.f;
    float _delayBeforeStop = 1.f;
    std::string _accelSoundName{StartSound};
    std::string _constantSoundName{LoopSound};
    std::string _brakeSoundName = "roulette_stop";
    float _RouletteTimeout = 15.f;
    std::vector<SectorConfig> _sectorConfigs;
    float _itemsSpawnRadius = 340.f;
    float _movingPointSpawnOffsetZ = 10.f;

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
    engine::LifeToken::Watcher Life() const override { return _life.Watch(); }
    virtual void FinishedProcessingReward();
    virtual void OnRotationStateChanged(RotationStates state);
    virtual void OnRewardsReceived(RewardPointer reward);
    virtual void SetRouletteController(Logic::RouletteController* controller) { RouletteController = controller; }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    rx::ReadOnlyReactiveProperty<bool> IsSpinAvailableReactive() const;
    rx::ReadOnlyReactiveProperty<RotationStates> RotationState() const { return _rotationState; }
    rx::ReadOnlyReactiveProperty<float> WheelCurrentPosition() const { return _wheelCurrentPosition; }
    float Angle() const { return _wheelCurrentPosition.Value(); }
    StopEffectTypes StopEffectType() const { return _stopEffectType; }
    int WinnerIndex() const { return _winnerWheelItemIndex; }
    int StopIndex() const { return _stopIndex; }
    // The degrees planned at top speed before the brake; below 0 the wheel first steps back.
    float BrakeAfterDistance() const { return _brakeAfterDistance; }
    int LotsCount() const { return _lotsCount; }
    // Degrees the wheel still turns in its spin direction until segment `index` is under the
    // pointer, in [0, 360).
    float CalculateDistanceToSegmentIndex(int index) const;
    // Replaces the stop effects' weights (the developer menu's and the tests' choice of effect).
    void SetStopEffectsWeights(std::vector<StopEffectWeight> weights);
    static int PrevItemIndex(int index, int count) { return index == 0 ? count - 1 : index - 1; }

    // The controller of this wheel (null while the scene holds no roulettes).
    engine::Fresh<Logic::RouletteController*> RouletteController;
    engine::Fresh<Analytics::AnalyticsAggregator*> AnalyticsAggregator;
    engine::Fresh<std::vector<engine::Ref<RouletteWheelItem>>> RouletteWheelItems;
    engine::Fresh<std::vector<engine::Ref<engine::GameObject>>> RouletteWheelSectors;

protected:
    void ChangeRotationState(RotationStates target);
    void StartRotation();
    void StopRotation();
    void ProcessReward(const RewardPointer& reward);
    void CreateWheelItems(const std::vector<WheelsLot>& lots);
    int PrevItemIndex(int index) const { return PrevItemIndex(index, static_cast<int>(RouletteWheelItems.size())); }
    RouletteWheelItem* Item(int index) const;

    engine::Fresh<MinigameCommons::ContainerHandle> _dependancyContainer;
    engine::Fresh<Audio::SoundManager*> _soundManager;
    engine::Fresh<Logic::UserController*> _userController;
    engine::Fresh<engine::LifeToken> _life;

private:
    void ClearWheelItems();
    void UpdateSegmentsDirections();
    void CreateSector(int index, const WheelsLot& lot);
    void CreateItem(int index, const WheelsLot& lot);
    void UpdateWheelPosition(float angle);
    void UpdateWheelRotation(float dt);
    void SetAngle(float angle) { _wheelCurrentPosition.SetValue(angle); }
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

    engine::Fresh<std::optional<std::vector<WheelsLot>>> _nextRouletteLot;
    engine::Fresh<rx::ReactiveProperty<RotationStates>, RotationStates::Stay> _rotationState;
    engine::Fresh<PartsGestureSwitcher*> _partsGestureSwitcher;
    engine::Fresh<engine::RoutineHandle> _rotationCorr;
    engine::Fresh<engine::RoutineHandle> _stoppingCorr;
    engine::Fresh<engine::RoutineHandle> _wheelSpinningTimer;
    engine::Fresh<engine::RoutineHandle> _soundRoutine;
    engine::Fresh<StopEffectTypes, StopEffectTypes::Default> _stopEffectType;
    engine::Fresh<std::vector<glm::vec3>> _segmentsDirections;
    engine::Fresh<float> _brakeAfterDistance;
    engine::Fresh<int> _lotsCount;
    engine::Fresh<float> _rotationTimeElapsed;
    engine::Fresh<int> _winnerWheelItemIndex;
    engine::Fresh<float> _stopEffectDistance;
    engine::Fresh<float> _restTime;
    engine::Fresh<float> _stateInitialPosition;
    engine::Fresh<float> _stateDuration;
    engine::Fresh<bool> _isRewardReceived;
    engine::Fresh<bool> _shouldStop;
    engine::Fresh<bool> _forcingStop;
    engine::Fresh<int> _stopIndex;
    engine::Fresh<float> _accelAudioClipDuration;
    engine::Fresh<float> _brakeAudioClipDuration;
    // In insertion order, which the weighted draw walks; each effect at most once.
    engine::Fresh<std::vector<std::pair<StopEffectTypes, std::int32_t>>> _stopEffectWeightDictionary;
    engine::Fresh<rx::ReactiveProperty<float>, engine::Real(0.f)> _wheelCurrentPosition;
    engine::Fresh<std::map<std::string, MovingPointsReceptacle*, std::less<>>> _movingPointsReceptacles;
    // The reward and error handlers are connected once, at the first build of the ring.
    engine::Fresh<bool> _rewardHandlersConnected;
    // The wait for a state past the spin-up of a reward that came before the spin was confirmed.
    engine::Fresh<rx::SerialDisposable> _pendingReward;
};

} // namespace Lobby::Screens
