#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace engine {

std::string InputScriptError::ToString() const
{
    if (line <= 0) return message;
    return "line " + std::to_string(line) + ": " + message;
}

InputScript::InputScript(std::vector<ScriptedEvent> events) : _events(std::move(events))
{
    // Events can arrive out of order: a tap at frame 5 adds frames 5 and 6, and the next line may
    // name frame 5 again. The sort is stable so that events of one frame keep the order they were
    // written in.
    std::stable_sort(_events.begin(), _events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
}

namespace {

// The frame of the farthest event a script line may name; keeps a typo from making a script
// that never ends or overflows.
constexpr std::int64_t kMaxFrame = 100'000'000;
// Nearly three minutes at 60 frames a second; real swipes last a fraction of a second.
constexpr int kMaxSwipeFrames = 10'000;
// A whole script's events (nearly an hour of play at one event every frame): a few swipe lines
// must not be able to fill the memory, nor make reading a script take seconds.
constexpr std::size_t kMaxEvents = 200'000;

// Cuts one line into words split by spaces and tabs. The words are views into the caller's text,
// so that text must outlive them.
class LineParser {
public:
    // Words are read from the part before a '#'; Rest (for typed text) sees the whole line.
    explicit LineParser(std::string_view line) : _line(line)
    {
        // LoadFile reads in binary, so a line from a file with CRLF endings still has its '\r'
        // here. It would otherwise stick to the last word.
        if (!_line.empty() && _line.back() == '\r') _line.remove_suffix(1);
        // find returns npos when there is no '#', and the minimum turns that into the whole line.
        _end = std::min(_line.find('#'), _line.size());
    }

    // Returns nothing at the end of the line or at a comment; a word it does return has at least
    // one character.
    std::optional<std::string_view> Word()
    {
        SkipBlanks();
        if (_pos >= _end) return std::nullopt;
        std::size_t stop = _pos;
        while (stop < _end && _line[stop] != ' ' && _line[stop] != '\t') ++stop;
        std::string_view word = _line.substr(_pos, stop - _pos);
        _pos = stop;
        return word;
    }

    bool AtEnd()
    {
        SkipBlanks();
        return _pos >= _end;
    }

    // Everything after one separating blank, '#' included.
    std::string_view Rest()
    {
        // Just one blank is skipped, so more of them belong to the text: two spaces after the
        // command type one space.
        if (_pos < _line.size() && (_line[_pos] == ' ' || _line[_pos] == '\t')) ++_pos;
        std::string_view rest = _line.substr(std::min(_pos, _line.size()));
        // Uses up the line, so a later AtEnd is true.
        _pos = _end = _line.size();
        return rest;
    }

    // On failure returns nothing and fills error; on success error stays untouched.
    std::optional<float> Number(std::string_view what, std::string& error)
    {
        auto word = Word();
        if (!word) {
            error = "missing " + std::string(what);
            return std::nullopt;
        }
        float value = 0.f;
        auto [end, ec] = std::from_chars(word->data(), word->data() + word->size(), value);
        // The whole word has to be used up, so "1.5x" is refused. from_chars also accepts "inf"
        // and "nan", which the finite test turns away.
        if (ec != std::errc() || end != word->data() + word->size() || !std::isfinite(value)) {
            error = "expected a number for " + std::string(what) + ", got '" + std::string(*word) + "'";
            return std::nullopt;
        }
        return value;
    }

    std::optional<std::int64_t> Integer(std::string_view what, std::string& error)
    {
        auto word = Word();
        if (!word) {
            error = "missing " + std::string(what);
            return std::nullopt;
        }
        std::int64_t value = 0;
        auto [end, ec] = std::from_chars(word->data(), word->data() + word->size(), value);
        // "1.5" fails here because reading stops at the dot; a number too large for 64 bits fails
        // through ec.
        if (ec != std::errc() || end != word->data() + word->size()) {
            error = "expected a whole number for " + std::string(what) + ", got '" + std::string(*word) + "'";
            return std::nullopt;
        }
        return value;
    }

private:
    void SkipBlanks()
    {
        while (_pos < _end && (_line[_pos] == ' ' || _line[_pos] == '\t')) ++_pos;
    }

    std::string_view _line;
    std::size_t _pos = 0;
    // Where Word and AtEnd stop: at the '#' or the end of the line.
    std::size_t _end = 0;
};

// The numbers are the button ids that InputEvent uses.
std::optional<int> MouseButton(std::string_view word)
{
    if (word == "0" || word == "left") return 0;
    if (word == "1" || word == "right") return 1;
    if (word == "2" || word == "middle") return 2;
    return std::nullopt;
}

// What has to last from one line to the next. Parse uses one reader for the whole script and adds
// to events after a line has passed its checks.
struct ScriptReader {
    std::vector<ScriptedEvent> events;
    std::vector<InputScriptError> errors;
    // Where each finger was last put, so that "up" or "cancel" without a point can use that place.
    std::map<std::int64_t, glm::vec2> fingerPositions;
    glm::vec2 mousePosition{0.f};
    // The frame that "+N" counts from.
    std::int64_t previousFrame = 0;

    void Fail(int line, std::string message) { errors.push_back({line, std::move(message)}); }

    // Reads x and then y; out is written only when both are good.
    bool Point(LineParser& p, glm::vec2& out, std::string& error)
    {
        auto x = p.Number("x", error);
        if (!x) return false;
        auto y = p.Number("y", error);
        if (!y) return false;
        out = {*x, *y};
        return true;
    }

    // Parses one line into `parsed`; returns an error text or empty.
    std::string ReadLine(LineParser& p, std::vector<ScriptedEvent>& parsed)
    {
        std::string error;
        auto frameWord = p.Word();
        // A blank line or one with just a comment is no error and gives no events.
        if (!frameWord) return {};
        std::int64_t frame = 0;
        {
            std::string_view digits = *frameWord;
            const bool relative = !digits.empty() && digits.front() == '+';
            // from_chars accepts no plus sign, so it is taken off first. After a line at frame
            // 100, "+20" means frame 120.
            if (relative) digits.remove_prefix(1);
            std::int64_t value = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
                return "expected a frame number or +N, got '" + std::string(*frameWord) + "'";
            // Also catches "+-5", whose sign is still there after the plus is taken off.
            if (value < 0) return "frame must not be negative";
            // Compared before adding: the sum of two large frame numbers would overflow.
            if (value > kMaxFrame - (relative ? previousFrame : 0))
                return "frame " + std::string(*frameWord) + " is too far (at most " + std::to_string(kMaxFrame) + ")";
            frame = relative ? previousFrame + value : value;
        }
        auto command = p.Word();
        if (!command) return "missing command after the frame";

        // Collects into the line's own list, so a line that fails later brings none of its events
        // into the script.
        auto at = [&](std::int64_t f, const InputEvent& e) { parsed.push_back({f, e}); };

        if (*command == "touch") {
            auto id = p.Integer("finger id", error);
            if (!id) return error;
            auto action = p.Word();
            if (!action) return "missing touch action (down, move, up or cancel)";
            glm::vec2 position{0.f};
            if (*action == "down" || *action == "move") {
                if (!Point(p, position, error)) return error;
                at(frame, *action == "down" ? InputEvent::TouchDown(*id, position) : InputEvent::TouchMove(*id, position));
                fingerPositions[*id] = position;
            } else if (*action == "up" || *action == "cancel") {
                // Without a point the finger lifts where it was last put; a finger not named
                // before lifts at (0, 0).
                if (!p.AtEnd()) {
                    if (!Point(p, position, error)) return error;
                } else if (auto it = fingerPositions.find(*id); it != fingerPositions.end()) {
                    position = it->second;
                }
                at(frame, *action == "up" ? InputEvent::TouchUp(*id, position) : InputEvent::TouchCancel(*id, position));
            } else {
                return "unknown touch action '" + std::string(*action) + "' (down, move, up or cancel)";
            }
        } else if (*command == "tap") {
            auto id = p.Integer("finger id", error);
            if (!id) return error;
            glm::vec2 position;
            if (!Point(p, position, error)) return error;
            at(frame, InputEvent::TouchDown(*id, position));
            // One frame later, so the press and the release fall into different frames.
            at(frame + 1, InputEvent::TouchUp(*id, position));
            fingerPositions[*id] = position;
        } else if (*command == "swipe") {
            auto id = p.Integer("finger id", error);
            if (!id) return error;
            glm::vec2 from, to;
            if (!Point(p, from, error) || !Point(p, to, error)) return error;
            auto frames = p.Integer("frame count", error);
            if (!frames) return error;
            // Checked before the loop, so a huge count can't fill the memory first.
            if (*frames < 1 || *frames > kMaxSwipeFrames)
                return "swipe frame count must be 1 to " + std::to_string(kMaxSwipeFrames);
            at(frame, InputEvent::TouchDown(*id, from));
            // A swipe at frame 10 from x 0 to 100 over 4 frames goes down at 10, moves to 25, 50,
            // 75 and 100 at frames 11 to 14, and lifts at 15.
            for (std::int64_t k = 1; k <= *frames; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(*frames);
                at(frame + k, InputEvent::TouchMove(*id, from + (to - from) * t));
            }
            // Lifts a frame after the last move, so the final position is seen while the finger is
            // still down.
            at(frame + *frames + 1, InputEvent::TouchUp(*id, to));
            fingerPositions[*id] = to;
        } else if (*command == "mouse") {
            auto what = p.Word();
            if (!what) return "missing mouse button or 'move'";
            if (*what == "move") {
                glm::vec2 position;
                if (!Point(p, position, error)) return error;
                at(frame, InputEvent::MouseMove(position));
                mousePosition = position;
            } else {
                auto button = MouseButton(*what);
                if (!button) return "unknown mouse button '" + std::string(*what) + "' (0, 1, 2, left, right, middle or move)";
                auto action = p.Word();
                if (!action || (*action != "down" && *action != "up")) return "mouse button needs 'down' or 'up'";
                // Without a point the button acts where the script last put the pointer, at first
                // (0, 0).
                glm::vec2 position = mousePosition;
                if (!p.AtEnd() && !Point(p, position, error)) return error;
                mousePosition = position;
                at(frame, *action == "down" ? InputEvent::MouseDown(*button, position) : InputEvent::MouseUp(*button, position));
            }
        } else if (*command == "wheel") {
            glm::vec2 delta;
            if (!Point(p, delta, error)) return error;
            at(frame, InputEvent::MouseWheel(delta));
        } else if (*command == "key" || *command == "press") {
            auto name = p.Word();
            if (!name) return "missing key name";
            auto key = KeyCodeFromName(*name);
            if (!key) return "unknown key '" + std::string(*name) + "'";
            if (*command == "press") {
                at(frame, InputEvent::KeyDown(*key));
                at(frame + 1, InputEvent::KeyUp(*key));
            } else {
                auto action = p.Word();
                if (!action || (*action != "down" && *action != "up")) return "key needs 'down' or 'up'";
                at(frame, *action == "down" ? InputEvent::KeyDown(*key) : InputEvent::KeyUp(*key));
            }
        } else if (*command == "tilt") {
            auto x = p.Number("x", error);
            if (!x) return error;
            auto y = p.Number("y", error);
            if (!y) return error;
            auto z = p.Number("z", error);
            if (!z) return error;
            at(frame, InputEvent::Tilt({*x, *y, *z}));
        } else if (*command == "text") {
            std::string_view typed = p.Rest();
            if (typed.empty()) return "text needs characters";
            // Refused here, because TypedText would cut the text without a word.
            if (typed.size() > InputEvent::kMaxText)
                return "text is longer than " + std::to_string(InputEvent::kMaxText) + " bytes";
            at(frame, InputEvent::TypedText(typed));
            return {};
        } else {
            return "unknown command '" + std::string(*command) + "'";
        }
        // AtEnd was false, so Word has a word to return and can be dereferenced.
        if (!p.AtEnd()) return "unexpected '" + std::string(*p.Word()) + "' at the end of the line";
        return {};
    }
};

} // namespace

InputScriptParse InputScript::Parse(std::string_view text)
{
    ScriptReader reader;
    int number = 0;
    // One line's events; kept across lines so a script of long swipes is not a new buffer a line.
    std::vector<ScriptedEvent> parsed;
    while (!text.empty()) {
        ++number;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);

        LineParser parser(line);
        parsed.clear();
        std::string error = reader.ReadLine(parser, parsed);
        if (error.empty() && parsed.size() > kMaxEvents - reader.events.size())
            error = "the script has more than " + std::to_string(kMaxEvents) + " events";
        if (!error.empty()) {
            reader.Fail(number, std::move(error));
            continue;
        }
        reader.events.insert(reader.events.end(), parsed.begin(), parsed.end());
        if (!parsed.empty()) reader.previousFrame = parsed.front().frame;
    }
    return {InputScript(std::move(reader.events)), std::move(reader.errors)};
}

