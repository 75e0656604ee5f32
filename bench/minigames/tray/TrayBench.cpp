// A whole headless frame of a Tray run in play (input, physics, train, track, score, camera),
// with a bot tapping before obstacles, measured after a warm-up that fills the pools.

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "frame/DependancyContainer.h"
#include "frame/MainEventHandler.h"
#include "minigames/tray/GameManager.h"
#include "minigames/tray/LevelObjects.h"
#include "minigames/tray/Track.h"
#include "minigames/tray/Train.h"
#include "minigames/tray/TrayScene.h"
#include "minigames/tray/TrayBot.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

using namespace TrayGame;
using Minigames::Framework::MinigameStates;

constexpr float kFrame = 1.f / 60.f;

// A lost run is continued at once, so the measured frames stay in play.
void KeepPlaying(GameManager* manager)
{
    const MinigameStates state = manager->MinigameState().Value();
    if (state == MinigameStates::PlayerDeath) manager->OnContinueGameAccepted();
    if (manager->MinigameState().Value() == MinigameStates::Countdown) manager->GameCountDownClosed();
}

void BM_TrayFrameInPlay(benchmark::State& state)
{
    engine::Engine::Reset();
    MainEventHandler::Initialize();
    engine::Random::InitState(5);
    auto assets = LoadTrayAssets();
    if (!assets) {
        state.SkipWithError("the Tray assets did not load");
        return;
    }
    TrayScene scene = BuildTrayScene(*assets);
    StartTrayScene(scene);
    engine::Input::AddSource(std::make_shared<TrayGame::bots::TrayBot>(scene.manager));
    // A minute of play: the pools hold what the track needs.
    for (int i = 0; i < 3600; ++i) {
        KeepPlaying(scene.manager);
        engine::Engine::Step(kFrame);
    }
    const auto before = wnx::bench::Allocations();
    // Frames in which nothing happens but running: no hit, no pickup, no split or merge, no chunk
    // laid, no state change.
    std::int64_t frames = 0, quiet = 0, quietAllocations = 0;
    for (auto _ : state) {
        KeepPlaying(scene.manager);
        const auto fingerprint = [&] {
            const PlayerController* train = scene.manager->Player();
            return std::array<int, 5>{scene.manager->AttemptsLeft().Value(), static_cast<int>(scene.manager->MinigameState().Value()),
                                      scene.generator->SpawnedChunksTotalCount(), train ? train->PlayerItemsCount().Value() : -1,
                                      train ? static_cast<int>(train->PlayerLines().size()) : -1};
        };
        const auto was = fingerprint();
        const auto at = wnx::bench::Allocations();
        engine::Engine::Step(kFrame);
        if (fingerprint() == was) {
            ++quiet;
            quietAllocations += wnx::bench::Allocations() - at;
        }
        ++frames;
    }
    wnx::bench::CountAllocations(state, before, "allocs/frame");
    state.counters["quiet frames"] = static_cast<double>(quiet) / static_cast<double>(frames);
    state.counters["allocs/quiet frame"] = static_cast<double>(quietAllocations) / static_cast<double>(std::max<std::int64_t>(1, quiet));
    state.counters["score"] = scene.manager->Score().Value();
    scene.container->Dispose();
    engine::Engine::Reset();
}
BENCHMARK(BM_TrayFrameInPlay)->Unit(benchmark::kMicrosecond);

} // namespace
