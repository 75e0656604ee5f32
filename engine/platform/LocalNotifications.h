#pragma once
// Stand-in for the platform's local-notification plugin, as the game reaches it through the
// native-call bridge: set a notification to fire after a delay, cancel one by id, cancel all.
// Every call is recorded (CallRecorder, service "local_notifications") and the notifications
// still pending are kept for tests. Reset by the engine's reset: nothing pending, no calls.

#include <cstdint>
#include <string>
#include <vector>

namespace engine::platform {

// The set-notification call's arguments, in the plugin's order.
struct LocalNotificationRequest {
    int Id = 0;
    std::int64_t DelayMilliseconds = 0;
    std::string Title;
    std::string Message;
    std::string Ticker;
    int Sound = 0;
    int Vibrate = 0;
    int Lights = 0;
    std::string BigIconName;
    std::string SmallIconName;
    int Color = 0;
    std::string ActivityClassName;
};

class LocalNotifications {
public:
    // A notification set again under a pending id replaces it, as the platform's alarms do.
    static void SetNotification(const LocalNotificationRequest& request);
    static void CancelNotification(int id);
    static void CancelAllNotifications();

    // State, for tests ------------------------------------------------------------------------------
    // Pending notifications in the order they were set.
    static const std::vector<LocalNotificationRequest>& Pending();
    static int SetCount();
    static int CancelCount();
    static int CancelAllCount();
};

} // namespace engine::platform
