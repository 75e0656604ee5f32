#pragma once
// The input state of the current frame: touches with phases, mouse buttons and pointer, keys
// (held, went down, went up), two keyboard axes, typed text and the device's tilt. It is
// rebuilt at the start of every frame (FramePhase::FrameStart) from the events of the registered
// sources (SDL, a script, tests) and of Inject, so every reader of one frame sees the same state.
//
// A press and a release of the same finger, button or key that arrive in one frame are spread
// over two frames: the press shows in this frame, the release in the next, so nobody misses
// either edge.

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputScript;
class ScriptedInputSource;
struct InputScriptError;

enum class InputAxis : std::uint8_t {
    Horizontal, // left/right arrows and A/D: -1 .. 1
    Vertical,   // down/up arrows and S/W: -1 .. 1
};

class Input {
public:
    using SourceId = std::uint32_t;

    // Most fingers tracked at once; further fingers are ignored until one is lifted.
    static constexpr int kMaxTouches = 10;
    static constexpr int kMouseButtons = 3;

    // Touches --------------------------------------------------------------------------------
    // The touches of this frame in the order their fingers went down (lifted ones included
    // for the frame they were lifted in).
    static int TouchCount();
    // index in [0, TouchCount()); a default touch otherwise.
    static const Touch& GetTouch(int index);
    static std::span<const Touch> Touches();

    // Mouse ------------------------------------------------------------------------------------
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Screen pixels from the bottom-left corner.
    static glm::vec2 MousePosition();
    static glm::vec2 MouseScrollDelta();

    // Keys -------------------------------------------------------------------------------------
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Any key or mouse button held / gone down this frame.
    static bool AnyKey();
    static bool AnyKeyDown();
    // Text typed this frame (UTF-8).
    static std::string_view InputString();

    // Axes: raw is -1, 0 or 1; smoothed moves towards raw at 3 units per unscaled second and
    // snaps to 0 when the direction reverses.
    static float GetAxisRaw(InputAxis axis);
    static float GetAxis(InputAxis axis);

    // Tilt: the device's acceleration in units of g; (0, 0, -1) lying flat, face up.
    static glm::vec3 Acceleration();

    // Text entry ---------------------------------------------------------------------------------
    // Whether typed text is wanted now (an input field has the focus). The window back end turns
    // the platform's text input (input methods, an on-screen keyboard) on while it is and off when
    // not; whoever knows the focus sets it every frame. The engine's reset clears it.
    static bool TextEntryWanted();
    static void SetTextEntryWanted(bool wanted);

    // Behaviour ----------------------------------------------------------------------------------
    // The left mouse button acts as a touch while no finger is down (on by default).
    static bool MouseAsTouch();
    static void SetMouseAsTouch(bool on);
    // The first finger also drives mouse button 0 and the pointer while the mouse is idle
    // (on by default), so pointer-driven code works on a touch screen.
    static bool SimulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool on);

    // Feeding ------------------------------------------------------------------------------------
    // Queued for the next frame start.
    static void Inject(const InputEvent& event);
    // Sources are polled every frame start in the order added. The engine's reset removes them.
    static SourceId AddSource(std::shared_ptr<IInputSource> source);
    static bool RemoveSource(SourceId id);
    // Plays a script from the next frame on (its frame 0); returns the source for progress checks.
    static std::shared_ptr<ScriptedInputSource> PlayScript(InputScript script);
    // Reads and plays a script file. On a read or parse error nothing is played and the errors
    // (with line numbers) are returned in `errors`.
    static bool PlayScriptFile(const std::filesystem::path& path, std::vector<InputScriptError>* errors = nullptr);

    // Frames whose input state has been built (for tests and diagnostics).
    static std::int64_t FramesProcessed();

    // Makes sure the frame hooks are in place; every other entry does this as well.
    static void Install();
};

} // namespace engine
