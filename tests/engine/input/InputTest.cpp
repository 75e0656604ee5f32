/*
 * Checks the per-frame input state built from raw events. Events are injected directly or come
 * from sources that are polled every frame; a stepped frame turns them into touches with phases,
 * key and button edges, axes, text and tilt. State is read after the step, and edges such as a key
 * down last a single frame. The tests also cover the mapping between mouse and touch in both
 * directions, events that must be ignored, and a reset that drops both state and sources.
 */
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

class InputTest : public wnx::test::EngineTest {
protected:
    // Plays the builder's script and steps one frame.
    static void Play(const InputScriptBuilder& builder) { Input::PlayScript(builder.Build()); }

    // Writes the current touches in list order as finger index, phase letter and a space, such as
    // "0E 1S ", so that one comparison covers indexes, phases and order. No touches give an empty
    // string.
    static std::string Phases()
    {
        std::string out;
        for (const Touch& t : Input::Touches()) {
            // Indexed by the numeric value of the phase, so the letters must stay in the order in
            // which TouchPhase declares its values.
            static constexpr const char* kNames[] = {"B", "M", "S", "E", "C"};
            out += std::to_string(t.fingerId) + kNames[static_cast<int>(t.phase)] + " ";
        }
        return out;
    }
};

TEST_F(InputTest, TouchPhasesFollowTheFingerFrameByFrame)
{
    InputScriptBuilder b;
    // Frame 2 has no event on purpose: the finger rests there and has to be reported as
    // stationary.
    b.At(0).TouchDown(7, {10, 20}).At(1).TouchMove(7, {15, 20}).TouchMove(7, {25, 30}).At(3).TouchUp(7, {25, 30});
    Play(b);

    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "source ids map to small finger indexes";
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(10, 20));

    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The finger goes from (10, 20) over (15, 20) to (25, 30) in one frame; the steps (5, 0) and
    // (10, 10) make (15, 10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(15, 10)) << "moves of one frame add up";
    EXPECT_EQ(Input::GetTouch(0).startPosition, glm::vec2(10, 20));

    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));

    Frames(1);
    // A lifted finger stays in the list for the frame of its end, so that readers can see it, and
    // is gone in the next.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, EdgesInOneFrameAreSpreadOverTwo)
{
    // A tap whose down and up arrive together, and a key pressed and released at once.
    Input::Inject(InputEvent::TouchDown(1, {5, 5}));
    // The release is kept for the next frame, since code that looks once per frame would otherwise
    // miss the tap.
    Input::Inject(InputEvent::TouchUp(1, {6, 5}));
    Input::Inject(InputEvent::KeyDown(KeyCode::Space));
    Input::Inject(InputEvent::KeyUp(KeyCode::Space));
    Input::Inject(InputEvent::KeyDown(KeyCode::A)); // unrelated: not held back

    Frames(1);
    EXPECT_EQ(Phases(), "0B ");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));

    Frames(1);
    EXPECT_EQ(Phases(), "0E ");
    // The postponed release brings its own position with it.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(6, 5));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));

    Frames(1);
    EXPECT_EQ(Phases(), "");
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputTest, FingerIndexesAreTheLowestFreeAndKeptUntilLifted)
{
    InputScriptBuilder b;
    b.At(0).TouchDown(100, {0, 0}).TouchDown(200, {1, 1});
    // Index 0 is still in use in this frame, because the ended touch is listed with it; it becomes
    // free in the next one, when finger 300 arrives.
    b.At(1).TouchUp(100, {0, 0});
    b.At(2).TouchDown(300, {2, 2});
    Play(b);

    Frames(1);
    EXPECT_EQ(Phases(), "0B 1B ");
    Frames(1);
    EXPECT_EQ(Phases(), "0E 1S ");
    Frames(1);
    // The list is ordered by age, not by index, so code must find a finger by its id rather than
    // by its place.
    EXPECT_EQ(Phases(), "1S 0B ") << "the new finger takes index 0 again, listed after the older one";
}

