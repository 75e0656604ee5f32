#pragma once
// Sizes its own rect to the minimum or preferred size of its layout elements along each axis.
// Disabling it leaves the rect at its last size.

#include "engine/ui/Layout.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    ContentSizeFitter() = default;
    ContentSizeFitter(const ContentSizeFitter& other) = default;

    FitMode HorizontalFit() const { return _horizontal; }
    void SetHorizontalFit(FitMode m);
    FitMode VerticalFit() const { return _vertical; }
    void SetVerticalFit(FitMode m);

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void SetDirty();

private:
    void Fit(int axis);

    FitMode _horizontal = FitMode::Unconstrained;
    FitMode _vertical = FitMode::Unconstrained;
};

} // namespace engine
