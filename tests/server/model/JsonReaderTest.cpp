/*
 * Pins down how JSON text becomes typed C++ values and what is reported when it cannot. Most tests
 * push a table of texts through ParseJson into the local Sample record, then check either the
 * fields or the path and problem of the error. Others parse a JsonDocument first and work on its
 * nodes, reading single members, walking the tree or reading leniently with a callback for what
 * was skipped. In each of these the result must be tested before its value is used, since a failed
 * read has none. The tests share types but no data, so they can run in any order.
 */
#include "server/model/JsonReader.h"
#include "server/model/Records.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace Lobby::Model::Generated {
namespace {

// One member of every kind the reader knows, so each rule is tested once here rather than
// through every record.
struct Sample {
    // Optional members can tell absence from a value; the plain ones further down fall back to
    // their initial value instead.
    std::optional<DateTime> When;
    Decimal Amount;
    std::optional<JsonValue> Extra;
    bool Flag = false;
    std::optional<TimerType> Kind;
    std::optional<int> Maybe;
    std::optional<Timer> Nested;
    int Number = 0;
    std::optional<std::vector<int>> Numbers;
    // A recognisable default, so a test can tell a member left alone from one that was overwritten
    // with an empty text.
    std::string Plain = "default";
    std::optional<std::vector<Timer>> Timers;
    std::optional<std::string> Text;
    std::int64_t Wide = 0;

    // Ties each wire name to a pointer to member. The names are case-sensitive and listed in
    // ascending order; a member added to the struct is not read until it has an entry here.
    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("amount", &Sample::Amount),
            JsonMember("extra", &Sample::Extra),
            JsonMember("flag", &Sample::Flag),
            JsonMember("kind", &Sample::Kind),
            JsonMember("maybe", &Sample::Maybe),
            JsonMember("nested", &Sample::Nested),
            JsonMember("number", &Sample::Number),
            JsonMember("numbers", &Sample::Numbers),
            JsonMember("plain", &Sample::Plain),
            JsonMember("text", &Sample::Text),
            JsonMember("timers", &Sample::Timers),
            JsonMember("when", &Sample::When),
            JsonMember("wide", &Sample::Wide),
        };
    }
};

// One text with the checks to run on the record read from it. The checks run after the read is
// known to have succeeded.
struct ReadCase {
    const char* Name;
    const char* Json;
    std::function<void(const Sample&)> Check;
};

