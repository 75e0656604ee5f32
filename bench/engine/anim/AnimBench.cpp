// Cost of a frame of animation stand-ins: animators fed a float by pre-hashed id, looping clips
// with events, particle systems at steady state; and curve and gradient evaluation. "allocs/op"
// counts heap allocations per iteration (operator new is counted in this binary).

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Gradient.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

using wnx::bench::Allocations;
using wnx::bench::CountAllocations;


// 100 animators, 100 looping clip players with an event per loop, 20 particle systems.
void BM_AnimFrame_Scene(benchmark::State& state)
{
    engine::Engine::Reset();
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddFloat("Speed");
    const int idle = controller->AddState("Idle", 1.f, true);
    const int run = controller->AddState("Run", 0.5f, true);
    controller->AddTransition(idle, run).Greater("Speed", 0.5f);
    controller->AddTransition(run, idle).Less("Speed", 0.5f);
    auto clip = std::make_shared<engine::AnimationClip>("loop", 0.25f, engine::WrapMode::Loop);
    std::int64_t events = 0;
    clip->AddEvent({.time = 0.25f, .functionName = "Step", .callback = [&events](const engine::AnimationEvent&) { ++events; }});

    std::vector<engine::Animator*> animators;
    for (int i = 0; i < 100; ++i) {
        auto* go = engine::GameObject::Create("actor");
        animators.push_back(go->AddComponent<engine::Animator>(controller));
        auto* anim = go->AddComponent<engine::Animation>();
        anim->AddClip(clip);
        anim->Play("loop");
    }
    for (int i = 0; i < 20; ++i) {
        auto* ps = engine::GameObject::Create("fx")->AddComponent<engine::ParticleSystem>();
        ps->Main().startLifetime = 1.f;
        ps->Emission().rateOverTime = 100.f;
        ps->Play();
    }
    static const int kSpeed = engine::Animator::StringToHash("Speed");
    engine::Engine::RunFrames(120); // warm-up: particle buffers at steady size
    int frame = 0;
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        const float speed = (frame++ / 30) % 2 ? 1.f : 0.f;
        for (engine::Animator* a : animators) a->SetFloat(kSpeed, speed);
        engine::Engine::Step(1.f / 60.f);
    }
    CountAllocations(state, before);
    benchmark::DoNotOptimize(events);
    engine::Engine::Reset();
}
BENCHMARK(BM_AnimFrame_Scene);

void BM_AnimationCurve_Evaluate(benchmark::State& state)
{
    engine::AnimationCurve curve;
    for (int i = 0; i <= 8; ++i) curve.AddKey(static_cast<float>(i), static_cast<float>(i % 3));
    for (int i = 0; i <= 8; ++i) curve.SmoothTangents(i);
    curve.SetPostWrapMode(engine::CurveWrapMode::PingPong);
    float t = 0.f, sum = 0.f;
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        sum += curve.Evaluate(t);
        t += 0.013f;
    }
    CountAllocations(state, before);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_AnimationCurve_Evaluate);

void BM_Gradient_Evaluate(benchmark::State& state)
{
    const engine::Gradient gradient({{{1, 0, 0}, 0.f}, {{0, 1, 0}, 0.5f}, {{0, 0, 1}, 1.f}}, {{1.f, 0.f}, {0.f, 1.f}});
    float t = 0.f;
    glm::vec4 sum{0.f};
    for (auto _ : state) {
        sum += gradient.Evaluate(t);
        t = t > 1.f ? 0.f : t + 0.001f;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Gradient_Evaluate);

} // namespace

// Counting replacements of the global allocation functions; malloc and free pair up here,
// which the compiler cannot see across the replaced operators.
