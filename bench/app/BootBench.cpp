// The start-up from the first scene to the lobby loaded, against the local test server on
// loopback: endpoint file, texts, login, start-up query, the controllers, the lobby scene. Frames
// run at a fixed 1/60 s as fast as the machine allows; the counters give frames and wall time.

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

void BM_Boot_ToLobbyAgainstTheLocalServer(benchmark::State& state)
{
    // Started once, outside the measured loop, so the server's own start-up is not part of a boot.
    // If it fails, the function returns before the data folder or the credential store has been
    // touched, and there is nothing to undo.
    wnx::test::TestServerProcess server;
    if (!server.Start(SourceDir())) {
        state.SkipWithError(server.SkipReason().c_str());
        return;
    }
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "wnx-boot-bench";
    std::filesystem::create_directories(data);
    // Credentials stay in memory for the benchmark, so the boots leave the machine's real store
    // alone.
    engine::CredentialStore::Use(std::make_shared<engine::MemoryCredentialStore>());
    double frames = 0;
    double wallMs = 0;
    std::int64_t runs = 0;
    const std::int64_t before = wnx::bench::Allocations();
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::Reset();
        engine::Application::SetPersistentDataPath(data);
        // Held by pointer so that it can be ended by hand in the untimed part below, rather than
        // at the end of the loop body, where the timer is running again.
        auto prefs = std::make_unique<engine::ScopedPrefsFolder>(data / "prefs");
        // A returning player: the terms were accepted on an earlier start.
        engine::PlayerPrefs::SetInt(MinigameCommons::TermsAndConditionsPopUp::AcceptedPreferenceKey, 1);
        // Has to be set before the first scene loads, since the boot begins by fetching the
        // endpoint file from this host.
        Lobby::Server::ServerResolver::CurrentSettings().FileHostUrl = server.Origin();
        // Platform sign-in is scripted to fail, so the login measured is the one that does without
        // it.
        engine::platform::GameServices::ScriptSignIn({engine::platform::GameServices::SignInOutcome::Fails, {}, {}});
        RegisterGameScenes();
        state.ResumeTiming();

        const auto started = std::chrono::steady_clock::now();
        engine::SceneManager::LoadScene("InitialScene");
        int frame = 0;
        bool configured = false;
        // The cap keeps a boot that hangs from running for ever: 20000 frames of 1/60 s are about
        // 333 s of game time.
        while (!InLobby() && frame < 20000) {
            engine::Engine::Step(1.f / 60.f);
            ++frame;
            // The controller appears only while frames run, so it is looked for after each step,
            // and the flag makes the settings change once per boot.
            if (!configured && GameFlowController::Instance()) {
                // Frames here outrun the clock: the connection times its requests by the wall.
                GameFlowController::Instance()->SetServerContextSettings([started](Lobby::Logic::ServerContextSettings& settings) {
                    // The start time is captured by value, so the clock stays valid even if the
                    // connection calls it after this iteration's locals are gone.
                    settings.Factory.Connection.Clock = [started] {
                        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                    };
                });
                configured = true;
            }
            // The loop never sleeps, so this offers the processor to the server and to other
            // threads that the boot waits for.
            std::this_thread::yield();
        }
        wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        frames += frame;
        ++runs;
        // Read before the teardown below, which takes away the controller that the check depends
        // on.
        const bool loaded = InLobby();

        state.PauseTiming();
        GameFlowController::Shutdown();
        engine::Engine::Reset();
        prefs.reset();
        // Timing is resumed before the failure check so that each pause has its matching resume,
        // also when the loop is left early.
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the lobby did not load");
            break;
        }
    }
    wnx::bench::CountAllocations(state, before, "allocs/boot");
    if (runs > 0) {
        // Sums are turned into means per boot: 2000 frames over 5 runs give 400. The guard avoids
        // dividing by zero when no run was completed.
        state.counters["frames"] = frames / static_cast<double>(runs);
        state.counters["wall_ms"] = wallMs / static_cast<double>(runs);
    }
    engine::CredentialStore::Use(nullptr);
    std::error_code ec;
    // With an error code passed in, a folder that cannot be removed does not throw and spoil a
    // finished measurement.
    std::filesystem::remove_all(data, ec);
}
// The count is fixed because a whole boot is too slow for the library to pick the number of
// iterations by trial.
BENCHMARK(BM_Boot_ToLobbyAgainstTheLocalServer)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