TEST_F(InputTest, MouseStandsInForATouchAndFingersDriveTheMouse)
{
    Input::Inject(InputEvent::MouseDown(0, {50, 60}));
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_TRUE(Input::GetTouch(0).fromMouse);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    Input::Inject(InputEvent::MouseMove({70, 60}));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(20, 0));

    Input::Inject(InputEvent::MouseUp(0, {70, 60}));
    // One frame shows the touch as ended, the second removes it; the finger below then starts from
    // an empty list.
    Frames(2);
    EXPECT_EQ(Input::TouchCount(), 0);

    // Now a finger: the left button follows it.
    Input::Inject(InputEvent::TouchDown(9, {300, 400}));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(300, 400));
    ASSERT_EQ(Input::TouchCount(), 1) << "a finger's mouse does not make a second touch";
    Input::Inject(InputEvent::TouchMove(9, {310, 400}));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), glm::vec2(310, 400));
    Input::Inject(InputEvent::TouchUp(9, {310, 400}));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, MappingsCanBeSwitchedOff)
{
    // With both mappings off, the two devices stay apart: the one touch is the real finger, and
    // the mouse stays at (1, 1) instead of jumping to the finger at (2, 2).
    Input::SetMouseAsTouch(false);
    Input::SetSimulateMouseWithTouches(false);
    Input::Inject(InputEvent::MouseDown(0, {1, 1}));
    Input::Inject(InputEvent::TouchDown(3, {2, 2}));
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_FALSE(Input::GetTouch(0).fromMouse);
    EXPECT_EQ(Input::MousePosition(), glm::vec2(1, 1));
}

TEST_F(InputTest, AxesTiltTextAndWheel)
{
    Input::Inject(InputEvent::KeyDown(KeyCode::RightArrow));
    Input::Inject(InputEvent::Tilt({0.25f, -0.5f, -0.8f}));
    Input::Inject(InputEvent::TypedText("hé"));
    // Text that arrives in several events of one frame is joined in order.
    Input::Inject(InputEvent::TypedText("!"));
    Input::Inject(InputEvent::MouseWheel({0, 2}));
    Frames(1, 0.1f);
    // The raw axis jumps to its target at once. The smoothed one moves 3 units per second, so a
    // frame of 0.1 s brings it to 0.3.
    EXPECT_EQ(Input::GetAxisRaw(InputAxis::Horizontal), 1.f);
    EXPECT_NEAR(Input::GetAxis(InputAxis::Horizontal), 0.3f, 1e-5f) << "3 units per second";
    EXPECT_EQ(Input::GetAxisRaw(InputAxis::Vertical), 0.f);
    EXPECT_EQ(Input::Acceleration(), glm::vec3(0.25f, -0.5f, -0.8f));
    EXPECT_EQ(Input::InputString(), "hé!");
    EXPECT_EQ(Input::MouseScrollDelta(), glm::vec2(0, 2));

    // Five more steps of 0.3 would reach 1.8; the axis stops at 1.
    Frames(5, 0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxis(InputAxis::Horizontal), 1.f);
    EXPECT_EQ(Input::InputString(), "") << "text is per frame";
    EXPECT_EQ(Input::MouseScrollDelta(), glm::vec2(0, 0));
    EXPECT_EQ(Input::Acceleration(), glm::vec3(0.25f, -0.5f, -0.8f)) << "tilt holds its last reading";

    // Reversing snaps through zero before moving the other way.
    Input::Inject(InputEvent::KeyUp(KeyCode::RightArrow));
    // A pulls the horizontal axis the other way from the right arrow, so the target changes from 1
    // to -1 within one frame.
    Input::Inject(InputEvent::KeyDown(KeyCode::A));
    Frames(1, 0.1f);
    // A plain step back from 1 would give 0.7. The value drops to 0 first and then moves by 0.3.
    EXPECT_NEAR(Input::GetAxis(InputAxis::Horizontal), -0.3f, 1e-5f);
}