TEST(JsonReader, ReadsPresentAbsentAndNullMembersOfEveryKind)
{
    const ReadCase cases[] = {
        {"absent members keep their defaults", "{}",
         [](const Sample& s) {
             EXPECT_FALSE(s.When);
             EXPECT_EQ(s.Amount, Decimal(0));
             EXPECT_FALSE(s.Extra);
             EXPECT_FALSE(s.Flag);
             EXPECT_FALSE(s.Kind);
             EXPECT_FALSE(s.Maybe);
             EXPECT_FALSE(s.Nested);
             EXPECT_EQ(s.Number, 0);
             EXPECT_FALSE(s.Numbers);
             EXPECT_EQ(s.Plain, "default");
             EXPECT_FALSE(s.Text);
             EXPECT_FALSE(s.Timers);
         }},
        {"null reads like an absent member",
         R"({"when":null,"amount":null,"extra":null,"flag":null,"kind":null,"maybe":null,"nested":null,
             "number":null,"numbers":null,"plain":null,"text":null,"timers":null,"wide":null})",
         [](const Sample& s) {
             EXPECT_FALSE(s.When);
             EXPECT_FALSE(s.Extra);
             EXPECT_FALSE(s.Maybe);
             EXPECT_FALSE(s.Nested);
             // A member that is not optional cannot become null, so it keeps its initial value;
             // Plain below likewise keeps its default text.
             EXPECT_EQ(s.Number, 0);
             EXPECT_FALSE(s.Numbers);
             EXPECT_EQ(s.Plain, "default");
             EXPECT_FALSE(s.Text);
             EXPECT_FALSE(s.Timers);
         }},
        {"present members",
         R"({"when":"2024-03-01T10:00:00+02:00","amount":"4.990","extra":{"z":1,"a":[true,null,"x"]},"flag":true,
             "kind":"TICKET","maybe":0,"nested":{"id":4,"type":"TICKET"},"number":-2147483648,
             "numbers":[1,2,3],"plain":"","text":"caf\u00e9 \"q\"","timers":[{"id":1},{"id":2}],
             "wide":9007199254740993})",
         [](const Sample& s) {
             // A fatal check inside the lambda ends just this lambda; its purpose is to guard the
             // dereference that follows.
             ASSERT_TRUE(s.When);
             // Ten o'clock at offset +02:00 is 08:00 in UTC, the form in which the date is
             // printed.
             EXPECT_EQ(s.When->ToString(), "2024-03-01T08:00:00Z");
             // The trailing zero shows that the digits are taken from the text and not by way of a
             // binary fraction.
             EXPECT_EQ(s.Amount.ToString(), "4.990");
             ASSERT_TRUE(s.Extra);
             EXPECT_EQ(s.Extra->dump(), R"({"z":1,"a":[true,null,"x"]})"); // server order kept
             EXPECT_TRUE(s.Flag);
             EXPECT_EQ(s.Kind, TimerType::Ticket);
             EXPECT_EQ(s.Maybe, 0); // present 0 is a value, not absence
             ASSERT_TRUE(s.Nested);
             EXPECT_EQ(s.Nested->Id, 4);
             // The lowest 32-bit value, to show that the limit itself is still accepted.
             EXPECT_EQ(s.Number, -2147483648);
             EXPECT_EQ(s.Numbers, (std::vector<int>{1, 2, 3}));
             EXPECT_EQ(s.Plain, "");
             // The raw string passes the escape to the JSON reader undecoded; U+00E9 must come out
             // as the two UTF-8 bytes C3 A9.
             EXPECT_EQ(s.Text, "caf\xc3\xa9 \"q\"");
             ASSERT_TRUE(s.Timers);
             ASSERT_EQ(s.Timers->size(), 2u);
             EXPECT_EQ((*s.Timers)[1].Id, 2);
             // This is 2^53 + 1, which a double cannot hold, so a detour through floating point
             // would end in ...992.
             EXPECT_EQ(s.Wide, 9007199254740993LL);
         }},
        {"empty list is present, not absent", R"({"numbers":[],"timers":[]})",
         [](const Sample& s) {
             // An optional list must tell an empty list from a missing one, hence presence and
             // emptiness are checked apart.
             ASSERT_TRUE(s.Numbers);
             EXPECT_TRUE(s.Numbers->empty());
             ASSERT_TRUE(s.Timers);
             EXPECT_TRUE(s.Timers->empty());
         }},
        {"null list elements are dropped", R"({"numbers":[1,null,3],"timers":[null,{"id":9}]})",
         [](const Sample& s) {
             // Later elements move up, so positions in the result may differ from those in the
             // text: 3 was at index 2 and is now at 1.
             EXPECT_EQ(s.Numbers, (std::vector<int>{1, 3}));
             ASSERT_EQ(s.Timers->size(), 1u);
             EXPECT_EQ(s.Timers->front().Id, 9);
         }},
        {"unknown members are ignored, however nested",
         R"({"unknown":{"deep":[{"x":[1,{"y":null}]}]},"number":5,"Number":"not me","numberx":[],"":1})",
         [](const Sample& s) { EXPECT_EQ(s.Number, 5); }},
        {"a repeated member keeps its last value", R"({"number":1,"number":2,"numbers":[1],"numbers":[7,8]})",
         [](const Sample& s) {
             EXPECT_EQ(s.Number, 2);
             // The second array replaces the first; appending would have given 1, 7, 8.
             EXPECT_EQ(s.Numbers, (std::vector<int>{7, 8}));
         }},
        {"whole numbers written with a fraction are integers", R"({"number":3.0,"maybe":-1e2})",
         [](const Sample& s) {
             // What counts is that the value is whole, not how it is written: 3.0 is 3 and -1e2 is
             // -100.
             EXPECT_EQ(s.Number, 3);
             EXPECT_EQ(s.Maybe, -100);
         }},
        {"whole numbers with a fraction at the ends of their range",
         R"({"number":-2147483648.0,"maybe":2147483647.0,"wide":-9223372036854775808.0})",
         [](const Sample& s) {
             EXPECT_EQ(s.Number, std::numeric_limits<int>::min());
             EXPECT_EQ(s.Maybe, std::numeric_limits<int>::max());
             // The lowest 64-bit value is -2^63 and exact as a double. The highest, 2^63 - 1, is
             // not, which is why it has no counterpart written with a fraction here.
             EXPECT_EQ(s.Wide, std::numeric_limits<std::int64_t>::min());
         }},
        {"decimals from numbers keep the digits written", R"({"amount":4.99})",
         [](const Sample& s) { EXPECT_EQ(s.Amount.ToString(), "4.99"); }},
        {"decimals from integers", R"({"amount":-12})", [](const Sample& s) { EXPECT_EQ(s.Amount.ToString(), "-12"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto result = ParseJson<Sample>(c.Json);
        // Fatal, because the next line dereferences the result and a failed read has no value. The
        // problem text goes into the failure message.
        ASSERT_TRUE(result.Ok()) << result.Error().Message();
        c.Check(*result);
    }
}

// A text that must be refused, with the expected location and reason. The path joins members with
// dots and gives list positions in brackets counted from 0; it is empty when the root itself is
// wrong.
struct ErrorCase {
    const char* Json;
    const char* Path;
    const char* Problem;
};

// Member names are matched a word at a time, by length class: a name must match only itself,
// whatever its length and wherever another name differs from it.
TEST(JsonReader, MemberNamesOfEveryLengthMatchOnlyThemselves)
{
    using Table = JsonReading::RecordTable<Sample>;
    // Going through the lengths up to 40 one by one covers names shorter than, equal to and longer
    // than a machine word, with each possible remainder.
    for (std::size_t length = 1; length <= 40; ++length) {
        std::string name;
        // The alphabet repeats after 26 letters, so a name of length 28 ends in ab.
        for (std::size_t i = 0; i < length; ++i) name += static_cast<char>('a' + i % 26);
        // The copy lives at another address, so equality has to come from the contents.
        EXPECT_TRUE(Table::Same(name, std::string(name))) << name;
        // One character more and, below, one fewer: a shared beginning or ending must not be
        // enough for a match.
        EXPECT_FALSE(Table::Same(name, name + "x")) << name;
        EXPECT_FALSE(Table::Same(name, name.substr(1))) << name;
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = name;
            // Flips the single bit that separates lower from upper case, 0x61 to 0x41 for the
            // letter a. Doing so at each position in turn shows that no character is left out of
            // the comparison.
            other[at] = static_cast<char>(other[at] ^ 0x20);
            EXPECT_FALSE(Table::Same(name, other)) << name << " against " << other;
        }
    }
}

