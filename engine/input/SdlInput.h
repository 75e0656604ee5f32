#pragma once
// SDL2 events into input events. Translate is a pure function (no SDL call, no display), so
// tests build SDL_Event values by hand. The window back end polls SDL and hands each event to
// Feed (which injects into Input) and to whatever else wants it (the developer GUI).

#include "engine/input/InputEvent.h"

#include <glm/glm.hpp>

#include <array>
#include <optional>

union SDL_Event;

namespace engine {

struct SdlViewport {
    // The window in SDL's window coordinates (mouse events) ...
    glm::vec2 windowSize{1080.f, 1920.f};
    // ... and the drawable in pixels (the screen size the game sees). They differ on high-DPI
    // displays.
    glm::vec2 pixelSize{1080.f, 1920.f};
};

struct SdlTranslation {
    std::array<InputEvent, 2> events{};
    int count = 0;
};

class SdlInput {
public:
    // Mouse events that SDL makes up from touches (and touches it makes up from the mouse) are
    // dropped: Input does its own mapping. Key repeats are dropped. Positions come out in pixels
    // from the bottom-left corner; accelerometer readings in m/s² come out in units of g.
    static SdlTranslation Translate(const SDL_Event& event, const SdlViewport& viewport);
    // The engine key of an SDL key code (SDL_Keycode); none for keys the engine does not know.
    static std::optional<KeyCode> KeyFromSdl(int sdlKeycode);
    // Translates and injects into Input for the next frame.
    static void Feed(const SDL_Event& event, const SdlViewport& viewport);
};

} // namespace engine
