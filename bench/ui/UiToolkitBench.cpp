// Per-frame costs of the UI toolkit: a long list scrolling every frame, and rewards in flight to a
// counter. "allocs/op" counts heap allocations per frame.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "frame/ScrollList.h"
#include "ui/MovingPointKinds.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>

namespace {

using engine::GameObject;
using wnx::bench::Allocations;
using wnx::bench::CountAllocations;

// Row for the plain list. The copy constructor takes over the label alone, so a row copied from
// the template starts with data at 0 until SetData gives it its own number.
class BenchRow : public engine::Component, public IScrollListItem<int> {
public:
    engine::Ref<engine::Text> label;
    int data = 0;
    BenchRow() = default;
    BenchRow(const BenchRow& other) : engine::Component(other), label(other.label) {}
    void SetData(int value) override
    {
        data = value;
        // The label is looked up on each call and skipped when the reference is empty.
        if (engine::Text* l = label.Get()) l->SetText("Row " + std::to_string(value));
    }
    int GetData() override { return data; }
};

// The receptacle reads its total through GetProperty, so the benchmark drives the counter by
// writing to value.
class BenchCounter : public IntMovingPointsReceptacle {
public:
    static constexpr bool CopyStartsFresh = true;
    rx::ReactiveProperty<int> value{0};

protected:
    rx::IReadOnlyReactiveProperty<int> GetProperty() override { return value; }
};

// Resets the engine before building, so objects left by an earlier benchmark can't add to the
// frame cost. Objects created later are not handed to the returned container here; the callers do
// that with Appropriate.
MinigameCommons::DependancyContainer* MakeScene()
{
    engine::Engine::Reset();
    engine::SceneManager::RegisterScene("BenchScene", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("BenchScene");
    engine::Engine::RunFrames(1);
    return GameObject::Create("SceneRoot")->AddComponent<MinigameCommons::DependancyContainer>();
}

// A sweep over the whole list and back, one step a frame: a warm-up sweep first, so that the
// measured frames are steady scrolling.
void ScrollEveryFrame(benchmark::State& state, engine::ScrollRect* scroll)
{
    engine::Engine::RunFrames(3);
    int frame = 0;
    // The frame number is captured by reference and shared by both loops, so the first measured
    // step continues from the warm-up's last position instead of jumping back to the middle.
    auto step = [&frame, scroll] {
        // The sine is scaled into 0 to 1, starting at 0.5. A full sweep takes 2 pi / 0.01, about
        // 628 frames.
        scroll->SetVerticalNormalizedPosition(0.5f + 0.5f * std::sin(static_cast<float>(frame++) * 0.01f));
        engine::Engine::Step(1.f / 60.f);
    };
    // 700 steps are more than one 628-frame sweep, so both ends of the list have been reached
    // before the count is read.
    for (int i = 0; i < 700; ++i) step();
    const std::int64_t before = Allocations();
    for (auto _ : state) step();
    CountAllocations(state, before);
    // The count is stored before the reset, so tearing the scene down is not charged to the
    // frames. The scroll pointer must not be used after this.
    engine::Engine::Reset();
}

// 1,000 rows of 60 units in a viewport 12 rows high, scrolled a little every frame; the rows out of
// sight hide their visuals.
void BM_ScrollList_1000Rows_ScrollingEveryFrame(benchmark::State& state)
{
    MinigameCommons::DependancyContainer* container = MakeScene();
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    engine::ScrollRect* scroll = engine::UiFactory::CreateScrollView(canvas->GetTransform(), "List", {480.f, 720.f});
    auto* controller = scroll->GetGameObject()->AddComponent<ScrollListController>();
    engine::Image* row = engine::UiFactory::CreateImage(canvas->GetTransform(), "Row", {460.f, 60.f});
    row->GetGameObject()->AddComponent<ScrollListItem>();
    engine::Text* label = engine::UiFactory::CreateText(row->GetTransform(), "Label", "", 28, {420.f, 56.f});
    row->GetGameObject()->AddComponent<BenchRow>()->label = label;
    row->GetGameObject()->AddComponent<ScrollListItemOcclusion>()->data.viewRoot = label->GetGameObject();
    controller->data.template_ = row->GetGameObject();
    container->Appropriate(scroll->GetGameObject());
    for (int i = 0; i < 1000; ++i) controller->AddItem(i);
    ScrollEveryFrame(state, scroll);
}
BENCHMARK(BM_ScrollList_1000Rows_ScrollingEveryFrame);

// 30 roulette items in flight to one counter, each piece on a flight long enough to stay in the air.
void BM_MovingPoints_30InFlight(benchmark::State& state)
{
    MinigameCommons::DependancyContainer* container = MakeScene();
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    auto* counterRect = engine::UiFactory::CreateRect(canvas->GetTransform(), "Counter");
    counterRect->SetAnchoredPosition({300.f, 800.f});
    auto* counter = counterRect->GetGameObject()->AddComponent<BenchCounter>();
    counter->data._countLabel = engine::UiFactory::CreateText(counterRect, "Label", "");
    container->Appropriate(counterRect->GetGameObject());
    for (int i = 0; i < 30; ++i) {
        auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), "Item");
        rect->SetAnchoredPosition({-300.f + 20.f * static_cast<float>(i), -600.f});
        auto* point = rect->GetGameObject()->AddComponent<RouletteItemMovingPoint>();
        point->data._moveTime = 1e6f;
        auto* visual = engine::UiFactory::CreateImage(rect, "Visual", {60.f, 60.f});
        visual->GetGameObject()->AddComponent<MovingPointPiece>();
        point->data._configs.push_back(
            {"timer", static_cast<engine::RectTransform*>(visual->GetTransform()), {}, {}, {}});
        container->Appropriate(rect->GetGameObject());
        point->Configure("timer", "timer", 5, 1);
        counter->value.SetValue(counter->value.Value() + 5);
        counter->Submit(point);
    }
    engine::Engine::RunFrames(10);
    const std::int64_t before = Allocations();
    for (auto _ : state) engine::Engine::Step(1.f / 60.f);
    CountAllocations(state, before);
    if (counter->MovingPoints().Count() != 30) state.SkipWithError("the points landed during the run");
    engine::Engine::Reset();
}
BENCHMARK(BM_MovingPoints_30InFlight);

