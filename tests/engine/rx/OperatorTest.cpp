/*
 * Checks what stream operators deliver, when they complete and when they let go of their sources.
 * Most tests build a chain, subscribe a Recorder to it, push values by hand and compare what was
 * recorded. Subjects pass on values as they are pushed, while properties also hand over their
 * current value during subscription, so many expected lists start with a value nobody pushed.
 * HasObservers on the source shows whether a finished or disposed chain has really unsubscribed.
 */
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"

#include "tests/engine/rx/Recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using rx::Observable;
using rx::ReactiveProperty;
using rx::Subject;
using rx::test::Recorder;

// ---- Single-source operators, one table ----------------------------------------------------

struct OperatorCase {
    const char* name;
    // Builds the operator chain under test on top of the given source; nothing flows until the
    // test subscribes to the result.
    std::function<Observable<int>(const Observable<int>&)> apply;
    std::vector<int> input;
    // Whether the source itself is completed after the input. Where this is false and completion
    // is still expected, the operator must end the stream on its own.
    bool completeInput;
    std::vector<int> expected;
    bool expectCompleted;
};

class SingleSourceOperator : public testing::TestWithParam<OperatorCase> {};

TEST_P(SingleSourceOperator, Delivers)
{
    const OperatorCase& c = GetParam();
    Subject<int> source;
    // Subscribed before the input is pushed, since a subject does not repeat earlier values.
    // Values an operator produces at subscription, such as the 9 of StartWith or the 7 merged in,
    // therefore come first.
    Recorder<int> out(c.apply(source.AsObservable()));
    for (int v : c.input)
        source.OnNext(v);
    if (c.completeInput)
        source.OnCompleted();
    EXPECT_EQ(out.values, c.expected);
    // Comparing with exactly 1 also catches a stream that completes twice.
    EXPECT_EQ(out.completed, c.expectCompleted ? 1 : 0);
    // An operator that ended the stream itself has let go of its source.
    if (c.expectCompleted) {
        EXPECT_FALSE(source.HasObservers());
    }
}

// SkipWhile and TakeWhile test values only until the predicate first fails: for 1, 2, 3, 1 the
// former delivers 3 and the last 1, the latter 1 and 2 and then completes. In Chain, Skip drops 1,
// Where drops 3, Select negates, and Take ends the stream at -4 before 5 is seen. TakeZero
// completes without a value, and Merge stays open as long as one source does, which is why merging
// with Never does not complete.
const OperatorCase kSingleSourceCases[] = {
    {"Where", [](const Observable<int>& s) { return s.Where([](int v) { return v % 2 == 0; }); }, {1, 2, 3, 4, 5, 6}, false, {2, 4, 6}, false},
    {"WhereForwardsCompletion", [](const Observable<int>& s) { return s.Where([](int v) { return v > 1; }); }, {1, 2}, true, {2}, true},
    {"Select", [](const Observable<int>& s) { return s.Select([](int v) { return v * 10; }); }, {1, 2}, false, {10, 20}, false},
    {"First", [](const Observable<int>& s) { return s.First(); }, {3, 4, 5}, false, {3}, true},
    {"FirstWithPredicate", [](const Observable<int>& s) { return s.First([](int v) { return v > 3; }); }, {1, 5, 6}, false, {5}, true},
    {"FirstOfAnEmptyStreamJustCompletes", [](const Observable<int>& s) { return s.First(); }, {}, true, {}, true},
    {"Skip", [](const Observable<int>& s) { return s.Skip(2); }, {1, 2, 3, 4}, false, {3, 4}, false},
    {"SkipZero", [](const Observable<int>& s) { return s.Skip(0); }, {1, 2}, false, {1, 2}, false},
    {"SkipWhile", [](const Observable<int>& s) { return s.SkipWhile([](int v) { return v < 3; }); }, {1, 2, 3, 1}, false, {3, 1}, false},
    {"Take", [](const Observable<int>& s) { return s.Take(2); }, {1, 2, 3}, false, {1, 2}, true},
    {"TakeZero", [](const Observable<int>& s) { return s.Take(0); }, {1}, false, {}, true},
    {"TakeWhile", [](const Observable<int>& s) { return s.TakeWhile([](int v) { return v < 3; }); }, {1, 2, 3, 1}, false, {1, 2}, true},
    {"DistinctUntilChanged", [](const Observable<int>& s) { return s.DistinctUntilChanged(); }, {1, 1, 2, 2, 1}, false, {1, 2, 1}, false},
    {"StartWith", [](const Observable<int>& s) { return s.StartWith(9); }, {1}, false, {9, 1}, false},
    {"Chain", [](const Observable<int>& s) { return s.Skip(1).Where([](int v) { return v != 3; }).Select([](int v) { return -v; }).Take(2); }, {1, 2, 3, 4, 5}, false, {-2, -4}, true},
    {"Merge", [](const Observable<int>& s) { return s.Merge(rx::Return(7)); }, {1}, true, {7, 1}, true},
    {"MergeWaitsForEverySource", [](const Observable<int>& s) { return s.Merge(rx::Never<int>()); }, {1}, true, {1}, false},
};

