/*
 * Simulates an analytics SDK whose instance arrives through a callback. Both
 * CheckDependenciesAsync overloads end in RunCheck, one with the scripted outcome and the other
 * with the caller's; the instance then records what it is sent.
 */
#include "engine/platform/AppAnalytics.h"

#include "engine/core/EngineContext.h"
#include "engine/platform/CallRecorder.h"
#include "engine/platform/SdkThreads.h"

#include <thread>

namespace engine::platform {

namespace {
// This run's scripted dependency check, read on the main thread when a check starts (the
// worker is handed its outcome); an engine reset forgets it with the engine context.
struct Script {
    AppAnalytics::DependencyScript value;
};
Script& S()
{
    return EngineContext::Get<Script>();
}

// Outcome and delay are captured by value, so scripting a new check does not affect one already
// under way.
void RunCheck(std::function<void(std::shared_ptr<AppAnalytics>)> onReady, bool succeed, std::chrono::milliseconds delay)
{
    RunOnSdkThread([onReady = std::move(onReady), succeed, delay] {
        if (delay.count() > 0) std::this_thread::sleep_for(delay);
        // Each successful check makes a new instance, so user id and event count are not shared
        // between them. The callback runs on the worker thread and must guard data it shares with
        // the main thread.
        if (onReady) onReady(succeed ? std::make_shared<AppAnalytics>() : nullptr);
    });
}
} // namespace

void AppAnalytics::ScriptDependencyCheck(DependencyScript script)
{
    S().value = script;
}

void AppAnalytics::CheckDependenciesAsync(std::function<void(std::shared_ptr<AppAnalytics>)> onReady)
{
    const DependencyScript script = S().value;
    RunCheck(std::move(onReady), script.Available, script.Delay);
}

void AppAnalytics::CheckDependenciesAsync(std::function<void(std::shared_ptr<AppAnalytics>)> onReady, bool succeed)
{
    RunCheck(std::move(onReady), succeed, std::chrono::milliseconds(0));
}

void AppAnalytics::JoinPendingChecks() { JoinSdkThreads(); }

void AppAnalytics::SetUserId(std::string_view userId)
{
    _userId = userId;
    CallRecorder::Record("app_analytics", "SetUserId", {{"userId", userId}});
}

void AppAnalytics::LogEvent(std::string_view name, const Parameters& parameters)
{
    ++_logged;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // A repeated key keeps its first position but takes the last value.
    for (const auto& [key, value] : parameters) params[key] = value;
    CallRecorder::Record("app_analytics", "LogEvent", {{"name", name}, {"parameters", std::move(params)}});
}

} // namespace engine::platform
