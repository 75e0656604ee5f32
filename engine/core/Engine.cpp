#include "engine/core/Engine.h"

#include "engine/core/Application.h"
#include "engine/core/CoreInternal.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/TaskRuntime.h"
#include "engine/core/Time.h"
#include "engine/rx/FrameScheduler.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {

using detail::CoreAccess;

namespace {

constexpr int kPhaseCount = static_cast<int>(FramePhase::FrameEnd) + 1;

struct Hook {
    Engine::HookId id;
    int order;
    // Boxed so that a hook may add hooks (growing the list) while it runs.
    std::unique_ptr<std::function<void()>> call;
    bool removed = false;
};

struct HookList {
    std::vector<Hook> hooks;
    std::vector<Hook> added; // while the list runs
    int running = 0;
    bool dirty = false;
};

struct EngineState {
    HookList phases[kPhaseCount];
    Engine::HookId nextHookId = 0;
    double fixedAccumulator = 0.0;
    Event<> reset;
};

EngineState& E()
{
    static auto* state = new EngineState();
    return *state;
}

void Insert(HookList& list, Hook hook)
{
    auto at = std::upper_bound(list.hooks.begin(), list.hooks.end(), hook.order,
                               [](int order, const Hook& h) { return order < h.order; });
    list.hooks.insert(at, std::move(hook));
}

void RunHooks(FramePhase phase)
{
    HookList& list = E().phases[static_cast<int>(phase)];
    if (list.hooks.empty()) return;
    ++list.running;
    for (std::size_t i = 0; i < list.hooks.size(); ++i) {
        if (list.hooks[i].removed) continue;
        std::function<void()>* call = list.hooks[i].call.get();
        (*call)();
    }
    if (--list.running == 0) {
        if (list.dirty) {
            std::erase_if(list.hooks, [](const Hook& h) { return h.removed; });
            list.dirty = false;
        }
        for (auto& hook : list.added) Insert(list, std::move(hook));
        list.added.clear();
    }
}

void Teardown()
{
    detail::ResetRoutines();
    CoreAccess::ResetScenes();
    // OnDestroy hooks may have started routines elsewhere.
    detail::ResetRoutines();
    Resources::UnloadAll();
    Resources::SetAssetRoot({});
    CoreAccess::ClearLists();
    for (HookList& list : E().phases) {
        if (list.running > 0) {
            for (auto& hook : list.hooks) hook.removed = true;
            list.dirty = true;
        } else {
            list.hooks.clear();
        }
        list.added.clear();
    }
    E().fixedAccumulator = 0.0;
    Time::Driver::Reset();
    // A run that sets no seed draws the same values whatever ran before it.
    Random::InitState(Random::StartSeed);
    Application::ResetState();
    rx::FrameScheduler::Reset();
    TaskRuntime::Reset();
}

} // namespace

void Engine::Step(float dt)
{
    Step(dt, dt);
}

