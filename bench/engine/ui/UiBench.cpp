// A screen of 200 widgets (40 rows of a background, an icon, a name label, a button and its
// label) in a scroll view: a full layout pass, the draw-list build, a steady frame, and a
// software render. Allocations per iteration are counted (operator new is counted in this
// binary) to show that steady frames allocate nothing.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiFactory.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>


namespace {

using wnx::bench::Allocations;
using wnx::bench::CountAllocations;

// The scene the benchmarks share. Its pointers lead to components that belong to the engine's
// scene, so they hold only as long as the engine is not reset.
struct Screen200 {
    engine::ScrollRect* list = nullptr;
    engine::LayoutElement* probe = nullptr;
    int widgets = 0;

    Screen200()
    {
        using namespace engine;
        Engine::Reset();
        Screen::SetResolution(1080, 1920);
        Canvas* canvas = UiFactory::CreateCanvas();
        UiFactory::CreateEventSystem();
        list = UiFactory::CreateScrollView(canvas->GetTransform(), "List", {1000.f, 1800.f});
        // Relies on CreateScrollView having put a VerticalLayoutGroup on the content. 40 rows of
        // 110 and 39 gaps of 4 make 4,556 units against a view 1,800 high, so the list has room to
        // scroll.
        list->Content()->GetGameObject()->GetComponent<VerticalLayoutGroup>()->SetSpacing(4.f);
        for (int i = 0; i < 40; ++i) {
            Image* row = UiFactory::CreateImage(list->Content(), "Row" + std::to_string(i), {1000.f, 110.f},
                                                Color(0.9f, 0.9f, 1.f, 1.f));
            auto* h = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
            h->SetPadding({10, 10, 10, 10});
            h->SetSpacing(12.f);
            // Without forced expansion the spare width goes to the name, the one child with a
            // flexible width. Of 1,000 units, 20 go to padding, 24 to the two gaps, 90 to the icon
            // and 220 to the button, which leaves 646.
            h->SetChildForceExpandWidth(false);
            h->SetChildAlignment(TextAnchor::MiddleLeft);
            Image* icon = UiFactory::CreateImage(row->GetTransform(), "Icon", {90.f, 90.f}, Color::Red());
            icon->GetGameObject()->AddComponent<LayoutElement>()->SetPreferredWidth(90.f);
            Text* name = UiFactory::CreateText(row->GetTransform(), "Name", "Player " + std::to_string(i) + " <b>1234</b>", 34);
            auto* flexible = name->GetGameObject()->AddComponent<LayoutElement>();
            flexible->SetFlexibleWidth(1.f);
            if (i == 0) probe = flexible;
            Button* button = UiFactory::CreateButton(row->GetTransform(), "Play", "Play", {220.f, 90.f});
            button->GetGameObject()->AddComponent<LayoutElement>()->SetPreferredWidth(220.f);
            widgets += 5; // row, icon, name, button, button label
        }
        Engine::RunFrames(2);
    }
};

// Built at the first call, outside the timed loops, and kept until the process ends. Changes carry
// over from one benchmark to the next: the scroll position and the probe's width are whatever the
// last one left. The engine must not be reset in between, as the screen would not be built again.
Screen200& TheScreen()
{
    static auto* screen = new Screen200();
    return *screen;
}

// Layout alone, with no draw list built. The width alternates between 11 and 10 so that each set
// is a real change; both are exact as floats, so the equality test is reliable.
void BM_LayoutRebuild(benchmark::State& state)
{
    Screen200& s = TheScreen();
    state.counters["widgets"] = s.widgets;
    float width = 10.f;
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        // A change at the bottom dirties the whole scroll content, as a new score would.
        width = width == 10.f ? 11.f : 10.f;
        s.probe->SetMinWidth(width);
        engine::LayoutRebuilder::RebuildDirty();
    }
    CountAllocations(state, before, "allocs/iter");
}
BENCHMARK(BM_LayoutRebuild)->Unit(benchmark::kMicrosecond);

