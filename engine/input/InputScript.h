#pragma once
// Scripted input: a list of input events, each due in a given frame, read from a text file
// (`--input FILE`), written in code with InputScriptBuilder, and played by ScriptedInputSource.
//
// Text format, one command a line; '#' starts a comment; blank lines are skipped:
//
//   <frame> <command> <arguments...>
//
// <frame> is a whole number counted from the frame the script starts in (0 = its first frame),
// or +N for N frames after the previous command's frame. Positions are screen pixels from the
// bottom-left corner, y up. Commands:
//
//   touch <id> down <x> <y>        a finger goes down (<id>: any whole number naming the finger)
//   touch <id> move <x> <y>        it moves
//   touch <id> up [<x> <y>]        it is lifted (where it last was, unless given)
//   touch <id> cancel              the system takes it away
//   tap <id> <x> <y>               down in this frame, up in the next
//   swipe <id> <x0> <y0> <x1> <y1> <frames>
//                                  down at (x0, y0), <frames> evenly spaced moves reaching
//                                  (x1, y1) in the following frames, up in the frame after
//   mouse <button> down|up [<x> <y>]   button 0|1|2 or left|right|middle
//   mouse move <x> <y>
//   wheel <dx> <dy>
//   key <name> down|up             key names as KeyCodeFromName takes them ("a", "space", "left")
//   press <name>                   key down in this frame, up in the next
//   tilt <x> <y> <z>               acceleration in units of g
//   text <characters...>           typed text: the rest of the line after one blank (31 bytes at most)
//
// Frames go up to 100,000,000, a swipe lasts at most 10,000 frames and a script holds at most
// 200,000 events; a line past a limit is reported and left out.
//
// Example:  0 touch 1 down 100 500 / +1 touch 1 move 200 500 / +1 touch 1 up

#include "engine/input/InputEvent.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct InputScriptError {
    int line = 0; // 1-based; 0 for a file that could not be read
    std::string message;

    // "line 3: unknown command 'tuch'".
    std::string ToString() const;
};

struct ScriptedEvent {
    std::int64_t frame = 0;
    InputEvent event;
};

struct InputScriptParse;

class InputScript {
public:
    InputScript() = default;
    // Events are kept ordered by frame; events of one frame keep the order given.
    explicit InputScript(std::vector<ScriptedEvent> events);

    // Bad lines are reported and left out; the rest of the script is kept.
    static InputScriptParse Parse(std::string_view text);
    static InputScriptParse LoadFile(const std::filesystem::path& path);

    const std::vector<ScriptedEvent>& Events() const { return _events; }
    bool Empty() const { return _events.empty(); }
    // Frame of the last event (-1 when empty).
    std::int64_t LastFrame() const { return _events.empty() ? -1 : _events.back().frame; }

private:
    std::vector<ScriptedEvent> _events;
};

struct InputScriptParse {
    InputScript script;
    std::vector<InputScriptError> errors;

    bool Ok() const { return errors.empty(); }
};

// Writes a script in code: a cursor frame, moved with At/Wait, and commands placed at it.
class InputScriptBuilder {
public:
    InputScriptBuilder& At(std::int64_t frame);
    InputScriptBuilder& Wait(std::int64_t frames);
    std::int64_t Frame() const { return _frame; }

    InputScriptBuilder& TouchDown(std::int64_t id, glm::vec2 position);
    InputScriptBuilder& TouchMove(std::int64_t id, glm::vec2 position);
    InputScriptBuilder& TouchUp(std::int64_t id, glm::vec2 position);
    InputScriptBuilder& TouchCancel(std::int64_t id);
    // Down now, up in the next frame; the cursor stays.
    InputScriptBuilder& Tap(std::int64_t id, glm::vec2 position);
    // As the script's swipe command; the cursor stays at the frame of the down.
    InputScriptBuilder& Swipe(std::int64_t id, glm::vec2 from, glm::vec2 to, int frames);
    InputScriptBuilder& MouseDown(int button, glm::vec2 position);
    InputScriptBuilder& MouseUp(int button, glm::vec2 position);
    InputScriptBuilder& MouseMove(glm::vec2 position);
    InputScriptBuilder& Wheel(glm::vec2 delta);
    InputScriptBuilder& KeyDown(KeyCode key);
    InputScriptBuilder& KeyUp(KeyCode key);
    // Down now, up in the next frame; the cursor stays.
    InputScriptBuilder& Press(KeyCode key);
    InputScriptBuilder& Tilt(glm::vec3 acceleration);
    InputScriptBuilder& Text(std::string_view typed);
    InputScriptBuilder& Event(std::int64_t frame, const InputEvent& event);

    InputScript Build() const;

private:
    std::vector<ScriptedEvent> _events;
    std::int64_t _frame = 0;
};

// Plays a script: each Poll is one frame, the first being the script's frame 0.
class ScriptedInputSource final : public IInputSource {
public:
    explicit ScriptedInputSource(InputScript script);

    void Poll(InputEventQueue& out) override;

    // Frames polled so far.
    std::int64_t FramesPlayed() const { return _frame; }
    // Every event has been handed out.
    bool Finished() const { return _next >= _script.Events().size(); }
    const InputScript& Script() const { return _script; }

private:
    InputScript _script;
    std::size_t _next = 0;
    std::int64_t _frame = 0;
};

} // namespace engine
