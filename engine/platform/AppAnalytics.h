#pragma once
// Stand-in for the app-analytics and mobile-backend SDK. Like the real one, its instance is
// handed out by a start-up dependency check that completes on a worker thread; what it is sent
// is recorded (CallRecorder, service "app_analytics").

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

    // Runs the check on a worker thread and calls `onReady` there with the instance (or null
    // when `succeed` is false, as on a device without the services). The thread is joined at the
    // next engine reset or shutdown.
    static void CheckDependenciesAsync(std::function<void(std::shared_ptr<AppAnalytics>)> onReady, bool succeed = true);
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
