/*
 * Checks which events reactive collections and dictionaries raise for a change, with which indices
 * or keys, and in what order. A log subscribes to the streams first, the container is then
 * changed, and the recorded lines are compared together with the remaining contents. Collection
 * changes run through one table of cases; separate tests cover refilling, changes made from inside
 * a notification, key order and disposal. Element events come before the count event they cause,
 * so the logs are compared as exact sequences.
 */
#include "engine/rx/ReactiveCollection.h"
#include "engine/rx/ReactiveDictionary.h"

#include "tests/engine/rx/Recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using rx::ReactiveCollection;
using rx::ReactiveDictionary;

// Every stream of a collection, written into one log in arrival order.
struct CollectionLog {
    // The handlers capture this, so a log must stay where it was built while it is subscribed.
    // Because lifetime is declared after lines, it is destroyed first and drops the subscriptions
    // before the vector they write to goes away.
    explicit CollectionLog(const ReactiveCollection<std::string>& c)
    {
        c.ObserveAdd().Subscribe([this](const auto& e) { Write("add ", e.Index, e.Value); }).AddTo(lifetime);
        c.ObserveRemove().Subscribe([this](const auto& e) { Write("remove ", e.Index, e.Value); }).AddTo(lifetime);
        c.ObserveReplace().Subscribe([this](const auto& e) { Write("replace ", e.Index, e.OldValue + ">" + e.NewValue); }).AddTo(lifetime);
        // The old index goes into the prefix and Write appends the new one, so moving "a" from 0
        // to 2 reads "move 0>2 a".
        c.ObserveMove().Subscribe([this](const auto& e) { Write("move " + std::to_string(e.OldIndex) + ">", e.NewIndex, e.Value); }).AddTo(lifetime);
        c.ObserveReset().Subscribe([this] { lines.push_back("reset"); }).AddTo(lifetime);
        c.ObserveCountChanged().Subscribe([this](int n) { lines.push_back("count " + std::to_string(n)); }).AddTo(lifetime);
    }
    void Write(const std::string& what, int index, const std::string& value)
    {
        lines.push_back(what + std::to_string(index) + " " + value);
    }
    std::vector<std::string> lines;
    rx::CompositeDisposable lifetime;
};

struct CollectionCase {
    const char* name;
    std::function<bool(ReactiveCollection<std::string>&)> change;
    // What change must return. The Add and Clear rows return true themselves, so for them this
    // value says nothing about the call.
    bool answer;
    std::vector<std::string> after;
    std::vector<std::string> log;
};

class ReactiveCollectionChange : public testing::TestWithParam<CollectionCase> {};

TEST_P(ReactiveCollectionChange, ReportsWithIndices)
{
    const CollectionCase& c = GetParam();
    ReactiveCollection<std::string> items{"a", "b", "c"};
    // Attached after the three starting elements are in place, so the expected logs hold nothing
    // about them.
    CollectionLog log(items);
    EXPECT_EQ(c.change(items), c.answer);
    EXPECT_EQ(items.Items(), c.after);
    EXPECT_EQ(log.lines, c.log);
}