void Engine::Step(float dt, double realDt)
{
    detail::CoreState& core = detail::State();
    if (core.inFrame) {
        Log::Error("Engine::Step: a frame is already running.");
        return;
    }
    core.inFrame = true;
    Time::Driver::BeginFrame(dt > 0.f ? dt : 0.f, realDt > 0.0 ? realDt : 0.0);
    RunHooks(FramePhase::FrameStart);
    CoreAccess::ProgressLoads();

    // Fixed steps consume scaled time, so the time scale slows physics down as well.
    EngineState& e = E();
    e.fixedAccumulator = std::min<double>(e.fixedAccumulator + Time::DeltaTime(), Time::MaximumDeltaTime());
    const double fixedStep = Time::FixedDeltaTime();
    for (int steps = 0; e.fixedAccumulator + 1e-7 >= fixedStep; ++steps) {
        if (steps == Time::MaximumFixedStepsPerFrame()) {
            e.fixedAccumulator = std::fmod(e.fixedAccumulator + 1e-7, fixedStep);
            break;
        }
        e.fixedAccumulator -= fixedStep;
        Time::Driver::BeginFixedStep();
        CoreAccess::RunPass(detail::kFixedUpdateList, [](Component* c) { c->FixedUpdate(); });
        RunHooks(FramePhase::FixedStep);
        Time::Driver::EndFixedStep();
    }

    CoreAccess::RunStartPass();
    RunHooks(FramePhase::PreUpdate);
    CoreAccess::RunPass(detail::kUpdateList, [](Component* c) { c->Update(); });
    RunHooks(FramePhase::Update);
    detail::ResumeRoutines();
    TaskRuntime::Pump();
    rx::FrameScheduler::Pump(Time::DeltaTime(), Time::UnscaledDeltaTime());
    CoreAccess::RunPass(detail::kLateUpdateList, [](Component* c) { c->LateUpdate(); });
    RunHooks(FramePhase::LateUpdate);
    RunHooks(FramePhase::Render);
    detail::ResumeEndOfFrameRoutines();
    CoreAccess::RunDeferredDestroys();
    CoreAccess::DeleteUnloadedScenes();
    RunHooks(FramePhase::FrameEnd);
    core.inFrame = false;
}

void Engine::RunFrames(int frames, float dt)
{
    for (int i = 0; i < frames; ++i) Step(dt);
}

bool Engine::IsInFrame()
{
    return detail::State().inFrame;
}

Engine::HookId Engine::AddHook(FramePhase phase, std::function<void()> hook, int order)
{
    if (!hook) return 0;
    HookList& list = E().phases[static_cast<int>(phase)];
    Hook h{++E().nextHookId, order, std::make_unique<std::function<void()>>(std::move(hook))};
    const HookId id = h.id;
    if (list.running > 0)
        list.added.push_back(std::move(h));
    else
        Insert(list, std::move(h));
    return id;
}

bool Engine::RemoveHook(HookId id)
{
    for (HookList& list : E().phases) {
        for (auto& hook : list.hooks) {
            if (hook.id != id || hook.removed) continue;
            hook.removed = true;
            list.dirty = true;
            if (list.running == 0) {
                std::erase_if(list.hooks, [](const Hook& h) { return h.removed; });
                list.dirty = false;
            }
            return true;
        }
        auto it = std::find_if(list.added.begin(), list.added.end(), [id](const Hook& h) { return h.id == id; });
        if (it != list.added.end()) {
            list.added.erase(it);
            return true;
        }
    }
    return false;
}

void Engine::Reset()
{
    if (IsInFrame()) {
        Log::Error("Engine::Reset: not allowed while a frame runs.");
        return;
    }
    Teardown();
    Log::SetSink(nullptr);
    // The modules' states go once nothing in a scene can reach them. Destroying them joins the
    // outside threads that worked on them; what those threads handed to the main thread at the
    // end runs now, and a state it made on the way goes too, so none is left for the next run.
    EngineContext::Current().Clear();
    TaskRuntime::DrainLatePosts();
    EngineContext::Current().Clear();
    CoreAccess::CreationScene(); // an empty active scene, as after start
    E().reset.Invoke();
    // Listeners that join outside threads (the SDK stand-ins) let them post their last
    // continuations after the teardown drained; they run now, not in what the next run sets up.
    TaskRuntime::DrainLatePosts();
}

Event<>& Engine::ResetEvent()
{
    return E().reset;
}

void Engine::Shutdown()
{
    Application::Quitting().Invoke();
    Teardown();
    EngineContext::Current().Clear();
    TaskRuntime::DrainLatePosts();
    EngineContext::Current().Clear();
    // Services that hold engine-bound resources (network clients, caches) drop them now, while
    // the program is whole, rather than among the statics at exit.
    E().reset.Invoke();
    // Listeners that join outside threads (the SDK stand-ins) let them post their last
    // continuations after the teardown drained; they run now, not in what the next run sets up.
    TaskRuntime::DrainLatePosts();
}

} // namespace engine
