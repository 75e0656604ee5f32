// The value stack's contract: failures on too few entries, entries taken off without being
// destroyed stay readable until a push overwrites them, and clearing releases what is shared.

#include "evaluator/ValueStack.h"

#include <gtest/gtest.h>

#include "evaluator/MPVariable.h"

namespace evaluator {
namespace {

TEST(ValueStack, TooFewEntriesFailWithTheEmptyStackError)
{
    ValueStack stack;
    EXPECT_THROW(stack.Pop(), EmptyStackException);
    EXPECT_THROW(stack.Peek(), EmptyStackException);
    stack.Push(1);
    EXPECT_THROW(stack.FromTop(1), EmptyStackException);
    EXPECT_THROW(stack.Discard(2), EmptyStackException);
    EXPECT_EQ(stack.Pop().Get<std::int32_t>(), 1);
    EXPECT_TRUE(stack.Empty());
}

TEST(ValueStack, DiscardedEntriesStayReadableUntilOverwritten)
{
    ValueStack stack;
    stack.Push(1);
    stack.Push(Value(u"two"));
    const Value& first = stack.FromTop(1);
    const Value& second = stack.FromTop(0);
    stack.Discard(2);
    EXPECT_EQ(stack.Count(), 0u);
    EXPECT_EQ(first.Get<std::int32_t>(), 1);
    EXPECT_EQ(second.StringContent(), u"two");
    stack.Push(true); // over the first
    EXPECT_EQ(stack.Count(), 1u);
    EXPECT_TRUE(stack.Peek().Get<bool>());
    stack.Push(2.5); // a plain kind over a string
    EXPECT_EQ(stack.Pop().Get<double>(), 2.5);
    EXPECT_TRUE(stack.Pop().Get<bool>());
}

TEST(ValueStack, ClearReleasesSharedContents)
{
    ValueStack stack;
    auto instance = std::make_shared<MPVariableInstance>(Value(1));
    stack.Push(Value(instance));
    stack.Push(Value(instance));
    stack.Discard(2);
    EXPECT_EQ(instance.use_count(), 3); // the slots still hold it
    stack.Clear();
    EXPECT_EQ(instance.use_count(), 1);
    EXPECT_TRUE(stack.Empty());
}

} // namespace
} // namespace evaluator
