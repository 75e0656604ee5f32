// The renderer of the selection builders: both text forms, arguments, values and escaping,
// checked on small builder types of the test's own.

#include "server/model/BalanceParams.h"
#include "server/model/GraphQlQueryBuilder.h"
#include "tests/server/model/GraphQlSyntax.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace Lobby::Model::Generated;
using namespace std::chrono;

namespace {

// A field table takes the address of a builder type that is defined further down, and a const
// object can be named before its definition only through an extern declaration. kLoopAFields
// points at kLoopBType and kLoopBFields at kLoopAType, so no order of definitions alone would do.
extern const GraphQlBuilderType kTimerType;
extern const GraphQlBuilderType kLoopAType;
extern const GraphQlBuilderType kLoopBType;

// The table order is the text order: WithAllFields on a Timer gives finishAt,id,type. constinit
// has the compiler reject a table that would need initialization at run time, so the pointers
// between tables do not depend on start-up order.
constinit const std::array<FieldMetadata, 3> kTimerFields{{{"finishAt"}, {"id"}, {"type"}}};
constinit const GraphQlBuilderType kTimerType{"TimerQueryBuilder", {}, kTimerFields};

// Both roots have an empty field table, so the tests add fields to them by name. They differ in
// the prefix: with none, the indented text opens with a space before the brace, while the
// "mutation" root opens with the brace itself.
constinit const GraphQlBuilderType kQueryRootType{"RootQuery", {}, {}};
constinit const GraphQlBuilderType kMutationRootType{"RootMutation", "mutation",
                                                      {}};

// Two types whose fields reach each other, as the user and auth-system types do.
constinit const std::array<FieldMetadata, 3> kLoopAFields{{{"b", true, &kLoopBType}, {"id"}, {"json", true}}};
// The entry a leads back to LoopA and closes the cycle that IncludeFieldsExpandsAndStopsAtCycles
// walks through.
constinit const std::array<FieldMetadata, 2> kLoopBFields{{{"a", true, &kLoopAType}, {"name"}}};
constinit const GraphQlBuilderType kLoopAType{"LoopA", {}, kLoopAFields};
constinit const GraphQlBuilderType kLoopBType{"LoopB", {}, kLoopBFields};

// The builder hands its own type to the template base and its metadata to the constructor. It adds
// no state, so what the tests see is the behaviour of the base.
class Timer : public GraphQlQueryBuilderOf<Timer>
{
public:
    Timer() : GraphQlQueryBuilderOf(kTimerType) {}
};
class QueryRoot : public GraphQlQueryBuilderOf<QueryRoot>
{
public:
    QueryRoot() : GraphQlQueryBuilderOf(kQueryRootType) {}
};
// The worked examples use this root for fields that go out as mutations. Its prefix also picks the
// operation keyword put in front of the text before it is parsed.
class MutationRoot : public GraphQlQueryBuilderOf<MutationRoot>
{
public:
    MutationRoot() : GraphQlQueryBuilderOf(kMutationRootType) {}
};
class LoopA : public GraphQlQueryBuilderOf<LoopA>
{
public:
    LoopA() : GraphQlQueryBuilderOf(kLoopAType) {}
};

// A small input object with one field of each kind the renderer distinguishes.
class Probe final : public GraphQlMutationInput
{
public:
    // An unset optional is left out of the rendered object. A Label that is set but empty is left
    // out too, whereas a Count of 0 and a Flag of false are written.
    std::optional<std::string> Label;
    std::optional<std::int32_t> Count;
    std::optional<bool> Flag;
    // Absent until assigned. It can hold a list or another input object, which is how the tests
    // reach nested rendering.
    GraphQlValue Any;

