#include "minigames/framework/MinigameInstance.h"

#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "minigames/framework/MinigameManager.h"

#include <algorithm>

namespace Minigames::Framework {

MinigameInstance::MinigameInstance() = default;

MinigameInstance::MinigameInstance(const MinigameInstance& other) = default;

std::string MinigameInstance::MinigameName() const
{
    const IMinigameManager* manager = MinigameManagerRef();
    return manager ? manager->MinigameName() : std::string();
}

void MinigameInstance::OnPauseGame() { engine::Time::SetTimeScale(0.f); }

void MinigameInstance::OnResumeGame() { engine::Time::SetTimeScale(1.f); }

void MinigameInstance::OnMinigameStateHasChanged(MinigameStates pState)
{
    // Init, Countdown, PlayerDeath and Results fall to the default, so they leave the time scale
    // as it was.
    switch (pState) {
    case MinigameStates::Active:
    case MinigameStates::Continue: OnContinueGame(); break;
    case MinigameStates::Rules:
    case MinigameStates::Pause: OnPauseGame(); break;
    default: break;
    }
}

void MinigameInstance::OnAddScore(int pAmount, IMinigameScoresEmitter* pEmitter)
{
    // By index: a handler may unsubscribe itself while the event is raised.
    for (std::size_t i = 0; i < run_.onAddScore.size(); ++i) {
        const auto handler = run_.onAddScore[i];
        (handler.target->*handler.method)(pAmount, pEmitter);
    }
}

void MinigameInstance::OnAttemptFailed()
{
    for (std::size_t i = 0; i < run_.onAttemptFailed.size(); ++i) {
        const auto handler = run_.onAttemptFailed[i];
        (handler.target->*handler.method)();
    }
}

void MinigameInstance::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                            rx::CompositeDisposable* lifetime)
{
    run_.scene = MinigameCommons::ContainerHandle(container, lifetime);
    run_.minigameState->Subscribe([this](MinigameStates state) { OnMinigameStateHasChanged(state); }).AddTo(*lifetime);
    if (MinigameFirstLaunch::Take()) engine::PlayerPrefs::DeleteKey(MinigameName() + std::string(TotalScoreKey));
}

void MinigameInstance::Dispose() { UnsubscribeAll(); }

std::vector<MinigameCommons::ServiceRef> MinigameInstance::GetTypes()
{
    return {MinigameCommons::ServiceRef::OfOwnClass(this), MinigameCommons::ServiceRef::Of<MinigameInstance>(this)};
}

void MinigameInstance::SubscribeToAddScoreEvent(MinigameManager* target, AddScoreHandler handler)
{
    UnsubscribeFromAddScoreEvent(target, handler);
    run_.onAddScore.push_back({target, handler});
}

void MinigameInstance::SubscribeToAttemptFailedEvent(MinigameManager* target, AttemptFailedHandler handler)
{
    UnsubscribeFromAttemptFailedEvent(target, handler);
    run_.onAttemptFailed.push_back({target, handler});
}

void MinigameInstance::UnsubscribeFromAddScoreEvent(MinigameManager* target, AddScoreHandler handler)
{
    std::erase(run_.onAddScore, Handler<AddScoreHandler>{target, handler});
}

void MinigameInstance::UnsubscribeFromAttemptFailedEvent(MinigameManager* target, AttemptFailedHandler handler)
{
    std::erase(run_.onAttemptFailed, Handler<AttemptFailedHandler>{target, handler});
}

void MinigameInstance::UnsubscribeAll()
{
    run_.onAddScore.clear();
    run_.onAttemptFailed.clear();
}

} // namespace Minigames::Framework
