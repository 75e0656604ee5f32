#pragma once
// Local notifications that bring a player back: the platform schedulers behind ILocalNotification
// (the Android one keeps the list it handed to the plugin in the preference store), and the
// front the game uses, which can also move a time into the day's notification windows.

#include "engine/rx/Disposable.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Lobby::Logic {

// A wall-clock time of the player's own time zone.
using LocalDateTime = std::chrono::local_time<std::chrono::microseconds>;

// The player's clock: local now, and a UTC instant as local time.
struct LocalClock {
    std::function<LocalDateTime()> Now;
    std::function<LocalDateTime(std::chrono::sys_time<std::chrono::microseconds>)> FromUtc;

    // The machine's clock and time zone.
    static LocalClock Machine();
};

// "yyyy-MM-ddTHH:mm:ss", with ".ffffff" when the time has a fraction; no zone, as a local time.
std::string FormatLocalDateTime(LocalDateTime time);
// Reads that form back (an offset or "Z" is ignored: the text is a wall-clock time); none for
// anything else.
std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text);

class ILocalNotification {
public:
    virtual ~ILocalNotification() = default;
    virtual void ScheduleNotification(const std::string& message, LocalDateTime date, bool shouldCreateDuplicate) = 0;
    virtual void TryCancelNearestNotification(const std::string& message) = 0;
    virtual void CancelAllNotifications() = 0;
};

enum class NotificationIcon { Bell = 0, Clock = 1, Event = 2, Heart = 3, Message = 4, Star = 5 };

// One notification as handed to the plugin.
struct AndroidNotification {
    int Id = 0;
    std::string Message;
    LocalDateTime Date{};
};

class AndroidLocalNotificationScheduler final : public ILocalNotification {
public:
    static constexpr const char* FullClassName = "com.arcadelobby.notifications.LocalNotificationController";
    static constexpr const char* MainActivityClassName = "com.arcadelobby.engine.GameActivity";
    static constexpr const char* LocalNotificationPrefsKey = "local_notification_player_prefs";

    explicit AndroidLocalNotificationScheduler(LocalClock clock = LocalClock::Machine());

    void ScheduleNotification(const std::string& message, LocalDateTime date, bool shouldCreateDuplicate) override;
    void TryCancelNearestNotification(const std::string& message) override;
    void CancelAllNotifications() override;

    // The stored list; a missing, empty or unreadable text is an empty list, and entries that do
    // not read as {"Id", "Message", "Date"} are left out.
    static std::vector<AndroidNotification> ReadStoredList();
    static std::string GetSmallIconName(NotificationIcon icon);
    static int ColotToInt(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

private:
    static void StoreList(const std::vector<AndroidNotification>& list);

    LocalClock _clock;
};

// The other platform's scheduler: it schedules nothing.
class iOSLocalNotificationScheduler final : public ILocalNotification {
public:
    void ScheduleNotification(const std::string&, LocalDateTime, bool) override {}
    void TryCancelNearestNotification(const std::string&) override {}
    void CancelAllNotifications() override {}
};

class LocalNotificationScheduler : public rx::IDisposable {
public:
    // Hours of the day as fractions (11.5 is 11:30).
    using Window = std::pair<double, double>;

    // With the Android scheduler on the machine's clock.
    LocalNotificationScheduler();
    // With the given platform scheduler (none: every operation does nothing) and clock.
    LocalNotificationScheduler(std::unique_ptr<ILocalNotification> localNotification, LocalClock clock);
    ~LocalNotificationScheduler() override;
    LocalNotificationScheduler(const LocalNotificationScheduler&) = delete;
    LocalNotificationScheduler& operator=(const LocalNotificationScheduler&) = delete;

    void Dispose() override;

    void ScheduleNotification(const std::string& message, LocalDateTime dateTime, bool shouldCreateDuplicate);
    // Keeps a time inside a window of the day-of-absence `day` (clamped to the table), else
    // moves it to a random time inside the next window, on the same or the next date.
    void ScheduleNotificationWithTimeFit(const std::string& message, LocalDateTime dateTime,
                                         bool shouldCreateDuplicate, int day);
    void TryCancelNearestNotification(const std::string& message);
    void CancelAllNotifications();

    const LocalClock& Clock() const { return _clock; }
    const std::vector<std::vector<Window>>& Days() const { return _days; }

private:
    rx::CompositeDisposable _lifetime;
    std::vector<std::vector<Window>> _days;
    std::unique_ptr<ILocalNotification> _localNotification;
    LocalClock _clock;
};

} // namespace Lobby::Logic
