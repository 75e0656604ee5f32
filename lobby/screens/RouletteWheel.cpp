#include "lobby/screens/RouletteWheel.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "frame/DependancyContainer.h"
#include "frame/MainEventHandler.h"
#include "frame/MessageEvent.h"
#include "frame/PauseManager.h"
#include "frame/RandomWeight.h"
#include "frame/RateUsBehaviour.h"
#include "ui/BoostersCollectBar.h"
#include "ui/FtueEvent.h"
#include "ui/MovingPointKinds.h"
#include "ui/PartsGestureSwitcher.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/UserController.h"
#include "lobby/screens/FreeTicketButton.h"
#include "lobby/shell/BalanceCounters.h"
#include "services/AnalyticsAggregator.h"
#include "services/SoundManager.h"
#include "services/SoundRegistry.h"
#include "services/SpritesProvider.h"
#include "services/TextProvider.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace Lobby::Screens {

namespace {

using States = RouletteWheel::RotationStates;
using Effects = RouletteWheel::StopEffectTypes;

constexpr glm::vec3 Up{0.f, 1.f, 0.f};

// p + w t + a t² / 2.
float CalculateWheelPosAccelerated(float p, float w, float t, float a)
{
    return p + w * t + 0.5f * a * t * t;
}

// The engine's clamp: the lower bound first, so an upper bound below it wins.
float EngineClamp(float value, float low, float high)
{
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

float Clamp01(float value)
{
    return value < 0.f ? 0.f : (value > 1.f ? 1.f : value);
}

bool Approximately(float a, float b)
{
    return std::fabs(a - b) < 1e-6f;
}

glm::vec3 TurnedAboutForward(const glm::vec3& v, float degrees)
{
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

float SignedAngleAboutForward(const glm::vec3& from, const glm::vec3& to)
{
    const float cross = from.x * to.y - from.y * to.x;
    const float dot = from.x * to.x + from.y * to.y;
    return glm::degrees(std::atan2(cross, dot));
}

bool IsState(States state, std::initializer_list<States> states)
{
    for (States s : states)
        if (s == state) return true;
    return false;
}

// The length of a registry clip; a clip the registry lacks lasts 0 s.
float ClipLength(std::string_view name)
{
    if (name.empty()) return 0.f;
    SoundRegistry* registry = SoundRegistry::i();
    const AudioClipRef clip = registry ? registry->FindClip(name) : AudioClipRef();
    return clip ? clip->Length() : 0.f;
}

} // namespace

// RouletteWheelItem -----------------------------------------------------------------------------

void RouletteWheelItem::DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable* lifetime)
{
    if (!lifetime) return;
    const engine::Ref<RouletteWheelItem> self(this);
    _state.Subscribe([self](VisualStates) {
              if (RouletteWheelItem* item = self.Get()) item->UpdateVisual();
          })
        .AddTo(*lifetime);
}

void RouletteWheelItem::Init(int id, int index, std::string category, std::string material, int count)
{
    _category = std::move(category);
    _materialName = std::move(material);
    _id = id;
    _index = index;
    _count = count;
    SelectConfig(_category);
    if (_currentConfig >= 0) {
        const ItemConfig& config = _itemConfigs[static_cast<std::size_t>(_currentConfig)];
        if (engine::Text* label = config.CountLabel.Get()) label->SetText(std::to_string(count));
        if (engine::Text* caption = config.CaptionLabel.Get()) caption->SetText(TextProvider::GetMaterialName(_materialName));
        if (engine::Image* icon = config.IconImage.Get()) icon->SetSprite(SpritesProvider::GetMaterialIcon(_materialName));
    }
    if (_state.Value() == VisualStates::Visible)
        UpdateVisual();
    else
        _state.SetValue(VisualStates::Visible);
}

void RouletteWheelItem::SelectConfig(const std::string& category)
{
    _currentConfig = -1;
    for (std::size_t i = 0; i < _itemConfigs.size(); ++i) {
        if (engine::GameObject* root = _itemConfigs[i].Root.Get()) root->SetActive(false);
        if (_itemConfigs[i].Category == category) _currentConfig = static_cast<int>(i);
    }
}

void RouletteWheelItem::SetIsSkip(bool value)
{
    _isSkip = value;
    UpdateVisual();
}

void RouletteWheelItem::UpdateVisual()
{
    if (_category.empty()) return;
    const VisualStates state = _state.Value();
    const bool shown = state == VisualStates::Visible || state == VisualStates::Highlight;
    const bool skipTimer = _category == "timer" && _isSkip;
    if (_currentConfig >= 0) {
        const ItemConfig& config = _itemConfigs[static_cast<std::size_t>(_currentConfig)];
        if (engine::GameObject* root = config.Root.Get()) root->SetActive(shown && !skipTimer);
        if (engine::Text* label = config.CountLabel.Get())
            label->GetGameObject()->SetActive(shown && _materialName != "CutTimer");
        if (engine::GameObject* highlight = config.HighlightRoot.Get()) highlight->SetActive(state == VisualStates::Highlight);
    }
    if (engine::GameObject* skipHighlight = _skipHighlightRoot.Get())
        skipHighlight->SetActive(_isSkip && state == VisualStates::Highlight);
    if (engine::GameObject* skip = _skipRoot.Get()) skip->SetActive(_isSkip && state != VisualStates::Hided);
}

// RouletteWheel ---------------------------------------------------------------------------------

RouletteWheel::~RouletteWheel()
{
    _life.End();
}

rx::ReadOnlyReactiveProperty<bool> RouletteWheel::IsSpinAvailableReactive() const
{
    return RouletteController ? RouletteController->IsSpinAvailable() : rx::ReadOnlyReactiveProperty<bool>();
}

void RouletteWheel::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    _dependancyContainer = MinigameCommons::ContainerHandle(container, lifetime);
    _partsGestureSwitcher = container->GetService<PartsGestureSwitcher>();
    AnalyticsAggregator = container->GetService<Analytics::AnalyticsAggregator>();
    if (auto* roulettes = container->GetService<Logic::RoulettesController>()) {
        std::shared_ptr<Logic::RouletteController> controller;
        if (roulettes->RouletteControllers().TryGetValue(std::string(WheelName()), controller))
            SetRouletteController(controller.get());
    }
    _soundManager = container->GetService<Audio::SoundManager>();
    SetStopEffectsWeights(_stopEffectsWeights);

