/*
 * Turns pointer and selection events into one visual state and fades the target graphic to that
 * state's colour. Each handler changes its flag and then calls UpdateVisual, which derives the
 * state anew instead of storing it, so the order of events cannot leave a wrong colour behind.
 * Enabled widgets are also kept in a list owned by the engine context.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/EngineContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

namespace {

// Live Selectables of this run; an engine reset drops the list with the context.
struct AllRegistry {
    std::vector<Selectable*> items;
};

std::vector<Selectable*>& All()
{
    return EngineContext::Get<AllRegistry>().items;
}

} // namespace

void Selectable::OnEnable()
{
    All().push_back(this);
    // A graphic on the same object serves as target when none was assigned.
    if (!_targetGraphic) _targetGraphic = GetComponent<Graphic>();
    UpdateVisual();
}

void Selectable::OnDisable()
{
    // The list holds raw pointers, so a widget must leave it before it goes away.
    std::erase(All(), this);
    _pressed = _hovered = false;
    UpdateVisual();
}

const std::vector<Selectable*>& Selectable::AllSelectables() { return All(); }

void Selectable::SetInteractable(bool interactable)
{
    if (_interactable == interactable) return;
    _interactable = interactable;
    if (!interactable) {
        // A press cannot outlive interactability, and the selection is given up if this object
        // holds it.
        _pressed = false;
        if (EventSystem* es = EventSystem::Current(); es && es->CurrentSelectedGameObject() == GetGameObject())
            es->SetSelectedGameObject(nullptr);
    }
    UpdateVisual();
}

bool Selectable::IsInteractable() const
{
    return _interactable && CanvasGroup::GroupsAllowInteraction(GetTransform());
}

Graphic* Selectable::TargetGraphic() const { return _targetGraphic.Get(); }

void Selectable::SetTargetGraphic(Graphic* graphic)
{
    _targetGraphic = graphic;
    UpdateVisual();
}

Selectable::SelectionState Selectable::CurrentSelectionState() const
{
    // The order is the priority: a held button shows pressed although the press also selected it,
    // and after release it shows selected even while hovered.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pressed) return SelectionState::Pressed;
    if (_selected) return SelectionState::Selected;
    if (_hovered) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateVisual()
{
    Graphic* g = _targetGraphic.Get();
    if (!g || _transition != Transition::ColorTint) return;
    Color c = _colors.normalColor;
    switch (CurrentSelectionState()) {
    case SelectionState::Normal: c = _colors.normalColor; break;
    case SelectionState::Highlighted: c = _colors.highlightedColor; break;
    case SelectionState::Pressed: c = _colors.pressedColor; break;
    case SelectionState::Selected: c = _colors.selectedColor; break;
    case SelectionState::Disabled: c = _colors.disabledColor; break;
    }
    g->CrossFadeColor(c * _colors.colorMultiplier, _colors.fadeDuration, true, true);
}

void Selectable::Select()
{
    if (EventSystem* es = EventSystem::Current()) es->SetSelectedGameObject(GetGameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData)
{
    if (eventData.button != InputButton::Left || !IsInteractable()) return;
    // Selecting comes first, so the update below runs with both flags settled and ends on the
    // pressed colour.
    if (EventSystem* es = eventData.CurrentEventSystem()) es->SetSelectedGameObject(GetGameObject());
    _pressed = true;
    UpdateVisual();
}

void Selectable::OnPointerUp(PointerEventData& eventData)
{
    // Interactability is not tested here, so a widget disabled while held still lets go of its
    // press.
    if (eventData.button != InputButton::Left) return;
    _pressed = false;
    UpdateVisual();
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    // Recorded even when not interactable, so the highlight is right as soon as the widget becomes
    // usable again.
    _hovered = true;
    UpdateVisual();
}

void Selectable::OnPointerExit(PointerEventData&)
{
    _hovered = false;
    UpdateVisual();
}

void Selectable::OnSelect(BaseEventData&)
{
    _selected = true;
    UpdateVisual();
}

void Selectable::OnDeselect(BaseEventData&)
{
    _selected = false;
    UpdateVisual();
}

} // namespace engine
