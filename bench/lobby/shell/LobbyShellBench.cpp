// Per-frame costs of the lobby's navigation: a drag step of the part switcher (both parts moved,
// two movement records published to the sticky bar), and a whole frame with a finger swiping
// across the lobby. "allocs/op" counts heap allocations per step or frame.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "ui/PartsGestureSwitcher.h"
#include "lobby/shell/LobbyScene.h"
#include "lobby/shell/MainUIViewPartsSwitcher.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using Lobby::Shell::MainUIViewPartsSwitcher;
using wnx::bench::Allocations;
using wnx::bench::CountAllocations;

MinigameCommons::DependancyContainer* OpenLobby()
{
    engine::Engine::Reset();
    engine::UiFactory::CreateEventSystem();
    engine::SceneManager::RegisterScene("MainScene", Lobby::Shell::LobbyScene::Build);
    engine::Scene* scene = engine::SceneManager::LoadScene("MainScene", engine::LoadSceneMode::Additive);
    engine::SceneManager::SetActiveScene(scene);
    MinigameCommons::DependancyContainer* container = nullptr;
    for (engine::GameObject* root : scene->GetRootGameObjects())
        if (auto* c = root->GetComponent<MinigameCommons::DependancyContainer>()) container = c;
    container->Load();
    container->DependancyStart();
    engine::Engine::RunFrames(2);
    return container;
}

void BM_Lobby_DragStep(benchmark::State& state)
{
    auto* switcher = OpenLobby()->GetService<MainUIViewPartsSwitcher>();
    switcher->OnBeginDrag();
    float delta = -100.f;
    switcher->OnDrag(delta);
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        delta = delta < -400.f ? -100.f : delta - 7.f;
        switcher->OnDrag(delta);
    }
    CountAllocations(state, before);
    engine::Engine::Reset();
}
BENCHMARK(BM_Lobby_DragStep);

// The finger goes left and right over the lobby without lifting: the detector, the drag steps,
// the sticky bar and the UI update of every frame.
void BM_Lobby_SwipeFrame(benchmark::State& state)
{
    OpenLobby();
    engine::Input::Inject(engine::InputEvent::TouchDown(1, {700.f, 1100.f}));
    engine::Engine::Step(1.f / 60.f);
    float x = 700.f;
    float step = -9.f;
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        x += step;
        if (x < 300.f || x > 800.f) step = -step;
        engine::Input::Inject(engine::InputEvent::TouchMove(1, {x, 1100.f}));
        engine::Engine::Step(1.f / 60.f);
    }
    CountAllocations(state, before);
    engine::Engine::Reset();
}
BENCHMARK(BM_Lobby_SwipeFrame);

} // namespace