// Row for the recycled list, bound again and again to new indices. A copy keeps the label and
// starts with an empty text buffer.
class BenchIndexRow : public engine::Component, public IRecycledRow {
public:
    engine::Ref<engine::Text> label;
    // Room for "Row " and any 32-bit int: the longest, -2147483648, takes 15 characters plus the
    // terminator.
    char text[16] = {};
    BenchIndexRow() = default;
    BenchIndexRow(const BenchIndexRow& other) : engine::Component(other), label(other.label) {}
    void BindRow(int index) override
    {
        // Short texts stay within the string's own storage: binding allocates nothing.
        std::snprintf(text, sizeof text, "Row %d", index);
        if (engine::Text* l = label.Get()) l->SetText(text);
    }
};

// The same 1,000 data rows in a recycled list: 13 row objects re-bound as the view scrolls.
void BM_RecycledList_1000Rows_ScrollingEveryFrame(benchmark::State& state)
{
    MakeScene();
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    engine::ScrollRect* scroll = engine::UiFactory::CreateScrollView(canvas->GetTransform(), "List", {480.f, 720.f});
    engine::Image* row = engine::UiFactory::CreateImage(canvas->GetTransform(), "Row", {460.f, 60.f});
    engine::Text* label = engine::UiFactory::CreateText(row->GetTransform(), "Label", "", 28, {420.f, 56.f});
    row->GetGameObject()->AddComponent<BenchIndexRow>()->label = label;
    auto* list = scroll->GetGameObject()->AddComponent<RecycledScrollList>();
    list->data.rowTemplate = row->GetGameObject();
    list->SetItemCount(1000);
    ScrollEveryFrame(state, scroll);
}
BENCHMARK(BM_RecycledList_1000Rows_ScrollingEveryFrame);

} // namespace
