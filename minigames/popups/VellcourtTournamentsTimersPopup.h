#pragma once
// A countdown popup for a minigame scene: it comes in once the seconds it is told fall to
// `showTime`, starts shaking at `shakeTime` and shows the time left. A challenge run feeds it the
// seconds left of its daily challenge, from the run's own clock; it goes at the results.

#include "engine/core/Routine.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Text.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/MBTweenAnimation.h"
#include "ui/GUIPopup.h"

namespace engine {
class Transform;
}
namespace Minigames::Framework {
class IMinigameManager;
}

namespace Minigames::Popups {

class VellcourtTournamentsTimersPopup : public GUIPopup,
                                        public MinigameCommons::IDependency,
                                        public MinigameCommons::IDependencyStartable {
public:
    // Editor data ---------------------------------------------------------------------------------
    int showTime = 300;
    int shakeTime = 10;
    engine::Ref<engine::Text> timeText;
    engine::Ref<MBTweenAnimation> shakeAnim;

    VellcourtTournamentsTimersPopup() = default;
    VellcourtTournamentsTimersPopup(const VellcourtTournamentsTimersPopup& other)
        : GUIPopup(other), MinigameCommons::IDependency(), MinigameCommons::IDependencyStartable(),
          showTime(other.showTime), shakeTime(other.shakeTime), timeText(other.timeText), shakeAnim(other.shakeAnim)
    {
    }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void DependancyStart() override;

    // Shows the popup at `showTime` seconds or fewer and shakes it at `shakeTime` or fewer, each
    // only from its begin state, so a steady count neither restarts nor stacks them.
    void OnTimeChanged(int secondsRemaining);
    // Both animations back to their begin state at once: hidden and still.
    void Reset();

    Framework::IMinigameManager* MinigameManager() const { return minigameManager; }

private:
    engine::Routine TimeCorr();
    bool IsShowAtBegin() const;

    Framework::IMinigameManager* minigameManager = nullptr;
    engine::Fresh<MinigameCommons::ContainerHandle> _lifetime;
};

// "TournamentsTimers" under `parent`, hidden: Content/Time (the label) and Content/Shake (the
// shaken part).
VellcourtTournamentsTimersPopup* BuildTournamentsTimersPopup(engine::Transform* parent);

} // namespace Minigames::Popups
