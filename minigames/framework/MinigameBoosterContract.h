#pragma once
// The universal boosters as the run sees them: the actor base with its state machine and timers,
// and the timings from which each actor gets its duration and cooldown.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/framework/MinigameContract.h"

#include <string>
#include <string_view>
#include <vector>

namespace Audio {
class SoundManager;
}

namespace Minigames::Framework {

class MinigameManager;

struct BoosterTiming {
    std::string BoosterName;
    int Tier = 0;
    float Duration = 0.f; // seconds
    float Cooldown = 0.f; // seconds
};

// The settings asset of the boosters' timings; the values live only there, with no defaults.
struct MinigameBoosterTimmings {
    std::vector<BoosterTiming> BoosterTimings;

    // The first row of that name, or null.
    const BoosterTiming* Find(std::string_view boosterName) const;
};

// A power-up of a run: active for its duration, then cooling down until it is ready again. The
// actor owns the state machine, the timers and the effect; the panel presses it, the manager
// registers its modificators while it is active.
class MinigameBoosterActor : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    enum class States : std::int32_t { Ready = 0, Active = 1, Cooldown = 2, Pause = 3 };

    // Template data.
    std::vector<MinigameModificators> _modificators;
    std::string _gameName;
    std::string _boosterName;
    bool _canActWithOthers = false;

    MinigameBoosterActor() = default;
    // Copies the template data; the state, timers and streams belong to each copy.
    MinigameBoosterActor(const MinigameBoosterActor& other) = default;

    // Duration and cooldown from the record; without one the actor stays inert.
    void Init(const BoosterTiming* timings);
    // Restarts the activation; nothing for an inert actor (no duration).
    void Activate();
    void SetGameName(std::string gameName) { _gameName = std::move(gameName); }
    void Pause(bool pause);

    const std::vector<MinigameModificators>& Modificators() const { return _modificators; }
    rx::ReadOnlyReactiveProperty<States> State() const { return _state; }
    float Duration() const { return _duration; }
    void SetDuration(float duration) { _duration = duration; }
    float Cooldown() const { return _cooldown; }
    rx::ReadOnlyReactiveProperty<float> DurationPercentLeft() const { return _durationPercentLeft; }
    rx::ReadOnlyReactiveProperty<int> CooldownSecondsLeft() const { return _cooldownSecondsLeft; }
    // The player's balance of this booster; null when the balance has no such entry.
    const rx::ReactiveProperty<int>* Count() const { return _count; }
    const std::string& GameName() const { return _gameName; }
    const std::string& BoosterName() const { return _boosterName; }
    bool CanActWithOthers() const { return _canActWithOthers; }
    bool IsInert() const { return _duration <= 0.f; }
    rx::Observable<MinigameBoosterActor*> OnActivationStartAsObservable() const { return _onActivationStart.AsObservable(); }
    rx::Observable<MinigameBoosterActor*> OnActivationEndAsObservable() const { return _onActivationEnd.AsObservable(); }
    rx::Observable<MinigameBoosterActor*> OnCooldownEndAsObservable() const { return _onCooldownEnd.AsObservable(); }

    virtual void StateActive();
    virtual void StatePause();
    // The per-frame hook of the active phase.
    virtual void ActiveStateUpdate() {}
    virtual void StateCooldown();
    virtual void StateReady();
    // An active actor goes straight into its cooldown.
    virtual void ForceChangeActiveStateToCooldown();
    // Ready at once, without the cooldown.
    virtual void ForceStateReadyOnContinue();
    virtual void GamePaused(bool pause);
    virtual void GamePausedFinished();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    void Update() override;

protected:
    void StopActivation();
    MinigameManager* Manager() const { return _minigameManager; }
    Audio::SoundManager* Sound() const { return _soundManager; }
    float DurationLeft() const { return _durationLeft; }
    void SetDurationLeft(float seconds) { _durationLeft = seconds; }

    engine::Fresh<rx::ReactiveProperty<States>, States::Ready> _state;
    engine::Fresh<rx::Subject<MinigameBoosterActor*>> _onActivationStart;
    engine::Fresh<rx::Subject<MinigameBoosterActor*>> _onActivationEnd;
    engine::Fresh<rx::Subject<MinigameBoosterActor*>> _onCooldownEnd;

private:
    engine::Routine ActivationRoutine();
    bool IsPaused() const { return _state.Value() == States::Pause; }

    engine::Fresh<States, States::Ready> _prePauseState;
    engine::Fresh<float> _duration;
    engine::Fresh<float> _cooldown;
    engine::Fresh<rx::ReactiveProperty<float>> _durationPercentLeft;
    engine::Fresh<rx::ReactiveProperty<int>> _cooldownSecondsLeft;
    engine::Fresh<rx::ReactiveProperty<int>*> _count;
    engine::Fresh<MinigameManager*> _minigameManager;
    engine::Fresh<Audio::SoundManager*> _soundManager;
    engine::Fresh<engine::RoutineHandle> _activation;
    engine::Fresh<float> _durationLeft;
    engine::Fresh<float> _cooldownLeft;
};

} // namespace Minigames::Framework
