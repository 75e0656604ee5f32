// The equality and relational operators: numbers compared in their promoted kind, IEEE 754
// order, Booleans and Strings under equality only, date-times under all six; and the offer
// conditions the lobby evaluates.

#include "evaluator/Comparison.h"

#include <gtest/gtest.h>

#include "evaluator/Expression.h"
#include "tests/evaluator/EvaluatorTestSupport.h"

namespace evaluator {
namespace {

using testing::InvalidToken;
using testing::OperatorRefused;
using testing::Outcome;
using testing::SetVariable;

// The expected text is a std::string, since OperatorRefused and InvalidToken build theirs at run
// time; a pointer into such a temporary would dangle.
struct Case {
    const char* text;
    std::string expected;
};

// Runs the texts one after another on the caller's expression, so variables set beforehand are
// visible to each text. The text itself is printed on a mismatch, because the failing line is the
// same for all cases.
void Check(Expression& e, std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(e, c.text), c.expected) << c.text;
}

TEST(Comparison, EdgeCases)
{
    Expression e;
    // Operands are widened before they are compared: 4000000000 does not fit Int32, yet -1 stays
    // below it, while a UInt64 beside a negative Int32 has no common kind and is refused. With an
    // f suffix the comparison is in Single, where 16777217 rounds to 16777216. Relational
    // operators bind tighter than equality, so 1<2==3<4 compares true with true; 1<2<3 groups to
    // the left and ends as true<3. The shifts check that >> and << are not read as two
    // comparisons.
    Check(e, {
        {"5>=5", "Boolean true"},
        {"3!=3", "Boolean false"},
        {"-1<4000000000", "Boolean true"},
        {"-1==4294967295", "Boolean false"},
        {"18446744073709551615>-1", OperatorRefused(">", "UInt64", "Int32")},
        {"'a'==97", "Boolean true"},
        {"16777217==16777216f", "Boolean true"},
        {"0.0/0.0!=0.0/0.0", "Boolean true"},
        {"0.0/0.0==0.0/0.0", "Boolean false"},
        {"0.0/0.0<1", "Boolean false"},
        {"0.0/0.0>=1", "Boolean false"},
        {"-0.0==0.0", "Boolean true"},
        {"1m==1.0", OperatorRefused("==", "Decimal", "Double")},
        {"true==true", "Boolean true"},
        {"true!=false", "Boolean true"},
        {"true<false", OperatorRefused("<", "Boolean", "Boolean")},
        {"\"ab\"==\"ab\"", "Boolean true"},
        {"\"ab\"==\"AB\"", "Boolean false"},
        {"\"ab\"!=\"AB\"", "Boolean true"},
        {"\"ab\"<\"ab\"", OperatorRefused("<", "String", "String")},
        {"\"ab\">=\"ab\"", OperatorRefused(">=", "String", "String")},
        {"1<2==3<4", "Boolean true"},
        {"1<2<3", OperatorRefused("<", "Boolean", "Int32")},
        {"5>>1", "Int32 2"},
        {"5<<1", "Int32 10"},
        {"==5", InvalidToken("==5")},
        {"0<1&&3<1", "Boolean false"},
        {"0<1&&0<1", "Boolean true"},
    });
}

TEST(Comparison, AllSixOnNumbers)
{
    Expression e;
    struct Row {
        const char* left;
        const char* right;
        // One letter for each operator, in the order of the ops array below; both are read with
        // the same index, so they must change together. For 1 and 2, FTFFTT says that only !=, <
        // and <= hold.
        const char* outcomes; // == != > >= < <=
    };
    // Were -1 converted to UInt32 it would equal 4294967295 and that row would read TFFTFT.
    // 9007199254740993 is 2^53+1, which Double cannot hold; it rounds to 9007199254740992 and the
    // two count as equal. A NaN on either side leaves != as the one true outcome.
    const Row rows[] = {
        {"1", "2", "FTFFTT"},
        {"2", "2", "TFFTFT"},
        {"3", "2", "FTTTFF"},
        {"-1", "4294967295u", "FTFFTT"},
        {"-1L", "1u", "FTFFTT"},
        {"18446744073709551615", "4294967295u", "FTTTFF"},
        {"'a'", "'b'", "FTFFTT"},
        {"(decimal)0.5*2", "1", "TFFTFT"}, // the scale takes no part
        {"-(decimal)0.1", "(decimal)0.1", "FTFFTT"},
        {"9007199254740993L", "9007199254740992.0", "TFFTFT"}, // nearest Double
        {"1.0/0", "1e308", "FTTTFF"},
        {"0.0/0", "0.0/0", "FTFFFF"},
        {"1", "0.0/0", "FTFFFF"},
        {"-0.0", "0f", "TFFTFT"},
    };
    const char* ops[] = {"==", "!=", ">", ">=", "<", "<="};
    for (const Row& r : rows) {
        for (int i = 0; i < 6; ++i) {
            // The parts are joined without blanks, because a blank inside a text is an invalid
            // token.
            std::string text = std::string(r.left) + ops[i] + r.right;
            EXPECT_EQ(Outcome(e, text), r.outcomes[i] == 'T' ? "Boolean true" : "Boolean false") << text;
        }
    }
}

TEST(Comparison, DateTimesCompareUnderAllSix)
{
    Expression e;
    DateTime earlier = DateTime::FromParts(2024, 5, 1, 12, 0, 0);
    SetVariable(e, u"t1", Value(earlier));
    // One tick apart, so an order that looked at whole seconds would call the two equal.
    SetVariable(e, u"t2", Value(DateTime{earlier.Ticks + 1}));
    Check(e, {
        {"t1<t2", "Boolean true"},
        {"t2<t1", "Boolean false"},
        {"t1<=t1", "Boolean true"},
        {"t1>=t2", "Boolean false"},
        {"t2>t1", "Boolean true"},
        {"t1==t1", "Boolean true"},
        {"t1!=t2", "Boolean true"},
        {"t1==1", OperatorRefused("==", "DateTime", "Int32")},
        {"\"a\"<t1", OperatorRefused("<", "String", "DateTime")},
    });
}

TEST(Comparison, MixedAndUnassignedKinds)
{
    Expression e;
    // An unassigned variable fails as a missing value, before there is a pair of kinds to refuse.
    // A missing right operand shows up when the operator finds the stack empty.
    Check(e, {
        {"true==1", OperatorRefused("==", "Boolean", "Int32")},
        {"\"a\"=='a'", OperatorRefused("==", "String", "Char")},
        {"\"1\"==1", OperatorRefused("==", "String", "Int32")},
        {"1ul!=1L", OperatorRefused("!=", "UInt64", "Int64")},
        {"(decimal)1<=1f", OperatorRefused("<=", "Decimal", "Single")},
        {"x==1", "NoneValue"},
        {"5>", "EmptyStack"},
        {"5>=", "EmptyStack"},
    });
}

// The special-offer conditions: the lobby puts the balances into the text as decimal integers,
// removes every blank and evaluates with a new expression; anything but Boolean true is false.
bool OfferConditionHolds(std::string condition, long long trainingTickets, long long tickets, long long spins)
{
    // Each search resumes where the last number was written. The loop ends because decimal digits
    // and a minus sign cannot spell one of the names again.
    auto replace = [&condition](const std::string& name, long long value) {
        for (std::size_t at = condition.find(name); at != std::string::npos; at = condition.find(name, at))
            condition.replace(at, name.size(), std::to_string(value));
    };
    // The longer name goes first, since it contains the shorter one. In the other order
    // "TrainingTickets < 1" with 3 tickets would become "Training3 < 1".
    replace("TrainingTickets", trainingTickets);
    replace("Tickets", tickets);
    replace("Spins", spins);
    std::erase(condition, ' ');
    try {
        Value v = Expression().Evaluate(condition);
        // The kind is tested first, so a numeric result gives false and is not read as a bool.
        return v.Kind() == ValueKind::Boolean && v.Get<bool>();
    } catch (...) {
        // Broken texts, refused kinds and missing operands all end here and simply mean that the
        // offer does not apply.
        return false;
    }
}

TEST(OfferCondition, TextsAsTheLobbyPreparesThem)
{
    EXPECT_FALSE(OfferConditionHolds("Tickets < 1 && TrainingTickets < 1", 3, 0, 0));
    EXPECT_TRUE(OfferConditionHolds("Tickets < 1 && TrainingTickets < 1", 0, 0, 0));
    EXPECT_TRUE(OfferConditionHolds("Tickets < 3 && Spins >= 1", 0, 2, 1));
    EXPECT_FALSE(OfferConditionHolds("Tickets < 3 && Spins >= 1", 0, 3, 1));
    EXPECT_FALSE(OfferConditionHolds("Tickets < 3 && Spins >= 1", 0, 2, 0));
    // A balance beyond Int32 becomes a wider literal and still compares by value.
    EXPECT_TRUE(OfferConditionHolds("Spins > 2147483647 || Tickets == 0", 0, 5, 3000000000LL));
    EXPECT_FALSE(OfferConditionHolds("Spins + 1", 0, 0, 0)); // an integer, not a Boolean
    EXPECT_FALSE(OfferConditionHolds("Tickets <", 0, 0, 0));
    EXPECT_FALSE(OfferConditionHolds("", 0, 0, 0));
}

TEST(OfferCondition, OverVariablesReplayedAsBalancesChange)
{
    Expression e;
    SetVariable(e, u"Tickets", Value(std::int32_t{2}));
    SetVariable(e, u"Spins", Value(std::int64_t{1}));
    EXPECT_EQ(Outcome(e, "Tickets<3&&Spins>=1"), "Boolean true");
    // Push Tickets, push 3, <, push Spins, push 1, >=, &&.
    EXPECT_EQ(e.CompiledOperationCount(), 7);
    // The recorded steps hold the variable instances: assigning to them changes the replay.
    auto& vars = testing::Variables(e)->Variables();
    vars.at(u"Spins")->Assign(Value(std::int64_t{0}));
    EXPECT_EQ(testing::Describe(e.Evaluate()), "Boolean false");
    // The replay meets other kinds than those present at compile time, Int64 before and UInt32
    // now, so the kind of comparison is chosen as each step runs. The Double below shows the same:
    // 3.0<3 is false.
    vars.at(u"Spins")->Assign(Value(std::uint32_t{4000000000u}));
    EXPECT_EQ(testing::Describe(e.Evaluate()), "Boolean true");
    vars.at(u"Tickets")->Assign(Value(3.0));
    EXPECT_EQ(testing::Describe(e.Evaluate()), "Boolean false");
    // Blanks are not skipped inside a text: the lobby removes them first.
    EXPECT_EQ(Outcome(e, "Tickets < 3 && Spins >= 1"), InvalidToken(" < 3 && Spins >= 1"));
}

} // namespace
} // namespace evaluator
