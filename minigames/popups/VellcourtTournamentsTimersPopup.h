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
#include "server/model/JsonValue.h"
#include "ui/GUIPopup.h"

#include <tuple>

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
    // Editor data, beside GUIPopup's own.
    struct Data {
        int showTime = 300;
        int shakeTime = 10;
        engine::Ref<engine::Text> timeText;
        engine::Ref<MBTweenAnimation> shakeAnim;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("showTime", &Data::showTime), JsonMember("shakeTime", &Data::shakeTime));
        }
    };
    Data data;

    VellcourtTournamentsTimersPopup() = default;
    VellcourtTournamentsTimersPopup(const VellcourtTournamentsTimersPopup& other)
        : GUIPopup(other), MinigameCommons::IDependency(), MinigameCommons::IDependencyStartable(), data(other.data)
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

    // Asked of the scene each time: the popup outlives the scene's container.
    Framework::IMinigameManager* MinigameManager() const { return run_.lifetime.Get<Framework::IMinigameManager>(); }

private:
    engine::Routine TimeCorr();
    bool IsShowAtBegin() const;

    struct Run {
        MinigameCommons::ContainerHandle lifetime;
    };
    engine::Fresh<Run> run_;
};

// "TournamentsTimers" under `parent`, hidden: Content/Time (the label) and Content/Shake (the
// shaken part).
VellcourtTournamentsTimersPopup* BuildTournamentsTimersPopup(engine::Transform* parent);

} // namespace Minigames::Popups
