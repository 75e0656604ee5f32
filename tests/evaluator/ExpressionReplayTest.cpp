// The replay of recorded steps: operands read in place where an operator allows it, pushed
// where a step needs the stack itself, and always the result a new compile would give.

#include <gtest/gtest.h>

#include <optional>

#include "evaluator/Expression.h"
#include "tests/evaluator/EvaluatorTestSupport.h"

namespace evaluator {
namespace {

using testing::Outcome;
using testing::SetVariable;
using testing::Variables;

struct Binding {
    const char16_t* name;
    Value value;
};

// Compiled with the first values, then the instances the steps hold are given others.
const Binding kCompiledWith[] = {{u"a", Value(2)}, {u"b", Value(5)}, {u"c", Value(true)}, {u"s", Value(u"x")}};
const Binding kReplayedWith[][4] = {
    {{u"a", Value(7)}, {u"b", Value(-3)}, {u"c", Value(false)}, {u"s", Value(u"yz")}},
    // Other kinds, so the replay meets the refusals and promotions a compile meets.
    {{u"a", Value(u"q")}, {u"b", Value(1.5)}, {u"c", Value(1)}, {u"s", Value(std::int64_t{4})}},
    {{u"a", Value{}}, {u"b", Value(std::uint32_t{9})}, {u"c", Value(true)}, {u"s", Value(u"")}},
};

TEST(ExpressionReplay, AgreesWithANewCompileOfTheSameText)
{
    const char* texts[] = {
        "a<3&&b>=1",   // both sides of every comparison read in place
        "3<a+b",       // a literal in place under a computed operand
        "a+b*2-(a-b)", // computed operands on both sides
        "-a<b",        // a prefix operator reading a variable in place
        "!c||a==b",
        "(double)a/b",    // a cast
        "Max(a,b)+1",     // a function: its arguments are pushed
        "3*Max(a,b)<a+1", // a literal waiting under a function's result
        "a<Abs(b)&&c",
        "(x=a+1)*x", // the assignment needs the instance; x is read after it assigns
        "c",         // a variable as the whole result
        "s+a",       // strings through the reused stack slots
        "a>>1|b",
        // comparisons decided where the operands lie, alone and two under one logical step
        "a<3||b==5",
        "c==true&&a!=b",
        "a<=b&&b>a||c", // a logical step over a fused pair and a variable
        "a<3&&b>=1&&a!=b",
        "(a<3)==c", // a comparison of a computed Boolean
        "a>b!=c",
        "s==s&&a>=a",
        "a==s||b<=a",
    };
    for (const char* text : texts) {
        for (const auto& replayed : kReplayedWith) {
            Expression e;
            for (const Binding& b : kCompiledWith)
                SetVariable(e, b.name, b.value);
            (void)Outcome(e, text);
            for (const Binding& b : replayed)
                Variables(e)->Variables()[b.name]->Assign(b.value);

            Expression fresh;
            for (const Binding& b : replayed)
                SetVariable(fresh, b.name, b.value);
            const std::string expected = Outcome(fresh, text);
            EXPECT_EQ(Outcome([&] { return e.Evaluate(); }), expected) << text;
            EXPECT_EQ(Outcome([&] { return e.Evaluate(); }), expected) << text << " (second replay)";
        }
    }
}

// A variable whose Get computes: counts the readings.
class CountingVariable : public MPVariableInstance {
public:
    Value Get() const override { return Value(++reads); }
    mutable std::int32_t reads = 0;
};

TEST(ExpressionReplay, AVariableThatComputesIsAskedAtEveryReading)
{
    Expression e;
    auto counter = std::make_shared<CountingVariable>();
    Variables(e)->Variables()[u"n"] = counter;
    EXPECT_EQ(Outcome(e, "n<3&&n>=0"), "Boolean true"); // reads 1 and 2
    EXPECT_EQ(counter->reads, 2);
    EXPECT_EQ(Outcome([&] { return e.Evaluate(); }), "Boolean false"); // 3<3
    EXPECT_EQ(counter->reads, 4);
    EXPECT_EQ(Outcome(e, "n"), "Int32 5");
    EXPECT_EQ(Outcome([&] { return e.Evaluate(); }), "Int32 6");
}

TEST(ExpressionReplay, ACopyReplaysOnItsOwnStepsAfterTheOriginalIsGone)
{
    std::optional<Expression> original;
    original.emplace();
    SetVariable(*original, u"a", Value(3));
    ASSERT_EQ(Outcome(*original, "a<5&&a>1"), "Boolean true");
    Expression copy(*original);
    auto variables = Variables(*original);
    original.reset();
    EXPECT_EQ(Outcome([&] { return copy.Evaluate(); }), "Boolean true");
    variables->Variables()[u"a"]->Assign(Value(9));
    EXPECT_EQ(Outcome([&] { return copy.Evaluate(); }), "Boolean false");
}

} // namespace
} // namespace evaluator
