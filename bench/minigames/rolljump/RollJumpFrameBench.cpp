// One whole headless frame of RollJump in play with the bot steering: input, the ball, the
// platforms and their generation, the physics step with the platform triggers, the camera, the
// crowd, the run manager and the HUD. "allocs/op" counts heap allocations per frame.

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
#include "minigames/rolljump/RollJumpMinigameInstance.h"
#include "minigames/rolljump/RollJumpScene.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "minigames/rolljump/RollJumpBot.h"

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

void BM_RollJumpFrameInPlay(benchmark::State& state)
{
    wnx::bench::LaunchedRun run;
    RollJumpGame::RollJumpScene scene = RollJumpGame::RollJumpScene::Build(run.Root());
    run.Start();
    auto bot = std::make_shared<RollJumpGame::bots::RollJumpBot>();
    engine::Input::AddSource(bot);
    engine::Engine::RunFrames(2);
    scene.manager->GameCountDownClosed();
    // Warm-up: the column, the pools of the engine and the crowd's first reactions.
    engine::Engine::RunFrames(600);

    wnx::bench::LaunchedRun::MeasureFrames(state);
    // Only frames that create a platform, send a sound or start a crowd reaction allocate.
    state.counters["score"] = double(scene.run->CurScore());
    state.counters["attempts"] = double(scene.manager->AttemptsLeft().Value());
}
BENCHMARK(BM_RollJumpFrameInPlay)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
