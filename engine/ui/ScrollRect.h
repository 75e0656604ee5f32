/*
 * Declares a draggable bar and the view that can be driven by it, joined only through the bar's
 * float event and its silent setter. Input handlers store a gesture's start state or propose a
 * position, and LateUpdate turns the remaining velocity into movement and sends the view's event.
 * The settings are plain members read when needed, so a changed one takes effect at the next
 * update or input without further calls.
 */
#pragma once
// Scroll views. ScrollRect moves its content inside a viewport by dragging (and the scroll wheel),
// keeps it within bounds (clamped), lets it spring back (elastic) or not at all (unrestricted),
// carries on with decelerating inertia after a drag, reports its normalised position (0..1 per
// axis: 0 = left / bottom, 1 = right / top) through onValueChanged, and drives optional
// scrollbars. Time steps use unscaled time, so scrolling works while the game is paused.
// Scrollbar is a handle in a track with a value and a size, draggable.

#include "engine/core/Fresh.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

#include <glm/glm.hpp>

namespace engine {

class RectTransform;

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler, public IInitializePotentialDragHandler {
public:
    // Names the way the value grows. BottomToTop agrees with ScrollRect's vertical axis, where 1
    // is the top.
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    using ScrollEvent = UIEvent<float>;

    Scrollbar() = default;

    void OnEnable() override;
    // The anchors are written again after a size change so that the handle keeps its place in the
    // track.
    void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

    float Value() const;
    void SetValue(float v) { Set(v, true); }
    // For owners that mirror their own state into the bar; SetValue would send it back to them as
    // if the user had dragged.
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // The handle's share of the track, 0..1.
    float Size() const { return _size; }
    void SetSize(float s);
    // 0: continuous.
    int NumberOfSteps() const { return _steps; }
    void SetNumberOfSteps(int n);
    Direction GetDirection() const { return _direction; }
    void SetDirection(Direction d);
    RectTransform* HandleRect() const;
    void SetHandleRect(RectTransform* handle);
    // Listeners receive the snapped value, and only when that value changes.
    ScrollEvent& OnValueChanged() { return _onValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    // Index into a glm::vec2: 0 for x, 1 for y.
    int Axis() const { return _direction == Direction::LeftToRight || _direction == Direction::RightToLeft ? 0 : 1; }
    // True where value 0 lies at the right or top end, against the direction in which anchors
    // grow.
    bool Reversed() const { return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom; }

    // Held unsnapped in 0..1; Value applies the steps on reading, so changing the step count loses
    // no precision.
    float _value = 0.f;
    float _size = 0.2f;
    int _steps = 0;
    Direction _direction = Direction::LeftToRight;
    Ref<RectTransform> _handle;
    // Distance from the handle's centre to the point where it was grabbed.
    glm::vec2 _offset{0.f};
    ScrollEvent _onValueChanged;
};

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    // Unrestricted never corrects the position, Elastic lets it overshoot and pulls it back over
    // time, and Clamped corrects it within the same update.
    enum class MovementType { Unrestricted, Elastic, Clamped };
    using ScrollRectEvent = UIEvent<glm::vec2>;

    ScrollRect() = default;
    ScrollRect(const ScrollRect& other) = default;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    RectTransform* Content() const;
    // Replaces the reference only. The velocity carries over to the new content unless
    // StopMovement is called.
    void SetContent(RectTransform* content);
    // Own rect when unset.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport);
    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool v) { _horizontal = v; }
    bool Vertical() const { return _vertical; }
    void SetVertical(bool v) { _vertical = v; }
    MovementType GetMovementType() const { return _movementType; }
    void SetMovementType(MovementType t) { _movementType = t; }
    float Elasticity() const { return _elasticity; }
    // Smoothing time of the spring back to the edge; a smaller value returns faster.
    void SetElasticity(float e) { _elasticity = e; }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool v) { _inertia = v; }
    // Velocity kept after one second.
    float DecelerationRate() const { return _decelerationRate; }
    // Not range-checked: 1 never slows down, 0 stops the glide in the next update, and anything
    // above 1 speeds it up.
    void SetDecelerationRate(float r) { _decelerationRate = r; }
    float ScrollSensitivity() const { return _scrollSensitivity; }
    void SetScrollSensitivity(float s) { _scrollSensitivity = s; }
    Scrollbar* HorizontalScrollbar() const;
    void SetHorizontalScrollbar(Scrollbar* bar);
    Scrollbar* VerticalScrollbar() const;
    void SetVerticalScrollbar(Scrollbar* bar);

    const glm::vec2& Velocity() const { return _velocity; }
    void SetVelocity(const glm::vec2& v) { _velocity = v; }
    // Ends inertia but not a drag in progress, which goes on setting the position and measuring a
    // new velocity.
    void StopMovement() { _velocity = glm::vec2(0.f); }
    bool IsDragging() const { return _dragging; }

    // Not const, because reading the position refreshes the stored bounds first.
    glm::vec2 NormalizedPosition();
    void SetNormalizedPosition(const glm::vec2& p);
    float HorizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
    float VerticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }
    ScrollRectEvent& OnValueChanged() { return _onValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

private:
    // Axis-aligned box stored as centre and size: centre 50 with size 100 runs from 0 to 100.
    struct Bounds2 {
        glm::vec2 center{0.f};
        glm::vec2 size{0.f};
        glm::vec2 Min() const { return center - size * 0.5f; }
        glm::vec2 Max() const { return center + size * 0.5f; }
        // Exact comparison, so even a tiny change of either box makes LateUpdate report.
        bool operator==(const Bounds2&) const = default;
    };

    void UpdateBounds();
    Bounds2 ContentBounds() const;
    glm::vec2 CalculateOffset(const glm::vec2& delta) const;
    void SetContentAnchoredPosition(glm::vec2 position);
    void SetNormalizedPositionAxis(float value, int axis);
    void UpdateScrollbars(const glm::vec2& offset);
    void UpdatePrevData();
    void EnsureLayoutHasRebuilt();
    static void AdjustBounds(const Bounds2& view, const glm::vec2& pivot, glm::vec2& size, glm::vec2& pos);
    static float RubberDelta(float overStretching, float viewSize);

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    MovementType _movementType = MovementType::Elastic;
    // Seconds, since it is used together with the frame's time step.
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    // Content units moved for each unit of wheel delta.
    float _scrollSensitivity = 1.f;
    Ref<Scrollbar> _horizontalScrollbar;
    Ref<Scrollbar> _verticalScrollbar;
    ScrollRectEvent _onValueChanged;

    // Units per second, kept per axis. Drags measure it, inertia and the spring use it up, and a
    // jump to a normalised position clears the axis concerned.
    Fresh<glm::vec2> _velocity;
    Fresh<bool> _dragging;
    // Set by wheel input and cleared at the end of LateUpdate.
    Fresh<bool> _scrolling;
    // In the viewport's local space, as is the cursor that OnDrag compares with it.
    Fresh<glm::vec2> _pointerStartLocalCursor;
    Fresh<glm::vec2> _contentStartPosition;
    // The first pair is recomputed by UpdateBounds, often several times a frame; the second holds
    // what was last reported.
    Fresh<Bounds2> _viewBounds, _contentBounds, _prevViewBounds, _prevContentBounds;
    Fresh<glm::vec2> _prevPosition;
    // False until a first report has been made since enabling, when the previous values mean
    // nothing yet.
    Fresh<bool> _hasPrev;
    Fresh<UIEvent<float>::Id> _hBarListener, _vBarListener;
};

} // namespace engine