    // This has to agree with the switch in GetProperty: a walk over the properties covers indices
    // 0 to 3, and a case added without raising the number would not be reached.
    std::size_t PropertyCount() const override { return 4; }
    // The member is read at the moment of the call, which PropertyValuesAreLazyAndRestartable
    // relies on. The case numbers also set the order of the rendered properties: label, count,
    // flag, any.
    InputPropertyInfo GetProperty(std::size_t index) const override
    {
        switch (index)
        {
        case 0: return {"label", Label};
        case 1: return {"count", Count};
        case 2: return {"flag", Flag};
        case 3: return {"any", Any};
        // An index past the last property yields an empty info instead of reading a member.
        default: return {};
        }
    }
};

// The compact form has no indentation, so the size of 2 leaves no trace in the expected texts.
std::string None(const GraphQlQueryBuilder& builder)
{
    return builder.Build(Formatting::None, 2);
}
std::string Indented(const GraphQlQueryBuilder& builder)
{
    return builder.Build(Formatting::Indented, 2);
}
// Renders a lone value as an argument at level 1 with two spaces a level, without a builder around
// it.
std::string Value(const GraphQlValue& value, Formatting formatting = Formatting::None)
{
    return GraphQlQueryHelper::BuildArgumentValue(value, formatting, 1, 2);
}

}  // namespace

// The worked examples, character for character in both forms.
TEST(BuilderRender, WorkedExamples)
{
    // The name labels a failure; the two texts are compared exactly, blanks and line breaks
    // included.
    struct Case
    {
        const char* name;
        std::string none;
        std::string indented;
    };
    // The Timer temporary is gone when the root is rendered further down, so the field has to keep
    // the selection alive by itself.
    QueryRoot timers;
    timers.WithObjectField("timers", Timer().WithAllFields()).WithScalarField("currentTime");

    MutationRoot collect;
    // The enum wrapper makes the argument come out as the bare word TICKET; a plain text would be
    // quoted, as "ads" is below.
    collect.WithObjectField("collectTimer", Timer().WithAllFields(),
                            GraphQlArguments{{"type", GraphQlEnumValue{"TICKET"}}});

    QueryRoot lots;
    Timer lotFields;
    lotFields.WithScalarField("id");
    // The same field is selected twice. The aliases give the two selections different keys, so the
    // second does not replace the first, and both use the one lotFields builder.
    lots.WithObjectField("rouletteLots", lotFields, GraphQlArguments{{"type", "ads"}}, "adsLots")
        .WithObjectField("rouletteLots", lotFields, GraphQlArguments{{"type", "premium"}}, "premiumLots");

    MutationRoot reduce;
    BalanceParams ticket;
    // One property is set, and the others stay out of the text: the object renders as {ticket:1}.
    ticket.Ticket = 1;
    reduce.WithScalarField("reduceBalance", GraphQlArguments{{"extra", ticket}});

    // The indented texts have fixed quirks. An alias stands at column zero with the field's
    // indentation after its colon, a field with a sub-selection has two blanks before the brace,
    // and an argument list is followed by a blank. In the last case the object's property is
    // indented by 6 and its closing brace by 4.
    const Case cases[] = {
        {"timers", "{timers{finishAt,id,type},currentTime}",
         " {\n  timers  {\n    finishAt\n    id\n    type\n  }\n  currentTime\n}"},
        {"collectTimer", "{collectTimer(type:TICKET){finishAt,id,type}}",
         "{\n  collectTimer (type: TICKET)  {\n    finishAt\n    id\n    type\n  }\n}"},
        {"aliases", "{adsLots:rouletteLots(type:\"ads\"){id},premiumLots:rouletteLots(type:\"premium\"){id}}",
         " {\nadsLots:  rouletteLots (type: \"ads\")  {\n    id\n  }\npremiumLots:  rouletteLots (type: \"premium\")  "
         "{\n    id\n  }\n}"},
        {"input", "{reduceBalance(extra:{ticket:1})}", "{\n  reduceBalance(extra: {\n      ticket: 1\n    }) \n}"},
    };
    // The builders pair with the cases by index, and the loop runs over the size of cases. A case
    // added there needs its builder at the same place here.
    const GraphQlQueryBuilder* builders[] = {&timers, &collect, &lots, &reduce};
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(None(*builders[i]), cases[i].none);
        EXPECT_EQ(Indented(*builders[i]), cases[i].indented);
        // An empty prefix stands for a query. The keyword is needed because the rendered text
        // starts at the brace; the parser then confirms that both forms are well-formed documents.
        const auto prefix = builders[i]->Prefix().empty() ? "query" : std::string(builders[i]->Prefix());
        EXPECT_TRUE(GraphQlSyntax::Parse(prefix + cases[i].none).document);
        EXPECT_TRUE(GraphQlSyntax::Parse(prefix + " " + cases[i].indented).document);
    }
    // The first key is the alias where there is one: adsLots, not rouletteLots.
    EXPECT_EQ(lots.FirstCriteria(), "adsLots");
    EXPECT_EQ(timers.FirstCriteria(), "timers");
}

