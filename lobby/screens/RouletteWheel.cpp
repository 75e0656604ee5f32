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

// Positive degrees turn counterclockwise when x points right and y up: (0, 1) turned by 90 becomes
// (-1, 0). z is kept.
glm::vec3 TurnedAboutForward(const glm::vec3& v, float degrees)
{
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// The result lies between -180 and 180 and has the same sense as TurnedAboutForward: from (0, 1)
// to (-1, 0) the cross term is 1 and the dot term 0, which gives +90.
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
    run_.state
        .Subscribe([self](VisualStates) {
            if (RouletteWheelItem* item = self.Get()) item->UpdateVisual();
        })
        .AddTo(*lifetime);
}

void RouletteWheelItem::Init(int id, int index, std::string category, std::string material, int count)
{
    run_.category = std::move(category);
    run_.materialName = std::move(material);
    run_.id = id;
    run_.index = index;
    run_.count = count;
    SelectConfig(run_.category);
    if (run_.currentConfig >= 0) {
        const ItemConfig& config = data.itemConfigs[static_cast<std::size_t>(run_.currentConfig)];
        if (engine::Text* label = config.CountLabel.Get()) label->SetText(std::to_string(count));
        if (engine::Text* caption = config.CaptionLabel.Get())
            caption->SetText(TextProvider::GetMaterialName(run_.materialName));
        if (engine::Image* icon = config.IconImage.Get())
            icon->SetSprite(SpritesProvider::GetMaterialIcon(run_.materialName));
    }
    if (run_.state.Value() == VisualStates::Visible)
        UpdateVisual();
    else
        run_.state.SetValue(VisualStates::Visible);
}

void RouletteWheelItem::SelectConfig(const std::string& category)
{
    run_.currentConfig = -1;
    for (std::size_t i = 0; i < data.itemConfigs.size(); ++i) {
        if (engine::GameObject* root = data.itemConfigs[i].Root.Get()) root->SetActive(false);
        if (data.itemConfigs[i].Category == category) run_.currentConfig = static_cast<int>(i);
    }
}

void RouletteWheelItem::SetIsSkip(bool value)
{
    run_.isSkip = value;
    UpdateVisual();
}

void RouletteWheelItem::UpdateVisual()
{
    if (run_.category.empty()) return;
    const VisualStates state = run_.state.Value();
    const bool shown = state == VisualStates::Visible || state == VisualStates::Highlight;
    const bool skipTimer = run_.category == "timer" && run_.isSkip;
    if (run_.currentConfig >= 0) {
        const ItemConfig& config = data.itemConfigs[static_cast<std::size_t>(run_.currentConfig)];
        if (engine::GameObject* root = config.Root.Get()) root->SetActive(shown && !skipTimer);
        if (engine::Text* label = config.CountLabel.Get())
            label->GetGameObject()->SetActive(shown && run_.materialName != "CutTimer");
        if (engine::GameObject* highlight = config.HighlightRoot.Get()) highlight->SetActive(state == VisualStates::Highlight);
    }
    if (engine::GameObject* skipHighlight = data.skipHighlightRoot.Get())
        skipHighlight->SetActive(run_.isSkip && state == VisualStates::Highlight);
    if (engine::GameObject* skip = data.skipRoot.Get()) skip->SetActive(run_.isSkip && state != VisualStates::Hided);
}

// RouletteWheel ---------------------------------------------------------------------------------

RouletteWheel::~RouletteWheel()
{
    run_.life.End();
}

rx::ReadOnlyReactiveProperty<bool> RouletteWheel::IsSpinAvailableReactive() const
{
    return run_.rouletteController ? run_.rouletteController->IsSpinAvailable() : rx::ReadOnlyReactiveProperty<bool>();
}

