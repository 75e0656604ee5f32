#include "lobby/screens/RouletteWheelControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "lobby/logic/UserController.h"
#include "services/AudioEvents.h"
#include "services/SoundManager.h"

#include <cmath>

namespace Lobby::Screens {

namespace {

float Clamp01(float value)
{
    return value < 0.f ? 0.f : (value > 1.f ? 1.f : value);
}

// The shortest turn from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target)
{
    // The remainder keeps the sign of the difference and lies within (-360, 360), so one
    // correction is enough. From 350 to 10 gives -340, which becomes 20.
    float delta = std::fmod(target - current, 360.f);
    if (delta > 180.f) delta -= 360.f;
    if (delta <= -180.f) delta += 360.f;
    return delta;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    // The target is rewritten as the current angle plus the shortest turn, so damping from 350 to
    // 10 heads for 370 and not back through 340 degrees.
    return engine::SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, deltaTime);
}

} // namespace

// RouletteWheelPointer --------------------------------------------------------------------------

void RouletteWheelPointer::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                rx::CompositeDisposable* lifetime)
{
    run_.soundManager = container->GetService<Audio::SoundManager>();
    run_.segDeg = data.segCount > 0 ? 360.f / static_cast<float>(data.segCount) : 360.f;
    RouletteWheel* wheel = data.wheel.Get();
    if (!wheel || !lifetime) return;
    const engine::Ref<RouletteWheelPointer> self(this);
    wheel->WheelCurrentPosition()
        .Subscribe([self](float angle) {
            if (RouletteWheelPointer* pointer = self.Get()) pointer->UpdatePos(angle);
        })
        .AddTo(*lifetime);
}

void RouletteWheelPointer::UpdatePos(float angle)
{
    run_.wheelDeltaPos = angle - run_.wheelAngle;
    run_.wheelAngle = angle;
}

void RouletteWheelPointer::Update()
{
    const float u = std::fmod(-(std::fmod(run_.wheelAngle, 360.f) - run_.segDeg * data.offsetSegPercent), run_.segDeg);
    const float t = Clamp01(1.f - Clamp01(u / run_.segDeg));
    float target = data.animationCurve.Evaluate(t);
    SetFallingDown(target < run_.currentPos);
    if (run_.fallingDown)
        target =
            SmoothDampAngle(run_.currentPos, target, run_.velocity, data.fallDownSmoothTime, engine::Time::DeltaTime());
    run_.currentPos = target;
    GetTransform()->SetRotation(engine::QuatFromEuler({0.f, 0.f, run_.currentPos}));
}

void RouletteWheelPointer::SetFallingDown(bool value)
{
    if (value == run_.fallingDown) return;
    run_.fallingDown = value;
    // The click belongs to a drop that ends while the wheel turns in its spin direction; the
    // back step of a push-back stop is silent.
    if (!value && run_.wheelDeltaPos < 0.f) {
        ++run_.clicks;
        if (run_.soundManager)
            run_.soundManager->PlaySound(ClickSound, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
    }
}

// RouletteControlButtons ------------------------------------------------------------------------

void RouletteControlButtons::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                  rx::CompositeDisposable* lifetime)
{
    run_.soundManager = container->GetService<Audio::SoundManager>();
    run_.userController = container->GetService<Logic::UserController>();
    run_.rateUsPrompt = container->GetService<MinigameCommons::RateUsPrompt>();
    RouletteWheel* wheel = data.wheel.Get();
    if (!wheel || !lifetime) return;
    const engine::Ref<RouletteControlButtons> self(this);
    auto redraw = [self] {
        if (RouletteControlButtons* buttons = self.Get()) buttons->Redraw();
    };
    wheel->IsSpinAvailableReactive().Subscribe([redraw](bool) { redraw(); }).AddTo(*lifetime);
    wheel->RotationState().Subscribe([redraw](RouletteWheel::RotationStates) { redraw(); }).AddTo(*lifetime);
    if (run_.userController)
        run_.userController->TrainingTicketHashSpent().Subscribe([redraw](rx::Unit) { redraw(); }).AddTo(*lifetime);
    Redraw();
}

// Both values are read at the redraw, so a state published from inside another one's
// notification is never drawn after the one that followed it.
void RouletteControlButtons::Redraw()
{
    RouletteWheel* wheel = data.wheel.Get();
    if (!wheel) return;
    UpdateButton(wheel->IsSpinAvailableReactive().Value(), wheel->RotationState().Value());
}

void RouletteControlButtons::UpdateButton(bool isSpinAvailable, RouletteWheel::RotationStates state)
{
    using States = RouletteWheel::RotationStates;
    if (state == States::RewardError) return;
    RouletteWheel* wheel = data.wheel.Get();
    const bool boosted = wheel && run_.userController &&
                         run_.userController->TrainingTicketHashes().ContainsKey(std::string(wheel->WheelName()));
    const bool stay = state == States::Stay;
    auto show = [](const engine::Ref<engine::GameObject>& object, bool on) {
        if (engine::GameObject* o = object.Get()) o->SetActive(on);
    };
    show(data.spinAvailableRoot, stay && isSpinAvailable && !boosted);
    show(data.boostedSpinAvailableRoot, stay && isSpinAvailable && boosted);
    show(data.spinUnavailableRoot, stay && !isSpinAvailable && !boosted);
    show(data.boostedSpinUnavailableRoot, stay && !isSpinAvailable && boosted);
    show(data.rewardCollectRoot, state == States::RewardStay);
    show(data.inputBlockObject, !stay && state != States::RewardStay);
}

void RouletteControlButtons::PlayTap()
{
    if (run_.soundManager)
        run_.soundManager->PlaySound(TapSound, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
}

void RouletteControlButtons::OnSpinButtonPressed()
{
    PlayTap();
    if (RouletteWheel* wheel = data.wheel.Get()) wheel->StartButtonPressed();
}

void RouletteControlButtons::OnCollectButtonPressed()
{
    PlayTap();
    if (RouletteWheel* wheel = data.wheel.Get()) wheel->CollectRewardPressed();
    if (MinigameCommons::RateUsPrompt* prompt = run_.rateUsPrompt.Get())
        prompt->IncreaseCustomCounter(MinigameCommons::RateUsPrompt::GoodMomentCounter);
}

void RouletteControlButtons::OnUnavailableButtonPressed()
{
    PlayTap();
    if (RouletteWheel* wheel = data.wheel.Get()) wheel->UnavailableButtonPressed();
}

} // namespace Lobby::Screens
