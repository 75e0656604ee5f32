// Cost of one developer-GUI pass of an open menu page (a box, an area with a scroll view of
// twelve entries, a text field and a label), laid out headless and recorded. "allocs/op" counts
// heap allocations per frame (operator new is counted in this binary).

#include "engine/core/Engine.h"
#include "engine/imgui/DevGui.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

namespace {

using wnx::bench::Allocations;
using wnx::bench::CountAllocations;


constexpr const char* kLabels[] = {"Close", "Back", "Refresh Leaderboard", "Spent training ticket", "Trigger Challenge End",
                                   "Submit 1 points", "Submit 3 points", "Submit 9 points", "Submit 27 points",
                                   "Submit 81 points", "Launch as Challenge", "Launch as Training"};

void BM_DevGuiPass_OpenMenu(benchmark::State& state)
{
    engine::Engine::Reset();
    engine::DevGui::SetDisplaySize({1080.f, 1920.f});
    glm::vec2 scroll{0.f};
    std::string field = "12345";
    int presses = 0;
    engine::DevGui::AddPass([&] {
        engine::DevGui::Box({0.f, 0.f, 1080.f, 1536.f});
        engine::DevGui::BeginArea({10.8f, 57.6f, 1026.f, 1344.f});
        scroll = engine::DevGui::BeginScrollView(scroll, 108.f);
        for (const char* label : kLabels)
            if (engine::DevGui::Button(label, 96.f, {48})) ++presses;
        engine::DevGui::TextField("FriendID", field, 96.f, {72});
        engine::DevGui::EndScrollView();
        engine::DevGui::EndArea();
        engine::DevGui::Label({0.f, 1344.f, 1080.f, 576.f}, "Build Version: 1.0.0\nOS: Linux\nUserID: 42\n",
                              {38, engine::DevGuiAnchor::MiddleLeft});
    });
    engine::Engine::RunFrames(30); // warm-up
    const std::int64_t before = Allocations();
    for (auto _ : state) engine::Engine::Step(1.f / 60.f);
    CountAllocations(state, before);
    benchmark::DoNotOptimize(presses);
    engine::Engine::Reset();
}
BENCHMARK(BM_DevGuiPass_OpenMenu);

} // namespace

// Counting replacements of the global allocation functions; malloc and free pair up here,
// which the compiler cannot see across the replaced operators.