void RouletteWheel::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_.dependancyContainer = MinigameCommons::ContainerHandle(container, lifetime);
    run_.partsGestureSwitcher = container->GetService<PartsGestureSwitcher>();
    run_.analyticsAggregator = container->GetService<Analytics::AnalyticsAggregator>();
    if (auto* roulettes = container->GetService<Logic::RoulettesController>()) {
        std::shared_ptr<Logic::RouletteController> controller;
        if (roulettes->RouletteControllers().TryGetValue(std::string(WheelName()), controller))
            SetRouletteController(controller.get());
    }
    run_.soundManager = container->GetService<Audio::SoundManager>();
    SetStopEffectsWeights(data.stopEffectsWeights);

    const engine::Ref<RouletteWheel> self(this);
    run_.rotationState
        .Subscribe([self](States state) {
            if (RouletteWheel* wheel = self.Get()) wheel->OnRotationStateChanged(state);
        })
        .AddTo(*lifetime);
    run_.wheelCurrentPosition
        .Subscribe([self](float angle) {
            if (RouletteWheel* wheel = self.Get()) wheel->UpdateWheelPosition(angle);
        })
        .AddTo(*lifetime);

    run_.userController = container->GetService<Logic::UserController>();
    auto add = [this](std::string_view category, MovingPointsReceptacle* receptacle) {
        if (receptacle) run_.movingPointsReceptacles.emplace(std::string(category), receptacle);
    };
    add("spin", container->GetService<Shell::SpinsCountBehaviour>());
    add("training", container->GetService<Shell::TrainingTicketsCountBehaviour>());
    add("ticket", container->GetService<Shell::TicketsCountBehaviour>());
    add("booster", container->GetService<BoostersCollectBar>());
    add("timer", container->GetService<FreeTicketButton>());

    if (run_.rouletteController) {
        run_.rouletteController->WheelsSelectedLotsReset.Where([](bool reset) { return reset; })
            .Subscribe([self](bool) {
                RouletteWheel* wheel = self.Get();
                if (wheel && wheel->run_.rouletteController)
                    wheel->CreateWheelItems(wheel->run_.rouletteController->WheelsSelectedLots().Items());
            })
            .AddTo(*lifetime);
        CreateWheelItems(run_.rouletteController->WheelsSelectedLots().Items());
    }

    run_.accelAudioClipDuration = ClipLength(data.accelSoundName);
    run_.brakeAudioClipDuration = ClipLength(data.brakeSoundName);
}

void RouletteWheel::SetStopEffectsWeights(std::vector<StopEffectWeight> weights)
{
    data.stopEffectsWeights = std::move(weights);
    run_.stopEffectWeightDictionary.clear();
    for (const StopEffectWeight& weight : data.stopEffectsWeights) {
        bool known = false;
        for (const auto& entry : run_.stopEffectWeightDictionary) known = known || entry.first == weight.EffectType;
        if (!known) run_.stopEffectWeightDictionary.emplace_back(weight.EffectType, weight.Weight);
    }
}

void RouletteWheel::Dispose()
{
    StopRoutine(run_.rotationCorr);
    StopRoutine(run_.stoppingCorr);
    StopRoutine(run_.wheelSpinningTimer);
    StopRoutine(run_.soundRoutine);
    run_.pendingReward.Dispose();
    run_.rotationState.Dispose();
    run_.wheelCurrentPosition.Dispose();
    run_.life.End();
}

RouletteWheelItem* RouletteWheel::Item(int index) const
{
    if (index < 0 || index >= static_cast<int>(run_.rouletteWheelItems.size())) return nullptr;
    return run_.rouletteWheelItems[static_cast<std::size_t>(index)].Get();
}

void RouletteWheel::UpdateWheelPosition(float angle)
{
    if (engine::RectTransform* root = data.wheelRootTransform.Get())
        root->SetLocalRotation(engine::QuatFromEuler({0.f, 0.f, angle}));
}

// The ring ----------------------------------------------------------------------------------------

void RouletteWheel::CreateWheelItems(const std::vector<WheelsLot>& lots)
{
    SetAngle(0.f);
    run_.stateInitialPosition = 0.f;
    if (lots.empty()) return;
    ClearWheelItems();
    run_.lotsCount = static_cast<int>(lots.size());
    UpdateSegmentsDirections();
    for (int i = 0; i < run_.lotsCount; ++i) {
        CreateSector(i, lots[static_cast<std::size_t>(i)]);
        CreateItem(i, lots[static_cast<std::size_t>(i)]);
    }
    OnWheelItemsCreated();
}

