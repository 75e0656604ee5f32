/*
 * Drives the lobby's notification front end against a clock held at a fixed time, so that dates
 * and delays can be compared exactly. The time-fit test puts a recorder behind the front and looks
 * at the dates it receives. Other tests put the Android scheduler there and read its effects in
 * two places: the pending requests and counters of LocalNotifications, and the JSON list under one
 * PlayerPrefs key. The counters are compared with absolute numbers, so a test needs to start with
 * nothing counted and nothing stored.
 */
#include "lobby/logic/LocalNotificationScheduler.h"

#include "engine/core/Random.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

using namespace std::chrono;
using engine::platform::LocalNotifications;
using Android = AndroidLocalNotificationScheduler;

LocalDateTime At(int year, unsigned month, unsigned day, int hour, int minute = 0)
{
    return LocalDateTime(local_days(std::chrono::year(year) / month / day).time_since_epoch() + hours(hour)
                         + minutes(minute));
}

// What a platform scheduler was asked to schedule.
class RecordingScheduler final : public ILocalNotification {
public:
    // The list belongs to the caller, because the front takes ownership of the scheduler and the
    // test still needs to read the dates. It must outlive the front.
    explicit RecordingScheduler(std::vector<LocalDateTime>& dates) : _dates(dates) {}
    void ScheduleNotification(const std::string&, LocalDateTime date, bool) override { _dates.push_back(date); }
    void TryCancelNearestNotification(const std::string&) override {}
    void CancelAllNotifications() override {}

private:
    std::vector<LocalDateTime>& _dates;
};

class LocalNotificationSchedulerTest : public wnx::test::EngineTest {
protected:
    // The first function reads _now anew at each call, so the fixture must outlive the clock. The
    // second turns a system time into a local one with the same count, which makes local time
    // equal to UTC whatever zone the machine is set to.
    LocalClock Clock()
    {
        return LocalClock{[this] { return _now; }, [](sys_time<microseconds> t) { return LocalDateTime(t.time_since_epoch()); }};
    }
    std::unique_ptr<LocalNotificationScheduler> MakeFront()
    {
        return std::make_unique<LocalNotificationScheduler>(std::make_unique<Android>(Clock()), Clock());
    }
    static nlohmann::json Stored()
    {
        // An empty text, as left by a cancel-all, becomes a null value of size 0, since parse
        // would throw on it. Text that is no JSON does throw and fails the test.
        const std::string text = engine::PlayerPrefs::GetString(Android::LocalNotificationPrefsKey);
        return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
    }

    engine::ScopedPrefsFolder _prefs;
    LocalDateTime _now = At(2026, 3, 10, 9, 15);
};

struct FitCase {
    const char* what;
    int day;
    int hour, minute;
    // The window the time must land in; a negative start: the time stays as given.
    double start, end;
    // Whole days added to 10 March before the window is measured: 1 when the time lies after the
    // day's last window. Not looked at when the start is negative.
    int dateOffset;
};

TEST_F(LocalNotificationSchedulerTest, TimesOutsideTheDaysWindowsMoveIntoTheNextWindowAndOthersStay)
{
    const FitCase cases[] = {
        {"day 1, 07:30: into 08:00-09:00 that day", 1, 7, 30, 8, 9, 0},
        {"day 1, 10:00: into 11:30-13:45 that day", 1, 10, 0, 11.5, 13.75, 0},
        {"day 1, 12:00: inside, unchanged", 1, 12, 0, -1, -1, 0},
        {"day 1, 23:30: into 08:00-09:00 the next day", 1, 23, 30, 8, 9, 1},
        {"day 1, 09:00: a window's end still holds it", 1, 9, 0, -1, -1, 0},
        {"day 1, 08:00: a window's start holds it", 1, 8, 0, -1, -1, 0},
        {"day 2, 10:00: into 19:00-23:00 that day", 2, 10, 0, 19, 23, 0},
        {"day 3, 08:30: into 19:00-23:00 that day", 3, 8, 30, 19, 23, 0},
        {"day 0 is day 1", 0, 10, 0, 11.5, 13.75, 0},
        {"day -3 is day 1", -3, 23, 30, 8, 9, 1},
        {"day 4 is day 3", 4, 8, 30, 19, 23, 0},
        {"day 9, 23:30: into day 3's only window the next day", 9, 23, 30, 19, 23, 1},
    };
    std::vector<LocalDateTime> dates;
    LocalNotificationScheduler front(std::make_unique<RecordingScheduler>(dates), Clock());
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The 42 seconds show that a time left alone keeps its seconds, and that 09:00:42 still
        // counts as inside a window that ends at 09:00.
        const LocalDateTime given = At(2026, 3, 10, c.hour, c.minute) + seconds(42);
        for (std::uint32_t seed = 1; seed <= 25; ++seed) {
            engine::Random::InitState(seed);
            // One front and one list serve all cases, so without this the second run would find
            // two dates and stop the test.
            dates.clear();
            front.ScheduleNotificationWithTimeFit("m", given, false, c.day);
            ASSERT_EQ(dates.size(), 1u);
            if (c.start < 0) {
                EXPECT_EQ(dates[0], given);
                continue;
            }
            const LocalDateTime midnight = At(2026, 3, 10, 0) + days(c.dateOffset);
            // Window bounds are fractional hours: 13.75 is 13 hours and 45 minutes after midnight.
            // The millisecond on either side leaves room for rounding in the conversion from
            // floating point.
            EXPECT_GE(dates[0], midnight + duration_cast<microseconds>(duration<double, std::ratio<3600>>(c.start)) - milliseconds(1));
            EXPECT_LE(dates[0], midnight + duration_cast<microseconds>(duration<double, std::ratio<3600>>(c.end)) + milliseconds(1));
        }
    }
}

