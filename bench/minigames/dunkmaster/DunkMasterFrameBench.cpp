// One whole headless frame of DunkMaster in play with the bot steering: input, the character and
// the loose balls, the physics step with the hoop's and the springboards' triggers, the shot
// clock, the hoop, the camera, the marker, the crowd, the run manager and the HUD. "allocs/op"
// counts heap allocations per frame.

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
#include "minigames/dunkmaster/DunkMasterRun.h"
#include "minigames/dunkmaster/DunkMasterScene.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "minigames/dunkmaster/DunkMasterBot.h"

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

void BM_DunkMasterFrameInPlay(benchmark::State& state)
{
    wnx::bench::LaunchedRun run;
    DunkMaster::DunkMasterScene scene = DunkMaster::DunkMasterScene::Build(run.Root());
    run.Start();
    auto bot = std::make_shared<DunkMaster::bots::DunkMasterBot>(scene);
    engine::Input::AddSource(bot);
    engine::Engine::RunFrames(2);
    scene.manager->GameCountDownClosed();
    // Warm-up: the first baskets, the hoop's turns, the engine's pools and the crowd's reactions.
    engine::Engine::RunFrames(600);

    wnx::bench::LaunchedRun::MeasureFrames(state);
    // Only frames that send a sound, pop a score or start a routine (a hoop turn, a crowd
    // reaction) allocate.
    state.counters["score"] = double(scene.game->CurScore());
    state.counters["attempts"] = double(scene.manager->AttemptsLeft().Value());
}
BENCHMARK(BM_DunkMasterFrameInPlay)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
