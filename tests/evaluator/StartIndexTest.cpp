// Which matchers the engine asks at a character: those whose start characters hold it, in list
// order, with the index following changes of the list; and the engine asking matchers of
// callers that say nothing about their start at every character.

#include "evaluator/StartIndex.h"

#include <gtest/gtest.h>

#include <vector>

#include "evaluator/Expression.h"
#include "tests/evaluator/EvaluatorTestSupport.h"

namespace evaluator {
namespace {

using testing::Outcome;

struct Matcher {
    CharacterSet start;
    CharacterSet StartCharacters() const { return start; }
};

std::vector<std::uint32_t> At(const StartIndex<Matcher>& index, char16_t c)
{
    auto span = index.At(c);
    return std::vector<std::uint32_t>(span.begin(), span.end());
}

TEST(StartIndex, MatchersAtACharacterInListOrder)
{
    using V = std::vector<std::uint32_t>;
    std::vector<std::shared_ptr<Matcher>> list = {
        std::make_shared<Matcher>(Matcher{CharacterSet::Any()}),
        std::make_shared<Matcher>(Matcher{CharacterSet::Of("a")}),
        nullptr,
        std::make_shared<Matcher>(Matcher{CharacterSet::Of("ba")}),
        std::make_shared<Matcher>(Matcher{CharacterSet().Add(u'\u00e9')}),
    };
    StartIndex<Matcher> index;
    index.Refresh(list);
    EXPECT_EQ(At(index, u'a'), (V{0, 1, 3}));
    EXPECT_EQ(At(index, u'b'), (V{0, 3}));
    EXPECT_EQ(At(index, u'c'), (V{0}));
    EXPECT_EQ(At(index, u'\u00e9'), (V{0, 4})); // every character beyond ASCII shares one entry
    EXPECT_EQ(At(index, u'\u4e00'), (V{0, 4}));
    EXPECT_EQ(At(index, 127), (V{0}));

    list[1] = std::make_shared<Matcher>(Matcher{CharacterSet::Of("c")});
    list.erase(list.begin());
    index.Refresh(list);
    EXPECT_EQ(At(index, u'a'), (V{2}));
    EXPECT_EQ(At(index, u'c'), (V{0}));
    EXPECT_EQ(At(index, u'\u00e9'), (V{3}));
}

// "×" between two Int32 operands multiplies; says nothing about its start characters.
class Times : public MPOperator {
public:
    Times() : MPOperator("\xC3\x97", PrecedenceMultiplicative, true) {}
    int Match(std::u16string_view s, const PreviousToken& previous) override
    {
        return !IsUnary(previous) && !s.empty() && s[0] == u'\u00d7' ? 1 : -1;
    }
    void Execute(ValueStack& output) override
    {
        Value right = PopOrGet(output);
        Value left = PopOrGet(output);
        output.Push(left.Get<std::int32_t>() * right.Get<std::int32_t>());
    }
};

// A function whose name is a pattern rather than a plain name.
class Twice : public MPFunction {
public:
    Twice() : MPFunction("(?:t[wW]ice|double)", false) {}
    using MPFunction::Execute;
    void Execute(ValueStack& output, int arguments) override
    {
        if (arguments != 1)
            throw InvalidArgumentCountException(1, DisplayName());
        output.Push(PopOrGet(output).Get<std::int32_t>() * 2);
    }
};

TEST(StartIndex, TheEngineFollowsTheListsAfterACompile)
{
    Expression e;
    OperatorList& operators = e.Operators();
    FunctionList& functions = e.Functions();
    EXPECT_EQ(Outcome(e, "2\u00d73"), testing::InvalidToken("\xC3\x97" "3"));
    // Added through the lists read before the last compile.
    operators.push_back(std::make_shared<Times>());
    functions.push_back(std::make_shared<Twice>());
    EXPECT_EQ(Outcome(e, "2\u00d73"), "Int32 6");
    EXPECT_EQ(Outcome(e, "tWice(4)+double(1)"), "Int32 10");
    EXPECT_EQ(Outcome(e, "Twice(4)"), testing::InvalidToken("Twice(4)"));
    operators.pop_back();
    EXPECT_EQ(Outcome(e, "2\u00d73"), testing::InvalidToken("\xC3\x97" "3"));
}

} // namespace
} // namespace evaluator
