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

void MainUIViewPartsSwitcher::ComputePoints()
{
    engine::RectTransform* canvas = data.canvasTransform.Get();
    if (!canvas) canvas = RectTransform();
    if (!canvas) return;
    const glm::vec2 centre = canvas->AnchoredPosition();
    const float width = canvas->GetRect().width;
    run_.centerPoint = {centre.x, centre.y, 0.f};
    run_.leftPoint = run_.centerPoint - glm::vec3(width * data.indent, 0.f, 0.f);
    run_.rightPoint = run_.centerPoint + glm::vec3(width * data.indent, 0.f, 0.f);
    run_.pointsComputed = true;
}

glm::vec3 MainUIViewPartsSwitcher::PointOf(SwipeType type, bool from) const
{
    switch (type) {
    case SwipeType::LeftToCenter:
        return from ? run_.leftPoint : run_.centerPoint;
    case SwipeType::RightToCenter:
        return from ? run_.rightPoint : run_.centerPoint;
    case SwipeType::CenterToLeft:
        return from ? run_.centerPoint : run_.leftPoint;
    case SwipeType::CenterToRight:
        return from ? run_.centerPoint : run_.rightPoint;
    }
    return glm::vec3(0.f);
}

void MainUIViewPartsSwitcher::SetActivePart(PartTypes partType, std::string_view openType)
{
    if (run_.swipesCount > 0 || run_.disabled.Value() || !run_.mainUiView) return;
    MainUIViewPart* active = run_.mainUiView->GetActivePart();
    MainUIViewPart* target = run_.mainUiView->GetUIPart(partType);
    if (!target || !active || target->PartType() == active->PartType()) return;
    const PartTypes from = active->PartType();
    if (target->PartType() < from) {
        Swipe(active, from, partType, SwipeType::CenterToRight, 0.f, {from, false}, true, false);
        Swipe(target, from, partType, SwipeType::LeftToCenter, 0.f, {}, true, false);
    } else {
        Swipe(active, from, partType, SwipeType::CenterToLeft, 0.f, {from, false}, true, false);
        Swipe(target, from, partType, SwipeType::RightToCenter, 0.f, {}, true, false);
    }
    run_.mainUiView->SetActivePart(partType, openType);
}

void MainUIViewPartsSwitcher::Swipe(MainUIViewPart* part, PartTypes fromPart, PartTypes toPart, SwipeType swipeType,
                                    float startSpeed, Completion onComplete, bool placeAtStart, bool evenIfDisabled)
{
    if ((run_.disabled.Value() && !evenIfDisabled) || !part) return;
    if (!run_.pointsComputed) ComputePoints();
    if (placeAtStart) Place(part, PointOf(swipeType, true));
    MoveData record = part->PartType() == fromPart ? run_.currentPartMoveData : run_.nextPartMoveData;
    record.State = MoveState::Begin;
    record.Direction = swipeType;
    record.Part = part->PartType();
    StartCoroutine(MoveTo(record, fromPart, toPart, startSpeed, onComplete));
}

engine::Routine MainUIViewPartsSwitcher::MoveTo(MoveData record, PartTypes fromPart, PartTypes toPart, float startSpeed,
                                                Completion onComplete)
{
    ++run_.swipesCount;
    engine::Ref<MainUIViewPart> target(run_.mainUiView ? run_.mainUiView->GetUIPart(record.Part) : nullptr);
    const glm::vec3 from = PointOf(record.Direction, true);
    const glm::vec3 to = PointOf(record.Direction, false);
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
        const float x = PositionOf(part).x;
        // A canvas without width has nowhere to travel: the slide is over at once.
        const float progress = distance > 0.f ? std::abs(x - from.x) / distance : 1.f;
        if (!part || progress >= 1.f) {
            Place(part, to);
            record.State = MoveState::Complete;
            record.PosPercent = 1.f;
            Publish(record);
            if (run_.mainUiView) {
                if (onComplete.parkNext && run_.nextPartMoveData.Part != PartTypes::Count)
                    run_.mainUiView->SetDisabledPart(run_.nextPartMoveData.Part);
                else if (onComplete.park != PartTypes::Count)
                    run_.mainUiView->SetDisabledPart(onComplete.park);
            }
            --run_.swipesCount;
            co_return;
        }
        const float wanted = data.speedByDistance.Evaluate(progress) * data.maxSpeed;
        // Unscaled: a time scale left at 0 must not freeze the lobby's navigation.
        speed = engine::SmoothDamp(speed, wanted, velocity, data.smoothTime, engine::Time::UnscaledDeltaTime());
        const float newX = x + speed * distance * sign;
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
    if (run_.swipesCount > 0 || run_.disabled.Value() || !run_.mainUiView) return;
    MainUIViewPart* active = run_.mainUiView->GetActivePart();
    if (!active) return;
    if (!run_.pointsComputed) ComputePoints();
    run_.swipeInProgress = true;
    ++run_.swipesCount;
    run_.nextPartMoveData.Part = PartTypes::Count;
    run_.lastStartDragTime = engine::Time::UnscaledTime();
    run_.currentPartMoveData.Part = active->PartType();
}

