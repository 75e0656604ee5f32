#pragma once
// Hands the engine's primary pointer (the mouse, or the first finger acting as it), the frame's
// typed text and its editing keys to the current event system each frame, so that buttons take
// real and scripted presses and a focused input field takes real and scripted typing, not only
// the test driver's; and it tells the input layer whether typed text is wanted (a focused field),
// which the window back end follows with the platform's text input. Idle frames (no button held,
// the pointer where it was, nothing selected) cost a few comparisons.

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

namespace MinigameCommons {

class PointerInputModule : public engine::Component {
public:
    // Apart from the test driver's pointer 0.
    static constexpr int PointerId = -1;

protected:
    void Update() override;
    void OnDisable() override;

private:
    bool _wasPressed = false;
    glm::vec2 _lastPosition{0.f};
};

} // namespace MinigameCommons
