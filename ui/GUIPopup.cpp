/*
 * Turns show and hide requests into runs of one animation and publishes their progress as a
 * PopupState. Showing sets Appearing and heads for the end state, hiding sets Hiding and heads for
 * the begin state; the animation's events then settle the state through OnShown or OnHided.
 * Without an animation it settles at once.
 */
#include "ui/GUIPopup.h"

#include "engine/core/GameObject.h"

bool GUIPopup::IsVisible() const
{
    const MBTweenAnimationAbstract* animation = showHideAnimation.Get();
    // A running animation counts in both directions, so a popup that is still hiding is visible.
    // Without an animation the answer is false in every state.
    return animation && (animation->IsInEndState() || animation->IsAnimationRunning());
}

void GUIPopup::OnAwake()
{
    _dialogFtueEvents.clear();
    if (engine::GameObject* go = GetGameObject())
        for (Ftue::DialogFtueEvent* step : go->GetComponentsInChildren<Ftue::DialogFtueEvent>(true))
            _dialogFtueEvents.emplace_back(step);
    if (MBTweenAnimationAbstract* animation = showHideAnimation.Get()) animation->SetBeginStateImmediately();
}

void GUIPopup::OnStart() { SubscribeToAnimation(); }

void GUIPopup::SubscribeToAnimation()
{
    MBTweenAnimationAbstract* animation = showHideAnimation.Get();
    // Makes repeated calls harmless, while a replaced animation gets the listeners moved over to
    // it.
    if (!animation || _subscribedAnimation.Get() == animation) return;
    UnsubscribeFromAnimation();
    _subscribedAnimation = animation;
    engine::Ref<GUIPopup> self(this);
    _hidedListener = animation->OnBeginStateSetEvent().Add([self] {
        if (GUIPopup* popup = self.Get()) popup->OnHided();
    });
    _shownListener = animation->OnEndStateSetEvent().Add([self] {
        if (GUIPopup* popup = self.Get()) popup->OnShown();
    });
}

void GUIPopup::OnOnDestroy() { UnsubscribeFromAnimation(); }

void GUIPopup::UnsubscribeFromAnimation()
{
    if (MBTweenAnimationAbstract* animation = _subscribedAnimation.Get()) {
        animation->OnBeginStateSetEvent().Remove(_hidedListener);
        animation->OnEndStateSetEvent().Remove(_shownListener);
    }
    _subscribedAnimation = nullptr;
    _hidedListener = _shownListener = 0;
}

void GUIPopup::HidePopup()
{
    SubscribeToAnimation();
    // Set before the animation starts: if that finished at once, a later write would overwrite
    // Hided with Hiding.
    state.SetValue(PopupState::Hiding);
    if (MBTweenAnimationAbstract* animation = showHideAnimation.Get())
        animation->SetBeginState(0.f);
    else
        OnHided();
}

void GUIPopup::ShowPopup(float delay)
{
    SubscribeToAnimation();
    state.SetValue(PopupState::Appearing);
    if (MBTweenAnimationAbstract* animation = showHideAnimation.Get())
        animation->SetEndState(delay);
    else
        OnShown();
    for (const auto& step : _dialogFtueEvents)
        if (Ftue::DialogFtueEvent* s = step.Get()) s->OnDisplayCheck();
}

void GUIPopup::OnHided() { state.SetValue(PopupState::Hided); }

void GUIPopup::OnShown() { state.SetValue(PopupState::Appeared); }
