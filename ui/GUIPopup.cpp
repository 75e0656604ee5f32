#include "ui/GUIPopup.h"

#include "engine/core/GameObject.h"

bool GUIPopup::IsVisible() const
{
    const MBTweenAnimationAbstract* animation = popupData.showHideAnimation.Get();
    return animation && (animation->IsInEndState() || animation->IsAnimationRunning());
}

void GUIPopup::OnAwake()
{
    run_.dialogFtueEvents.clear();
    if (engine::GameObject* go = GetGameObject())
        for (Ftue::DialogFtueEvent* step : go->GetComponentsInChildren<Ftue::DialogFtueEvent>(true))
            run_.dialogFtueEvents.emplace_back(step);
    if (MBTweenAnimationAbstract* animation = popupData.showHideAnimation.Get()) animation->SetBeginStateImmediately();
}

void GUIPopup::OnStart() { SubscribeToAnimation(); }

void GUIPopup::SubscribeToAnimation()
{
    MBTweenAnimationAbstract* animation = popupData.showHideAnimation.Get();
    if (!animation || run_.subscribedAnimation.Get() == animation) return;
    UnsubscribeFromAnimation();
    run_.subscribedAnimation = animation;
    engine::Ref<GUIPopup> self(this);
    run_.hidedListener = animation->OnBeginStateSetEvent().Add([self] {
        if (GUIPopup* popup = self.Get()) popup->OnHided();
    });
    run_.shownListener = animation->OnEndStateSetEvent().Add([self] {
        if (GUIPopup* popup = self.Get()) popup->OnShown();
    });
}

void GUIPopup::OnOnDestroy() { UnsubscribeFromAnimation(); }

void GUIPopup::UnsubscribeFromAnimation()
{
    if (MBTweenAnimationAbstract* animation = run_.subscribedAnimation.Get()) {
        animation->OnBeginStateSetEvent().Remove(run_.hidedListener);
        animation->OnEndStateSetEvent().Remove(run_.shownListener);
    }
    run_.subscribedAnimation = nullptr;
    run_.hidedListener = run_.shownListener = 0;
}

void GUIPopup::HidePopup()
{
    SubscribeToAnimation();
    run_.state.SetValue(PopupState::Hiding);
    if (MBTweenAnimationAbstract* animation = popupData.showHideAnimation.Get())
        animation->SetBeginState(0.f);
    else
        OnHided();
}

void GUIPopup::ShowPopup(float delay)
{
    SubscribeToAnimation();
    run_.state.SetValue(PopupState::Appearing);
    if (MBTweenAnimationAbstract* animation = popupData.showHideAnimation.Get())
        animation->SetEndState(delay);
    else
        OnShown();
    for (const auto& step : run_.dialogFtueEvents)
        if (Ftue::DialogFtueEvent* s = step.Get()) s->OnDisplayCheck();
}

void GUIPopup::OnHided()
{
    run_.state.SetValue(PopupState::Hided);
}

void GUIPopup::OnShown()
{
    run_.state.SetValue(PopupState::Appeared);
}