// Adding, removing and clearing log their event and then the new count; replacing and moving leave
// the count alone and log one line. A refused change must return false, keep the contents and log
// nothing. Index 3 is the boundary for three elements: Insert accepts it as the end, while Set and
// Move refuse it. Setting an equal value still reports a replace, so there is no equality check to
// rely on.
const CollectionCase kCollectionCases[] = {
    {"Add", [](auto& c) { c.Add("d"); return true; }, true, {"a", "b", "c", "d"}, {"add 3 d", "count 4"}},
    {"Insert", [](auto& c) { return c.Insert(1, "x"); }, true, {"a", "x", "b", "c"}, {"add 1 x", "count 4"}},
    {"InsertAtEnd", [](auto& c) { return c.Insert(3, "x"); }, true, {"a", "b", "c", "x"}, {"add 3 x", "count 4"}},
    {"RemoveAt", [](auto& c) { return c.RemoveAt(1); }, true, {"a", "c"}, {"remove 1 b", "count 2"}},
    {"RemoveByValue", [](auto& c) { return c.Remove("c"); }, true, {"a", "b"}, {"remove 2 c", "count 2"}},
    {"RemoveAnElementOfItself", [](auto& c) { return c.Remove(c[0]); }, true, {"b", "c"}, {"remove 0 a", "count 2"}},
    {"Replace", [](auto& c) { return c.Set(2, "z"); }, true, {"a", "b", "z"}, {"replace 2 c>z"}},
    {"ReplaceWithAnEqualValue", [](auto& c) { return c.Set(0, "a"); }, true, {"a", "b", "c"}, {"replace 0 a>a"}},
    {"MoveForward", [](auto& c) { return c.Move(0, 2); }, true, {"b", "c", "a"}, {"move 0>2 a"}},
    {"MoveBack", [](auto& c) { return c.Move(2, 0); }, true, {"c", "a", "b"}, {"move 2>0 c"}},
    {"Clear", [](auto& c) { c.Clear(); return true; }, true, {}, {"reset", "count 0"}},
    {"RemoveMissing", [](auto& c) { return c.Remove("q"); }, false, {"a", "b", "c"}, {}},
    {"InsertOutOfRange", [](auto& c) { return c.Insert(4, "x"); }, false, {"a", "b", "c"}, {}},
    {"RemoveAtOutOfRange", [](auto& c) { return c.RemoveAt(-1); }, false, {"a", "b", "c"}, {}},
    {"ReplaceOutOfRange", [](auto& c) { return c.Set(3, "x"); }, false, {"a", "b", "c"}, {}},
    {"MoveOutOfRange", [](auto& c) { return c.Move(0, 3); }, false, {"a", "b", "c"}, {}},
};

// The row's name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Collection, ReactiveCollectionChange, testing::ValuesIn(kCollectionCases),
    [](const testing::TestParamInfo<CollectionCase>& info) { return std::string(info.param.name); });

// Refilling a collection (clear, then add each element) reads as one reset and the adds.
TEST(ReactiveCollection, RefillReadsAsResetThenAdds)
{
    ReactiveCollection<std::string> friends;
    CollectionLog log(friends);
    // The collection is already empty, so the reset is reported but no "count 0" follows, unlike
    // the Clear row of the table, where the count drops from 3.
    friends.Clear();
    for (const char* name : {"x", "y"})
        friends.Add(name);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"reset", "add 0 x", "count 1", "add 1 y", "count 2"}));
}

TEST(ReactiveCollection, CountChangedCanStartWithTheCurrentCount)
{
    ReactiveCollection<int> points{1, 2};
    // Passing true delivers the present count, 2, during subscription; the later 3 and 2 come from
    // Add and RemoveAt.
    rx::test::Recorder<int> counts(points.ObserveCountChanged(true));
    points.Add(3);
    points.Set(0, 9); // no count change
    points.RemoveAt(0);
    EXPECT_EQ(counts.values, (std::vector<int>{2, 3, 2}));
}

// A moving-point list: removing the element an observer is told about, from inside the
// notification, must not disturb the delivery.
TEST(ReactiveCollection, ObserverChangesTheCollectionWhileNotified)
{
    ReactiveCollection<int> points;
    std::vector<int> removed;
    // Adding -2 raises an add event with index 1, and the handler removes that index while Add is
    // still running. The 3 added next therefore lands at index 1, leaving {1, 3}.
    points.ObserveAdd().Subscribe([&](const rx::CollectionAddEvent<int>& e) {
        if (e.Value < 0)
            points.RemoveAt(e.Index);
    });
    points.ObserveRemove().Subscribe([&](const rx::CollectionRemoveEvent<int>& e) { removed.push_back(e.Value); });
    points.Add(1);
    points.Add(-2);
    points.Add(3);
    EXPECT_EQ(points.Items(), (std::vector<int>{1, 3}));
    EXPECT_EQ(removed, (std::vector<int>{-2}));
}

