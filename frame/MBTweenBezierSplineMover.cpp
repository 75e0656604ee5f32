/*
 * Moves a target along a spline of joined cubic Bezier curves and can turn it to follow the path.
 * The spline part computes points, directions and lengths for one curve at a time. The mover uses
 * the base tween's factor as the position on the current curve. A move across several curves is a
 * chain of runs, in which the completion callback of each run starts the next.
 */
#include "frame/MBTweenBezierSplineMover.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <utility>

namespace {

// Turns `t` so that its axis `axis` (world) points along `wanted`.
void TurnAxis(engine::Transform* t, const glm::vec3& axis, const glm::vec3& wanted)
{
    const float la = glm::length(axis), lw = glm::length(wanted);
    // A vector close to zero has no direction and would be divided by almost nothing, so the
    // rotation is left as it is.
    if (la < 1e-6f || lw < 1e-6f) return;
    t->SetRotation(glm::normalize(glm::quat(axis / la, wanted / lw) * t->Rotation()));
}

} // namespace

std::array<glm::vec3, 4> BezierSpline::GetControlPoints(int curveIndex) const
{
    const int count = CurveCount();
    if (count == 0) return {glm::vec3(0.f), glm::vec3(0.f), glm::vec3(0.f), glm::vec3(0.f)};
    // Neighbouring curves share a point: curve 0 uses points 0 to 3 and curve 1 points 3 to 6. An
    // index out of range takes the nearest curve, so with two curves 5 becomes 1.
    const auto i = static_cast<std::size_t>(std::clamp(curveIndex, 0, count - 1) * 3);
    return {points[i], points[i + 1], points[i + 2], points[i + 3]};
}

glm::vec3 BezierSpline::GetPoint(int curveIndex, float t) const
{
    const auto p = GetControlPoints(curveIndex);
    // An easing that overshoots is held at the ends of the curve.
    t = std::clamp(t, 0.f, 1.f);
    const float u = 1.f - t;
    return u * u * u * p[0] + 3.f * u * u * t * p[1] + 3.f * u * t * t * p[2] + t * t * t * p[3];
}

glm::vec3 BezierSpline::GetDirection(int curveIndex, float t) const
{
    const auto p = GetControlPoints(curveIndex);
    t = std::clamp(t, 0.f, 1.f);
    const float u = 1.f - t;
    const glm::vec3 d = 3.f * u * u * (p[1] - p[0]) + 6.f * u * t * (p[2] - p[1]) + 3.f * t * t * (p[3] - p[2]);
    const float length = glm::length(d);
    // The derivative vanishes where control points coincide, such as the first two at t = 0; the
    // zero vector then means no direction.
    return length > 1e-6f ? d / length : glm::vec3(0.f);
}

float BezierSpline::GetLength(int curveIndex) const
{
    float length = 0.f;
    glm::vec3 previous = GetPoint(curveIndex, 0.f);
    for (int step = 1; step <= 10; ++step) {
        // Sums ten straight chords, so the result is never longer than the real curve and falls
        // shorter the more it bends.
        const glm::vec3 point = GetPoint(curveIndex, static_cast<float>(step) * 0.1f);
        length += glm::length(point - previous);
        previous = point;
    }
    return length;
}

void MBTweenBezierSplineMover::OnCreated()
{
    // Comes before the base call, which may already place the target.
    if (!target) target = GetTransform();
    MBTweenBase::OnCreated();
}

void MBTweenBezierSplineMover::MoveBetweenSplines(int firstIndex, int secondIndex, float speed,
                                                  std::function<void()> onFinished)
{
    // Without easing the target does not slow down at every joint. The method is saved only while
    // it is not None, so the later steps of the chain do not overwrite it.
    if (easingMethod != EasingMethod::None) {
        initialEasingMethod = easingMethod;
        easingMethod = EasingMethod::None;
    }
    if (firstIndex == secondIndex) {
        OnCompleteAction = nullptr;
        easingMethod = initialEasingMethod;
        if (onFinished) onFinished();
        Stop();
        return;
    }
    // The indices name the joints between curves. Going from 0 to 2 runs curves 0 and 1 forward;
    // going from 2 to 0 runs curve 1 and then curve 0 backward, hence the index less one below.
    const int step = firstIndex < secondIndex ? 1 : -1;
    OnCompleteAction = [this, next = firstIndex + step, secondIndex, speed, onFinished] {
        MoveBetweenSplines(next, secondIndex, speed, onFinished);
    };
    auto* path = spline.Get();
    // A speed of zero would never arrive: such a run takes no time.
    auto runLength = [&](int index) { return (path && speed > 0.f) ? path->GetLength(index) / speed : 0.f; };
    if (step > 0) {
        curveIndex = firstIndex;
        SetEndState(0.f, runLength(firstIndex));
    } else {
        curveIndex = firstIndex - 1;
        SetBeginState(0.f, runLength(firstIndex - 1));
    }
}

void MBTweenBezierSplineMover::UpdateTweenWithFactor(float factor)
{
    auto* path = spline.Get();
    if (!path) {
        SetEnabled(false);
        return;
    }
    auto* t = target.Get();
    if (!t) return;
    t->SetPosition(path->GetPoint(curveIndex, factor));
    if (!applyDirection) return;
    // From factor 0.95 on the damping is 1, which lines the axis up fully with the path near the
    // end of the curve.
    const float damping = std::clamp(factor < 0.95f ? followDamping : 1.f, 0.f, 1.f);
    // Points towards a growing factor, on backward runs too.
    const glm::vec3 d = path->GetDirection(curveIndex, factor);
    const glm::vec3 forward = t->Forward(), right = t->Right(), up = t->Up();
    // Left and down turn the right and up axes against the path. A damping of 0.25 mixes a forward
    // of (0, 0, 1) and a direction of (1, 0, 0) into (0.25, 0, 0.75), a turn of about 18 degrees
    // in this call.
    switch (followVector) {
    case FollowVector::FollowBackward: TurnAxis(t, forward, glm::mix(forward, -d, damping)); break;
    case FollowVector::FollowLeft: TurnAxis(t, right, glm::mix(right, -d, damping)); break;
    case FollowVector::FollowRight: TurnAxis(t, right, glm::mix(right, d, damping)); break;
    case FollowVector::FollowUp: TurnAxis(t, up, glm::mix(up, d, damping)); break;
    case FollowVector::FollowDown: TurnAxis(t, up, glm::mix(up, -d, damping)); break;
    default: TurnAxis(t, forward, glm::mix(forward, d, damping)); break;
    }
}
