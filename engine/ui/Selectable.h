/*
 * Holds the flags, colours and handlers that interactive widgets share. Derived classes inherit
 * the event handling and ask IsInteractable before acting on input, as the widget's own flag alone
 * does not tell whether a group above blocks it. Setters that affect the look refresh it at once.
 */
#pragma once
// Base of the interactive widgets: the interactable flag (combined with the canvas groups above),
// colour-tint transitions of a target graphic for normal, highlighted, pressed, selected and
// disabled, and selection by the event system.

#include "engine/core/Fresh.h"
#include "engine/render/Color.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIBehaviour.h"

#include <vector>

namespace engine {

class Graphic;

// One tint per state. The default highlighted and selected tints are equal, so by default those
// two states look the same.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.f};
    Color pressedColor{0.78431374f, 0.78431374f, 0.78431374f, 1.f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.f};
    // Darker and about half transparent, to stand apart from the pressed tint with the same grey.
    Color disabledColor{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f};
    // Scales the chosen tint before the fade; 1 leaves it as it is.
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    void OnEnable() override;
    void OnDisable() override;
    // A group change or a new parent can alter the result of IsInteractable without touching any
    // flag here, so the colour is worked out again.
    void OnCanvasGroupChanged() override { UpdateVisual(); }
    void OnTransformParentChanged() override { UpdateVisual(); }

    // The widget's own flag only; use IsInteractable before reacting to input.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, enabled, and every canvas group above allows interaction.
    virtual bool IsInteractable() const;

    Transition GetTransition() const { return _transition; }
    void SetTransition(Transition t) { _transition = t; UpdateVisual(); }
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& colors) { _colors = colors; UpdateVisual(); }
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    SelectionState CurrentSelectionState() const;
    bool IsPressed() const { return _pressed; }

    // Makes this the event system's selected object.
    void Select();

    // Refers to the live list. Enabling or disabling a widget changes it, so copy it before a loop
    // that may do so.
    static const std::vector<Selectable*>& AllSelectables();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

protected:
    Selectable() = default;
    Selectable(const Selectable& other) = default;

    void UpdateVisual();

private:
    bool _interactable = true;
    // With None the state is still tracked, but UpdateVisual leaves the graphic alone.
    Transition _transition = Transition::ColorTint;
    ColorBlock _colors;
    Ref<Graphic> _targetGraphic;
    Fresh<bool> _pressed;
    Fresh<bool> _hovered;
    // Follows OnSelect and OnDeselect alone; disabling the widget does not clear it.
    Fresh<bool> _selected;
};

} // namespace engine
