#pragma once
// The transform of UI objects: a rectangle placed relative to its parent's rectangle by anchors
// (normalised points of the parent rect), a pivot, an anchored position (pivot relative to the
// anchor reference point) and a size delta (size minus the anchors' span). It replaces the plain
// Transform when added (GameObject::AddComponent<RectTransform>()), and keeps local position,
// rect and children in step: resizing a rect moves its children so that their anchored positions
// stay, and writing the local position directly (as Transform code does) moves the anchored
// position instead.

#include "engine/core/Transform.h"
#include "engine/render/Rect.h"

#include <glm/glm.hpp>

namespace engine {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() = default;
    // Written out: a move made through the plain transform is folded in before the anchored
    // position is copied.
    RectTransform(const RectTransform& other);

    const glm::vec2& AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(const glm::vec2& v);
    const glm::vec2& AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(const glm::vec2& v);
    void SetAnchors(const glm::vec2& min, const glm::vec2& max);
    const glm::vec2& Pivot() const { return _pivot; }
    void SetPivot(const glm::vec2& v);
    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(const glm::vec2& v);
    glm::vec3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(const glm::vec3& v);
    const glm::vec2& SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(const glm::vec2& v);
    // Lower-left and upper-right corners relative to the anchors.
    glm::vec2 OffsetMin() const;
    void SetOffsetMin(const glm::vec2& v);
    glm::vec2 OffsetMax() const;
    void SetOffsetMax(const glm::vec2& v);

    // In local space: the pivot is at (0, 0).
    const Rect& GetRect() const { return _rect; }
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Stretches over the whole parent (anchors 0..1, no offsets).
    void StretchToParent();

    // Corners in order bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(glm::vec3 out[4]) const;
    void GetWorldCorners(glm::vec3 out[4]) const;

    // Re-derives rect and placement from the parent (after changes the transform did not see).
    void ForceUpdateRectTransforms();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnTransformChildrenChanged() override;

private:
    Rect ParentRect() const;
    glm::vec2 AnchorReference(const Rect& parent) const;
    Rect ComputeRect(const Rect& parent) const;
    // Takes over a local position written from outside as the new anchored position.
    void FoldExternalMove() const;
    // Recomputes rect and local position from the parent's rect; children follow when the rect changed.
    void Apply();
    void NotifyDimensionsChanged();

    glm::vec2 _anchorMin{0.5f, 0.5f};
    glm::vec2 _anchorMax{0.5f, 0.5f};
    glm::vec2 _pivot{0.5f, 0.5f};
    glm::vec2 _sizeDelta{100.f, 100.f};
    mutable glm::vec2 _anchored{0.f};
    mutable glm::vec2 _writtenLocal{0.f};
    Rect _rect{-50.f, -50.f, 100.f, 100.f};
};

class Camera;

// Screen/rect conversions for UI: with no camera (an overlay canvas) world units are screen
// pixels; with one, points go through its projection onto the rect's plane.
class RectTransformUtility {
public:
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const glm::vec2& screenPoint, const Camera* camera = nullptr);
    // The point in `rect`'s local space that `screenPoint` hits; false when the ray misses its plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const glm::vec2& screenPoint,
                                                   const Camera* camera, glm::vec2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const glm::vec2& screenPoint,
                                                   const Camera* camera, glm::vec3& worldPoint);
    static glm::vec2 WorldToScreenPoint(const Camera* camera, const glm::vec3& world);
    // Screen-space bounds of the rect's corners.
    static Rect ScreenRect(const RectTransform& rect, const Camera* camera = nullptr);
};

} // namespace engine
