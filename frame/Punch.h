#pragma once
// A punch: an oscillation around a rest value that dies out over its duration, `vibrato` swings
// with the last one back at rest. Advanced by its owner's frame, so a running one costs no
// allocation.

#include <glm/glm.hpp>

#include <cmath>

struct Punch {
    glm::vec3 strength{0.f};
    float duration = 0.f;
    int vibrato = 10;
    float elapsed = 0.f;
    bool running = false;

    void Start(const glm::vec3& s, float d, int v)
    {
        strength = s;
        duration = d;
        vibrato = v;
        elapsed = 0.f;
        running = d > 0.f;
    }
    // The offset from rest after `dt` more seconds; zero once done.
    glm::vec3 Advance(float dt)
    {
        if (!running) return glm::vec3(0.f);
        elapsed += dt;
        if (elapsed >= duration) {
            running = false;
            return glm::vec3(0.f);
        }
        const float t = elapsed / duration;
        return strength * (1.f - t) * std::sin(t * float(vibrato) * 3.14159265f);
    }
};