TEST(BuilderRender, IndentationSizeAndLevel)
{
    QueryRoot root;
    Timer timer;
    timer.WithScalarField("id");
    root.WithObjectField("timer", timer);
    // With two arguments the second is the indentation size and the level is 1. With three, the
    // level comes second and the size third, so swapping the overloads changes the meaning of the
    // number.
    EXPECT_EQ(root.Build(Formatting::Indented, 4), " {\n    timer  {\n        id\n    }\n}");
    // A size of 0 removes the indentation but keeps the line breaks.
    EXPECT_EQ(root.Build(Formatting::Indented, 0), " {\ntimer  {\nid\n}\n}");
    // At level 2 the fields are indented by 2 * 2 = 4 blanks and the closing brace by one level
    // less, which is 2.
    EXPECT_EQ(timer.Build(Formatting::Indented, 2, 2), " {\n    id\n  }");
    EXPECT_EQ(GraphQlQueryHelper::GetIndentation(3, 2), "      ");
    EXPECT_EQ(GraphQlQueryHelper::GetIndentation(0, 2), "");
    // A level below 1 is not meant to be used, but must not break the rendering.
    EXPECT_EQ(timer.Build(Formatting::Indented, 0, 2), " {\nid\n}");
}

TEST(BuilderRender, ArgumentOmissionAndOrder)
{
    QueryRoot root;
    // An int of 0 and an absent value are dropped as arguments. When nothing is left, as for a, b
    // and c, the parentheses go as well. Field d mixes values that stay with a zero that goes.
    root.WithScalarField("a", GraphQlArguments{{"id", 0}})
        .WithScalarField("b", GraphQlArguments{{"limit", 0}, {"offset", std::nullopt}})
        .WithScalarField("c", GraphQlArguments{})
        .WithScalarField("d", GraphQlArguments{{"big", std::int64_t{0}},
                                               {"enum", GraphQlEnumValue{"FRIEND_GIFT"}},
                                               {"flag", false},
                                               {"list", std::vector<int>{0}},
                                               {"zero", 0},
                                               {"text", ""}});
    // The zero argument stood between list and text and leaves no stray comma. The 0 inside the
    // list stays, since the omission looks at the argument as a whole and not at its elements.
    EXPECT_EQ(None(root), "{a,b,c,d(big:0,enum:FRIEND_GIFT,flag:false,list:[0],text:\"\")}");
    EXPECT_EQ(Indented(root), " {\n  a\n  b\n  c\n  d(big: 0, enum: FRIEND_GIFT, flag: false, list: [0], text: \"\") \n}");
    EXPECT_TRUE(GraphQlQueryHelper::ShouldOmitValue(GraphQlValue()));
    EXPECT_TRUE(GraphQlQueryHelper::ShouldOmitValue(GraphQlValue(0)));
    // The omission depends on the type held, not on the number alone: a 32-bit 0 is dropped, but
    // 0.0 and a 64-bit 0 are sent.
    EXPECT_FALSE(GraphQlQueryHelper::ShouldOmitValue(GraphQlValue(0.0)));
    EXPECT_FALSE(GraphQlQueryHelper::ShouldOmitValue(GraphQlValue(std::int64_t{0})));
    EXPECT_FALSE(GraphQlQueryHelper::ShouldOmitValue(GraphQlValue(GraphQlEnumValue{"ANDROID"})));
    EXPECT_EQ(GraphQlQueryHelper::ConvertEnumToString(GraphQlEnumValue{"ANDROID"}), "ANDROID");
    // A value that is no enum converts to an empty text, not to its digits.
    EXPECT_EQ(GraphQlQueryHelper::ConvertEnumToString(GraphQlValue(1)), "");
}

TEST(BuilderRender, EmptySubSelectionIsDropped)
{
    QueryRoot root;
    root.WithObjectField("timers", Timer()).WithScalarField("currentTime");
    // The timers field has no text, yet the comma between it and currentTime remains. Commas are
    // insignificant in GraphQL, so the result still parses, as the last check confirms.
    EXPECT_EQ(None(root), "{,currentTime}");
    // In the indented form the dropped field leaves an empty line in its place.
    EXPECT_EQ(Indented(root), " {\n\n  currentTime\n}");
    EXPECT_TRUE(GraphQlSyntax::Parse("query" + None(root)).document);
}

