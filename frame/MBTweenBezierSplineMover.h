#pragma once
// A chain of cubic Bezier curves, and the tween that moves a target along it curve by curve.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "frame/MBTweenBase.h"

#include <glm/glm.hpp>

#include <array>
#include <functional>
#include <vector>

// Curve i uses the points 3i .. 3i + 3 (world space); neighbouring curves share an end point.
class BezierSpline : public engine::Component {
public:
    std::vector<glm::vec3> points;

    int CurveCount() const { return points.size() < 4 ? 0 : static_cast<int>((points.size() - 1) / 3); }
    // The four control points of curve i (clamped to the curves there are).
    std::array<glm::vec3, 4> GetControlPoints(int curveIndex) const;
    glm::vec3 GetPoint(int curveIndex, float t) const;
    // Unit tangent; zero on a degenerate curve.
    glm::vec3 GetDirection(int curveIndex, float t) const;
    // Polyline length sampled every 0.1 of t.
    float GetLength(int curveIndex) const;
};

enum class FollowVector : std::int32_t {
    FollowForward = 0, FollowBackward = 1, FollowLeft = 2, FollowRight = 3, FollowUp = 4, FollowDown = 5
};

class MBTweenBezierSplineMover : public MBTweenBase {
public:
    engine::Ref<BezierSpline> spline;
    engine::Ref<engine::Transform> target;
    int curveIndex = 0;
    bool applyDirection = false;
    FollowVector followVector = FollowVector::FollowForward;
    float followDamping = 0.3f;
    EasingMethod initialEasingMethod = EasingMethod::None;

    // Runs curve by curve from firstIndex towards secondIndex at `speed` units a second (constant
    // speed: easing is off for the chain and restored when it ends), then calls onFinished.
    void MoveBetweenSplines(int firstIndex, int secondIndex, float speed, std::function<void()> onFinished);

    void OnCreated() override;
    void UpdateTweenWithFactor(float factor) override;
};
