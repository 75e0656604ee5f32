#pragma once
// Base of the UI components: notifications a UI element gets from its rect transform and its
// canvas hierarchy, and its rect transform.

#include "engine/core/Component.h"

namespace engine {

class RectTransform;

class UIBehaviour : public Component {
public:
    // The object's transform when it is a RectTransform, else null.
    RectTransform* GetRectTransform() const;
    // Enabled on an object active in its hierarchy.
    bool IsActive() const { return IsActiveAndEnabled(); }

    // The size of the own rect changed.
    virtual void OnRectTransformDimensionsChange() {}
    // A canvas group above changed (alpha, interactable, blocks raycasts).
    virtual void OnCanvasGroupChanged() {}

protected:
    UIBehaviour() = default;
    UIBehaviour(const UIBehaviour& other) = default;
};

} // namespace engine
