#pragma once
// The come-back notifications: after every start of the server context and every orderly quit,
// everything scheduled is cancelled and one notification a day later and one two days later are
// pending.

#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "lobby/logic/BaseController.h"
#include "server/model/Scalars.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Lobby::Logic {

class ChallengesController;
class LocalNotificationScheduler;
class TimersController;

// One come-back notification, a number of days from now, never duplicated.
class ComeBackLocalNotificationController : public BaseController {
public:
    using BaseController::Dispose;

    void SetNextDayNotification();

protected:
    // Schedules its notification at once; the front outlives the controller.
    ComeBackLocalNotificationController(Server::ServerProtocol& protocol,
                                        const Model::Generated::Configuration& configuration,
                                        LocalNotificationScheduler& localNotificationScheduler, const char* messageKey,
                                        int days);

private:
    LocalNotificationScheduler* _localNotificationScheduler;
    const char* _messageKey;
    int _days;
};

class NextDayLocalNotificationController final : public ComeBackLocalNotificationController {
public:
    static constexpr const char* MessageKey = "OfflineMessage_notifications_logged_in_first_time_24";

    NextDayLocalNotificationController(Server::ServerProtocol& protocol,
                                       const Model::Generated::Configuration& configuration,
                                       LocalNotificationScheduler& localNotificationScheduler)
        : ComeBackLocalNotificationController(protocol, configuration, localNotificationScheduler, MessageKey, 1)
    {
    }
};

class TwoDaysLocalNotificationController final : public ComeBackLocalNotificationController {
public:
    static constexpr const char* MessageKey = "OfflineMessage_notifications_logged_in_first_time_48";

    TwoDaysLocalNotificationController(Server::ServerProtocol& protocol,
                                       const Model::Generated::Configuration& configuration,
                                       LocalNotificationScheduler& localNotificationScheduler)
        : ComeBackLocalNotificationController(protocol, configuration, localNotificationScheduler, MessageKey, 2)
    {
    }
};

class LocalNotificationController : public BaseController {
public:
    LocalNotificationController(Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
                                LocalNotificationScheduler& localNotificationScheduler);
    ~LocalNotificationController() override;
    using BaseController::Dispose;

    // Also run by the server context's quit, just before the application ends.
    void InitNotifications();

protected:
    void Dispose(bool disposing) override;

private:
    std::unique_ptr<NextDayLocalNotificationController> _nextDayLocalNotificationController;
    std::unique_ptr<TwoDaysLocalNotificationController> _twoDaysLocalNotificationController;
    Server::ServerProtocol* _protocol;
    const Model::Generated::Configuration* _configuration;
    LocalNotificationScheduler* _localNotificationScheduler;
};

// A reminder two hours before the daily challenge ends, when that falls between 19:00 and 23:00
// local time; scheduled each time a daily period starts. The server context does not build it.
class LastChanceLocalNotificationController : public BaseController {
public:
    static constexpr const char* NotificationTitle = "lastChanceAlert";
    static constexpr const char* NotificationMessage = "LocalNotification_LastChance_Message";
    static constexpr const char* ChallengeType = "daily";
    static constexpr int NotificationHourOffset = 2;
    static constexpr int NotificationTimeMax = 19;
    static constexpr int NotificationTopAllowedTime = 23;

    // What the reminder reads of the challenges controller: the challenge types whose period has
    // just begun, and the daily challenge's current period end (server time, UTC); none while
    // there is no daily challenge.
    struct Challenges {
        rx::Observable<std::string> OnChallengePeriodStarts;
        std::function<std::optional<Model::Generated::DateTime>()> DailyEndTime;

        // Read from the challenges controller, which outlives the reminder.
        static Challenges Of(ChallengesController& challengesController);
    };

    LastChanceLocalNotificationController(Server::ServerProtocol& protocol,
                                          const Model::Generated::Configuration& configuration,
                                          Challenges challenges, LocalNotificationScheduler& localNotificationScheduler);
    using BaseController::Dispose;

    void OnChallengePeriodStarts(const std::string& challengeType);

private:
    Challenges _challenges;
    LocalNotificationScheduler* _localNotificationScheduler;
};

// A reminder a minute after the free-ticket timer runs out, fitted into the first day's windows;
// a newer timer replaces the reminder of the one before. The server context does not build it.
class TicketLocalNotificationController : public BaseController {
public:
    static constexpr const char* NotificationTitle = "newTicketAlert";
    static constexpr const char* NotificationMessage = "LocalNotification_Ticket_Message";

    // The front and the timers belong to the server context and outlive the controller.
    TicketLocalNotificationController(Server::ServerProtocol& protocol,
                                      const Model::Generated::Configuration& configuration,
                                      LocalNotificationScheduler& localNotificationScheduler,
                                      TimersController& timersController);
    ~TicketLocalNotificationController() override;
    using BaseController::Dispose;

protected:
    void Dispose(bool disposing) override;

private:
    LocalNotificationScheduler* _localNotificationScheduler;
    TimersController* _timersController;
    rx::SerialDisposable _freeTicketTimerDisposable;
};

} // namespace Lobby::Logic