    const engine::Ref<RouletteWheel> self(this);
    _rotationState
        .Subscribe([self](States state) {
            if (RouletteWheel* wheel = self.Get()) wheel->OnRotationStateChanged(state);
        })
        .AddTo(*lifetime);
    _wheelCurrentPosition
        .Subscribe([self](float angle) {
            if (RouletteWheel* wheel = self.Get()) wheel->UpdateWheelPosition(angle);
        })
        .AddTo(*lifetime);

    _userController = container->GetService<Logic::UserController>();
    auto add = [this](std::string_view category, MovingPointsReceptacle* receptacle) {
        if (receptacle) _movingPointsReceptacles.emplace(std::string(category), receptacle);
    };
    add("spin", container->GetService<Shell::SpinsCountBehaviour>());
    add("training", container->GetService<Shell::TrainingTicketsCountBehaviour>());
    add("ticket", container->GetService<Shell::TicketsCountBehaviour>());
    add("booster", container->GetService<BoostersCollectBar>());
    add("timer", container->GetService<FreeTicketButton>());

    if (RouletteController) {
        RouletteController->WheelsSelectedLotsReset.Where([](bool reset) { return reset; })
            .Subscribe([self](bool) {
                RouletteWheel* wheel = self.Get();
                if (wheel && wheel->RouletteController)
                    wheel->CreateWheelItems(wheel->RouletteController->WheelsSelectedLots().Items());
            })
            .AddTo(*lifetime);
        CreateWheelItems(RouletteController->WheelsSelectedLots().Items());
    }

    _accelAudioClipDuration = ClipLength(_accelSoundName);
    _brakeAudioClipDuration = ClipLength(_brakeSoundName);
}

