/*
 * Checks that SyncCollection swaps the content of a ReactiveCollection for that of a source, and
 * fixes which notifications this sends and in what order. SyncLog turns reset, add and count
 * events into one list of text lines, so a test can compare the order across event kinds. The
 * sources range from plain containers to absent ones, and Flaky supplies elements whose conversion
 * throws halfway through the copy.
 */
#include "engine/rx/ReactiveHelper.h"

#include <gtest/gtest.h>

#include <list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Algorithms::ReactiveHelper::SyncCollection;
using rx::ReactiveCollection;

// The callbacks capture this, so a log must stay where it was built. It is created after its
// collection in each test and therefore destroyed before it.
struct SyncLog {
    explicit SyncLog(const ReactiveCollection<int>& c)
    {
        c.ObserveReset().Subscribe([this] { lines.push_back("reset"); }).AddTo(lifetime);
        c.ObserveAdd()
            .Subscribe([this](const auto& e) {
                lines.push_back("add " + std::to_string(e.Index) + " " + std::to_string(e.Value));
            })
            .AddTo(lifetime);
        c.ObserveCountChanged().Subscribe([this](int n) { lines.push_back("count " + std::to_string(n)); }).AddTo(lifetime);
    }
    std::vector<std::string> lines;
    rx::CompositeDisposable lifetime;
};

TEST(SyncCollection, ReplacesTheContentEvenWhenNothingChanged)
{
    ReactiveCollection<int> items{4, 5};
    SyncLog log(items);
    const std::vector<int> source{4, 5};
    SyncCollection(items, source);
    EXPECT_EQ(items.Items(), source);
    // The reset empties the collection, hence count 0; then each element reports its index and
    // value, followed by the new count. Skipping equal content would leave the log empty.
    const std::vector<std::string> expected{"reset", "count 0", "add 0 4", "count 1", "add 1 5", "count 2"};
    EXPECT_EQ(log.lines, expected);
}

TEST(SyncCollection, AnAbsentSourceLeavesTheCollectionEmpty)
{
    const struct {
        const char* name;
        // Lambdas without captures convert to this plain pointer, which lets each row pass a
        // different argument type.
        void (*sync)(ReactiveCollection<int>&);
    } cases[] = {
        {"null pointer", [](ReactiveCollection<int>& c) { SyncCollection(c, static_cast<const std::vector<int>*>(nullptr)); }},
        {"nullptr", [](ReactiveCollection<int>& c) { SyncCollection(c, nullptr); }},
        {"empty optional", [](ReactiveCollection<int>& c) { SyncCollection(c, std::optional<std::vector<int>>()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReactiveCollection<int> items{1, 2, 3};
        SyncLog log(items);
        c.sync(items);
        EXPECT_TRUE(items.IsEmpty());
        EXPECT_EQ(log.lines, (std::vector<std::string>{"reset", "count 0"}));
    }
    // An empty collection still reports the reset, without a count change.
    ReactiveCollection<int> empty;
    SyncLog log(empty);
    SyncCollection(empty, nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{"reset"});
}

TEST(SyncCollection, TakesAnyRangeAndOptionalLists)
{
    ReactiveCollection<int> items;
    SyncCollection(items, std::list<int>{7, 8, 9});
    EXPECT_EQ(items.Items(), (std::vector<int>{7, 8, 9}));
    SyncCollection(items, std::optional<std::vector<int>>(std::vector<int>{1}));
    EXPECT_EQ(items.Items(), std::vector<int>{1});
}

// A source that fails part way: the elements before the failure stay, and the failure
// reaches the caller.
struct Flaky {
    int value;
    // Being explicit, it runs only where an element is cast to int, which is during the copy.
    explicit operator int() const
    {
        if (value < 0)
            throw std::runtime_error("bad element");
        return value;
    }
};

TEST(SyncCollection, AFailingSourceKeepsWhatWasAdded)
{
    ReactiveCollection<int> items{9};
    // The 9 is gone before the first conversion; 1 and 2 are added, -1 throws, and 4 is never
    // reached.
    const std::vector<Flaky> source{{1}, {2}, {-1}, {4}};
    EXPECT_THROW(SyncCollection(items, source), std::runtime_error);
    EXPECT_EQ(items.Items(), (std::vector<int>{1, 2}));
}

} // namespace
