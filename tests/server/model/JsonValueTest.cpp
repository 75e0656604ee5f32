// Free-form values read from a reply are kept as text and made into trees on first use: the
// tree must be the one an eager read would have built, and copies, edits and the end of the
// reply's buffers must not reach one another.

#include "server/model/JsonReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Lobby::Model::Generated {
namespace {

struct Holder {
    std::optional<JsonValue> Data;
    std::optional<JsonValue> Extra;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonMember("data", &Holder::Data), JsonMember("extra", &Holder::Extra)};
    }
};

// The tree an eager read of `text` builds.
JsonTree EagerTree(const std::string& text)
{
    auto document = JsonDocument::Parse(text);
    EXPECT_TRUE(document.Ok()) << text;
    return document ? document->Root().ToJsonTree() : JsonTree();
}

TEST(JsonValue, ReadValuesBuildTheTreesOfAnEagerRead)
{
    // dump() tells integers, unsigned integers and doubles apart (5, 5.0), so equal dumps mean
    // equal kinds too.
    const char* texts[] = {
        R"({"i":5,"n":-3,"u":18446744073709551615,"w":9223372036854775807})",
        R"({"d":1.0,"z":-0.0,"big":1e300,"tiny":5e-324,"tenth":0.1,"third":0.3333333333333333})",
        R"({"price":0.99,"scale":1.25,"neg":-2.5,"whole":-7.0,"milli":0.001,"less":0.0001,"e":2.5e3})",
        R"({"large":123456789012.5,"edge":999999999999.999,"over":1000000000000.5,"sum":0.30000000000000004})",
        R"({"escapes":"q\"b\\s\/\n\t\r\b\f\u0001\u001f\u007f","utf8":"é 😀 \u00e9 \ud83d\ude00"})",
        R"({"nested":{"a":[true,false,null,[],{},[[1]]],"b":{"c":{"d":"deep"}}}})",
        R"({"dup":1,"other":2,"dup":3})",
        R"([1,"two",{"three":3}])",
        R"("a text of more than eight bytes with a \" quote at the end\"")",
        "42",
        "true",
        "{}",
    };
    for (const std::string text : texts) {
        const auto read = ParseJson<JsonValue>(text);
        ASSERT_TRUE(read.Ok()) << text;
        EXPECT_TRUE(read->IsText()) << text;
        const JsonTree eager = EagerTree(text);
        EXPECT_EQ(read->dump(), eager.dump()) << text;
        EXPECT_EQ(read->Tree(), eager) << text;
        EXPECT_EQ(read->type(), eager.type()) << text;
    }
}

// Texts are scanned a word at a time, short ones gathered into a single word: a character that
// must be escaped is found at every place of every short length, in keys and in values alike.
TEST(JsonValue, TextsOfEveryShortLengthKeepWhatMustBeEscaped)
{
    const char* escaped[] = {R"(\")", R"(\\)", R"(\u0001)", R"(\u001f)", R"(\n)"};
    // Bytes that go out as they are, the neighbours in value of the escaped ones among them.
    const char* plain[] = {" ", "!", "#", "[", "]", "\u007f", "é"};
    for (std::size_t length = 1; length <= 17; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const char* special : escaped) {
                std::string piece;
                for (std::size_t i = 0; i < length; ++i) piece += i == at ? special : "a";
                const std::string text = "{\"" + piece + "\":\"" + piece + "\"}";
                const auto read = ParseJson<JsonValue>(text);
                ASSERT_TRUE(read.Ok()) << text;
                EXPECT_EQ(read->dump(), EagerTree(text).dump()) << text;
            }
        }
        for (const char* neighbour : plain) {
            std::string piece;
            for (std::size_t i = 0; i < length; ++i) piece += neighbour;
            const std::string text = "[\"" + piece + "\"]";
            const auto read = ParseJson<JsonValue>(text);
            ASSERT_TRUE(read.Ok()) << text;
            EXPECT_EQ(read->dump(), EagerTree(text).dump()) << text;
        }
    }
}

struct HolderList {
    std::optional<std::vector<Holder>> Items;

    static constexpr auto JsonFields() { return std::tuple{JsonMember("items", &HolderList::Items)}; }
};

