#pragma once
// A cubic Bezier curve in the plane: what flying rewards and score items follow.

#include <glm/glm.hpp>

class BezierLine2D {
public:
    BezierLine2D() = default;
    BezierLine2D(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d)
        : p0(a), p1(b), p2(c), p3(d)
    {
    }

    glm::vec2 Value(float t) const
    {
        const float u = 1.f - t;
        return u * u * u * p0 + 3.f * u * u * t * p1 + 3.f * u * t * t * p2 + t * t * t * p3;
    }
    // The derivative (the name is the one screens call).
    glm::vec2 Tanget(float t) const
    {
        const float u = 1.f - t;
        return 3.f * u * u * (p1 - p0) + 6.f * u * t * (p2 - p1) + 3.f * t * t * (p3 - p2);
    }

    glm::vec2 p0{0.f}, p1{0.f}, p2{0.f}, p3{0.f};
};
