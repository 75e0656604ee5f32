/*
 * Moves a content rect inside a viewport and keeps scrollbar handles in step with it. The drag and
 * wheel handlers work out a new anchored position, while LateUpdate adds spring, inertia and
 * clamping, then reports what changed. Both boxes are held in the viewport's local space and go
 * stale when a transform moves, so UpdateBounds has to run before CalculateOffset or the
 * normalised getters' arithmetic. A dragged bar reaches the content through
 * SetNormalizedPositionAxis; the way back uses SetValueWithoutNotify, which keeps the two from
 * calling each other in a loop.
 */
#include "engine/ui/ScrollRect.h"
#include "engine/ui/FastCast.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/ui/EventData.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// The tolerance grows with the larger magnitude, so sizes near 1000 match within about 0.001, and
// a small fixed floor lets values around zero compare equal.
bool Approximately(float a, float b)
{
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::epsilon() * 8.f);
}

} // namespace

// Scrollbar ---------------------------------------------------------------------------------------

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    UpdateVisuals();
}

// Snaps to evenly spaced stops when there are at least two: with 5 steps a stored 0.3 becomes
// round(1.2) / 4 = 0.25.
float Scrollbar::Value() const
{
    if (_steps > 1) return std::round(_value * float(_steps - 1)) / float(_steps - 1);
    return _value;
}

void Scrollbar::Set(float v, bool notify)
{
    const float old = Value();
    _value = Clamp01(v);
    // The snapped values are compared, so with 5 steps a move from 0.3 to 0.35 stays at 0.25 and
    // neither redraws nor notifies, though the raw value is kept.
    if (old == Value()) return;
    UpdateVisuals();
    if (notify) _onValueChanged.Invoke(Value());
}

void Scrollbar::SetSize(float s)
{
    _size = Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n)
{
    // A count of 1 acts like 0, since Value snaps only above 1 and would otherwise divide by zero.
    _steps = std::clamp(n, 0, 11);
    Set(_value, true);
    UpdateVisuals();
}

void Scrollbar::SetDirection(Direction d)
{
    _direction = d;
    UpdateVisuals();
}

RectTransform* Scrollbar::HandleRect() const { return _handle.Get(); }

void Scrollbar::SetHandleRect(RectTransform* handle)
{
    _handle = handle;
    UpdateVisuals();
}

// Places the handle purely through its anchors, as fractions of its parent. With size 0.2 and
// value 0.25 the free travel is 0.8, so the handle spans 0.2 to 0.4, or 0.6 to 0.8 when reversed.
// The cross axis keeps 0 to 1 and fills the track's width.
void Scrollbar::UpdateVisuals()
{
    RectTransform* handle = _handle.Get();
    if (!handle) return;
    glm::vec2 min(0.f), max(1.f);
    const float moveable = (1.f - _size) * Value();
    const int a = Axis();
    if (Reversed()) {
        min[a] = 1.f - moveable - _size;
        max[a] = 1.f - moveable;
    } else {
        min[a] = moveable;
        max[a] = moveable + _size;
    }
    handle->SetAnchors(min, max);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Scrollbar::OnBeginDrag(PointerEventData& eventData)
{
    RectTransform* handle = _handle.Get();
    // Zero is the fallback for a press outside the handle: OnDrag then centres the handle on the
    // pointer. A press on the handle keeps its grab point, so the handle does not jump.
    _offset = glm::vec2(0.f);
    if (!handle || !IsInteractable()) return;
    glm::vec2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, eventData.position, eventData.PressEventCamera(), local) &&
        RectTransformUtility::RectangleContainsScreenPoint(*handle, eventData.position, eventData.PressEventCamera()))
        _offset = local - handle->GetRect().Center();
}

void Scrollbar::OnDrag(PointerEventData& eventData)
{
    RectTransform* handle = _handle.Get();
    auto* container = handle ? FastCast<RectTransform>(handle->Parent()) : nullptr;
    if (!container || !IsInteractable()) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*container, eventData.position, eventData.PressEventCamera(), local))
        return;
    const int a = Axis();
    const Rect r = container->GetRect();
    // Lower corner the anchored part of the handle should have, measured from the track's lower
    // corner. Taking off SizeDelta leaves just the span that the anchors produce, which is what
    // the value controls.
    const glm::vec2 handleCorner = local - _offset - r.Min() - (handle->GetRect().Size() - handle->SizeDelta()) * 0.5f;
    const float remaining = r.Size()[a] * (1.f - _size);
    // A handle that fills the track has no travel, and dividing by it would give no usable value.
    // Otherwise, on a 200 unit track with size 0.2, a corner at 40 gives 40 / 160 = 0.25.
    if (remaining <= 0.f) return;
    const float v = handleCorner[a] / remaining;
    SetValue(Reversed() ? 1.f - v : v);
}