void RouletteWheel::SetStopEffectsWeights(std::vector<StopEffectWeight> weights)
{
    _stopEffectsWeights = std::move(weights);
    _stopEffectWeightDictionary.clear();
    for (const StopEffectWeight& weight : _stopEffectsWeights) {
        bool known = false;
        for (const auto& entry : _stopEffectWeightDictionary) known = known || entry.first == weight.EffectType;
        if (!known) _stopEffectWeightDictionary.emplace_back(weight.EffectType, weight.Weight);
    }
}

void RouletteWheel::Dispose()
{
    StopRoutine(_rotationCorr);
    StopRoutine(_stoppingCorr);
    StopRoutine(_wheelSpinningTimer);
    StopRoutine(_soundRoutine);
    _pendingReward->Dispose();
    _rotationState.Dispose();
    _wheelCurrentPosition.Dispose();
    _life.End();
}

RouletteWheelItem* RouletteWheel::Item(int index) const
{
    if (index < 0 || index >= static_cast<int>(RouletteWheelItems.size())) return nullptr;
    return RouletteWheelItems[static_cast<std::size_t>(index)].Get();
}

void RouletteWheel::UpdateWheelPosition(float angle)
{
    if (engine::RectTransform* root = _wheelRootTransform.Get())
        root->SetLocalRotation(engine::QuatFromEuler({0.f, 0.f, angle}));
}

// The ring ----------------------------------------------------------------------------------------

void RouletteWheel::CreateWheelItems(const std::vector<WheelsLot>& lots)
{
    SetAngle(0.f);
    _stateInitialPosition = 0.f;
    if (lots.empty()) return;
    ClearWheelItems();
    _lotsCount = static_cast<int>(lots.size());
    UpdateSegmentsDirections();
    for (int i = 0; i < _lotsCount; ++i) {
        CreateSector(i, lots[static_cast<std::size_t>(i)]);
        CreateItem(i, lots[static_cast<std::size_t>(i)]);
    }
    OnWheelItemsCreated();
}

void RouletteWheel::ClearWheelItems()
{
    auto destroy = [this](engine::GameObject* object) {
        if (!object) return;
        if (_dependancyContainer)
            _dependancyContainer->Destroy(object);
        else
            engine::Object::Destroy(object);
    };
    for (auto it = RouletteWheelItems.rbegin(); it != RouletteWheelItems.rend(); ++it)
        if (RouletteWheelItem* item = it->Get()) destroy(item->GetGameObject());
    for (auto it = RouletteWheelSectors.rbegin(); it != RouletteWheelSectors.rend(); ++it) destroy(it->Get());
    RouletteWheelItems.clear();
    RouletteWheelSectors.clear();
}

void RouletteWheel::UpdateSegmentsDirections()
{
    if (static_cast<int>(_segmentsDirections.size()) != _lotsCount)
        _segmentsDirections.assign(static_cast<std::size_t>(_lotsCount), glm::vec3(0.f));
    if (_lotsCount <= 0) return;
    const glm::vec3 base = TurnedAboutForward(Up, Angle());
    for (int i = 0; i < _lotsCount; ++i)
        _segmentsDirections[static_cast<std::size_t>(i)] = TurnedAboutForward(base, 360.f / static_cast<float>(_lotsCount) * i);
}

float RouletteWheel::CalculateDistanceToSegmentIndex(int index) const
{
    if (index < 0 || index >= static_cast<int>(_segmentsDirections.size())) return 0.f;
    float angle = SignedAngleAboutForward(Up, _segmentsDirections[static_cast<std::size_t>(index)]);
    if (angle < 0.f) angle += 360.f;
    return angle;
}

