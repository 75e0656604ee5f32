#pragma once
// One raw input happening as a source reports it (a finger going down, a key coming up, a new
// tilt reading). Sources produce these; Input turns them into the per-frame state. Positions are
// screen pixels from the bottom-left corner, y up.

#include "engine/input/KeyCode.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class InputEventType : std::uint8_t {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    MouseDown,
    MouseUp,
    MouseMove,
    MouseWheel,
    KeyDown,
    KeyUp,
    Tilt,
    Text,
};

struct InputEvent {
    // Longest typed text one event carries (UTF-8 bytes, without the terminating zero).
    static constexpr std::size_t kMaxText = 31;

    InputEventType type = InputEventType::MouseMove;
    // Touches: the source's id of the finger (any value, stable while the finger is down).
    // Mouse buttons: 0 left, 1 right, 2 middle.
    std::int64_t id = 0;
    KeyCode key = KeyCode::None;
    glm::vec2 position{0.f};
    // Tilt: the acceleration in units of g. Wheel: the scroll amount in x and y.
    glm::vec3 vector{0.f};
    std::array<char, kMaxText + 1> text{};

    std::string_view Text() const { return {text.data()}; }

    static InputEvent TouchDown(std::int64_t id, glm::vec2 position) { return Positioned(InputEventType::TouchDown, id, position); }
    static InputEvent TouchMove(std::int64_t id, glm::vec2 position) { return Positioned(InputEventType::TouchMove, id, position); }
    static InputEvent TouchUp(std::int64_t id, glm::vec2 position) { return Positioned(InputEventType::TouchUp, id, position); }
    static InputEvent TouchCancel(std::int64_t id, glm::vec2 position) { return Positioned(InputEventType::TouchCancel, id, position); }
    static InputEvent MouseDown(int button, glm::vec2 position) { return Positioned(InputEventType::MouseDown, button, position); }
    static InputEvent MouseUp(int button, glm::vec2 position) { return Positioned(InputEventType::MouseUp, button, position); }
    static InputEvent MouseMove(glm::vec2 position) { return Positioned(InputEventType::MouseMove, 0, position); }
    static InputEvent MouseWheel(glm::vec2 delta)
    {
        InputEvent e;
        e.type = InputEventType::MouseWheel;
        e.vector = {delta, 0.f};
        return e;
    }
    static InputEvent KeyDown(KeyCode key) { return Key(InputEventType::KeyDown, key); }
    static InputEvent KeyUp(KeyCode key) { return Key(InputEventType::KeyUp, key); }
    static InputEvent Tilt(glm::vec3 acceleration)
    {
        InputEvent e;
        e.type = InputEventType::Tilt;
        e.vector = acceleration;
        return e;
    }
    // Text longer than kMaxText is cut at the last whole UTF-8 character that fits.
    static InputEvent TypedText(std::string_view typed)
    {
        InputEvent e;
        e.type = InputEventType::Text;
        std::size_t n = std::min(typed.size(), kMaxText);
        if (n < typed.size())
            while (n > 0 && (static_cast<unsigned char>(typed[n]) & 0xC0) == 0x80) --n;
        std::copy_n(typed.data(), n, e.text.data());
        return e;
    }

private:
    static InputEvent Positioned(InputEventType type, std::int64_t id, glm::vec2 position)
    {
        InputEvent e;
        e.type = type;
        e.id = id;
        e.position = position;
        return e;
    }
    static InputEvent Key(InputEventType type, KeyCode key)
    {
        InputEvent e;
        e.type = type;
        e.key = key;
        return e;
    }
};

// Where a source drops its events for the frame. Reserved once, so steady frames do not allocate.
class InputEventQueue {
public:
    void Push(const InputEvent& e) { _events.push_back(e); }
    std::size_t Size() const { return _events.size(); }
    const InputEvent& operator[](std::size_t i) const { return _events[i]; }
    void Clear() { _events.clear(); }
    void Reserve(std::size_t n) { _events.reserve(n); }
    auto begin() const { return _events.begin(); }
    auto end() const { return _events.end(); }

private:
    std::vector<InputEvent> _events;
};

// Something that reports input once per frame: SDL, a script, a test.
class IInputSource {
public:
    virtual ~IInputSource() = default;
    // Called once per frame at frame start; appends what happened since the last call.
    virtual void Poll(InputEventQueue& out) = 0;
};

} // namespace engine
