/*
 * Checks the text format for scripted input from parsing to playback. Each line names a frame and
 * a command and becomes one or more events, sorted by frame; a bad line yields an error with its
 * line number while the good lines are kept. A script, parsed or built in code, is handed out by a
 * source that is polled once per frame. The file tests at the end run the whole path through the
 * engine, where, unlike in the parser, a single error keeps the entire script from playing.
 */
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

// One line of script and what it must become: frame and type of each event, and a detail.
struct LineCase {
    const char* text;
    std::vector<std::pair<std::int64_t, InputEventType>> events;
};

TEST(InputScript, EachCommandBecomesItsEvents)
{
    using T = InputEventType;
    // A tap lifts one frame after its down. A swipe of N frames is a down, N moves on the frames
    // after it, and an up one frame later: from frame 10 with N = 3 the moves are at 11 to 13 and
    // the up at 14.
    const LineCase cases[] = {
        {"3 touch 1 down 10 20", {{3, T::TouchDown}}},
        {"3 touch 1 move 10.5 -2", {{3, T::TouchMove}}},
        {"4 touch 1 up", {{4, T::TouchUp}}},
        {"4 touch 1 cancel", {{4, T::TouchCancel}}},
        {"0 tap 2 5 5", {{0, T::TouchDown}, {1, T::TouchUp}}},
        {"10 swipe 0 0 0 100 0 3", {{10, T::TouchDown}, {11, T::TouchMove}, {12, T::TouchMove}, {13, T::TouchMove}, {14, T::TouchUp}}},
        {"1 mouse left down 3 4", {{1, T::MouseDown}}},
        {"1 mouse 1 up", {{1, T::MouseUp}}},
        {"1 mouse move 3 4", {{1, T::MouseMove}}},
        {"2 wheel 0 -1", {{2, T::MouseWheel}}},
        {"2 key Space down", {{2, T::KeyDown}}},
        {"2 key left_shift up", {{2, T::KeyUp}}},
        {"5 press escape", {{5, T::KeyDown}, {6, T::KeyUp}}},
        {"6 tilt 0.1 0.2 -1", {{6, T::Tilt}}},
        {"7 text hello # world", {{7, T::Text}}},
        {"   # only a comment", {}},
        {"", {}},
        {"8 key a down   # trailing comment", {{8, T::KeyDown}}},
    };
    for (const LineCase& c : cases) {
        InputScriptParse parsed = InputScript::Parse(c.text);
        EXPECT_TRUE(parsed.Ok()) << c.text << ": " << (parsed.errors.empty() ? "" : parsed.errors[0].ToString());
        const auto& events = parsed.script.Events();
        // Stops the test on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(events.size(), c.events.size()) << c.text;
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].frame, c.events[i].first) << c.text << " event " << i;
            EXPECT_EQ(events[i].event.type, c.events[i].second) << c.text << " event " << i;
        }
    }
}

TEST(InputScript, ValuesAreReadIntoTheEvents)
{
    // "+N" counts from the frame of the line before, so the first four lines are at 0, 2, 3 and 3.
    // The last line goes back to frame 0 and ends in a carriage return, which must not become part
    // of its last word.
    InputScriptParse parsed = InputScript::Parse(
        "0 touch 4 down 10 20\n"
        "+2 touch 4 move 30 40\n"
        "+1 touch 4 up\n"
        "+0 text a#b\n"
        "9 swipe 1 0 0 90 30 3\n"
        "0 key leftarrow down\r\n");
    ASSERT_TRUE(parsed.Ok());
    const auto& e = parsed.script.Events();
    // Three touch events, one text, five from the swipe (down, three moves, up) and one key.
    ASSERT_EQ(e.size(), 10u);
    // Sorted by frame, the last line's frame-0 key event right after the frame-0 touch.
    EXPECT_EQ(e[0].event.id, 4);
    EXPECT_EQ(e[0].event.position, glm::vec2(10, 20));
    EXPECT_EQ(e[1].event.key, KeyCode::LeftArrow);
    // Events of one frame keep the order of their lines: the up at frame 3 comes before the text.
    EXPECT_EQ(e[2].frame, 2);
    EXPECT_EQ(e[3].frame, 3);
    EXPECT_EQ(e[3].event.position, glm::vec2(30, 40)) << "an up without a position is where the finger last was";
    EXPECT_EQ(e[4].event.Text(), "a#b") << "typed text keeps '#'";
    EXPECT_EQ(e[5].frame, 9);
    // The first of three moves covers a third of the way to (90, 30); the third one, checked next,
    // lands exactly on the end point.
    EXPECT_EQ(e[6].event.position, glm::vec2(30, 10));
    EXPECT_EQ(e[8].event.position, glm::vec2(90, 30));
    // The swipe starts at 9, moves at 10 to 12 and lifts at 13.
    EXPECT_EQ(e[9].frame, 13);
    EXPECT_EQ(e[9].event.type, InputEventType::TouchUp);
}

