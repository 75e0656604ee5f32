// The texts of records are slices of one buffer per read: each must keep its own bytes however
// the buffer grew around it, outlive the reply, its document and the read, share rather than
// copy when a record is copied, and read like the std::string the lobby once held.

#include "server/model/JsonReader.h"
#include "server/model/Records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Lobby::Model::Generated {
namespace {

struct NicknameList {
    std::optional<std::vector<Nickname>> Items;

    static constexpr auto JsonFields() { return std::tuple{JsonMember("items", &NicknameList::Items)}; }
};

struct Mixed {
    std::optional<SharedText> Before;
    std::optional<JsonValue> Data;
    std::optional<SharedText> After;

    static constexpr auto JsonFields()
    {
        return std::tuple{JsonMember("before", &Mixed::Before), JsonMember("data", &Mixed::Data),
                          JsonMember("after", &Mixed::After)};
    }
};

struct MixedList {
    std::optional<std::vector<Mixed>> Items;

    static constexpr auto JsonFields() { return std::tuple{JsonMember("items", &MixedList::Items)}; }
};

// The i-th name: lengths from 0 to a few thousand bytes, so that texts end just before, on and
// across the ends of blocks, and one is larger than any block made so far.
std::string NameOf(int i)
{
    const std::size_t length = i == 150 ? 9000 : static_cast<std::size_t>((i * 37) % 300);
    std::string name(length, static_cast<char>('a' + i % 26));
    if (!name.empty()) name.front() = static_cast<char>('A' + i % 26);
    return name;
}

std::string NicknamesReply(int count)
{
    std::string text = R"({"items":[)";
    for (int i = 0; i < count; ++i) {
        if (i) text += ',';
        text += R"({"id":)" + std::to_string(i) + R"(,"value":")" + NameOf(i) + R"("})";
    }
    return text + "]}";
}

TEST(SharedText, TextsOfOneReadKeepTheirBytesAsTheBufferGrows)
{
    std::optional<NicknameList> kept;
    {
        auto reply = std::make_unique<std::string>(NicknamesReply(400));
        auto document = JsonDocument::Parse(*reply);
        ASSERT_TRUE(document.Ok());
        auto read = ReadJson<NicknameList>(document->Root());
        ASSERT_TRUE(read.Ok()) << read.Error().Message();
        kept = std::move(read).Value();
        // The reply's bytes are gone too, not merely the parsed document.
        std::memset(reply->data(), '#', reply->size());
    }
    ASSERT_TRUE(kept->Items);
    ASSERT_EQ(kept->Items->size(), 400u);
    for (int i = 0; i < 400; ++i) {
        const Nickname& item = (*kept->Items)[static_cast<std::size_t>(i)];
        ASSERT_TRUE(item.Value) << i;
        const std::string expected = NameOf(i);
        ASSERT_EQ(item.Value->size(), expected.size()) << i;
        EXPECT_EQ(*item.Value, expected) << i;
        // c_str() is the text up to its end mark, with no copy made.
        EXPECT_EQ(std::strlen(item.Value->c_str()), expected.size()) << i;
    }
}

TEST(SharedText, FreeFormValuesAndTextsShareTheBufferWithoutTouchingEachOther)
{
    std::string text = R"({"items":[)";
    for (int i = 0; i < 200; ++i) {
        if (i) text += ',';
        text += R"({"before":")" + NameOf(i) + R"(","data":{"n":)" + std::to_string(i) + R"(,"s":")" +
                std::string(static_cast<std::size_t>(i % 90), 'x') + R"("},"after":"end )" + std::to_string(i) +
                R"("})";
    }
    text += "]}";
    const auto read = ParseJson<MixedList>(text);
    ASSERT_TRUE(read.Ok()) << read.Error().Message();
    ASSERT_EQ(read->Items->size(), 200u);
    for (int i = 0; i < 200; ++i) {
        const Mixed& item = (*read->Items)[static_cast<std::size_t>(i)];
        EXPECT_EQ(item.Before, NameOf(i)) << i;
        EXPECT_EQ(item.After, "end " + std::to_string(i)) << i;
        ASSERT_TRUE(item.Data) << i;
        EXPECT_EQ(item.Data->dump(), R"({"n":)" + std::to_string(i) + R"(,"s":")" +
                                         std::string(static_cast<std::size_t>(i % 90), 'x') + R"("})")
            << i;
    }
}