// Sectors lie flat in the canvas here: each is turned about the normal like the item it carries.
void RouletteWheel::CreateSector(int index, const WheelsLot& lot)
{
    engine::RectTransform* root = _wheelRootTransform.Get();
    if (!root || _sectorConfigs.empty()) {
        RouletteWheelSectors.emplace_back(nullptr);
        return;
    }
    const SectorConfig* look = &_sectorConfigs.front();
    for (const SectorConfig& config : _sectorConfigs)
        if (lot.Category && config.Category == *lot.Category) {
            look = &config;
            break;
        }
    engine::GameObject* sector =
        look->SectorTemplate ? engine::Object::Instantiate(look->SectorTemplate.Get()) : nullptr;
    if (sector) {
        sector->GetTransform()->SetParent(root, false);
        sector->GetTransform()->SetLocalPosition(glm::vec3(0.f));
        sector->GetTransform()->SetLocalRotation(
            engine::QuatFromEuler({0.f, 0.f, 360.f / static_cast<float>(_lotsCount) * index}));
        sector->SetActive(true);
    }
    RouletteWheelSectors.emplace_back(sector);
}

void RouletteWheel::CreateItem(int index, const WheelsLot& lot)
{
    engine::RectTransform* root = _wheelRootTransform.Get();
    engine::GameObject* copy = nullptr;
    if (root && _wheelItemTemplate && _dependancyContainer)
        copy = _dependancyContainer->Instantiate(_wheelItemTemplate.Get(), root, false);
    RouletteWheelItem* item = copy ? copy->GetComponent<RouletteWheelItem>() : nullptr;
    if (!item) {
        if (copy) _dependancyContainer->Destroy(copy);
        RouletteWheelItems.emplace_back(nullptr);
        return;
    }
    const glm::vec3& direction = _segmentsDirections[static_cast<std::size_t>(index)];
    copy->GetTransform()->SetLocalPosition(root->AnchoredPosition3D() + direction * _itemsSpawnRadius);
    copy->GetTransform()->SetLocalRotation(engine::QuatFromEuler({0.f, 0.f, SignedAngleAboutForward(Up, direction)}));
    copy->SetActive(true);
    item->Init(lot.Id, index, lot.Category.value_or(std::string()), lot.Material.value_or(std::string()),
               lot.Count);
    RouletteWheelItems.emplace_back(item);
    item->Default();
}

void RouletteWheel::OnWheelItemsCreated()
{
    if (_rewardHandlersConnected || !RouletteController || _dependancyContainer.LifetimeEnded()) return;
    _rewardHandlersConnected = true;
    const engine::Ref<RouletteWheel> self(this);
    RouletteController->CurrentReward()
        .Subscribe([self](const RewardPointer& reward) {
            if (RouletteWheel* wheel = self.Get()) wheel->OnRewardsReceived(reward);
        })
        .AddTo(_dependancyContainer.Subscriptions());
    RouletteController->RewardError()
        .Subscribe([self](bool error) {
            if (RouletteWheel* wheel = self.Get()) wheel->OnRewardError(error);
        })
        .AddTo(_dependancyContainer.Subscriptions());
}

// States ------------------------------------------------------------------------------------------

void RouletteWheel::ChangeRotationState(RotationStates target)
{
    const States current = _rotationState.Value();
    const bool forward = static_cast<std::int32_t>(target) > static_cast<std::int32_t>(current);
    const bool back = target == States::Stay && IsState(current, {States::RewardStay, States::RewardCollect, States::RewardError});
    if (forward || back || target == States::RewardError) _rotationState.SetValue(target);
}

void RouletteWheel::OnRotationStateChanged(RotationStates state)
{
    _stateInitialPosition = Angle();
    switch (state) {
    case States::Stay:
        ResetSpinTimeout();
        _isRewardReceived = false;
        _shouldStop = false;
        _forcingStop = false;
        if (_partsGestureSwitcher) _partsGestureSwitcher->RemoveLocker(this);
        break;
    case States::StartSpin:
        if (RouletteController) RouletteController->RequestReward(*this);
        break;
    case States::Acceleration:
        _stateDuration = _wheelMaxRotationSpeed / _wheelStartVelocity;
        PlayWheelSound();
        if (_partsGestureSwitcher) _partsGestureSwitcher->AddLocker(this);
        break;
    case States::ConstantRotation:
        TryToStop();
        break;
    case States::PreBrake:
        ResetSpinTimeout();
        PlanStop();
        break;
    case States::Deceleration:
        _stateDuration = -_wheelMaxRotationSpeed / _wheelBrakeVelocity;
        StopWheelSound(_stateDuration);
        break;
    case States::StopEffect:
        if (_stopEffectType == Effects::MoveByArrow) {
            _stateDuration = -_stopEffectDistance / _arrowStopEffectSpeed;
            if (RouletteWheelItem* arrow = Item(PrevItemIndex(_stopIndex))) arrow->HighLight();
        } else if (_stopEffectType == Effects::PushBack) {
            _stateDuration = _stopEffectDistance * _stopEffectSegPercentBackDistance / _stopEffectSpeed;
        } else {
            _stateDuration = 0.f;
        }
        break;
    case States::RewardStay:
        if (_forcingStop) {
            ChangeRotationState(States::Stay);
        } else {
            HighLightWinnerItem();
            if (_partsGestureSwitcher) _partsGestureSwitcher->RemoveLocker(this);
        }
        break;
    case States::RewardCollect:
        if (_partsGestureSwitcher) _partsGestureSwitcher->AddLocker(this);
        break;
    case States::RewardError:
        ResetWheel();
        break;
    }
    _rotationTimeElapsed = 0.f;
}

