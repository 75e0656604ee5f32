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
    run_.duration = timings ? timings->Duration : 0.f;
    run_.cooldown = timings ? timings->Cooldown : 0.f;
}

void MinigameBoosterActor::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                rx::CompositeDisposable* lifetime)
{
    run_.scene = MinigameCommons::ContainerHandle(container, lifetime);
    if (auto* user = container->GetService<IUserBalanceSource>())
        if (auto* balance = user->UserBalance()) run_.count = balance->GetBoosterCount(data.gameName, data.boosterName);
    MinigameManager* manager = Manager();
    if (!manager) return;
    manager->MinigameState()
        .Subscribe([this](MinigameStates state) {
            if (state == MinigameStates::Results)
                StopActivation();
            else if (state == MinigameStates::Pause)
                Pause(true);
            else if (state == MinigameStates::Active)
                Pause(false);
        })
        .AddTo(*lifetime);
}

MinigameManager* MinigameBoosterActor::Manager() const
{
    return run_.scene.Get<MinigameManager>();
}

Audio::SoundManager* MinigameBoosterActor::Sound() const
{
    return run_.scene.Get<Audio::SoundManager>();
}

void MinigameBoosterActor::Activate()
{
    StopActivation();
    if (IsInert()) return;
    run_.activation = StartCoroutine(ActivationRoutine());
}

void MinigameBoosterActor::StopActivation()
{
    run_.activation.Stop();
    run_.activation = engine::RoutineHandle{};
}

engine::Routine MinigameBoosterActor::ActivationRoutine()
{
    run_.durationLeft = run_.duration;
    co_await engine::WaitWhile([this] { return IsPaused(); });
    StateActive();
    while (run_.durationLeft > 0.f) {
        run_.durationPercentLeft.SetValue(std::clamp(run_.durationLeft / run_.duration, 0.f, 1.f));
        ActiveStateUpdate();
        co_await engine::WaitForNextFrame{};
    }
    run_.durationPercentLeft.SetValue(0.f);
    co_await engine::WaitWhile([this] { return IsPaused(); });
    StateCooldown();
    run_.cooldownLeft = run_.cooldown;
    while (run_.cooldownLeft > 0.f) {
        run_.cooldownSecondsLeft.SetValue(static_cast<int>(std::ceil(run_.cooldownLeft)));
        co_await engine::WaitForNextFrame{};
    }
    run_.cooldownSecondsLeft.SetValue(0);
    co_await engine::WaitWhile([this] { return IsPaused(); });
    StateReady();
}

void MinigameBoosterActor::Update()
{
    if (IsPaused()) return;
    if (run_.durationLeft > 0.f) {
        const MinigameManager* manager = Manager();
        if (!manager || manager->IsBoosterInteractable().Value()) run_.durationLeft -= engine::Time::DeltaTime();
    }
    if (run_.cooldownLeft > 0.f) run_.cooldownLeft -= engine::Time::UnscaledDeltaTime();
}

void MinigameBoosterActor::StateActive()
{
    const States state = run_.state.Value();
    if (state == States::Active || state == States::Cooldown) return;
    run_.state.SetValue(States::Active);
    run_.onActivationStart.OnNext(this);
}

void MinigameBoosterActor::StateCooldown()
{
    run_.state.SetValue(States::Cooldown);
    run_.onActivationEnd.OnNext(this);
}

void MinigameBoosterActor::StateReady()
{
    run_.state.SetValue(States::Ready);
    run_.onCooldownEnd.OnNext(this);
}

void MinigameBoosterActor::StatePause()
{
    run_.prePauseState = run_.state.Value();
    run_.state.SetValue(States::Pause);
}

void MinigameBoosterActor::ForceChangeActiveStateToCooldown()
{
    run_.durationLeft = 0.f;
}

void MinigameBoosterActor::ForceStateReadyOnContinue()
{
    StopActivation();
    run_.durationLeft = 0.f;
    run_.cooldownLeft = 0.f;
    // An active phase cut short still ends: its effect and its modificators go before Ready.
    const States state = run_.state.Value();
    if (state == States::Active || (state == States::Pause && run_.prePauseState == States::Active)) StateCooldown();
    StateReady();
}

void MinigameBoosterActor::GamePaused(bool pause)
{
    if (pause) StatePause();
}

void MinigameBoosterActor::GamePausedFinished()
{
    run_.state.SetValue(run_.prePauseState);
    // The base does nothing more for an actor already Active; subclasses re-apply their effect.
    if (run_.prePauseState == States::Active) StateActive();
}

void MinigameBoosterActor::Pause(bool pause)
{
    switch (run_.state.Value()) {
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
    StopActivation();
    run_.state.Dispose();
    run_.durationPercentLeft.Dispose();
    run_.cooldownSecondsLeft.Dispose();
    run_.onActivationStart.Dispose();
    run_.onActivationEnd.Dispose();
}

} // namespace Minigames::Framework