TEST(SharedText, ReadsTheUnescapedTextAndTheEmptyText)
{
    const struct {
        const char* Json;
        std::string Expected;
    } cases[] = {
        {R"({"before":"a\"b\\c"})", "a\"b\\c"},
        {R"({"before":"line\nnext\ttab"})", "line\nnext\ttab"},
        {R"({"before":"caf\u00e9 \ud83d\ude00"})", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {R"({"before":"nul\u0000inside"})", std::string("nul\0inside", 10)},
        {R"({"before":""})", ""},
    };
    for (const auto& c : cases) {
        const auto read = ParseJson<Mixed>(c.Json);
        ASSERT_TRUE(read.Ok()) << c.Json;
        ASSERT_TRUE(read->Before) << c.Json;
        EXPECT_EQ(read->Before->size(), c.Expected.size()) << c.Json;
        EXPECT_EQ(*read->Before, c.Expected) << c.Json;
    }
    // Anything but a string or null is refused with the member's path.
    const auto wrong = ParseJson<MixedList>(R"({"items":[{"before":"x"},{"after":7}]})");
    ASSERT_FALSE(wrong.Ok());
    EXPECT_EQ(wrong.Error().Message(), "items[1].after: expected a string, got an integer");
}

TEST(SharedText, CopiesOfARecordShareItsTextsAndKeepThemAlone)
{
    std::optional<Nickname> survivor;
    {
        auto read = ParseJson<NicknameList>(NicknamesReply(50));
        ASSERT_TRUE(read.Ok());
        const std::vector<Nickname> copies = *read->Items;
        for (std::size_t i = 0; i < copies.size(); ++i) {
            if (!copies[i].Value->empty()) {
                EXPECT_TRUE(copies[i].Value->SharesBlockWith(*(*read->Items)[i].Value)) << i;
            }
        }
        survivor = copies[7];
    }
    // Every other holder of the block is gone: the one copy left still reads its bytes (and
    // AddressSanitizer sees no use after free).
    EXPECT_EQ(survivor->Value, NameOf(7));

    // A text made by hand owns a copy of its source.
    std::string source = "Player One";
    SharedText own(source);
    source[0] = 'X';
    EXPECT_EQ(own, "Player One");
    SharedText moved = std::move(own);
    EXPECT_EQ(moved, "Player One");
    EXPECT_TRUE(own.empty()); // NOLINT: a moved-from text reads empty
    EXPECT_STREQ(own.c_str(), "");
}

// Where the lobby used a std::string member: comparisons, conversions, searches, keys.
TEST(SharedText, ReadsLikeAString)
{
    const SharedText name(std::string("tray_game_power_wave"));
    EXPECT_EQ(name, "tray_game_power_wave");
    EXPECT_EQ("tray_game_power_wave", name);
    EXPECT_EQ(name, std::string("tray_game_power_wave"));
    EXPECT_NE(name, std::string_view("tray_game"));
    EXPECT_LT(SharedText("abc"), "abd");
    EXPECT_GT(SharedText("b"), SharedText("abc"));
    EXPECT_EQ(SharedText("x"), SharedText("x"));

    const std::string copy = name;
    EXPECT_EQ(copy, "tray_game_power_wave");
    const std::optional<SharedText> none;
    EXPECT_EQ(none.value_or(std::string()), "");
    SharedText assigned;
    assigned = copy;
    EXPECT_EQ(assigned, copy);
    const std::string_view view = name;
    EXPECT_EQ(view.size(), 20u);
    const auto takesString = [](const std::string& text) { return text.size(); };
    EXPECT_EQ(takesString(name), 20u);
    EXPECT_EQ("<" + name + ">", "<tray_game_power_wave>");
    std::string appended = "x";
    appended += name;
    EXPECT_EQ(appended, "xtray_game_power_wave");

    EXPECT_EQ(name.find('_'), 4u);
    EXPECT_EQ(name.rfind('_'), 15u);
    EXPECT_EQ(name.find("zzz"), SharedText::npos);
    EXPECT_EQ(name.substr(16), "wave");
    EXPECT_TRUE(name.starts_with("tray"));
    EXPECT_TRUE(name.ends_with("wave"));
    EXPECT_EQ(name.front(), 't');
    EXPECT_EQ(name.back(), 'e');
    EXPECT_EQ(std::string(name.begin(), name.end()), copy);

    std::optional<SharedText> maybe = name;
    EXPECT_EQ(maybe, "tray_game_power_wave");
    const std::optional<std::string> asString = maybe;
    EXPECT_EQ(asString, "tray_game_power_wave");
    maybe.reset();
    EXPECT_NE(maybe, "tray_game_power_wave");

    // Into a JSON tree as a string, not as the characters it also iterates over.
    EXPECT_EQ(JsonTree(name).dump(), "\"tray_game_power_wave\"");
    EXPECT_EQ((nlohmann::json{{"name", name}}.dump()), R"({"name":"tray_game_power_wave"})");

    std::map<SharedText, int, std::less<>> ordered{{SharedText("b"), 2}, {SharedText("a"), 1}};
    EXPECT_EQ(ordered.begin()->second, 1);
    EXPECT_EQ(ordered.find(std::string_view("b"))->second, 2);
    std::unordered_map<SharedText, int> hashed{{SharedText("key"), 3}};
    EXPECT_EQ(hashed.at(SharedText(std::string("key"))), 3);
}

} // namespace
} // namespace Lobby::Model::Generated
