/*
 * Resizes a rect to the minimum or preferred size that LayoutUtility reports for it, width and
 * height separately; changing a mode marks the rect for a layout rebuild instead of resizing it at
 * once.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::SetHorizontalFit(FitMode m)
{
    if (_horizontal == m) return;
    _horizontal = m;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode m)
{
    if (_vertical == m) return;
    _vertical = m;
    SetDirty();
}

void ContentSizeFitter::SetDirty()
{
    if (RectTransform* rect = GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rect);
}

void ContentSizeFitter::Fit(int axis)
{
    RectTransform* rect = GetRectTransform();
    const FitMode mode = axis == 0 ? _horizontal : _vertical;
    // An unconstrained axis returns early, so whatever else set its size keeps control of it.
    if (!rect || mode == FitMode::Unconstrained) return;
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis) : LayoutUtility::GetPreferredSize(rect, axis);
    rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

} // namespace engine
