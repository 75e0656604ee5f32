#pragma once
// The abstract base of a minigame's own scene object (the first way of plugging a minigame into
// the run): it reports points and failures as events, and shares its score and state properties
// with the scene's MinigameManager, which adopts them at its creation.

#include "engine/core/Fresh.h"
#include "engine/rx/Subject.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/framework/MinigameContract.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Minigames::Framework {

class MinigameManager;

class MinigameInstance : public ExtendedComponent,
                         public MinigameCommons::IDependency,
                         public MinigameCommons::ITypeProvider {
public:
    static constexpr std::string_view TotalScoreKey = "_total_score";

    using AddScoreHandler = void (MinigameManager::*)(int, IMinigameScoresEmitter*);
    using AttemptFailedHandler = void (MinigameManager::*)();

    MinigameInstance();
    // Each copy makes its own properties and events.
    MinigameInstance(const MinigameInstance& other);

    // Every minigame overrides it with its constant name.
    virtual std::string MinigameName() const;
    virtual void OnStartGame() = 0;
    // The last attempt is lost (the run enters PlayerDeath).
    virtual void OnFinishGame() = 0;
    virtual void OnInvulnerabilityToggle(bool isOn, float duration) = 0;
    virtual void OnPauseGame();
    virtual void OnResumeGame();
    // Play begins or goes on; the minigame restores the time scale here.
    virtual void OnContinueGame() = 0;
    virtual void OnMinigameStateHasChanged(MinigameStates pState);
    virtual void OnAddScore(int pAmount, IMinigameScoresEmitter* pEmitter);
    virtual void OnAttemptFailed();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

    rx::ReadOnlyReactiveProperty<MinigameStates> MinigameState() const { return *run_.minigameState; }
    rx::ReadOnlyReactiveProperty<int> Score() const { return *run_.score; }
    // Asked of the scene each time: the instance outlives the scene's container.
    IMinigameManager* MinigameManagerRef() const { return run_.scene.Get<IMinigameManager>(); }

    // The manager's handlers, each held at most once: subscribing again replaces.
    void SubscribeToAddScoreEvent(MinigameManager* target, AddScoreHandler handler);
    void SubscribeToAttemptFailedEvent(MinigameManager* target, AttemptFailedHandler handler);
    void UnsubscribeFromAddScoreEvent(MinigameManager* target, AddScoreHandler handler);
    void UnsubscribeFromAttemptFailedEvent(MinigameManager* target, AttemptFailedHandler handler);
    void UnsubscribeAll();
    std::size_t AddScoreHandlerCount() const { return run_.onAddScore.size(); }
    std::size_t AttemptFailedHandlerCount() const { return run_.onAttemptFailed.size(); }

    // The properties the manager adopts, so that both objects share one score and one state.
    const std::shared_ptr<rx::ReactiveProperty<MinigameStates>>& StateProperty() const { return run_.minigameState; }
    const std::shared_ptr<rx::ReactiveProperty<int>>& ScoreProperty() const { return run_.score; }

    // The process's one flag, which derived managers share.
    static bool IsFirstLaunch() { return MinigameFirstLaunch::IsSet(); }

private:
    // Handlers are the manager's member functions: a pair compares equal, so that the same one
    // is never held twice (a std::function could not be compared).
    template <class H>
    struct Handler {
        MinigameManager* target;
        H method;
        bool operator==(const Handler&) const = default;
    };

    // Each object, the original and every copy, has a run of its own.
    struct Run {
        std::shared_ptr<rx::ReactiveProperty<MinigameStates>> minigameState = NewStateProperty();
        std::shared_ptr<rx::ReactiveProperty<int>> score = NewScoreProperty();
        std::vector<Handler<AddScoreHandler>> onAddScore;
        std::vector<Handler<AttemptFailedHandler>> onAttemptFailed;
        MinigameCommons::ContainerHandle scene;
    };
    engine::Fresh<Run> run_;
};

} // namespace Minigames::Framework
