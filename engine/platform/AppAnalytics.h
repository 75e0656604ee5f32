#pragma once
// Stand-in for the app-analytics and mobile-backend SDK. Like the real one, its instance is
// handed out by a start-up dependency check that completes on a worker thread; what it is sent
// is recorded (CallRecorder, service "app_analytics").

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::platform {

class AppAnalytics {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    // What the next dependency checks report, and how long they take: a device with the
    // services (the default, restored by the engine's reset), one without them, or a slow one.
    struct DependencyScript {
        bool Available = true;
        std::chrono::milliseconds Delay{0};
    };
    static void ScriptDependencyCheck(DependencyScript script);

    // Runs the check on a worker thread and calls `onReady` there with the instance (or null
    // when the services are unavailable, as on a device without them). The thread is joined at
    // the next engine reset or shutdown.
    static void CheckDependenciesAsync(std::function<void(std::shared_ptr<AppAnalytics>)> onReady);
    // The same with the outcome given, not scripted, and no delay.
    static void CheckDependenciesAsync(std::function<void(std::shared_ptr<AppAnalytics>)> onReady, bool succeed);
    // Waits for the checks started so far (tests).
    static void JoinPendingChecks();

    void SetUserId(std::string_view userId);
    // Parameters in the order given.
    void LogEvent(std::string_view name, const Parameters& parameters);

    const std::string& UserId() const { return _userId; }
    int LoggedCount() const { return _logged; }

private:
    std::string _userId;
    int _logged = 0;
};

} // namespace engine::platform