void RouletteWheel::PlanStop()
{
    UpdateSegmentsDirections();
    const float d = CalculateDistanceToSegmentIndex(_stopIndex);
    const float t = -_wheelMaxRotationSpeed / _wheelBrakeVelocity;
    const float b = 0.5f * _wheelBrakeVelocity * t * t;
    float r = d - b;
    if (d < b) {
        const float shortfall = b - d;
        r = std::ceil(shortfall / 360.f) * 360.f - shortfall;
    }
    const float segment = _lotsCount > 0 ? 360.f / static_cast<float>(_lotsCount) : 0.f;
    switch (_stopEffectType) {
    case Effects::MoveByArrow:
        _stopEffectDistance = segment;
        r -= segment;
        break;
    case Effects::PushForward:
        _stopEffectDistance = segment * _pushForwardPreStopPercent;
        r -= _stopEffectDistance;
        break;
    case Effects::PushBack:
        _stopEffectDistance = segment * _stopEffectSegPercentForwardDistance;
        r += _stopEffectDistance;
        break;
    case Effects::Default:
        break;
    }
    _brakeAfterDistance = r;
    _stateDuration = r / -_wheelMaxRotationSpeed;
    if (_forcingStop) {
        _brakeAfterDistance = 0.f;
        _stateDuration = 0.f;
    }
}

// Motion ------------------------------------------------------------------------------------------

void RouletteWheel::StartRotation()
{
    ResetSpinTimeout();
    StopRoutine(_rotationCorr);
    _wheelSpinningTimer = StartCoroutine(SpinTimeoutCorr());
    _rotationCorr = StartCoroutine(RotationCorr());
}

void RouletteWheel::StopRotation()
{
    _shouldStop = true;
    TryToStop();
}

engine::Routine RouletteWheel::RotationCorr()
{
    if (_forcingStop) {
        _rotationCorr = engine::RoutineHandle{};
        ChangeRotationState(States::Stay);
        co_return;
    }
    ChangeRotationState(States::Acceleration);
    for (;;) {
        if (IsState(_rotationState.Value(), {States::Stay, States::RewardStay, States::RewardCollect})) {
            _rotationCorr = engine::RoutineHandle{};
            co_return;
        }
        if (!PauseManager::IsPaused()) {
            UpdateWheelRotation(engine::Time::DeltaTime() + _restTime);
            _restTime = 0.f;
        }
        co_await engine::WaitForEndOfFrame{};
    }
}

