/*
 * Slides the lobby's parts sideways, either on request through SetActivePart or by following a
 * finger through OnBeginDrag, OnDrag and OnEndDrag. Both ways end in Swipe, which starts one
 * MoveTo coroutine per moving part; each step is published as a move record for observers.
 * _swipesCount counts the running slides plus a drag in progress, and while it is above zero no
 * new switch or drag begins. The main view is told of the new current part as the slides are
 * started, while the part left behind is parked when its slide ends.
 */
#include "lobby/shell/MainUIViewPartsSwitcher.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Lobby::Shell {
namespace {

using SwipeType = MainUIViewPartsSwitcher::SwipeType;
using MoveState = MainUIViewPartsSwitcher::MoveState;

glm::vec3 PositionOf(const MainUIViewPart* part)
{
    const engine::RectTransform* rect = part ? ComponentExtensions::rectTransform(part) : nullptr;
    return rect ? rect->AnchoredPosition3D() : glm::vec3(0.f);
}

void Place(MainUIViewPart* part, const glm::vec3& position)
{
    if (engine::RectTransform* rect = part ? part->RectTransform() : nullptr) rect->SetAnchoredPosition3D(position);
}

} // namespace

// The side points lie width * _indent from the centre: centre 0, width 1000 and _indent 1.2 give
// -1200 and 1200. With neither a canvas nor an own rect, _pointsComputed stays false and the next
// swipe or drag tries again.
void MainUIViewPartsSwitcher::ComputePoints()
{
    engine::RectTransform* canvas = _canvasTransform.Get();
    if (!canvas) canvas = RectTransform();
    if (!canvas) return;
    const glm::vec2 centre = canvas->AnchoredPosition();
    const float width = canvas->GetRect().width;
    _centerPoint = {centre.x, centre.y, 0.f};
    _leftPoint = _centerPoint - glm::vec3(width * _indent, 0.f, 0.f);
    _rightPoint = _centerPoint + glm::vec3(width * _indent, 0.f, 0.f);
    _pointsComputed = true;
}

glm::vec3 MainUIViewPartsSwitcher::PointOf(SwipeType type, bool from) const
{
    switch (type) {
    case SwipeType::LeftToCenter: return from ? _leftPoint : _centerPoint;
    case SwipeType::RightToCenter: return from ? _rightPoint : _centerPoint;
    case SwipeType::CenterToLeft: return from ? _centerPoint : _leftPoint;
    case SwipeType::CenterToRight: return from ? _centerPoint : _rightPoint;
    }
    return glm::vec3(0.f);
}

void MainUIViewPartsSwitcher::SetActivePart(PartTypes partType, std::string_view openType)
{
    // A request made during a slide or drag is dropped, not queued.
    if (_swipesCount > 0 || Disabled.Value() || !_mainUiView) return;
    MainUIViewPart* active = _mainUiView->GetActivePart();
    MainUIViewPart* target = _mainUiView->GetUIPart(partType);
    if (!target || !active || target->PartType() == active->PartType()) return;
    const PartTypes from = active->PartType();
    // Parts are ordered left to right by type, so a lower target enters from the left and pushes
    // the active part right. From Game (2) to Shop (0) both slide one step and Spin is never
    // shown. The completion on the active part's slide parks it once it is out of view.
    if (target->PartType() < from) {
        Swipe(active, from, partType, SwipeType::CenterToRight, 0.f, {from, false}, true, false);
        Swipe(target, from, partType, SwipeType::LeftToCenter, 0.f, {}, true, false);
    } else {
        Swipe(active, from, partType, SwipeType::CenterToLeft, 0.f, {from, false}, true, false);
        Swipe(target, from, partType, SwipeType::RightToCenter, 0.f, {}, true, false);
    }
    _mainUiView->SetActivePart(partType, openType);
}

void MainUIViewPartsSwitcher::Swipe(MainUIViewPart* part, PartTypes fromPart, PartTypes toPart, SwipeType swipeType,
                                    float startSpeed, Completion onComplete, bool placeAtStart, bool evenIfDisabled)
{
    // Disabled stops new slides, except for the way back of a cancelled drag, which passes
    // evenIfDisabled.
    if ((Disabled.Value() && !evenIfDisabled) || !part) return;
    if (!_pointsComputed) ComputePoints();
    // A requested switch starts from the end point; after a drag the part has to go on from where
    // the finger left it.
    if (placeAtStart) Place(part, PointOf(swipeType, true));
    // The record is a copy. State, direction and part are overwritten here, and the points and the
    // two part types in MoveTo, so the stored drag records are not changed by a slide.
    MoveData record = part->PartType() == fromPart ? _currentPartMoveData : _nextPartMoveData;
    record.State = MoveState::Begin;
    record.Direction = swipeType;
    record.Part = part->PartType();
    StartCoroutine(MoveTo(record, fromPart, toPart, startSpeed, onComplete));
}