InputScriptParse InputScript::LoadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return {InputScript(), {{0, "cannot read input script '" + path.string() + "'"}}};
    std::ostringstream text;
    text << file.rdbuf();
    // The temporary string lives until Parse returns, and the result keeps copies rather than
    // views into it.
    return Parse(text.str());
}

// Builder -------------------------------------------------------------------------------------

InputScriptBuilder& InputScriptBuilder::At(std::int64_t frame)
{
    _frame = std::max<std::int64_t>(0, frame);
    return *this;
}

// A negative count goes back in time, but At stops it at frame 0.
InputScriptBuilder& InputScriptBuilder::Wait(std::int64_t frames)
{
    return At(_frame + frames);
}

// Adds at the given frame and leaves the builder's current frame alone; the other adding methods
// go through here.
InputScriptBuilder& InputScriptBuilder::Event(std::int64_t frame, const InputEvent& event)
{
    _events.push_back({frame, event});
    return *this;
}

InputScriptBuilder& InputScriptBuilder::TouchDown(std::int64_t id, glm::vec2 p) { return Event(_frame, InputEvent::TouchDown(id, p)); }
InputScriptBuilder& InputScriptBuilder::TouchMove(std::int64_t id, glm::vec2 p) { return Event(_frame, InputEvent::TouchMove(id, p)); }
InputScriptBuilder& InputScriptBuilder::TouchUp(std::int64_t id, glm::vec2 p) { return Event(_frame, InputEvent::TouchUp(id, p)); }
InputScriptBuilder& InputScriptBuilder::TouchCancel(std::int64_t id) { return Event(_frame, InputEvent::TouchCancel(id, {})); }

