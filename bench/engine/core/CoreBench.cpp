// Per-frame costs of the engine core: component hooks, enabling and routine resumes.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace engine;

struct Ticker : Component {
    std::uint64_t ticks = 0;
    void Update() override { ++ticks; }
};

struct Idle : Component {};

constexpr int kCount = 10'000;

// Seconds per item (shown with an SI prefix, e.g. "3.5n" for 3.5 ns).
benchmark::Counter PerItem(int items)
{
    return benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SetUpComponents(int withUpdate, int without)
{
    Engine::Reset();
    for (int i = 0; i < withUpdate; ++i) GameObject::Create("t")->AddComponent<Ticker>();
    for (int i = 0; i < without; ++i) GameObject::Create("i")->AddComponent<Idle>();
    Engine::Step(1.f / 60.f); // Start runs
}

// The Update pass alone over 10,000 components (Engine::Step also runs the empty phases).
void BM_UpdatePerComponent(benchmark::State& state)
{
    SetUpComponents(kCount, 0);
    for (auto _ : state) Engine::Step(1.f / 60.f);
    state.counters["per_component"] = PerItem(kCount);
    Engine::Reset();
}
BENCHMARK(BM_UpdatePerComponent)->Unit(benchmark::kMicrosecond);

// Components without Update cost nothing per frame.
void BM_FrameWithIdleComponents(benchmark::State& state)
{
    SetUpComponents(0, kCount);
    for (auto _ : state) Engine::Step(1.f / 60.f);
    Engine::Reset();
}
BENCHMARK(BM_FrameWithIdleComponents)->Unit(benchmark::kMicrosecond);

// Reference: a plain loop of virtual calls over the same objects.
void BM_BaselineVirtualCall(benchmark::State& state)
{
    Engine::Reset();
    std::vector<Component*> components;
    for (int i = 0; i < kCount; ++i) components.push_back(GameObject::Create("t")->AddComponent<Ticker>());
    for (auto _ : state) {
        for (Component* c : components) c->Update();
        benchmark::ClobberMemory();
    }
    state.counters["per_component"] = PerItem(kCount);
    Engine::Reset();
}
BENCHMARK(BM_BaselineVirtualCall)->Unit(benchmark::kMicrosecond);

Routine Loop(std::uint64_t& counter)
{
    for (;;) {
        ++counter;
        co_await WaitForNextFrame();
    }
}

// 10,000 routines waiting for the next frame, all resumed in each frame.
void BM_RoutineResume(benchmark::State& state)
{
    Engine::Reset();
    auto* host = GameObject::Create("host")->AddComponent<Idle>();
    std::uint64_t counter = 0;
    for (int i = 0; i < kCount; ++i) host->StartCoroutine(Loop(counter));
    Engine::Step(1.f / 60.f);
    for (auto _ : state) Engine::Step(1.f / 60.f);
    state.counters["per_resume"] = PerItem(kCount);
    benchmark::DoNotOptimize(counter);
    Engine::Reset();
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

struct Toggled : Component {
    std::uint64_t transitions = 0;
    void OnEnable() override { ++transitions; }
    void OnDisable() override { ++transitions; }
};

// Disabling and enabling again: two lifecycle transitions with their hooks, no frame.
void BM_ToggleEnabled(benchmark::State& state)
{
    Engine::Reset();
    auto* c = GameObject::Create("toggled")->AddComponent<Toggled>();
    Engine::Step(1.f / 60.f);
    const std::int64_t before = wnx::bench::Allocations();
    for (auto _ : state) {
        c->SetEnabled(false);
        c->SetEnabled(true);
    }
    wnx::bench::CountAllocations(state, before);
    benchmark::DoNotOptimize(c->transitions);
    Engine::Reset();
}
BENCHMARK(BM_ToggleEnabled);

// An empty frame, to read the figures above net of the loop itself.
void BM_EmptyFrame(benchmark::State& state)
{
    Engine::Reset();
    for (auto _ : state) Engine::Step(1.f / 60.f);
}
BENCHMARK(BM_EmptyFrame);

} // namespace
