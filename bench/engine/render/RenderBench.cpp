// What a frame costs to draw headless at 540x960 on the OpenGL path (SDL's offscreen driver on
// Mesa's llvmpipe; LP_NUM_THREADS sets its rasteriser threads): each minigame opened alone as
// `game --scene` opens it and played 10 s by docs/screenshots/renderer/play.input (its rules
// popup's Play, then taps), and the lobby after start-up against the local test server with its
// game part showing. The scene stands still while it is drawn
// again and again; each iteration is one RenderFrame plus a one-pixel read, which waits for the
// rasteriser to finish. "allocs/op" counts heap allocations per frame; "all_threads_ms" the CPU
// time of all threads per frame.

#include "app/GameScenes.h"
#include "app/StandaloneScene.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/GameServices.h"
#include "engine/prefs/CredentialStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/render/RenderBackend.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/logic/ServerContext.h"
#include "server/connection/ServerResolver.h"
#include "tests/support/TestServerProcess.h"
#include "ui/LoadingManager.h"
#include "ui/TermsAndConditionsPopUp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

using MinigameCommons::GameFlowController;

std::filesystem::path SourceDir()
{
    if (const char* dir = std::getenv("WNX_SOURCE_DIR"); dir && *dir) return dir;
    return std::filesystem::current_path();
}

std::filesystem::path Scratch(const std::string& name)
{
    const auto dir = std::filesystem::temp_directory_path() / ("wnx-render-bench-" + name);
    std::filesystem::create_directories(dir);
    return dir;
}

// Draws the standing scene once per iteration and says what it drew.
void DrawRepeatedly(benchmark::State& state, engine::RenderBackend& backend)
{
    backend.RenderFrame();
    (void)backend.ReadPixel(0, 0);
    const std::int64_t before = wnx::bench::Allocations();
    const std::clock_t cpuBefore = std::clock();
    for (auto _ : state) {
        backend.RenderFrame();
        benchmark::DoNotOptimize(backend.ReadPixel(0, 0));
    }
    // The CPU time of every thread (the rasteriser's too) per frame: on a loaded machine the wall
    // time says how busy the machine is, this says what the frame costs.
    if (state.iterations() > 0)
        state.counters["all_threads_ms"] =
            1000.0 * double(std::clock() - cpuBefore) / CLOCKS_PER_SEC / double(state.iterations());
    wnx::bench::CountAllocations(state, before);
    const engine::RenderStats& s = backend.LastStats();
    state.counters["mesh_tris"] = s.meshTriangles;
    state.counters["ui_tris"] = s.uiTriangles;
    state.counters["draws"] = s.drawCalls;
    state.counters["uploads"] = s.uploads;
    if (const char* threads = std::getenv("LP_NUM_THREADS")) state.SetLabel(std::string("LP_NUM_THREADS=") + threads);
}

std::unique_ptr<engine::RenderBackend> OpenGlBackend(benchmark::State& state)
{
    auto backend = engine::RenderBackend::CreateOffscreen(540, 960);
    if (!backend || !backend->UsesOpenGl()) {
        state.SkipWithError("no OpenGL context");
        return nullptr;
    }
    return backend;
}

void BM_Render_MinigameAfter10sOfPlay(benchmark::State& state, const char* game)
{
    engine::Engine::Reset();
    const auto data = Scratch(game);
    engine::Application::SetPersistentDataPath(data);
    auto backend = OpenGlBackend(state);
    if (!backend) return;
    RegisterGameScenes();
    if (!StandaloneScene::Open(game)) {
        state.SkipWithError("no such minigame");
        return;
    }
    if (!engine::Input::PlayScriptFile(SourceDir() / "docs/screenshots/renderer/play.input")) {
        state.SkipWithError("docs/screenshots/renderer/play.input cannot be read (set WNX_SOURCE_DIR)");
        return;
    }
    engine::Engine::RunFrames(600, 1.f / 60.f);
    DrawRepeatedly(state, *backend);
    GameFlowController::Shutdown();
    engine::Engine::Reset();
    backend.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK_CAPTURE(BM_Render_MinigameAfter10sOfPlay, TrayGame, "TrayGame")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render_MinigameAfter10sOfPlay, TrommelGame, "TrommelGame")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render_MinigameAfter10sOfPlay, RollJump, "RollJump")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render_MinigameAfter10sOfPlay, TargetHit, "TargetHit")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render_MinigameAfter10sOfPlay, DropDown, "DropDown")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render_MinigameAfter10sOfPlay, CitySmash, "CitySmash")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Render_MinigameAfter10sOfPlay, DunkMaster, "DunkMaster")->Unit(benchmark::kMillisecond);

bool InLobby()
{
    GameFlowController* flow = GameFlowController::Instance();
    const engine::Scene* active = engine::SceneManager::GetActiveScene();
    return flow && active && active->Name() == "MainScene" && !flow->GetLoadingManager()->IsLoading();
}

void BM_Render_LobbyAfterStartUp(benchmark::State& state)
{
    wnx::test::TestServerProcess server;
    if (!server.Start(SourceDir())) {
        state.SkipWithError(server.SkipReason().c_str());
        return;
    }
    engine::Engine::Reset();
    const auto data = Scratch("lobby");
    engine::Application::SetPersistentDataPath(data);
    engine::CredentialStore::Use(std::make_shared<engine::MemoryCredentialStore>());
    auto prefs = std::make_unique<engine::ScopedPrefsFolder>(data / "prefs");
    auto backend = OpenGlBackend(state);
    if (!backend) return;
    // A returning player: the terms were accepted on an earlier start.
    engine::PlayerPrefs::SetInt(MinigameCommons::TermsAndConditionsPopUp::AcceptedPreferenceKey, 1);
    Lobby::Server::ServerResolver::CurrentSettings().FileHostUrl = server.Origin();
    engine::platform::GameServices::ScriptSignIn({engine::platform::GameServices::SignInOutcome::Fails, {}, {}});
    RegisterGameScenes();
    engine::SceneManager::LoadScene("InitialScene");
    // Paced by the clock, as the network answers in real time; then 3 s more for the lobby's
    // entrance animations and pictures.
    int settle = -1;
    for (int frame = 0; frame < 20000 && settle != 0; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        engine::Engine::Step(1.f / 60.f, 1.0 / 60.0);
        if (settle < 0 && InLobby()) settle = 180;
        if (settle > 0) --settle;
    }
    if (settle != 0) state.SkipWithError("the lobby did not load");
    else DrawRepeatedly(state, *backend);
    GameFlowController::Shutdown();
    engine::Engine::Reset();
    backend.reset();
    prefs.reset();
    engine::CredentialStore::Use(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_Render_LobbyAfterStartUp)->Unit(benchmark::kMillisecond);

} // namespace
