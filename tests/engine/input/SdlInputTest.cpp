/*
 * Builds raw SDL events by hand and checks what SdlInput::Translate makes of them. The result
 * carries a count and that many engine events; a count of 0 means the event is dropped. Mouse
 * points and finger fractions both end up in pixels counted from the bottom left, so the
 * viewport's sizes decide the results.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// A 540 x 960 window drawn at 1080 x 1920 pixels (a 2x high-DPI display).
const SdlViewport kViewport{{540.f, 960.f}, {1080.f, 1920.f}};

SDL_Event Make(Uint32 type)
{
    SDL_Event e;
    // Fields a test leaves unset, such as the mouse id or the repeat flag, read as 0.
    SDL_zero(e);
    e.type = type;
    return e;
}

TEST(SdlInput, PointerPositionsBecomePixelsFromTheBottomLeft)
{
    SDL_Event down = Make(SDL_MOUSEBUTTONDOWN);
    down.button.button = SDL_BUTTON_RIGHT;
    down.button.x = 100;
    down.button.y = 160;
    SdlTranslation t = SdlInput::Translate(down, kViewport);
    ASSERT_EQ(t.count, 1);
    EXPECT_EQ(t.events[0].type, InputEventType::MouseDown);
    EXPECT_EQ(t.events[0].id, 1);
    // Window units double to pixels, 100 to 200 and 160 to 320, and y is then flipped against the
    // height: 1920 - 320 = 1600.
    EXPECT_EQ(t.events[0].position, glm::vec2(200, 1920 - 320));

    SDL_Event finger = Make(SDL_FINGERMOTION);
    finger.tfinger.touchId = 1;
    finger.tfinger.fingerId = 42;
    // Finger coordinates are fractions of the window with y downwards: 0.25 * 1080 = 270 and (1 -
    // 0.75) * 1920 = 480.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    t = SdlInput::Translate(finger, kViewport);
    ASSERT_EQ(t.count, 1);
    EXPECT_EQ(t.events[0].type, InputEventType::TouchMove);
    EXPECT_EQ(t.events[0].position, glm::vec2(270, 480));
}

TEST(SdlInput, MadeUpDuplicatesAndRepeatsAreDropped)
{
    SDL_Event fromTouch = Make(SDL_MOUSEBUTTONDOWN);
    // SDL marks mouse events it makes from a touch with this id; passing them on would report one
    // press twice.
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    fromTouch.button.button = SDL_BUTTON_LEFT;
    EXPECT_EQ(SdlInput::Translate(fromTouch, kViewport).count, 0);

    SDL_Event fromMouse = Make(SDL_FINGERDOWN);
    fromMouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
    EXPECT_EQ(SdlInput::Translate(fromMouse, kViewport).count, 0);

    SDL_Event repeat = Make(SDL_KEYDOWN);
    repeat.key.repeat = 1;
    repeat.key.keysym.sym = SDLK_a;
    EXPECT_EQ(SdlInput::Translate(repeat, kViewport).count, 0);

    EXPECT_EQ(SdlInput::Translate(Make(SDL_WINDOWEVENT), kViewport).count, 0);
}

TEST(SdlInput, KeysTextWheelAndAccelerometer)
{
    // Two SDL keys may share one engine key: the back button also gives Escape.
    const struct {
        SDL_Keycode sdl;
        KeyCode key;
    } keys[] = {{SDLK_a, KeyCode::A},        {SDLK_z, KeyCode::Z},          {SDLK_0, KeyCode::Alpha0},
                {SDLK_9, KeyCode::Alpha9},   {SDLK_F12, KeyCode::F12},      {SDLK_SPACE, KeyCode::Space},
                {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_LEFT, KeyCode::LeftArrow},
                {SDLK_RSHIFT, KeyCode::RightShift}};
    for (const auto& k : keys) {
        SDL_Event up = Make(SDL_KEYUP);
        up.key.keysym.sym = k.sdl;
        SdlTranslation t = SdlInput::Translate(up, kViewport);
        ASSERT_EQ(t.count, 1) << k.sdl;
        EXPECT_EQ(t.events[0].type, InputEventType::KeyUp);
        EXPECT_EQ(t.events[0].key, k.key) << k.sdl;
    }
    EXPECT_FALSE(SdlInput::KeyFromSdl(SDLK_CAPSLOCK).has_value());

    SDL_Event text = Make(SDL_TEXTINPUT);
    SDL_strlcpy(text.text.text, "ü!", sizeof(text.text.text));
    SdlTranslation t = SdlInput::Translate(text, kViewport);
    ASSERT_EQ(t.count, 1);
    EXPECT_EQ(t.events[0].Text(), "ü!");

    SDL_Event wheel = Make(SDL_MOUSEWHEEL);
    wheel.wheel.preciseY = 1.5f;
    // A flipped wheel reports its amounts with the opposite sign, so 1.5 has to come out as -1.5.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    t = SdlInput::Translate(wheel, kViewport);
    ASSERT_EQ(t.count, 1);
    EXPECT_EQ(t.events[0].vector, glm::vec3(0, -1.5f, 0));

    SDL_Event sensor = Make(SDL_SENSORUPDATE);
    sensor.sensor.data[0] = 0.f;
    sensor.sensor.data[1] = 0.f;
    // SDL gives acceleration in metres per second squared; dividing by 9.80665 makes this -1 g.
    sensor.sensor.data[2] = -9.80665f;
    t = SdlInput::Translate(sensor, kViewport);
    ASSERT_EQ(t.count, 1);
    EXPECT_NEAR(t.events[0].vector.z, -1.f, 1e-6f);
}

} // namespace
} // namespace engine
