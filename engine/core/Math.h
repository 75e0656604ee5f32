#pragma once
// Math shared by transforms and game code: Euler angles in degrees, applied about Z, then X,
// then Y (so a yaw about Y is outermost), angle normalisation, and smoothing toward a target.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// Rotation from Euler angles in degrees (x pitch, y yaw, z roll).
inline glm::quat QuatFromEuler(const glm::vec3& degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Angle in [0, 360).
inline float WrapDegrees(float degrees)
{
    float a = std::fmod(degrees, 360.f);
    if (a < 0.f) a += 360.f;
    if (a >= 360.f) a -= 360.f;
    return a;
}

// Euler angles in degrees, each in [0, 360), of a rotation; the inverse of QuatFromEuler.
inline glm::vec3 EulerFromQuat(const glm::quat& q)
{
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[column][row].
    const float m02 = m[2][0], m12 = m[2][1], m22 = m[2][2];
    const float m10 = m[0][1], m11 = m[1][1];
    const float m00 = m[0][0], m20 = m[0][2];
    float x, y, z;
    const float sx = -glm::clamp(m12, -1.f, 1.f);
    x = std::asin(sx);
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Gimbal lock: roll folds into yaw.
        y = std::atan2(-m20, m00);
        z = 0.f;
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

// A critically damped spring from `current` toward `target` (the usual game smoothing) that
// never overshoots; `velocity` carries over between frames. A frame without time moves nothing.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    if (deltaTime <= 0.f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    if ((target - current > 0.f) == (result > target)) {
        result = target;
        velocity = 0.f;
    }
    return result;
}

} // namespace engine
