#pragma once
// Lines and trails that a back end draws as camera-facing strips: a LineRenderer joins the points
// it is given; a TrailRenderer leaves a strip behind its moving object, each point fading out
// `time` seconds after it was laid (in scaled time, advanced with the particle systems). Both only
// describe what is drawn: nothing here moves or changes the scene.

#include "engine/anim/AnimRuntime.h"
#include "engine/anim/Gradient.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <span>
#include <vector>

namespace engine {

class LineRenderer : public Component {
public:
    // World points, or points in the object's space when `useWorldSpace` is off.
    bool useWorldSpace = true;
    // The last point joins the first.
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    // Colour along the line, 0 at the first point and 1 at the last.
    Gradient colorGradient;

    void SetPositions(std::span<const glm::vec3> points) { _points.assign(points.begin(), points.end()); }
    void SetPosition(int index, const glm::vec3& point);
    int PositionCount() const { return static_cast<int>(_points.size()); }
    // Grows with copies of the last point, or cuts the line.
    void SetPositionCount(int count);
    const std::vector<glm::vec3>& Positions() const { return _points; }
    void SetColors(const glm::vec4& start, const glm::vec4& end);

    void OnEnable() override;
    void OnDisable() override;
    // Enabled lines on active objects, in the order they were enabled.
    static const std::vector<LineRenderer*>& AllLines();

private:
    std::vector<glm::vec3> _points;
};

class TrailRenderer : public Component, private detail::AnimTickable {
public:
    struct Point {
        glm::vec3 position{0.f};
        float age = 0.f;
    };

    // Seconds a point lives.
    float time = 1.f;
    // A new point is laid once the object is this far from the last one.
    float minVertexDistance = 0.1f;
    bool emitting = true;
    float startWidth = 0.1f;
    float endWidth = 0.f;
    // Colour along the trail, 0 at the object and 1 at the oldest point.
    Gradient colorGradient;

    TrailRenderer() = default;
    // A copy starts without points (a trail belongs to where its own object went).
    TrailRenderer(const TrailRenderer& other);

    // Newest first; the object's current place is drawn before them.
    std::span<const Point> Points() const { return _points; }
    void Clear() { _points.clear(); }

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<TrailRenderer*>& AllTrails();

private:
    void AnimTick(float scaledDelta, float unscaledDelta) override;

    // Oldest last; capacity kept, so a steady trail allocates nothing.
    std::vector<Point> _points;
};

} // namespace engine
