// One whole headless frame of DropDown in play with the bot turning the tower: input, the ball
// and its contacts, the platforms' height watches, the pillars and their pools, the physics step,
// the camera and the backdrop, the run manager and the HUD. "allocs/op" counts heap allocations
// per frame.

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
#include "minigames/dropdown/DropDownMinigameInstance.h"
#include "minigames/dropdown/DropDownScene.h"
#include "minigames/framework/MinigameManager.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "minigames/dropdown/DropDownBot.h"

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

void BM_DropDownFrameInPlay(benchmark::State& state)
{
    wnx::bench::LaunchedRun run;
    DropDownGame::DropDownScene scene = DropDownGame::DropDownScene::Build(run.Root());
    run.Start();
    auto bot = std::make_shared<DropDownGame::bots::DropDownBot>();
    engine::Input::AddSource(bot);
    engine::Engine::RunFrames(2);
    scene.manager->GameCountDownClosed();
    // Warm-up: the first pillars, the pools of the engine and the physics world's caches.
    engine::Engine::RunFrames(600);

    wnx::bench::LaunchedRun::MeasureFrames(state);
    // Only frames with a bounce, a cleared platform, a score pop-up or a new pillar allocate.
    state.counters["score"] = double(scene.manager->Score().Value());
    state.counters["attempts"] = double(scene.manager->AttemptsLeft().Value());
}
BENCHMARK(BM_DropDownFrameInPlay)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
