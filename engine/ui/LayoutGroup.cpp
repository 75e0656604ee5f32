/*
 * Measures and places the children of a row, column or grid, one axis at a time. The horizontal
 * input pass must come first, because it collects the children that the later steps walk. For rows
 * and columns, CalcAlongAxis stores the totals of an axis and SetChildrenAlongAxis then reads them
 * to share out the real size of the rect. The grid works from its cell size and child count
 * instead, and places cells on both axes in the vertical pass. Everything ends in
 * SetChildAlongAxis, which turns a distance from the upper left corner into an anchored position.
 */
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/FastCast.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

// Clamp as the layout maths expects it: the lower bound wins over a smaller upper bound.
float ClampMinFirst(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

// LayoutGroup -------------------------------------------------------------------------------------

void LayoutGroup::SetPadding(const RectOffset& p)
{
    // Marked dirty without a comparison, as RectOffset defines no equality.
    _padding = p;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a)
{
    if (_childAlignment == a) return;
    _childAlignment = a;
    SetDirty();
}

void LayoutGroup::SetDirty()
{
    if (RectTransform* rect = GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rect);
}

// Rebuilds the child list in sibling order, leaving out inactive objects and children without a
// RectTransform. It stores no totals; derived groups call it first and then add theirs.
void LayoutGroup::CalculateLayoutInputHorizontal()
{
    _rectChildren.clear();
    RectTransform* self = GetRectTransform();
    if (!self) return;
    for (int i = 0; i < self->ChildCount(); ++i) {
        auto* rect = FastCast<RectTransform>(self->GetChild(i));
        if (!rect || !rect->GetGameObject()->ActiveInHierarchy()) continue;
        GameObject* go = rect->GetGameObject();
        bool anyIgnorer = false, keep = false;
        for (std::size_t c = 0; c < go->ComponentCount(); ++c) {
            auto* ignorer = FastCast<ILayoutIgnorer>(go->GetComponentAt(c));
            if (!ignorer) continue;
            anyIgnorer = true;
            // One ignorer that does not ignore is enough to keep the child: with two on the
            // object, one answering true and one false, it stays in the layout. A child with no
            // ignorer is kept as well.
            if (!ignorer->IgnoreLayout()) keep = true;
        }
        if (!anyIgnorer || keep) _rectChildren.push_back(rect);
    }
}

float LayoutGroup::RectSize(int axis) const
{
    const RectTransform* self = GetRectTransform();
    return self ? self->GetRect().Size()[axis] : 0.f;
}

// Gives 0, 0.5 or 1 for start, middle or end. It relies on TextAnchor listing three columns for
// each row: MiddleRight is 5, so 5 % 3 = 2 gives 1 across and 5 / 3 = 1 gives 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const
{
    const int a = static_cast<int>(_childAlignment);
    return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

// Distance from the left or top edge to where the content starts. In a width of 200 with 10
// padding on both sides, content of 100 leaves a surplus of 200 - 120 = 80, so centred content
// starts at 10 + 40 = 50. The surplus is negative when the content is too large, and centring then
// lets it stick out on both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const
{
    const float required = requiredSpaceWithoutPadding + float(axis == 0 ? _padding.Horizontal() : _padding.Vertical());
    const float surplus = RectSize(axis) - required;
    return float(axis == 0 ? _padding.left : _padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis)
{
    _totalMin[axis] = totalMin;
    _totalPreferred[axis] = totalPreferred;
    _totalFlexible[axis] = totalFlexible;
}

// Places the child and keeps its size. `pos` runs right or down from the upper left corner, while
// anchored y grows upwards, hence the minus signs. For a size of 40, pivot 0.5 and `pos` 10, x
// becomes 10 + 20 = 30 and y becomes -10 - 20 = -30.
void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float scaleFactor)
{
    if (!rect) return;
    glm::vec2 anchored = rect->AnchoredPosition();
    const float size = rect->SizeDelta()[axis];
    anchored[axis] = axis == 0 ? pos + size * rect->Pivot()[axis] * scaleFactor
                               : -pos - size * (1.f - rect->Pivot()[axis]) * scaleFactor;
    // Anchors are set for both axes at once, so that each position is measured from the parent's
    // upper left corner.
    rect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
    rect->SetAnchoredPosition(anchored);
}

// As above, but also writes the size on this axis. The other axis keeps the size and position it
// had, so the two passes do not undo each other. The scale factor affects only the pivot offset;
// the stored size is unscaled.
void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size, float scaleFactor)
{
    if (!rect) return;
    rect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
    glm::vec2 delta = rect->SizeDelta();
    delta[axis] = size;
    rect->SetSizeDelta(delta);
    glm::vec2 anchored = rect->AnchoredPosition();
    anchored[axis] = axis == 0 ? pos + size * rect->Pivot()[axis] * scaleFactor
                               : -pos - size * (1.f - rect->Pivot()[axis]) * scaleFactor;
    rect->SetAnchoredPosition(anchored);
}

// HorizontalOrVerticalLayoutGroup -------------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::SetSpacing(float s)
{
    if (_spacing == s) return;
    _spacing = s;
    SetDirty();
}

// Without size control the child's current size serves as both minimum and preferred, so it
// neither shrinks nor asks for more. Force expand then raises flexible to at least 1, which gives
// even such a child a share of the spare space as a larger cell around it.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const
{
    if (!controlSize) {
        min = child->SizeDelta()[axis];
        preferred = min;
        flexible = 0.f;
    } else {
        LayoutUtility::GetSizes(child, axis, min, preferred, flexible);
    }
    if (forceExpand) flexible = std::max(flexible, 1.f);
}

// Sums the children along the group's own direction and takes the largest across it. With padding
// 5 + 5, spacing 10, minimums 50 and 30 and preferred sizes 100 and 60, a row gets a minimum of 10
// + 60 + 40 - 10 = 100 and a preferred width of 10 + 110 + 70 - 10 = 180.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical)
{
    const float combinedPadding = float(axis == 0 ? _padding.Horizontal() : _padding.Vertical());
    const bool controlSize = axis == 0 ? _controlWidth : _controlHeight;
    const bool useScale = axis == 0 ? _scaleWidth : _scaleHeight;
    const bool forceExpand = axis == 0 ? _forceExpandWidth : _forceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.f;
    // True for a row's height (axis 1) and a column's width (axis 0), where children lie side by
    // side instead of adding up.
    const bool alongOtherAxis = isVertical != (axis == 1);
    for (RectTransform* child : _rectChildren) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (useScale) {
            const float s = child->LocalScale()[axis];
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + _spacing;
            totalPreferred += preferred + _spacing;
            totalFlexible += flexible;
        }
    }
    // Each child added one spacing, but there is none after the last.
    if (!alongOtherAxis && !_rectChildren.empty()) {
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    // Keeps preferred at or above minimum, which the interpolation between them in
    // SetChildrenAlongAxis relies on.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Sizes and places the children on one axis, using the totals CalcAlongAxis last stored for it, so
// that must have run for the same axis. Across the group each child is fitted on its own; along it
// they share the space in order.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical)
{
    const float size = RectSize(axis);
    const bool controlSize = axis == 0 ? _controlWidth : _controlHeight;
    const bool useScale = axis == 0 ? _scaleWidth : _scaleHeight;
    const bool forceExpand = axis == 0 ? _forceExpandWidth : _forceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    const int count = static_cast<int>(_rectChildren.size());
    // In reverse, three children are visited as 2, 1, 0, ending before -1.
    const int start = _reverse ? count - 1 : 0, end = _reverse ? -1 : count, step = _reverse ? -1 : 1;
    if (alongOtherAxis) {
        const float innerSize = size - float(axis == 0 ? _padding.Horizontal() : _padding.Vertical());
        for (int i = start; i != end; i += step) {
            RectTransform* child = _rectChildren[static_cast<std::size_t>(i)];
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            const float scale = useScale ? child->LocalScale()[axis] : 1.f;
            // A flexible child fills the inner size, others stop at their preferred size, and
            // neither goes below its minimum. With an inner size of 80, minimum 20 and preferred
            // 50, the result is 50, or 80 when flexible; a minimum of 100 wins and overflows.
            const float required = ClampMinFirst(innerSize, min, flexible > 0.f ? size : preferred);
            const float startOffset = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxis(child, axis, startOffset, required, scale);
            } else {
                // The child keeps its own size and is aligned inside the cell: a width of 30 in a
                // cell of 80, centred, moves by 25.
                const float offsetInCell = (required - child->SizeDelta()[axis]) * alignment;
                SetChildAlongAxis(child, axis, startOffset + offsetInCell, scale);
            }
        }
        return;
    }
    float pos = float(axis == 0 ? _padding.left : _padding.top);
    float flexibleMultiplier = 0.f;
    const float totalPreferred = _totalPreferred[axis], totalMin = _totalMin[axis], totalFlexible = _totalFlexible[axis];
    const float surplus = size - totalPreferred;
    if (surplus > 0.f) {
        // With nobody to take the spare space, the whole run of children is aligned as a block.
        // GetStartOffset adds the padding itself, so it is taken out of the total first.
        if (totalFlexible == 0.f)
            pos = GetStartOffset(axis, totalPreferred - float(axis == 0 ? _padding.Horizontal() : _padding.Vertical()));
        else if (totalFlexible > 0.f)
            flexibleMultiplier = surplus / totalFlexible;
    }
    float minMaxLerp = 0.f;
    // How far the children get from minimum to preferred. With totals of 100 and 180 and a size of
    // 140 it is 0.5, so children of 50 to 100 and 30 to 60 become 75 and 45, and with padding 10
    // and spacing 10 fill 140 exactly. Equal totals are skipped to avoid dividing by zero.
    if (totalMin != totalPreferred) minMaxLerp = Clamp01((size - totalMin) / (totalPreferred - totalMin));
    for (int i = start; i != end; i += step) {
        RectTransform* child = _rectChildren[static_cast<std::size_t>(i)];
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float scale = useScale ? child->LocalScale()[axis] : 1.f;
        float childSize = Lerp(min, preferred, minMaxLerp);
        childSize += flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize, scale);
        } else {
            const float offsetInCell = (childSize - child->SizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell, scale);
        }
        // Advances by the scaled size, matching the scaled totals, while the size written to the
        // child is unscaled.
        pos += childSize * scale + _spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal()
{
    // Must come first, as it fills the child list that CalcAlongAxis measures; the vertical pass
    // reuses that list.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// GridLayoutGroup ---------------------------------------------------------------------------------

void GridLayoutGroup::SetCellSize(const glm::vec2& v)
{
    _cellSize = v;
    SetDirty();
}
void GridLayoutGroup::SetSpacing(const glm::vec2& v)
{
    _spacing = v;
    SetDirty();
}
void GridLayoutGroup::SetStartCorner(Corner c)
{
    _startCorner = c;
    SetDirty();
}
void GridLayoutGroup::SetStartAxis(Axis a)
{
    _startAxis = a;
    SetDirty();
}
void GridLayoutGroup::SetConstraint(Constraint c)
{
    _constraint = c;
    SetDirty();
}
void GridLayoutGroup::SetConstraintCount(int n)
{
    // At least 1, because the count is used as a divisor.
    _constraintCount = std::max(1, n);
    SetDirty();
}

// Asks for a width of whole columns. A fixed row count needs as many columns as hold all children:
// 7 in 3 rows makes 3. The flexible mode can shrink to one column but prefers a near square, so 10
// children ask for 4.
void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(_rectChildren.size());
    int minColumns = 0, preferredColumns = 0;
    if (_constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = _constraintCount;
    } else if (_constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = int(std::ceil(float(count) / float(_constraintCount) - 0.001f));
    } else {
        minColumns = 1;
        preferredColumns = int(std::ceil(std::sqrt(float(count))));
    }
    // Each column brings a cell and a spacing, less the spacing after the last: 3 columns of 100
    // with spacing 10 take 330 - 10 = 320, plus padding. The -1 leaves flexible unset.
    SetLayoutInputForAxis(float(_padding.Horizontal()) + (_cellSize.x + _spacing.x) * float(minColumns) - _spacing.x,
                          float(_padding.Horizontal()) + (_cellSize.x + _spacing.x) * float(preferredColumns) - _spacing.x, -1.f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical()
{
    const int count = static_cast<int>(_rectChildren.size());
    int minRows = 0;
    if (_constraint == Constraint::FixedColumnCount) {
        minRows = int(std::ceil(float(count) / float(_constraintCount) - 0.001f));
    } else if (_constraint == Constraint::FixedRowCount) {
        minRows = _constraintCount;
    } else {
        // The flexible mode wraps by the current width, so the rect's width must be settled before
        // this pass. At width 320, cells of 100 and spacing 10, 330 / 110 gives 3 columns; the
        // added 0.001 keeps rounding from turning that into 2.
        const float width = RectSize(0);
        const int cellCountX = std::max(1, int(std::floor((width - float(_padding.Horizontal()) + _spacing.x + 0.001f) / (_cellSize.x + _spacing.x))));
        minRows = int(std::ceil(float(count) / float(cellCountX)));
    }
    const float minSpace = float(_padding.Vertical()) + (_cellSize.y + _spacing.y) * float(minRows) - _spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1.f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis)
{
    const int count = static_cast<int>(_rectChildren.size());
    if (axis == 0) {
        // Sizes in the horizontal pass; positions once both sizes are known.
        for (RectTransform* rect : _rectChildren) {
            rect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
            rect->SetSizeDelta(_cellSize);
        }
        return;
    }
    // The clamps below need an upper bound of at least 1.
    if (count == 0) return;
    const float width = RectSize(0), height = RectSize(1);
    int cellCountX = 1, cellCountY = 1;
    if (_constraint == Constraint::FixedColumnCount) {
        cellCountX = _constraintCount;
        // Division rounded up: 7 children in 3 columns need 2 full rows and 1 more.
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (_constraint == Constraint::FixedRowCount) {
        cellCountY = _constraintCount;
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // A step of zero or less would never fill the width, so the number of columns is left
        // unbounded.
        cellCountX = _cellSize.x + _spacing.x <= 0.f
                         ? INT_MAX
                         : std::max(1, int(std::floor((width - float(_padding.Horizontal()) + _spacing.x + 0.001f) / (_cellSize.x + _spacing.x))));
        cellCountY = _cellSize.y + _spacing.y <= 0.f
                         ? INT_MAX
                         : std::max(1, int(std::floor((height - float(_padding.Vertical()) + _spacing.y + 0.001f) / (_cellSize.y + _spacing.y))));
    }
    // Relies on the order of Corner: the low bit means right and the high bit lower, so LowerRight
    // (3) gives 1 and 1.
    const int cornerX = static_cast<int>(_startCorner) % 2, cornerY = static_cast<int>(_startCorner) / 2;
    int perMainAxis, actualX, actualY;
    if (_startAxis == Axis::Horizontal) {
        perMainAxis = cellCountX;
        // Only the occupied cells count for alignment: 2 children where 5 columns fit use 2, and
        // are centred as a block of 2.
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, int(std::ceil(float(count) / float(perMainAxis))));
    } else {
        perMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, int(std::ceil(float(count) / float(perMainAxis))));
    }
    const glm::vec2 required(float(actualX) * _cellSize.x + float(actualX - 1) * _spacing.x,
                             float(actualY) * _cellSize.y + float(actualY - 1) * _spacing.y);
    const glm::vec2 startOffset(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < count; ++i) {
        int x, y;
        if (_startAxis == Axis::Horizontal) {
            // The main axis fills before the other advances: with 3 per row, child 4 lands at x 1,
            // y 1.
            x = i % perMainAxis;
            y = i / perMainAxis;
        } else {
            x = i / perMainAxis;
            y = i % perMainAxis;
        }
        // Counts from the far side for right or lower corners: with 3 columns in use, x 0 becomes
        // 2.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        RectTransform* rect = _rectChildren[static_cast<std::size_t>(i)];
        SetChildAlongAxis(rect, 0, startOffset.x + (_cellSize.x + _spacing.x) * float(x), _cellSize.x, 1.f);
        SetChildAlongAxis(rect, 1, startOffset.y + (_cellSize.y + _spacing.y) * float(y), _cellSize.y, 1.f);
    }
}

} // namespace engine
