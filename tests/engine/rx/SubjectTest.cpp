// Subjects, and what observers may do to a stream while it delivers to them.

#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"

#include "tests/engine/rx/Recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using rx::Disposable;
using rx::Subject;
using rx::test::Recorder;

TEST(Subject, DeliversToCurrentObserversOnly)
{
    Subject<int> events;
    events.OnNext(1); // nobody listens yet
    Recorder<int> a(events);
    events.OnNext(2);
    Recorder<int> b(events);
    events.OnNext(3);
    EXPECT_EQ(a.values, (std::vector<int>{2, 3}));
    EXPECT_EQ(b.values, (std::vector<int>{3}));
    // Ends delivery to a alone; b still receives 4.
    a.subscription.Dispose();
    events.OnNext(4);
    EXPECT_EQ(a.values, (std::vector<int>{2, 3}));
    EXPECT_EQ(b.values, (std::vector<int>{3, 4}));
}

TEST(Subject, TerminalStatesReachLateSubscribers)
{
    Subject<int> completed;
    completed.OnCompleted();
    // Dropped, since the subject has already ended; a late subscriber hears only the completion.
    completed.OnNext(1);
    Recorder<int> late(completed);
    EXPECT_TRUE(late.values.empty());
    EXPECT_EQ(late.completed, 1);

    Subject<int> failed;
    Recorder<int> early(failed);
    failed.OnError(std::make_exception_ptr(std::runtime_error("lost")));
    // The first terminal state wins. This completion is ignored, so early.completed stays 0 and
    // the later subscriber receives the error instead.
    failed.OnCompleted();
    Recorder<int> after(failed);
    EXPECT_EQ(early.errors, 1);
    EXPECT_EQ(early.completed, 0);
    EXPECT_EQ(after.errors, 1);
}

TEST(Subject, ErrorWithoutHandlerIsRethrownToTheCaller)
{
    Subject<int> failing;
    // Only a value callback is given, so the error has no handler and comes out of OnError as an
    // exception.
    failing.Subscribe([](int) {});
    EXPECT_THROW(failing.OnError(std::make_exception_ptr(std::runtime_error("x"))), std::runtime_error);
}

TEST(Subject, DisposeLetsObserversGoSilently)
{
    Subject<int> events;
    Recorder<int> seen(events);
    // Unlike OnCompleted, this drops the observers without telling them, hence the completed count
    // of 0.
    events.Dispose();
    events.OnNext(1);
    EXPECT_TRUE(seen.values.empty());
    EXPECT_EQ(seen.completed, 0);
    EXPECT_FALSE(events.HasObservers());
}

TEST(Subject, UnitStreamsTakeCallbacksWithoutArguments)
{
    Subject<rx::Unit> started;
    int count = 0;
    started.Subscribe([&] { ++count; });
    started.OnNext();
    started.OnNext();
    EXPECT_EQ(count, 2);
}