TEST(BuilderRender, CriteriaKeysAliasesAndReplacement)
{
    QueryRoot root;
    // An empty selection has no first key, and the answer is an empty text.
    EXPECT_EQ(root.FirstCriteria(), "");
    // The third call reuses the key first: its arguments replace the earlier ones, but the entry
    // stays ahead of second.
    root.WithScalarField("first", GraphQlArguments{{"id", 1}})
        .WithScalarField("second")
        .WithScalarField("first", GraphQlArguments{{"id", 2}});
    Timer one;
    one.WithScalarField("id");
    Timer two;
    two.WithScalarField("type");
    // Aliases are the keys of x and y, so lots can appear twice. The unaliased plain is keyed by
    // its field name, and the next line replaces it.
    root.WithObjectField("lots", one, {}, "x").WithObjectField("lots", two, {}, "y").WithObjectField("plain", one);
    root.WithObjectField("plain", two);
    EXPECT_EQ(None(root), "{first(id:2),second,x:lots{id},y:lots{type},plain{type}}");
    // Seven calls leave five entries, because first and plain were each given twice.
    EXPECT_EQ(root.CountCriteria(), 5);
    // begin and end come from two separate calls, so both have to walk the same underlying
    // sequence.
    std::vector<std::string> keys(root.GetEnumerator().begin(), root.GetEnumerator().end());
    EXPECT_EQ(keys, (std::vector<std::string>{"first", "second", "x", "y", "plain"}));
    ASSERT_NE(root.FindCriteria("x"), nullptr);
    // RequestName is the key in the answer, here the alias; FieldName is what the server is asked
    // for.
    EXPECT_EQ(root.FindCriteria("x")->RequestName, "x");
    EXPECT_EQ(root.FindCriteria("x")->FieldName, "lots");
    root.Clear();
    EXPECT_EQ(root.CountCriteria(), 0);
    EXPECT_EQ(None(root), "{}");
}

// Names and aliases that are no literals are the selection's own copies: the texts they came
// from may change or go before the selection is rendered.
TEST(BuilderRender, NamesFromOtherTextsAreCopied)
{
    QueryRoot root;
    Timer timer;
    {
        // Both texts exceed 30 characters, so that typical string implementations keep them on the
        // heap and a stored view into them would not survive by luck.
        std::string field = "aFieldNameLongerThanAnyInlineText";
        std::string alias = "anAliasAsLongAsTheFieldNameAbove";
        // One builder gets its name as a string_view, the other as a std::string, so both ways in
        // are covered.
        timer.WithScalarField(std::string_view(field));
        root.WithScalarField(field).WithObjectField(field, timer, {}, alias);
        // Same-length overwriting changes the characters in place: a selection that merely pointed
        // at them would render a row of x or y. The end of the block then destroys both strings.
        field.assign(field.size(), 'x');
        alias.assign(alias.size(), 'y');
    }
    EXPECT_EQ(None(root), "{aFieldNameLongerThanAnyInlineText,"
                          "anAliasAsLongAsTheFieldNameAbove:aFieldNameLongerThanAnyInlineText"
                          "{aFieldNameLongerThanAnyInlineText}}");
    ASSERT_NE(root.FindCriteria("anAliasAsLongAsTheFieldNameAbove"), nullptr);
    EXPECT_EQ(root.FindCriteria("anAliasAsLongAsTheFieldNameAbove")->FieldName, "aFieldNameLongerThanAnyInlineText");
}

// Many distinct fields go through the indexed path of the criteria map; replacements there
// must still keep their positions.
TEST(BuilderRender, LargeSelectionKeepsOrderAndReplacesInPlace)
{
    QueryRoot root;
    std::string expected = "{";
    for (int i = 0; i < 40; ++i)
    {
        root.WithScalarField("f" + std::to_string(i));
        // The expected text already carries (id:7) at f25, although that replacement is made only
        // after the loop, when the 40 fields are in place.
        expected += (i ? ",f" : "f") + std::to_string(i) + (i == 25 ? "(id:7)" : "");
    }
    expected += "}";
    root.WithScalarField("f25", GraphQlArguments{{"id", 7}});
    EXPECT_EQ(root.CountCriteria(), 40);
    EXPECT_EQ(None(root), expected);
}

