/*
 * Turns program arguments into options, and options into a back end already attached to the frame
 * loop. A window is tried first unless headless is set, and an offscreen surface is made only if
 * there is no window and a screenshot path was given. The caller owns the returned back end; null
 * means neither was created.
 */
#include "engine/render/RenderCommandLine.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

RenderingOptions ParseRenderingOptions(int argc, const char* const* argv)
{
    RenderingOptions o;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // An option that needs a value but stands last matches no branch and is skipped, as
        // unknown arguments are.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(a, "--headless") == 0) {
            o.headless = true;
        } else if (std::strcmp(a, "--screenshot") == 0 && hasValue) {
            o.screenshot = argv[++i];
        } else if (std::strcmp(a, "--frames") == 0 && hasValue) {
            o.frames = std::atoll(argv[++i]);
        } else if (std::strcmp(a, "--size") == 0 && hasValue) {
            int w = 0, h = 0;
            // Both numbers must be read and positive: "800x600" is taken, while "800" or "0x600"
            // warns and keeps the size set so far.
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
                o.width = w;
                o.height = h;
            } else {
                Log::Warning(std::string("--size wants WIDTHxHEIGHT, not '") + argv[i] + "'.");
            }
        }
    }
    return o;
}

std::unique_ptr<RenderBackend> SetUpRendering(const RenderingOptions& o)
{
    std::unique_ptr<RenderBackend> backend;
    if (!o.headless) backend = RenderBackend::CreateWindowed("Arcade Lobby", o.width, o.height);
    if (backend) {
        backend->AttachToFrameLoop(true);
    } else if (!o.screenshot.empty()) {
        backend = RenderBackend::CreateOffscreen(o.width, o.height);
        if (backend) backend->AttachToFrameLoop(false);
    }
    if (backend && !o.screenshot.empty()) {
        // The default of -1 lands in the branch that waits for quit.
        if (o.frames > 0)
            backend->RequestScreenshot(o.screenshot, o.frames);
        else
            backend->ScreenshotAtQuit(o.screenshot);
    }
    return backend;
}

std::unique_ptr<RenderBackend> SetUpRendering(int argc, const char* const* argv)
{
    return SetUpRendering(ParseRenderingOptions(argc, argv));
}

} // namespace engine
