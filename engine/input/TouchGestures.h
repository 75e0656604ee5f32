#pragma once
// Touch gestures on top of Input: a touch starts, is held (every frame while down), ends, and a
// quick straight drag is a swipe with one of eight directions. Each is a stream game code
// subscribes to; all of a frame's gestures are raised in FramePhase::PreUpdate (before the
// Update pass, after new components have started), per touch in the order of Input::Touches.

#include "engine/input/Touch.h"
#include "engine/rx/Observable.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

enum class SwipeDirection : std::uint8_t { None, Left, Right, Up, Down, UpLeft, UpRight, DownLeft, DownRight };

struct GestureTouch {
    int fingerIndex = 0;
    // Screen pixels from the bottom-left corner.
    glm::vec2 position{0.f};
    glm::vec2 startPosition{0.f};
    // Movement since the previous frame.
    glm::vec2 deltaPosition{0.f};
    // Unscaled seconds since the finger went down.
    float duration = 0.f;
    // The touch ended because the system took it away.
    bool canceled = false;
};

struct SwipeGesture {
    int fingerIndex = 0;
    SwipeDirection direction = SwipeDirection::None;
    glm::vec2 startPosition{0.f};
    glm::vec2 endPosition{0.f};
    // endPosition - startPosition.
    glm::vec2 delta{0.f};
    float duration = 0.f;
};

struct GestureSettings {
    // A swipe travels at least this far (screen pixels) ...
    float swipeMinDistance = 60.f;
    // ... within this many unscaled seconds from down to up.
    float swipeMaxDuration = 0.6f;
    // Eight directions (45° sectors around each axis and diagonal); otherwise four, by the
    // larger axis.
    bool eightDirections = true;
};

class TouchGestures {
public:
    static rx::Observable<GestureTouch> OnTouchStart();
    // Every frame while the finger is down, the frame it went down included.
    static rx::Observable<GestureTouch> OnTouchDown();
    // When it is lifted or canceled.
    static rx::Observable<GestureTouch> OnTouchUp();
    // At the lift of a touch that qualifies; after that touch's OnTouchUp.
    static rx::Observable<SwipeGesture> OnSwipe();

    static const GestureSettings& Settings();
    static void SetSettings(const GestureSettings& settings);

    // No gestures are raised while disabled (the touches still are tracked by Input).
    static bool Enabled();
    static void SetEnabled(bool enabled);

    // The direction of a movement under the given settings; None below the minimum distance.
    static SwipeDirection Classify(glm::vec2 delta, const GestureSettings& settings);

    static void Install();
};

} // namespace engine