TEST(JsonReader, WrongTypedMembersGiveAnErrorNamingTheMember)
{
    // The problem text names the wanted type and either the kind found or the offending value, and
    // both are compared word for word, so a changed wording must be changed here too. The integer
    // rows sit right at the limits: 2147483647 is the largest 32-bit value, so 2147483648 must
    // fail.
    const ErrorCase cases[] = {
        {R"({"number":"1"})", "number", "expected a 32-bit integer, got a string"},
        {R"({"number":3.5})", "number", "expected a 32-bit integer, got 3.5"},
        {R"({"number":2147483648})", "number", "expected a 32-bit integer, got 2147483648"},
        {R"({"number":18446744073709551615})", "number", "expected a 32-bit integer, got 18446744073709551615"},
        {R"({"wide":1e19})", "wide", "expected a 64-bit integer, got 1e+19"},
        // Just outside the range, in each form a number may take: never wrapped or converted.
        {R"({"number":-3000000000})", "number", "expected a 32-bit integer, got -3000000000"},
        {R"({"number":2147483648.0})", "number", "expected a 32-bit integer, got 2147483648.0"},
        {R"({"number":-2147483649.0})", "number", "expected a 32-bit integer, got -2147483649.0"},
        {R"({"wide":9223372036854775808})", "wide", "expected a 64-bit integer, got 9223372036854775808"},
        {R"({"wide":9223372036854775808.0})", "wide", "expected a 64-bit integer, got 9.223372036854776e+18"},
        {R"({"number":true})", "number", "expected a 32-bit integer, got a boolean"},
        {R"({"flag":1})", "flag", "expected a boolean, got an integer"},
        {R"({"flag":"true"})", "flag", "expected a boolean, got a string"},
        {R"({"text":5})", "text", "expected a string, got an integer"},
        {R"({"text":{"a":1}})", "text", "expected a string, got an object"},
        {R"({"plain":[]})", "plain", "expected a string, got an array"},
        {R"({"amount":"4,99"})", "amount", "expected a decimal number, got the text \"4,99\""},
        {R"({"amount":true})", "amount", "expected a decimal number, got a boolean"},
        {R"({"amount":1e300})", "amount", "the number 1e+300 does not fit a decimal"},
        {R"({"when":"yesterday"})", "when", "expected an ISO 8601 date-time, got \"yesterday\""},
        {R"({"when":"2024-02-30T00:00:00Z"})", "when", "expected an ISO 8601 date-time, got \"2024-02-30T00:00:00Z\""},
        {R"({"when":1714600000})", "when", "expected an ISO 8601 date-time text, got an integer"},
        {R"({"kind":"ticket"})", "kind", "\"ticket\" is no wire name of TimerType"},
        {R"({"kind":1})", "kind", "expected a wire name of TimerType, got an integer"},
        {R"({"nested":[]})", "nested", "expected an object, got an array"},
        {R"({"nested":{"id":"4"}})", "nested.id", "expected a 32-bit integer, got a string"},
        {R"({"numbers":{}})", "numbers", "expected an array, got an object"},
        {R"({"numbers":[1,"2"]})", "numbers[1]", "expected a 32-bit integer, got a string"},
        {R"({"timers":[{"id":1},{"finishAt":false}]})", "timers[1].finishAt",
         "expected an ISO 8601 date-time text, got a boolean"},
        {R"([{"number":1}])", "", "expected an object, got an array"},
        {R"("text")", "", "expected an object, got a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Json);
        const auto result = ParseJson<Sample>(c.Json);
        ASSERT_FALSE(result.Ok());
        EXPECT_EQ(result.Error().Path, c.Path);
        // Path and problem are checked apart, so a failure shows whether the location or the
        // reason is off.
        EXPECT_EQ(result.Error().Problem, c.Problem);
    }
}

TEST(JsonReader, ErrorMessageJoinsPathAndProblem)
{
    // The wrong value lies four levels down, through a list and nested records, and the path must
    // run from the outermost member to the innermost.
    const auto result = ParseJson<User>(R"({"friendships":[{"friend":{"balance":{"ticket":"many"}}}]})");
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Error().Message(), "friendships[0].friend.balance.ticket: expected a 32-bit integer, got a string");
}

