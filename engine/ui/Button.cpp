/*
 * Left clicks and submit events both lead to Press, which raises the click event only while active
 * and interactable.
 */
#include "engine/ui/Button.h"

#include "engine/ui/EventData.h"

namespace engine {

void Button::Press()
{
    if (!IsActive() || !IsInteractable()) return;
    _onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData)
{
    if (eventData.button != InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

} // namespace engine
