/*
 * Raises int events whose listeners remove, add or destroy while a raise is running, and logs each
 * call in a vector so that the order shows who ran.
 */
#include "engine/ui/UIEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using engine::UIEvent;

TEST(UIEventTest, ListenersSeeTheListAsItWasWhenRaised)
{
    UIEvent<int> event;
    std::vector<int> calls;
    UIEvent<int>::Id second = 0;
    event.AddListener([&](int v) {
        calls.push_back(v);
        // second is captured by reference, so during the raise it already holds the id assigned
        // below. The removed listener still logs 11; the one added next would log 101, which must
        // be absent.
        event.RemoveListener(second);
        event.AddListener([&](int w) { calls.push_back(100 + w); });
    });
    second = event.AddListener([&](int v) { calls.push_back(10 + v); });
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 11})) << "a removed listener still runs, an added one waits";
    calls.clear();
    event.RemoveAllListeners();
    event.AddListener([&](int v) { calls.push_back(v); });
    for (int i = 0; i < 3; ++i) event.Invoke(i);
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2})) << "the snapshot storage is reused";
}

TEST(UIEventTest, NestedRaisesAndAnEventDestroyedInsideOne)
{
    auto event = std::make_unique<UIEvent<int>>();
    std::vector<int> calls;
    event->AddListener([&](int depth) {
        calls.push_back(depth);
        if (depth == 0) event->Invoke(1);
        // Destroys the event while two Invoke calls are on the stack; the inner one still logs 11,
        // then the outer one 10.
        if (depth == 1) event.reset();
    });
    event->AddListener([&](int depth) { calls.push_back(10 + depth); });
    event->Invoke(0);
    EXPECT_EQ(event, nullptr);
    // The inner raise finishes its own snapshot, then both raises stop touching the dead event.
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 11, 10}));
}

} // namespace