// The values of one read share one text buffer that grows while they are read: each must keep
// its own slice through the growth, the last one included.
TEST(JsonValue, ValuesOfOneReadKeepTheirTextAsTheBufferGrows)
{
    std::string text = R"({"items":[)";
    for (int i = 0; i < 300; ++i) {
        if (i) text += ',';
        // Values of growing size, so the buffer is made larger several times mid-value.
        text += R"({"data":{"index":)" + std::to_string(i) + R"(,"note":")" + std::string(static_cast<std::size_t>(i % 40), 'x') +
                R"("},"extra":[)" + std::to_string(i) + "]}";
    }
    text += "]}";
    const auto read = ParseJson<HolderList>(text);
    ASSERT_TRUE(read.Ok()) << read.Error().Message();
    ASSERT_TRUE(read->Items);
    ASSERT_EQ(read->Items->size(), 300u);
    for (int i = 0; i < 300; ++i) {
        const Holder& item = (*read->Items)[static_cast<std::size_t>(i)];
        ASSERT_TRUE(item.Data && item.Extra) << i;
        EXPECT_TRUE(item.Data->IsText()) << i;
        EXPECT_EQ(item.Data->dump(), R"({"index":)" + std::to_string(i) + R"(,"note":")" +
                                         std::string(static_cast<std::size_t>(i % 40), 'x') + R"("})")
            << i;
        EXPECT_EQ(item.Extra->dump(), "[" + std::to_string(i) + "]") << i;
    }
}

TEST(JsonValue, OutlivesTheReplyTextAndItsDocument)
{
    std::optional<Holder> holder;
    {
        auto text = std::make_unique<std::string>(R"({"data":{"title":"Message 1","rewards":{"ticket":2}},"extra":[1,2]})");
        auto document = JsonDocument::Parse(*text);
        ASSERT_TRUE(document.Ok());
        auto read = ReadJson<Holder>(document->Root());
        ASSERT_TRUE(read.Ok());
        holder = std::move(read).Value();
        text.reset();
    }
    ASSERT_TRUE(holder->Data && holder->Extra);
    EXPECT_EQ((*holder->Data)["rewards"]["ticket"], 2);
    EXPECT_EQ(holder->Extra->dump(), "[1,2]");
}

TEST(JsonValue, CopiesAndEditsStayApart)
{
    const auto read = ParseJson<Holder>(R"({"data":{"a":1,"b":[1,2]},"extra":"x"})");
    ASSERT_TRUE(read.Ok());
    const JsonValue original = *read->Data;

    // A copy made before the tree exists and one made after it both read the same value.
    JsonValue early = original;
    EXPECT_EQ(original["a"], 1);
    EXPECT_FALSE(original.IsText());
    JsonValue late = original;
    EXPECT_TRUE(late.IsText());

    early["a"] = 5;
    late["b"].push_back(3);
    EXPECT_FALSE(early.IsText());
    EXPECT_EQ(original.dump(), R"({"a":1,"b":[1,2]})");
    EXPECT_EQ(early.dump(), R"({"a":5,"b":[1,2]})");
    EXPECT_EQ(late.dump(), R"({"a":1,"b":[1,2,3]})");
    EXPECT_EQ(read->Data->dump(), R"({"a":1,"b":[1,2]})");

    // Assignment and moves carry the text or the tree along.
    JsonValue assigned;
    assigned = original;
    EXPECT_EQ(assigned, original);
    JsonValue moved = std::move(early);
    EXPECT_EQ(moved["a"], 5);
    assigned = std::move(moved);
    EXPECT_EQ(assigned["a"], 5);
    EXPECT_NE(assigned, original);
}

TEST(JsonValue, BehavesLikeATree)
{
    const auto read = ParseJson<JsonValue>(R"({"name":"n","list":[1,2],"flag":true})");
    ASSERT_TRUE(read.Ok());
    const JsonValue& value = *read;
    EXPECT_TRUE(value.is_object());
    EXPECT_EQ(value.size(), 3u);
    EXPECT_TRUE(value.contains("list"));
    EXPECT_EQ(value.at("list").size(), 2u);
    EXPECT_EQ(value.value("missing", 7), 7);
    EXPECT_EQ(value["name"].get<std::string>(), "n");
    EXPECT_EQ(value, JsonValue::parse(R"({"name":"n","list":[1,2],"flag":true})"));
    EXPECT_EQ(JsonValue("text"), JsonValue(std::string("text")));
    EXPECT_EQ(JsonValue(3).dump(), "3");
    EXPECT_EQ((JsonValue{{"at", 1}}).dump(), R"({"at":1})");

    std::ostringstream out;
    out << value;
    EXPECT_EQ(out.str(), R"({"name":"n","list":[1,2],"flag":true})");
    int members = 0;
    for (const auto& member : value.items()) {
        (void)member;
        ++members;
    }
    EXPECT_EQ(members, 3);
}

} // namespace
} // namespace Lobby::Model::Generated
