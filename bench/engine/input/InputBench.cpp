// Cost of one frame of input: sources polled, touches and keys updated, gestures raised to
// subscribers. "allocs/op" counts heap allocations per frame (operator new is counted in this
// binary); steady frames allocate nothing.

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/TouchGestures.h"
#include "engine/rx/Disposable.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

using wnx::bench::Allocations;
using wnx::bench::CountAllocations;


// Three fingers dragging without end; every 30 frames they lift and go down again, which
// makes swipes; a key goes down and up on the way.
class DragSource final : public engine::IInputSource {
public:
    void Poll(engine::InputEventQueue& out) override
    {
        const int phase = _frame % 30;
        for (int finger = 0; finger < 3; ++finger) {
            const glm::vec2 p{100.f + 20.f * static_cast<float>(phase), 300.f + 200.f * static_cast<float>(finger)};
            if (phase == 0)
                out.Push(engine::InputEvent::TouchDown(finger, p));
            else if (phase == 29)
                out.Push(engine::InputEvent::TouchUp(finger, p));
            else
                out.Push(engine::InputEvent::TouchMove(finger, p));
        }
        if (phase == 10) out.Push(engine::InputEvent::KeyDown(engine::KeyCode::Space));
        if (phase == 20) out.Push(engine::InputEvent::KeyUp(engine::KeyCode::Space));
        ++_frame;
    }

private:
    int _frame = 0;
};

void BM_InputFrame_ThreeFingersWithGestures(benchmark::State& state)
{
    engine::Engine::Reset();
    engine::Input::AddSource(std::make_shared<DragSource>());
    rx::CompositeDisposable lifetime;
    std::int64_t seen = 0;
    engine::TouchGestures::OnTouchStart().Subscribe([&seen](const engine::GestureTouch&) { ++seen; }).AddTo(lifetime);
    engine::TouchGestures::OnTouchDown().Subscribe([&seen](const engine::GestureTouch& g) { seen += g.fingerIndex; }).AddTo(lifetime);
    engine::TouchGestures::OnTouchUp().Subscribe([&seen](const engine::GestureTouch&) { ++seen; }).AddTo(lifetime);
    engine::TouchGestures::OnSwipe().Subscribe([&seen](const engine::SwipeGesture&) { ++seen; }).AddTo(lifetime);
    engine::Engine::RunFrames(60); // warm-up
    const std::int64_t before = Allocations();
    for (auto _ : state) engine::Engine::Step(1.f / 60.f);
    CountAllocations(state, before);
    benchmark::DoNotOptimize(seen);
    lifetime.Dispose();
    engine::Engine::Reset();
}
BENCHMARK(BM_InputFrame_ThreeFingersWithGestures);

void BM_EmptyFrame_Baseline(benchmark::State& state)
{
    engine::Engine::Reset();
    for (auto _ : state) engine::Engine::Step(1.f / 60.f);
}
BENCHMARK(BM_EmptyFrame_Baseline);

} // namespace

// Counting replacements of the global allocation functions; malloc and free pair up here,
// which the compiler cannot see across the replaced operators.
