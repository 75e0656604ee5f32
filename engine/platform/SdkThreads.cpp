#include "engine/platform/SdkThreads.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"

#include <mutex>
#include <thread>
#include <vector>

namespace engine::platform {

namespace {
struct Threads {
    std::mutex lock;
    std::vector<std::thread> running;
};
Threads& T()
{
    static Threads threads;
    static const bool hooked = [] {
        Engine::ResetEvent().Add([] { JoinSdkThreads(); });
        Application::Quitting().Add([] { JoinSdkThreads(); });
        return true;
    }();
    (void)hooked;
    return threads;
}
} // namespace

void RunOnSdkThread(std::function<void()> work)
{
    Threads& threads = T();
    std::lock_guard<std::mutex> guard(threads.lock);
    threads.running.emplace_back(std::move(work));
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
