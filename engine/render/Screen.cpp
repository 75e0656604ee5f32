#include "engine/render/Screen.h"

#include "engine/core/EngineContext.h"

namespace engine {

namespace {

// The size a run starts with; the game sets it from its command line, so that every run of one
// process (and every reset) has the same screen.
int g_defaultWidth = 1080;
int g_defaultHeight = 1920;

// The screen of this run; an engine reset brings back the defaults, and drops the change
// listeners, with the engine context (a window back end sets its size again after the reset).
struct ScreenState {
    int width = g_defaultWidth;
    int height = g_defaultHeight;
    float dpi = 401.f;
    bool customSafeArea = false;
    Rect safeArea{0.f, 0.f, float(g_defaultWidth), float(g_defaultHeight)};
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    int sleepTimeout = Screen::kSystemSetting;
    unsigned version = 1;
    Event<> changed;
};

ScreenState& S()
{
    return EngineContext::Get<ScreenState>();
}

// The version goes up before the listeners run, so one that compares versions already sees the new
// number.
void Bump()
{
    ++S().version;
    S().changed.Invoke();
}

} // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
float Screen::Dpi() { return S().dpi; }
ScreenOrientation Screen::Orientation() { return S().orientation; }
int Screen::SleepTimeout() { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { S().sleepTimeout = timeout; }
unsigned Screen::Version() { return S().version; }
Event<>& Screen::Changed() { return S().changed; }

Rect Screen::SafeArea()
{
    const ScreenState& s = S();
    // Without a custom area the rectangle is built from the current size, so after
    // SetResolution(540, 960) it is (0, 0, 540, 960).
    return s.customSafeArea ? s.safeArea : Rect(0.f, 0.f, float(s.width), float(s.height));
}

void Screen::SetResolution(int width, int height)
{
    if (width <= 0 || height <= 0) return;
    ScreenState& s = S();
    // Reporting an unchanged size again raises no event and leaves the version alone.
    if (s.width == width && s.height == height) return;
    s.width = width;
    s.height = height;
    Bump();
}

void Screen::SetDpi(float dpi)
{
    if (dpi > 0.f) S().dpi = dpi;
}

void Screen::SetSafeArea(const Rect& area)
{
    ScreenState& s = S();
    s.customSafeArea = true;
    s.safeArea = area;
    Bump();
}

void Screen::ClearSafeArea()
{
    S().customSafeArea = false;
    Bump();
}

void Screen::SetOrientation(ScreenOrientation orientation)
{
    S().orientation = orientation;
}

void Screen::SetDefaultResolution(int width, int height)
{
    if (width <= 0 || height <= 0) return;
    g_defaultWidth = width;
    g_defaultHeight = height;
    SetResolution(width, height);
}

void Screen::Reset()
{
    ScreenState& s = S();
    s.width = g_defaultWidth;
    s.height = g_defaultHeight;
    s.dpi = 401.f;
    s.customSafeArea = false;
    s.orientation = ScreenOrientation::Portrait;
    s.sleepTimeout = kSystemSetting;
    ++s.version;
}

} // namespace engine
