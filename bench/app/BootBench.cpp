// The start-up from the first scene to the lobby loaded, against the local test server on
// loopback: endpoint file, texts, login, start-up query, the controllers, the lobby scene. Frames
// run at a fixed 1/60 s as fast as the machine allows; the counters give frames and wall time.
// Then, in the lobby so loaded, a frame where nothing changes beside one where one label shows or
// hides.

#include "app/GameScenes.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/GameServices.h"
#include "engine/prefs/CredentialStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "ui/LoadingManager.h"
#include "ui/TermsAndConditionsPopUp.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/logic/ServerContext.h"
#include "server/connection/ServerResolver.h"
#include "tests/support/TestServerProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

using MinigameCommons::GameFlowController;

// Gives the test server its source folder. An empty variable counts as unset, and the fallback is
// right only when the benchmark is started from the source root.
std::filesystem::path SourceDir()
{
    if (const char* dir = std::getenv("WNX_SOURCE_DIR"); dir && *dir) return dir;
    return std::filesystem::current_path();
}

// Serves both as the end condition of the boot loop and as the final success check. The null
// checks come first because neither the controller nor an active scene need exist in the early
// frames. The scene's name alone is not enough: the loading manager must also have finished.
bool InLobby()
{
    GameFlowController* flow = GameFlowController::Instance();
    const engine::Scene* active = engine::SceneManager::GetActiveScene();
    return flow && active && active->Name() == "MainScene" && !flow->GetLoadingManager()->IsLoading();
}

// The local test server, a data folder and an in-memory credential store, for one benchmark.
struct BenchServer {
    wnx::test::TestServerProcess server;
    std::filesystem::path data;

    bool Start(benchmark::State& state, const char* folder)
    {
        if (!server.Start(SourceDir())) {
            state.SkipWithError(server.SkipReason().c_str());
            return false;
        }
        data = std::filesystem::temp_directory_path() / folder;
        std::filesystem::create_directories(data);
        engine::CredentialStore::Use(std::make_shared<engine::MemoryCredentialStore>());
        return true;
    }
    ~BenchServer()
    {
        if (data.empty()) return;
        engine::CredentialStore::Use(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
};

// Frames here outrun the clock: once the flow exists, the connection times its requests by the
// wall. True once done.
bool TimeRequestsByTheWall(std::chrono::steady_clock::time_point started)
{
    GameFlowController* flow = GameFlowController::Instance();
    if (!flow) return false;
    flow->SetServerContextSettings([started](Lobby::Logic::ServerContextSettings& settings) {
        settings.Factory.Connection.Clock = [started] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        };
    });
    return true;
}

void BM_Boot_ToLobbyAgainstTheLocalServer(benchmark::State& state)
{
    BenchServer bench;
    if (!bench.Start(state, "wnx-boot-bench")) return;
    const wnx::test::TestServerProcess& server = bench.server;
    const std::filesystem::path& data = bench.data;
    double frames = 0;
    double wallMs = 0;
    std::int64_t runs = 0;
    const std::int64_t before = wnx::bench::Allocations();
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::Reset();
        engine::Application::SetPersistentDataPath(data);
        auto prefs = std::make_unique<engine::ScopedPrefsFolder>(data / "prefs");
        // A returning player: the terms were accepted on an earlier start.
        engine::PlayerPrefs::SetInt(MinigameCommons::TermsAndConditionsPopUp::AcceptedPreferenceKey, 1);
        Lobby::Server::ServerResolver::CurrentSettings().FileHostUrl = server.Origin();
        engine::platform::GameServices::ScriptSignIn({engine::platform::GameServices::SignInOutcome::Fails, {}, {}});
        RegisterGameScenes();
        state.ResumeTiming();

        const auto started = std::chrono::steady_clock::now();
        engine::SceneManager::LoadScene("InitialScene");
        int frame = 0;
        bool configured = false;
        while (!InLobby() && frame < 20000) {
            engine::Engine::Step(1.f / 60.f);
            ++frame;
            if (!configured) configured = TimeRequestsByTheWall(started);
            std::this_thread::yield();
        }
        wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        frames += frame;
        ++runs;
        const bool loaded = InLobby();

        state.PauseTiming();
        GameFlowController::Shutdown();
        engine::Engine::Reset();
        prefs.reset();
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the lobby did not load");
            break;
        }
    }
    wnx::bench::CountAllocations(state, before, "allocs/boot");
    if (runs > 0) {
        state.counters["frames"] = frames / static_cast<double>(runs);
        state.counters["wall_ms"] = wallMs / static_cast<double>(runs);
    }
}
BENCHMARK(BM_Boot_ToLobbyAgainstTheLocalServer)->Unit(benchmark::kMillisecond)->Iterations(5);

// Boots a returning player into the lobby (true once it is loaded).
bool BootToLobby(const wnx::test::TestServerProcess& server, const std::filesystem::path& data)
{
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(data);
    engine::PlayerPrefs::SetInt(MinigameCommons::TermsAndConditionsPopUp::AcceptedPreferenceKey, 1);
    Lobby::Server::ServerResolver::CurrentSettings().FileHostUrl = server.Origin();
    engine::platform::GameServices::ScriptSignIn({engine::platform::GameServices::SignInOutcome::Fails, {}, {}});
    RegisterGameScenes();
    const auto started = std::chrono::steady_clock::now();
    engine::SceneManager::LoadScene("InitialScene");
    bool configured = false;
    for (int frame = 0; frame < 20000 && !InLobby(); ++frame) {
        engine::Engine::Step(1.f / 60.f);
        if (!configured) configured = TimeRequestsByTheWall(started);
        std::this_thread::yield();
    }
    return InLobby();
}

std::size_t GraphicCount()
{
    std::size_t n = 0;
    for (const engine::UISystem::Batch* b : engine::UISystem::Batches()) n += b->items.size();
    return n;
}

// Arg 0: nothing changes (the floor); arg 1: one label of the lobby (the middle one of those
// shown) hides in one frame and shows in the next.
void BM_Lobby_LabelShowsOrHides(benchmark::State& state)
{
    BenchServer bench;
    if (!bench.Start(state, "wnx-lobby-label-bench")) return;
    const std::filesystem::path& data = bench.data;
    auto prefs = std::make_unique<engine::ScopedPrefsFolder>(data / "prefs");
    if (!BootToLobby(bench.server, data)) {
        state.SkipWithError("the lobby did not load");
    } else {
        // The lobby's arrival settles (texts, pictures, the first layouts).
        for (int i = 0; i < 120; ++i) engine::Engine::Step(1.f / 60.f);
        std::vector<engine::Text*> shown;
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            root->GetComponentsInChildren(shown);
        engine::GameObject* label = shown.empty() ? nullptr : shown[shown.size() / 2]->GetGameObject();
        const bool toggle = state.range(0) != 0;
        const long long rebuilds = engine::UISystem::OrderRebuildCount();
        const std::int64_t before = wnx::bench::Allocations();
        for (auto _ : state) {
            if (toggle && label) label->SetActive(!label->ActiveSelf());
            engine::Engine::Step(1.f / 60.f);
        }
        wnx::bench::CountAllocations(state, before);
        state.counters["canvas_entries"] = static_cast<double>(GraphicCount());
        state.counters["rebuilds/op"] = benchmark::Counter(
            static_cast<double>(engine::UISystem::OrderRebuildCount() - rebuilds), benchmark::Counter::kAvgIterations);
    }
    GameFlowController::Shutdown();
    engine::Engine::Reset();
    prefs.reset();
}
BENCHMARK(BM_Lobby_LabelShowsOrHides)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
