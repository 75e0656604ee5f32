// The game executable: boots "InitialScene" and runs the frame loop.
//   game [--headless] [--realtime] [--frames N] [--screenshot FILE] [--input FILE] [--size WxH]
//        [--scene NAME] [--tour DIR]
// Headless runs frames as fast as possible, by default 600 of them, on a screen of --size
// (540x960 unless told, with or without a screenshot, so that --input taps land on the same
// pixels either way), and draws only when a screenshot is asked for; with --realtime it paces them by the clock like a window, so that the
// network keeps up with the frames. Otherwise a window shows the frames, paced in real time until
// the game asks to quit (or SIGINT/SIGTERM). --scene starts in the named scene (a demo scene,
// say) instead of "InitialScene"; a minigame opens on its own for a run (app/StandaloneScene.h).
// --tour DIR runs the player's-eye tour (app/Tour.h) on the clock into DIR, drawing offscreen at
// --size; with --scene it tours that minigame alone.

#include "app/DemoScenes.h"
#include "app/GameScenes.h"
#include "app/StandaloneScene.h"
#include "app/Tour.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderCommandLine.h"
#include "engine/render/Screen.h"
#include "lobby/logic/GameFlowController.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int)
{
    g_stopSignal = 1;
}

struct Options {
    bool headless = false;
    bool realtime = false;
    long frames = -1;
    std::string screenshot;
    std::string input;
    std::string scene = "InitialScene";
    std::string tour;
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
        } else if (std::strcmp(arg, "--realtime") == 0) {
            options.realtime = true;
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
        } else if (std::strcmp(arg, "--size") == 0) {
            if (!value(arg)) return false; // read by the rendering set-up
        } else if (std::strcmp(arg, "--input") == 0) {
            const char* v = value(arg);
            if (!v) return false;
            options.input = v;
        } else if (std::strcmp(arg, "--tour") == 0) {
            const char* v = value(arg);
            if (!v) return false;
            options.tour = v;
        } else if (std::strcmp(arg, "--scene") == 0) {
            const char* v = value(arg);
            if (!v) return false;
            options.scene = v;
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
        std::fprintf(stderr,
                     "usage: game [--headless] [--realtime] [--frames N] [--screenshot FILE] [--input FILE] [--size WxH] [--scene NAME] [--tour DIR]\n");
        return 2;
    }

    using namespace engine;
    engine::RenderingOptions rendering = ParseRenderingOptions(argc, argv);
    Screen::SetDefaultResolution(rendering.width, rendering.height);
    // Each run of the game draws its own stream (tests and replays seed theirs): players who lose
    // the server together must not all reconnect on the same schedule.
    Random::InitState(std::random_device{}());
    PlayerPrefs::SetDataFolder(Application::PersistentDataPath());
    RegisterGameScenes();
    RegisterDemoScenes();
    // A minigame opens as the loader opens it, with a run's services from defaults.
    const bool opened = StandaloneScene::IsMinigame(options.scene) ? StandaloneScene::Open(options.scene)
                                                                   : SceneManager::LoadScene(options.scene) != nullptr;
    if (!opened) {
        std::fprintf(stderr, "game: no scene named '%s'\n", options.scene.c_str());
        return 2;
    }
    if (!options.input.empty()) {
        // The input layer logs each bad line with its number.
        if (!Input::PlayScriptFile(options.input)) {
            std::fprintf(stderr, "game: %s is not a valid input script\n", options.input.c_str());
            return 2;
        }
    }

    // Before the tour too: SDL turns a stop signal into a quit event that nothing reads headless.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    if (!options.tour.empty()) {
        const bool alone = options.scene != "InitialScene";
        wnx::tour::TourOptions tour;
        tour.folder = options.tour;
        tour.stopSignal = &g_stopSignal;
        if (alone) tour.scene = options.scene;
        const int code = wnx::tour::RunTour(tour, rendering.width, rendering.height);
        MinigameCommons::GameFlowController::Shutdown();
        Engine::Shutdown();
        return code;
    }
    const long limit = options.frames >= 0 ? options.frames : options.headless ? 600 : -1;
    rendering.frames = limit;
    const auto renderer = SetUpRendering(rendering);

    constexpr float kStep = 1.f / 60.f;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long frame = 0;
    while ((limit < 0 || frame < limit) && !Application::IsQuitRequested() && !g_stopSignal) {
        if (options.headless && !options.realtime) {
            Engine::Step(kStep);
        } else {
            // Paced like a window would be: one step per frame period, real time from the clock.
            const int rate = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
            std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / rate));
            const auto now = Clock::now();
            Engine::Step(kStep, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        ++frame;
    }
    const Scene* finalScene = SceneManager::GetActiveScene();
    const std::string lastScene = finalScene ? finalScene->Name() : std::string("none");
    MinigameCommons::GameFlowController::Shutdown();
    Engine::Shutdown();
    std::printf("game: ran %ld frames, ending in scene %s\n", frame, lastScene.c_str());
    return 0;
}
