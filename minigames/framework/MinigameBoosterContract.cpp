/*
 * Takes a booster from Ready through Active and Cooldown back to Ready. One routine makes the
 * transitions, while Update counts down the two timers it waits for. The manager's run state
 * pauses, resumes or stops the actor, and the virtual state steps publish the events and give
 * subclasses a place for their effects. Init has to supply a duration before Activate can do
 * anything.
 */
#include "minigames/framework/MinigameBoosterContract.h"

#include "engine/core/Time.h"
#include "ui/BoostersCollectBar.h"
#include "minigames/framework/MinigameManager.h"
#include "server/model/ReactiveBalance.h"
#include "services/SoundManager.h"

#include <algorithm>
#include <cmath>

namespace Minigames::Framework {

const BoosterTiming* MinigameBoosterTimmings::Find(std::string_view boosterName) const
{
    for (const BoosterTiming& timing : BoosterTimings)
        if (timing.BoosterName == boosterName) return &timing;
    return nullptr;
}

// ---- MinigameBoosterActor

void MinigameBoosterActor::Init(const BoosterTiming* timings)
{
    _duration = timings ? timings->Duration : 0.f;
    _cooldown = timings ? timings->Cooldown : 0.f;
}

void MinigameBoosterActor::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                rx::CompositeDisposable* lifetime)
{
    _minigameManager = container->GetService<MinigameManager>();
    _soundManager = container->GetService<Audio::SoundManager>();
    // The balance is looked up by game and booster name, so both must be set before this call.
    if (auto* user = container->GetService<IUserBalanceSource>())
        if (auto* balance = user->UserBalance()) _count = balance->GetBoosterCount(_gameName, _boosterName);
    if (!_minigameManager) return;
    _minigameManager->MinigameState()
        .Subscribe([this](MinigameStates state) {
            if (state == MinigameStates::Results) StopActivation();
            else if (state == MinigameStates::Pause) Pause(true);
            else if (state == MinigameStates::Active) Pause(false);
        })
        .AddTo(*lifetime);
}

void MinigameBoosterActor::Activate()
{
    // Stopping first means an actor has at most one activation routine, even when it is activated
    // twice.
    StopActivation();
    if (IsInert()) return;
    _activation = StartCoroutine(ActivationRoutine());
}

void MinigameBoosterActor::StopActivation()
{
    _activation.Stop();
    _activation = engine::RoutineHandle{};
}

engine::Routine MinigameBoosterActor::ActivationRoutine()
{
    _durationLeft = _duration.Held();
    // The waits before each transition keep it from overwriting the Pause state.
    co_await engine::WaitWhile([this] { return IsPaused(); });
    StateActive();
    while (_durationLeft > 0.f) {
        // With a duration of 4 and 1 second left this publishes 0.25.
        _durationPercentLeft.SetValue(std::clamp(_durationLeft / _duration, 0.f, 1.f));
        ActiveStateUpdate();
        co_await engine::WaitForNextFrame{};
    }
    _durationPercentLeft.SetValue(0.f);
    co_await engine::WaitWhile([this] { return IsPaused(); });
    StateCooldown();
    _cooldownLeft = _cooldown.Held();
    while (_cooldownLeft > 0.f) {
        // Rounded up, so 2.3 seconds left show as 3 and zero appears only once the cooldown is
        // over.
        _cooldownSecondsLeft.SetValue(static_cast<int>(std::ceil(_cooldownLeft)));
        co_await engine::WaitForNextFrame{};
    }
    _cooldownSecondsLeft.SetValue(0);
    co_await engine::WaitWhile([this] { return IsPaused(); });
    StateReady();
}

void MinigameBoosterActor::Update()
{
    if (IsPaused()) return;
    // The active time runs only while boosters are interactable. The cooldown below has no such
    // condition and uses unscaled time, so a slowed time scale does not stretch it.
    if (_durationLeft > 0.f && (!_minigameManager || _minigameManager->IsBoosterInteractable().Value()))
        _durationLeft -= engine::Time::DeltaTime();
    if (_cooldownLeft > 0.f) _cooldownLeft -= engine::Time::UnscaledDeltaTime();
}

void MinigameBoosterActor::StateActive()
{
    const States state = _state.Value();
    // Refusing here keeps a resumed actor from publishing a second start and a cooling one from
    // becoming Active early.
    if (state == States::Active || state == States::Cooldown) return;
    _state.SetValue(States::Active);
    _onActivationStart.OnNext(this);
}

void MinigameBoosterActor::StateCooldown()
{
    _state.SetValue(States::Cooldown);
    _onActivationEnd.OnNext(this);
}

void MinigameBoosterActor::StateReady()
{
    _state.SetValue(States::Ready);
    _onCooldownEnd.OnNext(this);
}

void MinigameBoosterActor::StatePause()
{
    _prePauseState = _state.Value();
    _state.SetValue(States::Pause);
}

// Only the timer is emptied; the activation routine sees it on its next step and goes on to the
// cooldown itself.
void MinigameBoosterActor::ForceChangeActiveStateToCooldown() { _durationLeft = 0.f; }

void MinigameBoosterActor::ForceStateReadyOnContinue()
{
    // The routine must be gone before the timers are cleared, or it would go on and make its own
    // transitions.
    StopActivation();
    _durationLeft = 0.f;
    _cooldownLeft = 0.f;
    // An active phase cut short still ends: its effect and its modificators go before Ready.
    const States state = _state.Value();
    // The virtual call lets the subclass undo its effect and publishes the end. An actor already
    // cooling down skips it and only becomes Ready.
    if (state == States::Active || (state == States::Pause && _prePauseState == States::Active)) StateCooldown();
    StateReady();
}

void MinigameBoosterActor::GamePaused(bool pause)
{
    if (pause) StatePause();
}

void MinigameBoosterActor::GamePausedFinished()
{
    // The state is set before StateActive because the base and the subclasses both decide by it.
    _state.SetValue(_prePauseState);
    // The base does nothing more for an actor already Active; subclasses re-apply their effect.
    if (_prePauseState == States::Active) StateActive();
}

void MinigameBoosterActor::Pause(bool pause)
{
    switch (_state.Value()) {
    case States::Active:
    case States::Cooldown: GamePaused(pause); break;
    case States::Pause:
        GamePaused(pause);
        if (!pause) GamePausedFinished();
        break;
    case States::Ready: break;
    }
}

void MinigameBoosterActor::Dispose()
{
    // The routine writes to the properties disposed below, so it is stopped first.
    StopActivation();
    _state.Dispose();
    _durationPercentLeft.Dispose();
    _cooldownSecondsLeft.Dispose();
    _onActivationStart.Dispose();
    _onActivationEnd.Dispose();
}

} // namespace Minigames::Framework
