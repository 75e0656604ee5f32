#include "engine/platform/SdkThreads.h"

#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"

#include <mutex>
#include <thread>
#include <vector>

namespace engine::platform {

namespace {
// Kept for the whole process rather than in the engine context: the workers themselves start
// threads (a check that goes on to fetch), and the context is the main thread's alone.
struct Threads {
    std::mutex lock;
    std::vector<std::thread> running;
};
Threads& T()
{
    static auto* threads = new Threads();
    return *threads;
}

thread_local bool t_onSdkThread = false;

// Held in the engine context while threads may run, so an engine reset or shutdown joins them
// with the context; an orderly quit joins them before the scenes are torn down. A state that
// the threads work on joins them too before it goes, whichever of the two the context destroys
// first.
struct RunningThreads {
    RunningThreads() { quitting = Application::Quitting().Add([] { JoinSdkThreads(); }); }
    RunningThreads(const RunningThreads&) = delete;
    RunningThreads& operator=(const RunningThreads&) = delete;
    ~RunningThreads()
    {
        Application::Quitting().Remove(quitting);
        JoinSdkThreads();
    }

    Event<>::Id quitting = 0;
};
} // namespace

void RunOnSdkThread(std::function<void()> work)
{
    // A thread started from a worker is joined with the one that started it.
    if (!t_onSdkThread) EngineContext::Get<RunningThreads>();
    Threads& threads = T();
    std::lock_guard<std::mutex> guard(threads.lock);
    threads.running.emplace_back([work = std::move(work)] {
        t_onSdkThread = true;
        if (work) work();
    });
}

void JoinSdkThreads()
{
    // A thread may start another (a check that goes on to fetch); join until none is left.
    for (;;) {
        std::vector<std::thread> joining;
        {
            Threads& threads = T();
            std::lock_guard<std::mutex> guard(threads.lock);
            joining.swap(threads.running);
        }
        if (joining.empty()) return;
        for (auto& t : joining)
            if (t.joinable()) t.join();
    }
}

} // namespace engine::platform
