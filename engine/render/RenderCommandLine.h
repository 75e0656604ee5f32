#pragma once
// Drawing set up from the program's command line. Without --headless a window (--size WxH, by
// default 540x960) shows every frame; with --headless nothing is drawn unless --screenshot FILE
// asks for a PNG, which is then drawn offscreen at --size (OpenGL on SDL's offscreen driver, no
// display needed) at the last frame (--frames N) or, without a frame count, when the application
// quits. A window that cannot open (no display) falls back to the headless behaviour.

#include "engine/render/RenderBackend.h"

#include <memory>
#include <string>

namespace engine {

struct RenderingOptions {
    bool headless = false;
    std::string screenshot;
    long long frames = -1;
    int width = 540;
    int height = 960;
};

RenderingOptions ParseRenderingOptions(int argc, const char* const* argv);
// Null when nothing is to be drawn.
std::unique_ptr<RenderBackend> SetUpRendering(const RenderingOptions& options);
std::unique_ptr<RenderBackend> SetUpRendering(int argc, const char* const* argv);

} // namespace engine