TEST_F(LocalNotificationSchedulerTest, TheAndroidSchedulerHandsThePluginItsTwelveArgumentsAndStoresTheEntry)
{
    auto front = MakeFront();
    front->ScheduleNotification("Come back", _now + hours(24) + milliseconds(1500), false);

    ASSERT_EQ(LocalNotifications::Pending().size(), 1u);
    const auto& sent = LocalNotifications::Pending()[0];
    EXPECT_EQ(sent.Id, 0);
    EXPECT_EQ(sent.DelayMilliseconds, 24 * 3600 * 1000 + 1500);
    EXPECT_EQ(sent.Title, "");
    EXPECT_EQ(sent.Message, "Come back");
    EXPECT_EQ(sent.Ticker, "");
    EXPECT_EQ(std::vector<int>({sent.Sound, sent.Vibrate, sent.Lights}), std::vector<int>({1, 1, 1}));
    EXPECT_EQ(sent.BigIconName, "app_icon");
    EXPECT_EQ(sent.SmallIconName, "anp_message");
    EXPECT_EQ(sent.Color, 0);
    EXPECT_EQ(sent.ActivityClassName, Android::MainActivityClassName);

    // 09:15:00 plus a day and 1.5 seconds is written as 09:15:01.500000, with six decimals and no
    // zone.
    EXPECT_EQ(Stored(), nlohmann::json::parse(R"([{"Id":0,"Message":"Come back","Date":"2026-03-11T09:15:01.500000"}])"));
    const auto list = Android::ReadStoredList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Date, _now + hours(24) + milliseconds(1500)) << "the stored date reads back to the same time";

    front->ScheduleNotification("Late", _now - seconds(2), true);
    EXPECT_EQ(LocalNotifications::Pending().back().DelayMilliseconds, -2000) << "a past date gives a negative delay";
}

TEST_F(LocalNotificationSchedulerTest, TheSameMessageIsScheduledOnceUnlessDuplicatesAreAsked)
{
    auto front = MakeFront();
    front->ScheduleNotification("Again", _now + hours(1), false);
    // The message alone decides what counts as the same: a date one hour later does not make it a
    // new notification.
    front->ScheduleNotification("Again", _now + hours(2), false);
    EXPECT_EQ(LocalNotifications::SetCount(), 1);
    EXPECT_EQ(Stored().size(), 1u);

    front->ScheduleNotification("Twice", _now + hours(1), true);
    front->ScheduleNotification("Twice", _now + hours(2), true);
    EXPECT_EQ(LocalNotifications::SetCount(), 3);
    EXPECT_EQ(Stored().size(), 3u);
    EXPECT_EQ(LocalNotifications::Pending().size(), 3u) << "each duplicate has an id of its own";
}

TEST_F(LocalNotificationSchedulerTest, TheNearestOfAMessageIsCancelledAndLaterIdsNeverReplaceASurvivor)
{
    auto front = MakeFront();
    // With nothing stored, the ids run from 0 to 3 in call order. The first Ticket is not the
    // nearest one, so a cancel that took the first match would remove id 0 instead of id 1.
    front->ScheduleNotification("Ticket", _now + days(5), true);
    front->ScheduleNotification("Ticket", _now + days(2), true);
    front->ScheduleNotification("Other", _now + days(1), true);
    front->ScheduleNotification("Ticket", _now + days(400), true);

    front->TryCancelNearestNotification("Ticket");
    EXPECT_EQ(LocalNotifications::CancelCount(), 1);
    auto list = Android::ReadStoredList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Date, _now + days(5)) << "the one in two days went";
    EXPECT_EQ(list[1].Message, "Other");

    front->TryCancelNearestNotification("Ticket");
    // The call before this one takes the entry five days ahead, id 0. This one finds just the
    // entry 400 days ahead and leaves it, so the count stops at 2.
    front->TryCancelNearestNotification("Ticket");
    EXPECT_EQ(LocalNotifications::CancelCount(), 2) << "one more than a year ahead is not cancelled";
    front->TryCancelNearestNotification("Nobody");
    EXPECT_EQ(LocalNotifications::CancelCount(), 2);

    // Two entries remain (ids 2 and 3); a count of entries would hand out 2 again.
    front->ScheduleNotification("New", _now + hours(3), true);
    std::vector<int> ids;
    for (const auto& pending : LocalNotifications::Pending())
        ids.push_back(pending.Id);
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 4}));
}