TEST(InputScript, BadLinesAreReportedWithTheirNumbersAndSkipped)
{
    // Messages are compared in full, so a change of wording in the parser has to be repeated here.
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"x touch 1 down 0 0", "expected a frame number or +N, got 'x'"},
        {"-1 key a down", "frame must not be negative"},
        {"1", "missing command after the frame"},
        {"1 tuch 1 down 0 0", "unknown command 'tuch'"},
        {"1 touch one down 0 0", "expected a whole number for finger id, got 'one'"},
        {"1 touch 1 down 0", "missing y"},
        {"1 touch 1 down 0 abc", "expected a number for y, got 'abc'"},
        {"1 touch 1 down 0 nan", "expected a number for y, got 'nan'"},
        {"1 touch 1 hover 0 0", "unknown touch action 'hover' (down, move, up or cancel)"},
        {"1 key warp down", "unknown key 'warp'"},
        {"1 key a sideways", "key needs 'down' or 'up'"},
        {"1 mouse 5 down", "unknown mouse button '5' (0, 1, 2, left, right, middle or move)"},
        {"1 swipe 0 0 0 1 1 0", "swipe frame count must be 1 to 10000"},
        {"1 swipe 0 0 0 1 1 10001", "swipe frame count must be 1 to 10000"},
        {"1 tilt 1 2", "missing z"},
        {"1 text", "text needs characters"},
        {"1 text 0123456789012345678901234567890123", "text is longer than 31 bytes"},
        {"1 key a down extra", "unexpected 'extra' at the end of the line"},
        {"999999999 key a down", "frame 999999999 is too far (at most 100000000)"},
    };
    for (const auto& c : cases) {
        // The bad line is the third, after a comment that counts as a line too. The good line
        // behind it has an absolute frame, so it does not depend on how the bad one was handled.
        const std::string text = std::string("0 key a down\n# comment\n") + c.line + "\n1 key a up\n";
        InputScriptParse parsed = InputScript::Parse(text);
        ASSERT_EQ(parsed.errors.size(), 1u) << c.line;
        EXPECT_EQ(parsed.errors[0].line, 3) << c.line;
        EXPECT_EQ(parsed.errors[0].message, c.message) << c.line;
        EXPECT_EQ(parsed.errors[0].ToString(), std::string("line 3: ") + c.message);
        // The two good key lines give one event each, and the bad line leaves no part of its
        // events behind.
        EXPECT_EQ(parsed.script.Events().size(), 2u) << "the good lines stay: " << c.line;
    }
}

