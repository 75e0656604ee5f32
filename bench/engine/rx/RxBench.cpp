// Costs of the reactive layer's hot paths. "allocs/op" counts heap allocations per
// iteration (operator new is counted in this binary), to show notification allocates nothing.

#include "engine/rx/Rx.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

using wnx::bench::Allocations;
using wnx::bench::CountAllocations;


// Baseline: one virtual call into an observer-like object, the floor for a notification.
struct Sink {
    virtual ~Sink() = default;
    virtual void OnNext(const int& v) = 0;
};
// The sum is 64 bits wide because the loop feeds it 1, 2, 3 and so on: adding up to 65,536 gives
// 2,147,516,416, already past what a 32-bit int holds.
struct SumSink final : Sink {
    std::int64_t sum = 0;
    void OnNext(const int& v) override { sum += v; }
};

void BM_VirtualCallBaseline(benchmark::State& state)
{
    SumSink concrete;
    Sink* sink = &concrete;
    // Makes the pointer opaque to the optimiser. Otherwise it could see that the object is a
    // SumSink, inline OnNext and leave a plain addition to be timed.
    benchmark::DoNotOptimize(sink);
    int v = 0;
    for (auto _ : state) {
        sink->OnNext(++v);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(concrete.sum);
}
BENCHMARK(BM_VirtualCallBaseline);

// The Disposable that Subscribe returns is dropped, and the measurement counts on the subscription
// living on without it. The allocation count is read after Subscribe, so the set-up stays out of
// the figure.
void BM_ReactivePropertySet_OneSubscriber(benchmark::State& state)
{
    rx::ReactiveProperty<int> property(0);
    std::int64_t sum = 0;
    property.Subscribe([&sum](int v) { sum += v; });
    int v = 0;
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        property.SetValue(++v); // always a new value: every set notifies
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReactivePropertySet_OneSubscriber);

// The property holds 7 and is set to 7, so this times a set that finds nothing new, the
// counterpart of the rising value in the benchmark above.
void BM_ReactivePropertySet_EqualValue(benchmark::State& state)
{
    rx::ReactiveProperty<int> property(7);
    std::int64_t sum = 0;
    property.Subscribe([&sum](int v) { sum += v; });
    for (auto _ : state) {
        property.SetValue(7);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReactivePropertySet_EqualValue);

// Ten subscribers add to the same sum, so setting 3 adds 30. Subtracting the one-subscriber time
// and dividing by nine gives the cost of one further subscriber.
void BM_ReactivePropertySet_TenSubscribers(benchmark::State& state)
{
    rx::ReactiveProperty<int> property(0);
    std::int64_t sum = 0;
    for (int i = 0; i < 10; ++i)
        property.Subscribe([&sum](int v) { sum += v; });
    int v = 0;
    for (auto _ : state) {
        property.SetValue(++v);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReactivePropertySet_TenSubscribers);

// The chain is built once, before the count, so the loop times a value's way through it: 3 passes
// the filter, becomes 6 and is added. The values rise from 1, so the filter lets them through.
void BM_ReactivePropertySet_WhereSelectChain(benchmark::State& state)
{
    rx::ReactiveProperty<int> property(0);
    std::int64_t sum = 0;
    property.Where([](int v) { return v >= 0; }).Select([](int v) { return v * 2; }).Subscribe([&sum](int v) { sum += v; });
    int v = 0;
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        property.SetValue(++v);
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReactivePropertySet_WhereSelectChain);

void BM_SubjectOnNext_OneSubscriber(benchmark::State& state)
{
    rx::Subject<int> subject;
    std::int64_t sum = 0;
    subject.Subscribe([&sum](int v) { sum += v; });
    int v = 0;
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        subject.OnNext(++v);
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SubjectOnNext_OneSubscriber);

void BM_SubjectOnNext_NoSubscriber(benchmark::State& state)
{
    rx::Subject<int> subject;
    int v = 0;
    for (auto _ : state) {
        subject.OnNext(++v);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SubjectOnNext_NoSubscriber);

void BM_Subject_SubscribeDispose(benchmark::State& state)
{
    rx::Subject<int> subject;
    std::int64_t sum = 0;
    subject.Subscribe([&sum](int v) { sum += v; }); // an existing observer, as usual
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        rx::Disposable d = subject.Subscribe([&sum](int v) { sum += v; });
        // Ends the subscription within the iteration, so the subject swings between one and two
        // observers. Dropping the handle alone would leave the observer in place, and their number
        // would grow with the iterations.
        d.Dispose();
    }
    CountAllocations(state, before);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Subject_SubscribeDispose);

// Subscribing delivers the current 3 at once, so an iteration covers one notification besides the
// subscribe and the dispose.
void BM_ReactiveProperty_SubscribeDispose(benchmark::State& state)
{
    rx::ReactiveProperty<int> property(3);
    std::int64_t sum = 0;
    for (auto _ : state) {
        rx::Disposable d = property.Subscribe([&sum](int v) { sum += v; }); // receives the value
        d.Dispose();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReactiveProperty_SubscribeDispose);

void BM_ReactiveProperty_SubscribeWhereSelectDispose(benchmark::State& state)
{
    rx::ReactiveProperty<int> property(3);
    std::int64_t sum = 0;
    for (auto _ : state) {
        rx::Disposable d = property.Where([](int v) { return v > 0; }).Select([](int v) { return v + 1; }).Subscribe([&sum](int v) { sum += v; });
        d.Dispose();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReactiveProperty_SubscribeWhereSelectDispose);

// One frame's Pump serving N per-frame subscribers (per-subscriber cost = time / N).
void BM_EveryUpdate_Pump(benchmark::State& state)
{
    // The scheduler is static and the library may call this function several times while it
    // settles the iteration count, so subscribers left from an earlier run would be pumped too.
    rx::FrameScheduler::Reset();
    std::int64_t sum = 0;
    rx::CompositeDisposable lifetime;
    for (int i = 0; i < state.range(0); ++i)
        rx::EveryUpdate().Subscribe([&sum](std::int64_t f) { sum += f; }).AddTo(lifetime);
    const std::int64_t before = Allocations();
    for (auto _ : state)
        rx::FrameScheduler::Pump(1.0 / 60.0, 1.0 / 60.0);
    CountAllocations(state, before);
    // Counts subscribers served, not frames: 10 pumps with 1000 subscribers are 10,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    benchmark::DoNotOptimize(sum);
    // The subscribers hold a reference to the local sum while the scheduler outlives this call, so
    // they must be gone before it returns.
    lifetime.Dispose();
    rx::FrameScheduler::Reset();
}
BENCHMARK(BM_EveryUpdate_Pump)->Arg(1)->Arg(1000);

void BM_CompositeDisposable_AddDispose10(benchmark::State& state)
{
    for (auto _ : state) {
        rx::CompositeDisposable lifetime;
        for (int i = 0; i < 10; ++i)
            lifetime.Add(rx::Disposable::Create([] {}));
        lifetime.Dispose();
    }
}
BENCHMARK(BM_CompositeDisposable_AddDispose10);

} // namespace

// Counting replacements of the global allocation functions; malloc and free pair up here,
// which the compiler cannot see across the replaced operators.
