// One whole headless frame of Trommel in play with the bot aiming: input and the joystick, the
// nozzle and its jet's stream and particles, the waves and their stones, the physics step with
// the jet's ray casts and the drum's contacts, the run manager and the HUD. "allocs/op" counts
// heap allocations per frame.

#include "bench/support/AllocationCounter.h"
#include "bench/support/LaunchedRun.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "frame/DependancyContainer.h"
#include "frame/MainEventHandler.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/trommel/GameManager.h"
#include "minigames/trommel/Stones.h"
#include "minigames/trommel/TrommelScene.h"
#include "minigames/trommel/Waves.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "minigames/trommel/TrommelBot.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

namespace {

using namespace Minigames::Framework;
using Lobby::Model::Generated::DateTime;
using wnx::bench::Allocations;
using wnx::bench::CountAllocations;

// state.range(0): 1 with the file's stone views, 0 without the debris views, whose shed hull
// pieces each get a body of their own.
void BM_TrommelFrameInPlay(benchmark::State& state)
{
    wnx::bench::LaunchedRun run{TrommelGame::bots::ScreenWidth, TrommelGame::bots::ScreenHeight};
    engine::Screen::SetDpi(TrommelGame::bots::ScreenDpi);
    std::string error;
    auto data = TrommelGame::LoadTrommelSettings(&error);
    if (!data) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (state.range(0) == 0)
        for (TrommelGame::StoneData& stone : data->stones) stone.debrisViews = 0;
    TrommelGame::TrommelScene scene = TrommelGame::TrommelScene::Build(run.Root(), *data);
    if (!scene.settingsError.empty()) {
        state.SkipWithError(scene.settingsError.c_str());
        return;
    }
    run.Start();
    auto bot = std::make_shared<TrommelGame::bots::TrommelBot>(scene.manager, scene.joystick);
    const auto source = engine::Input::AddSource(bot);
    engine::Engine::RunFrames(2);
    scene.manager->GameCountDownClosed();
    // Warm-up: the first waves, the pools of the engine and the jet's particle buffer.
    engine::Engine::RunFrames(600);

    const std::int64_t before = Allocations();
    std::int64_t allocatingFrames = 0;
    // A steady frame launches no stone, ends none and spawns or clears no wave.
    std::int64_t steadyAllocatingFrames = 0;
    for (auto _ : state) {
        const std::int64_t frameStart = Allocations();
        const std::size_t stones = TrommelGame::StoneBase::All().size();
        const int ended = scene.manager->GetGameDataParam("STONECOUNT");
        const TrommelGame::StoneChunk* wave = scene.generator->CurrentChunk().Value();
        engine::Engine::RunFrames(1);
        if (Allocations() == frameStart) continue;
        ++allocatingFrames;
        if (stones == TrommelGame::StoneBase::All().size() && ended == scene.manager->GetGameDataParam("STONECOUNT") &&
            wave == scene.generator->CurrentChunk().Value())
            ++steadyAllocatingFrames;
    }
    CountAllocations(state, before);
    state.counters["allocating frames"] = double(allocatingFrames) / double(state.iterations());
    state.counters["steady allocating frames"] = double(steadyAllocatingFrames);
    state.counters["score"] = double(scene.manager->Score().Value());
    state.counters["attempts"] = double(scene.manager->AttemptsLeft().Value());
    state.counters["stones"] = double(TrommelGame::StoneBase::All().size());
    engine::Input::RemoveSource(source);
}
BENCHMARK(BM_TrommelFrameInPlay)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