// Record and completion are taken by value because the coroutine outlives the Swipe call that
// started it.
engine::Routine MainUIViewPartsSwitcher::MoveTo(MoveData record, PartTypes fromPart, PartTypes toPart, float startSpeed,
                                                Completion onComplete)
{
    ++_swipesCount;
    engine::Ref<MainUIViewPart> target(_mainUiView ? _mainUiView->GetUIPart(record.Part) : nullptr);
    const glm::vec3 from = PointOf(record.Direction, true);
    const glm::vec3 to = PointOf(record.Direction, false);
    // The sign comes from where the part stands now, not from the start point, so a slide that
    // begins halfway still heads for its target.
    const float sign = PositionOf(target.Get()).x > to.x ? -1.f : 1.f;
    const float distance = std::abs(from.x - to.x);
    record.FromPos = from;
    record.ToPos = to;
    record.FromPart = fromPart;
    record.ToPart = toPart;
    float speed = startSpeed;
    float velocity = 0.f;
    if (record.State == MoveState::Begin) Publish(record);

    for (;;) {
        MainUIViewPart* part = target.Get();
        // Progress is read back from the part's position on each frame. A part released at 700 on
        // its way from 0 to 1000 therefore starts at 0.7, with no separate state to keep in step.
        const float x = PositionOf(part).x;
        // A canvas without width has nowhere to travel: the slide is over at once.
        const float progress = distance > 0.f ? std::abs(x - from.x) / distance : 1.f;
        // A part that is gone also ends the slide, so Complete is still published and the count
        // below is released.
        if (!part || progress >= 1.f) {
            Place(part, to);
            record.State = MoveState::Complete;
            record.PosPercent = 1.f;
            Publish(record);
            if (_mainUiView) {
                // _nextPartMoveData still names this slide's neighbour here, because the count is
                // lowered after parking and no new drag can begin before that.
                if (onComplete.parkNext && _nextPartMoveData.Part != PartTypes::Count)
                    _mainUiView->SetDisabledPart(_nextPartMoveData.Part);
                else if (onComplete.park != PartTypes::Count)
                    _mainUiView->SetDisabledPart(onComplete.park);
            }
            --_swipesCount;
            co_return;
        }
        const float wanted = _speedByDistance.Evaluate(progress) * _maxSpeed;
        // Unscaled: a time scale left at 0 must not freeze the lobby's navigation.
        speed = engine::SmoothDamp(speed, wanted, velocity, _smoothTime, engine::Time::UnscaledDeltaTime());
        // Speed is a share of the distance per frame: 0.05 over a distance of 1000 moves the part
        // by 50.
        const float newX = x + speed * distance * sign;
        // A step that would overshoot lands on the target; the next frame then reads progress 1
        // and completes the slide.
        if (std::abs(newX - from.x) >= distance)
            Place(part, to);
        else
            Place(part, {newX, PositionOf(part).y, PositionOf(part).z});
        record.PosPercent = progress;
        record.State = MoveState::Move;
        Publish(record);
        co_await engine::WaitForNextFrame{};
    }
}

void MainUIViewPartsSwitcher::OnBeginDrag()
{
    if (_swipesCount > 0 || Disabled.Value() || !_mainUiView) return;
    MainUIViewPart* active = _mainUiView->GetActivePart();
    if (!active) return;
    if (!_pointsComputed) ComputePoints();
    _swipeInProgress = true;
    // The drag holds one count of its own, which EndDrag gives back, so a tab request cannot start
    // a slide under the finger.
    ++_swipesCount;
    // Count means no neighbour has been pulled in yet; EndDrag then has nothing to switch to.
    _nextPartMoveData.Part = PartTypes::Count;
    _lastStartDragTime = engine::Time::UnscaledTime();
    _currentPartMoveData.Part = active->PartType();
}

void MainUIViewPartsSwitcher::OnDrag(float delta)
{
    if (!_swipeInProgress || Disabled.Value() || !_mainUiView) return;
    const int current = static_cast<int>(_currentPartMoveData.Part);
    // Dragging right uncovers the part on the left: on Game (2) a delta of 300 brings in Spin (1),
    // and -300 brings in Leaders (3). Before the first part and after the last there is no
    // neighbour, and nothing moves.
    const int neighbour = delta > 0.f ? current - 1 : current + 1;
    if (neighbour < 0 || neighbour >= static_cast<int>(PartTypes::Count)) return;
    const auto next = static_cast<PartTypes>(neighbour);
    if (_nextPartMoveData.Part != next) {
        // When the finger crosses back over its start, the neighbour from the other side is parked
        // before the new one takes its slot.
        if (_nextPartMoveData.Part != PartTypes::Count) _mainUiView->SetDisabledPart(_nextPartMoveData.Part);
        _nextPartMoveData.Part = next;
    }
    _currentPartMoveData.Direction = delta > 0.f ? SwipeType::CenterToRight : SwipeType::CenterToLeft;
    _nextPartMoveData.Direction = delta > 0.f ? SwipeType::LeftToCenter : SwipeType::RightToCenter;
    DragPart(_currentPartMoveData, _currentPartMoveData.Part, next, delta);
    DragPart(_nextPartMoveData, _currentPartMoveData.Part, next, delta);
}

