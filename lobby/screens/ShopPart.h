#pragma once
// The Shop part: its boxes and cards lay themselves out while the part is active during its first
// two frames; then the layout groups and size fitters below it are switched off for good, so that
// sliding the part recomputes nothing. The part is parked (deactivated) only once that is done.

#include "engine/core/Fresh.h"
#include "engine/rx/Disposable.h"
#include "lobby/shell/MainUIView.h"

namespace engine {
class Transform;
}

namespace Lobby::Screens {

class MainViewShopPart : public Shell::MainUIViewPart {
public:
    // Frame ticks the layout is given before it is frozen.
    static constexpr int LayoutFrames = 2;

    MainViewShopPart() { partData.partType = Shell::PartTypes::Shop; }
    MainViewShopPart(const MainViewShopPart&) = default;

    void SetMainView(Shell::MainUIView* mainView) override;
    void OnDisabled() override;
    void OnAppeared() override;
    void Dispose() override;
    void OnDestroy() override;

    // Switches off the size fitter and the layout group of every object below `obj`, depth first;
    // `obj` keeps its own.
    static void ResolveLayoutGroups(engine::Transform* obj);
    // The layout groups have settled since the part was last shown.
    bool LayoutsResolved() const { return shopRun_.layoutsResolved; }

private:
    void EndPendingDeactivation();
    void EndWaits();

    struct Run {
        bool layoutsResolved{};
        rx::Disposable layoutWait{};
        rx::Disposable enabledDisposable{};
    };
    engine::Fresh<Run> shopRun_;
};

} // namespace Lobby::Screens
