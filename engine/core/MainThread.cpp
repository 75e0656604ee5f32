#include "engine/core/MainThread.h"

#include "engine/core/TaskRuntime.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

namespace {
std::atomic<std::thread::id> g_mainThread{};
std::mutex g_mutex;
std::vector<detail::Continuation*> g_posted; // guarded by g_mutex
std::vector<detail::Continuation*> g_running; // main thread; swapped with g_posted, so no allocation per frame

struct FunctionNode : detail::Continuation {
    std::function<void()> work;

    static void Run(detail::Continuation* node) noexcept
    {
        // Takes ownership before the call, so the node is freed even when the work throws.
        std::unique_ptr<FunctionNode> self(static_cast<FunctionNode*>(node));
        try {
            self->work();
        } catch (...) {
            TaskRuntime::Log("Work posted to the main thread failed: " + detail::DescribeException(std::current_exception()));
        }
    }
    static void Discard(detail::Continuation* node) noexcept { delete static_cast<FunctionNode*>(node); }
};

// Takes what is queued; false when nothing is.
bool TakePosted()
{
    std::lock_guard lock(g_mutex);
    if (g_posted.empty())
        return false;
    // Both walkers clear g_running when done, so g_posted receives an empty vector that keeps its
    // capacity.
    g_running.swap(g_posted);
    return true;
}
} // namespace

void MainThread::Bind() noexcept
{
    g_mainThread.store(std::this_thread::get_id(), std::memory_order_release);
}

void MainThread::BindIfUnbound() noexcept
{
    // The exchange succeeds only while the stored id is the default one, so an earlier Bind stands
    // and one of several racing threads wins.
    std::thread::id unbound{};
    g_mainThread.compare_exchange_strong(unbound, std::this_thread::get_id(), std::memory_order_acq_rel);
}

bool MainThread::IsMainThread() noexcept
{
    const std::thread::id main = g_mainThread.load(std::memory_order_acquire);
    return main != std::thread::id{} && main == std::this_thread::get_id();
}

bool MainThread::IsMainThreadOrUnbound() noexcept
{
    const std::thread::id main = g_mainThread.load(std::memory_order_acquire);
    return main == std::thread::id{} || main == std::this_thread::get_id();
}

void MainThread::Post(std::function<void()> work)
{
    if (!work)
        return;
    auto node = std::make_unique<FunctionNode>();
    node->work = std::move(work);
    node->run = &FunctionNode::Run;
    node->discard = &FunctionNode::Discard;
    Post(node.release());
}

void MainThread::Post(detail::Continuation* continuation)
{
    std::lock_guard lock(g_mutex);
    g_posted.push_back(continuation);
}

bool MainThread::RunPosted()
{
    if (!TakePosted())
        return false;
    // The mutex is free here, so the work may call Post: the new node lands in g_posted and this
    // loop's vector stays unchanged.
    for (detail::Continuation* node : g_running)
        node->run(node);
    g_running.clear();
    return true;
}

bool MainThread::DrainForReset()
{
    if (!TakePosted())
        return false;
    for (detail::Continuation* node : g_running) {
        if (node->discard)
            node->discard(node);
        else
            node->run(node);
    }
    g_running.clear();
    return true;
}

} // namespace engine
