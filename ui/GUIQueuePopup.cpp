#include "ui/GUIQueuePopup.h"

#include "ui/UIManager.h"

void GUIQueuePopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    if (!container) return;
    run_.uiManager = container->GetService<UIManager>();
    run_.soundManager = container->GetService<Audio::SoundManager>();
    run_.partsGestureSwitcher = container->GetService<PartsGestureSwitcher>();
}

std::vector<MinigameCommons::ServiceRef> GUIQueuePopup::GetTypes()
{
    return {MinigameCommons::ServiceRef::OfOwnClass(this)};
}

void GUIQueuePopup::ShowPopup(std::shared_ptr<PopupArgs> popupArgs)
{
    run_.args = std::move(popupArgs);
    ShowPopup();
}

void GUIQueuePopup::ShowPopup()
{
    GUIPopup::ShowPopup(0.f);
    run_.isCloseConfirmationShown = false;
    // One lock per popup: a popup shown again without having hidden (a showing cut short by
    // CloseAll) must not leave a second lock that no hide ever takes back.
    if (PartsGestureSwitcher* switcher = run_.partsGestureSwitcher.Get())
        if (!switcher->HasLocker(this)) switcher->AddLocker(this);
}

void GUIQueuePopup::OnHided()
{
    ReleaseSwipeLock();
    GUIPopup::OnHided();
}

void GUIQueuePopup::OnOnDestroy()
{
    // A popup destroyed before it could hide (CloseAll or the scene's end during its show)
    // would otherwise block the lobby's swiping for good.
    ReleaseSwipeLock();
    GUIPopup::OnOnDestroy();
}

void GUIQueuePopup::ReleaseSwipeLock()
{
    if (PartsGestureSwitcher* switcher = run_.partsGestureSwitcher.Get()) switcher->RemoveLocker(this);
}

bool GUIQueuePopup::ProcessClosePopup(std::string_view closeSource)
{
    CalculateIsCanClose(closeSource);
    return run_.isCanClose;
}

void GUIQueuePopup::CalculateIsCanClose(std::string_view)
{
    run_.isCanClose = queuePopupData.needCloseConfirmation ? run_.isCloseConfirmationShown : true;
}

bool GUIQueuePopup::IsAnimationRunning() const
{
    const MBTweenAnimationAbstract* animation = popupData.showHideAnimation.Get();
    return animation && animation->IsAnimationRunning();
}

bool GUIQueuePopup::IsInBeginState() const
{
    if (const MBTweenAnimationAbstract* animation = popupData.showHideAnimation.Get())
        return animation->IsInBeginState();
    return CurrentState() == PopupState::Hided;
}

bool GUIQueuePopup::IsInEndState() const
{
    if (const MBTweenAnimationAbstract* animation = popupData.showHideAnimation.Get()) return animation->IsInEndState();
    return CurrentState() == PopupState::Appeared;
}