// The current frame stays at the press, so what follows without a Wait starts together with the
// tap.
InputScriptBuilder& InputScriptBuilder::Tap(std::int64_t id, glm::vec2 p)
{
    Event(_frame, InputEvent::TouchDown(id, p));
    return Event(_frame + 1, InputEvent::TouchUp(id, p));
}

InputScriptBuilder& InputScriptBuilder::Swipe(std::int64_t id, glm::vec2 from, glm::vec2 to, int frames)
{
    // At least one move is made, so the finger reaches its target before it lifts.
    frames = std::max(frames, 1);
    Event(_frame, InputEvent::TouchDown(id, from));
    for (int k = 1; k <= frames; ++k)
        Event(_frame + k, InputEvent::TouchMove(id, from + (to - from) * (static_cast<float>(k) / static_cast<float>(frames))));
    // The swipe covers frames + 2 frames in all. Wait that long before using the same finger
    // again.
    return Event(_frame + frames + 1, InputEvent::TouchUp(id, to));
}

InputScriptBuilder& InputScriptBuilder::MouseDown(int button, glm::vec2 p) { return Event(_frame, InputEvent::MouseDown(button, p)); }
InputScriptBuilder& InputScriptBuilder::MouseUp(int button, glm::vec2 p) { return Event(_frame, InputEvent::MouseUp(button, p)); }
InputScriptBuilder& InputScriptBuilder::MouseMove(glm::vec2 p) { return Event(_frame, InputEvent::MouseMove(p)); }
InputScriptBuilder& InputScriptBuilder::Wheel(glm::vec2 d) { return Event(_frame, InputEvent::MouseWheel(d)); }
InputScriptBuilder& InputScriptBuilder::KeyDown(KeyCode key) { return Event(_frame, InputEvent::KeyDown(key)); }
InputScriptBuilder& InputScriptBuilder::KeyUp(KeyCode key) { return Event(_frame, InputEvent::KeyUp(key)); }

InputScriptBuilder& InputScriptBuilder::Press(KeyCode key)
{
    Event(_frame, InputEvent::KeyDown(key));
    return Event(_frame + 1, InputEvent::KeyUp(key));
}

InputScriptBuilder& InputScriptBuilder::Tilt(glm::vec3 a) { return Event(_frame, InputEvent::Tilt(a)); }
InputScriptBuilder& InputScriptBuilder::Text(std::string_view typed) { return Event(_frame, InputEvent::TypedText(typed)); }

// Copies the events, so the builder can be extended and built again.
InputScript InputScriptBuilder::Build() const
{
    return InputScript(_events);
}

// Source --------------------------------------------------------------------------------------

ScriptedInputSource::ScriptedInputSource(InputScript script) : _script(std::move(script)) {}

// Sends the events that are due and remembers where it stopped, so each one goes out once. After
// the last event further calls add nothing.
void ScriptedInputSource::Poll(InputEventQueue& out)
{
    const auto& events = _script.Events();
    while (_next < events.size() && events[_next].frame <= _frame) out.Push(events[_next++].event);
    // Script time counts polls rather than seconds, so a script plays the same at any frame rate.
    ++_frame;
}

} // namespace engine
