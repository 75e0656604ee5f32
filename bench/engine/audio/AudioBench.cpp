// The audio layer's share of a frame: advancing every source and handing its voices to the
// (silent) back end. "allocs/op" counts heap allocations per frame.

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

using wnx::bench::Allocations;
using wnx::bench::CountAllocations;


void BM_AudioFrame(benchmark::State& state)
{
    engine::Engine::Reset();
    auto clip = engine::AudioClip::Create("clip", 22050 * 60, 1, 22050);
    auto mixer = engine::AudioMixer::FromJson(R"({"groups": {"name": "Master", "children": [{"name": "Effects"}]}})");
    for (int i = 0; i < state.range(0); ++i) {
        auto* source = engine::GameObject::Create("s")->AddComponent<engine::AudioSource>();
        source->clip = clip;
        source->loop = true;
        source->outputAudioMixerGroup = mixer->Share(mixer->FindMatchingGroups("Effects").front());
        source->Play();
    }
    engine::Engine::Step(1.f / 60.f); // warm the voice list up
    const std::int64_t before = Allocations();
    for (auto _ : state) engine::Engine::Step(1.f / 60.f);
    CountAllocations(state, before);
    engine::Engine::Reset();
}
BENCHMARK(BM_AudioFrame)->Arg(0)->Arg(16)->Arg(64);

} // namespace

