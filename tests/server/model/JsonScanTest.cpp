// The quick reply reader against the tree reader: where it reads a reply it reads it exactly as
// the tree reader does, and where it cannot be sure (malformed text, wrong kinds, unusual forms)
// it gives up, so that the tree reader reads the reply and names the fault.

#include "server/model/JsonScan.h"

#include "server/model/JsonWriter.h"
#include "server/model/Records.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Lobby::Model::Generated {
namespace {

struct Sample {
    int Count = -1;
    std::int64_t Big = 0;
    double Ratio = 0;
    float Scale = 0;
    bool On = false;
    std::string Plain;
    SharedText Shared;
    std::optional<SharedText> Maybe;
    Decimal Price;
    std::optional<DateTime> At;
    TimerType Kind = TimerType::FriendGift;
    std::optional<JsonValue> Extra;
    std::vector<int> Numbers;
    std::optional<std::vector<Sample>> Children;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonMember("count", &Sample::Count),     JsonMember("big", &Sample::Big),
                          JsonMember("ratio", &Sample::Ratio),     JsonMember("scale", &Sample::Scale),
                          JsonMember("on", &Sample::On),           JsonMember("plain", &Sample::Plain),
                          JsonMember("shared", &Sample::Shared),   JsonMember("maybe", &Sample::Maybe),
                          JsonMember("price", &Sample::Price),     JsonMember("at", &Sample::At),
                          JsonMember("kind", &Sample::Kind),       JsonMember("extra", &Sample::Extra),
                          JsonMember("numbers", &Sample::Numbers), JsonMember("children", &Sample::Children)};
    }
};

struct Strict {
    std::array<int, 2> At{};
    std::optional<SharedText> Name;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonMember("at", &Strict::At), JsonRequired("name", &Strict::Name)};
    }
    std::optional<JsonError> CheckRead() const
    {
        if (At[0] < 0) return JsonError{"at[0]", "must not be negative"};
        return std::nullopt;
    }
};

// What a read gave, written out whole: the scale of the decimal too, which JSON drops.
std::string Describe(const std::optional<Sample>& value)
{
    if (!value) return "null";
    std::string text = WriteJson(*value).dump();
    text += " price " + value->Price.ToString();
    return text;
}

// The quick read of a reply as the HTTP client leaves it (with room past its end); none when it
// gave up.
template <typename T>
std::optional<std::optional<T>> Quick(std::string_view reply, std::string_view member)
{
    std::string text(reply);
    text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    return ScanReplyJson<T>(text.data(), text.size(), member);
}

// The tree reader's read of the same member.
std::optional<Sample> Tree(std::string_view reply)
{
    auto document = JsonDocument::Parse(reply);
    EXPECT_TRUE(document.Ok());
    if (!document) return std::nullopt;
    auto read = ReadJsonMember<Sample>(*document->Root().Member("data"), "sample");
    EXPECT_TRUE(read.Ok()) << read.Error().Message();
    if (!read) return std::nullopt;
    return *read;
}

std::string Reply(const std::string& sample)
{
    return R"({"data":{"sample":)" + sample + "}}";
}

