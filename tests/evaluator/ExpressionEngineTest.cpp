// The engine: tokens, shunting-yard order, brackets and separators, recorded steps and replay,
// copies, registration lists and the engine's own messages.

#include "evaluator/Expression.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "evaluator/Arithmetic.h"
#include "evaluator/Bitwise.h"
#include "evaluator/Casts.h"
#include "evaluator/Comparison.h"
#include "evaluator/Functions.h"
#include "evaluator/Literals.h"
#include "evaluator/MaxMin.h"
#include "evaluator/Operators.h"
#include "tests/evaluator/EvaluatorTestSupport.h"

namespace evaluator {
namespace {

// The dynamic type of what `p` points to; read through a named reference, since an operand of
// typeid with a call in it is evaluated, which clang warns of.
template <class P>
const std::type_info& DynamicType(const P& p)
{
    // The reference makes typeid report the class of the object itself and not that of the
    // pointer.
    const auto& object = *p;
    return typeid(object);
}


using testing::GetVariable;
using testing::Outcome;
using testing::SetVariable;

// Sums one or more Int32 arguments; enough to drive the engine's function path.
class SumFunction : public MPFunction {
public:
    // The pattern accepts Sum and sum but not SUM. Messages use the display name, Sum(), however
    // the text spelled it.
    SumFunction() : MPFunction("[sS]um", false) {}
    using MPFunction::Execute;
    // Takes exactly as many values from the stack as the call has arguments and leaves one result.
    // The last argument comes off first, which does not matter for a sum. Overriding one overload
    // hides the others of the base class, hence the using declaration above.
    void Execute(ValueStack& output, int arguments) override
    {
        // An empty pair of brackets arrives here as zero arguments; without this check Sum() would
        // return 0.
        if (arguments < 1)
            throw InvalidArgumentCountException(1, DisplayName());
        std::int32_t total = 0;
        for (int i = 0; i < arguments; ++i) {
            Value v = PopOrGet(output);
            if (v.Kind() != ValueKind::Int32)
                throw InvalidArgumentTypeException(DisplayName(), v);
            // Added as unsigned so that a total beyond Int32 wraps; overflow in signed addition
            // would be undefined.
            total = static_cast<std::int32_t>(static_cast<std::uint32_t>(total) + static_cast<std::uint32_t>(v.Get<std::int32_t>()));
        }
        output.Push(total);
    }
};

class ExpressionEngine : public ::testing::Test {
protected:
    // Appends Sum behind the standard functions. The fixture is built anew for each test, so
    // variables and compiled steps do not pass from one test to the next.
    ExpressionEngine() { e.Functions().push_back(std::make_shared<SumFunction>()); }
    Expression e;
};

struct Case {
    const char* text;
    const char* expected;
};

// Operators of equal rank group to the left, so 2-3-4 is (2-3)-4 = -5. Since && binds tighter than
// ||, true||false&&false is true; read from left to right it would be false. The separator is
// valid directly inside the brackets of a function and not in a plain pair, even when that pair
// stands within a call. Arguments are counted for each call on its own, so the inner Sum(2,3) adds
// one argument to the outer call.
TEST_F(ExpressionEngine, TextsToValuesAndMessages)
{
    // Blanks at the end are dropped, while one in front or between tokens is an invalid token. A
    // text of blanks alone is not empty, so it gets past the first check and fails for want of a
    // result. Two bracketed values side by side leave two results and fail in the same way. Sum
    // without a bracket is read as an unassigned variable, which is why "Sum (1)" fails at the
    // blank and not at the name.
    const Case cases[] = {
        {"", "Parse: No expression specified."},
        {"   ", "Parse: Invalid output stack. Cannot resolve to a determined result."},
        {"1+2 ", "Int32 3"},
        {"1+2\t\n", "Int32 3"},
        {"1 +2", "Parse: Invalid token found for ' +2'"},
        {" 1", "Parse: Invalid token found for ' 1'"},
        {"-2*3", "Int32 -6"},
        {"2-3-4", "Int32 -5"},
        {"2*3-4*5", "Int32 -14"},
        {"2*(3+4)", "Int32 14"},
        {"((1))", "Int32 1"},
        {"(1+2", "Parse: Parenthesis mismatch. Too many '('"},
        {"2*(3", "Parse: Parenthesis mismatch. Too many '('"},
        {"1+2)", "Parse: Empty stack. Invalid expression."},
        {"2)(", "Parse: Empty stack. Invalid expression."},
        {"1,2", "Parse: Empty stack. Invalid expression."},
        {"(1,2)", "Parse: Invalid function separator found"},
        {"()", "Parse: Empty brackets without function found"},
        {"(())", "Parse: Empty brackets without function found"},
        {"(1)(2)", "Parse: Invalid output stack. Cannot resolve to a determined result."},
        {"1 2", "Parse: Invalid token found for ' 2'"},
        {"1+", "EmptyStack"},
        {"+", "EmptyStack"},
        {"x", "none"},
        {"(x)", "none"},
        {"x+1", "NoneValue"},
        {"#", "Parse: Invalid token found for '#'"},
        {"1+#2", "Parse: Invalid token found for '#2'"},
        {"true||false&&false", "Boolean true"},
        {"1<2==true", "Boolean true"},
        // Functions: the name needs its bracket directly after it.
        {"Sum(1,2,3)", "Int32 6"},
        {"sum(4)", "Int32 4"},
        {"2*Sum(1,2)", "Int32 6"},
        {"Sum(1,Sum(2,3))", "Int32 6"},
        {"Sum((1,2))", "Parse: Invalid function separator found"},
        {"Sum(1+2,3*4)", "Int32 15"},
        {"Sum()", "InvalidArgumentCount: Invalid amount of arguments. 1 argument expected for Sum()"},
        {"Sum(true)", "InvalidArgumentType: Function Sum() can not execute with argument of type 'System.Boolean'"},
        {"Sum(int)5", "Parse: Invalid execution call. Programming error."},
        {"Sum (1)", "Parse: Invalid token found for ' (1)'"},
        {"SUM(1)", "Parse: Invalid token found for 'SUM(1)'"},
        {"Sum(1", "Parse: Parenthesis mismatch. Too many '('"},
        {"Sum", "none"},
    };
    // All rows share one expression, so this also checks that a failed text leaves nothing behind
    // that disturbs the next one. No row assigns x, which keeps it unassigned throughout.
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(e, c.text), c.expected) << c.text;
}

TEST_F(ExpressionEngine, AssignmentPersistsAcrossEvaluations)
{
    // An assignment has the assigned value as its result, and the variable outlives the text that
    // created it.
    EXPECT_EQ(Outcome(e, "x=5"), "Int32 5");
    EXPECT_EQ(Outcome(e, "x+1"), "Int32 6");
    // Both operands of && are computed first, so the assignment happens.
    EXPECT_EQ(Outcome(e, "false&&(y=true)"), "Boolean false");
    // The variable is read from the map, since the result false would be the same if the right
    // side had been skipped.
    EXPECT_EQ(testing::Describe(GetVariable(e, u"y")), "Boolean true");
}

TEST_F(ExpressionEngine, ReplayUsesCurrentVariableValuesWithoutParsing)
{
    // The variable exists before the text is compiled, so the steps record this very instance.
    SetVariable(e, u"a", Value(3));
    EXPECT_EQ(Outcome(e, "a*2"), "Int32 6");
    EXPECT_EQ(e.CompiledOperationCount(), 3); // push a, push 2, multiply
    SetVariable(e, u"a", Value(4)); // a new instance under the name: the steps hold the old one
    EXPECT_EQ(Outcome([&] { return e.Evaluate(); }), "Int32 6");

    // Assigning through the instance the steps hold is what a replay sees.
    testing::Variables(e)->Variables()[u"a"]->Assign(Value(3));
    // Evaluating with a text compiles again and picks up the instance now under the name. The 6
    // alone does not show this, as both instances hold 3; the 8 after the next assignment does.
    EXPECT_EQ(Outcome(e, "a*2"), "Int32 6");
    testing::Variables(e)->Variables()[u"a"]->Assign(Value(4));
    EXPECT_EQ(Outcome([&] { return e.Evaluate(); }), "Int32 8");
    EXPECT_EQ(e.CompiledOperationCount(), 3);

    // A replay that fails passes the failure on and stays compiled.
    testing::Variables(e)->Variables()[u"a"]->Assign(Value(true));
    // The Boolean is refused when the multiplication step runs, because kinds are checked at each
    // replay and not fixed by compiling.
    EXPECT_EQ(Outcome([&] { return e.Evaluate(); }),
        "InvalidOperatorTypes: Operator '*' cannot be applied to operands of type 'System.Boolean' and 'System.Int32'");
    EXPECT_TRUE(e.IsCompiled());
    testing::Variables(e)->Variables()[u"a"]->Assign(Value(5));
    // Works without a new text: the steps survived the failure and read the 5.
    EXPECT_EQ(Outcome([&] { return e.Evaluate(); }), "Int32 10");
}

TEST_F(ExpressionEngine, ReplayRunsFunctionsWithTheirArgumentCount)
{
    // Arguments are computed from left to right, so the assignment is done before the second
    // argument reads a: 1+1+1 = 3.
    EXPECT_EQ(Outcome(e, "Sum(a=1,a,1)"), "Int32 3");
    EXPECT_EQ(e.CompiledOperationCount(), 6); // a, 1, =, a, 1, Sum
    testing::Variables(e)->Variables()[u"a"]->Assign(Value(10));
    EXPECT_EQ(Outcome([&] { return e.Evaluate(); }), "Int32 3"); // the replay assigns 1 again
}

TEST_F(ExpressionEngine, CompiledStateFollowsTextAndLists)
{
    // -1 stands for not compiled, which keeps it apart from a number of steps.
    EXPECT_EQ(e.CompiledOperationCount(), -1);
    EXPECT_EQ(Outcome([&] { return e.Evaluate(); }), "Parse: No expression specified.");
    // A null text is treated like an empty one. The cast picks the overload for char texts.
    EXPECT_EQ(Outcome([&] { return e.Evaluate(static_cast<const char*>(nullptr)); }), "Parse: No expression specified.");

    // A failed compile leaves the expression not compiled: the next Evaluate() compiles again.
    EXPECT_EQ(Outcome(e, "(1"), "Parse: Parenthesis mismatch. Too many '('");
    EXPECT_FALSE(e.IsCompiled());
    EXPECT_EQ(e.CompiledOperationCount(), -1);
    // The failing text is kept, so compiling it again gives the same message.
    EXPECT_EQ(Outcome([&] { return e.Evaluate(); }), "Parse: Parenthesis mismatch. Too many '('");

    EXPECT_EQ(Outcome(e, "1"), "Int32 1");
    EXPECT_EQ(e.CompiledOperationCount(), 1);
    // Setting a text discards the steps at once; parsing waits for the next Evaluate().
    e.SetParseExpression(std::string_view("2"));
    EXPECT_FALSE(e.IsCompiled());
    EXPECT_EQ(Outcome([&] { return e.Evaluate(); }), "Int32 2");
    EXPECT_TRUE(e.IsCompiled());
    (void)e.Operators();
    // Asking for a list that can be changed discards the steps, since the caller may edit it
    // through the reference. The same holds for the data types and functions below, even when
    // nothing is edited.
    EXPECT_FALSE(e.IsCompiled());
    EXPECT_EQ(Outcome([&] { return e.Evaluate(); }), "Int32 2");
    (void)e.DataTypes();
    EXPECT_FALSE(e.IsCompiled());
    EXPECT_EQ(Outcome([&] { return e.Evaluate(); }), "Int32 2");
    (void)e.Functions();
    EXPECT_EQ(e.CompiledOperationCount(), -1);
}

TEST_F(ExpressionEngine, CopySharesVariablesAndCopiesSteps)
{
    testing::Variables(e)->Variables()[u"a"] = std::make_shared<MPVariableInstance>(Value(3));
    // An assertion, because the copy must be taken from a compiled expression for the step counts
    // below to mean anything.
    ASSERT_EQ(Outcome(e, "a*2"), "Int32 6");
    Expression copy(e);
    EXPECT_EQ(copy.CompiledOperationCount(), 3);
    EXPECT_EQ(copy.ParseExpression(), u"a*2");
    // Assigned through the copy, yet both expressions yield 10: the copied steps refer to the same
    // variable instances.
    testing::Variables(copy)->Variables()[u"a"]->Assign(Value(5));
    EXPECT_EQ(Outcome([&] { return copy.Evaluate(); }), "Int32 10");
    EXPECT_EQ(Outcome([&] { return e.Evaluate(); }), "Int32 10");
    // Compares the pointers, so this is one shared matcher and not two with equal contents.
    EXPECT_EQ(testing::Variables(copy), testing::Variables(e));

    // A copy of an expression that is not compiled compiles its text on first use.
    e.SetParseExpression(std::u16string_view(u"a+1"));
    Expression uncompiled(e);
    EXPECT_EQ(uncompiled.CompiledOperationCount(), -1);
    // The name is resolved when the copy compiles, through the shared variables, where a is still
    // 5: 5+1 = 6.
    EXPECT_EQ(Outcome([&] { return uncompiled.Evaluate(); }), "Int32 6");
}

TEST(ExpressionMarkers, SpecialCharactersReplaceTheBrackets)
{
    // A matcher returns the number of characters it takes from the front of the text, or -1 for no
    // match. Deriving from the standard markers keeps their role in the engine and changes only
    // the character.
    struct Open : BracketOpen {
        int Match(std::u16string_view s) override { return !s.empty() && s[0] == u'[' ? 1 : -1; }
    };
    struct Close : BracketClose {
        int Match(std::u16string_view s) override { return !s.empty() && s[0] == u']' ? 1 : -1; }
    };
    struct Separator : FunctionSeparator {
        int Match(std::u16string_view s) override { return !s.empty() && s[0] == u';' ? 1 : -1; }
    };
    Expression e;
    // All three are replaced together; afterwards the round bracket belongs to no matcher, as the
    // last check shows.
    e.SetSpecialCharacters(std::make_shared<Open>(), std::make_shared<Close>(), std::make_shared<Separator>());
    EXPECT_EQ(Outcome(e, "2*[3+4]"), "Int32 14");
    EXPECT_EQ(Outcome(e, "-[2]"), "Int32 -2"); // after '[' an operand is expected
    EXPECT_EQ(Outcome(e, "[1;2]"), "Parse: Invalid function separator found");
    EXPECT_EQ(Outcome(e, "(1)"), "Parse: Invalid token found for '(1)'");
}

TEST(ExpressionUnaryContext, OperandExpectedAfterOperatorsAndOpeningMarkers)
{
    // The rows below keep addresses of these objects, so they must live as long as the table.
    MPNegative negative;
    MPInt32Cast cast;
    SumFunction function;
    BracketOpen open;
    BracketClose close;
    FunctionSeparator separator;
    struct Row {
        const char* name;
        PreviousToken previous;
        bool unary;
    };
    // A sign belongs to the operand that follows unless an operand has just ended. After "(" or an
    // operator the minus is a negation; after a value, a variable or ")" it is a subtraction. A
    // default PreviousToken stands for the start of the text.
    const Row rows[] = {
        {"start", PreviousToken{}, true},
        {"operator", PreviousToken::OfToken(&negative), true},
        {"cast", PreviousToken::OfToken(&cast), true},
        {"function", PreviousToken::OfToken(&function), true},
        {"(", PreviousToken::OfToken(&open), true},
        {",", PreviousToken::OfToken(&separator), true},
        {")", PreviousToken::OfToken(&close), false},
        {"value", PreviousToken::OfOperand(Value(1)), false},
        {"variable", PreviousToken::OfOperand(Value(std::make_shared<MPVariableInstance>())), false},
    };
    for (const Row& r : rows) {
        // Operators and literals ask the question through separate functions, which must agree on
        // each row.
        EXPECT_EQ(MPOperator::IsUnary(r.previous), r.unary) << r.name;
        EXPECT_EQ(MPDataType::IsUnary(r.previous), r.unary) << r.name;
    }
}

TEST(ExpressionRegistration, ListsFollowFlagsAndOrder)
{
    Expression all;
    const DataTypeList& types = all.DataTypes();
    // Position counts here and not just presence. Int32 stands before the wider integer kinds, and
    // the variable matcher comes last.
    const std::type_info* typeOrder[] = {&typeid(MPInt32), &typeid(MPUInt32), &typeid(MPInt64), &typeid(MPUInt64),
        &typeid(MPSByte), &typeid(MPBoolean), &typeid(MPDecimal), &typeid(MPDouble), &typeid(MPSingle),
        &typeid(MPChar), &typeid(MPString), &typeid(MPInt16), &typeid(MPUInt16), &typeid(MPByte),
        &typeid(MPVariable)};
    // Stops the test on a different size, as the loop would otherwise index past the end of the
    // expected array.
    ASSERT_EQ(types.size(), std::size(typeOrder));
    for (std::size_t i = 0; i < types.size(); ++i)
        EXPECT_TRUE(DynamicType(types[i]) == *typeOrder[i]) << i;

    const OperatorList& ops = all.Operators();
    const std::type_info* castOrder[] = {&typeid(MPBooleanCast), &typeid(MPByteCast), &typeid(MPCharCast),
        &typeid(MPDecimalCast), &typeid(MPDoubleCast), &typeid(MPInt16Cast), &typeid(MPInt32Cast),
        &typeid(MPInt64Cast), &typeid(MPSByteCast), &typeid(MPSingleCast), &typeid(MPStringCast),
        &typeid(MPUInt16Cast), &typeid(MPUInt32Cast), &typeid(MPUInt64Cast)};
    // At this point the list only has to be long enough for the casts; its exact length is checked
    // once the operators are known.
    ASSERT_GE(ops.size(), std::size(castOrder));
    for (std::size_t i = 0; i < std::size(castOrder); ++i)
        EXPECT_TRUE(DynamicType(ops[i]) == *castOrder[i]) << i;
    // Then every operator in its order of trial.
    const std::type_info* operatorOrder[] = {&typeid(MPLeftShift), &typeid(MPRightShift),
        &typeid(MPRelationalSmallerEqual), &typeid(MPRelationalLargerEqual), &typeid(MPRelationalSmaller),
        &typeid(MPRelationalLarger), &typeid(MPConditionalAnd), &typeid(MPConditionalOr), &typeid(MPLogicalAnd),
        &typeid(MPLogicalOr), &typeid(MPLogicalXOr), &typeid(MPAddition), &typeid(MPSubtraction),
        &typeid(MPMultiplication), &typeid(MPDivision), &typeid(MPEquality), &typeid(MPInequality),
        &typeid(MPModulo), &typeid(MPPositive), &typeid(MPNegative), &typeid(MPNot), &typeid(MPComplement),
        &typeid(MPAssignment)};
    // 14 casts and 23 operators, with the operators starting at index 14. Longer tokens stand
    // before those they begin with: << and <= before <, && before &, == before =. Trying the short
    // one first would split the long one.
    ASSERT_EQ(ops.size(), std::size(castOrder) + std::size(operatorOrder));
    for (std::size_t i = 0; i < std::size(operatorOrder); ++i)
        EXPECT_TRUE(DynamicType(ops[std::size(castOrder) + i]) == *operatorOrder[i]) << i;

    const FunctionList& functions = all.Functions();
    const std::type_info* functionOrder[] = {&typeid(MPAbs), &typeid(MPAcos), &typeid(MPAsin), &typeid(MPAtan),
        &typeid(MPAtan2), &typeid(MPCeiling), &typeid(MPCos), &typeid(MPCosh), &typeid(MPExp), &typeid(MPFloor),
        &typeid(MPLog), &typeid(MPLog10), &typeid(MPMax), &typeid(MPMin), &typeid(MPPow), &typeid(MPRound),
        &typeid(MPSign), &typeid(MPSin), &typeid(MPSqrt), &typeid(MPTan), &typeid(MPTanh), &typeid(MPTruncate)};
    ASSERT_EQ(functions.size(), std::size(functionOrder));
    for (std::size_t i = 0; i < functions.size(); ++i)
        EXPECT_TRUE(DynamicType(functions[i]) == *functionOrder[i]) << i;
    // The flags name Sqrt first, yet the list has Max first: flags select entries, and the order
    // stays the built-in one.
    Expression two(MPDefault::DataTypes::None, MPDefault::Operators::None,
        MPDefault::Functions::Sqrt | MPDefault::Functions::Max);
    ASSERT_EQ(two.Functions().size(), 2u);
    EXPECT_TRUE(DynamicType(two.Functions()[0]) == typeid(MPMax));
    EXPECT_TRUE(DynamicType(two.Functions()[1]) == typeid(MPSqrt));

    // Data-type flags choose the literals and the casts; Variable adds no cast.
    Expression some(MPDefault::DataTypes::Int32 | MPDefault::DataTypes::Variable);
    // Two data types but a single cast, since a variable is not a kind to convert to.
    EXPECT_EQ(some.DataTypes().size(), 2u);
    ASSERT_EQ(some.Operators().size(), 1u);
    EXPECT_TRUE(DynamicType(some.Operators()[0]) == typeid(MPInt32Cast));
    EXPECT_TRUE(some.Functions().empty());

    // Index 0 is the Int32 cast brought in by the data-type flag, so the chosen operators start at
    // index 1.
    Expression shifts(MPDefault::DataTypes::Int32, MPDefault::Operators::LeftShift | MPDefault::Operators::Not,
        MPDefault::Functions::None);
    ASSERT_EQ(shifts.Operators().size(), 3u);
    EXPECT_TRUE(DynamicType(shifts.Operators()[1]) == typeid(MPLeftShift));
    EXPECT_TRUE(DynamicType(shifts.Operators()[2]) == typeid(MPNot));

    EXPECT_EQ(all.FindDataType<MPVariable>().size(), 1u);
    EXPECT_EQ(all.FindOperator<MPNegative>().size(), 1u);
    // The class asked for is a base of the registered matchers; a search that accepted derived
    // classes would return them all.
    EXPECT_TRUE(all.FindDataType<MPDataType>().empty()); // exact classes only
    EXPECT_TRUE(Expression(MPDefault::DataTypes::Int32).FindDataType<MPVariable>().empty());
}

TEST(ExpressionRegistration, CallersMayRemoveMatchers)
{
    Expression e;
    auto& types = e.DataTypes();
    // DataTypes() returns the live list, so erasing from it changes what the next compile
    // recognises. Without the variable matcher a bare name fits no token.
    std::erase_if(types, [](const auto& t) { return DynamicType(t) == typeid(MPVariable); });
    EXPECT_EQ(Outcome(e, "x"), "Parse: Invalid token found for 'x'");
}

TEST(ExpressionText, Utf8AndUtf16TextsAgree)
{
    Expression e;
    // The same text enters once as UTF-16 and once as UTF-8, where the character takes the two
    // bytes C3 A9. Equal results show that the input is decoded before matching.
    EXPECT_EQ(Outcome([&] { return e.Evaluate(u"\"\u00e9\""); }), "String \"\\u00E9\"");
    EXPECT_EQ(Outcome(e, "\"\xC3\xA9\""), "String \"\\u00E9\"");
    // A message quotes the rest as UTF-8; malformed input becomes U+FFFD, never a crash.
    EXPECT_EQ(Outcome(e, "\xC3\xA9"), "Parse: Invalid token found for '\xC3\xA9'");
    // The byte FF cannot occur in UTF-8. It is decoded to U+FFFD, which the message writes as EF
    // BF BD.
    EXPECT_EQ(Outcome(e, "\xFF"), "Parse: Invalid token found for '\xEF\xBF\xBD'");
}

} // namespace
} // namespace evaluator
