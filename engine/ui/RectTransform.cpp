#include "engine/ui/RectTransform.h"
#include "engine/ui/FastCast.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace engine {

RectTransform* UIBehaviour::GetRectTransform() const
{
    return FastCast<RectTransform>(GetTransform());
}

// AnchoredPosition() folds the source's pending move and updates its _writtenLocal, which must
// therefore be copied afterwards; members initialise in declaration order, so _anchored has to
// stay declared before _writtenLocal.
RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      _anchorMin(other._anchorMin),
      _anchorMax(other._anchorMax),
      _pivot(other._pivot),
      _sizeDelta(other._sizeDelta),
      _anchored(other.AnchoredPosition()),
      _writtenLocal(other._writtenLocal),
      _rect(other._rect)
{
}

Rect RectTransform::ParentRect() const
{
    const auto* parent = FastCast<const RectTransform>(Parent());
    return parent ? parent->_rect : Rect();
}

// Weights the span between the anchors by the pivot. With a parent from x -100 to 100, anchors 0
// and 1 and pivot 0.25, the reference is -100 + 200 * 0.25 = -50.
glm::vec2 RectTransform::AnchorReference(const Rect& parent) const
{
    const glm::vec2 anchor = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
    return parent.Min() + parent.Size() * anchor;
}

Rect RectTransform::ComputeRect(const Rect& parent) const
{
    const glm::vec2 size = parent.Size() * (_anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot * size, size};
}

// Must run before the anchors, pivot or parent rect change, as it measures against their current
// values. With the reference at -100, an outside move from -90 to -60 turns anchored 10 into 40.
// The fields are mutable so that const readers can fold too.
void RectTransform::FoldExternalMove() const
{
    const glm::vec2 local(LocalPosition());
    if (local == _writtenLocal) return;
    _anchored = local - AnchorReference(ParentRect());
    _writtenLocal = local;
}

void RectTransform::Apply()
{
    const int children = ChildCount();
    // Children take their anchored positions from the rect they were placed in, before it changes.
    for (int i = 0; i < children; ++i)
        if (auto* child = FastCast<RectTransform>(GetChild(i))) child->FoldExternalMove();
    const Rect parent = ParentRect();
    const Rect newRect = ComputeRect(parent);
    const bool changed = !(newRect == _rect);
    _rect = newRect;
    const glm::vec2 want = AnchorReference(parent) + _anchored;
    const glm::vec3 local = LocalPosition();
    if (glm::vec2(local) != want) SetLocalPosition({want, local.z});
    // Recorded even when nothing was written, so the next fold does not take this position for an
    // outside move.
    _writtenLocal = want;
    // Children depend only on this rect, which is relative to the pivot, so a pure move needs no
    // further work.
    if (!changed) return;
    for (int i = 0; i < children; ++i)
        if (auto* child = FastCast<RectTransform>(GetChild(i))) child->Apply();
    NotifyDimensionsChanged();
}

void RectTransform::NotifyDimensionsChanged()
{
    GameObject* go = GetGameObject();
    for (std::size_t i = 0; i < go->ComponentCount(); ++i) {
        auto* ui = FastCast<UIBehaviour>(go->GetComponentAt(i));
        if (ui && ui->IsActiveAndEnabled()) ui->OnRectTransformDimensionsChange();
    }
    if (go->ActiveInHierarchy()) LayoutRebuilder::MarkLayoutForRebuild(this);
}

void RectTransform::SetAnchorMin(const glm::vec2& v)
{
    FoldExternalMove();
    _anchorMin = v;
    Apply();
}

void RectTransform::SetAnchorMax(const glm::vec2& v)
{
    FoldExternalMove();
    _anchorMax = v;
    Apply();
}

void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max)
{
    FoldExternalMove();
    _anchorMin = min;
    _anchorMax = max;
    Apply();
}

void RectTransform::SetPivot(const glm::vec2& v)
{
    FoldExternalMove();
    _pivot = v;
    Apply();
}

glm::vec2 RectTransform::AnchoredPosition() const
{
    FoldExternalMove();
    return _anchored;
}

void RectTransform::SetAnchoredPosition(const glm::vec2& v)
{
    // Folding first matters for the comparison too: against a stale _anchored, a request to return
    // to the old position would be dropped.
    FoldExternalMove();
    if (v == _anchored) return;
    _anchored = v;
    Apply();
}