INSTANTIATE_TEST_SUITE_P(Operators, SingleSourceOperator, testing::ValuesIn(kSingleSourceCases),
    [](const testing::TestParamInfo<OperatorCase>& info) { return std::string(info.param.name); });

TEST(Operators, PairwiseEmitsPreviousAndCurrent)
{
    ReactiveProperty<int> score(1);
    // The property's current value 1 arrives during subscription and only fills the "previous"
    // slot, so the first pair appears with SetValue(2).
    Recorder<rx::Pair<int>> pairs(score.Pairwise());
    score.SetValue(2);
    score.SetValue(5);
    EXPECT_EQ(pairs.values, (std::vector<rx::Pair<int>>{{1, 2}, {2, 5}}));
}

TEST(Operators, DoRunsBeforeTheValueIsPassedOn)
{
    Subject<int> source;
    std::vector<std::string> log;
    // Do looks at a value without changing it, and its side effect must be finished before the
    // subscriber sees that value.
    source.Do([&](int v) { log.push_back("do " + std::to_string(v)); }).Subscribe([&](int v) { log.push_back("on " + std::to_string(v)); });
    source.OnNext(1);
    EXPECT_EQ(log, (std::vector<std::string>{"do 1", "on 1"}));
}

// A first value that arrives while subscribing (a property's current value) ends First
// before the subscription to the property even exists; it must still be let go of.
TEST(Operators, FirstOfAPropertyLetsGoOfIt)
{
    ReactiveProperty<int> services(0);
    // The current value 0 is filtered out, so First is still waiting and the property must have an
    // observer. The 3 then ends it.
    Recorder<int> first(services.Where([](int v) { return v != 0; }).First());
    EXPECT_TRUE(services.HasObservers());
    services.SetValue(3);
    services.SetValue(4);
    EXPECT_EQ(first.values, (std::vector<int>{3}));
    EXPECT_EQ(first.completed, 1);
    EXPECT_FALSE(services.HasObservers());

    // Here the current value, 4, passes at once, so First completes while it is still subscribing.
    Recorder<int> immediate(services.First());
    EXPECT_EQ(immediate.values, (std::vector<int>{4}));
    EXPECT_FALSE(services.HasObservers());
}

