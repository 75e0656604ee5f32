#pragma once
// SDL2 events into input events. Translate is a pure function (no SDL call, no display), so
// tests build SDL_Event values by hand. The window back end pumps SDL once a frame (Pump): each
// event goes to whatever else wants it first (the developer GUI), then to Feed (which injects
// into Input); and it keeps SDL's text input on only while Input::TextEntryWanted()
// (SyncTextEntry), so an input method or on-screen keyboard shows only while a field has focus.

#include "engine/input/InputEvent.h"

#include <glm/glm.hpp>

#include <array>
#include <functional>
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

    // Takes every pending SDL event. Each goes to `observer` first (true: it was taken there, as
    // the developer GUI takes a click on its own window), then to Feed. True when the window was
    // asked to close; the caller quits.
    static bool Pump(const SdlViewport& viewport, const std::function<bool(const SDL_Event&)>& observer = {});

    // What turns the platform's text input on and off; SDL's own (SDL_StartTextInput,
    // SDL_StopTextInput, SDL_IsTextInputActive) unless a test puts its own in. A switch with an
    // empty member puts SDL's back.
    struct TextEntrySwitch {
        std::function<bool()> active;
        std::function<void()> start;
        std::function<void()> stop;
    };
    static void SetTextEntrySwitch(TextEntrySwitch textEntrySwitch);
    // Starts or stops the text input to match Input::TextEntryWanted(); true when it changed it.
    static bool SyncTextEntry();
};

} // namespace engine
