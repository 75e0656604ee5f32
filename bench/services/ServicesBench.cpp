// Costs of sound look-ups (first scan, cached, random set) and of an analytics event with the
// common parameters. "allocs/op" counts heap allocations per iteration.

#include "services/AnalyticsAggregator.h"
#include "services/SoundRegistry.h"
#include "services/SoundsEnum.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/ScopedPrefsFolder.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

using wnx::bench::Allocations;
using wnx::bench::CountAllocations;


// Sound look-ups are timed on a registry fetched after an engine reset, so a case does not lean on
// the engine state of the one before it. The cached and random-set cases do one look-up before the
// allocation snapshot, while the first-scan case empties the cache on each pass. The analytics
// case sends events into adapters that drop them, leaving the aggregator's own work.
SoundRegistry* Registry()
{
    engine::Engine::Reset();
    return SoundRegistry::i();
}

void BM_SoundRegistry_FindClip_Cached(benchmark::State& state)
{
    SoundRegistry* registry = Registry();
    // Fills the cache, so the first, slower look-up is neither timed nor counted.
    registry->FindClip(SoundsEnum::tournament_win);
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        auto clip = registry->FindClip(SoundsEnum::tournament_win);
        benchmark::DoNotOptimize(clip.get());
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_SoundRegistry_FindClip_Cached);

// The last sound of the shipped list: the longest scan.
void BM_SoundRegistry_FindClip_FirstScan(benchmark::State& state)
{
    SoundRegistry* registry = Registry();
    const std::string last = registry->data.serializedEntries.back().dFullPath;
    for (auto _ : state) {
        registry->ClearCache();
        auto clip = registry->FindClip(last);
        benchmark::DoNotOptimize(clip.get());
    }
}
BENCHMARK(BM_SoundRegistry_FindClip_FirstScan);

void BM_SoundRegistry_RandomSet(benchmark::State& state)
{
    SoundRegistry* registry = Registry();
    // The first use of the set happens here, before counting starts.
    registry->FindClip(SoundsEnum::RS_trommel_rock);
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        auto clip = registry->FindClip(SoundsEnum::RS_trommel_rock);
        benchmark::DoNotOptimize(clip.get());
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_SoundRegistry_RandomSet);

class DiscardingAdapter final : public Analytics::IAnalyticsAdapter {
public:
    void SetUserId(const std::string&) override {}
    void UpdateUserProperty(const std::string&, const std::any&) override {}
    // The parameters' address goes to DoNotOptimize, so the compiler must treat them as used
    // although nothing reads them.
    void LogEventWithParameters(const std::string&, const Analytics::Parameters& p) override
    {
        benchmark::DoNotOptimize(p.data());
    }
    void LogPayment(const std::string&, double, const std::string&, const std::string&, bool) override {}
    void Dispose() override {}
};

void BM_Analytics_EventWithCommonParameters(benchmark::State& state)
{
    engine::Engine::Reset();
    // Declared before the aggregator, so it is destroyed after it and stays in force for the
    // aggregator's whole life.
    engine::ScopedPrefsFolder prefs;
    Analytics::AnalyticsAggregator aggregator;
    aggregator.WithAdapter(std::make_shared<DiscardingAdapter>()).WithAdapter(std::make_shared<DiscardingAdapter>());
    aggregator.SetUserId("1001");
    // The whole chain is timed, from creating the event to Send.
    for (auto _ : state) aggregator.GetEvent("minigame_finish").AddParam("minigamename", "TrayGame").AddParam("minigame_score", 1234).Send();
}
BENCHMARK(BM_Analytics_EventWithCommonParameters);

} // namespace