TEST(InputScript, RelativeFramesAndEventCountsStopAtTheirLimitsWithoutOverflow)
{
    // The limit must hold before the sum is formed: 1 plus the largest 64-bit number does not fit.
    // The last allowed frame is included, so 99999999 and then +1 is still accepted. Messages
    // quote the frame as it was written, with its plus sign.
    const struct {
        const char* name;
        std::string text;
        std::size_t events;
        std::vector<std::string> errors;
    } cases[] = {
        {"a relative frame that would overflow", "1 wheel 0 0\n+9223372036854775807 wheel 0 0\n", 1,
         {"line 2: frame +9223372036854775807 is too far (at most 100000000)"}},
        {"the largest whole number", "9223372036854775807 wheel 0 0\n", 0,
         {"line 1: frame 9223372036854775807 is too far (at most 100000000)"}},
        {"one past the last frame", "100000000 wheel 0 0\n+1 wheel 0 0\n", 1,
         {"line 2: frame +1 is too far (at most 100000000)"}},
        {"up to the last frame", "99999999 wheel 0 0\n+1 wheel 0 0\n", 2, {}},
    };
    for (const auto& c : cases) {
        InputScriptParse parsed = InputScript::Parse(c.text);
        std::vector<std::string> errors;
        for (const auto& e : parsed.errors) errors.push_back(e.ToString());
        EXPECT_EQ(errors, c.errors) << c.name;
        EXPECT_EQ(parsed.script.Events().size(), c.events) << c.name;
    }

    // Each swipe line makes 10,002 events: the twentieth would pass the 200,000 a script may
    // hold, and so would every one after it; shorter lines still fit.
    std::string swipes;
    // A swipe of 10000 frames is a down, 10000 moves and an up. Nineteen of them make 190038
    // events; a twentieth would make 200040.
    for (int i = 0; i < 21; ++i) swipes += "+0 swipe 1 0 0 10 10 10000\n";
    swipes += "+0 tap 1 5 5\n";
    InputScriptParse parsed = InputScript::Parse(swipes);
    ASSERT_EQ(parsed.errors.size(), 2u);
    EXPECT_EQ(parsed.errors[0].ToString(), "line 20: the script has more than 200000 events");
    EXPECT_EQ(parsed.errors[1].line, 21);
    EXPECT_EQ(parsed.script.Events().size(), 19u * 10'002u + 2u);
}

TEST(InputScript, ScriptedSourceHandsOutEventsFrameByFrame)
{
    InputScriptBuilder b;
    // A frame set with At holds for the calls after it, so the key up and the touch down both
    // belong to frame 2.
    b.At(0).KeyDown(KeyCode::A).At(2).KeyUp(KeyCode::A).TouchDown(1, {0, 0});
    ScriptedInputSource source(b.Build());
    InputEventQueue queue;
    std::vector<std::size_t> sizes;
    for (int f = 0; f < 4; ++f) {
        // Emptied every round so that the size counts the events of this frame alone.
        queue.Clear();
        source.Poll(queue);
        sizes.push_back(queue.Size());
    }
    // Frames without events still count as played, which gives four frames for three events.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 0, 2, 0}));
    EXPECT_TRUE(source.Finished());
    EXPECT_EQ(source.FramesPlayed(), 4);
}

// Takes the engine fixture for its data directory and its stepped frames, which the tests above do
// without.
class InputScriptFileTest : public wnx::test::EngineTest {};

TEST_F(InputScriptFileTest, FileIsPlayedFromTheNextFrame)
{
    const auto path = DataDir() / "play.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(path) << "# press space in the script's second frame\n1 press space\n";
    std::vector<InputScriptError> errors;
    // Frame 0 of the script is the next frame stepped, so a press at frame 1 shows up in the
    // second one and its release in the third.
    ASSERT_TRUE(Input::PlayScriptFile(path, &errors));
    EXPECT_TRUE(errors.empty());
    Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputScriptFileTest, MissingOrBadFilesPlayNothing)
{
    std::vector<LogLevel> levels;
    Log::SetSink([&](LogLevel level, std::string_view) { levels.push_back(level); });
    std::vector<InputScriptError> errors;
    EXPECT_FALSE(Input::PlayScriptFile(DataDir() / "absent.txt", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 0);

    const auto path = DataDir() / "bad.txt";
    std::ofstream(path) << "0 key a down\n1 key q sideways\n";
    EXPECT_FALSE(Input::PlayScriptFile(path, &errors));
    // Still one error: the list holds the result of this call only, not that of the earlier one as
    // well.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 2);
    Frames(2);
    // The key's own line is correct, so only the refusal of the whole script explains why it is
    // not held.
    EXPECT_FALSE(Input::GetKey(KeyCode::A)) << "a script with errors is not played at all";
    // Each of the two failed calls logs once, and the two frames after them log nothing.
    EXPECT_EQ(levels.size(), 2u);
}

} // namespace
} // namespace engine