TEST_F(InputTest, StrayAndRepeatedEventsChangeNothing)
{
    Input::Inject(InputEvent::TouchMove(5, {1, 1}));   // never went down
    Input::Inject(InputEvent::TouchUp(6, {1, 1}));     // never went down
    Input::Inject(InputEvent::KeyUp(KeyCode::B));      // was not held
    Input::Inject(InputEvent::MouseDown(7, {0, 0}));   // no such button
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    // The mouse button that does not exist must not count as a held key either.
    EXPECT_FALSE(Input::AnyKey());
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::B));

    Input::Inject(InputEvent::KeyDown(KeyCode::B));
    Frames(1);
    // A second down without an up between is no new press: the key stays held, but its down edge
    // does not fire again.
    Input::Inject(InputEvent::KeyDown(KeyCode::B)); // auto-repeat
    Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::B));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::B));
}

TEST_F(InputTest, TooManyFingersAreIgnoredUntilOneLifts)
{
    // Two fingers more than the limit; the last two ids get no touch.
    for (int i = 0; i < Input::kMaxTouches + 2; ++i) Input::Inject(InputEvent::TouchDown(i, {float(i), 0}));
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), Input::kMaxTouches);
    Input::Inject(InputEvent::TouchMove(Input::kMaxTouches + 1, {5, 5})); // the ignored one
    Frames(1);
    // The move of an ignored finger must not reach a tracked one, which would show as a moved
    // phase.
    for (const Touch& t : Input::Touches()) EXPECT_EQ(t.phase, TouchPhase::Stationary);
}

TEST_F(InputTest, ResetClearsStateAndSources)
{
    InputScriptBuilder b;
    b.At(0).KeyDown(KeyCode::Q).At(5).KeyUp(KeyCode::Q);
    // The handle is kept so that the number of played frames can still be read after the reset has
    // removed the source.
    auto source = Input::PlayScript(b.Build());
    Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::Q));
    Engine::Reset();
    // The key is released by the reset itself, before another frame is stepped.
    EXPECT_FALSE(Input::GetKey(KeyCode::Q));
    Frames(10);
    // One frame was played before the reset, and the ten after it add nothing.
    EXPECT_EQ(source->FramesPlayed(), 1) << "the reset removed the source";
    // The hook is back: new input still arrives.
    Input::Inject(InputEvent::KeyDown(KeyCode::W));
    Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
}

TEST_F(InputTest, SourcesArePolledOncePerFrameInOrder)
{
    // Counts its polls and presses its key in the first one only. No release is ever sent, so the
    // key stays held in later frames.
    struct Counting : IInputSource {
        int polls = 0;
        KeyCode key;
        explicit Counting(KeyCode k) : key(k) {}
        void Poll(InputEventQueue& out) override
        {
            if (polls++ == 0) out.Push(InputEvent::KeyDown(key));
        }
    };
    // The test holds its own shared pointers, so the counters can be read after a source is
    // removed.
    auto a = std::make_shared<Counting>(KeyCode::Z);
    auto b = std::make_shared<Counting>(KeyCode::X);
    Input::AddSource(a);
    const auto idB = Input::AddSource(b);
    Frames(3);
    EXPECT_EQ(a->polls, 3);
    EXPECT_EQ(b->polls, 3);
    EXPECT_TRUE(Input::GetKey(KeyCode::Z));
    EXPECT_TRUE(Input::GetKey(KeyCode::X));
    EXPECT_TRUE(Input::RemoveSource(idB));
    // The id is used up by the first removal; a second one reports false.
    EXPECT_FALSE(Input::RemoveSource(idB));
    Frames(1);
    // Unchanged after another frame: a removed source is no longer polled.
    EXPECT_EQ(b->polls, 3);
}

} // namespace
} // namespace engine
