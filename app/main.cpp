// The game executable: boots "InitialScene" and runs the frame loop.
//   game [--headless] [--frames N] [--screenshot FILE] [--input FILE]
// Without --frames it runs until the game asks to quit (headless: at most 600 frames).

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
    bool headless = false;
    long frames = -1;
    std::string screenshot;
    std::string input;
};

bool Parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "game: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        if (std::strcmp(arg, "--headless") == 0) {
            options.headless = true;
        } else if (std::strcmp(arg, "--frames") == 0) {
            const char* v = value(arg);
            if (!v) return false;
            char* end = nullptr;
            options.frames = std::strtol(v, &end, 10);
            if (*v == '\0' || *end != '\0' || options.frames < 0) {
                std::fprintf(stderr, "game: --frames needs a non-negative number, not '%s'\n", v);
                return false;
            }
        } else if (std::strcmp(arg, "--screenshot") == 0) {
            const char* v = value(arg);
            if (!v) return false;
            options.screenshot = v;
        } else if (std::strcmp(arg, "--input") == 0) {
            const char* v = value(arg);
            if (!v) return false;
            options.input = v;
        } else {
            std::fprintf(stderr, "game: unknown option '%s'\n", arg);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: game [--headless] [--frames N] [--screenshot FILE] [--input FILE]\n");
        return 2;
    }
    if (!options.headless) std::printf("game: no window back end yet; running headless\n");
    if (!options.screenshot.empty()) std::printf("game: screenshots are not drawn yet; %s is not written\n",
                                                 options.screenshot.c_str());
    if (!options.input.empty()) std::printf("game: scripted input is not read yet; %s is ignored\n",
                                            options.input.c_str());

    using namespace engine;
    SceneManager::RegisterScene("InitialScene", [](Scene&) {});
    if (!SceneManager::LoadScene("InitialScene")) return 1;

    const long limit = options.frames >= 0 ? options.frames : 600;
    long frame = 0;
    while (frame < limit && !Application::IsQuitRequested()) {
        Engine::Step(1.f / 60.f);
        ++frame;
    }
    Engine::Shutdown();
    std::printf("game: ran %ld frames\n", frame);
    return 0;
}
