// Every pair of numeric kinds, each operand made by a cast, through the two-operand operators and
// Max/Min: the kind (and value) of the result or the exact refusal. The expected kinds come from
// the promotion table written out below, not from the code under test.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "evaluator/Expression.h"
#include "tests/evaluator/EvaluatorTestSupport.h"

namespace evaluator {
namespace {

using testing::ArgumentRefused;
using testing::OperatorRefused;
using testing::Outcome;

struct NumericKind {
    const char* name; // type name without the prefix
    const char* cast;
};

constexpr std::array<NumericKind, 12> kKinds = {{
    {"Char", "(char)"},
    {"SByte", "(sbyte)"},
    {"Byte", "(byte)"},
    {"Int16", "(short)"},
    {"UInt16", "(ushort)"},
    {"Int32", "(int)"},
    {"UInt32", "(uint)"},
    {"Int64", "(long)"},
    {"UInt64", "(ulong)"},
    {"Single", "(float)"},
    {"Double", "(double)"},
    {"Decimal", "(decimal)"},
}};

// Result kind of the numeric promotion; rows are the left operand, columns the right one, both
// in the order of kKinds. "-" is a refused pair.
constexpr const char* kPromotion[12][12] = {
    // Char     SByte     Byte      Int16     UInt16    Int32     UInt32    Int64     UInt64    Single    Double    Decimal
    {"Int32", "Int32", "Int32", "Int32", "Int32", "Int32", "UInt32", "Int64", "UInt64", "Single", "Double", "Decimal"},
    {"Int32", "Int32", "Int32", "Int32", "Int32", "Int32", "Int64", "Int64", "-", "Single", "Double", "Decimal"},
    {"Int32", "Int32", "Int32", "Int32", "Int32", "Int32", "UInt32", "Int64", "UInt64", "Single", "Double", "Decimal"},
    {"Int32", "Int32", "Int32", "Int32", "Int32", "Int32", "Int64", "Int64", "-", "Single", "Double", "Decimal"},
    {"Int32", "Int32", "Int32", "Int32", "Int32", "Int32", "UInt32", "Int64", "UInt64", "Single", "Double", "Decimal"},
    {"Int32", "Int32", "Int32", "Int32", "Int32", "Int32", "Int64", "Int64", "-", "Single", "Double", "Decimal"},
    {"UInt32", "Int64", "UInt32", "Int64", "UInt32", "Int64", "UInt32", "Int64", "UInt64", "Single", "Double",
        "Decimal"},
    {"Int64", "Int64", "Int64", "Int64", "Int64", "Int64", "Int64", "Int64", "-", "Single", "Double", "Decimal"},
    {"UInt64", "-", "UInt64", "-", "UInt64", "-", "UInt64", "-", "UInt64", "Single", "Double", "Decimal"},
    {"Single", "Single", "Single", "Single", "Single", "Single", "Single", "Single", "Single", "Single", "Double", "-"},
    {"Double", "Double", "Double", "Double", "Double", "Double", "Double", "Double", "Double", "Double", "Double", "-"},
    {"Decimal", "Decimal", "Decimal", "Decimal", "Decimal", "Decimal", "Decimal", "Decimal", "Decimal", "-", "-",
        "Decimal"},
};

// Max and Min keep the narrowest kind for the five small kinds (Char counting as UInt16).
constexpr const char* kNarrow[5][5] = {
    // Char      SByte    Byte      Int16    UInt16
    {"UInt16", "Int32", "UInt16", "Int32", "UInt16"},
    {"Int32", "SByte", "Int16", "Int16", "Int32"},
    {"UInt16", "Int16", "Byte", "Int16", "UInt16"},
    {"Int32", "Int16", "Int16", "Int16", "Int32"},
    {"UInt16", "Int32", "UInt16", "Int32", "UInt16"},
};

bool IsIntegerResult(const std::string& kind)
{
    return kind == "Int32" || kind == "UInt32" || kind == "Int64" || kind == "UInt64";
}

struct OperatorCase {
    const char* op;
    int left;
    int right;
    bool integersOnly; // the bitwise operators refuse Single, Double and Decimal
    // Result text for a numeric result kind: the value in that kind.
    std::string (*expected)(const std::string& kind);
};

const OperatorCase kOperators[] = {
    {"+", 7, 2, false, [](const std::string& k) { return k + " 9"; }},
    {"-", 7, 2, false, [](const std::string& k) { return k + " 5"; }},
    {"*", 7, 2, false, [](const std::string& k) { return k + " 14"; }},
    {"/", 7, 2, false, [](const std::string& k) { return k + (IsIntegerResult(k) ? " 3" : " 3.5"); }},
    {"%", 7, 2, false, [](const std::string& k) { return k + " 1"; }},
    {"&", 6, 3, true, [](const std::string& k) { return k + " 2"; }},
    {"|", 6, 3, true, [](const std::string& k) { return k + " 7"; }},
    {"^", 6, 3, true, [](const std::string& k) { return k + " 5"; }},
    {"==", 7, 7, false, [](const std::string&) { return std::string("Boolean true"); }},
    {"!=", 7, 7, false, [](const std::string&) { return std::string("Boolean false"); }},
    {"<", 2, 7, false, [](const std::string&) { return std::string("Boolean true"); }},
    {">=", 2, 7, false, [](const std::string&) { return std::string("Boolean false"); }},
};

TEST(PromotionMatrix, EveryPairOfNumericKindsThroughEveryTwoOperandOperator)
{
    Expression e;
    for (const OperatorCase& c : kOperators) {
        for (std::size_t l = 0; l < kKinds.size(); ++l) {
            for (std::size_t r = 0; r < kKinds.size(); ++r) {
                const std::string kind = kPromotion[l][r];
                const std::string text = std::string(kKinds[l].cast) + std::to_string(c.left) + c.op + kKinds[r].cast
                    + std::to_string(c.right);
                const bool refused = kind == "-" || (c.integersOnly && !IsIntegerResult(kind));
                const std::string expected
                    = refused ? OperatorRefused(c.op, kKinds[l].name, kKinds[r].name) : c.expected(kind);
                EXPECT_EQ(Outcome(e, text), expected) << text;
            }
        }
    }
}

TEST(PromotionMatrix, TheTableIsSymmetric)
{
    for (std::size_t l = 0; l < kKinds.size(); ++l)
        for (std::size_t r = 0; r < kKinds.size(); ++r)
            EXPECT_STREQ(kPromotion[l][r], kPromotion[r][l]) << kKinds[l].name << " " << kKinds[r].name;
}

TEST(PromotionMatrix, MaxAndMinKeepTheNarrowKindOrPromote)
{
    Expression e;
    for (const char* function : {"Max", "Min"}) {
        for (std::size_t l = 0; l < kKinds.size(); ++l) {
            for (std::size_t r = 0; r < kKinds.size(); ++r) {
                std::string kind = l < 5 && r < 5 ? kNarrow[l][r] : kPromotion[l][r];
                const std::string text = std::string(function) + "(" + kKinds[l].cast + "7," + kKinds[r].cast + "9)";
                const std::string expected = kind == "-"
                    ? ArgumentRefused(std::string(function) + "()", kKinds[l].name, kKinds[r].name)
                    : kind + (std::string(function) == "Max" ? " 9" : " 7");
                EXPECT_EQ(Outcome(e, text), expected) << text;
            }
        }
    }
}

// The non-numeric kinds against a number, in both orders: every operator refuses them, except
// that "+" joins a String with anything but a Boolean on its left.
TEST(PromotionMatrix, NonNumericKindsAgainstNumbers)
{
    Expression e;
    struct Other {
        const char* name;
        const char* text;
    };
    const Other others[] = {{"Boolean", "true"}, {"String", "\"s\""}};
    for (const OperatorCase& c : kOperators) {
        for (const Other& o : others) {
            for (const NumericKind& k : kKinds) {
                const std::string number = std::string(k.cast) + "1";
                const bool stringPlus = std::string(c.op) == "+" && std::string(o.name) == "String";
                if (stringPlus)
                    continue;
                std::string text = o.text + std::string(c.op) + number;
                EXPECT_EQ(Outcome(e, text), OperatorRefused(c.op, o.name, k.name)) << text;
                text = number + c.op + o.text;
                EXPECT_EQ(Outcome(e, text), OperatorRefused(c.op, k.name, o.name)) << text;
            }
        }
    }
}

} // namespace
} // namespace evaluator