void RouletteWheel::ClearWheelItems()
{
    auto destroy = [this](engine::GameObject* object) {
        if (!object) return;
        if (run_.dependancyContainer)
            run_.dependancyContainer->Destroy(object);
        else
            engine::Object::Destroy(object);
    };
    for (auto it = run_.rouletteWheelItems.rbegin(); it != run_.rouletteWheelItems.rend(); ++it)
        if (RouletteWheelItem* item = it->Get()) destroy(item->GetGameObject());
    for (auto it = run_.rouletteWheelSectors.rbegin(); it != run_.rouletteWheelSectors.rend(); ++it) destroy(it->Get());
    run_.rouletteWheelItems.clear();
    run_.rouletteWheelSectors.clear();
}

void RouletteWheel::UpdateSegmentsDirections()
{
    if (static_cast<int>(run_.segmentsDirections.size()) != run_.lotsCount)
        run_.segmentsDirections.assign(static_cast<std::size_t>(run_.lotsCount), glm::vec3(0.f));
    if (run_.lotsCount <= 0) return;
    const glm::vec3 base = TurnedAboutForward(Up, Angle());
    for (int i = 0; i < run_.lotsCount; ++i)
        run_.segmentsDirections[static_cast<std::size_t>(i)] =
            TurnedAboutForward(base, 360.f / static_cast<float>(run_.lotsCount) * i);
}

float RouletteWheel::CalculateDistanceToSegmentIndex(int index) const
{
    if (index < 0 || index >= static_cast<int>(run_.segmentsDirections.size())) return 0.f;
    float angle = SignedAngleAboutForward(Up, run_.segmentsDirections[static_cast<std::size_t>(index)]);
    if (angle < 0.f) angle += 360.f;
    return angle;
}

// Sectors lie flat in the canvas here: each is turned about the normal like the item it carries.
void RouletteWheel::CreateSector(int index, const WheelsLot& lot)
{
    engine::RectTransform* root = data.wheelRootTransform.Get();
    if (!root || data.sectorConfigs.empty()) {
        run_.rouletteWheelSectors.emplace_back(nullptr);
        return;
    }
    const SectorConfig* look = &data.sectorConfigs.front();
    for (const SectorConfig& config : data.sectorConfigs)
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
            engine::QuatFromEuler({0.f, 0.f, 360.f / static_cast<float>(run_.lotsCount) * index}));
        sector->SetActive(true);
    }
    run_.rouletteWheelSectors.emplace_back(sector);
}

void RouletteWheel::CreateItem(int index, const WheelsLot& lot)
{
    engine::RectTransform* root = data.wheelRootTransform.Get();
    engine::GameObject* copy = nullptr;
    if (root && data.wheelItemTemplate && run_.dependancyContainer)
        copy = run_.dependancyContainer->Instantiate(data.wheelItemTemplate.Get(), root, false);
    RouletteWheelItem* item = copy ? copy->GetComponent<RouletteWheelItem>() : nullptr;
    if (!item) {
        if (copy) run_.dependancyContainer->Destroy(copy);
        run_.rouletteWheelItems.emplace_back(nullptr);
        return;
    }
    const glm::vec3& direction = run_.segmentsDirections[static_cast<std::size_t>(index)];
    copy->GetTransform()->SetLocalPosition(root->AnchoredPosition3D() + direction * data.itemsSpawnRadius);
    copy->GetTransform()->SetLocalRotation(engine::QuatFromEuler({0.f, 0.f, SignedAngleAboutForward(Up, direction)}));
    copy->SetActive(true);
    item->Init(lot.Id, index, lot.Category.value_or(std::string()), lot.Material.value_or(std::string()),
               lot.Count);
    run_.rouletteWheelItems.emplace_back(item);
    item->Default();
}

void RouletteWheel::OnWheelItemsCreated()
{
    if (run_.rewardHandlersConnected || !run_.rouletteController || run_.dependancyContainer.LifetimeEnded()) return;
    run_.rewardHandlersConnected = true;
    const engine::Ref<RouletteWheel> self(this);
    run_.rouletteController->CurrentReward()
        .Subscribe([self](const RewardPointer& reward) {
            if (RouletteWheel* wheel = self.Get()) wheel->OnRewardsReceived(reward);
        })
        .AddTo(run_.dependancyContainer.Subscriptions());
    run_.rouletteController->RewardError()
        .Subscribe([self](bool error) {
            if (RouletteWheel* wheel = self.Get()) wheel->OnRewardError(error);
        })
        .AddTo(run_.dependancyContainer.Subscriptions());
}

