#pragma once
// The Game part: the schedule as a vertical list of start buttons (a challenge button for the
// first game, training buttons for the others, each from the template of its minigame and kind),
// rebuilt whenever the schedule changes and handed to the pip scroll. The list's automatic layout
// is computed once and then frozen, so scrolling and sliding recompute nothing; it is unfrozen
// only for a rebuild or when the part shows with an unresolved layout.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/ui/RectTransform.h"
#include "frame/ContainerHandle.h"
#include "lobby/shell/MainUIView.h"
#include "lobby/shell/MainViewPipScroll.h"
#include "lobby/shell/StartMinigameButton.h"

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace MinigameCommons {
class DependancyContainer;
}

namespace Lobby::Shell {

class MainViewGamePart : public MainUIViewPart {
public:
    struct MinigamePrototype {
        // The minigame's key or name.
        std::string MinigameName;
        bool IsTraining = false;
        engine::Ref<engine::GameObject> Prototype;
    };

    struct Data {
        engine::Ref<engine::RectTransform> minigamesListContent;
        std::vector<MinigamePrototype> prototypes;
        engine::Ref<MainViewPipScroll> pipScroll;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    MainViewGamePart() { partData.partType = PartTypes::Game; }
    MainViewGamePart(const MainViewGamePart& other) = default;

    void OnListUpdated(const rx::ReactiveCollection<StartMinigameButton::ScheduledGame>& schedule);
    // The listener of the start buttons' highlight event: glide to the button's pip, then run the
    // start. Nothing when either is missing, without a pip scroll, or when that pip is in focus.
    void HighlightGameButton(StartMinigameButton* button, std::function<void()> onComplete);
    const std::vector<engine::Ref<StartMinigameButton>>& MinigameButtons() const { return run_.minigameButtons; }
    // Whether the list's layout is computed and frozen.
    bool LayoutsResolved() const { return run_.layoutsResolved; }
    // The next appearance (or parking) computes the layout again before freezing it.
    void MarkLayoutsUnresolved() { run_.layoutsResolved = false; }

    void SetMainView(MainUIView* mainView) override;
    void OnAppeared() override;
    void OnDisabled() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;

    void EnableLayoutGroups(engine::Transform* t);
    void DisableLayoutGroups(engine::Transform* t);

    // Frame ticks a layout needs before it is frozen.
    static constexpr int LayoutFrames = 2;

private:
    // On the second frame tick from now: the freeze, then `then`. A frame timer, not a routine,
    // so that it also runs for a part that is parked.
    rx::Disposable FreezeAfterLayout(std::function<void()> then);
    void StopPendingWait();

    struct Run {
        std::vector<engine::Ref<StartMinigameButton>> minigameButtons{};
        MinigameCommons::ContainerHandle dependancyContainer{};
        rx::Disposable enabledDisposable{};
        rx::Disposable rebuildFreeze{};
        rx::Disposable setMainViewFreeze{};
        bool layoutsResolved = false;
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Shell