void RouletteWheel::UpdateWheelRotation(float dt)
{
    const float p = _stateInitialPosition;
    const float elapsed = _rotationTimeElapsed;
    const float duration = _stateDuration;
    const float T = EngineClamp(elapsed, 0.f, duration);
    float k = 1.f;
    auto transit = [&](States next) {
        _restTime = elapsed - duration;
        ChangeRotationState(next);
    };
    switch (_rotationState.Value()) {
    case States::Acceleration:
        SetAngle(CalculateWheelPosAccelerated(p, 0.f, T, _wheelStartVelocity));
        if (elapsed > duration) transit(States::ConstantRotation);
        break;
    case States::ConstantRotation:
        SetAngle(CalculateWheelPosAccelerated(p, _wheelMaxRotationSpeed, elapsed, 0.f));
        break;
    case States::PreBrake:
        SetAngle(CalculateWheelPosAccelerated(p, _wheelMaxRotationSpeed, T, 0.f));
        if (elapsed > duration) transit(States::Deceleration);
        break;
    case States::Deceleration:
        k = _brakeTimeCurve.Evaluate(Clamp01(elapsed / duration));
        SetAngle(CalculateWheelPosAccelerated(p, _wheelMaxRotationSpeed, T, _wheelBrakeVelocity));
        if (elapsed > duration)
            transit(_stopEffectType != Effects::Default ? States::StopEffect
                                                         : (_forcingStop ? States::Stay : States::RewardStay));
        break;
    case States::StopEffect: {
        const bool instant = Approximately(duration, 0.f);
        k = _stopEffectTimeCurve.Evaluate(instant ? 0.f : Clamp01(elapsed / duration));
        const float w = _stopEffectType == Effects::MoveByArrow ? _arrowStopEffectSpeed : _stopEffectSpeed;
        SetAngle(CalculateWheelPosAccelerated(p, w, T, 0.f));
        if (instant || elapsed > duration) transit(_isRewardReceived ? States::RewardStay : States::Stay);
        break;
    }
    default:
        break;
    }
    _rotationTimeElapsed += k * dt;
}

void RouletteWheel::TryToStop()
{
    if (!_shouldStop || !_isRewardReceived) return;
    if (!IsState(_rotationState.Value(), {States::StartSpin, States::Acceleration, States::ConstantRotation})) return;
    StopRoutine(_stoppingCorr);
    _stoppingCorr = StartCoroutine(StoppingCorr());
}

engine::Routine RouletteWheel::StoppingCorr()
{
    co_await engine::WaitForSeconds(_delayBeforeStop);
    _stoppingCorr = engine::RoutineHandle{};
    ChangeRotationState(States::PreBrake);
}

void RouletteWheel::StopRoutine(engine::RoutineHandle& handle)
{
    if (handle.IsRunning()) StopCoroutine(handle);
    handle = {};
}

// The spin road ---------------------------------------------------------------------------------

void RouletteWheel::StartButtonPressed()
{
    if (RouletteController)
        RouletteController->Is2XReward =
            _userController && _userController->TrainingTicketHashes().ContainsKey(std::string(WheelName()));
    ResetSpinTimeout();
    ChangeRotationState(States::StartSpin);
}

void RouletteWheel::SpinRequestSucceeded()
{
    StartRotation();
    FetchNextLots().Forget();
}

engine::Task<> RouletteWheel::FetchNextLots()
{
    if (!RouletteController) co_return;
    const engine::LifeToken::Watcher life = _life.Watch();
    engine::Task<std::optional<std::vector<WheelsLot>>> request = RouletteController->GetRouletteWheelLots();
    std::optional<std::vector<WheelsLot>> lots = co_await request;
    if (life.Expired()) co_return;
    // An empty answer is no ring: the wheel keeps the prizes it spins with.
    if (lots && !lots->empty()) _nextRouletteLot = std::move(*lots);
}

void RouletteWheel::SpinFailed()
{
    ChangeRotationState(States::RewardError);
}

void RouletteWheel::ResetSpinTimeout()
{
    StopRoutine(_wheelSpinningTimer);
}

engine::Routine RouletteWheel::SpinTimeoutCorr()
{
    float sum = 0.f;
    for (;;) {
        co_await engine::WaitForNextFrame{};
        if (!PauseManager::IsPaused() && engine::Application::IsFocused()) sum += engine::Time::DeltaTime();
        if (sum >= _RouletteTimeout) {
            _wheelSpinningTimer = engine::RoutineHandle{};
            SpinTimeout();
            co_return;
        }
    }
}