// States ------------------------------------------------------------------------------------------

void RouletteWheel::ChangeRotationState(RotationStates target)
{
    const States current = run_.rotationState.Value();
    const bool forward = static_cast<std::int32_t>(target) > static_cast<std::int32_t>(current);
    const bool back = target == States::Stay && IsState(current, {States::RewardStay, States::RewardCollect, States::RewardError});
    if (forward || back || target == States::RewardError) run_.rotationState.SetValue(target);
}

void RouletteWheel::OnRotationStateChanged(RotationStates state)
{
    run_.stateInitialPosition = Angle();
    switch (state) {
    case States::Stay:
        ResetSpinTimeout();
        run_.isRewardReceived = false;
        run_.shouldStop = false;
        run_.forcingStop = false;
        if (run_.partsGestureSwitcher) run_.partsGestureSwitcher->RemoveLocker(this);
        break;
    case States::StartSpin:
        if (run_.rouletteController) run_.rouletteController->RequestReward(*this);
        break;
    case States::Acceleration:
        run_.stateDuration = data.wheelMaxRotationSpeed / data.wheelStartVelocity;
        PlayWheelSound();
        if (run_.partsGestureSwitcher) run_.partsGestureSwitcher->AddLocker(this);
        break;
    case States::ConstantRotation:
        TryToStop();
        break;
    case States::PreBrake:
        ResetSpinTimeout();
        PlanStop();
        break;
    case States::Deceleration:
        run_.stateDuration = -data.wheelMaxRotationSpeed / data.wheelBrakeVelocity;
        StopWheelSound(run_.stateDuration);
        break;
    case States::StopEffect:
        if (run_.stopEffectType == Effects::MoveByArrow) {
            run_.stateDuration = -run_.stopEffectDistance / data.arrowStopEffectSpeed;
            if (RouletteWheelItem* arrow = Item(PrevItemIndex(run_.stopIndex))) arrow->HighLight();
        } else if (run_.stopEffectType == Effects::PushBack) {
            run_.stateDuration = run_.stopEffectDistance * data.stopEffectSegPercentBackDistance / data.stopEffectSpeed;
        } else {
            run_.stateDuration = 0.f;
        }
        break;
    case States::RewardStay:
        if (run_.forcingStop) {
            ChangeRotationState(States::Stay);
        } else {
            HighLightWinnerItem();
            if (run_.partsGestureSwitcher) run_.partsGestureSwitcher->RemoveLocker(this);
        }
        break;
    case States::RewardCollect:
        if (run_.partsGestureSwitcher) run_.partsGestureSwitcher->AddLocker(this);
        break;
    case States::RewardError:
        ResetWheel();
        break;
    }
    run_.rotationTimeElapsed = 0.f;
}

void RouletteWheel::PlanStop()
{
    UpdateSegmentsDirections();
    const float d = CalculateDistanceToSegmentIndex(run_.stopIndex);
    const float t = -data.wheelMaxRotationSpeed / data.wheelBrakeVelocity;
    const float b = 0.5f * data.wheelBrakeVelocity * t * t;
    float r = d - b;
    if (d < b) {
        const float shortfall = b - d;
        r = std::ceil(shortfall / 360.f) * 360.f - shortfall;
    }
    const float segment = run_.lotsCount > 0 ? 360.f / static_cast<float>(run_.lotsCount) : 0.f;
    switch (run_.stopEffectType) {
    case Effects::MoveByArrow:
        run_.stopEffectDistance = segment;
        r -= segment;
        break;
    case Effects::PushForward:
        run_.stopEffectDistance = segment * data.pushForwardPreStopPercent;
        r -= run_.stopEffectDistance;
        break;
    case Effects::PushBack:
        run_.stopEffectDistance = segment * data.stopEffectSegPercentForwardDistance;
        r += run_.stopEffectDistance;
        break;
    case Effects::Default:
        break;
    }
    run_.brakeAfterDistance = r;
    run_.stateDuration = r / -data.wheelMaxRotationSpeed;
    if (run_.forcingStop) {
        run_.brakeAfterDistance = 0.f;
        run_.stateDuration = 0.f;
    }
}

// Motion ------------------------------------------------------------------------------------------

