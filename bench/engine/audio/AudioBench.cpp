// The audio layer's share of a frame: advancing every source and handing its voices to the
// (silent) back end. "allocs/op" counts heap allocations per frame.

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::int64_t g_allocations = 0;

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
    const std::int64_t before = g_allocations;
    for (auto _ : state) engine::Engine::Step(1.f / 60.f);
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations()));
    engine::Engine::Reset();
}
BENCHMARK(BM_AudioFrame)->Arg(0)->Arg(16)->Arg(64);

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
