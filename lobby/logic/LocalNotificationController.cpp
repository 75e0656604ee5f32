/*
 * Schedules the player's reminders through one shared scheduler, in the local time of its clock.
 * The come-back reminders are set a fixed number of days ahead as their controller is constructed,
 * and LocalNotificationController clears the schedule before it builds its two child controllers.
 * The ticket reminder follows the free ticket timer and is cancelled and set again as that timer
 * changes. The last-chance reminder is worked out from the end of the daily challenge period. The
 * scheduler is held by plain pointer, so it must outlive these controllers.
 */
#include "lobby/logic/LocalNotificationController.h"

#include "lobby/logic/ChallengeController.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/LocalNotificationScheduler.h"
#include "lobby/logic/TimersController.h"
#include "server/model/ReactiveInbox.h"
#include "services/TextProvider.h"

namespace Lobby::Logic {

// Construction is what schedules the reminder, so a new instance is needed to count the days
// afresh.
ComeBackLocalNotificationController::ComeBackLocalNotificationController(
    Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
    LocalNotificationScheduler& localNotificationScheduler, const char* messageKey, int days)
    : BaseController(protocol, configuration), _localNotificationScheduler(&localNotificationScheduler),
      _messageKey(messageKey), _days(days)
{
    SetNextDayNotification();
}

void ComeBackLocalNotificationController::SetNextDayNotification()
{
    // The time of day is kept: with _days at 2, a start at 18:30 on the 5th gives 18:30 on the
    // 7th.
    _localNotificationScheduler->ScheduleNotification(
        TextProvider::Translate(_messageKey), _localNotificationScheduler->Clock().Now() + std::chrono::days(_days), false);
}

LocalNotificationController::LocalNotificationController(Server::ServerProtocol& protocol,
                                                         const Model::Generated::Configuration& configuration,
                                                         LocalNotificationScheduler& localNotificationScheduler)
    : BaseController(protocol, configuration), _protocol(&protocol), _configuration(&configuration),
      _localNotificationScheduler(&localNotificationScheduler)
{
    InitNotifications();
}

// During destruction the virtual call resolves to this class's own Dispose, which releases the two
// children; it runs here even if the controller was disposed earlier.
LocalNotificationController::~LocalNotificationController()
{
    Dispose(true);
}

void LocalNotificationController::InitNotifications()
{
    // Clearing comes first, because anything scheduled while the controllers below are constructed
    // would otherwise be wiped along with the old reminders.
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
    // The outer subscription follows which timer is current, the inner one that timer's finish
    // time. Both callbacks capture this, so neither may outlive the controller.
    _timersController->FreeTicketTimer()
        .Subscribe([this](const TimersController::TimerPointer& timer) {
            // The old timer's subscription is let go first, so that it cannot schedule again after
            // the cancel below.
            _freeTicketTimerDisposable.Set({});
            const std::string message = TextProvider::Translate(NotificationMessage);
            // The reminder is found by its translated text, the same string the inner callback
            // schedules with. Cancelling before the null check means that a timer that went away
            // also takes its reminder along.
            _localNotificationScheduler->TryCancelNearestNotification(message);
            if (!timer)
                return;
            _freeTicketTimerDisposable.Set(timer->FinishAt().Subscribe(
                [this, message](const std::optional<Model::Generated::DateTime>& finishAt) {
                    if (!finishAt)
                        return;
                    // The finish time is UTC microseconds, turned into local time plus one minute.
                    // A finish at 14:30 local gives 14:31: at 14:30:30 it is still scheduled, at
                    // 14:31 exactly it is not, as the comparison is strict.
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
    // The inner subscription is not part of Lifetime(), so it has to be released here.
    if (disposing)
        _freeTicketTimerDisposable.Dispose();
    BaseController::Dispose(disposing);
}

} // namespace Lobby::Logic

namespace Lobby::Logic {

LastChanceLocalNotificationController::LastChanceLocalNotificationController(
    Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration, Challenges challenges,
    LocalNotificationScheduler& localNotificationScheduler)
    : BaseController(protocol, configuration), _challenges(std::move(challenges)),
      _localNotificationScheduler(&localNotificationScheduler)
{
    _challenges.OnChallengePeriodStarts.Subscribe([this](const std::string& type) { OnChallengePeriodStarts(type); })
        .AddTo(Lifetime());
    // An end time that is known already gets its reminder at once, without waiting for the next
    // period to start. DailyEndTime may itself be empty, so it is tested before it is called.
    if (_challenges.DailyEndTime && _challenges.DailyEndTime())
        OnChallengePeriodStarts(ChallengeType);
}

LastChanceLocalNotificationController::Challenges
LastChanceLocalNotificationController::Challenges::Of(ChallengesController& challengesController)
{
    // The daily controller is looked up on each call rather than stored, so a replaced or absent
    // one is handled. The captured pointer requires challengesController to outlive the returned
    // value.
    return {challengesController.OnChallengePeriodStarts(),
            [controller = &challengesController]() -> std::optional<Model::Generated::DateTime> {
                const ChallengeController* daily = controller->GetChallengeController(ChallengeType);
                if (!daily)
                    return std::nullopt;
                return daily->EndTime().Value();
            }};
}

void LastChanceLocalNotificationController::OnChallengePeriodStarts(const std::string& challengeType)
{
    // Other challenge types report their starts on the same stream and are ignored here.
    if (challengeType != ChallengeType || !_challenges.DailyEndTime)
        return;
    const std::optional<Model::Generated::DateTime> end = _challenges.DailyEndTime();
    if (!end)
        return;
    const LocalClock& clock = _localNotificationScheduler->Clock();
    // Two hours before the period that has just begun ends. Adding the period's duration once
    // more, as a reading of the end as the period's start would, reminds a day late.
    const LocalDateTime time = clock.FromUtc(std::chrono::sys_time<std::chrono::microseconds>(
                                   std::chrono::microseconds(end->UnixMicroseconds())))
        - std::chrono::hours(NotificationHourOffset);
    // Subtracting midnight leaves the time of day, of which only the whole hour counts. A period
    // ending at 22:45 local gives 20:45, hence hour 20.
    const auto hour = std::chrono::hh_mm_ss(time - std::chrono::floor<std::chrono::days>(time)).hours().count();
    // NotificationTimeMax is the lowest hour accepted and NotificationTopAllowedTime the highest,
    // both inclusive. A reminder outside them is dropped, not moved to an accepted hour.
    if (hour < NotificationTimeMax || hour > NotificationTopAllowedTime)
        return;
    _localNotificationScheduler->ScheduleNotification(TextProvider::Translate(NotificationMessage), time, false);
}

} // namespace Lobby::Logic
