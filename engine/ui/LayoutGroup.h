/*
 * Keeps the state shared by the measuring and placing passes: a list of children and three vectors
 * of totals, with x for width and y for height. The horizontal input pass fills the list, each
 * input pass stores totals through SetLayoutInputForAxis, and the size getters merely read them
 * back. The row and column classes differ only in the direction flag they pass to a common base,
 * while the grid has its own arithmetic. Setters and callbacks do no layout themselves; they mark
 * the rect, and the work waits for the rebuild.
 */
#pragma once
// Layout groups: arrange the active children of their rect (those not ignoring layout) and report
// the sizes that arrangement needs. HorizontalLayoutGroup and VerticalLayoutGroup place children in
// a row or column with spacing, padding and alignment, optionally controlling the children's
// sizes and sharing spare space among them (force expand). GridLayoutGroup places equal cells.
// Disabling a group freezes its children where they are.

#include "engine/core/Fresh.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIBehaviour.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

// Only pointers are used here, so the full type is left to the source file.
class RectTransform;

// Base of the groups: it collects children and turns alignment and padding into offsets. Derived
// classes supply the vertical input pass and both placing passes, which stay pure virtual here.
class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
public:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnTransformChildrenChanged() override { SetDirty(); }
    // A new size changes how much space the children share, so the arrangement has to be worked
    // out again.
    void OnRectTransformDimensionsChange() override { SetDirty(); }

    const RectOffset& Padding() const { return _padding; }
    void SetPadding(const RectOffset& p);
    TextAnchor ChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor a);

    // Only gathers the children here. An override must call this before measuring, or it works on
    // the list of an earlier pass.
    void CalculateLayoutInputHorizontal() override;
    // This and the getters below return what the last input pass stored, so they do not follow a
    // changed setting until the next one.
    float MinWidth() const override { return _totalMin.x; }
    float PreferredWidth() const override { return _totalPreferred.x; }
    float FlexibleWidth() const override { return _totalFlexible.x; }
    float MinHeight() const override { return _totalMin.y; }
    float PreferredHeight() const override { return _totalPreferred.y; }
    float FlexibleHeight() const override { return _totalFlexible.y; }
    int LayoutPriority() const override { return 0; }

    // The children laid out by the last horizontal input pass.
    const std::vector<RectTransform*>& RectChildren() const { return _rectChildren; }
    void SetDirty();

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup& other) = default;

    // The required space is passed without padding, which is added inside; passing a total that
    // includes it would count it twice.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Mind the overloads: with four arguments the last is the scale and the child keeps its size,
    // with five the fourth is the size to write.
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float scaleFactor = 1.f);
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size, float scaleFactor);
    float RectSize(int axis) const;

    // Worked out again by each layout pass; a copy's children are its own.
    Fresh<std::vector<RectTransform*>> _rectChildren;
    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    // Indexed by axis when written, 0 for width and 1 for height. A negative flexible value, as
    // the grid stores, means unset.
    Fresh<glm::vec2> _totalMin, _totalPreferred, _totalFlexible;
};

// Shared work of rows and columns. The direction is not stored but passed as `isVertical`, so one
// routine serves both: comparing it with the axis tells whether children add up or lie side by
// side.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return _spacing; }
    void SetSpacing(float s);
    bool ChildForceExpandWidth() const { return _forceExpandWidth; }
    void SetChildForceExpandWidth(bool v) { SetFlag(_forceExpandWidth, v); }
    bool ChildForceExpandHeight() const { return _forceExpandHeight; }
    void SetChildForceExpandHeight(bool v) { SetFlag(_forceExpandHeight, v); }
    bool ChildControlWidth() const { return _controlWidth; }
    void SetChildControlWidth(bool v) { SetFlag(_controlWidth, v); }
    bool ChildControlHeight() const { return _controlHeight; }
    void SetChildControlHeight(bool v) { SetFlag(_controlHeight, v); }
    bool ChildScaleWidth() const { return _scaleWidth; }
    void SetChildScaleWidth(bool v) { SetFlag(_scaleWidth, v); }
    bool ChildScaleHeight() const { return _scaleHeight; }
    void SetChildScaleHeight(bool v) { SetFlag(_scaleHeight, v); }
    bool ReverseArrangement() const { return _reverse; }
    void SetReverseArrangement(bool v) { SetFlag(_reverse, v); }

protected:
    HorizontalOrVerticalLayoutGroup() = default;
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup& other) = default;

    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void SetFlag(bool& flag, bool v)
    {
        // An unchanged flag causes no rebuild.
        if (flag == v) return;
        flag = v;
        SetDirty();
    }
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                       float& flexible) const;

    float _spacing = 0.f;
    // On by default, so each child has a flexible size of at least 1 and spare space is spread
    // among the children instead of being left for the alignment.
    bool _forceExpandWidth = true, _forceExpandHeight = true;
    // On by default, so the group writes the children's sizes; when off, it only moves them and
    // takes their current size as given.
    bool _controlWidth = true, _controlHeight = true;
    // When on, a child takes up its size times its local scale; when off, the scale is ignored in
    // measuring and placing.
    bool _scaleWidth = false, _scaleHeight = false;
    // Reverses the placing order only; the child list and the totals stay the same.
    bool _reverse = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() = default;
    HorizontalLayoutGroup(const HorizontalLayoutGroup& other) = default;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() = default;
    VerticalLayoutGroup(const VerticalLayoutGroup& other) = default;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

// Equal cells, filled along the start axis from the start corner. The children's own layout sizes
// are not asked for, as each child is given the cell size.
class GridLayoutGroup : public LayoutGroup {
public:
    // The order matters: the placing code takes the side from the value % 2 and the upper or lower
    // edge from the value / 2.
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    GridLayoutGroup() = default;
    GridLayoutGroup(const GridLayoutGroup& other) = default;

    const glm::vec2& CellSize() const { return _cellSize; }
    void SetCellSize(const glm::vec2& v);
    const glm::vec2& Spacing() const { return _spacing; }
    void SetSpacing(const glm::vec2& v);
    Corner StartCorner() const { return _startCorner; }
    void SetStartCorner(Corner c);
    Axis StartAxis() const { return _startAxis; }
    void SetStartAxis(Axis a);
    Constraint GetConstraint() const { return _constraint; }
    void SetConstraint(Constraint c);
    int ConstraintCount() const { return _constraintCount; }
    void SetConstraintCount(int n);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    // Writes sizes only; the positions on both axes follow in the vertical pass, when width and
    // height are both known.
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int axis);

    glm::vec2 _cellSize{100.f, 100.f};
    glm::vec2 _spacing{0.f, 0.f};
    Corner _startCorner = Corner::UpperLeft;
    Axis _startAxis = Axis::Horizontal;
    Constraint _constraint = Constraint::Flexible;
    // Read only under the two fixed constraints, as the number of columns or rows; the setter
    // raises values below 1 to 1.
    int _constraintCount = 2;
};

} // namespace engine
