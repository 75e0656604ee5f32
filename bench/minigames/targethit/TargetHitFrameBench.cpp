// One whole headless frame of TargetHit in play with the bot dragging the goose under the knives:
// input, the drag and the goose, the umbrella's spin and flips, the throws, the knives in flight,
// the physics step with the ring triggers and the catches, the crowd, the run manager.
// "allocs/op" counts heap allocations per frame.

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
#include "minigames/targethit/TargetHitRun.h"
#include "minigames/targethit/TargetHitScene.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "minigames/targethit/TargetHitBot.h"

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

void BM_TargetHitFrameInPlay(benchmark::State& state)
{
    wnx::bench::LaunchedRun run{TargetHit::bots::ScreenWidth, TargetHit::bots::ScreenHeight};
    TargetHit::TargetHitScene scene = TargetHit::TargetHitScene::Build(run.Root());
    run.Start();
    auto bot = std::make_shared<TargetHit::bots::TargetHitBot>();
    engine::Input::AddSource(bot);
    engine::Engine::RunFrames(2);
    scene.manager->GameCountDownClosed();
    // Warm-up: a few waves, the knives' first catches and flips, the crowd's first reactions.
    engine::Engine::RunFrames(900);

    wnx::bench::LaunchedRun::MeasureFrames(state);
    // Only frames that throw, catch or shake off a knife, send a sound or start a crowd reaction
    // allocate.
    state.counters["score"] = double(scene.manager->Score().Value());
    state.counters["attempts"] = double(scene.manager->AttemptsLeft().Value());
}
BENCHMARK(BM_TargetHitFrameInPlay)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
