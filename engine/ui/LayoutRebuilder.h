#pragma once
// Layout passes. Changes mark a layout root dirty (the topmost ancestor chain of layout groups
// above the changed rect); dirty roots are rebuilt once, at the end of the frame's LateUpdate, before
// a pointer is ray cast, or on request: widths first (element inputs bottom-up, then controllers
// top-down), then heights. Marks made while a rebuild runs are dropped, so controllers that set
// sizes do not dirty the layout again. LayoutUtility reads an element's effective sizes.

#include "engine/ui/Layout.h"

namespace engine {

class RectTransform;

class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(RectTransform* rect);
    // A child of `parent` came or went: only a parent that lays out its children (a layout group
    // or controller) changes; a plain parent, such as a list row whose visuals are hidden, does not.
    static void MarkChildrenChanged(RectTransform* parent);
    // Rebuilds the layout under `root` now.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // Rebuilds every dirty root (what the frame loop runs).
    static void RebuildDirty();
    static bool HasDirty();
    static bool IsRebuilding();
    // Rebuilds done since start (for tests and benchmarks: a clean frame adds none).
    static long long RebuildCount();
};

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* rect);
    static float GetPreferredWidth(const RectTransform* rect);
    static float GetFlexibleWidth(const RectTransform* rect);
    static float GetMinHeight(const RectTransform* rect);
    static float GetPreferredHeight(const RectTransform* rect);
    static float GetFlexibleHeight(const RectTransform* rect);
    // Minimum, preferred (never below the minimum) and flexible size along `axis` in one pass.
    static void GetSizes(const RectTransform* rect, int axis, float& min, float& preferred, float& flexible);
    // The value of the enabled layout elements with the highest priority (the largest among equals),
    // `defaultValue` when none sets it.
    static float GetLayoutProperty(const RectTransform* rect, float (*property)(const ILayoutElement&), float defaultValue);
};

} // namespace engine
