/*
 * Checks the period arithmetic on its own, without a server or a running controller. A table of
 * start points, durations, offsets and times is compared with keys written out by hand. A sweep of
 * times around a start point then checks that the end lies after now, and a last test covers when
 * a challenge has periods at all.
 */
#include "lobby/logic/ChallengeController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Lobby::Logic {
namespace {

using Model::Generated::DateTime;

// Parses ISO text with or without an offset. Bad text is reported as a failure and replaced by a
// default time, so the remaining cases still run.
DateTime At(const char* text)
{
    const std::optional<DateTime> parsed = DateTime::Parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(DateTime());
}

struct PeriodCase {
    const char* name;
    const char* startPoint; // ISO text, offsets allowed; null: none
    int duration;           // minutes
    int utcOffset;          // hours
    const char* now;        // server time
    const char* key;        // expected key; null: no period
};

// Keys written out by hand from the calendar, not from the arithmetic.
const PeriodCase kCases[] = {
    {"daily example", "2020-01-01T00:00:00Z", 1440, 0, "2020-03-05T17:20:00Z", "2020-03-05 00:00/2020-03-06 00:00"},
    {"daily at the start point", "2020-01-01T00:00:00Z", 1440, 0, "2020-01-01T00:00:00Z",
     "2020-01-01 00:00/2020-01-02 00:00"},
    {"daily a second before a boundary", "2020-01-01T00:00:00Z", 1440, 0, "2020-03-05T23:59:59Z",
     "2020-03-05 00:00/2020-03-06 00:00"},
    {"daily a millisecond before a boundary", "2020-01-01T00:00:00Z", 1440, 0, "2020-03-05T23:59:59.999Z",
     "2020-03-05 00:00/2020-03-06 00:00"},
    {"daily at a boundary", "2020-01-01T00:00:00Z", 1440, 0, "2020-03-06T00:00:00Z",
     "2020-03-06 00:00/2020-03-07 00:00"},
    {"daily over a leap day", "2020-01-01T00:00:00Z", 1440, 0, "2020-02-29T12:00:00Z",
     "2020-02-29 00:00/2020-03-01 00:00"},
    // Truncation toward zero: before the start point the period lies ahead of now.
    {"half a period before the start", "2020-01-01T00:00:00Z", 1440, 0, "2019-12-31T12:00:00Z",
     "2020-01-01 00:00/2020-01-02 00:00"},
    {"a minute before the start", "2020-01-01T00:00:00Z", 1440, 0, "2019-12-31T23:59:00Z",
     "2020-01-01 00:00/2020-01-02 00:00"},
    {"one and a half periods before the start", "2020-01-01T00:00:00Z", 1440, 0, "2019-12-30T12:00:00Z",
     "2019-12-31 00:00/2020-01-01 00:00"},
    {"exactly one period before the start", "2020-01-01T00:00:00Z", 1440, 0, "2019-12-31T00:00:00Z",
     "2019-12-31 00:00/2020-01-01 00:00"},
    // Weekly in a zone three hours ahead: boundaries at local midnight, 21:00 on the server.
    {"weekly offset 3 inside a week", "2024-01-01T00:00:00Z", 10080, 3, "2024-01-10T12:00:00Z",
     "2024-01-07 21:00/2024-01-14 21:00"},
    {"weekly offset 3 a second before its end", "2024-01-01T00:00:00Z", 10080, 3, "2024-01-14T20:59:59Z",
     "2024-01-07 21:00/2024-01-14 21:00"},
    {"weekly offset 3 at its end", "2024-01-01T00:00:00Z", 10080, 3, "2024-01-14T21:00:00Z",
     "2024-01-14 21:00/2024-01-21 21:00"},
    {"weekly offset 3 first week", "2024-01-01T00:00:00Z", 10080, 3, "2023-12-31T21:00:00Z",
     "2023-12-31 21:00/2024-01-07 21:00"},
    {"daily offset -7 before local midnight", "2024-01-01T00:00:00Z", 1440, -7, "2024-01-02T06:59:00Z",
     "2024-01-01 07:00/2024-01-02 07:00"},
    {"daily offset -7 at local midnight", "2024-01-01T00:00:00Z", 1440, -7, "2024-01-02T07:00:00Z",
     "2024-01-02 07:00/2024-01-03 07:00"},
    // Half- and quarter-hour zones: their midnight as the start point's own offset.
    {"half-hour zone +05:30", "2024-01-01T00:00:00+05:30", 1440, 0, "2024-03-10T18:29:00Z",
     "2024-03-09 18:30/2024-03-10 18:30"},
    {"half-hour zone +05:30 at its midnight", "2024-01-01T00:00:00+05:30", 1440, 0, "2024-03-10T18:30:00Z",
     "2024-03-10 18:30/2024-03-11 18:30"},
    {"quarter-hour zone +05:45", "2024-01-01T00:00:00+05:45", 1440, 0, "2024-03-10T18:14:59Z",
     "2024-03-09 18:15/2024-03-10 18:15"},
    {"quarter-hour zone +05:45 at its midnight", "2024-01-01T00:00:00+05:45", 1440, 0, "2024-03-10T18:15:00Z",
     "2024-03-10 18:15/2024-03-11 18:15"},
    {"half-hour zone -09:30", "2024-01-01T00:00:00-09:30", 1440, 0, "2024-03-10T09:29:00Z",
     "2024-03-09 09:30/2024-03-10 09:30"},
    {"half-hour start point with offset 5", "2024-01-01T00:30:00Z", 1440, 5, "2024-03-10T19:30:00Z",
     "2024-03-10 19:30/2024-03-11 19:30"},
    {"monthly of 28 days", "2024-01-01T00:00:00Z", 40320, 0, "2024-02-27T00:00:00Z",
     "2024-02-26 00:00/2024-03-25 00:00"},
    {"hourly", "2024-01-01T00:15:00Z", 60, 0, "2024-06-01T10:14:00Z", "2024-06-01 09:15/2024-06-01 10:15"},
    // Records without periods.
    {"no start point", nullptr, 1440, 0, "2024-06-01T10:14:00Z", nullptr},
    {"duration 0", "2024-01-01T00:00:00Z", 0, 0, "2024-06-01T10:14:00Z", nullptr},
    {"negative duration", "2024-01-01T00:00:00Z", -1440, 0, "2024-06-01T10:14:00Z", nullptr},
    {"a period count beyond 32 bits", "0001-01-01T00:00:00Z", 1, 0, "9000-01-01T00:00:00Z", nullptr},
};

// In the daily example 64 whole days lie between the start point and now (31 + 29 + 4), so the
// period starts on 2020-03-05. One and a half periods before the start, -1.5 is cut to -1 and the
// period starts one day before the start point, on 2019-12-31.
TEST(ChallengePeriodTest, TableOfPeriods)
{
    for (const PeriodCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A null text becomes an absent start point rather than a parse failure.
        const std::optional<DateTime> start = c.startPoint ? std::optional<DateTime>(At(c.startPoint)) : std::nullopt;
        // The offset is taken off the start point: with offset 3, midnight of 2024-01-01 becomes
        // 21:00 on 2023-12-31, and one week later gives the 2024-01-07 21:00 of the first weekly
        // case.
        const std::optional<ChallengePeriod> period = ChallengeController::ComputePeriod(At(c.now), start, c.duration,
                                                                                         c.utcOffset);
        // No period is a normal result here. Besides a missing start or a duration that is not
        // positive, it covers the years 1 to 9000 in one-minute periods, about 4.7 billion of them
        // and too many for a signed 32-bit count.
        if (!c.key) {
            EXPECT_FALSE(period);
            continue;
        }
        ASSERT_TRUE(period);
        EXPECT_EQ(period->Key, c.key);
        // The controller uses the two times as well as the key, so they are formatted and compared
        // too.
        EXPECT_EQ(ChallengeController::FormatPeriodTime(period->StartTime) + "/"
                      + ChallengeController::FormatPeriodTime(period->EndTime),
                  c.key);
        // The key shows minutes only, so the exact length is checked separately.
        EXPECT_EQ(period->EndTime - period->StartTime, std::chrono::minutes(c.duration));
    }
}

TEST(ChallengePeriodTest, EveryPeriodEndsAfterNow)
{
    // The period timer is due at the end; an end at or before now would fire it in a loop.
    const DateTime start = At("2024-01-01T00:00:00Z");
    // Covers a little over two daily periods on each side of the start, as 3000 minutes is more
    // than 2880. Steps of 7 minutes reach varied times of day, and the 13 seconds keep now off the
    // whole minutes.
    for (int minute = -3000; minute <= 3000; minute += 7) {
        const DateTime now = start + std::chrono::minutes(minute) + std::chrono::seconds(13);
        // Each offset moves the boundary to another hour, both behind and ahead of the server's
        // time.
        for (int offset : {-12, -7, 0, 3, 14}) {
            const std::optional<ChallengePeriod> period = ChallengeController::ComputePeriod(now, start, 1440, offset);
            ASSERT_TRUE(period);
            // Strictly greater, as an end equal to now would already be due.
            EXPECT_GT(period->EndTime, now) << minute << " " << offset;
        }
    }
}

TEST(ChallengePeriodTest, RecordsWithoutPeriods)
{
    // Starts from a default record and adds one field at a time. The start point alone is not
    // enough, and once it is removed again neither is the duration.
    Model::Generated::Challenge challenge;
    EXPECT_FALSE(ChallengeController::HasPeriods(challenge));
    challenge.StartPoint = At("2024-01-01T00:00:00Z");
    EXPECT_FALSE(ChallengeController::HasPeriods(challenge));
    challenge.Duration = 1440;
    EXPECT_TRUE(ChallengeController::HasPeriods(challenge));
    challenge.StartPoint.reset();
    EXPECT_FALSE(ChallengeController::HasPeriods(challenge));
}

} // namespace
} // namespace Lobby::Logic
