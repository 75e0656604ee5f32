#include "frame/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64Test, EncodesAndDecodesTheStandardVectorsWithPadding)
{
    struct Case {
        const char* bytes;
        const char* text;
    };
    // RFC 4648, section 10.
    const Case cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Base64::Encode(Bytes(c.bytes)), c.text);
        EXPECT_EQ(Base64::Decode(c.text), Bytes(c.bytes)) << c.text;
    }
    // Every byte value, and the two characters beyond letters and digits.
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[std::size_t(i)] = std::uint8_t(i);
    EXPECT_EQ(Base64::Decode(Base64::Encode(all)), all);
    EXPECT_EQ(Base64::Encode(std::vector<std::uint8_t>{0xfb, 0xff}), "+/8=");
    // Zero bytes at the end are data, not padding.
    EXPECT_EQ(Base64::Decode("AAAA"), (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(Base64::Decode("AA=="), (std::vector<std::uint8_t>{0}));
}

TEST(Base64Test, OnlyStrictPaddedTextDecodes)
{
    const char* bad[] = {
        "Zg=",        // not whole groups
        "Zg",         // padding left out
        "Z===",       // three padding characters
        "====",       // padding only
        "Z=g=",       // padding inside a group
        "Zg==Zm8=",   // padding before the end
        " Zg==",      // white space, which OpenSSL would skip at either end
        "Zm9v\n",     // a line end
        "Zm9v    ",   // trailing blanks
        "Zm 9",       // a blank inside
        "Zm9-",       // the URL-safe alphabet
        "not base64!",
    };
    for (const char* text : bad) EXPECT_EQ(Base64::Decode(text), std::nullopt) << '"' << text << '"';
}

TEST(Base64Test, LargeInputsCrossTheEncodersPieces)
{
    // Larger than one piece of either direction, and not a multiple of three.
    std::vector<std::uint8_t> bytes((std::size_t(3) << 20) + 7);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 31 + 7);
    const std::string text = Base64::Encode(bytes);
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(text.substr(text.size() - 2), "==");
    EXPECT_EQ(Base64::Decode(text), bytes);
}

} // namespace
