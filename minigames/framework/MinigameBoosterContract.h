#pragma once
// The universal boosters as the run sees them: the actor base with its state machine and timers,
// and the timings from which each actor gets its duration and cooldown.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/framework/MinigameContract.h"
#include "server/model/JsonValue.h"

#include <string>
#include <string_view>
#include <tuple>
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
    struct Data {
        std::vector<MinigameModificators> modificators;
        std::string gameName;
        std::string boosterName;
        bool canActWithOthers = false;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("modificators", &Data::modificators), JsonMember("gameName", &Data::gameName),
                JsonMember("boosterName", &Data::boosterName), JsonMember("canActWithOthers", &Data::canActWithOthers));
        }
    };
    Data data;

    MinigameBoosterActor() = default;
    // Copies the template data; the state, timers and streams belong to each copy.
    MinigameBoosterActor(const MinigameBoosterActor& other) = default;

    // Duration and cooldown from the record; without one the actor stays inert.
    void Init(const BoosterTiming* timings);
    // Restarts the activation; nothing for an inert actor (no duration).
    void Activate();
    void SetGameName(std::string gameName) { data.gameName = std::move(gameName); }
    void Pause(bool pause);

    const std::vector<MinigameModificators>& Modificators() const { return data.modificators; }
    rx::ReadOnlyReactiveProperty<States> State() const { return run_.state; }
    float Duration() const { return run_.duration; }
    void SetDuration(float duration) { run_.duration = duration; }
    float Cooldown() const { return run_.cooldown; }
    rx::ReadOnlyReactiveProperty<float> DurationPercentLeft() const { return run_.durationPercentLeft; }
    rx::ReadOnlyReactiveProperty<int> CooldownSecondsLeft() const { return run_.cooldownSecondsLeft; }
    // The player's balance of this booster; null when the balance has no such entry.
    const rx::ReactiveProperty<int>* Count() const { return run_.count; }
    const std::string& GameName() const { return data.gameName; }
    const std::string& BoosterName() const { return data.boosterName; }
    bool CanActWithOthers() const { return data.canActWithOthers; }
    bool IsInert() const { return run_.duration <= 0.f; }
    rx::Observable<MinigameBoosterActor*> OnActivationStartAsObservable() const
    {
        return run_.onActivationStart.AsObservable();
    }
    rx::Observable<MinigameBoosterActor*> OnActivationEndAsObservable() const
    {
        return run_.onActivationEnd.AsObservable();
    }
    rx::Observable<MinigameBoosterActor*> OnCooldownEndAsObservable() const
    {
        return run_.onCooldownEnd.AsObservable();
    }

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
    // The scene's services, asked each time: the actor outlives the scene's container.
    MinigameManager* Manager() const;
    Audio::SoundManager* Sound() const;
    float DurationLeft() const { return run_.durationLeft; }
    void SetDurationLeft(float seconds) { run_.durationLeft = seconds; }
    States CurrentState() const { return run_.state.Value(); }

private:
    engine::Routine ActivationRoutine();
    bool IsPaused() const { return run_.state.Value() == States::Pause; }

    struct Run {
        rx::ReactiveProperty<States> state{States::Ready};
        rx::Subject<MinigameBoosterActor*> onActivationStart;
        rx::Subject<MinigameBoosterActor*> onActivationEnd;
        rx::Subject<MinigameBoosterActor*> onCooldownEnd;
        States prePauseState = States::Ready;
        float duration = 0.f;
        float cooldown = 0.f;
        rx::ReactiveProperty<float> durationPercentLeft;
        rx::ReactiveProperty<int> cooldownSecondsLeft;
        rx::ReactiveProperty<int>* count = nullptr;
        MinigameCommons::ContainerHandle scene;
        engine::RoutineHandle activation;
        float durationLeft = 0.f;
        float cooldownLeft = 0.f;
    };
    engine::Fresh<Run> run_;
};

} // namespace Minigames::Framework
