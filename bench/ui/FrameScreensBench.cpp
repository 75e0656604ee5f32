// Per-frame costs of the frame's persistent screens: the scene loader with its loading view on
// screen (its bar follows the progress each frame) and hidden. "allocs/op" counts heap
// allocations per frame.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "ui/FramePrefabs.h"
#include "ui/LoadingManager.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

using wnx::bench::Allocations;
using wnx::bench::CountAllocations;


MinigameCommons::LoadingManager* MakeLoader()
{
    engine::Engine::Reset();
    MinigameCommons::FramePrefabs::Register();
    engine::SceneManager::RegisterScene("EmptyScene", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("EmptyScene");
    auto* go = engine::Object::Instantiate(
        engine::Resources::Load<engine::GameObject>(MinigameCommons::FramePrefabs::LoadingManagerPath));
    engine::Object::DontDestroyOnLoad(go);
    auto* loader = go->GetComponent<MinigameCommons::LoadingManager>();
    loader->Init(nullptr, nullptr, nullptr);
    return loader;
}

// A frame with the loading view on screen.
void BM_Frame_LoadingViewShown(benchmark::State& state)
{
    MinigameCommons::LoadingManager* loader = MakeLoader();
    MinigameCommons::LoadingViewData data;
    data.IsInstantShow = true;
    MinigameCommons::LoadingView* view = loader->GetViewByType(MinigameCommons::LoadingViewTypes::Default);
    view->Show(data);
    engine::Engine::RunFrames(5);
    const std::int64_t before = Allocations();
    for (auto _ : state) engine::Engine::Step(1.f / 60.f);
    CountAllocations(state, before);
    engine::Engine::Reset();
}
BENCHMARK(BM_Frame_LoadingViewShown);

// The same frame with the view hidden: what the persistent screens cost while nothing loads.
void BM_Frame_LoadingViewHidden(benchmark::State& state)
{
    MakeLoader();
    engine::Engine::RunFrames(5);
    const std::int64_t before = Allocations();
    for (auto _ : state) engine::Engine::Step(1.f / 60.f);
    CountAllocations(state, before);
    engine::Engine::Reset();
}
BENCHMARK(BM_Frame_LoadingViewHidden);

} // namespace