void RouletteWheel::StartRotation()
{
    ResetSpinTimeout();
    StopRoutine(run_.rotationCorr);
    run_.wheelSpinningTimer = StartCoroutine(SpinTimeoutCorr());
    run_.rotationCorr = StartCoroutine(RotationCorr());
}

void RouletteWheel::StopRotation()
{
    run_.shouldStop = true;
    TryToStop();
}

engine::Routine RouletteWheel::RotationCorr()
{
    if (run_.forcingStop) {
        run_.rotationCorr = engine::RoutineHandle{};
        ChangeRotationState(States::Stay);
        co_return;
    }
    ChangeRotationState(States::Acceleration);
    for (;;) {
        if (IsState(run_.rotationState.Value(), {States::Stay, States::RewardStay, States::RewardCollect})) {
            run_.rotationCorr = engine::RoutineHandle{};
            co_return;
        }
        if (!PauseManager::IsPaused()) {
            UpdateWheelRotation(engine::Time::DeltaTime() + run_.restTime);
            run_.restTime = 0.f;
        }
        co_await engine::WaitForEndOfFrame{};
    }
}

void RouletteWheel::UpdateWheelRotation(float dt)
{
    const float p = run_.stateInitialPosition;
    const float elapsed = run_.rotationTimeElapsed;
    const float duration = run_.stateDuration;
    const float T = EngineClamp(elapsed, 0.f, duration);
    float k = 1.f;
    auto transit = [&](States next) {
        run_.restTime = elapsed - duration;
        ChangeRotationState(next);
    };
    switch (run_.rotationState.Value()) {
    case States::Acceleration:
        SetAngle(CalculateWheelPosAccelerated(p, 0.f, T, data.wheelStartVelocity));
        if (elapsed > duration) transit(States::ConstantRotation);
        break;
    case States::ConstantRotation:
        SetAngle(CalculateWheelPosAccelerated(p, data.wheelMaxRotationSpeed, elapsed, 0.f));
        break;
    case States::PreBrake:
        SetAngle(CalculateWheelPosAccelerated(p, data.wheelMaxRotationSpeed, T, 0.f));
        if (elapsed > duration) transit(States::Deceleration);
        break;
    case States::Deceleration:
        k = data.brakeTimeCurve.Evaluate(Clamp01(elapsed / duration));
        SetAngle(CalculateWheelPosAccelerated(p, data.wheelMaxRotationSpeed, T, data.wheelBrakeVelocity));
        if (elapsed > duration)
            transit(run_.stopEffectType != Effects::Default ? States::StopEffect
                                                            : (run_.forcingStop ? States::Stay : States::RewardStay));
        break;
    case States::StopEffect: {
        const bool instant = Approximately(duration, 0.f);
        k = data.stopEffectTimeCurve.Evaluate(instant ? 0.f : Clamp01(elapsed / duration));
        const float w = run_.stopEffectType == Effects::MoveByArrow ? data.arrowStopEffectSpeed : data.stopEffectSpeed;
        SetAngle(CalculateWheelPosAccelerated(p, w, T, 0.f));
        if (instant || elapsed > duration) transit(run_.isRewardReceived ? States::RewardStay : States::Stay);
        break;
    }
    default:
        break;
    }
    run_.rotationTimeElapsed += k * dt;
}

void RouletteWheel::TryToStop()
{
    if (!run_.shouldStop || !run_.isRewardReceived) return;
    if (!IsState(run_.rotationState.Value(), {States::StartSpin, States::Acceleration, States::ConstantRotation}))
        return;
    StopRoutine(run_.stoppingCorr);
    run_.stoppingCorr = StartCoroutine(StoppingCorr());
}

engine::Routine RouletteWheel::StoppingCorr()
{
    co_await engine::WaitForSeconds(data.delayBeforeStop);
    run_.stoppingCorr = engine::RoutineHandle{};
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
    if (run_.rouletteController)
        run_.rouletteController->Is2XReward =
            run_.userController && run_.userController->TrainingTicketHashes().ContainsKey(std::string(WheelName()));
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
    if (!run_.rouletteController) co_return;
    const engine::LifeToken::Watcher life = run_.life.Watch();
    engine::Task<std::optional<std::vector<WheelsLot>>> request = run_.rouletteController->GetRouletteWheelLots();
    std::optional<std::vector<WheelsLot>> lots = co_await request;
    if (life.Expired()) co_return;
    // An empty answer is no ring: the wheel keeps the prizes it spins with.
    if (lots && !lots->empty()) run_.nextRouletteLot = std::move(*lots);
}

