/*
 * Checks that UTF-8 text is split into code points, each with the byte offset where it ends, that
 * broken bytes become U+FFFD, and that appending code points is the reverse of splitting.
 */
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Utf8, SplitsIntoCodePointsWithTheirBytesAndReadsBrokenBytesAsReplacement)
{
    struct Case {
        std::string text;
        std::vector<char32_t> values;
        std::vector<std::size_t> ends;
    };
    // An end is the offset just past a unit's last byte: after 'a' the two-byte U+00E9 ends at 3.
    // A bad sequence uses up only its first byte, so '(' after 0xE2 is still read.
    const Case cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {U'a', U'\u00E9', U'\u20AC', U'\U0001F600'}, {1, 3, 6, 10}},
        {"\xC3", {0xFFFD}, {1}},                     // cut short
        {"\xE2\x28\xA1", {0xFFFD, U'(', 0xFFFD}, {1, 2, 3}}, // bad continuation
        {"\xFF" "b", {0xFFFD, U'b'}, {1, 2}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> values;
        std::vector<std::size_t> ends;
        for (const Utf8Unit& u : SplitUtf8(c.text)) {
            values.push_back(u.value);
            ends.push_back(u.end);
        }
        EXPECT_EQ(values, c.values) << c.text;
        EXPECT_EQ(ends, c.ends) << c.text;
    }
}

TEST(Utf8, AppendWritesEachLengthAndRoundTrips)
{
    std::string out;
    for (char32_t cp : {U'a', U'\u00E9', U'\u20AC', U'\U0001F600'}) AppendUtf8(out, cp);
    EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(SplitUtf8(out).size(), 4u);
}

} // namespace
} // namespace engine
