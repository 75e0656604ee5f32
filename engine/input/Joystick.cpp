/*
 * Keeps the state of a stick held by one finger, with _finger at -1 while idle. Update turns a
 * frame's touches into Begin, Move and End calls, which set the origin and the finger position.
 * Direction and Magnitude are worked out from Offset on each call, so changed settings apply at
 * once.
 */
#include "engine/input/Joystick.h"

#include <algorithm>

namespace engine {

Joystick::Joystick(JoystickSettings settings, glm::vec2 fixedOrigin)
    : _settings(settings), _fixedOrigin(fixedOrigin), _origin(fixedOrigin), _position(fixedOrigin)
{
}

bool Joystick::Begin(int finger, glm::vec2 position)
{
    // Negative ids are refused because a negative _finger means idle.
    if (_finger >= 0 || finger < 0) return false;
    if (!_settings.floating && glm::length(position - _fixedOrigin) > _settings.radius) return false;
    _finger = finger;
    _origin = _settings.floating ? position : _fixedOrigin;
    _position = position;
    return true;
}

void Joystick::Move(int finger, glm::vec2 position)
{
    if (finger != _finger || _finger < 0) return;
    _position = position;
    if (!_settings.followFinger) return;
    const glm::vec2 offset = Offset();
    const float distance = glm::length(offset);
    // With a radius of 100 and a drag of 150, a third of the offset (50) is added to the origin,
    // leaving 100.
    if (distance > _settings.radius && distance > 0.f) {
        // Pull the origin along the drag so the finger sits on the rim.
        const glm::vec2 pull = offset * ((distance - _settings.radius) / distance);
        _origin += pull;
    }
}

void Joystick::End(int finger)
{
    if (finger == _finger) Release();
}

void Joystick::Release()
{
    _finger = -1;
    _origin = _position = _fixedOrigin;
}

void Joystick::Update(std::span<const Touch> touches)
{
    for (const Touch& t : touches) {
        if (_finger < 0) {
            // Only a fresh press takes a free stick; a finger already down cannot slide onto it.
            if (t.phase == TouchPhase::Began) Begin(t.fingerId, t.position);
            continue;
        }
        if (t.fingerId != _finger) continue;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            End(t.fingerId);
        else
            Move(t.fingerId, t.position);
    }
    // The holding finger vanished without a lift (the list was cleared): let go.
    if (_finger >= 0) {
        const bool present = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == _finger; });
        if (!present) Release();
    }
}

glm::vec2 Joystick::Offset() const
{
    glm::vec2 offset = _position - _origin;
    // Dropped here, y affects neither the direction, the magnitude nor the pull on the origin.
    if (_settings.horizontalOnly) offset.y = 0.f;
    return offset;
}

glm::vec2 Joystick::Direction() const
{
    if (_finger < 0) return {0.f, 0.f};
    const glm::vec2 offset = Offset();
    const float distance = glm::length(offset);
    return distance > 0.f ? offset / distance : glm::vec2(0.f);
}

float Joystick::Magnitude() const
{
    if (_finger < 0 || _settings.radius <= 0.f) return 0.f;
    // With radius 100 and dead zone 0.2, a drag of 60 gives 0.6, rescaled to 0.4 / 0.8 = 0.5.
    const float m = std::min(glm::length(Offset()) / _settings.radius, 1.f);
    if (m < _settings.deadZone) return 0.f;
    // Rescale so the stick still reaches 0..1 outside the dead zone.
    return _settings.deadZone > 0.f && _settings.deadZone < 1.f ? (m - _settings.deadZone) / (1.f - _settings.deadZone) : m;
}

} // namespace engine
