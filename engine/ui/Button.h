#pragma once
// A button: a click (or submit key) while it is interactable raises onClick.

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    using ButtonClickedEvent = UIEvent<>;

    Button() = default;
    Button(const Button& other) = default;

    ButtonClickedEvent& OnClick() { return _onClick; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    void Press();

    ButtonClickedEvent _onClick;
};

} // namespace engine
