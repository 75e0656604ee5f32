#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <limits>

namespace engine {

namespace {

// The touch that the left mouse button stands in for has this source id.
constexpr std::int64_t kMouseTouchSource = std::numeric_limits<std::int64_t>::min();
// Runs before every other frame-start hook, so the frame's state is ready for all of them.
constexpr int kInputHookOrder = -1000;
// Units per second: a held key takes a third of a second to bring an axis from 0 to 1.
constexpr float kAxisSensitivity = 3.f;
// Events one frame may carry over into the next (spread-out releases and what follows them).
constexpr std::size_t kQueueReserve = 256;

// Pairs a public Touch with the id its source uses. Events find their touch by source, which may
// be any 64-bit value, while touch.fingerId is a small number handed out by LowestFreeFingerId.
struct TouchSlot {
    std::int64_t source = 0;
    Touch touch;
};

struct SourceEntry {
    Input::SourceId id;
    std::shared_ptr<IInputSource> source;
};

struct InputState {
    // Touches in the order they went down; at most kMaxTouches.
    std::array<TouchSlot, Input::kMaxTouches> slots{};
    // Copies of the touches in slots, packed side by side so that Touches can return a plain span.
    // RebuildTouchList fills the first count entries.
    std::array<Touch, Input::kMaxTouches> touches{};
    int count = 0;

    std::bitset<kKeyCodeCount> keyHeld, keyDown, keyUp;
    std::array<bool, Input::kMouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
    // Set while the first finger drives mouse button 0.
    bool mouseFromTouch = false;
    // The finger that holds button 0; it has a meaning only while mouseFromTouch is set.
    std::int64_t mouseTouchSource = 0;
    glm::vec2 mousePosition{0.f};
    glm::vec2 scroll{0.f};
    glm::vec3 acceleration{0.f, 0.f, -1.f};
    std::string text;
    std::array<float, 2> axis{};

    bool mouseAsTouch = true;
    bool touchesAsMouse = true;
    bool textEntryWanted = false;

    std::vector<SourceEntry> sources;
    // The last id handed out. AddSource increments it before use, so the first id is 1 and 0 can
    // mean failure.
    Input::SourceId nextSourceId = 0;
    InputEventQueue injected;  // for the next frame
    InputEventQueue polled;    // this frame's events, scratch
    InputEventQueue deferred;  // spread into the next frame
    InputEventQueue deferNext; // scratch while applying

    // What changed this frame, so that a second edge of the same thing waits for the next frame.
    std::bitset<kKeyCodeCount> keyChanged;
    std::array<bool, Input::kMouseButtons> mouseChanged{};
    // Sources whose touch events wait for the next frame. ApplyTouch turns them away as soon as it
    // finds them here.
    std::array<std::int64_t, 16> blockedTouches{};
    int blockedCount = 0;

    std::int64_t frames = 0;
    Engine::HookId hook = 0;
    bool installed = false;

