// The window back end's side of input: SDL's queue pumped into the next frame's input, and the
// platform's text input on only while typed text is wanted. Only SDL's event queue is started
// (no display); the text input switch is a recorder in place of SDL's.

#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

const SdlViewport kViewport{{540.f, 960.f}, {540.f, 960.f}};

class SdlPumpTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        SdlInput::SetTextEntrySwitch({[this] { return on; },
                                      [this] {
                                          on = true;
                                          ++starts;
                                      },
                                      [this] {
                                          on = false;
                                          ++stops;
                                      }});
    }
    void TearDown() override
    {
        SdlInput::SetTextEntrySwitch({});
        EngineTest::TearDown();
    }

    bool on = false;
    int starts = 0;
    int stops = 0;
};

TEST_F(SdlPumpTest, TextInputIsOnWhileTypedTextIsWantedAndOffOtherwise)
{
    EXPECT_FALSE(SdlInput::SyncTextEntry()) << "off and not wanted: nothing to do";
    Input::SetTextEntryWanted(true);
    EXPECT_TRUE(SdlInput::SyncTextEntry());
    EXPECT_FALSE(SdlInput::SyncTextEntry()) << "once, not every frame";
    EXPECT_TRUE(on);
    EXPECT_EQ(starts, 1);

    Input::SetTextEntryWanted(false);
    EXPECT_TRUE(SdlInput::SyncTextEntry());
    EXPECT_FALSE(on);
    EXPECT_EQ(stops, 1);

    // On when nothing wants it (SDL turns it on with its video by default): turned off.
    on = true;
    EXPECT_TRUE(SdlInput::SyncTextEntry());
    EXPECT_FALSE(on);

    Input::SetTextEntryWanted(true);
    Engine::Reset();
    EXPECT_FALSE(Input::TextEntryWanted()) << "the engine's reset forgets the focus of the scenes it ended";
}

TEST_F(SdlPumpTest, PumpedEventsReachTheNextFrameAndAWindowCloseAsksToQuit)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    SDL_Event text = wnx::test::SdlTextEvent("h\xc3\xa9");
    SDL_Event backspace = wnx::test::SdlKeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE);
    SDL_Event click;
    SDL_zero(click);
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 10;
    click.button.y = 10;
    for (SDL_Event* e : {&text, &backspace, &click}) ASSERT_EQ(SDL_PushEvent(e), 1) << SDL_GetError();

    // The observer (the developer GUI) sees every event and keeps the click for itself.
    std::vector<Uint32> seen;
    const bool quit = SdlInput::Pump(kViewport, [&seen](const SDL_Event& e) {
        seen.push_back(e.type);
        return e.type == SDL_MOUSEBUTTONDOWN;
    });
    EXPECT_FALSE(quit);
    EXPECT_EQ(seen, (std::vector<Uint32>{SDL_TEXTINPUT, SDL_KEYDOWN, SDL_MOUSEBUTTONDOWN}));

    Frames(1);
    EXPECT_EQ(Input::InputString(), "h\xc3\xa9");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "taken by the observer";

    SDL_Event close;
    SDL_zero(close);
    close.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    EXPECT_TRUE(SdlInput::Pump(kViewport));
    EXPECT_FALSE(SdlInput::Pump(kViewport)) << "the queue is empty";
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
} // namespace engine