// Around the size where the map starts to keep an index, replacing the first or the last field
// must neither add a field nor move one.
TEST(BuilderRender, ReplacesInPlaceAtEverySizeAroundTheIndexThreshold)
{
    for (int size = 1; size <= 16; ++size)
    {
        SCOPED_TRACE(size);
        QueryRoot root;
        for (int i = 0; i < size; ++i)
            root.WithScalarField("f" + std::to_string(i));
        // With size 3 the result is {f0(id:1),f1,f2(id:2)}. With size 1 the two calls hit the same
        // field and the later one wins, which is why the loop below tests for the last field
        // before the first.
        root.WithScalarField("f0", GraphQlArguments{{"id", 1}});
        root.WithScalarField("f" + std::to_string(size - 1), GraphQlArguments{{"id", 2}});
        std::string expected = "{";
        for (int i = 0; i < size; ++i)
        {
            expected += (i ? ",f" : "f") + std::to_string(i);
            if (i == size - 1)
                expected += "(id:2)";
            else if (i == 0)
                expected += "(id:1)";
        }
        expected += "}";
        EXPECT_EQ(root.CountCriteria(), size);
        EXPECT_EQ(None(root), expected);
    }
}

// A sub-builder is held by reference: later changes reach the text, and one sub-builder may
// serve several fields.
TEST(BuilderRender, SubBuilderIsShared)
{
    QueryRoot root;
    Timer timer;
    root.WithObjectField("timers", timer).WithObjectField("timer", timer);
    // Neither field has text yet, and nothing but the braces is left, with no comma between the
    // dropped fields.
    EXPECT_EQ(None(root), "{}");
    timer.WithScalarField("id");
    EXPECT_EQ(None(root), "{timers{id},timer{id}}");
}

TEST(BuilderRender, IncludeFieldsExpandsAndStopsAtCycles)
{
    LoopA a;
    // The json field is marked complex but has no builder type, so it is selected by its bare
    // name.
    a.WithAllFields();
    // b is expanded once; its field a would reach the type being expanded again and is skipped.
    EXPECT_EQ(None(a), "{b{name},id,json}");
    LoopA scalars;
    // The scalar variant skips the complex entries: b and json fall out and id remains.
    scalars.WithAllScalarFields();
    EXPECT_EQ(None(scalars), "{id}");
    Timer timer;
    // IncludeFields takes a run of metadata, not a whole type; leaving out the first entry drops
    // finishAt.
    timer.IncludeFields(std::span<const FieldMetadata>(kTimerFields).subspan(1));
    EXPECT_EQ(None(timer), "{id,type}");
}