    // Clearing a queue keeps its capacity, so a frame allocates only when it holds more events
    // than were reserved here.
    InputState()
    {
        injected.Reserve(kQueueReserve);
        polled.Reserve(kQueueReserve);
        deferred.Reserve(kQueueReserve);
        deferNext.Reserve(kQueueReserve);
        text.reserve(64);
    }
};

InputState& S()
{
    return EngineContext::Get<InputState>();
}

// Runs after the frame's events are applied. Entries past count keep old values, which the getters
// don't reach because they stop at count.
void RebuildTouchList(InputState& s)
{
    for (int i = 0; i < s.count; ++i) s.touches[static_cast<std::size_t>(i)] = s.slots[static_cast<std::size_t>(i)].touch;
}

int FindTouch(const InputState& s, std::int64_t source)
{
    for (int i = 0; i < s.count; ++i)
        if (s.slots[static_cast<std::size_t>(i)].source == source) return i;
    return -1;
}

bool IsBlocked(const InputState& s, std::int64_t source)
{
    for (int i = 0; i < s.blockedCount; ++i)
        if (s.blockedTouches[static_cast<std::size_t>(i)] == source) return true;
    return false;
}

// A full list records nothing more. Order still holds for fingers then, because WaitsBehind finds
// the first waiting event in the queue itself.
void Block(InputState& s, std::int64_t source)
{
    if (IsBlocked(s, source) || s.blockedCount == static_cast<int>(s.blockedTouches.size())) return;
    s.blockedTouches[static_cast<std::size_t>(s.blockedCount++)] = source;
}

bool AnyFingerDown(const InputState& s)
{
    for (int i = 0; i < s.count; ++i) {
        const TouchSlot& slot = s.slots[static_cast<std::size_t>(i)];
        if (slot.source != kMouseTouchSource && slot.touch.phase != TouchPhase::Ended && slot.touch.phase != TouchPhase::Canceled)
            return true;
    }
    return false;
}

// With ids 0 and 2 in use this returns 1. It ends because count is finite: ApplyTouch calls it
// with at most kMaxTouches - 1 touches, so the result stays below kMaxTouches.
int LowestFreeFingerId(const InputState& s)
{
    for (int id = 0;; ++id) {
        bool used = false;
        for (int i = 0; i < s.count && !used; ++i) used = s.slots[static_cast<std::size_t>(i)].touch.fingerId == id;
        if (!used) return id;
    }
}

// Starts of frame: lifted touches leave, the others become stationary; edges are cleared.
void BeginFrame(InputState& s)
{
    // Packs the surviving touches towards the front in their old order. kept never passes i, so no
    // slot is overwritten before it is read: if the second of three touches ended, slot 2 moves to
    // slot 1.
    int kept = 0;
    for (int i = 0; i < s.count; ++i) {
        TouchSlot slot = s.slots[static_cast<std::size_t>(i)];
        if (slot.touch.phase == TouchPhase::Ended || slot.touch.phase == TouchPhase::Canceled) continue;
        slot.touch.phase = TouchPhase::Stationary;
        // ApplyTouch adds up the frame's movement from here, so it has to start at zero.
        slot.touch.deltaPosition = {0.f, 0.f};
        slot.touch.deltaTime = Time::UnscaledDeltaTime();
        s.slots[static_cast<std::size_t>(kept++)] = slot;
    }
    s.count = kept;
    s.keyDown.reset();
    s.keyUp.reset();
    s.keyChanged.reset();
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    s.mouseChanged.fill(false);
    s.blockedCount = 0;
    s.scroll = {0.f, 0.f};
    s.text.clear();
}

// Touch events of one source finger. Returns false when the event must wait for the next frame.
bool ApplyTouch(InputState& s, InputEventType type, std::int64_t source, glm::vec2 position, bool fromMouse)
{
    if (IsBlocked(s, source)) return false;
    const int index = FindTouch(s, source);
    TouchSlot* slot = index >= 0 ? &s.slots[static_cast<std::size_t>(index)] : nullptr;
    switch (type) {
    case InputEventType::TouchDown:
        if (slot) {
            // The finger lifted and came down again within one frame. The new touch waits until
            // BeginFrame has dropped the old one, so readers see the end before the next start.
            if (slot->touch.phase == TouchPhase::Ended || slot->touch.phase == TouchPhase::Canceled) {
                Block(s, source);
                return false;
            }
            // A second down of a finger already down is a move.
            return ApplyTouch(s, InputEventType::TouchMove, source, position, fromMouse);
        }
        if (s.count == Input::kMaxTouches) return true; // no room: ignored
        {
            // The new slot lies just past the live ones and count grows last, so
            // LowestFreeFingerId looks at the other touches only.
            TouchSlot& added = s.slots[static_cast<std::size_t>(s.count)];
            added.source = source;
            added.touch = Touch{};
            added.touch.fingerId = LowestFreeFingerId(s);
            added.touch.phase = TouchPhase::Began;
            added.touch.position = added.touch.startPosition = position;
            added.touch.deltaTime = Time::UnscaledDeltaTime();
            added.touch.startTime = Time::UnscaledTime();
            added.touch.fromMouse = fromMouse;
            ++s.count;
        }
        return true;
    case InputEventType::TouchMove:
        if (!slot) return true; // a finger we never saw go down (or had no room for)
        if (slot->touch.phase == TouchPhase::Ended || slot->touch.phase == TouchPhase::Canceled) {
            Block(s, source);
            return false;
        }
        // Several moves in one frame add up: from x 10 to 14 and then to 20 gives 4 + 6 = 10. The
        // position must be stored after the difference is taken.
        slot->touch.deltaPosition += position - slot->touch.position;
        slot->touch.position = position;
        // A touch that began this frame keeps Began even if it moves, so its start is not hidden
        // from readers.
        if (slot->touch.phase == TouchPhase::Stationary) slot->touch.phase = TouchPhase::Moved;
        return true;
    case InputEventType::TouchUp:
    case InputEventType::TouchCancel:
        if (!slot) return true;
        // A touch that began this frame can't end in it as well, since one phase can't show both.
        // The release waits, and by the next frame the phase is Stationary.
        if (slot->touch.phase == TouchPhase::Began || slot->touch.phase == TouchPhase::Ended ||
            slot->touch.phase == TouchPhase::Canceled) {
            Block(s, source);
            return false;
        }
        slot->touch.deltaPosition += position - slot->touch.position;
        slot->touch.position = position;
        slot->touch.phase = type == InputEventType::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
        return true;
    default:
        return true;
    }
}

// Returns false when the button already changed this frame and the event must wait. An unknown
// button or a repeated state counts as handled and leaves the pointer where it is.
bool ApplyMouseButton(InputState& s, int button, bool down, glm::vec2 position)
{
    if (button < 0 || button >= Input::kMouseButtons) return true;
    const auto b = static_cast<std::size_t>(button);
    // Tested before mouseChanged, so a repeated press is dropped at once instead of being carried
    // over.
    if (s.mouseHeld[b] == down) return true; // no change
    if (s.mouseChanged[b]) return false;
    s.mouseChanged[b] = true;
    s.mouseHeld[b] = down;
    (down ? s.mouseDown : s.mouseUp)[b] = true;
    s.mousePosition = position;
    return true;
}

// Returns true when the event is finished with, including when it is ignored, and false when
// ProcessFrame has to offer it again next frame.
bool Apply(InputState& s, const InputEvent& e)
{
    switch (e.type) {
    case InputEventType::TouchDown:
    case InputEventType::TouchMove:
    case InputEventType::TouchUp:
    case InputEventType::TouchCancel: {
        if (e.id == kMouseTouchSource) return true; // reserved for the mouse
        // Has to be worked out before ApplyTouch runs, because afterwards the new finger itself
        // would count as down.
        const bool wasPrimaryCandidate = e.type == InputEventType::TouchDown && !AnyFingerDown(s);
        // A waiting touch event leaves before the mouse part, so the simulated button changes in
        // the same frame as the touch.
        if (!ApplyTouch(s, e.type, e.id, e.position, false)) return false;
        if (!s.touchesAsMouse) return true;
        // The first finger drives the left button while the real mouse leaves it alone.
        if (e.type == InputEventType::TouchDown) {
            // With the button neither held nor changed this frame, ApplyMouseButton can't ask to
            // wait, so its result needs no check.
            if (wasPrimaryCandidate && !s.mouseHeld[0] && !s.mouseChanged[0]) {
                ApplyMouseButton(s, 0, true, e.position);
                s.mouseFromTouch = true;
                s.mouseTouchSource = e.id;
            }
        } else if (s.mouseFromTouch && s.mouseTouchSource == e.id) {
            if (e.type == InputEventType::TouchMove) {
                s.mousePosition = e.position;
            } else {
                ApplyMouseButton(s, 0, false, e.position);
                s.mouseFromTouch = false;
            }
        }
        return true;
    }
    case InputEventType::MouseDown:
    case InputEventType::MouseUp: {
        const bool down = e.type == InputEventType::MouseDown;
        const int button = static_cast<int>(e.id);
        if (button == 0 && s.mouseFromTouch) return true; // a finger owns the button
        if (!ApplyMouseButton(s, button, down, e.position)) return false;
        if (button == 0 && s.mouseAsTouch) {
            if (down && !AnyFingerDown(s))
                ApplyTouch(s, InputEventType::TouchDown, kMouseTouchSource, e.position, true);
            else if (!down)
                ApplyTouch(s, InputEventType::TouchUp, kMouseTouchSource, e.position, true);
        }
        return true;
    }
    case InputEventType::MouseMove:
        // The finger owns the pointer for as long as it owns the button.
        if (s.mouseFromTouch) return true;
        s.mousePosition = e.position;
        if (s.mouseAsTouch && FindTouch(s, kMouseTouchSource) >= 0)
            return ApplyTouch(s, InputEventType::TouchMove, kMouseTouchSource, e.position, true);
        return true;
    case InputEventType::MouseWheel:
        // Wheel events within one frame add up; the conversion drops the unused z.
        s.scroll += glm::vec2(e.vector);
        return true;
    case InputEventType::KeyDown:
    case InputEventType::KeyUp: {
        const auto k = static_cast<std::size_t>(e.key);
        // The bitsets don't check their index, so the range test must come first. None is dropped
        // here, which is why GetKey returns false for it.
        if (e.key == KeyCode::None || k >= static_cast<std::size_t>(kKeyCodeCount)) return true;
        const bool down = e.type == InputEventType::KeyDown;
        // Only real changes pass, so auto-repeat gives no further keyDown edges.
        if (s.keyHeld[k] == down) return true; // auto-repeat or a stray release
        if (s.keyChanged[k]) return false;
        s.keyChanged[k] = true;
        s.keyHeld[k] = down;
        (down ? s.keyDown : s.keyUp)[k] = true;
        return true;
    }
    case InputEventType::Tilt:
        s.acceleration = e.vector;
        return true;
    case InputEventType::Text:
        s.text.append(e.Text());
        return true;
    }
    return true;
}

bool IsTouchEvent(InputEventType t)
{
    return t == InputEventType::TouchDown || t == InputEventType::TouchMove || t == InputEventType::TouchUp ||
           t == InputEventType::TouchCancel;
}
bool IsButtonEvent(InputEventType t) { return t == InputEventType::MouseDown || t == InputEventType::MouseUp; }
bool IsKeyEvent(InputEventType t) { return t == InputEventType::KeyDown || t == InputEventType::KeyUp; }

// Once an event of a finger, button or key waits for the next frame, every later event of the
// same thing waits too, so their order holds.
bool WaitsBehind(const InputState& s, const InputEvent& e, const InputEventQueue& waiting)
{
    // Fingers, buttons and keys are matched within their own kind: a waiting event of finger 5
    // holds back finger 5, but neither finger 6 nor mouse button 5.
    for (const InputEvent& w : waiting) {
        if (IsTouchEvent(w.type) && IsTouchEvent(e.type) && e.id == w.id) return true;
        if (IsButtonEvent(w.type) && IsButtonEvent(e.type) && e.id == w.id) return true;
        // Pointer moves after a waiting left-button edge move the mouse's stand-in touch.
        if (IsButtonEvent(w.type) && w.id == 0 && e.type == InputEventType::MouseMove && s.mouseAsTouch) return true;
        if (IsKeyEvent(w.type) && IsKeyEvent(e.type) && e.key == w.key) return true;
    }
    return false;
}

// Moves each axis towards its raw value by at most one step. At 0.1 seconds a frame the step is
// 0.3, so a held key gives 0.3, 0.6, 0.9 and then 1, and releasing it walks back to 0 the same
// way.
void UpdateAxes(InputState& s)
{
    const float dt = Time::UnscaledDeltaTime();
    // Opposite keys held together cancel out to 0.
    auto raw = [&](KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) {
        const bool neg = s.keyHeld[static_cast<std::size_t>(negA)] || s.keyHeld[static_cast<std::size_t>(negB)];
        const bool pos = s.keyHeld[static_cast<std::size_t>(posA)] || s.keyHeld[static_cast<std::size_t>(posB)];
        return (pos ? 1.f : 0.f) - (neg ? 1.f : 0.f);
    };
    const float targets[2] = {raw(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D),
                              raw(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W)};
    for (int i = 0; i < 2; ++i) {
        float& value = s.axis[static_cast<std::size_t>(i)];
        const float target = targets[i];
        // From 0.6 with a target of -1 the product is negative, so the value drops to 0 and the
        // step below takes it to -0.3 in the same frame.
        if (target != 0.f && value * target < 0.f) value = 0.f; // reversing snaps through zero
        const float step = kAxisSensitivity * dt;
        if (value < target)
            value = std::min(value + step, target);
        else if (value > target)
            value = std::max(value - step, target);
    }
}

void ProcessFrame()
{
    InputState& s = S();
    BeginFrame(s);

    s.polled.Clear();
    // Carried-over events go first, since they are older than anything the sources report now.
    for (const InputEvent& e : s.deferred) s.polled.Push(e);
    s.deferred.Clear();
    // Goes by index and reads the size again on every turn, because a Poll that adds or removes
    // sources can move the vector's elements.
    for (std::size_t i = 0; i < s.sources.size(); ++i) {
        // Hold the source: a Poll may remove it.
        std::shared_ptr<IInputSource> source = s.sources[i].source;
        if (source) source->Poll(s.polled);
    }
    // Read after the sources, so an event injected from within a Poll still counts for this frame.
    for (const InputEvent& e : s.injected) s.polled.Push(e);
    s.injected.Clear();

    s.deferNext.Clear();
    for (const InputEvent& e : s.polled) {
        // WaitsBehind has to be asked first: Apply changes the state, so an event held back for
        // order must not reach it.
        if (WaitsBehind(s, e, s.deferNext) || !Apply(s, e)) s.deferNext.Push(e);
    }
    for (const InputEvent& e : s.deferNext) s.deferred.Push(e);

    // Comes after all events, so the public list shows their final result.
    RebuildTouchList(s);
    UpdateAxes(s);
    ++s.frames;
}

} // namespace

void Input::Install()
{
    // An engine reset drops the hook with the state; the next use installs them again.
    InputState& s = S();
    // The flag is part of the state, so repeated calls from Inject and AddSource add one hook per
    // state.
    if (s.installed) return;
    s.installed = true;
    s.hook = Engine::AddHook(FramePhase::FrameStart, [] { ProcessFrame(); }, kInputHookOrder);
}

int Input::TouchCount()
{
    return S().count;
}

// The reference points into the state, and the next ProcessFrame overwrites what is there. Copy
// the touch to keep it longer than the frame.
const Touch& Input::GetTouch(int index)
{
    static const Touch none{};
    const InputState& s = S();
    if (index < 0 || index >= s.count) return none;
    return s.touches[static_cast<std::size_t>(index)];
}

// The span covers the same array as GetTouch, so it too shows other touches after the next frame
// start.
std::span<const Touch> Input::Touches()
{
    const InputState& s = S();
    return {s.touches.data(), static_cast<std::size_t>(s.count)};
}

// The range is tested before the array is read, so an unknown button gives false.
bool Input::GetMouseButton(int button)
{
    return button >= 0 && button < kMouseButtons && S().mouseHeld[static_cast<std::size_t>(button)];
}

bool Input::GetMouseButtonDown(int button)
{
    return button >= 0 && button < kMouseButtons && S().mouseDown[static_cast<std::size_t>(button)];
}

bool Input::GetMouseButtonUp(int button)
{
    return button >= 0 && button < kMouseButtons && S().mouseUp[static_cast<std::size_t>(button)];
}

glm::vec2 Input::MousePosition()
{
    return S().mousePosition;
}

glm::vec2 Input::MouseScrollDelta()
{
    return S().scroll;
}

bool Input::GetKey(KeyCode key)
{
    const auto k = static_cast<std::size_t>(key);
    return k < static_cast<std::size_t>(kKeyCodeCount) && S().keyHeld[k];
}

bool Input::GetKeyDown(KeyCode key)
{
    const auto k = static_cast<std::size_t>(key);
    return k < static_cast<std::size_t>(kKeyCodeCount) && S().keyDown[k];
}

bool Input::GetKeyUp(KeyCode key)
{
    const auto k = static_cast<std::size_t>(key);
    return k < static_cast<std::size_t>(kKeyCodeCount) && S().keyUp[k];
}

bool Input::AnyKey()
{
    const InputState& s = S();
    return s.keyHeld.any() || std::find(s.mouseHeld.begin(), s.mouseHeld.end(), true) != s.mouseHeld.end();
}

bool Input::AnyKeyDown()
{
    const InputState& s = S();
    return s.keyDown.any() || std::find(s.mouseDown.begin(), s.mouseDown.end(), true) != s.mouseDown.end();
}

// A view of the stored text, which the next frame start clears; copy it to keep it.
std::string_view Input::InputString()
{
    return S().text;
}

bool Input::TextEntryWanted()
{
    return S().textEntryWanted;
}

void Input::SetTextEntryWanted(bool wanted)
{
    S().textEntryWanted = wanted;
}

// Works straight from the held keys, without smoothing. The key pairs are the same as in
// UpdateAxes, so change both together.
float Input::GetAxisRaw(InputAxis axis)
{
    const InputState& s = S();
    if (axis == InputAxis::Horizontal) {
        const bool neg = s.keyHeld[static_cast<std::size_t>(KeyCode::LeftArrow)] || s.keyHeld[static_cast<std::size_t>(KeyCode::A)];
        const bool pos = s.keyHeld[static_cast<std::size_t>(KeyCode::RightArrow)] || s.keyHeld[static_cast<std::size_t>(KeyCode::D)];
        return (pos ? 1.f : 0.f) - (neg ? 1.f : 0.f);
    }
    const bool neg = s.keyHeld[static_cast<std::size_t>(KeyCode::DownArrow)] || s.keyHeld[static_cast<std::size_t>(KeyCode::S)];
    const bool pos = s.keyHeld[static_cast<std::size_t>(KeyCode::UpArrow)] || s.keyHeld[static_cast<std::size_t>(KeyCode::W)];
    return (pos ? 1.f : 0.f) - (neg ? 1.f : 0.f);
}

float Input::GetAxis(InputAxis axis)
{
    // The indexes follow the order of targets in UpdateAxes: horizontal first, then vertical.
    return S().axis[axis == InputAxis::Horizontal ? 0 : 1];
}

glm::vec3 Input::Acceleration()
{
    return S().acceleration;
}

bool Input::MouseAsTouch()
{
    return S().mouseAsTouch;
}

void Input::SetMouseAsTouch(bool on)
{
    S().mouseAsTouch = on;
}

bool Input::SimulateMouseWithTouches()
{
    return S().touchesAsMouse;
}

void Input::SetSimulateMouseWithTouches(bool on)
{
    S().touchesAsMouse = on;
}

void Input::Inject(const InputEvent& event)
{
    // Without the hook nothing would drain the queue.
    Install();
    S().injected.Push(event);
}

// Returns 0 for a null source and stores nothing. Otherwise the state shares ownership until
// RemoveSource or until the state goes away.
Input::SourceId Input::AddSource(std::shared_ptr<IInputSource> source)
{
    if (!source) return 0;
    Install();
    InputState& s = S();
    const SourceId id = ++s.nextSourceId;
    s.sources.push_back({id, std::move(source)});
    return id;
}

bool Input::RemoveSource(SourceId id)
{
    auto& sources = S().sources;
    auto it = std::find_if(sources.begin(), sources.end(), [id](const SourceEntry& e) { return e.id == id; });
    if (it == sources.end()) return false;
    // Erasing keeps the order of the remaining sources, and so the order in which they are polled.
    sources.erase(it);
    return true;
}

std::shared_ptr<ScriptedInputSource> Input::PlayScript(InputScript script)
{
    auto source = std::make_shared<ScriptedInputSource>(std::move(script));
    AddSource(source);
    return source;
}

bool Input::PlayScriptFile(const std::filesystem::path& path, std::vector<InputScriptError>* errors)
{
    InputScriptParse parsed = InputScript::LoadFile(path);
    // One bad line stops the whole script, even though Parse also hands back the events of the
    // good lines.
    if (!parsed.Ok()) {
        // Logged before the move below empties the list.
        for (const auto& error : parsed.errors) Log::Error("Input script: " + error.ToString());
        if (errors) *errors = std::move(parsed.errors);
        return false;
    }
    // Clears what an earlier call may have left in the caller's list.
    if (errors) errors->clear();
    PlayScript(std::move(parsed.script));
    return true;
}

std::int64_t Input::FramesProcessed()
{
    return S().frames;
}

} // namespace engine