void RouletteWheel::SpinTimeout()
{
    if (!IsState(_rotationState.Value(), {States::StartSpin, States::Acceleration, States::ConstantRotation})) return;
    auto message = std::make_shared<MessageEvent>();
    message->text = TextProvider::Translate(TimeoutMessageKey);
    message->buttonLabels = {TextProvider::Translate("Button_OK")};
    MainEventHandler::AddToEventStream(std::move(message));
    SpinFailed();
}

void RouletteWheel::OnRewardError(bool error)
{
    if (error) ChangeRotationState(States::RewardError);
}

void RouletteWheel::ResetWheel()
{
    ResetSpinTimeout();
    StopRoutine(_rotationCorr);
    _forcingStop = true;
    StopRoutine(_stoppingCorr);
    _stopEffectType = Effects::Default;
    // A wheel stopped where it stood does not go on sounding as if it turned.
    StopRoutine(_soundRoutine);
    if (_soundManager) _soundManager->StopSound(LoopSound);
    ChangeRotationState(States::Stay);
}

// The prize ---------------------------------------------------------------------------------------

void RouletteWheel::OnRewardsReceived(RewardPointer reward)
{
    if (!reward) return;
    if (_rotationState.Value() != States::StartSpin) {
        ProcessReward(reward);
        return;
    }
    StartRotation();
    const engine::Ref<RouletteWheel> self(this);
    _pendingReward->Set(_rotationState.Where([](States s) { return s != States::Acceleration && s != States::StartSpin; })
                           .First()
                           .Subscribe([self, reward](States) {
                               RouletteWheel* wheel = self.Get();
                               if (!wheel) return;
                               wheel->_shouldStop = true;
                               wheel->TryToStop();
                               wheel->ProcessReward(reward);
                           }));
}

void RouletteWheel::ProcessReward(const RewardPointer& reward)
{
    if (!RouletteController) return;
    if (RouletteController->WheelsSelectedLots().Count() == 0) {
        FinishedProcessingReward();
        return;
    }
    const int id = Logic::RewardController::GetSourceData<int>("id", reward.get());
    if (!RouletteController->GetLotById(id)) {
        engine::Log::Warning("RouletteWheel: prize " + std::to_string(id) + " is not on the " + std::string(WheelName())
                             + " wheel; collected without showing it");
        RouletteController->CollectReward();
        return;
    }
    const States state = _rotationState.Value();
    if (state == States::RewardError) {
        CollectRewardPressed();
        return;
    }
    if (state == States::Stay || state == States::StartSpin) {
        _stopIndex = 0;
        _winnerWheelItemIndex = 0;
        FinishedProcessingReward();
        _rotationState.SetValue(States::RewardStay);
        return;
    }
    int index = 0;
    for (std::size_t i = 0; i < RouletteWheelItems.size(); ++i)
        if (const RouletteWheelItem* item = RouletteWheelItems[i].Get(); item && item->LotId() == id) {
            index = static_cast<int>(i);
            break;
        }
    _winnerWheelItemIndex = _stopIndex = index;
    _stopEffectType = RandomizeStopEffect(_stopIndex);
    _isRewardReceived = true;
    _shouldStop = true;
    TryToStop();
}

RouletteWheel::StopEffectTypes RouletteWheel::RandomizeStopEffect(int)
{
    return RandomWeight::Randomize<StopEffectTypes>(_stopEffectWeightDictionary);
}

void RouletteWheel::HighLightWinnerItem()
{
    if (!_isRewardReceived) return;
    if (_stopEffectType == Effects::MoveByArrow)
        if (RouletteWheelItem* arrow = Item(PrevItemIndex(_stopIndex))) arrow->Default();
    if (RouletteWheelItem* winner = Item(_winnerWheelItemIndex)) winner->HighLight();
}

void RouletteWheel::CollectRewardPressed()
{
    ResetSpinTimeout();
    const States state = _rotationState.Value();
    if (state == States::RewardStay) {
        ChangeRotationState(States::RewardCollect);
        CollectReward();
    } else if (state == States::RewardError) {
        SetErrorFreeSpin();
        FinishedProcessingReward();
        ChangeRotationState(States::Stay);
    }
}