TEST_F(LocalNotificationSchedulerTest, CancelAllEmptiesThePluginAndTheStoredList)
{
    auto front = MakeFront();
    front->ScheduleNotification("a", _now + hours(1), true);
    front->ScheduleNotification("b", _now + hours(1), true);
    front->CancelAllNotifications();
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    EXPECT_EQ(LocalNotifications::CancelAllCount(), 1);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(Android::LocalNotificationPrefsKey));
    EXPECT_EQ(engine::PlayerPrefs::GetString(Android::LocalNotificationPrefsKey), "");
    // Although "a" was scheduled before and duplicates are refused here, it is accepted: the empty
    // text left under the key reads as an empty list, and ids begin at 0 again.
    front->ScheduleNotification("a", _now + hours(1), false);
    EXPECT_EQ(LocalNotifications::Pending().at(0).Id, 0);
}

TEST_F(LocalNotificationSchedulerTest, AnUnreadableStoredListReadsAsEmptyAndBadEntriesAreLeftOut)
{
    // Text that is no JSON and an object in place of an array give no entries. In the third case
    // four of five elements drop out: a bare number, an id that is a string, a date that is no
    // date, and 30 February.
    const struct {
        const char* stored;
        std::size_t kept;
    } cases[] = {
        {"not json", 0},
        {"{\"Id\":1}", 0},
        {"[1, {\"Id\":\"x\",\"Message\":\"m\",\"Date\":\"2026-03-10T10:00:00\"}, "
         "{\"Id\":7,\"Message\":\"m\",\"Date\":\"tomorrow\"}, "
         "{\"Id\":8,\"Message\":\"m\",\"Date\":\"2026-02-30T10:00:00\"}, "
         "{\"Id\":9,\"Message\":\"kept\",\"Date\":\"2026-03-10T10:00:00.25+01:00\"}]",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::PlayerPrefs::SetString(Android::LocalNotificationPrefsKey, c.stored);
        const auto list = Android::ReadStoredList();
        ASSERT_EQ(list.size(), c.kept);
        if (c.kept) {
            EXPECT_EQ(list[0].Id, 9);
            // The written offset does not shift the time: 10:00:00.25+01:00 reads as 10:00 and 250
            // ms, not as 09:00.
            EXPECT_EQ(list[0].Date, At(2026, 3, 10, 10) + milliseconds(250));
        }
    }
    auto front = MakeFront();
    engine::PlayerPrefs::SetString(Android::LocalNotificationPrefsKey, "[oops");
    front->ScheduleNotification("fresh", _now + hours(1), false);
    EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(LocalNotificationSchedulerTest, AFrontWithoutAPlatformSchedulerAndTheOtherPlatformDoNothing)
{
    LocalNotificationScheduler none(nullptr, Clock());
    none.ScheduleNotification("a", _now, true);
    none.ScheduleNotificationWithTimeFit("a", _now, true, 1);
    none.TryCancelNearestNotification("a");
    none.CancelAllNotifications();
    LocalNotificationScheduler other(std::make_unique<iOSLocalNotificationScheduler>(), Clock());
    other.ScheduleNotification("a", _now, true);
    other.CancelAllNotifications();
    EXPECT_EQ(LocalNotifications::SetCount() + LocalNotifications::CancelAllCount(), 0);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Android::LocalNotificationPrefsKey));
}

TEST(LocalNotificationIcons, NamesAndColoursAreWhatThePluginTakes)
{
    EXPECT_EQ(Android::GetSmallIconName(NotificationIcon::Bell), "anp_bell");
    EXPECT_EQ(Android::GetSmallIconName(NotificationIcon::Star), "anp_star");
    EXPECT_EQ(Android::ColotToInt(255, 0, 0), 0xFF0000);
    // Red is in the high byte, then green, then blue: 65536 + 512 + 3 = 66051. No alpha bits are
    // set.
    EXPECT_EQ(Android::ColotToInt(1, 2, 3), 65536 + 2 * 256 + 3);
}

} // namespace
} // namespace Lobby::Logic