TEST(ReactiveCollection, DisposeCompletesEveryStream)
{
    ReactiveCollection<int> points;
    rx::test::Recorder<rx::CollectionAddEvent<int>> adds(points.ObserveAdd());
    rx::test::Recorder<int> counts(points.ObserveCountChanged());
    // The reset stream is taken through the read-only interface, so completion is checked for
    // observers that only hold that view.
    rx::IReadOnlyReactiveCollection<int>& view = points;
    rx::test::Recorder<rx::Unit> resets(view.ObserveReset());
    points.Dispose();
    EXPECT_EQ(adds.completed, 1);
    EXPECT_EQ(counts.completed, 1);
    EXPECT_EQ(resets.completed, 1);
    // Subscribing after disposal must complete at once, even when the current count is asked for,
    // so that a late observer does not wait forever.
    rx::test::Recorder<int> late(points.ObserveCountChanged(true));
    EXPECT_EQ(late.completed, 1);
}

// Set serves both cases: a missing key is reported as an add followed by a count, an existing key
// as a replace with old and new value and no count. Refused calls, such as adding "premium" twice
// or removing "ads" twice, leave no line in the log.
TEST(ReactiveDictionary, ReportsAddReplaceRemoveResetAndCount)
{
    ReactiveDictionary<std::string, int> hashes;
    std::vector<std::string> log;
    rx::CompositeDisposable lifetime;
    hashes.ObserveAdd().Subscribe([&](const auto& e) { log.push_back("add " + e.Key + " " + std::to_string(e.Value)); }).AddTo(lifetime);
    hashes.ObserveReplace().Subscribe([&](const auto& e) { log.push_back("replace " + e.Key + " " + std::to_string(e.OldValue) + ">" + std::to_string(e.NewValue)); }).AddTo(lifetime);
    hashes.ObserveRemove().Subscribe([&](const auto& e) { log.push_back("remove " + e.Key + " " + std::to_string(e.Value)); }).AddTo(lifetime);
    hashes.ObserveReset().Subscribe([&] { log.push_back("reset"); }).AddTo(lifetime);
    hashes.ObserveCountChanged().Subscribe([&](int n) { log.push_back("count " + std::to_string(n)); }).AddTo(lifetime);

    EXPECT_TRUE(hashes.Add("premium", 1));
    EXPECT_FALSE(hashes.Add("premium", 2)); // an existing key stays as it is
    hashes.Set("ads", 3);
    hashes.Set("premium", 4);
    EXPECT_TRUE(hashes.Remove("ads"));
    EXPECT_FALSE(hashes.Remove("ads"));
    hashes.Set("ads", 5);
    hashes.Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"add premium 1", "count 1", "add ads 3", "count 2", "replace premium 1>4",
                       "remove ads 3", "count 1", "add ads 5", "count 2", "reset", "count 0"}));
}

TEST(ReactiveDictionary, KeepsTheOrderInWhichKeysWereAdded)
{
    ReactiveDictionary<std::string, int> controllers;
    controllers.Add("weekly", 2);
    controllers.Add("daily", 1);
    controllers.Add("monthly", 3);
    controllers.Remove("daily");
    // Removing "daily" gave up its place between the other two, so setting it again appends it at
    // the end. Setting "weekly" below replaces a value in place and keeps it first.
    controllers.Set("daily", 4);
    controllers.Set("weekly", 5);
    std::vector<std::string> keys;
    for (const auto& [key, value] : controllers)
        keys.push_back(key + "=" + std::to_string(value));
    EXPECT_EQ(keys, (std::vector<std::string>{"weekly=5", "monthly=3", "daily=4"}));

    int found = 0;
    EXPECT_TRUE(controllers.TryGetValue("monthly", found));
    EXPECT_EQ(found, 3);
    // A missing key is answered with a null pointer, so callers must test the result before
    // reading through it.
    EXPECT_EQ(controllers.Find("yearly"), nullptr);
    EXPECT_EQ(controllers.Count(), 3);
}

TEST(ReactiveDictionary, DisposeCompletesEveryStream)
{
    ReactiveDictionary<int, int> d;
    rx::test::Recorder<rx::DictionaryAddEvent<int, int>> adds(d.ObserveAdd());
    rx::test::Recorder<int> counts(d.ObserveCountChanged(true));
    d.Dispose();
    EXPECT_EQ(adds.completed, 1);
    // The one value is the starting count of the empty dictionary; disposing completes the stream
    // without sending another count.
    EXPECT_EQ(counts.values, (std::vector<int>{0}));
    EXPECT_EQ(counts.completed, 1);
}

} // namespace
