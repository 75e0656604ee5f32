/*
 * Holds plain layout numbers that a layout pass reads through ILayoutElement, and a flag it reads
 * through ILayoutIgnorer. The two calculate methods are empty because stored values need no
 * measuring. Setters and the enable, disable and parent-change callbacks meet in SetDirty, which
 * marks both this rect and its parent.
 */
#pragma once
// Overrides the layout sizes of its object (or takes it out of its parent's layout). Values below
// zero are unset; the getters are virtual so elements can compute them.

#include "engine/ui/Layout.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    LayoutElement() = default;
    LayoutElement(const LayoutElement& other) = default;

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }

    // Counts only while the component is active and enabled, so disabling it puts the object back
    // into its parent's layout.
    bool IgnoreLayout() const override { return _ignoreLayout && IsActiveAndEnabled(); }
    void SetIgnoreLayout(bool ignore);
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float MinWidth() const override { return _minWidth; }
    void SetMinWidth(float v) { Set(_minWidth, v); }
    float PreferredWidth() const override { return _preferredWidth; }
    void SetPreferredWidth(float v) { Set(_preferredWidth, v); }
    float FlexibleWidth() const override { return _flexibleWidth; }
    void SetFlexibleWidth(float v) { Set(_flexibleWidth, v); }
    float MinHeight() const override { return _minHeight; }
    void SetMinHeight(float v) { Set(_minHeight, v); }
    float PreferredHeight() const override { return _preferredHeight; }
    void SetPreferredHeight(float v) { Set(_preferredHeight, v); }
    float FlexibleHeight() const override { return _flexibleHeight; }
    void SetFlexibleHeight(float v) { Set(_flexibleHeight, v); }
    int LayoutPriority() const override { return _layoutPriority; }
    void SetLayoutPriority(int p);

    // Marks the parent's layout for rebuild.
    void SetDirty();

private:
    void Set(float& field, float v)
    {
        // Setting the same value again asks for no rebuild.
        if (field == v) return;
        field = v;
        SetDirty();
    }

    bool _ignoreLayout = false;
    float _minWidth = -1.f, _minHeight = -1.f;
    float _preferredWidth = -1.f, _preferredHeight = -1.f;
    float _flexibleWidth = -1.f, _flexibleHeight = -1.f;
    // Higher than the 0 that LayoutGroup reports, which tells the two apart when both sit on one
    // object.
    int _layoutPriority = 1;
};

} // namespace engine