// ScrollRect --------------------------------------------------------------------------------------

void ScrollRect::OnEnable()
{
    if (Scrollbar* h = _horizontalScrollbar.Get()) _hBarListener = h->OnValueChanged().AddListener(this, &ScrollRect::SetHorizontalNormalizedPosition);
    if (Scrollbar* v = _verticalScrollbar.Get()) _vBarListener = v->OnValueChanged().AddListener(this, &ScrollRect::SetVerticalNormalizedPosition);
    // Makes the next LateUpdate with content report the position and refresh the bars even if
    // nothing has moved.
    _hasPrev = false;
}

void ScrollRect::OnDisable()
{
    if (Scrollbar* h = _horizontalScrollbar.Get()) h->OnValueChanged().RemoveListener(_hBarListener);
    if (Scrollbar* v = _verticalScrollbar.Get()) v->OnValueChanged().RemoveListener(_vBarListener);
    // Zero marks "not subscribed", which the scrollbar setters test before they remove a listener.
    _hBarListener = 0;
    _vBarListener = 0;
    _dragging = false;
    _scrolling = false;
    _velocity = glm::vec2(0.f);
}

RectTransform* ScrollRect::Content() const { return _content.Get(); }
void ScrollRect::SetContent(RectTransform* content) { _content = content; }

RectTransform* ScrollRect::Viewport() const
{
    RectTransform* v = _viewport.Get();
    return v ? v : GetRectTransform();
}

void ScrollRect::SetViewport(RectTransform* viewport) { _viewport = viewport; }

Scrollbar* ScrollRect::HorizontalScrollbar() const { return _horizontalScrollbar.Get(); }

void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar)
{
    // The listener must leave the old bar before the reference is replaced, or that bar would go
    // on moving this content. While inactive no listener is added; OnEnable does it later.
    if (Scrollbar* old = _horizontalScrollbar.Get(); old && _hBarListener) old->OnValueChanged().RemoveListener(_hBarListener);
    _horizontalScrollbar = bar;
    _hBarListener = bar && IsActive() ? bar->OnValueChanged().AddListener(this, &ScrollRect::SetHorizontalNormalizedPosition) : 0;
}

Scrollbar* ScrollRect::VerticalScrollbar() const { return _verticalScrollbar.Get(); }

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar)
{
    if (Scrollbar* old = _verticalScrollbar.Get(); old && _vBarListener) old->OnValueChanged().RemoveListener(_vBarListener);
    _verticalScrollbar = bar;
    _vBarListener = bar && IsActive() ? bar->OnValueChanged().AddListener(this, &ScrollRect::SetVerticalNormalizedPosition) : 0;
}

void ScrollRect::EnsureLayoutHasRebuilt()
{
    // Skipped during a rebuild so that a call made from within layout does not start another one.
    if (!LayoutRebuilder::IsRebuilding()) LayoutRebuilder::RebuildDirty();
}

