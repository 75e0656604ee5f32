#include "ui/GUIQueuePopup.h"

#include "ui/UIManager.h"

void GUIQueuePopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    if (!container) return;
    _uiManager = container->GetService<UIManager>();
    SoundManager = container->GetService<Audio::SoundManager>();
    _partsGestureSwitcher = container->GetService<PartsGestureSwitcher>();
}

std::vector<MinigameCommons::ServiceRef> GUIQueuePopup::GetTypes()
{
    return {MinigameCommons::ServiceRef::OfOwnClass(this)};
}

void GUIQueuePopup::ShowPopup(std::shared_ptr<PopupArgs> popupArgs)
{
    args = std::move(popupArgs);
    ShowPopup();
}

void GUIQueuePopup::ShowPopup()
{
    GUIPopup::ShowPopup(0.f);
    _isCloseConfirmationShown = false;
    // One lock per popup: a popup shown again without having hidden (a showing cut short by
    // CloseAll) must not leave a second lock that no hide ever takes back.
    if (PartsGestureSwitcher* switcher = _partsGestureSwitcher.Get())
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
    if (PartsGestureSwitcher* switcher = _partsGestureSwitcher.Get()) switcher->RemoveLocker(this);
}

bool GUIQueuePopup::ProcessClosePopup(std::string_view closeSource)
{
    CalculateIsCanClose(closeSource);
    return _isCanClose;
}

void GUIQueuePopup::CalculateIsCanClose(std::string_view)
{
    _isCanClose = needCloseConfirmation ? _isCloseConfirmationShown : true;
}

bool GUIQueuePopup::IsAnimationRunning() const
{
    const MBTweenAnimationAbstract* animation = showHideAnimation.Get();
    return animation && animation->IsAnimationRunning();
}

bool GUIQueuePopup::IsInBeginState() const
{
    if (const MBTweenAnimationAbstract* animation = showHideAnimation.Get()) return animation->IsInBeginState();
    return state.Value() == PopupState::Hided;
}

bool GUIQueuePopup::IsInEndState() const
{
    if (const MBTweenAnimationAbstract* animation = showHideAnimation.Get()) return animation->IsInEndState();
    return state.Value() == PopupState::Appeared;
}