#if defined(WNX_ASSERTS)
// Compiled only where assertions are on. The suite name ends in DeathTest because googletest runs
// such suites ahead of the others.
TEST(JsonReaderDeathTest, TheValueOfAFailedReadStopsADebugBuild)
{
    const auto result = ParseJson<Timer>(R"({"id":"seven"})");
    ASSERT_FALSE(result.Ok());
    // EXPECT_DEATH runs the statement in a child process, so the test itself lives on and can try
    // the second way in.
    EXPECT_DEATH((void)result.Value(), "assertion failed: .*the value of a failed read: id: expected a 32-bit integer");
    // Member access through the arrow must be guarded just like Value().
    EXPECT_DEATH((void)result->Id, "the value of a failed read");
}
#endif

TEST(JsonReader, MalformedTextIsAnErrorResult)
{
    // The 5000 brackets are balanced, so nothing but the nesting depth is left as a reason to
    // refuse this text.
    std::string deep(5000, '[');
    deep += std::string(5000, ']');
    // Covers cut-off text, stray commas, wrong quotes, trailing text, a bad byte, a leading zero
    // and excess depth. The row with the bad byte is no raw string, because there the escape would
    // stay as plain characters.
    const std::string cases[] = {
        "",
        "   ",
        "{",
        R"({"id":})",
        R"({"id":1,})",
        "[1,2",
        "nul",
        "{'id':1}",
        R"({"id":1} trailing)",
        std::string("{\"type\":\"\xff\"}"), // not UTF-8
        R"({"id":01})",
        R"({"type":"unterminated})",
        deep,
    };
    for (const auto& text : cases) {
        // Shortened, since the deep text alone is 10000 characters long.
        SCOPED_TRACE(text.substr(0, 40));
        const auto result = ParseJson<Timer>(text);
        ASSERT_FALSE(result.Ok());
        // Malformed text fails as a whole, before there is a member to name, so the path is empty.
        EXPECT_EQ(result.Error().Path, "");
        // Finding the prefix at position 0 means the problem starts with it; the rest is left open
        // so the test does not depend on the parser's own wording.
        EXPECT_EQ(result.Error().Problem.rfind("malformed JSON: ", 0), 0u) << result.Error().Problem;
    }
}

