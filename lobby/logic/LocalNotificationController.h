#pragma once
// The come-back notifications: after every start of the server context and every orderly quit,
// everything scheduled is cancelled and one notification a day later and one two days later are
// pending.

#include "engine/rx/Disposable.h"
#include "lobby/logic/BaseController.h"

#include <memory>

namespace Lobby::Logic {

class LocalNotificationScheduler;
class TimersController;

class NextDayLocalNotificationController : public BaseController {
public:
    static constexpr const char* MessageKey = "OfflineMessage_notifications_logged_in_first_time_24";

    // Schedules its notification at once; the front outlives the controller.
    NextDayLocalNotificationController(Server::ServerProtocol& protocol,
                                       const Model::Generated::Configuration& configuration,
                                       LocalNotificationScheduler& localNotificationScheduler);
    using BaseController::Dispose;

    void SetNextDayNotification();

private:
    LocalNotificationScheduler* _localNotificationScheduler;
};

class TwoDaysLocalNotificationController : public BaseController {
public:
    static constexpr const char* MessageKey = "OfflineMessage_notifications_logged_in_first_time_48";

    TwoDaysLocalNotificationController(Server::ServerProtocol& protocol,
                                       const Model::Generated::Configuration& configuration,
                                       LocalNotificationScheduler& localNotificationScheduler);
    using BaseController::Dispose;

    void SetNextDayNotification();

private:
    LocalNotificationScheduler* _localNotificationScheduler;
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
