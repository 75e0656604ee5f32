#pragma once
// An on-screen joystick model: one finger drags away from an origin, and the offset within a
// radius gives a direction and a magnitude (0 .. 1). The origin is either fixed or placed where
// the finger lands (floating), and may trail the finger when it goes beyond the radius. No
// drawing; views read Origin() and Value().

#include "engine/input/Touch.h"

#include <glm/glm.hpp>

#include <span>

namespace engine {

struct JoystickSettings {
    // Screen pixels; a radius of 0 gives magnitude 0 whatever the drag.
    float radius = 100.f;
    // Magnitudes below this fraction of the radius read as 0.
    float deadZone = 0.f;
    // The origin is where the finger goes down; otherwise the fixed origin, and only touches
    // within the radius of it take the stick.
    bool floating = true;
    // Beyond the radius the origin is pulled along so the finger stays on the rim.
    bool followFinger = false;
    // Only the x axis counts (a horizontal slider).
    bool horizontalOnly = false;
};

class Joystick {
public:
    explicit Joystick(JoystickSettings settings = {}, glm::vec2 fixedOrigin = {0.f, 0.f});

    const JoystickSettings& Settings() const { return _settings; }
    void SetSettings(const JoystickSettings& settings) { _settings = settings; }
    void SetFixedOrigin(glm::vec2 origin) { _fixedOrigin = origin; }

    // A finger goes down; refused when another finger holds the stick or (fixed) out of reach.
    bool Begin(int finger, glm::vec2 position);
    // Moves of other fingers are ignored.
    void Move(int finger, glm::vec2 position);
    void End(int finger);
    // Lets go at once, whichever finger holds it.
    void Release();

    // Follows a frame's touches (Input::Touches): the first finger that goes down takes the
    // stick, its moves drive it, its lift or cancel releases it.
    void Update(std::span<const Touch> touches);

    bool IsActive() const { return _finger >= 0; }
    // -1 when idle.
    int Finger() const { return _finger; }
    glm::vec2 Origin() const { return _origin; }
    glm::vec2 FingerPosition() const { return _position; }
    // Unit direction from the origin to the finger; zero when idle or at the origin.
    glm::vec2 Direction() const;
    // Distance over the radius, clamped to 1, with the dead zone applied.
    float Magnitude() const;
    // Direction() * Magnitude().
    glm::vec2 Value() const { return Direction() * Magnitude(); }

private:
    glm::vec2 Offset() const;

    JoystickSettings _settings;
    glm::vec2 _fixedOrigin{0.f};
    glm::vec2 _origin{0.f};
    glm::vec2 _position{0.f};
    int _finger = -1;
};

} // namespace engine
