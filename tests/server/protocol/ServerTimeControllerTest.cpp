/*
 * Checks that the controller reports the server's time moved on by what a monotonic clock has
 * counted since construction, first with a hand-driven clock and then with the default one.
 */
#include "server/protocol/ServerTimeController.h"

#include <gtest/gtest.h>

#include <thread>

namespace Lobby::Server {
namespace {

using Model = Lobby::Model::Generated::DateTime;

TEST(ServerTimeController, NowIsTheServerTimePlusTheElapsedMonotonicTime)
{
    std::int64_t clock = 5'000'000;
    const Model server = *Model::Parse("2026-03-29T00:30:00Z");
    // The lambda captures the counter by reference, so raising it below moves the controller's
    // time.
    ServerTimeController time(server, [&] { return clock; });
    EXPECT_EQ(time.Now(), server);
    struct Step {
        std::int64_t advanceMicros;
        const char* expected;
    };
    // Elapsed time adds up; a day in the background counts like any other.
    const Step steps[] = {
        {1'500'000, "2026-03-29T00:30:01.500000Z"},
        {3'600'000'000, "2026-03-29T01:30:01.500000Z"},
        {86'400'000'000, "2026-03-30T01:30:01.500000Z"},
    };
    for (const Step& step : steps) {
        clock += step.advanceMicros;
        EXPECT_EQ(time.Now().ToString(), step.expected);
    }
}

TEST(ServerTimeController, TheDefaultClockNeverGoesBack)
{
    const Model server = *Model::Parse("2026-01-01T00:00:00Z");
    ServerTimeController time(server);
    const Model first = time.Now();
    EXPECT_GE(first, server);
    EXPECT_LT(first - server, Model::Duration(std::chrono::seconds(1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const Model second = time.Now();
    // One millisecond less than the sleep, to leave room for rounding between two clocks.
    EXPECT_GE(second - first, Model::Duration(std::chrono::milliseconds(19)));
}

} // namespace
} // namespace Lobby::Server
