#include "lobby/screens/ShopPart.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/rx/FrameScheduler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"

namespace Lobby::Screens {

void MainViewShopPart::SetMainView(Shell::MainUIView* mainView)
{
    MainUIViewPart::SetMainView(mainView);
    if (!shopRun_.layoutWait.IsEmpty()) shopRun_.layoutWait.Dispose();
    const engine::Ref<MainViewShopPart> self(this);
    // A frame timer counts from the frame it is subscribed in: the first tick is skipped, the
    // freeze takes the second. A timer rather than a routine, so that it runs while parked.
    shopRun_.layoutWait = rx::TimerFrame(LayoutFrames - 1).Subscribe([self](std::int64_t) {
        MainViewShopPart* part = self.Get();
        if (!part) return;
        ResolveLayoutGroups(part->GetTransform());
        part->shopRun_.layoutsResolved = true;
        // Parked meanwhile, it goes now; the current part stays on screen.
        if (!part->MainView() || part->MainView()->GetActivePart() != part) part->OnDisabled();
    });
}

void MainViewShopPart::EndPendingDeactivation()
{
    if (!shopRun_.enabledDisposable.IsEmpty()) shopRun_.enabledDisposable.Dispose();
}

void MainViewShopPart::OnDisabled()
{
    EndPendingDeactivation();
    if (shopRun_.layoutsResolved) {
        MainUIViewPart::OnDisabled();
        return;
    }
    // Deactivated before its layout is computed, the part would keep a layout it never had.
    const engine::Ref<MainViewShopPart> self(this);
    shopRun_.enabledDisposable = rx::EveryUpdate().Subscribe([self](std::int64_t) {
        MainViewShopPart* part = self.Get();
        if (!part || !part->shopRun_.layoutsResolved) return;
        part->EndPendingDeactivation();
        part->MainUIViewPart::OnDisabled();
    });
}

void MainViewShopPart::OnAppeared()
{
    MainUIViewPart::OnAppeared();
    EndPendingDeactivation();
}

void MainViewShopPart::EndWaits()
{
    EndPendingDeactivation();
    if (!shopRun_.layoutWait.IsEmpty()) shopRun_.layoutWait.Dispose();
}

void MainViewShopPart::Dispose()
{
    EndWaits();
    MainUIViewPart::Dispose();
}

// Frame streams outlive a dropped handle: the waits end with the part.
void MainViewShopPart::OnDestroy()
{
    EndWaits();
    MainUIViewPart::OnDestroy();
}

void MainViewShopPart::ResolveLayoutGroups(engine::Transform* obj)
{
    if (!obj) return;
    for (int i = 0; i < obj->ChildCount(); ++i) {
        engine::Transform* child = obj->GetChild(i);
        engine::GameObject* go = child->GetGameObject();
        if (auto* fitter = go->GetComponent<engine::ContentSizeFitter>()) fitter->SetEnabled(false);
        if (auto* group = go->GetComponent<engine::LayoutGroup>()) group->SetEnabled(false);
        ResolveLayoutGroups(child);
    }
}

} // namespace Lobby::Screens
