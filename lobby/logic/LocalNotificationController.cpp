#include "lobby/logic/LocalNotificationController.h"

#include "lobby/logic/LocalNotificationScheduler.h"
#include "lobby/logic/TimersController.h"
#include "server/model/ReactiveInbox.h"
#include "services/TextProvider.h"

namespace Lobby::Logic {

NextDayLocalNotificationController::NextDayLocalNotificationController(
    Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
    LocalNotificationScheduler& localNotificationScheduler)
    : BaseController(protocol, configuration), _localNotificationScheduler(&localNotificationScheduler)
{
    SetNextDayNotification();
}

void NextDayLocalNotificationController::SetNextDayNotification()
{
    _localNotificationScheduler->ScheduleNotification(
        TextProvider::Translate(MessageKey), _localNotificationScheduler->Clock().Now() + std::chrono::days(1), false);
}

TwoDaysLocalNotificationController::TwoDaysLocalNotificationController(
    Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
    LocalNotificationScheduler& localNotificationScheduler)
    : BaseController(protocol, configuration), _localNotificationScheduler(&localNotificationScheduler)
{
    SetNextDayNotification();
}

void TwoDaysLocalNotificationController::SetNextDayNotification()
{
    _localNotificationScheduler->ScheduleNotification(
        TextProvider::Translate(MessageKey), _localNotificationScheduler->Clock().Now() + std::chrono::days(2), false);
}

LocalNotificationController::LocalNotificationController(Server::ServerProtocol& protocol,
                                                         const Model::Generated::Configuration& configuration,
                                                         LocalNotificationScheduler& localNotificationScheduler)
    : BaseController(protocol, configuration), _protocol(&protocol), _configuration(&configuration),
      _localNotificationScheduler(&localNotificationScheduler)
{
    InitNotifications();
}

LocalNotificationController::~LocalNotificationController()
{
    Dispose(true);
}

void LocalNotificationController::InitNotifications()
{
    _localNotificationScheduler->CancelAllNotifications();
    // Disposed before they are replaced, so a quit after a start leaves no controller behind.
    if (_nextDayLocalNotificationController)
        _nextDayLocalNotificationController->Dispose();
    if (_twoDaysLocalNotificationController)
        _twoDaysLocalNotificationController->Dispose();
    _nextDayLocalNotificationController = std::make_unique<NextDayLocalNotificationController>(
        *_protocol, *_configuration, *_localNotificationScheduler);
    _twoDaysLocalNotificationController = std::make_unique<TwoDaysLocalNotificationController>(
        *_protocol, *_configuration, *_localNotificationScheduler);
}

void LocalNotificationController::Dispose(bool disposing)
{
    if (disposing) {
        if (_nextDayLocalNotificationController)
            _nextDayLocalNotificationController->Dispose();
        if (_twoDaysLocalNotificationController)
            _twoDaysLocalNotificationController->Dispose();
    }
    BaseController::Dispose(disposing);
}

} // namespace Lobby::Logic

namespace Lobby::Logic {

TicketLocalNotificationController::TicketLocalNotificationController(
    Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
    LocalNotificationScheduler& localNotificationScheduler, TimersController& timersController)
    : BaseController(protocol, configuration), _localNotificationScheduler(&localNotificationScheduler),
      _timersController(&timersController)
{
    _timersController->FreeTicketTimer()
        .Subscribe([this](const TimersController::TimerPointer& timer) {
            _freeTicketTimerDisposable.Set({});
            const std::string message = TextProvider::Translate(NotificationMessage);
            _localNotificationScheduler->TryCancelNearestNotification(message);
            if (!timer)
                return;
            _freeTicketTimerDisposable.Set(timer->FinishAt().Subscribe(
                [this, message](const std::optional<Model::Generated::DateTime>& finishAt) {
                    if (!finishAt)
                        return;
                    const LocalClock& clock = _localNotificationScheduler->Clock();
                    const LocalDateTime at
                        = clock.FromUtc(std::chrono::sys_time<std::chrono::microseconds>(
                              std::chrono::microseconds(finishAt->UnixMicroseconds())))
                        + std::chrono::minutes(1);
                    if (at > clock.Now())
                        _localNotificationScheduler->ScheduleNotificationWithTimeFit(message, at, false, 1);
                }));
        })
        .AddTo(Lifetime());
}

TicketLocalNotificationController::~TicketLocalNotificationController()
{
    Dispose(true);
}

void TicketLocalNotificationController::Dispose(bool disposing)
{
    if (disposing)
        _freeTicketTimerDisposable.Dispose();
    BaseController::Dispose(disposing);
}

} // namespace Lobby::Logic
