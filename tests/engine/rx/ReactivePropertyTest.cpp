/*
 * Pins down when a ReactiveProperty notifies: on subscription with the current value, and on a set
 * that differs from it or is forced. Recorder gathers the deliveries in most cases, while tests
 * that act from inside a callback subscribe with their own lambdas. The later tests cover
 * lifetime: explicit disposal completes the observers, whereas destruction lets them go silently
 * and leaves views with the last value. Values set, or the property destroyed, in the middle of a
 * notification are covered too.
 */
#include "engine/rx/ReactiveProperty.h"

#include "tests/engine/rx/Recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using rx::ReactiveProperty;
using rx::ReadOnlyReactiveProperty;
using rx::test::Recorder;

TEST(ReactiveProperty, NotifiesOnlyDistinctValues)
{
    ReactiveProperty<int> count(1);
    Recorder<int> seen(count);
    // Subscribing already delivered 1, so the leading 1 is a repeat. The last 1 is compared with
    // the current 3, not with older values, and therefore notifies: 1, 2, 3, 1.
    for (int v : {1, 2, 2, 3, 3, 3, 1})
        count.SetValue(v);
    EXPECT_EQ(seen.values, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(count.Value(), 1);

    ReactiveProperty<std::string> name;
    Recorder<std::string> names(name);
    name.SetValue("");
    name.SetValue("Ann");
    // A separate string object with the same text is equal, so nothing is delivered.
    name.SetValue(std::string("Ann"));
    EXPECT_EQ(names.values, (std::vector<std::string>{"", "Ann"}));
}

// Types without == cannot be compared, so every set notifies.
TEST(ReactiveProperty, TypesWithoutEqualityNotifyEverySet)
{
    struct Opaque {
        int id;
    };
    ReactiveProperty<Opaque> value(Opaque{1});
    std::vector<int> ids;
    value.Subscribe([&](const Opaque& o) { ids.push_back(o.id); });
    value.SetValue(Opaque{1});
    value.SetValue(Opaque{1});
    // The first entry comes from subscribing, the other two from the sets.
    EXPECT_EQ(ids, (std::vector<int>{1, 1, 1}));
}

TEST(ReactiveProperty, ForceNotifyDeliversAnEqualValue)
{
    ReactiveProperty<int> count(4);
    Recorder<int> seen(count);
    count.SetValueAndForceNotify(4);
    EXPECT_EQ(seen.values, (std::vector<int>{4, 4}));
}

TEST(ReactiveProperty, NewSubscriberReceivesTheCurrentValueAtOnce)
{
    ReactiveProperty<std::string> nickname("copied");
    // Set before anyone subscribes, so the initial text never reaches the late observer.
    nickname.SetValue("renamed");
    Recorder<std::string> late(nickname);
    ASSERT_EQ(late.values, (std::vector<std::string>{"renamed"}));
    nickname.SetValue("again");
    EXPECT_EQ(late.values, (std::vector<std::string>{"renamed", "again"}));
}

TEST(ReactiveProperty, DisposeCompletesSubscribersAndLaterOnes)
{
    ReactiveProperty<int> count(1);
    Recorder<int> early(count);
    count.Dispose();
    EXPECT_EQ(early.completed, 1);
    EXPECT_TRUE(count.IsDisposed());
    EXPECT_FALSE(count.HasObservers());

    count.SetValue(5); // stored, but nobody hears it
    EXPECT_EQ(count.Value(), 5);
    EXPECT_EQ(early.values, (std::vector<int>{1}));

    Recorder<int> late(count);
    EXPECT_TRUE(late.values.empty());
    EXPECT_EQ(late.completed, 1);
    // A repeated Dispose must not complete the early observer a second time.
    count.Dispose();
    EXPECT_EQ(early.completed, 1);
}

TEST(ReactiveProperty, ReadOnlyViewFollowsAndOutlivesTheProperty)
{
    // A view bound to no property reads as the default value, and subscribing to it delivers
    // nothing.
    ReadOnlyReactiveProperty<int> view;
    EXPECT_TRUE(view.IsNull());
    EXPECT_EQ(view.Value(), 0);
    {
        Recorder<int> none(view);
        EXPECT_TRUE(none.values.empty());
    }

    int completions = 0;
    {
        ReactiveProperty<int> balance(10);
        view = balance;
        // A view gained by assignment and one from ReadOnly() on the same property must compare
        // equal.
        rx::IReadOnlyReactiveProperty<int> alias = balance.ReadOnly();
        EXPECT_EQ(alias, view);
        // The counter lives outside the inner scope, so it can still be checked after the property
        // is destroyed.
        view.Subscribe([](int) {}, [&] { ++completions; });
        balance.SetValue(12);
        EXPECT_EQ(view.Value(), 12);
    }
    // The property is gone: its observers were let go without completion, the view keeps
    // the last value, and a new subscriber still receives it.
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(view.Value(), 12);
    Recorder<int> late(view);
    EXPECT_EQ(late.values, (std::vector<int>{12}));
    EXPECT_EQ(late.completed, 0);
}

TEST(ReactiveProperty, ConstantViewHandsOutItsValue)
{
    // The null pointer is the value held here, so the subscriber must receive it once like any
    // other value.
    auto timer = ReadOnlyReactiveProperty<std::shared_ptr<int>>::Constant(nullptr);
    std::vector<bool> seen;
    timer.Subscribe([&](const std::shared_ptr<int>& t) { seen.push_back(t == nullptr); });
    EXPECT_EQ(seen, (std::vector<bool>{true}));
}

// A value set from inside a notification reaches everyone; no observer is left holding a
// stale value afterwards.
TEST(ReactiveProperty, NestedSetLeavesEveryObserverOnTheFinalValue)
{
    ReactiveProperty<int> level(0);
    std::vector<int> first, second, third;
    level.Subscribe([&](int v) {
        first.push_back(v);
        if (v == 1)
            level.SetValue(2);
    });
    level.Subscribe([&](int v) { second.push_back(v); });
    level.Subscribe([&](int v) { third.push_back(v); });
    // The first observer sets 2 while 1 is still being delivered. Only its own sequence is fixed
    // in full as 0, 1, 2; for the other two just the last value matters, so they may or may not
    // see 1.
    level.SetValue(1);
    EXPECT_EQ(level.Value(), 2);
    EXPECT_EQ(first.back(), 2);
    EXPECT_EQ(second.back(), 2);
    EXPECT_EQ(third.back(), 2);
    EXPECT_EQ(first, (std::vector<int>{0, 1, 2}));
}

TEST(ReactiveProperty, PropertyDestroyedByItsOwnObserver)
{
    auto owner = std::make_unique<ReactiveProperty<int>>(0);
    std::vector<int> later;
    owner->Subscribe([&](int v) {
        if (v == 1)
            owner.reset(); // the owning object goes away mid-notification
    });
    owner->Subscribe([&](int v) { later.push_back(v); });
    // The property is destroyed inside this call, so SetValue must not touch the object once the
    // callback returns. The second observer keeps only the 0 from subscribing.
    owner->SetValue(1);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(later, (std::vector<int>{0}));
}

TEST(ReactiveProperty, FloatNanAlwaysNotifies)
{
    ReactiveProperty<float> progress(0.f);
    Recorder<float> seen(progress);
    progress.SetValue(NAN);
    // NaN is unequal even to itself, so the repeat notifies, while the repeated 0.5 does not: 0,
    // NaN, NaN, 0.5 makes four.
    progress.SetValue(NAN);
    progress.SetValue(0.5f);
    progress.SetValue(0.5f);
    ASSERT_EQ(seen.values.size(), 4u);
    EXPECT_TRUE(std::isnan(seen.values[1]) && std::isnan(seen.values[2]));
}

} // namespace
