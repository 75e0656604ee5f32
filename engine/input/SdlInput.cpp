#include "engine/input/SdlInput.h"

#include "engine/input/Input.h"

#include <SDL.h>

#include <cstring>

namespace engine {

namespace {

constexpr float kStandardGravity = 9.80665f;

// Pixels per window unit on each axis; the two differ on high-density displays. A window of
// 800x600 with 1600x1200 pixels gives (2, 2). An axis with no window size falls back to 1 instead
// of dividing by zero.
glm::vec2 Scale(const SdlViewport& v)
{
    const float sx = v.windowSize.x > 0.f ? v.pixelSize.x / v.windowSize.x : 1.f;
    const float sy = v.windowSize.y > 0.f ? v.pixelSize.y / v.windowSize.y : 1.f;
    return {sx, sy};
}

// SDL: window coordinates from the top-left corner, y down. Ours: pixels from the bottom-left.
glm::vec2 FromWindow(const SdlViewport& v, float x, float y)
{
    // Scaling comes before the flip, because the height subtracted from is in pixels. At scale 2
    // and a height of 1200 pixels, a window y of 100 becomes 1200 - 200 = 1000.
    const glm::vec2 s = Scale(v);
    return {x * s.x, v.pixelSize.y - y * s.y};
}

// Finger positions are normalised 0..1 over the window.
glm::vec2 FromNormalised(const SdlViewport& v, float x, float y)
{
    // The flip is done while y is still 0..1, so a finger at the top edge (y = 0) lands at the
    // full pixel height. No window scale is needed.
    return {x * v.pixelSize.x, (1.f - y) * v.pixelSize.y};
}

// SDL numbers the middle button before the right one, while the engine has right as 1 and middle
// as 2, so subtracting one would swap them. Extra buttons give -1, which Translate drops.
int ButtonIndex(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// Finger ids are unique per device; fold the device in so two devices never share an id.
std::int64_t FingerSource(SDL_TouchID device, SDL_FingerID finger)
{
    // The same device and finger give the same id on each event, which ties a finger's moves and
    // lift to its press. The arithmetic is unsigned so that overflow wraps instead of being
    // undefined.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(finger) * 1000003ull ^ static_cast<std::uint64_t>(device));
}

SdlInput::TextEntrySwitch SdlTextEntry()
{
    return {[] { return SDL_IsTextInputActive() == SDL_TRUE; }, [] { SDL_StartTextInput(); },
            [] { SDL_StopTextInput(); }};
}

// Process-wide like SDL's own text input state.
SdlInput::TextEntrySwitch& Switch()
{
    static SdlInput::TextEntrySwitch current = SdlTextEntry();
    return current;
}

} // namespace

// Works on SDL key codes, which follow the keyboard layout, not on physical key positions. Keys
// the engine has no code for give nullopt.
std::optional<KeyCode> SdlInput::KeyFromSdl(int code)
{
    // Letters, digits and F1 to F12 are consecutive both in SDL and in KeyCode, so an offset maps
    // them: SDLK_c is 2 past SDLK_a and gives A + 2, which is C. Reordering those runs in the enum
    // would break this.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (code - SDLK_F1));
    switch (code) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    // The Android back button arrives as SDLK_AC_BACK and acts as Escape.
    case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    default: return std::nullopt;
    }
}

SdlTranslation SdlInput::Translate(const SDL_Event& e, const SdlViewport& v)
{
    SdlTranslation out;
    // Appends at count. Each case below adds at most one event, and ignored input leaves count at
    // 0.
    auto add = [&out](const InputEvent& event) { out.events[static_cast<std::size_t>(out.count++)] = event; };
    switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Skips touches that SDL makes up from the mouse; the mouse cases below skip the reverse.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        const std::int64_t id = FingerSource(e.tfinger.touchId, e.tfinger.fingerId);
        const glm::vec2 p = FromNormalised(v, e.tfinger.x, e.tfinger.y);
        if (e.type == SDL_FINGERDOWN)
            add(InputEvent::TouchDown(id, p));
        else if (e.type == SDL_FINGERMOTION)
            add(InputEvent::TouchMove(id, p));
        else
            add(InputEvent::TouchUp(id, p));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const int button = ButtonIndex(e.button.button);
        if (button < 0) break;
        const glm::vec2 p = FromWindow(v, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        add(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(button, p) : InputEvent::MouseUp(button, p));
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        add(InputEvent::MouseMove(FromWindow(v, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // The precise values keep the fractions of a step that smooth wheels and trackpads report.
        float x = e.wheel.preciseX, y = e.wheel.preciseY;
        // With flipped (natural) scrolling SDL reports opposite signs; negating them gives the
        // same meaning on each setup.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            x = -x;
            y = -y;
        }
        add(InputEvent::MouseWheel({x, y}));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat is dropped, so a held key gives one KeyDown until it is released. Repeated
        // characters still arrive through SDL_TEXTINPUT.
        if (e.key.repeat) break;
        auto key = KeyFromSdl(e.key.keysym.sym);
        if (!key) break;
        add(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(*key) : InputEvent::KeyUp(*key));
        break;
    }
    case SDL_TEXTINPUT: {
        // The length is bounded by the buffer, so the scan stops there even without a terminator.
        const std::size_t length = ::strnlen(e.text.text, sizeof(e.text.text));
        add(InputEvent::TypedText(std::string_view(e.text.text, length)));
        break;
    }
    case SDL_SENSORUPDATE:
        // Only accelerometers report here (the window back end opens no other sensor);
        // SDL gives m/s², the game expects g.
        add(InputEvent::Tilt({e.sensor.data[0] / kStandardGravity, e.sensor.data[1] / kStandardGravity,
                              e.sensor.data[2] / kStandardGravity}));
        break;
    default:
        break;
    }
    return out;
}

// Hands the events over in the order Translate stored them; an ignored SDL event injects nothing.
void SdlInput::Feed(const SDL_Event& event, const SdlViewport& viewport)
{
    const SdlTranslation t = Translate(event, viewport);
    for (int i = 0; i < t.count; ++i) Input::Inject(t.events[static_cast<std::size_t>(i)]);
}

bool SdlInput::Pump(const SdlViewport& viewport, const std::function<bool(const SDL_Event&)>& observer)
{
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        if (event.type == SDL_QUIT) {
            quit = true;
            continue;
        }
        if (observer && observer(event)) continue;
        Feed(event, viewport);
    }
    return quit;
}

void SdlInput::SetTextEntrySwitch(TextEntrySwitch textEntrySwitch)
{
    if (!textEntrySwitch.active || !textEntrySwitch.start || !textEntrySwitch.stop) textEntrySwitch = SdlTextEntry();
    Switch() = std::move(textEntrySwitch);
}

bool SdlInput::SyncTextEntry()
{
    const TextEntrySwitch& s = Switch();
    const bool wanted = Input::TextEntryWanted();
    if (s.active() == wanted) return false;
    if (wanted)
        s.start();
    else
        s.stop();
    return true;
}

} // namespace engine