void RouletteWheel::CollectReward()
{
    int amount = RouletteController ? RouletteController->CollectReward() : 0;
    amount = std::abs(amount);
    const engine::Ref<RouletteWheelItem> winner(Item(_winnerWheelItemIndex));
    auto finish = [this, winner] {
        FinishedProcessingReward();
        if (RouletteWheelItem* item = winner.Get()) item->Default();
        ChangeRotationState(States::Stay);
    };
    RouletteWheelItem* item = winner.Get();
    if (item) item->Hide();
    const auto target = item ? _movingPointsReceptacles.find(item->Category()) : _movingPointsReceptacles.end();
    RouletteItemMovingPoint* point = nullptr;
    if (target != _movingPointsReceptacles.end() && _itemCollectMovingPointTemplate && _dependancyContainer &&
        !_dependancyContainer.LifetimeEnded()) {
        const glm::vec3 at = item->GetTransform()->Position() - glm::vec3(0.f, 0.f, _movingPointSpawnOffsetZ);
        engine::GameObject* copy = _dependancyContainer->Instantiate(_itemCollectMovingPointTemplate.Get(), GetTransform(), at,
                                                                     glm::quat(1.f, 0.f, 0.f, 0.f));
        point = copy ? copy->GetComponent<RouletteItemMovingPoint>() : nullptr;
        if (copy) copy->SetActive(true);
        // A piece without a look for its category would never land: the prize is collected
        // without a flight instead of holding the wheel.
        if (point && !point->Configure(item->MaterialName(), item->Category(), amount, item->Category() == "timer" ? 1 : amount)) {
            engine::Log::Warning("RouletteWheel: the prize piece has no look for \"" + item->Category() + "\"");
            point = nullptr;
        }
        if (!point && copy) _dependancyContainer->Destroy(copy);
    }
    if (!point) {
        finish();
        return;
    }
    const engine::Ref<RouletteWheel> self(this);
    point->OnMovingCompleteObservable()
        .First()
        .Subscribe([self, finish](rx::Unit) {
            RouletteWheel* wheel = self.Get();
            if (!wheel) return;
            finish();
            if (wheel->_dependancyContainer && wheel->_dependancyContainer->GetService<RateUsBehaviour>())
                RateUsBehaviour::ShowDialog();
        })
        .AddTo(_dependancyContainer.Subscriptions());
    target->second->Submit(point);
    FirstTimeSpinAnalyticsCheck(item->LotId(), RouletteController && RouletteController->Is2XReward);
}

void RouletteWheel::FirstTimeSpinAnalyticsCheck(int id, bool isBoosted)
{
    MainEventHandler::AddToEventStream(std::make_shared<Ftue::FtueAnalyticsSpinData>(
        id, false, Ftue::FtueAnalyticsEvent::AnalyticsEvent::FirstFreeSpin, isBoosted));
}

void RouletteWheel::FinishedProcessingReward()
{
    if (!_nextRouletteLot || !RouletteController) return;
    std::vector<WheelsLot> lots = std::move(*_nextRouletteLot);
    _nextRouletteLot.reset();
    RouletteController->ProcessNewWheelLots(std::move(lots));
}

// Sounds ------------------------------------------------------------------------------------------

void RouletteWheel::PlayWheelSound()
{
    StopRoutine(_soundRoutine);
    _soundRoutine = StartCoroutine(PlayWheelSoundCorr());
}

engine::Routine RouletteWheel::PlayWheelSoundCorr()
{
    if (_soundManager) _soundManager->PlaySound(StartSound, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
    co_await engine::WaitForSecondsRealtime(_accelAudioClipDuration);
    if (_soundManager) _soundManager->PlaySound(LoopSound, Audio::PlayModes::Loop, Audio::SoundOutputMixers::Effects);
}

void RouletteWheel::StopWheelSound(float brakeDuration)
{
    StopRoutine(_soundRoutine);
    _soundRoutine = StartCoroutine(StopWheelSoundCorr(brakeDuration - _brakeAudioClipDuration));
}

engine::Routine RouletteWheel::StopWheelSoundCorr(float wait)
{
    co_await engine::WaitForSeconds(wait);
    if (_soundManager) _soundManager->StopSound(LoopSound);
}

} // namespace Lobby::Screens
