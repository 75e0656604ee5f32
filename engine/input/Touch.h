#pragma once
// One finger on the screen as game code sees it in a frame.

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

enum class TouchPhase : std::uint8_t {
    Began,      // went down this frame
    Moved,      // moved this frame
    Stationary, // held without moving this frame
    Ended,      // lifted this frame (listed once more, then gone)
    Canceled,   // taken away by the system this frame (listed once more, then gone)
};

struct Touch {
    // Small index, the lowest free one when the finger went down; kept until it is lifted.
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    // Screen pixels from the bottom-left corner, y up.
    glm::vec2 position{0.f};
    glm::vec2 startPosition{0.f};
    // Movement since the previous frame.
    glm::vec2 deltaPosition{0.f};
    // Unscaled seconds since the previous frame.
    float deltaTime = 0.f;
    // Unscaled time (Time::UnscaledTime) when the finger went down.
    double startTime = 0.0;
    // True for the touch that the mouse's left button stands in for.
    bool fromMouse = false;
};

} // namespace engine
