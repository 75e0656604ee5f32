#pragma once
// The small motion helpers of RollJump's objects: critically damped smoothing, and punches and
// shakes advanced by their owner's frame, so a running one costs no allocation.

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "frame/Punch.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

namespace RollJumpGame {

using engine::SmoothDamp;

inline glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                            float dt)
{
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

// A random shake that fades out: a new direction `vibrato` times a second, drawn from the
// engine's seeded stream so replays shake the same way.
struct Shake {
    glm::vec3 strength{0.f};
    float duration = 0.f;
    float delay = 0.f;
    int vibrato = 10;
    float elapsed = 0.f;
    float nextTurn = 0.f;
    glm::vec3 direction{0.f};
    bool running = false;

    void Start(const glm::vec3& s, float d, float startDelay = 0.f, int v = 10)
    {
        strength = s;
        duration = d;
        delay = startDelay;
        vibrato = v;
        elapsed = 0.f;
        nextTurn = 0.f;
        running = d > 0.f;
    }
    glm::vec3 Advance(float dt)
    {
        if (!running) return glm::vec3(0.f);
        elapsed += dt;
        const float t = elapsed - delay;
        if (t < 0.f) return glm::vec3(0.f);
        if (t >= duration) {
            running = false;
            return glm::vec3(0.f);
        }
        if (t >= nextTurn) {
            direction = {engine::Random::Range(-1.f, 1.f), engine::Random::Range(-1.f, 1.f),
                         engine::Random::Range(-1.f, 1.f)};
            nextTurn += 1.f / float(std::max(1, vibrato));
        }
        return direction * strength * (1.f - t / duration);
    }
};

} // namespace RollJumpGame