void RouletteWheel::SpinFailed()
{
    ChangeRotationState(States::RewardError);
}

void RouletteWheel::ResetSpinTimeout()
{
    StopRoutine(run_.wheelSpinningTimer);
}

engine::Routine RouletteWheel::SpinTimeoutCorr()
{
    float sum = 0.f;
    for (;;) {
        co_await engine::WaitForNextFrame{};
        if (!PauseManager::IsPaused() && engine::Application::IsFocused()) sum += engine::Time::DeltaTime();
        if (sum >= data.rouletteTimeout) {
            run_.wheelSpinningTimer = engine::RoutineHandle{};
            SpinTimeout();
            co_return;
        }
    }
}

void RouletteWheel::SpinTimeout()
{
    if (!IsState(run_.rotationState.Value(), {States::StartSpin, States::Acceleration, States::ConstantRotation}))
        return;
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
    StopRoutine(run_.rotationCorr);
    run_.forcingStop = true;
    StopRoutine(run_.stoppingCorr);
    run_.stopEffectType = Effects::Default;
    // A wheel stopped where it stood does not go on sounding as if it turned.
    StopRoutine(run_.soundRoutine);
    if (run_.soundManager) run_.soundManager->StopSound(LoopSound);
    ChangeRotationState(States::Stay);
}

// The prize ---------------------------------------------------------------------------------------

void RouletteWheel::OnRewardsReceived(RewardPointer reward)
{
    if (!reward) return;
    if (run_.rotationState.Value() != States::StartSpin) {
        ProcessReward(reward);
        return;
    }
    StartRotation();
    const engine::Ref<RouletteWheel> self(this);
    run_.pendingReward.Set(
        run_.rotationState.Where([](States s) { return s != States::Acceleration && s != States::StartSpin; })
            .First()
            .Subscribe([self, reward](States) {
                RouletteWheel* wheel = self.Get();
                if (!wheel) return;
                wheel->run_.shouldStop = true;
                wheel->TryToStop();
                wheel->ProcessReward(reward);
            }));
}

void RouletteWheel::ProcessReward(const RewardPointer& reward)
{
    if (!run_.rouletteController) return;
    if (run_.rouletteController->WheelsSelectedLots().Count() == 0) {
        FinishedProcessingReward();
        return;
    }
    const int id = Logic::RewardController::GetSourceData<int>("id", reward.get());
    if (!run_.rouletteController->GetLotById(id)) {
        engine::Log::Warning("RouletteWheel: prize " + std::to_string(id) + " is not on the " + std::string(WheelName())
                             + " wheel; collected without showing it");
        run_.rouletteController->CollectReward();
        return;
    }
    const States state = run_.rotationState.Value();
    if (state == States::RewardError) {
        CollectRewardPressed();
        return;
    }
    if (state == States::Stay || state == States::StartSpin) {
        run_.stopIndex = 0;
        run_.winnerWheelItemIndex = 0;
        FinishedProcessingReward();
        run_.rotationState.SetValue(States::RewardStay);
        return;
    }
    int index = 0;
    for (std::size_t i = 0; i < run_.rouletteWheelItems.size(); ++i)
        if (const RouletteWheelItem* item = run_.rouletteWheelItems[i].Get(); item && item->LotId() == id) {
            index = static_cast<int>(i);
            break;
        }
    run_.winnerWheelItemIndex = run_.stopIndex = index;
    run_.stopEffectType = RandomizeStopEffect(run_.stopIndex);
    run_.isRewardReceived = true;
    run_.shouldStop = true;
    TryToStop();
}

RouletteWheel::StopEffectTypes RouletteWheel::RandomizeStopEffect(int)
{
    return RandomWeight::Randomize<StopEffectTypes>(run_.stopEffectWeightDictionary);
}

void RouletteWheel::HighLightWinnerItem()
{
    if (!run_.isRewardReceived) return;
    if (run_.stopEffectType == Effects::MoveByArrow)
        if (RouletteWheelItem* arrow = Item(PrevItemIndex(run_.stopIndex))) arrow->Default();
    if (RouletteWheelItem* winner = Item(run_.winnerWheelItemIndex)) winner->HighLight();
}