void MainUIViewPartsSwitcher::OnDrag(float delta)
{
    if (!run_.swipeInProgress || run_.disabled.Value() || !run_.mainUiView) return;
    const int current = static_cast<int>(run_.currentPartMoveData.Part);
    const int neighbour = delta > 0.f ? current - 1 : current + 1;
    if (neighbour < 0 || neighbour >= static_cast<int>(PartTypes::Count)) return;
    const auto next = static_cast<PartTypes>(neighbour);
    if (run_.nextPartMoveData.Part != next) {
        if (run_.nextPartMoveData.Part != PartTypes::Count)
            run_.mainUiView->SetDisabledPart(run_.nextPartMoveData.Part);
        run_.nextPartMoveData.Part = next;
    }
    run_.currentPartMoveData.Direction = delta > 0.f ? SwipeType::CenterToRight : SwipeType::CenterToLeft;
    run_.nextPartMoveData.Direction = delta > 0.f ? SwipeType::LeftToCenter : SwipeType::RightToCenter;
    DragPart(run_.currentPartMoveData, run_.currentPartMoveData.Part, next, delta);
    DragPart(run_.nextPartMoveData, run_.currentPartMoveData.Part, next, delta);
}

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
    MainUIViewPart* part = run_.mainUiView->GetUIPart(record.Part);
    if (!part) return;
    part->OnAppeared();
    const float span = to.x - from.x;
    const float t = span != 0.f ? delta / span : 0.f;
    Place(part, glm::mix(from, to, std::clamp(t, 0.f, 1.f)));
    record.PosPercent = t;
    record.State = MoveState::Move;
    Publish(record);
}

void MainUIViewPartsSwitcher::OnEndDrag(float lastDelta, float)
{
    if (!run_.swipeInProgress || run_.disabled.Value()) return;
    EndDrag(lastDelta, false);
}

void MainUIViewPartsSwitcher::CancelDrag()
{
    if (run_.swipeInProgress) EndDrag(0.f, true);
}

void MainUIViewPartsSwitcher::EndDrag(float lastDelta, bool forceBack)
{
    run_.swipeInProgress = false;
    --run_.swipesCount;
    MainUIViewPart* active = run_.mainUiView ? run_.mainUiView->GetActivePart() : nullptr;
    if (!active) return;
    const float x = PositionOf(active).x;
    const glm::vec3 side = x > run_.centerPoint.x ? run_.rightPoint : run_.leftPoint;
    const float span = side.x - run_.centerPoint.x;
    // From the centre point: a lobby canvas whose centre is not at x = 0 is measured right.
    const float fraction = span != 0.f ? (x - run_.centerPoint.x) / span : 0.f;
    const bool fast = engine::Time::UnscaledTime() - run_.lastStartDragTime <= data.deltaTimeToFastSwipe &&
                      fraction > data.deltaDistanceToFastSwipe;
    const PartTypes current = run_.currentPartMoveData.Part;
    const PartTypes next = run_.nextPartMoveData.Part;
    const bool complete = !forceBack && next != PartTypes::Count && (fraction > 0.5f || fast);

    if (complete) {
        const float speed = span != 0.f ? std::abs(lastDelta / span) : 0.f;
        Swipe(active, current, next, run_.currentPartMoveData.Direction, speed, {current, false}, false, false);
        Swipe(run_.mainUiView->GetUIPart(next), current, next, run_.nextPartMoveData.Direction, speed, {}, false,
              false);
        run_.mainUiView->SetActivePart(next, "swipe");
        return;
    }
    run_.currentPartMoveData.Direction = run_.currentPartMoveData.Direction == SwipeType::CenterToLeft
                                             ? SwipeType::LeftToCenter
                                             : SwipeType::RightToCenter;
    Swipe(active, next, current, run_.currentPartMoveData.Direction, 0.f, {}, false, forceBack);
    if (next == PartTypes::Count) return;
    run_.nextPartMoveData.Direction = run_.currentPartMoveData.Direction == SwipeType::LeftToCenter
                                          ? SwipeType::CenterToRight
                                          : SwipeType::CenterToLeft;
    Swipe(run_.mainUiView->GetUIPart(next), next, current, run_.nextPartMoveData.Direction, 0.f,
          {PartTypes::Count, true}, false, forceBack);
}

void MainUIViewPartsSwitcher::Publish(const MoveData& record)
{
    run_.onPartMovement.OnNext(record);
}

void MainUIViewPartsSwitcher::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                   rx::CompositeDisposable*)
{
    if (container) run_.mainUiView = container->GetService<MainUIView>();
    run_.disabled.SetValue(false);
}

void MainUIViewPartsSwitcher::Dispose()
{
    run_.onPartMovement.Dispose();
}

} // namespace Lobby::Shell
