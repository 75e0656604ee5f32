// Costs of the frame services' hot paths: posting on the event bus (a connection event may be
// posted every frame) and the score encryption. "allocs/op" counts heap allocations per iteration.

#include "frame/Base64.h"
#include "frame/Encryption.h"
#include "frame/MainEventHandler.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"

#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

using wnx::bench::Allocations;
using wnx::bench::CountAllocations;


struct ConnectionLike : IMainEvent {
    bool connected = false;
};
struct Other : IMainEvent {};

void BM_EventBus_Post(benchmark::State& state)
{
    engine::Engine::Reset();
    MainEventHandler::Initialize();
    rx::CompositeDisposable lifetime;
    std::int64_t received = 0;
    for (int i = 0; i < state.range(0); ++i)
        MainEventHandler::EventStream<ConnectionLike>()
            .Subscribe([&received](const std::shared_ptr<ConnectionLike>& e) { received += e->connected; })
            .AddTo(lifetime);
    // Subscribers of other classes see the event and let it pass.
    for (int i = 0; i < state.range(1); ++i)
        MainEventHandler::EventStream<Other>().Subscribe([](const auto&) {}).AddTo(lifetime);
    // The poster keeps its event and posts it again, as the connection does while it is closed.
    auto event = std::make_shared<ConnectionLike>();
    event->connected = true;
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        MainEventHandler::AddToEventStream(event);
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
    benchmark::DoNotOptimize(received);
    lifetime.Dispose();
    engine::Engine::Reset();
}
BENCHMARK(BM_EventBus_Post)->Args({1, 0})->Args({10, 0})->Args({1, 10});

void BM_Encrypt_Score(benchmark::State& state)
{
    std::vector<std::uint8_t> key(32, 7);
    ::setenv("WNX_SCORE_KEY", Base64::Encode(key).c_str(), 1);
    std::vector<std::uint8_t> iv;
    int points = 0;
    for (auto _ : state) {
        auto cipher = WNX::Encryption::Encryption::Encrypt(++points, iv);
        benchmark::DoNotOptimize(cipher.Value().data());
    }
    ::unsetenv("WNX_SCORE_KEY");
}
BENCHMARK(BM_Encrypt_Score);

// One frame of N ping-pong tweens (position, scale, canvas-group-free kinds) under one animation
// group: the per-frame path should allocate nothing.
void BM_Tween_Frame(benchmark::State& state)
{
    engine::Engine::Reset();
    auto* root = engine::GameObject::Create("root");
    auto* animation = root->AddComponent<MBTweenAnimation>();
    std::vector<TweenEntry> entries;
    for (int i = 0; i < state.range(0); ++i) {
        auto* object = engine::GameObject::Create("tween", root->GetTransform());
        auto* move = object->AddComponent<MBTweenPosition>();
        move->endPosition = {1.f, 2.f, 3.f};
        move->easingMethod = EasingMethod::EaseInOut;
        move->easingType = QZR::EasingType::Cubic;
        move->duration = 0.5f;
        auto* scale = object->AddComponent<MBTweenScale>();
        scale->endScale = glm::vec3(2.f);
        scale->duration = 0.7f;
        entries.push_back({move, 0.f, false});
        entries.push_back({scale, 0.1f, false});
    }
    animation->tweens = std::move(entries);
    animation->looping = LoopType::PingPong;
    animation->SetEndState(0.f);
    engine::Engine::RunFrames(120, 1.f / 60.f); // past the first turns
    const std::int64_t before = Allocations();
    for (auto _ : state) engine::Engine::Step(1.f / 60.f);
    CountAllocations(state, before);
    engine::Engine::Reset();
}
BENCHMARK(BM_Tween_Frame)->Arg(10)->Arg(100);

} // namespace

