// One whole headless frame of CitySmash in play with the bot holding fire: input, the launcher,
// the fireworks and their contacts, the buildings, the arrows, the physics step, the crowd, the
// run manager and the HUD's score label. "allocs/op" counts heap allocations per frame.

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
#include "minigames/citysmash/CitySmashScene.h"
#include "minigames/citysmash/GameManager.h"
#include "minigames/citysmash/LevelManager.h"
#include "minigames/framework/MinigameManager.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "minigames/citysmash/CitySmashBot.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

namespace {

using namespace Minigames::Framework;
using Lobby::Model::Generated::DateTime;
using wnx::bench::Allocations;

void BM_CitySmashFrameInPlay(benchmark::State& state)
{
    wnx::bench::LaunchedRun run;
    CitySmash::CitySmashScene scene = CitySmash::CitySmashScene::Build(run.Root());
    run.Start();
    auto bot = std::make_shared<CitySmash::bots::CitySmashBot>();
    engine::Input::AddSource(bot);
    engine::Engine::RunFrames(2);
    scene.manager->GameCountDownClosed();
    // Warm-up: the firework pool, the effects pool, the engine's lists and the first reactions.
    engine::Engine::RunFrames(1800);

    // A lost run is continued at once, so every measured frame is one of play; the frames that
    // leave or re-enter play are not counted for allocations.
    std::int64_t playFrames = 0, playAllocations = 0, allocatingFrames = 0;
    auto* manager = scene.manager;
    for (auto _ : state) {
        const bool inPlay = manager->MinigameState().Value() == MinigameStates::Active;
        const std::int64_t frameStart = Allocations();
        engine::Engine::RunFrames(1);
        const std::int64_t made = Allocations() - frameStart;
        if (inPlay && manager->MinigameState().Value() == MinigameStates::Active) {
            ++playFrames;
            playAllocations += made;
            if (made != 0) ++allocatingFrames;
        }
        if (manager->MinigameState().Value() == MinigameStates::PlayerDeath) manager->OnContinueGameAccepted();
        if (manager->MinigameState().Value() == MinigameStates::Countdown) manager->GameCountDownClosed();
    }
    state.counters["allocs/op"] = playFrames ? double(playAllocations) / double(playFrames) : 0.0;
    state.counters["allocating frames"] = playFrames ? double(allocatingFrames) / double(playFrames) : 0.0;
    state.counters["play frames"] = double(playFrames) / double(state.iterations());
    state.counters["score"] = double(scene.manager->Score().Value());
    state.counters["fired"] = double(scene.player->FireworksFired());
    state.counters["levels"] = double(scene.level->LevelIndex());
    state.counters["attempts"] = double(scene.manager->AttemptsLeft().Value());
}
BENCHMARK(BM_CitySmashFrameInPlay)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
