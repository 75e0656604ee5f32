/*
 * Runs FixNestedJson over store receipts whose members hold JSON as text. The tests build a
 * receipt, pass it through the function and compare either the parsed result or, for input that
 * must come back untouched, the raw string. Between them they cover nested objects, number-like
 * texts, unreadable input and the depth limit.
 */
#include "lobby/logic/StoreReceipt.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace Lobby::Logic {
namespace {

using Json = nlohmann::ordered_json;
using StoreReceipt::FixNestedJson;

// Parses the output again, so a result that is no longer valid JSON throws and fails the test.
Json Fixed(const std::string& receipt)
{
    return Json::parse(FixNestedJson(receipt));
}

TEST(StoreReceiptTest, NestedTextsBecomeMembersAndPlainWordsStayTexts)
{
    // purchase is dumped into payload and payload into the receipt, so developerPayload lies three
    // texts deep, with its quotes escaped again at each level.
    const Json purchase = {{"orderId", "SI.1.7"}, {"purchaseTime", 1766900000000}, {"developerPayload", R"({"id":4})"}};
    const Json payload = {{"json", purchase.dump()}, {"signature", "c2ln"}};
    const Json receipt = {{"Store", "StandInStore"}, {"Count", "42"}, {"Payload", payload.dump()}, {"Empty", ""},
                          {"Null", nullptr}, {"List", Json::array({"1"})}};

    const Json fixed = Fixed(receipt.dump());
    EXPECT_EQ(fixed["Store"], "StandInStore");
    EXPECT_EQ(fixed["Count"], 42);
    EXPECT_EQ(fixed["Payload"]["signature"], "c2ln");
    EXPECT_EQ(fixed["Payload"]["json"]["orderId"], "SI.1.7");
    EXPECT_EQ(fixed["Payload"]["json"]["purchaseTime"], 1766900000000);
    EXPECT_EQ(fixed["Payload"]["json"]["developerPayload"]["id"], 4) << "nested at every level";
    EXPECT_EQ(fixed["Empty"], "");
    EXPECT_TRUE(fixed["Null"].is_null());
    EXPECT_EQ(fixed["List"], Json::array({"1"})) << "arrays are left as they are";
    EXPECT_EQ(Json::parse(FixNestedJson(fixed.dump())), fixed) << "a fixed receipt is fixed already";
}

// A number-like text becomes a number only when it comes back as the same text from any reader.
TEST(StoreReceiptTest, NumberLikeTextsChangeOnlyWhenTheyWriteBackExactly)
{
    // expected fixes the type as well as the value: 42 and "42" compare unequal, so a text that
    // must stay a text is listed as a string.
    struct Case {
        const char* text;
        Json expected;
    } cases[] = {
        {"42", 42},
        {"-7", -7},
        {"0.99", 0.99},
        {"9007199254740992", 9007199254740992},                   // 2^53: every reader holds it
        {"9007199254740993", "9007199254740993"},                 // a double reader would not
        {"12345678901234567890", "12345678901234567890"},         // fits 64 bits, not a double
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"007", "007"},
        {"1.50", "1.50"},
        {"1e3", "1e3"},
        {"-0", "-0"},
        {" 42", " 42"},
        {"true", true},
    };
    for (const Case& c : cases) {
        const Json receipt = {{"orderId", c.text}};
        EXPECT_EQ(Fixed(receipt.dump())["orderId"], c.expected) << c.text;
    }
}

TEST(StoreReceiptTest, WhatCannotBeReadExactlyGoesAsItCame)
{
    // In the fourth text the number at the top is too long to be held exactly, so the whole
    // receipt stays as it is, even the Payload beside it that could be expanded.
    const std::string texts[] = {
        "not json",
        "[1,2]",
        R"("text")",
        R"({"big":123456789012345678901234567890,"Payload":"{\"a\":\"1\"}"})",
        R"({"broken":)",
        std::string(StoreReceipt::MaxDepth + 1, '[') + std::string(StoreReceipt::MaxDepth + 1, ']'),
    };
    for (const std::string& text : texts)
        EXPECT_EQ(FixNestedJson(text), text) << text;
}

TEST(StoreReceiptTest, NestingPastTheDepthLimitStaysText)
{
    // A member's text holding objects `levels` deep, inside the receipt's own object.
    auto receipt = [](int levels) {
        // Wraps the number 1 once per level, so two levels give {"x":{"x":1}}. The receipt's own
        // object counts as one more, which is why MaxDepth - 1 is the last count that expands.
        std::string nested = "1";
        for (int level = 0; level < levels; ++level)
            nested = R"({"x":)" + nested + "}";
        return Json{{"Payload", nested}}.dump();
    };
    EXPECT_TRUE(Fixed(receipt(StoreReceipt::MaxDepth - 1))["Payload"].is_object());
    EXPECT_TRUE(Fixed(receipt(StoreReceipt::MaxDepth))["Payload"].is_string()) << "one level too deep";

    // A very deep text is refused before any tree is built from it.
    const std::string deep = R"({"a":")" + std::string(100000, '[') + std::string(100000, ']') + R"("})";
    EXPECT_EQ(Fixed(deep)["a"].get<std::string>().size(), 200000u);
}

} // namespace
} // namespace Lobby::Logic
