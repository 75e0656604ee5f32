#pragma once
// What the run's manager needs of the universal boosters: the actor's states and the operations
// it calls on an actor, the timings from which each actor gets its duration and cooldown, and the
// operations it calls on the in-run boosters panel.

#include "engine/core/Object.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/framework/MinigameContract.h"

#include <string>
#include <string_view>
#include <vector>

namespace Minigames::Framework {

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

class MinigameBoosterActor : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    enum class States : std::int32_t { Ready = 0, Active = 1, Cooldown = 2, Pause = 3 };

    // Scene data.
    std::string _boosterName;
    std::vector<MinigameModificators> _modificators;

    MinigameBoosterActor() = default;
    // Copies the scene data; the state and streams belong to each copy.
    MinigameBoosterActor(const MinigameBoosterActor& other)
        : ExtendedComponent(other), _boosterName(other._boosterName), _modificators(other._modificators),
          _minigameKey(other._minigameKey)
    {
    }

    // Takes the duration and cooldown; null: no timing row, the actor stays inert.
    virtual void Init(const BoosterTiming* timings) = 0;
    // An active actor goes straight into its cooldown.
    virtual void ForceChangeActiveStateToCooldown() = 0;

    const std::string& BoosterName() const { return _boosterName; }
    const std::string& MinigameKey() const { return _minigameKey; }
    void SetMinigameKey(std::string key) { _minigameKey = std::move(key); }
    rx::ReadOnlyReactiveProperty<States> State() const { return _state; }
    const std::vector<MinigameModificators>& Modificators() const { return _modificators; }
    rx::Observable<MinigameBoosterActor*> OnActivationStartAsObservable() const { return _onActivationStart.AsObservable(); }
    rx::Observable<MinigameBoosterActor*> OnActivationEndAsObservable() const { return _onActivationEnd.AsObservable(); }

    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

protected:
    rx::ReactiveProperty<States> _state{States::Ready};
    rx::Subject<MinigameBoosterActor*> _onActivationStart;
    rx::Subject<MinigameBoosterActor*> _onActivationEnd;
    std::string _minigameKey;
};

class MinigameBoostersPopupItem : public ExtendedComponent {
public:
    // Forces the button's actors back to Ready.
    virtual void ForceReady(bool value) = 0;
    // Fires the button's booster once for free after a continue.
    virtual void BoosterUseOnContinue() = 0;
};

class MinigameBoostersPopup : public ExtendedComponent {
public:
    // In creation order.
    const std::vector<engine::Ref<MinigameBoostersPopupItem>>& GetBoosterItems() const { return _items; }
    // Null outside the list.
    MinigameBoostersPopupItem* GetBoosterItem(int index) const;
    void AddBoosterItem(MinigameBoostersPopupItem* item) { _items.emplace_back(item); }

protected:
    std::vector<engine::Ref<MinigameBoostersPopupItem>> _items;
};

} // namespace Minigames::Framework