TEST(BehaviorSubject, HandsTheLatestValueToNewObservers)
{
    rx::BehaviorSubject<std::string> name("none");
    Recorder<std::string> early(name);
    name.OnNext("Ann");
    name.OnNext("Ann"); // subjects do not filter repeats
    Recorder<std::string> late(name);
    EXPECT_EQ(early.values, (std::vector<std::string>{"none", "Ann", "Ann"}));
    // Only the latest value is handed over, not the history that the early observer saw.
    EXPECT_EQ(late.values, (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(name.Value(), "Ann");
    name.OnCompleted();
    // Once completed, a BehaviorSubject no longer hands out its last value, although a
    // ReplaySubject still does.
    Recorder<std::string> afterEnd(name);
    EXPECT_TRUE(afterEnd.values.empty());
    EXPECT_EQ(afterEnd.completed, 1);
}

TEST(ReplaySubject, ReplaysTheLatestValueOnceThereIsOne)
{
    rx::ReplaySubject<std::string> displayName;
    // There is no initial value, so a subscriber receives nothing until the first OnNext.
    Recorder<std::string> before(displayName);
    EXPECT_TRUE(before.values.empty());
    displayName.OnNext("a");
    displayName.OnNext("b");
    Recorder<std::string> after(displayName);
    EXPECT_EQ(after.values, (std::vector<std::string>{"b"}));
    displayName.OnCompleted();
    // Completion does not clear the stored value: a subscriber arriving now gets both "b" and the
    // completion.
    Recorder<std::string> afterEnd(displayName);
    EXPECT_EQ(afterEnd.values, (std::vector<std::string>{"b"}));
    EXPECT_EQ(afterEnd.completed, 1);
}

// ---- Reentrancy --------------------------------------------------------------------------

// What observer 1 of three does during the delivery of value 1, and what each observer
// has received once the values 1 and 2 have been delivered.
struct ReentrancyCase {
    // Becomes part of the GoogleTest name, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    int action; // see Run
    // Indexed by the order of subscription, which is also the order of delivery.
    std::vector<int> expected[3];
    std::vector<int> joined; // an observer subscribed during the delivery
};

class SubjectReentrancy : public testing::TestWithParam<ReentrancyCase> {};

TEST_P(SubjectReentrancy, DuringDelivery)
{
    const ReentrancyCase& c = GetParam();
    Subject<int> events;
    std::vector<int> got[3];
    std::vector<int> joined;
    // Declared ahead of the callbacks, which capture them by reference and dispose them by index.
    Disposable subs[3];
    Disposable joinedSub;
    subs[0] = events.Subscribe([&](int v) { got[0].push_back(v); });
    subs[1] = events.Subscribe([&](int v) {
        got[1].push_back(v);
        // Acts on value 1 only. Without this check the nested OnNext(10) would call itself without
        // end, and value 2 would repeat the action.
        if (v != 1)
            return;
        switch (c.action) {
        case 0: subs[1].Dispose(); break;
        case 1: subs[2].Dispose(); break;
        case 2: subs[0].Dispose(); break;
        case 3: joinedSub = events.Subscribe([&](int w) { joined.push_back(w); }); break;
        case 4: events.OnCompleted(); break;
        case 5: events.OnNext(10); break;
        }
    });
    subs[2] = events.Subscribe([&](int v) { got[2].push_back(v); });
    events.OnNext(1);
    events.OnNext(2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(got[i], c.expected[i]) << "observer " << i;
    EXPECT_EQ(joined, c.joined);
}

// Disposal takes effect at once: a later observer misses even value 1, while an earlier one has
// already received it. An observer that joins mid-delivery starts with 2. Completing cuts off the
// rest of the current delivery as well as value 2. A nested 10 runs through all three observers
// before the outer 1 resumes, so the last observer sees 10, 1, 2.
INSTANTIATE_TEST_SUITE_P(Subject, SubjectReentrancy,
    testing::Values(ReentrancyCase{"DisposesItself", 0, {{1, 2}, {1}, {1, 2}}, {}},
        ReentrancyCase{"DisposesALaterObserver", 1, {{1, 2}, {1, 2}, {}}, {}},
        ReentrancyCase{"DisposesAnEarlierObserver", 2, {{1}, {1, 2}, {1, 2}}, {}},
        ReentrancyCase{"SubscribesANewObserver", 3, {{1, 2}, {1, 2}, {1, 2}}, {2}},
        ReentrancyCase{"CompletesTheSubject", 4, {{1}, {1}, {}}, {}},
        ReentrancyCase{"DeliversANestedValue", 5, {{1, 10, 2}, {1, 10, 2}, {10, 1, 2}}, {}}),
    [](const testing::TestParamInfo<ReentrancyCase>& info) { return std::string(info.param.name); });

TEST(SubjectReentrancy, PropertySubscriberJoiningMidDeliveryGetsTheValueOnce)
{
    rx::ReactiveProperty<int> value(0);
    std::vector<int> joined;
    Disposable joinedSub;
    // Subscribing to a property hands over the current value at once, which is already 1 here. The
    // delivery in progress must then skip the newcomer, or it would record 1 twice.
    value.Subscribe([&](int v) {
        if (v == 1 && joinedSub.IsEmpty())
            joinedSub = value.Subscribe([&](int w) { joined.push_back(w); });
    });
    value.Subscribe([](int) {});
    value.SetValue(1);
    value.SetValue(2);
    EXPECT_EQ(joined, (std::vector<int>{1, 2}));
}

// The observer's own state must survive its disposal inside its callback (AddressSanitizer
// reports it otherwise).
TEST(SubjectReentrancy, ObserverDisposedInsideItsCallbackStaysAliveUntilItReturns)
{
    Subject<int> events;
    // The callback needs a handle that exists only after Subscribe returns, so both sides share a
    // Disposable that is filled in by the assignment.
    auto subscription = std::make_shared<Disposable>();
    std::vector<int> out;
    *subscription = events.Where([](int v) { return v > 0; })
                        .Select([](int v) { return v * 2; })
                        .Subscribe([subscription, &out, history = std::vector<int>()](int v) mutable {
                            subscription->Dispose();
                            history.push_back(v); // touches the callback's own capture
                            out = history;
                        });
    events.OnNext(1);
    events.OnNext(2);
    // Value 1 passes the filter and is doubled to 2. The callback has disposed itself by then, so
    // the second event, which would give 4, never arrives.
    EXPECT_EQ(out, (std::vector<int>{2}));
    // Disposing the end of the chain must also detach Where and Select from the source.
    EXPECT_FALSE(events.HasObservers());
}

TEST(SubjectReentrancy, SubjectDestroyedByItsOwnObserver)
{
    auto events = std::make_unique<Subject<int>>();
    std::vector<int> later;
    // The subject is destroyed while its OnNext is still running, so delivery has to stop without
    // reading it again; the second observer gets nothing.
    events->Subscribe([&](int) { events.reset(); });
    events->Subscribe([&](int v) { later.push_back(v); });
    events->OnNext(1);
    EXPECT_EQ(events, nullptr);
    EXPECT_TRUE(later.empty());
}

TEST(SubjectReentrancy, LifetimeDisposedFromInsideACallback)
{
    Subject<int> events;
    rx::CompositeDisposable lifetime;
    std::vector<int> got;
    events.Subscribe([&](int v) {
        got.push_back(v);
        // Both subscriptions belong to this lifetime, so disposing it in the first callback stops
        // the second before its turn. Otherwise 10 would follow the 1.
        lifetime.Dispose();
    }).AddTo(lifetime);
    events.Subscribe([&](int v) { got.push_back(v * 10); }).AddTo(lifetime);
    events.OnNext(1);
    events.OnNext(2);
    EXPECT_EQ(got, (std::vector<int>{1}));
}

TEST(SubjectReentrancy, ThrowingObserverLeavesTheSubjectUsable)
{
    Subject<int> events;
    std::vector<int> got;
    Disposable thrower = events.Subscribe([](int v) {
        if (v == 1)
            throw std::runtime_error("bad");
    });
    events.Subscribe([&](int v) { got.push_back(v); });
    // The exception leaves OnNext and cuts the delivery short, so the second observer misses 1.
    // The 2 that follows shows that the subject has recovered from the interrupted delivery.
    EXPECT_THROW(events.OnNext(1), std::runtime_error);
    thrower.Dispose();
    events.OnNext(2);
    EXPECT_EQ(got, (std::vector<int>{2}));
}

} // namespace