void RouletteWheel::CollectRewardPressed()
{
    ResetSpinTimeout();
    const States state = run_.rotationState.Value();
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
    int amount = run_.rouletteController ? run_.rouletteController->CollectReward() : 0;
    amount = std::abs(amount);
    const engine::Ref<RouletteWheelItem> winner(Item(run_.winnerWheelItemIndex));
    auto finish = [this, winner] {
        FinishedProcessingReward();
        if (RouletteWheelItem* item = winner.Get()) item->Default();
        ChangeRotationState(States::Stay);
    };
    RouletteWheelItem* item = winner.Get();
    if (item) item->Hide();
    const auto target = item ? run_.movingPointsReceptacles.find(item->Category()) : run_.movingPointsReceptacles.end();
    RouletteItemMovingPoint* point = nullptr;
    if (target != run_.movingPointsReceptacles.end() && data.itemCollectMovingPointTemplate &&
        run_.dependancyContainer && !run_.dependancyContainer.LifetimeEnded()) {
        const glm::vec3 at = item->GetTransform()->Position() - glm::vec3(0.f, 0.f, data.movingPointSpawnOffsetZ);
        engine::GameObject* copy = run_.dependancyContainer->Instantiate(
            data.itemCollectMovingPointTemplate.Get(), GetTransform(), at, glm::quat(1.f, 0.f, 0.f, 0.f));
        point = copy ? copy->GetComponent<RouletteItemMovingPoint>() : nullptr;
        if (copy) copy->SetActive(true);
        // A piece without a look for its category would never land: the prize is collected
        // without a flight instead of holding the wheel.
        if (point && !point->Configure(item->MaterialName(), item->Category(), amount, item->Category() == "timer" ? 1 : amount)) {
            engine::Log::Warning("RouletteWheel: the prize piece has no look for \"" + item->Category() + "\"");
            point = nullptr;
        }
        if (!point && copy) run_.dependancyContainer->Destroy(copy);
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
            if (wheel->run_.dependancyContainer && wheel->run_.dependancyContainer->GetService<RateUsBehaviour>())
                RateUsBehaviour::ShowDialog();
        })
        .AddTo(run_.dependancyContainer.Subscriptions());
    target->second->Submit(point);
    FirstTimeSpinAnalyticsCheck(item->LotId(), run_.rouletteController && run_.rouletteController->Is2XReward);
}

void RouletteWheel::FirstTimeSpinAnalyticsCheck(int id, bool isBoosted)
{
    MainEventHandler::AddToEventStream(std::make_shared<Ftue::FtueAnalyticsSpinData>(
        id, false, Ftue::FtueAnalyticsEvent::AnalyticsEvent::FirstFreeSpin, isBoosted));
}

void RouletteWheel::FinishedProcessingReward()
{
    if (!run_.nextRouletteLot || !run_.rouletteController) return;
    std::vector<WheelsLot> lots = std::move(*run_.nextRouletteLot);
    run_.nextRouletteLot.reset();
    run_.rouletteController->ProcessNewWheelLots(std::move(lots));
}

// Sounds ------------------------------------------------------------------------------------------

void RouletteWheel::PlayWheelSound()
{
    StopRoutine(run_.soundRoutine);
    run_.soundRoutine = StartCoroutine(PlayWheelSoundCorr());
}

engine::Routine RouletteWheel::PlayWheelSoundCorr()
{
    if (run_.soundManager)
        run_.soundManager->PlaySound(StartSound, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
    co_await engine::WaitForSecondsRealtime(run_.accelAudioClipDuration);
    if (run_.soundManager)
        run_.soundManager->PlaySound(LoopSound, Audio::PlayModes::Loop, Audio::SoundOutputMixers::Effects);
}

void RouletteWheel::StopWheelSound(float brakeDuration)
{
    StopRoutine(run_.soundRoutine);
    run_.soundRoutine = StartCoroutine(StopWheelSoundCorr(brakeDuration - run_.brakeAudioClipDuration));
}

engine::Routine RouletteWheel::StopWheelSoundCorr(float wait)
{
    co_await engine::WaitForSeconds(wait);
    if (run_.soundManager) run_.soundManager->StopSound(LoopSound);
}

} // namespace Lobby::Screens
