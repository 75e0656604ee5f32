#include "engine/platform/AppAnalytics.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/platform/CallRecorder.h"

#include <mutex>
#include <thread>

namespace engine::platform {

namespace {
struct Checks {
    std::mutex lock;
    std::vector<std::thread> threads;
};
Checks& C()
{
    static Checks checks;
    static const bool hooked = [] {
        Engine::ResetEvent().Add([] { AppAnalytics::JoinPendingChecks(); });
        Application::Quitting().Add([] { AppAnalytics::JoinPendingChecks(); });
        return true;
    }();
    (void)hooked;
    return checks;
}
} // namespace

void AppAnalytics::CheckDependenciesAsync(std::function<void(std::shared_ptr<AppAnalytics>)> onReady, bool succeed)
{
    Checks& checks = C();
    std::lock_guard<std::mutex> guard(checks.lock);
    checks.threads.emplace_back([onReady = std::move(onReady), succeed] {
        if (onReady) onReady(succeed ? std::make_shared<AppAnalytics>() : nullptr);
    });
}

void AppAnalytics::JoinPendingChecks()
{
    std::vector<std::thread> threads;
    {
        Checks& checks = C();
        std::lock_guard<std::mutex> guard(checks.lock);
        threads.swap(checks.threads);
    }
    for (auto& t : threads)
        if (t.joinable()) t.join();
}

void AppAnalytics::SetUserId(std::string_view userId)
{
    _userId = userId;
    CallRecorder::Record("app_analytics", "SetUserId", {{"userId", userId}});
}

void AppAnalytics::LogEvent(std::string_view name, const Parameters& parameters)
{
    ++_logged;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters) params[key] = value;
    CallRecorder::Record("app_analytics", "LogEvent", {{"name", name}, {"parameters", std::move(params)}});
}

} // namespace engine::platform