TEST(JsonScan, ReadsWellFormedRepliesAsTheTreeReaderDoes)
{
    const struct {
        const char* what;
        std::string reply;
    } cases[] = {
        {"every kind, minified",
         Reply(R"({"count":7,"big":-123456789012345678,"ratio":0.25,"scale":1.5e-3,"on":true,"plain":"p",)"
               R"("shared":"s","maybe":"m","price":4.99,"at":"2026-02-03T04:05:06Z","kind":"TICKET",)"
               R"("extra":{"a":[1,2.5,{"b":null}],"c":"x"},"numbers":[1,-2,3]})")},
        {"blanks everywhere",
         " \n{ \"data\" :\t{ \"sample\" : { \"count\" : 7 , \"shared\" : \"a b \" ,\r\n \"numbers\" : [ 1 , 2 ] ,"
         " \"extra\" : { \"a\" : [ 1 , 2 ] } , \"on\" : false } } }\n "},
        {"escapes in texts",
         Reply(R"({"shared":"a\"b\\c\/d\n\t\u00e9\ud83d\ude00","maybe":"\u0000end","extra":{"k":"\u0041\n"}})")},
        {"nulls read as absent or default",
         Reply(R"({"count":null,"ratio":null,"on":null,"plain":null,"shared":null,"maybe":null,"price":null,)"
               R"("at":null,"kind":null,"extra":null,"numbers":null,"children":null})")},
        {"null elements dropped", Reply(R"({"numbers":[null,1,null,2,null]})")},
        {"members it does not know, of every shape",
         Reply(R"({"unknown":{"a":[1,2.5e3,-0,-0.5,{"b":null,"c":[true,false]}],"d":"x\u0041\"y"},"count":3,)"
               R"("later":[],"empty":{}})")},
        {"a member written twice: the later one counts", Reply(R"({"count":1,"maybe":"a","count":2,"maybe":"b"})")},
        {"empty record and lists", Reply(R"({"numbers":[],"children":[]})")},
        {"decimals as integers, numbers and texts",
         Reply(R"({"price":"4.90","children":[{"price":7},{"price":0.1},{"price":-12.5e1},{"price":"-0.000001"}]})")},
        {"lists of the record inside lists of it",
         Reply(R"({"children":[{"count":1,"children":[{"count":2,"children":[{"count":3}]},{"count":4}]},)"
               R"({"count":5,"children":[]}]})")},
        {"free-form values of every kind",
         Reply(R"({"children":[{"extra":1},{"extra":-2.5},{"extra":"t"},{"extra":true},{"extra":[]},{"extra":{}}]})")},
        {"the largest integers it reads", Reply(R"({"count":-2147483648,"big":999999999999999999})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto quick = Quick<Sample>(c.reply, "sample");
        ASSERT_TRUE(quick) << "the quick reader gave up";
        EXPECT_EQ(Describe(*quick), Describe(Tree(c.reply)));
    }

    // Free-form members stay text until they are looked at, as the tree reader keeps them.
    const auto quick = Quick<Sample>(Reply(R"({"extra":{ "a" : [ 1 , 2 ] }})"), "sample");
    ASSERT_TRUE(quick && *quick && (*quick)->Extra);
    EXPECT_TRUE((*quick)->Extra->IsText());
    EXPECT_EQ((*quick)->Extra->dump(), R"({"a":[1,2]})");

    // The value asked for may be null, or the whole "data" member.
    const auto null = Quick<Sample>(R"({"data":{"sample":null}})", "sample");
    ASSERT_TRUE(null);
    EXPECT_FALSE(*null);
    const auto whole = Quick<Sample>(R"({"extensions":{"cost":1},"errors":null,"data":{"count":9}})", "");
    ASSERT_TRUE(whole && *whole);
    EXPECT_EQ((*whole)->Count, 9);

    // Fixed counts, required members.
    const auto strict = Quick<Strict>(R"({"data":{"s":{"at":[3,null],"name":"n"}}})", "s");
    ASSERT_TRUE(strict && *strict);
    EXPECT_EQ((*strict)->At, (std::array<int, 2>{3, 0}));
    EXPECT_EQ((*strict)->Name, "n");
}

TEST(JsonScan, GivesUpWhereTheTreeReaderMustJudge)
{
    const struct {
        const char* what;
        std::string reply;
    } cases[] = {
        // Malformed text.
        {"a missing comma", Reply(R"({"count":1 "on":true})")},
        {"a comma before a closing brace", Reply(R"({"count":1,})")},
        {"a comma before a closing bracket", Reply(R"({"numbers":[1,]})")},
        {"a comma in an unknown member's list", Reply(R"({"x":[1,,2]})")},
        {"a missing colon", Reply(R"({"count" 1})")},
        {"no closing brace", R"({"data":{"sample":{"count":1}})"},
        {"text after the value", Reply(R"({"count":1})") + " 1"},
        {"two values", R"({"data":{"sample":{}}} {})"},
        {"a leading zero", Reply(R"({"count":01})")},
        {"a bare point", Reply(R"({"ratio":1.})")},
        {"a lone minus", Reply(R"({"x":-})")},
        {"an empty exponent", Reply(R"({"ratio":1e})")},
        {"a misspelt word", Reply(R"({"on":tru})")},
        {"a misspelt null", Reply(R"({"count":nul})")},
        {"a word run on", Reply(R"({"x":nullx})")},
        {"an unknown escape", Reply(R"({"shared":"a\qb"})")},
        {"half a surrogate pair", Reply(R"({"shared":"\ud800"})")},
        {"a low surrogate alone", Reply(R"({"x":"\udc00"})")},
        {"a control character in a text", Reply("{\"shared\":\"a\x01b\"}")},
        {"invalid UTF-8", Reply("{\"shared\":\"a\xff\"}")},
        {"an infinite number", Reply(R"({"ratio":1e999})")},
        {"free-form text not well-formed", Reply(R"({"extra":{"a":[1 2]}})")},
        // Values of other kinds than their fields, or out of their range.
        {"a text for an integer", Reply(R"({"count":"1"})")},
        {"a fraction for an integer", Reply(R"({"count":1.5})")},
        {"an integer out of range", Reply(R"({"count":3000000000})")},
        {"a number for a flag", Reply(R"({"on":1})")},
        {"no wire name", Reply(R"({"kind":"NoSuchKind"})")},
        {"no date", Reply(R"({"at":"yesterday"})")},
        {"an object for a list", Reply(R"({"numbers":{}})")},
        // Forms the tree reader may take another way.
        {"a whole number written with a fraction", Reply(R"({"count":2.0})")},
        {"an escaped key", Reply(R"({"\u0063ount":1})")},
        {"negative zero for a double", Reply(R"({"ratio":-0})")},
        {"an integer of 19 digits", Reply(R"({"big":1000000000000000000})")},
        {"an escape in a plain string", Reply(R"({"plain":"a\nb"})")},
        {"nesting past the limit", Reply(R"({"x":)" + std::string(300, '[') + std::string(300, ']') + "}")},
        // Replies the quick reader leaves to the tree reader.
        {"errors", R"({"errors":[{"message":"no"}],"data":{"sample":{}}})"},
        {"no data", R"({"errors":null})"},
        {"no such member", R"({"data":{"other":{}}})"},
        {"data that is no object", R"({"data":[1]})"},
        {"an escaped key in the data", R"({"data":{"s\u0061mple":{}}})"},
        {"a root that is no object", R"([{"data":{}}])"},
        {"empty text", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Quick<Sample>(c.reply, "sample"));
    }

    // A record's own rules.
    EXPECT_FALSE((Quick<Strict>(R"({"data":{"s":{"at":[1,2]}}})", "s"))) << "a required member missing";
    EXPECT_FALSE((Quick<Strict>(R"({"data":{"s":{"at":[1,2],"name":null}}})", "s"))) << "a required member null";
    EXPECT_FALSE((Quick<Strict>(R"({"data":{"s":{"at":[1],"name":"n"}}})", "s"))) << "too few slots";
    EXPECT_FALSE((Quick<Strict>(R"({"data":{"s":{"at":[1,2,3],"name":"n"}}})", "s"))) << "too many slots";
    EXPECT_FALSE((Quick<Strict>(R"({"data":{"s":{"at":[-1,2],"name":"n"}}})", "s"))) << "refused by its check";
}

