/*
 * Checks which reminders the notification controllers leave behind, both in the stored list and
 * among the platform's pending notifications. Each controller schedules through the one
 * LocalNotificationScheduler of the fixture, whose clock reads _now, so a test moves time by
 * changing that member. The come-back pair depends on the clock alone, the ticket reminder follows
 * a real timer from the server, and the last-chance reminder is fed by hand with period starts and
 * an end time.
 */
#include "lobby/logic/LocalNotificationController.h"

#include "engine/platform/LocalNotifications.h"
#include "engine/rx/Subject.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "lobby/logic/LocalNotificationScheduler.h"
#include "lobby/logic/TimersController.h"
#include "server/model/ReactiveInbox.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "tests/support/RunUntil.h"
#include "server/model/RecordsConfiguration.h"
#include "services/TextProvider.h"

#include "tests/server/protocol/ProtocolTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

using namespace std::chrono;
using engine::platform::LocalNotifications;

class LocalNotificationControllerTest : public Server::test::ProtocolTest {
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        _prefs = std::make_unique<engine::ScopedPrefsFolder>();
        // The first function reads _now at the time of each call, so later changes take effect
        // without a new scheduler. The second turns server time into local time unchanged, which
        // makes the player's zone UTC.
        LocalClock clock{[this] { return _now; }, [](sys_time<microseconds> t) { return LocalDateTime(t.time_since_epoch()); }};
        _front = std::make_unique<LocalNotificationScheduler>(std::make_unique<AndroidLocalNotificationScheduler>(clock),
                                                              clock);
    }
    void TearDown() override
    {
        // The scheduler goes first, while the preferences folder is still in place.
        _front.reset();
        _prefs.reset();
        ProtocolTest::TearDown();
    }

    // The stored entries as (message, date).
    static std::vector<std::pair<std::string, LocalDateTime>> Stored()
    {
        std::vector<std::pair<std::string, LocalDateTime>> out;
        for (const auto& entry : AndroidLocalNotificationScheduler::ReadStoredList())
            out.emplace_back(entry.Message, entry.Date);
        return out;
    }

    Model::Generated::Configuration _configuration;
    std::unique_ptr<engine::ScopedPrefsFolder> _prefs;
    std::unique_ptr<LocalNotificationScheduler> _front;
    // 22:10 on 1 June 2026, late enough that a time of day fitted into a window could differ from
    // a plain "same time tomorrow".
    LocalDateTime _now = LocalDateTime(local_days(year(2026) / 6 / 1).time_since_epoch() + hours(22) + minutes(10));
};

TEST_F(LocalNotificationControllerTest, AStartAndAQuitEachLeaveExactlyTheTwoComeBackNotifications)
{
    const std::string day1 = TextProvider::Translate(NextDayLocalNotificationController::MessageKey);
    const std::string day2 = TextProvider::Translate(TwoDaysLocalNotificationController::MessageKey);
    // An entry from an earlier run; the exact comparison below holds only if building the
    // controller clears it.
    _front->ScheduleNotification("left from the last run", _now + hours(3), false);

    LocalNotificationController controller(*_protocol, _configuration, *_front);
    // With now at 22:10 on 1 June, the two dates are 22:10 on 2 June and 22:10 on 3 June.
    EXPECT_EQ(Stored(), (std::vector<std::pair<std::string, LocalDateTime>>{{day1, _now + days(1)}, {day2, _now + days(2)}}))
        << "the come-back times are not fitted into the day's windows";
    ASSERT_EQ(LocalNotifications::Pending().size(), 2u);
    // The platform takes delays rather than dates: one day is 86,400,000 milliseconds and two days
    // are 172,800,000.
    EXPECT_EQ(LocalNotifications::Pending()[0].DelayMilliseconds, 24LL * 3600 * 1000);
    EXPECT_EQ(LocalNotifications::Pending()[1].DelayMilliseconds, 48LL * 3600 * 1000);

    // The player quits five hours later.
    _now += hours(5);
    // Now is 03:10 on 2 June. The pair is replaced rather than added to, and moves to 03:10 on 3
    // and 4 June.
    controller.InitNotifications();
    // The count runs over the whole test: one cancel-all while the controller was built, and one
    // from this call.
    EXPECT_EQ(LocalNotifications::CancelAllCount(), 2);
    EXPECT_EQ(Stored(), (std::vector<std::pair<std::string, LocalDateTime>>{{day1, _now + days(1)}, {day2, _now + days(2)}}));
    EXPECT_EQ(LocalNotifications::Pending().size(), 2u);

    controller.Dispose();
    EXPECT_EQ(LocalNotifications::Pending().size(), 2u) << "disposing leaves the notifications for the absent player";
}

