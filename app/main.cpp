#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderCommandLine.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    long long frames = -1;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoll(argv[++i]);
    }
    // A headless run without a frame count still runs one frame.
    if (headless && frames < 0) frames = 1;

    const auto rendering = engine::SetUpRendering(argc, argv);

    for (long long frame = 0; (frames < 0 || frame < frames) && !engine::Application::IsQuitRequested(); ++frame)
        engine::Engine::Step(1.f / 60.f);
    engine::Engine::Shutdown();
    return 0;
}
