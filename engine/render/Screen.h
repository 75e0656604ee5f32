#pragma once
// The device screen: size in pixels, dots per inch, the safe area and orientation. Headless runs
// use a configured size (default 1080 x 1920, portrait, the whole screen safe; the game sets its
// --size, 540 x 960 unless told); a window back end reports its drawable size here. Screen coordinates are pixels from the bottom-left corner, y up.

#include "engine/core/Event.h"
#include "engine/render/Rect.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
    // The part of the screen that is not covered by notches and rounded corners.
    static Rect SafeArea();
    static ScreenOrientation Orientation();
    // Whether the display may sleep; the headless build only stores it.
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);

    // Changes the size; the safe area follows as the whole screen unless one was set explicitly.
    static void SetResolution(int width, int height);
    // The size of this run and of every run after an engine reset (the process's screen).
    static void SetDefaultResolution(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(const Rect& area);
    // Back to the full screen.
    static void ClearSafeArea();
    static void SetOrientation(ScreenOrientation orientation);
    // Raised after a size or safe-area change.
    static Event<>& Changed();
    // Monotonic counter bumped on every change, so per-frame checks stay cheap.
    static unsigned Version();

    // Defaults again (an engine reset also brings them back).
    static void Reset();

    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
};

} // namespace engine