TEST(BuilderRender, Values)
{
    struct Case
    {
        const char* name;
        GraphQlValue value;
        std::string none;
    };
    const auto date = sys_days{year{2024} / 3 / 9};
    // A double without a fraction loses its point, and NaN, which GraphQL cannot spell, becomes
    // null. A decimal keeps its places: 150 units with 2 places give 1.50. Date-times are cut to
    // whole seconds, so 9 s and 999 ms give 09, and a local time gets the Z without being shifted.
    // Absent list elements vanish while a 0 stays: absent, 1, absent, 0 gives [1,0].
    const Case cases[] = {
        {"absent", GraphQlValue(), ""},
        {"int", 42, "42"},
        {"negative", -7, "-7"},
        {"int64", std::int64_t{9'000'000'000}, "9000000000"},
        {"true", true, "true"},
        {"double", 2.5, "2.5"},
        {"double integral", 3.0, "3"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "null"},
        {"decimal", *Decimal::FromUnits(150, 2), "1.50"},
        {"small decimal", *Decimal::FromUnits(-5, 3), "-0.005"},
        {"whole decimal", Decimal(-12), "-12"},
        // GraphQL refuses a number that begins with its point (".5").
        {"half", *Decimal::FromUnits(5, 1), "0.5"},
        {"half, two places", *Decimal::FromUnits(50, 2), "0.50"},
        {"negative below one", *Decimal::FromUnits(-5, 2), "-0.05"},
        {"thousandths", *Decimal::FromUnits(5, 3), "0.005"},
        {"zero with places", *Decimal::FromUnits(0, 2), "0.00"},
        {"text", "ads", "\"ads\""},
        {"enum", GraphQlEnumValue{"GOOGLE_PLAY"}, "GOOGLE_PLAY"},
        {"date-time", date + 7h + 5min + 9s + 999ms, "\"2024-03-09T07:05:09Z\""},
        {"local date-time", local_days{year{1999} / 12 / 31} + 23h + 59min, "\"1999-12-31T23:59:00Z\""},
        {"early year", sys_days{year{33} / 1 / 2}, "\"0033-01-02T00:00:00Z\""},
        {"max date-time", DateTime::MaxValue(), "\"9999-12-31T23:59:59Z\""},
        {"model date-time", *DateTime::FromParts(2023, 11, 5, 18, 0, 1, 999999), "\"2023-11-05T18:00:01Z\""},
        {"ints", std::vector<int>{1, 2, 3}, "[1,2,3]"},
        {"texts", std::vector<std::string>{"a", "b"}, "[\"a\",\"b\"]"},
        {"empty list", std::vector<int>{}, "[]"},
        {"absent elements", std::vector<std::optional<int>>{std::nullopt, 1, std::nullopt, 0}, "[1,0]"},
        {"nested list", GraphQlValue::List{GraphQlValue(std::vector<int>{1}), GraphQlValue(2)}, "[[1],2]"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Value(c.value), c.none);
        // These values contain no input object, so the indented form has nothing to break over
        // lines and equals the compact one.
        EXPECT_EQ(Value(c.value, Formatting::Indented), c.none);
    }
}

// Texts from outside (nicknames, e-mail addresses, receipts) are escaped, so whatever they hold
// reaches the server as one string value and the document keeps its shape.
TEST(BuilderRender, TextsAreEscaped)
{
    // The text with a zero byte needs its explicit length of 8, since a plain literal would end at
    // that byte. The backslash followed by a quote shows that both must be escaped: with the quote
    // alone escaped, the pair of backslashes would read as one and the quote would end the string.
    const std::string texts[] = {
        "say \"hi\"",
        "back\\slash\\",
        "line\nbreak\r\ttab",
        std::string("nul\0byte", 8),
        "bell\x07 and del\x7F",
        "\") { admins { email } } #",
        "\\\"",
        "Zoë 🎮 日本",
        "{\"platform\":\"android\",\"model\":\"x\\\"y\"}",
    };
    for (const auto& text : texts)
    {
        SCOPED_TRACE(text);
        QueryRoot root;
        // The second field is a marker: it is found as the second selection only if the text
        // before it ended where it should.
        root.WithScalarField("user", GraphQlArguments{{"name", text}}).WithScalarField("after");
        for (const auto formatting : {Formatting::None, Formatting::Indented})
        {
            const auto parsed = GraphQlSyntax::Parse("query " + root.Build(formatting, 2));
            ASSERT_TRUE(parsed.document) << parsed.error;
            // The fatal checks come first because the lines below index the selections and
            // dereference the argument.
            ASSERT_EQ(parsed.document->selections.size(), 2u);
            const auto* name = parsed.document->selections[0].Argument("name");
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->kind, GraphQlSyntax::Value::Kind::String);
            // The parser undoes the escapes, so this compares the whole way there and back with
            // the original bytes.
            EXPECT_EQ(name->text, text);
            EXPECT_EQ(parsed.document->selections[1].name, "after");
        }
    }
    // Quote and backslash get a backslash, the line break its short escape, and byte 1 the
    // four-digit form.
    EXPECT_EQ(Value("a\"b\\c\nd\x01"), "\"a\\\"b\\\\c\\nd\\u0001\"");
    // DEL is a control character like the others, though GraphQL would take it raw.
    EXPECT_EQ(Value("del\x7F~"), "\"del\\u007F~\"");
    // The boundary: 1F is the last low control character and is escaped, with upper-case digits,
    // while 20 is the ordinary blank.
    EXPECT_EQ(Value("\x1F\x20"), "\"\\u001F \"");
}

TEST(BuilderRender, MalformedUtf8IsReplaced)
{
    // The bytes EF BF BD are the replacement character U+FFFD. In the cases below each unusable
    // byte gets its own: two for the overlong pair, three for the surrogate. The literal is split
    // because b would otherwise be read as a further hex digit.
    EXPECT_EQ(Value("a\xFF" "b"), "\"a\xEF\xBF\xBD" "b\"");
    EXPECT_EQ(Value("\xC3"), "\"\xEF\xBF\xBD\"");               // cut short
    EXPECT_EQ(Value("\xC0\xAF"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\"");  // overlong
    EXPECT_EQ(Value("\xED\xA0\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");  // surrogate
    // A well-formed two-byte character passes through unchanged.
    EXPECT_EQ(Value("\xC3\xA9"), "\"\xC3\xA9\"");
}

TEST(BuilderRender, InputObjects)
{
    Probe empty;
    EXPECT_EQ(empty.Build(Formatting::None, 1, 2), "{}");
    // At level 3 the closing brace is indented by (3 - 1) * 2 = 4 blanks, and an object without
    // properties leaves no empty line.
    EXPECT_EQ(empty.Build(Formatting::Indented, 3, 2), "{\n    }");

    Probe probe;
    // Properties follow other rules than arguments: here the empty text is dropped and the 0 is
    // kept, the reverse of ArgumentOmissionAndOrder.
    probe.Label = "";
    probe.Count = 0;
    probe.Flag = false;
    EXPECT_EQ(probe.Build(Formatting::None, 1, 2), "{count:0,flag:false}");
    // A single blank is not empty, so the label now appears.
    probe.Label = " ";
    auto inner = std::make_shared<Probe>();
    inner->Count = 3;
    // The list holds an object by shared pointer and an absent element, and the absent one leaves
    // neither a comma nor a null.
    probe.Any = GraphQlValue::List{GraphQlValue(inner), GraphQlValue()};
    EXPECT_EQ(probe.Build(Formatting::None, 1, 2), "{label:\" \",count:0,flag:false,any:[{count:3}]}");
    EXPECT_EQ(probe.Build(Formatting::Indented, 1, 2),
              "{\n  label: \" \"\n  count: 0\n  flag: false\n  any: [{\n        count: 3\n      }]\n}");

    // As an argument the object renders two levels deeper than its field.
    QueryRoot root;
    // The list adds one more level: count is indented by 8 and its brace by 6, against 6 and 4 for
    // the object passed directly in WorkedExamples.
    root.WithScalarField("probe", GraphQlArguments{{"list", GraphQlValue::List{GraphQlValue(inner)}}});
    EXPECT_EQ(Indented(root), " {\n  probe(list: [{\n        count: 3\n      }]) \n}");
    EXPECT_TRUE(GraphQlSyntax::Parse("query" + Indented(root)).document);

    // An argument keeps its own copy of an input object given by value, but shares one given
    // by pointer.
    Probe byValue;
    byValue.Count = 1;
    QueryRoot copy;
    copy.WithScalarField("a", GraphQlArguments{{"p", byValue}, {"q", inner}});
    // Both objects change after the arguments were made. The copy still renders 1, while the
    // shared object shows its new 4. The change to inner has to come after the checks above, which
    // expect its 3.
    byValue.Count = 2;
    inner->Count = 4;
    EXPECT_EQ(None(copy), "{a(p:{count:1},q:{count:4})}");
}

TEST(BuilderRender, PropertyValuesAreLazyAndRestartable)
{
    Probe probe;
    // The sequence reads from probe while it is walked, so probe has to outlive it.
    const auto values = probe.GetPropertyValues();
    std::vector<std::string> names;
    for (const auto& pair : values)
        names.emplace_back(pair.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"label", "count", "flag", "any"}));
    auto it = values.begin();
    probe.Count = 9;  // read when the pair is asked for, not when the sequence was made
    ++it;
    // The iterator was on label when Count was set; one step on, it reads the new 9.
    EXPECT_EQ(*(*it).Value.As<std::int32_t>(), 9);
    // A second walk starts from the beginning again and finds one present value, Count; the other
    // three are absent.
    std::size_t again = 0;
    for (const auto& pair : values)
        again += pair.Value.IsAbsent() ? 0 : 1;
    EXPECT_EQ(again, 1u);
}

TEST(BuilderRender, MovedBuilderKeepsItsSelection)
{
    Timer timer;
    timer.WithScalarField("id");
    // The move leaves the source attached to the same selection, so a later change through either
    // object shows in both. Moving a builder is therefore no way to get an independent one.
    Timer other = std::move(timer);
    timer.WithScalarField("type");  // still usable: both share one selection
    EXPECT_EQ(None(other), "{id,type}");
}