void BM_DrawListBuild(benchmark::State& state)
{
    TheScreen();
    engine::DrawList list;
    // A first build before the count lets the list's buffers grow to size; the loop then refills
    // the same list.
    engine::UISystem::BuildDrawList(list);
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        engine::UISystem::BuildDrawList(list);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    CountAllocations(state, before, "allocs/iter");
    state.counters["vertices"] = double(list.Vertices().size());
}
BENCHMARK(BM_DrawListBuild)->Unit(benchmark::kMicrosecond);

// RebuildDirty is not called here: the change is still pending when BuildDrawList starts, so the
// time includes the layout done on the way to drawing.
void BM_LayoutAndDraw(benchmark::State& state)
{
    Screen200& s = TheScreen();
    engine::DrawList list;
    engine::UISystem::BuildDrawList(list);
    float width = 10.f;
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        width = width == 10.f ? 11.f : 10.f;
        s.probe->SetMinWidth(width);
        engine::UISystem::BuildDrawList(list);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    CountAllocations(state, before, "allocs/iter");
}
BENCHMARK(BM_LayoutAndDraw)->Unit(benchmark::kMicrosecond);

void BM_SteadyFrame(benchmark::State& state)
{
    TheScreen();
    // Works off what an earlier benchmark left pending on the shared screen, so that the loop
    // starts from a settled state.
    engine::Engine::RunFrames(2);
    const std::int64_t before = Allocations();
    for (auto _ : state) engine::Engine::Step(1.f / 60.f);
    CountAllocations(state, before, "allocs/iter");
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_ScrollingFrame(benchmark::State& state)
{
    Screen200& s = TheScreen();
    float y = 0.f;
    engine::DrawList list;
    s.list->SetVerticalNormalizedPosition(0.5f);
    engine::Engine::Step(1.f / 60.f);
    engine::UISystem::BuildDrawList(list);
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        // Climbs in steps of 0.01 until just past 0.9, then falls back to 0.1, so the list moves
        // in each iteration.
        y = y > 0.9f ? 0.1f : y + 0.01f;
        s.list->SetVerticalNormalizedPosition(y);
        engine::Engine::Step(1.f / 60.f);
        engine::UISystem::BuildDrawList(list);
    }
    CountAllocations(state, before, "allocs/iter");
}
BENCHMARK(BM_ScrollingFrame)->Unit(benchmark::kMicrosecond);

void BM_PointerDragFrame(benchmark::State& state)
{
    // A finger held on the list, moving every frame: ray cast, drag delivery, scroll, frame.
    TheScreen();
    engine::EventSystem* events = engine::EventSystem::Current();
    const glm::vec2 at(540.f, 960.f);
    events->ProcessPointer(0, at, true);
    float dy = 0.f;
    // Twenty moves of 2 take the finger 40 units from the press, so that the work of starting a
    // drag falls before the count.
    for (int i = 0; i < 20; ++i) events->ProcessPointer(0, at + glm::vec2(0.f, dy += 2.f), true);
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        // Goes on from 40 in steps of 2 up to 202, then jumps back to 0, which keeps the finger on
        // the list however long the run.
        dy = dy > 200.f ? 0.f : dy + 2.f;
        events->ProcessPointer(0, at + glm::vec2(0.f, dy), true);
        engine::Engine::Step(1.f / 60.f);
    }
    CountAllocations(state, before, "allocs/iter");
    // Lifts the finger, since the event system is shared and would otherwise carry a held pointer
    // into the next benchmark.
    events->ProcessPointer(0, at, false);
}
BENCHMARK(BM_PointerDragFrame)->Unit(benchmark::kMicrosecond);

void BM_SoftwareRender(benchmark::State& state)
{
    TheScreen();
    auto backend = engine::RenderBackend::CreateOffscreen(1080, 1920);
    // Without a renderer this benchmark is reported as an error and the others still run; the
    // return keeps the null backend from being used.
    if (!backend) {
        state.SkipWithError("no software renderer");
        return;
    }
    backend->RenderFrame();
    const std::int64_t before = Allocations();
    for (auto _ : state) backend->RenderFrame();
    CountAllocations(state, before, "allocs/iter");
    state.counters["triangles"] = backend->LastStats().uiTriangles;
}
BENCHMARK(BM_SoftwareRender)->Unit(benchmark::kMillisecond);

} // namespace