// The position follows from delta alone, so delta has to be the whole offset since the drag began.
// With side points at -1000 and 1000, a delta of 300 puts the current part at 300 and the left
// neighbour at -700.
void MainUIViewPartsSwitcher::DragPart(const MoveData& source, PartTypes fromPart, PartTypes toPart, float delta)
{
    MoveData record = source;
    const glm::vec3 from = PointOf(record.Direction, true);
    const glm::vec3 to = PointOf(record.Direction, false);
    record.FromPos = from;
    record.ToPos = to;
    record.FromPart = fromPart;
    record.ToPart = toPart;
    if (record.State == MoveState::Complete) {
        record.State = MoveState::Begin;
        record.PosPercent = 0.f;
        Publish(record);
    }
    MainUIViewPart* part = _mainUiView->GetUIPart(record.Part);
    if (!part) return;
    // Wakes a parked neighbour before it is placed; OnAppeared runs on every drag step, for both
    // parts.
    part->OnAppeared();
    const float span = to.x - from.x;
    const float t = span != 0.f ? delta / span : 0.f;
    Place(part, glm::mix(from, to, std::clamp(t, 0.f, 1.f)));
    // The position is clamped but this value is not: a delta of 1200 over 1000 publishes 1.2.
    record.PosPercent = t;
    record.State = MoveState::Move;
    Publish(record);
}

void MainUIViewPartsSwitcher::OnEndDrag(float lastDelta, float)
{
    if (!_swipeInProgress || Disabled.Value()) return;
    EndDrag(lastDelta, false);
}

// Does not look at Disabled, so a drag can still be ended, and its count released, after input was
// switched off.
void MainUIViewPartsSwitcher::CancelDrag()
{
    if (_swipeInProgress) EndDrag(0.f, true);
}

void MainUIViewPartsSwitcher::EndDrag(float lastDelta, bool forceBack)
{
    _swipeInProgress = false;
    // Given back before the slides start, since each MoveTo takes a count of its own, and before
    // the early return, so a missing active part cannot keep the lobby locked.
    --_swipesCount;
    MainUIViewPart* active = _mainUiView ? _mainUiView->GetActivePart() : nullptr;
    if (!active) return;
    const float x = PositionOf(active).x;
    // Taking the side the part stands on keeps the fraction from going negative: centre 0, left
    // point -1000 and x = -300 give 0.3.
    const glm::vec3 side = x > _centerPoint.x ? _rightPoint : _leftPoint;
    const float span = side.x - _centerPoint.x;
    // From the centre point: a lobby canvas whose centre is not at x = 0 is measured right.
    const float fraction = span != 0.f ? (x - _centerPoint.x) / span : 0.f;
    const bool fast = engine::Time::UnscaledTime() - _lastStartDragTime <= _deltaTimeToFastSwipe &&
                      fraction > _deltaDistanceToFastSwipe;
    const PartTypes current = _currentPartMoveData.Part;
    const PartTypes next = _nextPartMoveData.Part;
    // At 0.3 the switch happens just for a fast swipe, one within the time limit and beyond the
    // distance threshold; at 0.6 it happens at any pace.
    const bool complete = !forceBack && next != PartTypes::Count && (fraction > 0.5f || fast);

    if (complete) {
        // Carries the finger's last movement into the slide, as a share of the distance like the
        // speed in MoveTo.
        const float speed = span != 0.f ? std::abs(lastDelta / span) : 0.f;
        Swipe(active, current, next, _currentPartMoveData.Direction, speed, {current, false}, false, false);
        Swipe(_mainUiView->GetUIPart(next), current, next, _nextPartMoveData.Direction, speed, {}, false, false);
        _mainUiView->SetActivePart(next, "swipe");
        return;
    }
    // The way back swaps the ends of the drag's direction: a part dragged from centre to left now
    // runs from left to centre, and the neighbour leaves on the opposite side.
    _currentPartMoveData.Direction =
        _currentPartMoveData.Direction == SwipeType::CenterToLeft ? SwipeType::LeftToCenter : SwipeType::RightToCenter;
    Swipe(active, next, current, _currentPartMoveData.Direction, 0.f, {}, false, forceBack);
    if (next == PartTypes::Count) return;
    _nextPartMoveData.Direction =
        _currentPartMoveData.Direction == SwipeType::LeftToCenter ? SwipeType::CenterToRight : SwipeType::CenterToLeft;
    // The neighbour never became current, so its own completion parks it through parkNext.
    Swipe(_mainUiView->GetUIPart(next), next, current, _nextPartMoveData.Direction, 0.f, {PartTypes::Count, true},
          false, forceBack);
}

void MainUIViewPartsSwitcher::Publish(const MoveData& record) { _onPartMovement.OnNext(record); }

void MainUIViewPartsSwitcher::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                   rx::CompositeDisposable*)
{
    if (container) _mainUiView = container->GetService<MainUIView>();
    // Each binding opens the switcher for input again, whatever Disabled was before.
    Disabled.SetValue(false);
}

void MainUIViewPartsSwitcher::Dispose() { _onPartMovement.Dispose(); }

} // namespace Lobby::Shell