TEST(JsonReader, ReadsTheReplyMemberNamedByTheOperation)
{
    // A reply as an operation returns it: results under data keyed by operation name, with one bad
    // list element and a null among them, and an errors list beside it.
    auto document = JsonDocument::Parse(
        R"({"data":{"collectTimer":{"finishAt":"2024-05-01T22:00:00Z","id":3,"type":"TICKET"},
                     "timers":[{"id":1},{"id":"two"}],"giveGift":"2024-05-02T00:00:00Z","giveFtueReward":true,
                     "nothing":null},
            "errors":[{"message":"partial"}]})");
    ASSERT_TRUE(document.Ok());
    // Nodes stay valid after the document moves.
    const JsonDocument held = std::move(document).Value();
    const auto data = held.Root().Member("data");
    ASSERT_TRUE(data);

    const auto timer = ReadJsonMember<Timer>(*data, "collectTimer");
    ASSERT_TRUE(timer.Ok());
    // Two layers are checked: Ok says the read did not fail, has_value says the member was there.
    ASSERT_TRUE(timer->has_value());
    EXPECT_EQ((*timer)->Id, 3);
    EXPECT_EQ((*timer)->FinishAt->ToString(), "2024-05-01T22:00:00Z");

    const auto gift = ReadJsonMember<DateTime>(*data, "giveGift");
    ASSERT_TRUE(gift.Ok());
    EXPECT_EQ((*gift)->Day(), 2);
    const auto ftue = ReadJsonMember<bool>(*data, "giveFtueReward");
    ASSERT_TRUE(ftue.Ok());
    // Compared with a filled optional, so a missing member cannot pass for a false one.
    EXPECT_EQ(*ftue, std::optional<bool>(true));

    // A missing member and a null one are both a successful read without a value, not an error.
    for (const char* name : {"missing", "nothing"}) {
        const auto none = ReadJsonMember<Timer>(*data, name);
        ASSERT_TRUE(none.Ok()) << name;
        EXPECT_FALSE(none->has_value()) << name;
    }

    const auto timers = ReadJsonMember<std::vector<Timer>>(*data, "timers");
    ASSERT_FALSE(timers.Ok());
    // The path starts at the member asked for, so it reads timers[1].id without the enclosing
    // data.
    EXPECT_EQ(timers.Error().Message(), "timers[1].id: expected a 32-bit integer, got a string");

    // Asking an array for a member is an error here, not an absence, whereas JsonNode's own Member
    // gives nothing for an array, as the next test shows.
    const auto notObject = ReadJsonMember<Timer>(*held.Root().Member("errors"), "collectTimer");
    ASSERT_FALSE(notObject.Ok());
    EXPECT_EQ(notObject.Error().Problem, "expected an object, got an array");
}

// Walks a document by hand without a record type: lookups that do not apply give an empty result
// instead of failing.
TEST(JsonReader, NodesNavigateAParsedDocument)
{
    auto document = JsonDocument::Parse(
        R"({"result":{"data":{"newReward":{"eventUuid":"e-1"}}},"list":[1,{"a":2},null],"empty":{}})");
    ASSERT_TRUE(document.Ok());
    const JsonNode root = document->Root();
    EXPECT_EQ(root.Kind(), JsonKind::Object);
    EXPECT_EQ(root.Size(), 3u);

    // Gets at a member whose name is not known beforehand; the pair holds that name and the node
    // under it.
    const auto first = root.Member("result")->Member("data")->FirstMember();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, "newReward");
    EXPECT_EQ(first->second.Member("eventUuid")->String(), "e-1");
    // An empty object and an array both have no first member, and looking up a name in an array
    // finds nothing either.
    EXPECT_FALSE(root.Member("empty")->FirstMember());
    EXPECT_FALSE(root.Member("list")->FirstMember());
    EXPECT_FALSE(root.Member("list")->Member("a"));

    const auto elements = root.Member("list")->Elements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].Kind(), JsonKind::Integer);
    EXPECT_EQ(elements[1].ToJsonValue(), JsonValue::parse(R"({"a":2})"));
    EXPECT_TRUE(elements[2].IsNull());
    // The first element is a number, so asking for its text gives nothing and does not convert it.
    EXPECT_FALSE(elements[0].String());
}