TEST(Operators, ErrorsPassThroughOperators)
{
    Subject<int> source;
    Recorder<int> out(source.Select([](int v) { return v + 1; }).Where([](int) { return true; }));
    // The error crosses two operators and reaches the recorder once; like completion, it ends the
    // stream and frees the source.
    source.OnError(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(out.errors, 1);
    EXPECT_FALSE(source.HasObservers());
}

TEST(Operators, DisposingTheResultLetsGoOfTheSource)
{
    Subject<int> source;
    Recorder<std::string> out(source.Skip(1).Select([](int v) { return std::to_string(v); }).DistinctUntilChanged());
    EXPECT_TRUE(source.HasObservers());
    // Disposing the outermost subscription must travel back through three operators to the
    // subject.
    out.subscription.Dispose();
    EXPECT_FALSE(source.HasObservers());
}

// ---- CombineLatest -----------------------------------------------------------------------

TEST(CombineLatest, WaitsForEverySourceThenFollowsEach)
{
    Subject<int> a;
    Subject<std::string> b;
    Recorder<std::string> out(rx::CombineLatest(a, b, [](int n, const std::string& s) { return s + std::to_string(n); }));
    a.OnNext(1);
    a.OnNext(2);
    EXPECT_TRUE(out.values.empty());
    // The first value of b completes the set and is combined with the latest value of a, giving
    // "x2"; the earlier 1 was overwritten and is never delivered.
    b.OnNext("x");
    a.OnNext(3);
    b.OnNext("y");
    EXPECT_EQ(out.values, (std::vector<std::string>{"x2", "x3", "y3"}));

    a.OnCompleted();
    b.OnNext("z"); // a's last value still counts
    EXPECT_EQ(out.completed, 0);
    b.OnCompleted();
    EXPECT_EQ(out.values.back(), "z3");
    EXPECT_EQ(out.completed, 1);
}

TEST(CombineLatest, SourceEndingWithoutAValueEndsTheResult)
{
    Subject<int> a;
    Subject<int> b;
    Recorder<int> out(a.CombineLatest(b, [](int x, int y) { return x + y; }));
    a.OnNext(1);
    // Since b ended without a value, no combination can ever form. The result completes at once
    // and lets go of a, although a is still open.
    b.OnCompleted();
    EXPECT_EQ(out.completed, 1);
    EXPECT_FALSE(a.HasObservers());
}

// Reactive counters hand over their values at once, so the sum is there at subscription.
TEST(CombineLatest, OfPropertiesDeliversTheCurrentCombinationAtOnce)
{
    ReactiveProperty<int> tier0(2), tier1(3), universal(10);
    // This only describes the sum; each subscription below reads the properties afresh. The first
    // recorder gets 2 + 3 + 10 = 15, the second, subscribed after tier1 became 4, starts with 16.
    auto sum = rx::CombineLatest(tier0, tier1, universal, [](int a, int b, int c) { return a + b + c; });
    Recorder<int> first(sum);
    EXPECT_EQ(first.values, (std::vector<int>{15}));
    tier1.SetValue(4);
    Recorder<int> second(sum);
    EXPECT_EQ(first.values, (std::vector<int>{15, 16}));
    EXPECT_EQ(second.values, (std::vector<int>{16}));

    // Combining in two steps gives the same totals: 2 + 4 = 6, plus 10 is 16, and 6 once universal
    // is 0.
    auto folded = tier0.CombineLatest(tier1, [](int a, int b) { return a + b; }).CombineLatest(universal, [](int a, int b) { return a + b; });
    Recorder<int> third(folded);
    universal.SetValue(0);
    EXPECT_EQ(third.values, (std::vector<int>{16, 6}));
}

TEST(CombineLatest, OverAList)
{
    ReactiveProperty<int> a(1), b(2);
    Subject<int> c;
    // The list form delivers one vector with the values in the order of the sources, not of their
    // arrival. Nothing comes out until c has a value, as a and b alone do not fill the vector.
    Recorder<std::vector<int>> out(rx::CombineLatest(std::vector<Observable<int>>{a.AsObservable(), b.AsObservable(), c.AsObservable()}));
    EXPECT_TRUE(out.values.empty());
    c.OnNext(3);
    a.SetValue(5);
    EXPECT_EQ(out.values, (std::vector<std::vector<int>>{{1, 2, 3}, {5, 2, 3}}));
}

// ---- Merge -------------------------------------------------------------------------------

TEST(Merge, InterleavesAndCompletesWithTheLastSource)
{
    Subject<int> a, b, c;
    Recorder<int> out(rx::Merge(a, b, c));
    a.OnNext(1);
    c.OnNext(3);
    b.OnNext(2);
    a.OnCompleted();
    c.OnCompleted();
    // Two of three sources have ended, but b is still open, so its values pass and completion
    // waits for it.
    b.OnNext(4);
    EXPECT_EQ(out.completed, 0);
    b.OnCompleted();
    EXPECT_EQ(out.values, (std::vector<int>{1, 3, 2, 4}));
    EXPECT_EQ(out.completed, 1);
}

// ---- Switch ------------------------------------------------------------------------------

TEST(Switch, FollowsTheNewestInnerStreamAndDropsThePrevious)
{
    Subject<Observable<int>> outer;
    Subject<int> first, second;
    Recorder<int> out(outer.Switch());
    outer.OnNext(first.AsObservable());
    first.OnNext(1);
    outer.OnNext(second.AsObservable());
    // The old inner stream is released as soon as the new one arrives, not at its next value.
    EXPECT_FALSE(first.HasObservers());
    first.OnNext(2); // dropped
    second.OnNext(3);
    EXPECT_EQ(out.values, (std::vector<int>{1, 3}));

    outer.OnCompleted(); // the current inner stream still runs
    second.OnNext(4);
    EXPECT_EQ(out.completed, 0);
    second.OnCompleted();
    EXPECT_EQ(out.values, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(out.completed, 1);
}

// A holder of the current mirror: subscribers switch to each new mirror's value.
TEST(Switch, OverAHolderOfProperties)
{
    ReactiveProperty<int> oldTimer(1), newTimer(5);
    ReactiveProperty<rx::ReadOnlyReactiveProperty<int>> holder;
    Recorder<int> out(holder.Switch());
    EXPECT_TRUE(out.values.empty()); // the holder starts empty
    // Setting the holder subscribes to the inner property, whose current value 1 is delivered at
    // once. Likewise newTimer brings its 5, after which the 3 set on oldTimer no longer gets
    // through.
    holder.SetValue(oldTimer);
    oldTimer.SetValue(2);
    holder.SetValue(newTimer);
    oldTimer.SetValue(3);
    newTimer.SetValue(6);
    EXPECT_EQ(out.values, (std::vector<int>{1, 2, 5, 6}));
    EXPECT_FALSE(oldTimer.HasObservers());
}

// An inner stream whose source is destroyed just ends; the next one is still followed.
TEST(Switch, InnerSourceDestroyedBeforeTheSwitch)
{
    ReactiveProperty<Observable<int>> holder;
    Recorder<int> out(holder.Switch());
    {
        // Destroyed at the end of this block while the holder still refers to its stream. The
        // inner stream ends, but the outer one is open, so the result must not complete and goes
        // on with the 7 of the next property.
        ReactiveProperty<int> gone(1);
        holder.SetValue(gone.AsObservable());
    }
    ReactiveProperty<int> next(7);
    holder.SetValue(next.AsObservable());
    EXPECT_EQ(out.values, (std::vector<int>{1, 7}));
    EXPECT_EQ(out.completed, 0);
}

// ---- Factories ---------------------------------------------------------------------------

TEST(Create, KeepsTheStreamRulesAndRunsItsCleanupOnce)
{
    int cleanups = 0;
    auto stream = rx::Create<int>([&](const rx::Ref<rx::IObserver<int>>& o) {
        o->OnNext(1);
        // Completion happens before the cleanup has even been returned. It must therefore run once
        // this function hands it over, and the later Dispose must not run it again.
        o->OnCompleted();
        o->OnNext(2); // after completion: not delivered
        return rx::Disposable::Create([&] { ++cleanups; });
    });
    Recorder<int> out(stream);
    EXPECT_EQ(out.values, (std::vector<int>{1}));
    EXPECT_EQ(out.completed, 1);
    EXPECT_EQ(cleanups, 1);
    out.subscription.Dispose();
    EXPECT_EQ(cleanups, 1);
}

TEST(Create, DisposingRunsTheCleanup)
{
    // Keeps the observer beyond the subscribe call, so the test can push values by hand before and
    // after disposal.
    rx::Ref<rx::IObserver<int>> captured;
    int cleanups = 0;
    auto stream = rx::Create<int>([&](const rx::Ref<rx::IObserver<int>>& o) {
        captured = o;
        return rx::Disposable::Create([&] { ++cleanups; });
    });
    Recorder<int> out(stream);
    captured->OnNext(4);
    out.subscription.Dispose();
    // The stream was disposed, so the 5 must be swallowed even though the producer still holds the
    // observer.
    captured->OnNext(5);
    captured.Reset();
    EXPECT_EQ(out.values, (std::vector<int>{4}));
    EXPECT_EQ(cleanups, 1);
}

TEST(Create, NullObservableDoesNothing)
{
    Observable<int> none;
    EXPECT_TRUE(none.IsNull());
    // Operators may be applied to a null observable and the result subscribed to; it yields
    // neither a value nor a completion, so code waiting for an end would not get one.
    Recorder<int> out(none.Select([](int v) { return v; }));
    EXPECT_TRUE(out.values.empty());
    EXPECT_EQ(out.completed, 0);
}

} // namespace
