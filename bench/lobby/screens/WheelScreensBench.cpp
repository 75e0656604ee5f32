// Per-frame cost of a roulette wheel turning: eight prizes on the ring, the pointer following it,
// a frame at top speed against a frame of the same scene standing still. "allocs/op" counts heap
// allocations per frame.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "lobby/screens/RouletteWheel.h"
#include "lobby/screens/RouletteWheelControls.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using Lobby::Screens::RouletteWheel;
using wnx::bench::Allocations;
using wnx::bench::CountAllocations;

// The ring is built from prizes given here instead of a wheel controller's.
class BenchWheel final : public RouletteWheel {
public:
    using RouletteWheel::CreateWheelItems;
};

BenchWheel* BuildWheel()
{
    engine::Engine::Reset();
    engine::UiFactory::CreateEventSystem();
    auto* container = engine::GameObject::Create("SceneRoot")->AddComponent<MinigameCommons::DependancyContainer>();
    engine::Transform* canvas = engine::UiFactory::CreateCanvas("Canvas")->GetTransform();
    engine::RectTransform* body = engine::UiFactory::CreateRect(canvas, "Roulette", {700.f, 700.f});
    engine::RectTransform* ring = engine::UiFactory::CreateRect(body, "Wheel", {600.f, 600.f});
    engine::RectTransform* templates = engine::UiFactory::CreateRect(body, "Templates", {10.f, 10.f});
    engine::RectTransform* itemRect = engine::UiFactory::CreateRect(templates, "Item", {120.f, 120.f});
    auto* item = itemRect->GetGameObject()->AddComponent<Lobby::Screens::RouletteWheelItem>();
    engine::Image* look = engine::UiFactory::CreateImage(itemRect, "Look", {110.f, 110.f});
    engine::Text* count = engine::UiFactory::CreateText(look->GetTransform(), "Count", "", 40, {110.f, 50.f});
    item->data.itemConfigs.push_back({look->GetGameObject(), {}, "ticket", {}, count, {}});
    templates->GetGameObject()->SetActive(false);
    auto* wheel = body->GetGameObject()->AddComponent<BenchWheel>();
    wheel->data.wheelRootTransform = ring;
    wheel->data.wheelItemTemplate = itemRect->GetGameObject();
    // Turning for as long as the benchmark runs.
    wheel->data.rouletteTimeout = 1e9f;
    engine::Image* tongue = engine::UiFactory::CreateImage(body, "Pointer", {30.f, 80.f});
    tongue->GetGameObject()->AddComponent<Lobby::Screens::RouletteWheelPointer>()->data.wheel = wheel;
    engine::GameObject* roots[] = {canvas->GetGameObject()};
    container->RebuildDependancies(roots);
    container->Load();
    container->DependancyStart();
    std::vector<RouletteWheel::WheelsLot> lots(8);
    for (int i = 0; i < 8; ++i) {
        lots[static_cast<std::size_t>(i)].Id = i + 1;
        lots[static_cast<std::size_t>(i)].Category = "ticket";
        lots[static_cast<std::size_t>(i)].Material = "ticket";
        lots[static_cast<std::size_t>(i)].Count = i + 1;
    }
    wheel->CreateWheelItems(lots);
    engine::Engine::RunFrames(2, 1.f / 60.f);
    return wheel;
}

// Argument 0 measures the wheel standing still and 1 measures it turning; the scene is otherwise
// the same, so the difference is the cost of the rotation.
void BM_Wheel_Frame(benchmark::State& state)
{
    BenchWheel* wheel = BuildWheel();
    const bool turning = state.range(0) != 0;
    if (turning) {
        // The success handler is called directly, so the spin starts without this code making a
        // request.
        wheel->SpinRequestSucceeded();
        // Past the spin-up, at top speed.
        engine::Engine::RunFrames(180, 1.f / 60.f);
        // 180 frames of 1/60 s give the wheel three seconds to speed up. If it is in another state
        // by then, the error makes the measuring loop end without running a frame.
        if (wheel->RotationState().Value() != RouletteWheel::RotationStates::ConstantRotation)
            state.SkipWithError("the wheel is not at top speed");
    }
    // Read after the build and spin-up, so their allocations stay out of the result.
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        engine::Engine::RunFrames(1, 1.f / 60.f);
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
    benchmark::DoNotOptimize(wheel->Angle());
    // Comes last because the wheel's angle is still read just above.
    engine::Engine::Reset();
}
BENCHMARK(BM_Wheel_Frame)->Arg(0)->Arg(1);

} // namespace