// Where the tree reader refuses a reply, or reads it otherwise, the quick one must give up: checked
// on replies spoilt one byte at a time (a fixed series, so a failure repeats).
TEST(JsonScan, NeverReadsASpoiltReplyOtherwiseThanTheTreeReader)
{
    const std::string reply = Reply(
        R"({"count":7,"big":-1234567890,"ratio":0.25,"scale":1.5e-3,"on":true,"plain":"p q","shared":"s\n\u00e9",)"
        R"("maybe":"m","price":"4.90","at":"2026-02-03T04:05:06Z","kind":"TICKET","extra":{"a":[1,2.5,{"b":null}],)"
        R"("c":"x"},"numbers":[1,-2,30],"children":[{"count":1,"price":7},null,{"maybe":null,"on":false}]})");
    const char bytes[] = "{}[]:,\"\\ntfule0123456789.-+ \x01\xff";
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    int readQuickly = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string spoilt = reply;
        const std::size_t at = next(static_cast<std::uint32_t>(spoilt.size()));
        const char byte = bytes[next(sizeof bytes - 1)];
        switch (next(3)) {
        case 0:
            spoilt[at] = byte;
            break;
        case 1:
            spoilt.erase(at, 1);
            break;
        default:
            spoilt.insert(at, 1, byte);
            break;
        }
        const auto quick = Quick<Sample>(spoilt, "sample");
        if (!quick) continue;
        ++readQuickly;
        auto document = JsonDocument::Parse(spoilt);
        ASSERT_TRUE(document.Ok()) << "read quickly, refused by the tree reader: " << spoilt;
        const auto data = document->Root().Member("data");
        ASSERT_TRUE(data && data->IsObject()) << spoilt;
        auto tree = ReadJsonMember<Sample>(*data, "sample");
        ASSERT_TRUE(tree.Ok()) << "read quickly, refused by the tree reader: " << spoilt;
        EXPECT_EQ(Describe(*quick), Describe(*tree)) << spoilt;
    }
    // Most spoilt bytes fall in texts and numbers, where the reply stays readable.
    EXPECT_GT(readQuickly, 300);
}

TEST(JsonScan, ReadsRealRecordsWithTheirFixes)
{
    // Booster names arrive in snake case and are converted after the read, in the read's texts.
    const auto boosters = Quick<std::vector<Booster>>(
        R"({"data":{"boosters":[{"boosterName":"tray_game_power_wave","enabled":true,"id":3,)"
        R"("minigameKey":"tray_game","name":"power wave","tier":1},null,{"id":4}]}})",
        "boosters");
    ASSERT_TRUE(boosters && *boosters);
    ASSERT_EQ((*boosters)->size(), 2u);
    const Booster& first = (**boosters)[0];
    EXPECT_EQ(first.BoosterName, "TrayGamePowerWave");
    EXPECT_EQ(first.MinigameKey, "TrayGame");
    EXPECT_TRUE(first.Enabled);
    EXPECT_EQ(first.Tier, 1);
    EXPECT_EQ((**boosters)[1].Id, 4);
    EXPECT_FALSE((**boosters)[1].Name);
}

} // namespace
} // namespace Lobby::Model::Generated
