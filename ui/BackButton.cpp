/*
 * Routes button clicks to the UIManager's popup stack, one step back or everything closed, with
 * the manager coming from the inspector-like public field or the dependency container.
 */
#include "ui/BackButton.h"

#include "ui/GUIPopup.h"
#include "ui/UIManager.h"

void BackButton::OnClick()
{
    if (!IsEnabled()) return;
    if (UIManager* manager = uiManager.Get()) {
        manager->Back(nullptr, closeSource);
        return;
    }
    if (GUIPopup* popup = GetComponentInParent<GUIPopup>(true)) popup->HidePopup();
}

void BackButton::OnCloseAllClick()
{
    if (!IsEnabled()) return;
    if (UIManager* manager = uiManager.Get()) manager->CloseAll();
}

void BackButton::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    // A null container leaves the current manager in place.
    if (container) uiManager = container->GetService<UIManager>();
}
