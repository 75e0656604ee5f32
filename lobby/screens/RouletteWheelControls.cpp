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
    float delta = std::fmod(target - current, 360.f);
    if (delta > 180.f) delta -= 360.f;
    if (delta <= -180.f) delta += 360.f;
    return delta;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    return engine::SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, deltaTime);
}

} // namespace

// RouletteWheelPointer --------------------------------------------------------------------------

void RouletteWheelPointer::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                rx::CompositeDisposable* lifetime)
{
    _soundManager = container->GetService<Audio::SoundManager>();
    _segDeg = _segCount > 0 ? 360.f / static_cast<float>(_segCount) : 360.f;
    RouletteWheel* wheel = _wheel.Get();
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
    _wheelDeltaPos = angle - _wheelAngle;
    _wheelAngle = angle;
}

void RouletteWheelPointer::Update()
{
    const float u = std::fmod(-(std::fmod(_wheelAngle, 360.f) - _segDeg * _offsetSegPercent), _segDeg);
    const float t = Clamp01(1.f - Clamp01(u / _segDeg));
    float target = _animationCurve.Evaluate(t);
    SetFallingDown(target < _currentPos);
    if (_fallingDown)
        target = SmoothDampAngle(_currentPos, target, _velocity, _fallDownSmoothTime, engine::Time::DeltaTime());
    _currentPos = target;
    GetTransform()->SetRotation(engine::QuatFromEuler({0.f, 0.f, _currentPos.Held()}));
}

void RouletteWheelPointer::SetFallingDown(bool value)
{
    if (value == _fallingDown) return;
    _fallingDown = value;
    // The click belongs to a drop that ends while the wheel turns in its spin direction; the
    // back step of a push-back stop is silent.
    if (!value && _wheelDeltaPos < 0.f) {
        ++_clicks;
        if (_soundManager) _soundManager->PlaySound(ClickSound, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
    }
}

// RouletteControlButtons ------------------------------------------------------------------------

void RouletteControlButtons::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                  rx::CompositeDisposable* lifetime)
{
    _soundManager = container->GetService<Audio::SoundManager>();
    _userController = container->GetService<Logic::UserController>();
    _rateUsPrompt = container->GetService<MinigameCommons::RateUsPrompt>();
    RouletteWheel* wheel = _wheel.Get();
    if (!wheel || !lifetime) return;
    const engine::Ref<RouletteControlButtons> self(this);
    auto redraw = [self] {
        if (RouletteControlButtons* buttons = self.Get()) buttons->Redraw();
    };
    wheel->IsSpinAvailableReactive().Subscribe([redraw](bool) { redraw(); }).AddTo(*lifetime);
    wheel->RotationState().Subscribe([redraw](RouletteWheel::RotationStates) { redraw(); }).AddTo(*lifetime);
    if (_userController) _userController->TrainingTicketHashSpent().Subscribe([redraw](rx::Unit) { redraw(); }).AddTo(*lifetime);
    Redraw();
}

// Both values are read at the redraw, so a state published from inside another one's
// notification is never drawn after the one that followed it.
void RouletteControlButtons::Redraw()
{
    RouletteWheel* wheel = _wheel.Get();
    if (!wheel) return;
    UpdateButton(wheel->IsSpinAvailableReactive().Value(), wheel->RotationState().Value());
}

void RouletteControlButtons::UpdateButton(bool isSpinAvailable, RouletteWheel::RotationStates state)
{
    using States = RouletteWheel::RotationStates;
    if (state == States::RewardError) return;
    RouletteWheel* wheel = _wheel.Get();
    const bool boosted = wheel && _userController
                         && _userController->TrainingTicketHashes().ContainsKey(std::string(wheel->WheelName()));
    const bool stay = state == States::Stay;
    auto show = [](const engine::Ref<engine::GameObject>& object, bool on) {
        if (engine::GameObject* o = object.Get()) o->SetActive(on);
    };
    show(_spinAvailableRoot, stay && isSpinAvailable && !boosted);
    show(_boostedSpinAvailableRoot, stay && isSpinAvailable && boosted);
    show(_spinUnavailableRoot, stay && !isSpinAvailable && !boosted);
    show(_boostedSpinUnavailableRoot, stay && !isSpinAvailable && boosted);
    show(_rewardCollectRoot, state == States::RewardStay);
    show(_inputBlockObject, !stay && state != States::RewardStay);
}

void RouletteControlButtons::PlayTap()
{
    if (_soundManager) _soundManager->PlaySound(TapSound, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
}

void RouletteControlButtons::OnSpinButtonPressed()
{
    PlayTap();
    if (RouletteWheel* wheel = _wheel.Get()) wheel->StartButtonPressed();
}

void RouletteControlButtons::OnCollectButtonPressed()
{
    PlayTap();
    if (RouletteWheel* wheel = _wheel.Get()) wheel->CollectRewardPressed();
    if (MinigameCommons::RateUsPrompt* prompt = _rateUsPrompt.Get())
        prompt->IncreaseCustomCounter(MinigameCommons::RateUsPrompt::GoodMomentCounter);
}

void RouletteControlButtons::OnUnavailableButtonPressed()
{
    PlayTap();
    if (RouletteWheel* wheel = _wheel.Get()) wheel->UnavailableButtonPressed();
}

} // namespace Lobby::Screens