TEST_F(LocalNotificationControllerTest, TheTicketReminderFollowsTheFreeTicketTimerAndGoesWhenItEnds)
{
    auto initial = _protocol->PerformInitialRequest();
    const auto reply = Await(initial);
    ASSERT_TRUE(reply && reply->CurrentTime && reply->Timers);
    // The timers are built on the server's own time from the reply, so that the finish time
    // compared below belongs to the same clock.
    Server::ServerTimeController time(*reply->CurrentTime);
    Analytics::AnalyticsAggregator analytics;
    TimersController timers(*_protocol, _configuration, *reply->Timers, *_connection, time, analytics);
    const auto timer = timers.FreeTicketTimer().Value();
    ASSERT_TRUE(timer && timer->FinishAt().Value()) << "the start-up reply runs a free-ticket timer";
    // The player's zone is UTC here, and local now is the server's now.
    _now = LocalDateTime(microseconds(reply->CurrentTime->UnixMicroseconds()));
    // The reminder is wanted one minute after the ticket timer finishes, not at the finish itself.
    const LocalDateTime due = LocalDateTime(microseconds(timer->FinishAt().Value()->UnixMicroseconds())) + minutes(1);

    const std::string message = TextProvider::Translate(TicketLocalNotificationController::NotificationMessage);
    {
        // The inner block ends the ticket controller's life before the timers it was built on are
        // disposed.
        TicketLocalNotificationController ticket(*_protocol, _configuration, *_front, timers);
        auto stored = Stored();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].first, message);
        // The exact time depends on when the test runs, because the server's clock is real and the
        // date is moved into a window. So a range is checked: not before the due time, and less
        // than two days after it.
        EXPECT_GE(stored[0].second, due) << "fitted into a window at or after a minute past the end";
        EXPECT_LT(stored[0].second, due + days(2));

        timers.ConsumeAllTime(Model::Generated::TimerType::Ticket);
        // The timer ends only when the server's answer has arrived, so the value is pumped until
        // it is empty.
        ASSERT_TRUE(wnx::test::PumpUntil([&] { return !timers.FreeTicketTimer().Value(); }));
        EXPECT_TRUE(Stored().empty()) << "the timer ended: its reminder is cancelled";
        // The reminder is withdrawn by a single cancel, which leaves other notifications alone.
        EXPECT_EQ(LocalNotifications::CancelCount(), 1);
    }
    timers.Dispose();
    analytics.Dispose();
}

TEST_F(LocalNotificationControllerTest, TheLastChanceReminderComesTwoHoursBeforeTheDailyEndInTheEvening)
{
    const std::string message = TextProvider::Translate(LastChanceLocalNotificationController::NotificationMessage);
    // A subject and a lambda take the place of the challenges controller. The lambda captures
    // `end` by reference, so each start sees the value set just before it.
    rx::Subject<std::string> starts;
    std::optional<Model::Generated::DateTime> end = Model::Generated::DateTime::FromParts(2026, 6, 1, 23, 30);
    LastChanceLocalNotificationController::Challenges challenges{starts.AsObservable(), [&] { return end; }};

    LastChanceLocalNotificationController lastChance(*_protocol, _configuration, challenges, *_front);
    // The end at 23:30 less two hours is 21:30 on the same day.
    const LocalDateTime expected = LocalDateTime(local_days(year(2026) / 6 / 1).time_since_epoch() + hours(21) + minutes(30));
    EXPECT_EQ(Stored(), (std::vector<std::pair<std::string, LocalDateTime>>{{message, expected}}))
        << "a daily challenge held at construction is handled at once";

    // The reminder's hour is the end hour less two, counted back across midnight, so an end at
    // 01:00 on 2 June gives 23:00 on 1 June. The daily cases put the limits at 19:00 and 23:00.
    // The weekly case would fall at 21:00, inside those limits, so its type alone keeps it out.
    const struct {
        const char* type;
        int endHour;
        bool scheduled;
    } cases[] = {
        {"daily", 21, true},    // 19:00, the earliest
        {"daily", 20, false},   // 18:00
        {"daily", 1, true},     // 23:00 the day before, the latest hour
        {"daily", 2, false},    // 00:00
        {"weekly", 23, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " ending at " + std::to_string(c.endHour));
        // Clears what the case before has stored, so that the size below tells about this case
        // alone.
        _front->CancelAllNotifications();
        // The end must be set before the start is sent, because the controller asks for it while
        // handling the start.
        end = Model::Generated::DateTime::FromParts(2026, 6, 2, c.endHour, 0);
        starts.OnNext(c.type);
        EXPECT_EQ(Stored().size(), c.scheduled ? 1u : 0u);
    }
    // An empty end stands for having no daily challenge, even though a "daily" start arrives.
    end.reset();
    _front->CancelAllNotifications();
    starts.OnNext("daily");
    EXPECT_TRUE(Stored().empty()) << "no daily challenge";
    lastChance.Dispose();
    // A start sent after disposal has to pass without throwing; the subject outlives the
    // controller's subscription.
    starts.OnNext("daily");
}

} // namespace
} // namespace Lobby::Logic