glm::vec3 RectTransform::AnchoredPosition3D() const
{
    return {AnchoredPosition(), LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(const glm::vec3& v)
{
    SetAnchoredPosition(glm::vec2(v));
    const glm::vec3 local = LocalPosition();
    if (local.z != v.z) SetLocalPosition({local.x, local.y, v.z});
}

void RectTransform::SetSizeDelta(const glm::vec2& v)
{
    FoldExternalMove();
    if (v == _sizeDelta) return;
    _sizeDelta = v;
    Apply();
}

glm::vec2 RectTransform::OffsetMin() const { return AnchoredPosition() - _sizeDelta * _pivot; }
glm::vec2 RectTransform::OffsetMax() const { return AnchoredPosition() + _sizeDelta * (glm::vec2(1.f) - _pivot); }

void RectTransform::SetOffsetMin(const glm::vec2& v)
{
    FoldExternalMove();
    // The upper-right corner stays put. With anchored 10, size 100 and pivot 0.5 the offsets are
    // -40 and 60; setting the lower one to -20 gives size 80 and anchored 20, and the upper one is
    // still 60.
    const glm::vec2 offset = v - OffsetMin();
    _sizeDelta -= offset;
    _anchored += offset * (glm::vec2(1.f) - _pivot);
    Apply();
}

void RectTransform::SetOffsetMax(const glm::vec2& v)
{
    FoldExternalMove();
    const glm::vec2 offset = v - OffsetMax();
    // Here the lower-left corner is the fixed one, so the pivot takes only its own share of the
    // growth.
    _sizeDelta += offset;
    _anchored += offset * _pivot;
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    const int a = static_cast<int>(axis);
    glm::vec2 delta = _sizeDelta;
    delta[a] = size - ParentRect().Size()[a] * (_anchorMax[a] - _anchorMin[a]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size)
{
    FoldExternalMove();
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.f : 0.f;
    _anchorMin[axis] = anchor;
    _anchorMax[axis] = anchor;
    _sizeDelta[axis] = size;
    // For the right edge with inset 10, size 40 and pivot 0.5, anchored is -10 - 20 = -30, which
    // puts the rect's right side 10 inside the parent's.
    _anchored[axis] = end ? -inset - size * (1.f - _pivot[axis]) : inset + size * _pivot[axis];
    Apply();
}

void RectTransform::StretchToParent()
{
    FoldExternalMove();
    _anchorMin = glm::vec2(0.f);
    _anchorMax = glm::vec2(1.f);
    _sizeDelta = glm::vec2(0.f);
    _anchored = glm::vec2(0.f);
    Apply();
}

void RectTransform::GetLocalCorners(glm::vec3 out[4]) const
{
    const Rect& r = _rect;
    out[0] = {r.x, r.y, 0.f};
    out[1] = {r.x, r.YMax(), 0.f};
    out[2] = {r.XMax(), r.YMax(), 0.f};
    out[3] = {r.XMax(), r.y, 0.f};
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const
{
    GetLocalCorners(out);
    const glm::mat4& m = LocalToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = glm::vec3(m * glm::vec4(out[i], 1.f));
}

void RectTransform::ForceUpdateRectTransforms()
{
    FoldExternalMove();
    Apply();
}

void RectTransform::OnEnable()
{
    // The canvas keeps inactive graphics in its order: showing a subtree re-collects nothing.
    ForceUpdateRectTransforms();
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void RectTransform::OnDisable()
{
    if (auto* parent = FastCast<RectTransform>(Parent())) LayoutRebuilder::MarkChildrenChanged(parent);
}

void RectTransform::OnTransformParentChanged()
{
    // A local position changed by the reparenting becomes a new anchored position here; an
    // unchanged one keeps the old anchored position and the rect moves to suit the new parent.
    ForceUpdateRectTransforms();
    UISystem::MarkHierarchyDirty();
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void RectTransform::OnTransformChildrenChanged()
{
    UISystem::MarkHierarchyDirty();
}

// RectTransformUtility -----------------------------------------------------------------------------

glm::vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const glm::vec3& world)
{
    if (!camera) return glm::vec2(world);
    return glm::vec2(camera->WorldToScreenPoint(world));
}

// Intersects a ray with the plane through the rect's origin whose normal is its local z axis.
// Without a camera the ray runs along +z at the screen point. A ray nearly parallel to the plane
// returns false and leaves worldPoint unwritten.
bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, const glm::vec2& screenPoint,
                                                              const Camera* camera, glm::vec3& worldPoint)
{
    const glm::mat4& m = rect.LocalToWorldMatrix();
    const glm::vec3 origin(m[3]);
    const glm::vec3 normal = glm::normalize(glm::vec3(m[2]));
    Ray ray;
    if (camera) {
        ray = camera->ScreenPointToRay({screenPoint, 0.f});
    } else {
        ray.origin = {screenPoint, -100000.f};
        ray.direction = {0.f, 0.f, 1.f};
    }
    const float denom = glm::dot(normal, ray.direction);
    if (std::abs(denom) < 1e-8f) return false;
    const float t = glm::dot(origin - ray.origin, normal) / denom;
    worldPoint = ray.GetPoint(t);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const glm::vec2& screenPoint,
                                                              const Camera* camera, glm::vec2& localPoint)
{
    glm::vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) {
        localPoint = glm::vec2(0.f);
        return false;
    }
    localPoint = glm::vec2(rect.InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const glm::vec2& screenPoint, const Camera* camera)
{
    glm::vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    const Rect& r = rect.GetRect();
    // Edges count as inside, and testing in local space follows the rect's rotation.
    return local.x >= r.x && local.x <= r.XMax() && local.y >= r.y && local.y <= r.YMax();
}

Rect RectTransformUtility::ScreenRect(const RectTransform& rect, const Camera* camera)
{
    glm::vec3 corners[4];
    rect.GetWorldCorners(corners);
    // The result is a bounding box, not the shape: a 100 by 100 rect turned 45 degrees gives a box
    // about 141 wide.
    glm::vec2 lo(WorldToScreenPoint(camera, corners[0])), hi = lo;
    for (int i = 1; i < 4; ++i) {
        const glm::vec2 p = WorldToScreenPoint(camera, corners[i]);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

} // namespace engine