// Takes the content's four world corners into the viewport's local space and encloses them, so
// scaled or rotated content still gives an axis-aligned box. Without content the box is empty.
ScrollRect::Bounds2 ScrollRect::ContentBounds() const
{
    const RectTransform* content = _content.Get();
    const RectTransform* view = Viewport();
    if (!content || !view) return {};
    glm::vec3 corners[4];
    content->GetWorldCorners(corners);
    const glm::mat4 toView = view->WorldToLocalMatrix();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec3& c : corners) {
        const glm::vec2 p(toView * glm::vec4(c, 1.f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {(lo + hi) * 0.5f, hi - lo};
}

// For a view of 100 and content of 60 at 0 to 60, the excess is 40; pivot 0 moves the centre from
// 30 to 50, giving 0 to 100 with the left edge unmoved. Pivot 1 would hold the right edge instead.
void ScrollRect::AdjustBounds(const Bounds2& view, const glm::vec2& pivot, glm::vec2& size, glm::vec2& pos)
{
    // Content smaller than the view counts as view-sized, placed by its pivot.
    const glm::vec2 excess = view.size - size;
    if (excess.x > 0.f) {
        pos.x -= excess.x * (pivot.x - 0.5f);
        size.x = view.size.x;
    }
    if (excess.y > 0.f) {
        pos.y -= excess.y * (pivot.y - 0.5f);
        size.y = view.size.y;
    }
}

void ScrollRect::UpdateBounds()
{
    const RectTransform* view = Viewport();
    if (!view) return;
    _viewBounds = {view->GetRect().Center(), view->GetRect().Size()};
    const RectTransform* content = _content.Get();
    if (!content) {
        _contentBounds = Bounds2{};
        return;
    }
    _contentBounds = ContentBounds();
    glm::vec2 size = _contentBounds.size, pos = _contentBounds.center;
    const glm::vec2 pivot = content->Pivot();
    AdjustBounds(_viewBounds, pivot, size, pos);
    _contentBounds = {pos, size};
    if (_movementType != MovementType::Clamped) return;
    // Clamped content never rests beyond the view's edges.
    glm::vec2 delta(0.f);
    // A gap at the upper edge asks for a positive shift, limited so that it opens no gap at the
    // lower edge. With the view at 0 to 100 and the box at -150 to 50, the shift is min(150, 50) =
    // 50, giving -100 to 100.
    const glm::vec2 vMin = _viewBounds.Min(), vMax = _viewBounds.Max(), cMin = _contentBounds.Min(), cMax = _contentBounds.Max();
    for (int a = 0; a < 2; ++a) {
        if (vMax[a] > cMax[a])
            delta[a] = std::min(vMin[a] - cMin[a], vMax[a] - cMax[a]);
        else if (vMin[a] < cMin[a])
            delta[a] = std::max(vMin[a] - cMin[a], vMax[a] - cMax[a]);
    }
    if (glm::dot(delta, delta) > std::numeric_limits<float>::epsilon()) {
        pos = _contentBounds.center + delta;
        if (!_horizontal) pos.x = _contentBounds.center.x;
        if (!_vertical) pos.y = _contentBounds.center.y;
        AdjustBounds(_viewBounds, pivot, size, pos);
        _contentBounds = {pos, size};
    }
}

// Returns the correction that would bring the content back to the view's edge if it were first
// moved by delta; zero means it still covers the view. With the view at 0 to 100 and the content
// landing at 20 to 220, the result is -20. Gaps up to 0.001 are ignored so that rounding does not
// start the spring, and locked axes give zero.
glm::vec2 ScrollRect::CalculateOffset(const glm::vec2& delta) const
{
    glm::vec2 offset(0.f);
    if (_movementType == MovementType::Unrestricted) return offset;
    glm::vec2 min = _contentBounds.Min(), max = _contentBounds.Max();
    const glm::vec2 vMin = _viewBounds.Min(), vMax = _viewBounds.Max();
    if (_horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        const float maxOffset = vMax.x - max.x, minOffset = vMin.x - min.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (_vertical) {
        min.y += delta.y;
        max.y += delta.y;
        const float maxOffset = vMax.y - max.y, minOffset = vMin.y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Turns the overshoot into a resisted one that keeps its sign and approaches the view size without
// a hard stop: 100 units past the edge of a 100 unit view become (1 - 1 / 1.55) * 100, about 35.5.
float ScrollRect::RubberDelta(float overStretching, float viewSize)
{
    if (viewSize == 0.f) return 0.f;
    return (1.f - 1.f / (std::abs(overStretching) * 0.55f / viewSize + 1.f)) * viewSize * (overStretching < 0.f ? -1.f : 1.f);
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 position)
{
    RectTransform* content = _content.Get();
    if (!content) return;
    const glm::vec2 current = content->AnchoredPosition();
    // A locked axis keeps its present coordinate, so callers may pass a full two-axis position.
    if (!_horizontal) position.x = current.x;
    if (!_vertical) position.y = current.y;
    if (position != current) {
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

// Layout is settled before the bounds are read, because a rebuild can resize the content. Spring
// and inertia run only while no drag is going on; during a drag the velocity is measured instead,
// ready for the release.
void ScrollRect::LateUpdate()
{
    RectTransform* content = _content.Get();
    if (!content) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float dt = Time::UnscaledDeltaTime();
    glm::vec2 offset = CalculateOffset(glm::vec2(0.f));
    if (dt > 0.f) {
        if (!_dragging && (offset != glm::vec2(0.f) || _velocity != glm::vec2(0.f))) {
            glm::vec2 position = content->AnchoredPosition();
            for (int a = 0; a < 2; ++a) {
                if (_movementType == MovementType::Elastic && offset[a] != 0.f) {
                    float speed = _velocity[a];
                    // Wheel input in this frame triples the smoothing time, so the spring does not
                    // fight the wheel as hard.
                    const float smoothTime = _scrolling ? _elasticity * 3.f : _elasticity;
                    position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, smoothTime, dt);
                    if (std::abs(speed) < 1.f) speed = 0.f;
                    _velocity[a] = speed;
                } else if (_inertia) {
                    // The power of dt makes the decay independent of frame rate: at 0.135, a speed
                    // of 1000 falls to 135 after one second however many frames that took. Below 1
                    // it is cut to zero so the glide ends.
                    _velocity[a] *= std::pow(_decelerationRate, dt);
                    if (std::abs(_velocity[a]) < 1.f) _velocity[a] = 0.f;
                    position[a] += _velocity[a] * dt;
                } else {
                    _velocity[a] = 0.f;
                }
            }
            if (_movementType == MovementType::Clamped) {
                // The position is still a proposal here, so the correction is measured for the
                // move it would make and added before the content is touched.
                offset = CalculateOffset(position - content->AnchoredPosition());
                position += offset;
            }
            SetContentAnchoredPosition(position);
        }
        if (_dragging && _inertia) {
            const glm::vec2 newVelocity = (content->AnchoredPosition() - _prevPosition) / dt;
            // Blends towards the speed measured since the last recorded position, so one uneven
            // frame does not decide the throw. A step of 0.02 s takes 20% of the difference; from
            // 0.1 s on the new speed replaces the old.
            _velocity = _velocity + (newVelocity - _velocity) * std::min(1.f, dt * 10.f);
        }
    }
    // Listeners run before the state is recorded, so if one of them moves the content, that move
    // counts as already seen and does not by itself cause another call next time.
    if (!_hasPrev || !(_viewBounds == _prevViewBounds) || !(_contentBounds == _prevContentBounds) || content->AnchoredPosition() != _prevPosition) {
        UpdateScrollbars(offset);
        _onValueChanged.Invoke(NormalizedPosition());
        UpdatePrevData();
    }
    // Wheel input softens the spring for one update only.
    _scrolling = false;
}

void ScrollRect::UpdatePrevData()
{
    RectTransform* content = _content.Get();
    _prevPosition = content ? content->AnchoredPosition() : glm::vec2(0.f);
    _prevViewBounds = _viewBounds.Held();
    _prevContentBounds = _contentBounds.Held();
    _hasPrev = true;
}

void ScrollRect::UpdateScrollbars(const glm::vec2& offset)
{
    if (Scrollbar* h = _horizontalScrollbar.Get()) {
        // The handle shows the visible share: a view of 100 over content of 400 gives 0.25. Pulled
        // 20 units past the edge it shrinks to 80 / 400 = 0.2.
        h->SetSize(_contentBounds.size.x > 0.f ? Clamp01((_viewBounds.size.x - std::abs(offset.x)) / _contentBounds.size.x) : 1.f);
        h->SetValueWithoutNotify(HorizontalNormalizedPosition());
    }
    if (Scrollbar* v = _verticalScrollbar.Get()) {
        v->SetSize(_contentBounds.size.y > 0.f ? Clamp01((_viewBounds.size.y - std::abs(offset.y)) / _contentBounds.size.y) : 1.f);
        v->SetValueWithoutNotify(VerticalNormalizedPosition());
    }
}

glm::vec2 ScrollRect::NormalizedPosition() { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }

void ScrollRect::SetNormalizedPosition(const glm::vec2& p)
{
    SetNormalizedPositionAxis(p.x, 0);
    SetNormalizedPositionAxis(p.y, 1);
}

// Measures how much of the hidden length lies left of the view: with the view at 0 to 100 and
// content at -75 to 325, this is 75 / 300 = 0.25. Overstretched content can give results outside 0
// to 1.
float ScrollRect::HorizontalNormalizedPosition()
{
    UpdateBounds();
    // With nothing hidden the division would be by zero or nearly so, hence the answer is just one
    // end or the other.
    if (_contentBounds.size.x <= _viewBounds.size.x || Approximately(_contentBounds.size.x, _viewBounds.size.x))
        return _viewBounds.Min().x > _contentBounds.Min().x ? 1.f : 0.f;
    return (_viewBounds.Min().x - _contentBounds.Min().x) / (_contentBounds.size.x - _viewBounds.size.x);
}

float ScrollRect::VerticalNormalizedPosition()
{
    UpdateBounds();
    if (_contentBounds.size.y <= _viewBounds.size.y || Approximately(_contentBounds.size.y, _viewBounds.size.y))
        return _viewBounds.Min().y > _contentBounds.Min().y ? 1.f : 0.f;
    return (_viewBounds.Min().y - _contentBounds.Min().y) / (_contentBounds.size.y - _viewBounds.size.y);
}

// Inverse of the normalised getters: value 0.25 with 300 units hidden puts the content's lower
// edge 75 below the view's, and the local position shifts by the difference. The value is not
// clamped, and _horizontal and _vertical are not consulted.
void ScrollRect::SetNormalizedPositionAxis(float value, int axis)
{
    RectTransform* content = _content.Get();
    if (!content) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hidden = _contentBounds.size[axis] - _viewBounds.size[axis];
    const float contentMin = _viewBounds.Min()[axis] - value * hidden;
    glm::vec3 local = content->LocalPosition();
    const float target = local[axis] + contentMin - _contentBounds.Min()[axis];
    // Differences up to 0.01 are ignored, so a position that is already right does not cancel the
    // velocity. A real jump does, or inertia would carry the content away from it.
    if (std::abs(local[axis] - target) > 0.01f) {
        local[axis] = target;
        content->SetLocalPosition(local);
        _velocity[axis] = 0.f;
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData)
{
    if (eventData.button != InputButton::Left) return;
    _velocity = glm::vec2(0.f);
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData)
{
    if (eventData.button != InputButton::Left || !IsActive() || !_content) return;
    UpdateBounds();
    _pointerStartLocalCursor = glm::vec2(0.f);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*Viewport(), eventData.position, eventData.PressEventCamera(),
                                                            _pointerStartLocalCursor);
    // This and the cursor position stay fixed for the whole drag; OnDrag works from them rather
    // than adding up steps, so errors do not build up.
    _contentStartPosition = _content->AnchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData)
{
    if (!_dragging || eventData.button != InputButton::Left || !IsActive() || !_content) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*Viewport(), eventData.position, eventData.PressEventCamera(), local))
        return;
    UpdateBounds();
    glm::vec2 position = _contentStartPosition + (local - _pointerStartLocalCursor);
    const glm::vec2 offset = CalculateOffset(position - _content->AnchoredPosition());
    // Pulls the proposed position back to the edge. Elastic movement then gives part of the
    // overshoot back through RubberDelta, while clamped content stays at the edge.
    position += offset;
    if (_movementType == MovementType::Elastic) {
        if (offset.x != 0.f) position.x -= RubberDelta(offset.x, _viewBounds.size.x);
        if (offset.y != 0.f) position.y -= RubberDelta(offset.y, _viewBounds.size.y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData)
{
    if (eventData.button != InputButton::Left) return;
    // The velocity is left alone, as LateUpdate uses it to glide on.
    _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData)
{
    if (!IsActive() || !_content) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    glm::vec2 delta = eventData.scrollDelta;
    // Flipped so that a positive wheel y lowers the content and brings what is above into view.
    delta.y *= -1.f;
    if (_vertical && !_horizontal) {
        // With one axis free, the stronger of the two inputs drives it, so an ordinary wheel can
        // also scroll a horizontal view.
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0.f;
    }
    if (_horizontal && !_vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0.f;
    }
    if (eventData.IsScrolling()) _scrolling = true;
    glm::vec2 position = _content->AnchoredPosition() + delta * _scrollSensitivity;
    if (_movementType == MovementType::Clamped) position += CalculateOffset(position - _content->AnchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

} // namespace engine
