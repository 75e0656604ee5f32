/*
 * Checks the list of pending local notifications, the counters beside it and the recorded calls
 * against one another. Setting adds to the list or replaces by id, and cancelling removes from it,
 * while counters and records follow the calls made, whatever effect they had. Engine::Reset clears
 * both the list and the set counter.
 */
#include "engine/platform/LocalNotifications.h"

#include "engine/core/Engine.h"
#include "engine/platform/CallRecorder.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::platform {
namespace {

class LocalNotificationsTest : public wnx::test::EngineTest {};

LocalNotificationRequest Request(int id, std::int64_t delay)
{
    LocalNotificationRequest request;
    request.Id = id;
    request.DelayMilliseconds = delay;
    request.Message = "m" + std::to_string(id);
    return request;
}

std::vector<int> PendingIds()
{
    std::vector<int> ids;
    for (const auto& pending : LocalNotifications::Pending())
        ids.push_back(pending.Id);
    return ids;
}

TEST_F(LocalNotificationsTest, PendingNotificationsFollowTheCallsAndEveryCallIsRecorded)
{
    LocalNotifications::SetNotification(Request(1, 1000));
    LocalNotifications::SetNotification(Request(2, 2000));
    // The replacement goes to the end, so the order changes from 1, 2 to 2, 1.
    LocalNotifications::SetNotification(Request(1, 3000));
    EXPECT_EQ(PendingIds(), (std::vector<int>{2, 1})) << "an id set again replaces its notification";
    EXPECT_EQ(LocalNotifications::Pending().back().DelayMilliseconds, 3000);

    LocalNotifications::CancelNotification(2);
    // No notification has id 9. The list stays as it is, but the call still counts and is
    // recorded, hence the CancelCount of 2.
    LocalNotifications::CancelNotification(9);
    EXPECT_EQ(PendingIds(), std::vector<int>{1});
    LocalNotifications::CancelAllNotifications();
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    EXPECT_EQ(LocalNotifications::SetCount(), 3);
    EXPECT_EQ(LocalNotifications::CancelCount(), 2);
    EXPECT_EQ(LocalNotifications::CancelAllCount(), 1);

    const auto calls = CallRecorder::ReadAll("local_notifications");
    // Three sets, two cancels and one cancel-all, in call order, so index 3 is the first cancel
    // and index 5 the cancel-all.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0]["call"], "SetNotification");
    EXPECT_EQ(calls[0]["id"], 1);
    EXPECT_EQ(calls[0]["delayMs"], 1000);
    EXPECT_EQ(calls[0]["message"], "m1");
    EXPECT_EQ(calls[3]["call"], "CancelNotification");
    EXPECT_EQ(calls[5]["call"], "CancelAllNotifications");

    // Gives the reset something to clear.
    LocalNotifications::SetNotification(Request(4, 1));
    Engine::Reset();
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    EXPECT_EQ(LocalNotifications::SetCount(), 0);
}

} // namespace
} // namespace engine::platform