// An optional member that cannot be read is skipped the lenient way and stays absent, even
// though it is read where it will stay.
TEST(JsonReader, ALenientReadLeavesAnUnreadableOptionalMemberAbsent)
{
    auto document = JsonDocument::Parse(R"({"maybe":"x","nested":5,"text":7,"number":3,"timers":[{"id":1}]})");
    ASSERT_TRUE(document.Ok());
    // Collects the paths of skipped members. The callback refers to it, so it is declared first
    // and outlives the read.
    std::vector<std::string> skipped;
    const std::function<void(const JsonError&)> onSkip = [&](const JsonError& error) { skipped.push_back(error.Path); };
    const auto read = ReadJsonLeniently<Sample>(document->Root(), 8, onSkip);
    // Three unreadable members must not turn the whole read into a failure.
    ASSERT_TRUE(read.Ok()) << read.Error().Message();
    EXPECT_FALSE(read->Maybe.has_value());
    EXPECT_FALSE(read->Nested.has_value());
    EXPECT_FALSE(read->Text.has_value());
    // Readable members after the skipped ones are still read, so a skip does not end the record.
    EXPECT_EQ(read->Number, 3);
    ASSERT_TRUE(read->Timers.has_value());
    EXPECT_EQ(read->Timers->size(), 1u);
    // One report for each skipped member, in the order in which they stand in the text.
    EXPECT_EQ(skipped, (std::vector<std::string>{"maybe", "nested", "text"}));
}

// A text whose buffer has room past its end is parsed where it lies: whatever that room holds
// must neither complete a cut-off document nor spoil a whole one, and the document must not
// depend on the text once parsed.
TEST(JsonReader, ParsesTextsWithRoomPastTheirEndAsTheyAre)
{
    // Room is picked to tempt the parser: where Parses is false for a cut-off text, it is the very
    // character that would complete it.
    struct Case {
        const char* Text;
        char Room; // what the bytes past the end hold
        bool Parses;
    };
    const Case cases[] = {
        {R"({"a":[1,2],"b":"x"})", '}', true},
        {R"({"a":[1,2],"b":"x"})", '"', true},
        {R"({"a":[1,2],"b":"x")", '}', false},
        {R"({"a":[1,2],"b":"x)", '"', false},
        {R"([1,2)", ']', false},
        {"", '1', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string text = c.Text;
        // Fills more than the padding simdjson wants past a text, then the resize below cuts the
        // string back. Shrinking keeps the buffer, so the filler stays behind the terminating
        // zero.
        text.append(simdjson::SIMDJSON_PADDING + 8, c.Room);
        text.resize(std::string_view(c.Text).size());
        // Confirms that the spare room is really there; without it the test would not exercise
        // parsing in place.
        ASSERT_GE(text.capacity() - text.size(), simdjson::SIMDJSON_PADDING);
        auto document = JsonDocument::Parse(text);
        EXPECT_EQ(document.Ok(), c.Parses);
        // Also leaves when a text that should parse did not, because the lines below need a
        // document.
        if (!document || !c.Parses) continue;
        // Overwrites the text in its own buffer with the same length. A document still reading
        // from there would now print blanks.
        text.assign(text.size(), ' ');
        // One expected text is enough, because the rows that parse all hold the same document.
        EXPECT_EQ(document->Root().ToJsonTree().dump(), R"({"a":[1,2],"b":"x"})");
    }
}

TEST(JsonReader, ReadsScalarsAndListsAtTheRoot)
{
    EXPECT_EQ(*ParseJson<int>("42"), 42);
    // The raw string hands the reader a backslash and an n, which must come out as one line break.
    EXPECT_EQ(*ParseJson<std::string>(R"("a\nb")"), "a\nb");
    EXPECT_EQ(*ParseJson<std::vector<std::string>>(R"(["x","y"])"), (std::vector<std::string>{"x", "y"}));
    // At the root, as in a record, null leaves a plain type at its default, while the optional on
    // the next line stays empty.
    EXPECT_EQ(*ParseJson<int>("null"), 0);
    EXPECT_FALSE(ParseJson<std::optional<int>>("null")->has_value());
    // Member order is kept as written, b before a, and not sorted.
    EXPECT_EQ(ParseJson<JsonValue>(R"({"b":1,"a":2})")->dump(), R"({"b":1,"a":2})");
    // One unfit element fails the whole list; null elements alone are dropped.
    EXPECT_FALSE(ParseJson<std::vector<int>>("[1,2.5]").Ok());
}

} // namespace
} // namespace Lobby::Model::Generated
